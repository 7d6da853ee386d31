// A program built like pumo.exe, on the same entry and run-time, whose MAIN
// plays the ending named by the first word of its command line. It leaves
// marks in its working directory for the test that drives it:
//   "dispatched.txt"  a message posted before MAIN returned was dispatched
//   "released.txt"    the static objects were released (a normal process end)
//   "after.txt"       the step after a run-time error was reached
#include <windows.h>

#include <cstring>
#include <new>
#include <stdexcept>

#include "Runtime.h"
#include "RuntimeError.h"

namespace {

void Mark(const char* cName) {
    HANDLE hFile = CreateFileA(cName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile != INVALID_HANDLE_VALUE) CloseHandle(hFile);
}

bool Scenario(const char* cName) {
    // The program's own path may hold spaces: look at what follows it.
    const char* cLine = GetCommandLineA();
    const char* cArgs = std::strstr(cLine, ".exe");
    cArgs = cArgs ? cArgs + 4 : cLine;
    if (*cArgs == '"') ++cArgs;
    while (*cArgs == ' ') ++cArgs;
    const std::size_t nLength = std::strlen(cName);
    return std::strncmp(cArgs, cName, nLength) == 0 && (cArgs[nLength] == '\0' || cArgs[nLength] == ' ');
}

struct TReleaseMark {
    ~TReleaseMark() { Mark("released.txt"); }
} oReleaseMark;

volatile int* pNowhere = nullptr;
volatile int nZero = 0;
volatile int nHundred = 100;

// A fault during the static initialisation, before WinMain.
struct TStaticFault {
    TStaticFault() {
        if (!Scenario("fault-static")) return;
        PUMO_PROC("PROBESTATIC");
        *pNowhere = 1;
    }
} oStaticFault;

LRESULT CALLBACK ProbeWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_APP) {
        Mark("dispatched.txt");
        return 0;
    }
    if (nMsg == WM_APP + 1) {
        PUMO_PROC("PROBEWNDPROC");
        *pNowhere = 1;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

// A visible window whose every WM_PAINT faults.
LRESULT CALLBACK FaultingPaintProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_PAINT) {
        PUMO_PROC("PROBEPAINT");
        *pNowhere = 1;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

void CALLBACK FaultingTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    PUMO_PROC("PROBETIMER");
    *pNowhere = 1;
}

void RunMessageLoop() {
    MSG oMsg;
    while (GetMessageA(&oMsg, nullptr, 0, 0)) DispatchMessageA(&oMsg);
}

HWND MakeProbeWindow() {
    WNDCLASSA oClass{};
    oClass.lpfnWndProc = ProbeWindowProc;
    oClass.hInstance = GetModuleHandleA(nullptr);
    oClass.lpszClassName = "RuntimeProbe";
    RegisterClassA(&oClass);
    return CreateWindowA("RuntimeProbe", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, oClass.hInstance, nullptr);
}

int Recurse(int nLevel) {
    PUMO_PROC("RECURSE");
    if (nLevel < 0) return 0;  // never: the stack ends first
    volatile char aFill[512];
    aFill[0] = static_cast<char>(nLevel);
    return Recurse(nLevel + 1) + aFill[0];
}

void FaultIn(const char* cKind) {
    PUMO_PROC("PROBEFAULT");
    if (!std::strcmp(cKind, "access")) *pNowhere = 1;
    if (!std::strcmp(cKind, "divide")) nZero = nHundred / nZero;
    if (!std::strcmp(cKind, "stack")) nZero = Recurse(0);
}

// A create error as the table engine raises it; the answer is the user's.
void RaiseCreateError() {
    PUMO_PROC("PROBEERROR");
    pumo::TError oError = pumo::MakeError("DBFNTX", pumo::EG_CREATE, 1004);
    oError.cFileName = "qalmovs.dbf";
    oError.nOsCode = 32;
    oError.lCanRetry = oError.lCanDefault = true;
    pumo::RaiseError(oError);
}

}  // namespace

void MAIN() {
    PUMO_PROC("MAIN");
    HWND hProbe = MakeProbeWindow();
    if (Scenario("return")) {
        PostMessageA(hProbe, WM_APP, 0, 0);
    } else if (Scenario("error")) {
        try {
            RaiseCreateError();
            Mark("after.txt");
        } catch (const pumo::TAbandon&) {
            // Still waiting when MAIN ends: dispatched at the shut-down unless
            // the error handler asked to quit.
            PostMessageA(hProbe, WM_APP, 0, 0);
            throw;
        }
        PostMessageA(hProbe, WM_APP, 0, 0);
    } else if (Scenario("throw")) {
        PostMessageA(hProbe, WM_APP, 0, 0);
        throw std::runtime_error("not caught");
    } else if (Scenario("no-memory")) {
        volatile std::size_t nHuge = 0x7FFF0000u;
        ::operator delete(::operator new(nHuge));
    } else if (Scenario("fault-access")) {
        FaultIn("access");
    } else if (Scenario("fault-divide")) {
        FaultIn("divide");
    } else if (Scenario("fault-stack")) {
        FaultIn("stack");
    } else if (Scenario("fault-wndproc")) {
        PostMessageA(hProbe, WM_APP + 1, 0, 0);
        RunMessageLoop();
    } else if (Scenario("fault-paint")) {
        WNDCLASSA oClass{};
        oClass.lpfnWndProc = FaultingPaintProc;
        oClass.hInstance = GetModuleHandleA(nullptr);
        oClass.lpszClassName = "RuntimeProbePaint";
        RegisterClassA(&oClass);
        CreateWindowA("RuntimeProbePaint", "Probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                      nullptr, oClass.hInstance, nullptr);
        RunMessageLoop();
    } else if (Scenario("fault-timer")) {
        SetTimer(nullptr, 0, 10, FaultingTimerProc);
        RunMessageLoop();
    } else if (Scenario("error-then-fault")) {
        try {
            RaiseCreateError();
        } catch (const pumo::TAbandon&) {
        }
        FaultIn("access");
    }
}
