// Drives pumo.exe from another process under the same wineserver for the
// benchmark (scripts/bench-wine.sh); prints figures, asserts nothing beyond
// what makes the figures sound.
//   press                          press the running "Norvaleta" once, then close it
//   startup RUNS EXE_A EXE_B       start-up to the visible window, interleaved
//   soak PRESSES EXE WORKDIR       memory of one process across many presses
#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace pumo {
namespace {

constexpr DWORD kWaitMs = 20000;
constexpr const char* kDone = "Proceso terminado.";

// "/a/b" as Wine sees it; a path with a drive is left alone.
std::string WinPath(std::string cPath) {
    if (!cPath.empty() && cPath[0] == '/') cPath = "Z:" + cPath;
    std::replace(cPath.begin(), cPath.end(), '/', '\\');
    return cPath;
}

double NowMs() {
    static LARGE_INTEGER nFreq = [] {
        LARGE_INTEGER n;
        QueryPerformanceFrequency(&n);
        return n;
    }();
    LARGE_INTEGER nNow;
    QueryPerformanceCounter(&nNow);
    return 1000.0 * static_cast<double>(nNow.QuadPart) / static_cast<double>(nFreq.QuadPart);
}

struct TFind {
    DWORD nPid;
    const char* cClass;
    HWND hWnd;
};

BOOL CALLBACK MatchWindow(HWND hWnd, LPARAM lParam) {
    auto* pFind = reinterpret_cast<TFind*>(lParam);
    DWORD nOwner = 0;
    GetWindowThreadProcessId(hWnd, &nOwner);
    if (pFind->nPid != 0 && nOwner != pFind->nPid) return TRUE;
    if (!IsWindowVisible(hWnd)) return TRUE;
    char cName[64] = "";
    GetClassNameA(hWnd, cName, sizeof cName);
    if (pFind->cClass && lstrcmpA(cName, pFind->cClass) != 0) return TRUE;
    pFind->hWnd = hWnd;
    return FALSE;
}

// A visible top-level window of process nPid (any process when 0), of class
// cClass when given.
HWND VisibleWindow(DWORD nPid, const char* cClass) {
    TFind oFind{nPid, cClass, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&oFind));
    return oFind.hWnd;
}

HWND WaitVisibleWindow(DWORD nPid, const char* cClass, HANDLE hProcess = nullptr) {
    double nEnd = NowMs() + kWaitMs;
    while (NowMs() < nEnd) {
        if (HWND hWnd = VisibleWindow(nPid, cClass)) return hWnd;
        if (hProcess && WaitForSingleObject(hProcess, 0) == WAIT_OBJECT_0) return nullptr;
        Sleep(1);
    }
    return nullptr;
}

std::string TextOf(HWND hWnd) {
    char cText[256] = "";
    DWORD_PTR nResult = 0;
    if (!SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof cText, reinterpret_cast<LPARAM>(cText),
                             SMTO_NORMAL, kWaitMs, &nResult))
        return "";
    return cText;
}

struct TMainWindow {
    HWND hMain = nullptr;
    HWND hButton = nullptr;
    HWND hLabel = nullptr;
};

bool FindControls(HWND hMain, TMainWindow* pWindow) {
    pWindow->hMain = hMain;
    pWindow->hButton = FindWindowExA(hMain, nullptr, "Button", "Crear archivos");
    pWindow->hLabel = FindWindowExA(hMain, nullptr, "Static", nullptr);
    return pWindow->hButton && pWindow->hLabel;
}

// A sent BM_CLICK returns once the whole run has been handled; a run that
// stops at an error dialog does not return in time and fails the press.
bool PressAndCheck(const TMainWindow& oWindow) {
    DWORD_PTR nResult = 0;
    if (!SendMessageTimeoutA(oWindow.hButton, BM_CLICK, 0, 0, SMTO_NORMAL, kWaitMs, &nResult))
        return false;
    return TextOf(oWindow.hLabel) == kDone;
}

