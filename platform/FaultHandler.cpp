// The processor-fault handler.
//
// mingw's C++ exceptions unwind with DWARF tables, not SEH, so a fault cannot
// be caught as a C++ exception; and Windows and Wine swallow a fault inside
// some callbacks (Wine: a timer procedure; 64-bit Windows: window procedures
// called from kernel mode) before any frame of ours sees it. So the first
// look is a vectored handler, which runs before any SEH frame. It sees every
// first-chance exception of the thread, also those that Wine's and Windows'
// own DLLs raise and handle themselves (lstrlenA on a bad pointer), so it
// takes only processor faults at an address inside the program's own image.
// A fault elsewhere that nobody handles (strlen(NULL) inside msvcrt) reaches
// the unhandled-exception filter, which takes any code.
//
// The faulting stack is never unwound or returned to: the handler switches to
// a fiber of its own, made at installation, and ends the run there. That also
// works for a stack overflow, where the faulting stack has only the
// guaranteed few pages left, and no C++ exception ever crosses the Win32
// frames below the fault.
//
// The end runs in steps: the box, the shut-down steps, the exit. A fault
// that comes again (a paint handler that faults at every WM_PAINT) leaves the
// step where it stands and goes on with the next one on a fresh fiber. The
// box keeps the faulting windows from being dispatched under it (FaultBox.h).
#include "FaultHandler.h"

#include <cstdint>
#include <cstdlib>

#include "FaultBox.h"
#include "Runtime.h"
#include "Startup.h"

