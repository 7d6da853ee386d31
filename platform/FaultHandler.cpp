// The processor-fault handler.
//
// mingw's C++ exceptions unwind with DWARF tables, not SEH, so a fault cannot
// be caught as a C++ exception; and Wine (like 64-bit Windows) may swallow
// a fault inside a window procedure before any frame of ours sees it. So the
// first look is a vectored handler, which runs before any SEH frame. It sees
// every first-chance exception of the thread, also those that Wine's and
// Windows' own DLLs raise and handle themselves (lstrlenA on a bad pointer),
// so it takes only processor faults at an address inside the program's own
// image. A fault elsewhere that nobody handles (strlen(NULL) inside msvcrt)
// reaches the unhandled-exception filter, which takes any code.
//
// The faulting stack is never unwound or returned to: the handler switches to
// a fiber of its own, made at installation, and shows the box and runs the
// shut-down there. That also works for a stack overflow, where the faulting
// stack has only the guaranteed few pages left, and no C++ exception ever
// crosses the Win32 frames below the fault.
#include "FaultHandler.h"

#include <cstdint>
#include <cstdlib>

#include "Runtime.h"
#include "Startup.h"

namespace pumo {

namespace {

enum : LONG { kIdle = 0, kCovering = 1, kReporting = 2 };

volatile LONG nState = kIdle;
bool lInstalled = false;
DWORD nMainThread = 0;
std::uintptr_t nImageStart = 0;
std::uintptr_t nImageEnd = 0;
void* pReportFiber = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER pPreviousFilter = nullptr;
DWORD nFaultCode = 0;
char cReport[4096];  // static: a faulting process may have no memory or stack to spare

// Stack for the fiber that reports: the box and the shut-down run on it.
constexpr SIZE_T kReportStack = 1024 * 1024;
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

bool IsProcessorFault(DWORD nCode) {
    for (const TFaultName& oName : aFaultNames)
        if (oName.nCode == nCode) return true;
    return false;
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

[[noreturn]] void ReportAndShutDown() {
    FormatFaultReport(cReport, sizeof cReport, nFaultCode, ProcFrames(), ProcDepth());
    MessageBoxA(nullptr, cReport, "Error", MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
    try {
        ShutDown();
    } catch (...) {
    }
    // The exit status stays what it was; static objects are released as at a
    // normal end.
    std::exit(ExitStatus());
}

void CALLBACK ReportFiber(void*) { ReportAndShutDown(); }

LONG TakeFault(const EXCEPTION_POINTERS* pFault) {
    if (InterlockedCompareExchange(&nState, kReporting, kCovering) != kCovering) {
        // A second fault while the first is reported: end without more code of ours.
        if (nState == kReporting) TerminateProcess(GetCurrentProcess(), static_cast<UINT>(ExitStatus()));
        return EXCEPTION_CONTINUE_SEARCH;
    }
    nFaultCode = pFault->ExceptionRecord->ExceptionCode;
    if (pReportFiber) SwitchToFiber(pReportFiber);  // does not come back
    ReportAndShutDown();  // no fiber could be made: report on the faulting stack
}

LONG CALLBACK FirstLook(EXCEPTION_POINTERS* pFault) {
    if (GetCurrentThreadId() != nMainThread) return EXCEPTION_CONTINUE_SEARCH;
    if (!IsProcessorFault(pFault->ExceptionRecord->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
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
    for (const TFaultName& oName : aFaultNames)
        if (oName.nCode == nCode) return oName.cName;
    return "Unknown exception";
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
    // Switching to the report fiber needs the thread to be a fiber itself.
    if (ConvertThreadToFiber(nullptr) || GetLastError() == ERROR_ALREADY_FIBER)
        pReportFiber = CreateFiberEx(kReportStack, kReportStack, 0, ReportFiber, nullptr);
    AddVectoredExceptionHandler(1, FirstLook);
    pPreviousFilter = SetUnhandledExceptionFilter(LastLook);
    nState = kCovering;
}

void EndFaultCoverage() { InterlockedCompareExchange(&nState, kIdle, kCovering); }

}  // namespace pumo