struct TChild {
    PROCESS_INFORMATION oInfo{};
    bool Start(const std::string& cExe, const std::string& cDir) {
        STARTUPINFOA oStart{};
        oStart.cb = sizeof oStart;
        std::string cLine = "\"" + cExe + "\"";
        return CreateProcessA(cExe.c_str(), &cLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                              cDir.empty() ? nullptr : cDir.c_str(), &oStart, &oInfo) != 0;
    }
    // Closes the window and waits for the exit; the exit code, or 99 on a hang.
    DWORD CloseAndWait(HWND hWnd) {
        if (hWnd) PostMessageA(hWnd, WM_CLOSE, 0, 0);
        DWORD nCode = 99;
        if (WaitForSingleObject(oInfo.hProcess, kWaitMs) == WAIT_OBJECT_0)
            GetExitCodeProcess(oInfo.hProcess, &nCode);
        else
            TerminateProcess(oInfo.hProcess, 99);
        return nCode;
    }
    ~TChild() {
        if (oInfo.hProcess) CloseHandle(oInfo.hProcess);
        if (oInfo.hThread) CloseHandle(oInfo.hThread);
    }
};

int Press() {
    HWND hMain = WaitVisibleWindow(0, "TForm1");
    TMainWindow oWindow;
    if (!hMain || !FindControls(hMain, &oWindow)) {
        std::fprintf(stderr, "press: no \"Norvaleta\" window with its button and label\n");
        return 1;
    }
    bool lDone = PressAndCheck(oWindow);
    PostMessageA(hMain, WM_CLOSE, 0, 0);
    if (!lDone) {
        std::fprintf(stderr, "press: the run did not end with \"%s\"\n", kDone);
        return 1;
    }
    return 0;
}

double Median(std::vector<double> aValues) {
    std::sort(aValues.begin(), aValues.end());
    size_t n = aValues.size();
    return n % 2 ? aValues[n / 2] : (aValues[n / 2 - 1] + aValues[n / 2]) / 2;
}

// Milliseconds from CreateProcess to a visible top-level window of the new
// process; negative on failure.
double StartupMs(const std::string& cExe) {
    TChild oChild;
    double nStart = NowMs();
    if (!oChild.Start(cExe, "")) return -1;
    HWND hWnd = WaitVisibleWindow(oChild.oInfo.dwProcessId, nullptr, oChild.oInfo.hProcess);
    double nMs = NowMs() - nStart;
    DWORD nCode = oChild.CloseAndWait(hWnd);
    return hWnd && nCode == 0 ? nMs : -1;
}

int Startup(int nRuns, const std::string& cExeA, const std::string& cExeB) {
    const std::string aExe[2] = {WinPath(cExeA), WinPath(cExeB)};
    std::vector<double> aMs[2];
    // One unmeasured pair first: the first start of each loads its pages.
    for (int nRun = -1; nRun < nRuns; ++nRun) {
        for (int nStep = 0; nStep < 2; ++nStep) {
            // A, B, then B, A: neither always goes first.
            int i = (nRun % 2 == 0) ? 1 - nStep : nStep;
            double nMs = StartupMs(aExe[i]);
            if (nMs < 0) {
                std::fprintf(stderr, "startup: %s showed no window or did not end with 0\n",
                             aExe[i].c_str());
                return 1;
            }
            if (nRun >= 0) aMs[i].push_back(nMs);
        }
    }
    for (int i = 0; i < 2; ++i) {
        std::printf("  %-28s runs:", i == 0 ? "pumo.exe" : "minimal window");
        for (double n : aMs[i]) std::printf(" %.0f", n);
        std::printf("\n");
    }
    double nA = Median(aMs[0]), nB = Median(aMs[1]);
    std::printf("  median: pumo.exe %.1f ms, minimal window %.1f ms, ratio %.2fx (target 1.20x: %s)\n",
                nA, nB, nA / nB, nA / nB <= 1.2 ? "met" : "MISSED");
    return 0;
}

struct TMemory {
    SIZE_T nPrivate = 0;
    SIZE_T nWorkingSet = 0;
};

bool Memory(HANDLE hProcess, TMemory* pMemory) {
    // PagefileUsage is the private commit on Windows; Wine gives it (as the
    // resident anonymous memory) but leaves PrivateUsage of another process 0.
    PROCESS_MEMORY_COUNTERS oCounters{};
    oCounters.cb = sizeof oCounters;
    if (!GetProcessMemoryInfo(hProcess, &oCounters, sizeof oCounters)) return false;
    pMemory->nPrivate = oCounters.PagefileUsage;
    pMemory->nWorkingSet = oCounters.WorkingSetSize;
    return true;
}