namespace pumo {

namespace {

enum : LONG { kIdle = 0, kCovering = 1, kEnding = 2 };

volatile LONG nState = kIdle;
bool lInstalled = false;
DWORD nMainThread = 0;
std::uintptr_t nImageStart = 0;
std::uintptr_t nImageEnd = 0;
LPTOP_LEVEL_EXCEPTION_FILTER pPreviousFilter = nullptr;
DWORD nFaultCode = 0;
char cReport[4096];  // static: a faulting process may have no memory or stack to spare

// Stack of each fiber that ends the run after a fault.
constexpr SIZE_T kEndStackCommit = 64 * 1024;
constexpr SIZE_T kEndStackReserve = 1024 * 1024;
// Stack kept free on the main thread for the exception dispatch of an overflow.
constexpr ULONG kStackGuarantee = 64 * 1024;

struct TFaultName {
    DWORD nCode;
    const char* cName;
};

constexpr TFaultName aFaultNames[] = {
    {EXCEPTION_ACCESS_VIOLATION, "Access violation"},
    {EXCEPTION_STACK_OVERFLOW, "Stack overflow"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "Integer division by zero"},
    {EXCEPTION_INT_OVERFLOW, "Integer overflow"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "Illegal instruction"},
    {EXCEPTION_PRIV_INSTRUCTION, "Privileged instruction"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "Array bounds exceeded"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "Datatype misalignment"},
    {EXCEPTION_IN_PAGE_ERROR, "In-page error"},
    {EXCEPTION_FLT_DENORMAL_OPERAND, "Floating-point denormal operand"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "Floating-point division by zero"},
    {EXCEPTION_FLT_INEXACT_RESULT, "Floating-point inexact result"},
    {EXCEPTION_FLT_INVALID_OPERATION, "Floating-point invalid operation"},
    {EXCEPTION_FLT_OVERFLOW, "Floating-point overflow"},
    {EXCEPTION_FLT_STACK_CHECK, "Floating-point stack check"},
    {EXCEPTION_FLT_UNDERFLOW, "Floating-point underflow"},
    {0xC00002B4, "Multiple floating-point faults"},
    {0xC00002B5, "Multiple floating-point traps"},
};

const TFaultName* FindFault(DWORD nCode) {
    for (const TFaultName& oName : aFaultNames)
        if (oName.nCode == nCode) return &oName;
    return nullptr;
}

bool InOwnImage(const void* pAddress) {
    const auto nAddress = reinterpret_cast<std::uintptr_t>(pAddress);
    return nAddress >= nImageStart && nAddress < nImageEnd;
}

// Appends to a fixed buffer, cutting what does not fit.
class TReportText {
public:
    TReportText(char* cOut, std::size_t nSize) : cOut(cOut), nSize(nSize) {
        if (nSize > 0) cOut[0] = '\0';
    }
    void Add(const char* cText) {
        while (cText && *cText && nUsed + 1 < nSize) cOut[nUsed++] = *cText++;
        if (nSize > 0) cOut[nUsed] = '\0';
    }
    void AddHex(DWORD nValue) {
        char cDigits[9];
        for (int i = 7; i >= 0; --i, nValue >>= 4) cDigits[i] = "0123456789ABCDEF"[nValue & 0xF];
        cDigits[8] = '\0';
        Add(cDigits);
    }
    void AddNumber(int nValue) {
        char cDigits[12];
        char* p = cDigits + sizeof cDigits;
        *--p = '\0';
        unsigned nRest = nValue < 0 ? 0u - static_cast<unsigned>(nValue) : static_cast<unsigned>(nValue);
        do {
            *--p = static_cast<char>('0' + nRest % 10);
            nRest /= 10;
        } while (nRest);
        if (nValue < 0) *--p = '-';
        Add(p);
    }

private:
    char* cOut;
    std::size_t nSize;
    std::size_t nUsed = 0;
};

// ---- The end after a fault.

// The steps: 0 the box, 1..kShutDownSteps the shut-down, then the exit.
constexpr int kEndSteps = 1 + kShutDownSteps + 1;
void* aEndFibers[kEndSteps] = {};
int nEndFibersUsed = 0;
volatile int nNextEndStep = 0;

void ShowReport() {
    FormatFaultReport(cReport, sizeof cReport, nFaultCode, ProcFrames(), ProcDepth());
    ShowEndingBox(cReport);
}

void RunEndStep(int nStep) {
    if (nStep == 0) {
        ShowReport();
    } else if (nStep <= kShutDownSteps) {
        // The box stays until it is answered, even when a fault under it
        // (in a message sent to one of our windows) cut its step short.
        WaitForEndingBox();
        try {
            RunShutDownStep(nStep - 1);
        } catch (...) {
        }
    } else {
        // The exit status stays what it was; static objects are released as
        // at a normal end.
        std::exit(ExitStatus());
    }
}

[[noreturn]] void EndAfterFault() {
    while (nNextEndStep < kEndSteps) RunEndStep(nNextEndStep++);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(ExitStatus()));
    ExitProcess(static_cast<UINT>(ExitStatus()));
}

void CALLBACK EndFiber(void*) { EndAfterFault(); }

LONG TakeFault(const EXCEPTION_POINTERS* pFault) {
    const bool lFirst = InterlockedCompareExchange(&nState, kEnding, kCovering) == kCovering;
    if (!lFirst && nState != kEnding) return EXCEPTION_CONTINUE_SEARCH;
    if (lFirst) nFaultCode = pFault->ExceptionRecord->ExceptionCode;
    // Again while ending: the step in progress is left; nNextEndStep already
    // names the one after it.
    if (nEndFibersUsed < kEndSteps && aEndFibers[nEndFibersUsed]) SwitchToFiber(aEndFibers[nEndFibersUsed++]);
    if (lFirst && nEndFibersUsed == 0) EndAfterFault();  // no fiber could be made: end on this stack
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(ExitStatus()));
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG CALLBACK FirstLook(EXCEPTION_POINTERS* pFault) {
    if (GetCurrentThreadId() != nMainThread) return EXCEPTION_CONTINUE_SEARCH;
    if (!FindFault(pFault->ExceptionRecord->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
    if (!InOwnImage(pFault->ExceptionRecord->ExceptionAddress)) return EXCEPTION_CONTINUE_SEARCH;
    return TakeFault(pFault);
}

LONG WINAPI LastLook(EXCEPTION_POINTERS* pFault) {
    if (GetCurrentThreadId() == nMainThread && nState != kIdle) return TakeFault(pFault);
    return pPreviousFilter ? pPreviousFilter(pFault) : EXCEPTION_CONTINUE_SEARCH;
}

void FindOwnImage() {
    HMODULE hImage = GetModuleHandleA(nullptr);
    const auto* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(hImage);
    const auto* pNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        reinterpret_cast<const char*>(hImage) + pDos->e_lfanew);
    nImageStart = reinterpret_cast<std::uintptr_t>(hImage);
    nImageEnd = nImageStart + pNt->OptionalHeader.SizeOfImage;
}

}  // namespace

const char* FaultName(DWORD nCode) {
    const TFaultName* pFault = FindFault(nCode);
    return pFault ? pFault->cName : "Unknown exception";
}

void FormatFaultReport(char* cOut, std::size_t nSize, DWORD nCode, const TProcFrame* aFrames,
                       std::size_t nDepth) {
    TReportText oText(cOut, nSize);
    oText.Add("GPF (Code = ");
    oText.AddHex(nCode);
    oText.Add("):\r\n");
    oText.Add(FaultName(nCode));
    for (std::size_t i = 0; i < nDepth && i < kFaultReportProcs; ++i) {
        const TProcFrame& oFrame = aFrames[nDepth - 1 - i];
        oText.Add("\r\n");
        oText.Add(oFrame.cName);
        oText.Add("(");
        oText.AddNumber(oFrame.nLine);
        oText.Add(")");
    }
}

void InstallFaultHandler() {
    if (lInstalled) return;
    lInstalled = true;
    nMainThread = GetCurrentThreadId();
    FindOwnImage();
    ULONG nGuarantee = kStackGuarantee;
    SetThreadStackGuarantee(&nGuarantee);
    // Switching to the fibers that end the run needs the thread to be a fiber itself.
    if (ConvertThreadToFiber(nullptr) || GetLastError() == ERROR_ALREADY_FIBER)
        for (void*& pFiber : aEndFibers)
            pFiber = CreateFiberEx(kEndStackCommit, kEndStackReserve, 0, EndFiber, nullptr);
    AddVectoredExceptionHandler(1, FirstLook);
    pPreviousFilter = SetUnhandledExceptionFilter(LastLook);
    nState = kCovering;
}

void EndFaultCoverage() { InterlockedCompareExchange(&nState, kIdle, kCovering); }

}  // namespace pumo
