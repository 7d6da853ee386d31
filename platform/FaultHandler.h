// Processor faults (access violation, stack overflow, division by zero, ...)
// from the start of the process until MAIN returns: a task-modal box
// "GPF (Code = ...)" with the active procedures, then the shut-down.
#pragma once

#include <windows.h>

#include <cstddef>

#include "RuntimeError.h"

namespace pumo {

// Installs the handler on the calling thread, the only one the program has.
// Called again it does nothing.
void InstallFaultHandler();

// MAIN has returned: later faults are no longer reported.
void EndFaultCoverage();

// The name of a fault code ("Access violation"); "Unknown exception" for a
// code that is not a processor fault.
const char* FaultName(DWORD nCode);

// How many procedures the report lists at most.
inline constexpr std::size_t kFaultReportProcs = 20;

// The text of the fault box into cOut (always terminated): the code line, the
// fault's name, then the procedures innermost first. aFrames is the
// procedure stack, outermost first. Allocates nothing.
void FormatFaultReport(char* cOut, std::size_t nSize, DWORD nCode, const TProcFrame* aFrames,
                       std::size_t nDepth);

}  // namespace pumo