void PrintMemory(const char* cWhen, const TMemory& o) {
    std::printf("  %-22s private bytes %8.1f KiB, working set %8.1f KiB\n", cWhen,
                o.nPrivate / 1024.0, o.nWorkingSet / 1024.0);
}

double DiffKiB(SIZE_T nAfter, SIZE_T nBefore) {
    return (static_cast<double>(nAfter) - static_cast<double>(nBefore)) / 1024.0;
}

int Soak(int nPresses, const std::string& cExe, const std::string& cDir) {
    constexpr int kBaseline = 100;
    TChild oChild;
    if (!oChild.Start(WinPath(cExe), WinPath(cDir))) {
        std::fprintf(stderr, "soak: cannot start %s\n", cExe.c_str());
        return 1;
    }
    HWND hMain = WaitVisibleWindow(oChild.oInfo.dwProcessId, "TForm1", oChild.oInfo.hProcess);
    TMainWindow oWindow;
    if (!hMain || !FindControls(hMain, &oWindow)) {
        std::fprintf(stderr, "soak: no window with its button and label\n");
        oChild.CloseAndWait(hMain);
        return 1;
    }
    TMemory oFirst, oLast, oNow;
    double nStart = NowMs();
    for (int nPress = 1; nPress <= nPresses; ++nPress) {
        if (!PressAndCheck(oWindow)) {
            std::fprintf(stderr, "soak: press %d did not end with \"%s\"\n", nPress, kDone);
            oChild.CloseAndWait(hMain);
            return 1;
        }
        if (nPress == kBaseline || nPress % 1000 == 0 || nPress == nPresses) {
            if (!Memory(oChild.oInfo.hProcess, &oNow)) {
                std::fprintf(stderr, "soak: GetProcessMemoryInfo failed (%lu)\n", GetLastError());
                oChild.CloseAndWait(hMain);
                return 1;
            }
            char cWhen[32];
            std::snprintf(cWhen, sizeof cWhen, "after %d presses:", nPress);
            PrintMemory(cWhen, oNow);
            if (nPress == kBaseline) oFirst = oNow;
            if (nPress == nPresses) oLast = oNow;
        }
    }
    double nSeconds = (NowMs() - nStart) / 1000.0;
    DWORD nCode = oChild.CloseAndWait(hMain);
    std::printf("  %d presses in %.1f s (%.2f ms each); exit code %lu\n", nPresses, nSeconds,
                1000.0 * nSeconds / nPresses, static_cast<unsigned long>(nCode));
    if (nPresses >= kBaseline) {
        double nPrivate = DiffKiB(oLast.nPrivate, oFirst.nPrivate);
        double nWorkingSet = DiffKiB(oLast.nWorkingSet, oFirst.nWorkingSet);
        std::printf("  last - first %d: private bytes %+.1f KiB, working set %+.1f KiB "
                    "(target below 64 KiB: %s)\n",
                    kBaseline, nPrivate, nWorkingSet,
                    nPrivate < 64 && nWorkingSet < 64 ? "met" : "MISSED");
    }
    return nCode == 0 ? 0 : 1;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: pumo_bench_driver press\n"
                 "       pumo_bench_driver startup RUNS EXE_A EXE_B\n"
                 "       pumo_bench_driver soak PRESSES EXE WORKDIR\n");
    return 2;
}

}  // namespace
}  // namespace pumo

int main(int argc, char** argv) {
    // Figures appear as they come, also through a pipe.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 2) return pumo::Usage();
    std::string cMode = argv[1];
    if (cMode == "press" && argc == 2) return pumo::Press();
    int nCount = argc == 5 ? std::atoi(argv[2]) : 0;
    if (nCount < 1) return pumo::Usage();
    if (cMode == "startup") return pumo::Startup(nCount, argv[3], argv[4]);
    if (cMode == "soak") return pumo::Soak(nCount, argv[3], argv[4]);
    return pumo::Usage();
}
