// The ends of a run seen from outside: the test starts the probe program
// (built on the same entry and run-time as pumo.exe) in a scratch directory,
// answers its boxes as a user would and reads its exit code and marks.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "ScratchDirectory.h"
#include "WindowFinder.h"

namespace pumo {
namespace {

using test::ButtonWithText;
using test::LinesOf;
using test::TextOf;

// The probe is expected in the directory of the test program itself, whatever the current
// directory is. The + 1 keeps the backslash.
std::string ProbePath() {
    char cPath[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, cPath, sizeof cPath);
    std::string cProbe = cPath;
    return cProbe.substr(0, cProbe.find_last_of('\\') + 1) + "runtime_probe.exe";
}

class TProbeRun {
public:
    explicit TProbeRun(const std::string& cScenario) {
        // The path is quoted because it may hold blanks; the scenario follows as the first
        // argument.
        std::string cCommand = "\"" + ProbePath() + "\" " + cScenario;
        STARTUPINFOA oStartup{};
        oStartup.cb = sizeof oStartup;
        // The scratch directory becomes the probe's working directory, so its marks and its
        // "Error.log" end up where Directory() looks for them.
        lStarted = CreateProcessA(nullptr, &cCommand[0], nullptr, nullptr, FALSE, 0, nullptr,
                                  oDirectory.Path().c_str(), &oStartup, &oProcess);
        EXPECT_TRUE(lStarted) << cCommand << " (OS Error " << GetLastError() << ")";
    }
    // A probe that still runs, for example after a failed assertion, is ended here. The wait lets
    // it go completely before the scratch directory, a member destroyed after this body, is
    // cleared away; a running process keeps its working directory in use.
    ~TProbeRun() {
        if (!lStarted) return;
        if (WaitForSingleObject(oProcess.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(oProcess.hProcess, 99);
        WaitForSingleObject(oProcess.hProcess, 5000);
        CloseHandle(oProcess.hThread);
        CloseHandle(oProcess.hProcess);
    }

    // A box or dialog of the probe with the caption and a button with the text.
    HWND WaitForBox(const std::string& cCaption, const std::string& cButton) const {
        const DWORD nStart = GetTickCount();
        // The unsigned difference stays right even when the tick counter wraps around between the
        // two calls.
        while (lStarted && GetTickCount() - nStart < 15000) {
            for (HWND hBox : test::TopWindowsOf(oProcess.dwProcessId, "#32770", cCaption.c_str()))
                if (IsWindowVisible(hBox) && ButtonWithText(hBox, cButton)) return hBox;
            // Serves as the 20 ms pause between two looks and also ends the search early when the
            // probe has exited, since no box can come then.
            if (WaitForSingleObject(oProcess.hProcess, 20) == WAIT_OBJECT_0) break;
        }
        ADD_FAILURE() << "no box \"" << cCaption << "\" with the button " << cButton;
        return nullptr;
    }

    // Clicks the button and waits until the box has gone.
    static void Press(HWND hBox, const std::string& cButton) {
        // WaitForBox has already reported a missing box, so a null handle is passed over and the
        // test can go on to the exit code.
        if (!hBox) return;
        PostMessageA(ButtonWithText(hBox, cButton), BM_CLICK, 0, 0);
        for (int i = 0; i < 500 && IsWindow(hBox); ++i) Sleep(10);
    }

    DWORD ExitCode() const {
        // 99 is none of the exit codes the tests expect, so a probe that never started, or was
        // terminated by the destructor, cannot pass for a normal end.
        DWORD nCode = 99;
        if (!lStarted) return nCode;
        EXPECT_EQ(WaitForSingleObject(oProcess.hProcess, 20000), WAIT_OBJECT_0) << "the probe did not end";
        GetExitCodeProcess(oProcess.hProcess, &nCode);
        return nCode;
    }

    const test::TScratchDirectory& Directory() const { return oDirectory; }

private:
    test::TScratchDirectory oDirectory;
    PROCESS_INFORMATION oProcess{};
    bool lStarted = false;
};

// A procedure line of a report: NAME(line).
bool IsProcLine(const std::string& cLine, const std::string& cName) {
    // The comparison comes first and fails on an empty line, so back() is not called on one. For
    // "MAIN(12)" and "MAIN" the number is the 8 - 4 - 2 = 2 characters from position 5, "12";
    // "MAIN()" is refused below.
    if (cLine.compare(0, cName.size() + 1, cName + "(") != 0 || cLine.back() != ')') return false;
    const std::string cNumber = cLine.substr(cName.size() + 1, cLine.size() - cName.size() - 2);
    if (cNumber.empty()) return false;
    for (char c : cNumber)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

TEST(RunEnding, ExitCodeAndShutDownFollowHowTheRunEnds) {
    // The last three columns stand for what the probe leaves behind: a log with content,
    // "after.txt" and "dispatched.txt". Ignore and Retry leave the same marks because the probe
    // raises its error once and goes on after either answer.
    struct Case {
        const char* cWhat;
        const char* cScenario;
        bool lHoldLog;
        const char* cCaption;  // the box to answer, nullptr for none
        const char* cButton;
        DWORD nExitCode;
        bool lLogged, lStepAfterError, lWaitingDispatched;
    } aCases[] = {
        {"plain return", "return", false, nullptr, nullptr, 0, false, false, true},
        {"error, Ignore", "error", false, "Error", "&Ignore", 1, true, true, true},
        {"error, Retry", "error", false, "Error", "&Retry", 1, true, true, true},
        {"error, Quit: a stop request", "error", false, "Error", "&Quit", 1, true, false, true},
        // The log held by another program: not written, the user still asked.
        {"error, log not written, Quit", "error", true, "Error", "&Quit", 1, false, false, true},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.cWhat);
        TProbeRun oRun(c.cScenario);
        HANDLE hHeld = INVALID_HANDLE_VALUE;
        if (c.lHoldLog)
            hHeld = CreateFileA(oRun.Directory().PathOf("Error.log").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (c.cCaption) TProbeRun::Press(oRun.WaitForBox(c.cCaption, c.cButton), c.cButton);
        EXPECT_EQ(oRun.ExitCode(), c.nExitCode);
        // Closed only after the probe has ended, so the log stays held for its whole run, and
        // before the read below, which the exclusive handle would block.
        if (hHeld != INVALID_HANDLE_VALUE) CloseHandle(hHeld);
        // The test creates the held log empty and writes nothing to it, so content can only come
        // from the probe.
        EXPECT_EQ(!oRun.Directory().Read("Error.log").empty(), c.lLogged);
        EXPECT_EQ(oRun.Directory().Holds("after.txt"), c.lStepAfterError);
        EXPECT_EQ(oRun.Directory().Holds("dispatched.txt"), c.lWaitingDispatched);
        EXPECT_TRUE(oRun.Directory().Holds("released.txt"));
    }
}

TEST(RunEnding, ProcessorFaultShowsGpfBoxThenShutsDown) {
    // A fault by itself leaves the exit code at 0; it is 1 only where a run-time error came before
    // it. "fault-stack" recurses far deeper than 20 levels, so the list is cut there and MAIN no
    // longer appears.
    struct Case {
        const char* cScenario;
        const char* cFirstLine;
        const char* cName;
        std::vector<std::string> aProcs;  // innermost first
        DWORD nExitCode;
    } aCases[] = {
        {"fault-access", "GPF (Code = C0000005):", "Access violation", {"PROBEFAULT", "MAIN"}, 0},
        {"fault-divide", "GPF (Code = C0000094):", "Integer division by zero", {"PROBEFAULT", "MAIN"}, 0},
        {"fault-stack", "GPF (Code = C00000FD):", "Stack overflow", std::vector<std::string>(20, "RECURSE"), 0},
        // Inside a window procedure, below DispatchMessage.
        {"fault-wndproc", "GPF (Code = C0000005):", "Access violation", {"PROBEWNDPROC", "MAIN"}, 0},
        // Inside a timer procedure, where Wine swallows faults.
        {"fault-timer", "GPF (Code = C0000005):", "Access violation", {"PROBETIMER", "MAIN"}, 0},
        // Again at each WM_PAINT, also in the shut-down's dispatch.
        {"fault-paint", "GPF (Code = C0000005):", "Access violation", {"PROBEPAINT", "MAIN"}, 0},
        // In the static initialisation, before WinMain.
        {"fault-static", "GPF (Code = C0000005):", "Access violation", {"PROBESTATIC"}, 0},
        // The exit status stays what the error handler made it.
        {"error-then-fault", "GPF (Code = C0000005):", "Access violation", {"PROBEFAULT", "MAIN"}, 1},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.cScenario);
        TProbeRun oRun(c.cScenario);
        // The expected code 1 marks the one scenario that shows the error dialog first. Dialog and
        // fault box are both captioned "Error", so the button tells them apart, and Press waits
        // until the first has gone.
        if (c.nExitCode == 1) TProbeRun::Press(oRun.WaitForBox("Error", "&Ignore"), "&Ignore");
        HWND hBox = oRun.WaitForBox("Error", "OK");
        if (hBox) {
            const std::vector<std::string> aLines = LinesOf(TextOf(GetDlgItem(hBox, 0xFFFF)));
            // Two header lines come before the procedures, so "fault-access" with two names must
            // give four lines. The check also guards the indexing below.
            ASSERT_EQ(aLines.size(), 2 + c.aProcs.size()) << TextOf(GetDlgItem(hBox, 0xFFFF));
            EXPECT_EQ(aLines[0], c.cFirstLine);
            EXPECT_EQ(aLines[1], c.cName);
            for (std::size_t i = 0; i < c.aProcs.size(); ++i)
                EXPECT_TRUE(IsProcLine(aLines[2 + i], c.aProcs[i])) << aLines[2 + i];
            bool lIcon = false;
            // The icon is a static control of its own; its type sits in the low style bits, which
            // the mask isolates.
            for (HWND hStatic : test::ChildrenOf(hBox, "Static"))
                lIcon = lIcon || ((GetWindowLongA(hStatic, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                                  IsWindowVisible(hStatic));
            EXPECT_TRUE(lIcon) << "the box shows no icon";
        }
        TProbeRun::Press(hBox, "OK");
        EXPECT_EQ(oRun.ExitCode(), c.nExitCode);
        // This holds for "fault-static" too: the probe's oReleaseMark is constructed before the
        // object whose constructor faults, so it already exists and can be released.
        EXPECT_TRUE(oRun.Directory().Holds("released.txt")) << "the shut-down did not run";
    }
}

// Unlike a processor fault, these failures must end the process without releasing the static
// objects or dispatching waiting messages.
TEST(RunEnding, UnrecoverableFailureEndsAtOnceWithCodeOne) {
    struct Case {
        const char* cScenario;
        const char* cNumber;
        const char* cName;
    } aCases[] = {
        {"no-memory", "Unrecoverable error 1:", "Memory cannot be obtained."},
        {"throw", "Unrecoverable error 2:", "A C++ exception left the program's own code."},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.cScenario);
        TProbeRun oRun(c.cScenario);
        HWND hBox = oRun.WaitForBox("Error", "OK");
        if (hBox) {
            const std::string cText = TextOf(GetDlgItem(hBox, 0xFFFF));
            EXPECT_NE(cText.find(c.cNumber), std::string::npos) << cText;
            EXPECT_NE(cText.find(c.cName), std::string::npos) << cText;
        }
        TProbeRun::Press(hBox, "OK");
        EXPECT_EQ(oRun.ExitCode(), 1u);
        EXPECT_FALSE(oRun.Directory().Holds("released.txt")) << "the shut-down ran";
        // The "throw" scenario posts its message before it throws, so there the missing mark shows
        // that the message was left in the queue. "no-memory" posts none.
        EXPECT_FALSE(oRun.Directory().Holds("dispatched.txt")) << "the shut-down ran";
    }
}

}  // namespace
}  // namespace pumo
