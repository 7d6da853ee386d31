// The shut-down steps, shared by the normal end of a run and the end after a
// processor fault, which runs them one by one so that it can skip a step that
// faults again.
#pragma once

namespace pumo {

// 0: the waiting window messages dispatched, unless a quit request is pending;
// 1: the application object ended; 2: every open table closed. The memory
// goes with the C++ run-time's exit after them.
inline constexpr int kShutDownSteps = 3;
void RunShutDownStep(int nStep);

// All the steps in order.
void ShutDown();

}  // namespace pumo
