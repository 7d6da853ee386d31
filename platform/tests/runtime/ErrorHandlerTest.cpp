/*
 * Exercises the error path from RaiseError through the installed ToolkitErrorHandler to the log,
 * the dialog and the answer, and checks the text builders ErrorText, ErrorLogText and
 * ErrorDialogTexts on their own. An open dialog blocks the thread that raised the error, so
 * WithUser plays the user from a second thread that finds the window and posts input to it. The
 * exit status, the stop and quit requests and a pending abandon outlive a single error, so the
 * fixture resets them before and after its tests, and a test that checks them after several errors
 * must reset them itself.
 */
#include "ErrorHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

#include "GuardCallback.h"
#include "ProcessMessages.h"
#include "Runtime.h"
#include "ScratchDirectory.h"
#include "TApplication.h"
#include "WindowFinder.h"

namespace pumo {
namespace {

using test::ButtonTexts;
using test::ButtonWithText;
using test::TextOf;
using test::TopWindowsOf;
using test::WaitForTopWindow;

// The two flags decide which answers the dialog offers beside Quit. With these values ErrorText
// gives "Error DBFNTX/1004  Create error: qalmovs.dbf (OS Error 32)", the line several tests look
// for.
TError CreateError(bool lCanRetry, bool lCanDefault) {
    TError oError = MakeError("DBFNTX", EG_CREATE, 1004);
    oError.cFileName = "qalmovs.dbf";
    oError.nOsCode = 32;
    oError.lCanRetry = lCanRetry;
    oError.lCanDefault = lCanDefault;
    return oError;
}

// Runs bRaise on this thread while bUser, on another thread, acts on the first
// dialog of this process with the caption, as a user would. The dialog is
// closed in the end whatever happened, so that the test cannot hang.
void WithUser(const std::function<void()>& bRaise, const std::function<void(HWND)>& bUser,
              const std::string& cCaption = "Error") {
    // The lambda holds references to the arguments and runs until the join below, so they must
    // stay alive until then.
    std::thread oUser([&] {
        // "#32770" is the window class of system dialogs and of message boxes alike, so the
        // caption has to tell them apart. The wait ends after 10 seconds.
        HWND hDialog = WaitForTopWindow(GetCurrentProcessId(), "#32770", cCaption.c_str(), 10000);
        if (hDialog) {
            bUser(hDialog);
        } else {
            ADD_FAILURE() << "no dialog captioned \"" << cCaption << "\" came";
        }
        // The dialog gets up to 250 x 20 ms, about 5 seconds, to go away by itself. One that is
        // still there counts as a failure and is sent WM_CLOSE, because bRaise cannot return while
        // it is open.
        for (int i = 0; i < 250 && !TopWindowsOf(GetCurrentProcessId(), "#32770").empty(); ++i) Sleep(20);
        for (HWND hLeft : TopWindowsOf(GetCurrentProcessId(), "#32770")) {
            ADD_FAILURE() << "a dialog \"" << TextOf(hLeft) << "\" stayed open";
            PostMessageA(hLeft, WM_CLOSE, 0, 0);
        }
    });
    // bRaise must not throw: leaving here without the join would destroy a running std::thread,
    // which ends the process. Raise therefore catches TAbandon before it gets this far.
    bRaise();
    oUser.join();
}

// The click is posted, not sent, so this thread goes on at once and the dialog handles it in its
// own message loop. A missing button ends only this function; the dialog then stays open for
// WithUser to report and close.
void Click(HWND hDialog, const char* cText) {
    HWND hButton = ButtonWithText(hDialog, cText);
    ASSERT_NE(hButton, nullptr) << "no button " << cText;
    PostMessageA(hButton, BM_CLICK, 0, 0);
}

// The toolkit's application object for one test, with its title.
class TWithApplication {
public:
    explicit TWithApplication(const char* cTitle) {
        CreateApplicationObject();
        Application->cTitle = cTitle;
    }
    ~TWithApplication() { EndApplicationObject(); }
};

// The scratch directory member is built before SetUp and destroyed after TearDown, so an
// "Error.log" opened by its bare name lands there for the whole test.
class ErrorHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRunState();
        // The handler found here is kept and put back in TearDown, so that other tests in the
        // process do not run with this one.
        bPrevious = SetErrorHandler(&ToolkitErrorHandler);
    }
    void TearDown() override {
        SetErrorHandler(std::move(bPrevious));
        ResetRunState();
    }

    // Raises the error through the installed handler; the answer, or Quit when
    // it was abandoned.
    EAnswer Raise(TError oError) {
        // Quit reaches the caller as a TAbandon and not as a return value. It is turned into an
        // answer plus a flag, so a test can check both without an exception leaving WithUser.
        try {
            return RaiseError(oError);
        } catch (const TAbandon&) {
            lAbandoned = true;
            return EAnswer::Quit;
        }
    }

    test::TInScratchDirectory oHere;
    TErrorHandler bPrevious;
    // Raise sets this flag but does not clear it; a test that checks it after several errors has
    // to reset it between them.
    bool lAbandoned = false;
    // Taken from the user's locale as the dialog's captions are, so the buttons are found on a
    // Spanish system as well.
    const TErrorDialogTexts oTexts = ErrorDialogTexts(UserLocaleLanguage());
};

// The file name wins over the operation: with "cliente.dbf" and "DBCREATE" only the file is shown.
// With neither, the colon goes too, and an OS code of 0 drops the bracketed part.
TEST(ErrorText, FollowsTheFixedPattern) {
    struct Case {
        const char* cFileName;
        const char* cOperation;
        std::uint32_t nOsCode;
        const char* cExpected;
    } aCases[] = {
        {"qalmovs.dbf", "", 32, "Error DBFNTX/1004  Create error: qalmovs.dbf (OS Error 32)"},
        {"cliente.dbf", "DBCREATE", 5, "Error DBFNTX/1004  Create error: cliente.dbf (OS Error 5)"},
        {"", "DBCREATE", 0, "Error DBFNTX/1004  Create error: DBCREATE"},
        {"", "", 0, "Error DBFNTX/1004  Create error"},
        {"", "", 3, "Error DBFNTX/1004  Create error (OS Error 3)"},
    };
    for (const Case& c : aCases) {
        TError oError = MakeError("DBFNTX", EG_CREATE, 1004);
        oError.cFileName = c.cFileName;
        oError.cOperation = c.cOperation;
        oError.nOsCode = c.nOsCode;
        EXPECT_EQ(ErrorText(oError), c.cExpected);
    }
    // Another generic code changes the wording to "Argument error". No OS code is set here, so
    // none is printed.
    TError oArgument = MakeError("DBCMD", EG_ARG, 1014);
    oArgument.cOperation = "DBCREATE";
    EXPECT_EQ(ErrorText(oArgument), "Error DBCMD/1014  Argument error: DBCREATE");
}

TEST(ErrorLog, HoldsEveryFieldOfTheRecord) {
    TError oError = MakeError("DBFNTX", EG_CREATE, 1004);
    oError.cFileName = "qalmovs.dbf";
    oError.nOsCode = 32;
    oError.lCanRetry = oError.lCanDefault = true;
    oError.nTries = 2;
    oError.aCallStack = {"DBCREATE(57)", "BUTTON1CLICK(40)", "MAIN(12)"};
    // Time, paths and the OS message come in through the context and are not read from the system,
    // which lets the whole text be compared exactly.
    TLogContext oContext{};
    // Single digits on purpose: they must be padded, so month 3 and day 7 become "03-07" and
    // 9:05:01 becomes "09:05:01".
    oContext.oWhen.wYear = 2024, oContext.oWhen.wMonth = 3, oContext.oWhen.wDay = 7;
    oContext.oWhen.wHour = 9, oContext.oWhen.wMinute = 5, oContext.oWhen.wSecond = 1;
    oContext.cProgram = "C:\\pumo\\pumo.exe";
    oContext.cDirectory = "C:\\data";
    oContext.cOsMessage = "The file is in use.";
    // An empty operation leaves the bare label with no blanks after it. The severity is not set in
    // this test, so the 2 is what the record holds after MakeError. The call stack keeps the order
    // of the vector, innermost first.
    EXPECT_EQ(ErrorLogText(oError, oContext),
              "Run-time error\r\n"
              "Date:             2024-03-07\r\n"
              "Time:             09:05:01\r\n"
              "Program:          C:\\pumo\\pumo.exe\r\n"
              "Directory:        C:\\data\r\n"
              "\r\n"
              "Error:            Error DBFNTX/1004  Create error: qalmovs.dbf (OS Error 32)\r\n"
              "Subsystem:        DBFNTX\r\n"
              "Generic code:     20 Create error\r\n"
              "Sub-code:         1004\r\n"
              "Operation:\r\n"
              "File name:        qalmovs.dbf\r\n"
              "OS error:         32 The file is in use.\r\n"
              "Severity:         2 error\r\n"
              "Retry allowed:    yes\r\n"
              "Default allowed:  yes\r\n"
              "Retries:          2\r\n"
              "\r\n"
              "Called from:\r\n"
              "  DBCREATE(57)\r\n"
              "  BUTTON1CLICK(40)\r\n"
              "  MAIN(12)\r\n");
}

TEST_F(ErrorHandlerTest, LogIsOverwrittenAndStatusSetBeforeTheDialog) {
    const test::TScratchDirectory& oDirectory = oHere.Directory();
    // Both are filled on the user thread while the dialog is open, which shows that the handler
    // had finished them before it asked. They are read only after WithUser has joined that thread.
    std::string cLogSeen;
    int nStatusSeen = -1;
    TError oFirst = CreateError(true, true);
    // The longer name comes first, so a log that was rewritten without being truncated, or
    // appended to, would still show part of it after the second error.
    oFirst.cFileName = "a-rather-long-table-name.dbf";
    WithUser([&] { EXPECT_EQ(Raise(oFirst), EAnswer::Ignore); },
             [&](HWND hDialog) {
                 cLogSeen = oDirectory.Read("Error.log");
                 nStatusSeen = ExitStatus();
                 Click(hDialog, oTexts.cIgnore);
             });
    EXPECT_EQ(nStatusSeen, 1);
    EXPECT_NE(cLogSeen.find("Error DBFNTX/1004  Create error: a-rather-long-table-name.dbf (OS Error 32)"),
              std::string::npos)
        << cLogSeen;
    EXPECT_NE(cLogSeen.find("Directory:        " + oDirectory.Path() + "\r\n"), std::string::npos) << cLogSeen;

    TError oSecond = CreateError(true, true);
    oSecond.cFileName = "b.dbf";
    oSecond.nOsCode = 5;
    WithUser([&] { EXPECT_EQ(Raise(oSecond), EAnswer::Retry); },
             [&](HWND hDialog) { Click(hDialog, oTexts.cRetry); });
    const std::string cLog = oDirectory.Read("Error.log");
    EXPECT_EQ(cLog.find("a-rather-long-table-name"), std::string::npos) << cLog;
    EXPECT_NE(cLog.find("File name:        b.dbf\r\n"), std::string::npos) << cLog;
    // Only the code and the blank are compared, since the wording of the OS message depends on the
    // system's language.
    EXPECT_NE(cLog.find("OS error:         5 "), std::string::npos) << cLog;
    // Retry does not take the failure back: the exit status stays 1.
    EXPECT_EQ(ExitStatus(), 1);
}

TEST_F(ErrorHandlerTest, DialogOffersOnlyTheAllowedAnswers) {
    // A full path without blanks must wrap and still leave the dialog on the screen.
    const std::string cLongName = "C:\\" + std::string(240, 'x') + ".dbf";
    // An answer that is not allowed has no button at all, and the rest keep the order Quit, Retry,
    // Ignore. The long name has 3 + 240 + 4 = 247 characters and no blank at which a line could
    // break.
    struct Case {
        bool lCanRetry, lCanDefault;
        std::string cFileName;
        std::vector<std::string> aButtons;
    } aCases[] = {
        {true, true, "qalmovs.dbf", {oTexts.cQuit, oTexts.cRetry, oTexts.cIgnore}},
        {true, false, "qalmovs.dbf", {oTexts.cQuit, oTexts.cRetry}},
        {false, true, "qalmovs.dbf", {oTexts.cQuit, oTexts.cIgnore}},
        {false, false, "qalmovs.dbf", {oTexts.cQuit}},
        {true, true, cLongName, {oTexts.cQuit, oTexts.cRetry, oTexts.cIgnore}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << "retry " << c.lCanRetry << ", default " << c.lCanDefault << ", "
                                        << c.cFileName);
        TError oError = CreateError(c.lCanRetry, c.lCanDefault);
        oError.cFileName = c.cFileName;
        // The answer does not matter here. Each case ends with Quit and nothing is reset in
        // between, so the dialog must also come while an earlier stop request is still set.
        WithUser([&] { Raise(oError); },
                 [&](HWND hDialog) {
                     EXPECT_EQ(ButtonTexts(hDialog), c.aButtons);
                     EXPECT_EQ(TextOf(GetDlgItem(hDialog, ID_ERROR_TEXT)),
                               "Error DBFNTX/1004  Create error: " + c.cFileName + " (OS Error 32)");
                     // Quit is the default button. (Which window has the focus
                     // depends on which process is in the foreground while
                     // tests run side by side, so it is not looked at.)
                     HWND hQuit = ButtonWithText(hDialog, oTexts.cQuit);
                     // The style is what draws the button as the default one, while the id from
                     // DM_GETDEFID is what Enter triggers, so both are checked. The id is in the
                     // low word of the result.
                     EXPECT_EQ(GetWindowLongA(hQuit, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
                     EXPECT_EQ(LOWORD(SendMessageA(hDialog, DM_GETDEFID, 0, 0)), GetDlgCtrlID(hQuit));
                     // The text and the buttons lie inside the dialog, the
                     // buttons below the text, the dialog on the screen.
                     RECT oDialog, oText, oButton, oWindow;
                     GetClientRect(hDialog, &oDialog);
                     GetWindowRect(GetDlgItem(hDialog, ID_ERROR_TEXT), &oText);
                     // GetWindowRect gives screen coordinates. Treating the RECT as two points and
                     // mapping them from the screen into the dialog makes them comparable with its
                     // client rectangle.
                     MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&oText), 2);
                     EXPECT_GT(oText.right - oText.left, 0);
                     EXPECT_LE(oText.right, oDialog.right);
                     for (HWND hButton : test::ChildrenOf(hDialog, "Button")) {
                         GetWindowRect(hButton, &oButton);
                         MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&oButton), 2);
                         // A rectangle's bottom edge is exclusive, so a button that starts exactly
                         // where the text ends does not overlap it.
                         EXPECT_GE(oButton.top, oText.bottom);
                         EXPECT_LE(oButton.right, oDialog.right);
                         EXPECT_LE(oButton.bottom, oDialog.bottom);
                     }
                     GetWindowRect(hDialog, &oWindow);
                     EXPECT_GE(oWindow.left, 0);
                     EXPECT_LE(oWindow.right, GetSystemMetrics(SM_CXSCREEN));
                     Click(hDialog, oTexts.cQuit);
                 });
    }
}

TEST_F(ErrorHandlerTest, EachUserActionGivesItsAnswer) {
    // The two keys are posted to a button and not to the dialog, because a dialog's message loop
    // translates the keys of its child controls: Escape into cancel, Enter into the default
    // button.
    struct Case {
        const char* cAction;
        std::function<void(HWND)> bAct;
        EAnswer nAnswer;
    } aCases[] = {
        {"click Quit", [&](HWND h) { Click(h, oTexts.cQuit); }, EAnswer::Quit},
        {"click Retry", [&](HWND h) { Click(h, oTexts.cRetry); }, EAnswer::Retry},
        {"click Ignore", [&](HWND h) { Click(h, oTexts.cIgnore); }, EAnswer::Ignore},
        {"close box", [](HWND h) { PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); }, EAnswer::Quit},
        {"WM_CLOSE", [](HWND h) { PostMessageA(h, WM_CLOSE, 0, 0); }, EAnswer::Quit},
        {"Escape", [&](HWND h) { PostMessageA(ButtonWithText(h, oTexts.cQuit), WM_KEYDOWN, VK_ESCAPE, 0); },
         EAnswer::Quit},
        {"Enter", [&](HWND h) { PostMessageA(ButtonWithText(h, oTexts.cQuit), WM_KEYDOWN, VK_RETURN, 0); },
         EAnswer::Quit},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.cAction);
        // A Quit in the case before leaves the stop request set and the status at 1, so without
        // this the checks below could pass or fail because of the earlier case.
        ResetRunState();
        lAbandoned = false;
        EAnswer nAnswer = EAnswer::Quit;
        WithUser([&] { nAnswer = Raise(CreateError(true, true)); }, c.bAct);
        EXPECT_EQ(nAnswer, c.nAnswer);
        // Quit stops the run and abandons the work; the others go on.
        EXPECT_EQ(lAbandoned, c.nAnswer == EAnswer::Quit);
        EXPECT_EQ(StopRequested(), c.nAnswer == EAnswer::Quit);
        // A Quit chosen by the user is a stop request only. The quit request is what the handler
        // makes when the dialog cannot be shown, as a later test checks.
        EXPECT_FALSE(QuitRequested());
        EXPECT_EQ(ExitStatus(), 1);
    }
}

TEST_F(ErrorHandlerTest, DialogIsModalToTheToolkitsOwnerWindow) {
    TWithApplication oApplication("pumo");
    HWND hOwner = ModalOwnerWindow();
    // Needed for the comparison below to mean something: GW_OWNER of a dialog without an owner is
    // null too.
    ASSERT_NE(hOwner, nullptr);
    HWND hOwnerSeen = nullptr;
    // Starts as true so that the test fails if the dialog never comes and the value is never read.
    bool lOwnerEnabled = true;
    WithUser([&] { Raise(CreateError(true, true)); },
             [&](HWND hDialog) {
                 hOwnerSeen = GetWindow(hDialog, GW_OWNER);
                 lOwnerEnabled = IsWindowEnabled(hOwner);
                 Click(hDialog, oTexts.cQuit);
             });
    EXPECT_EQ(hOwnerSeen, hOwner);
    EXPECT_FALSE(lOwnerEnabled);
    // The owner must be enabled again once the dialog has closed, or the program would no longer
    // take input.
    EXPECT_TRUE(IsWindowEnabled(hOwner));
}

// The primary language alone decides: three Spanish sublanguages give the same texts, and the
// others tried, Portuguese among them, get the English ones. The ampersand marks the access key
// and belongs to the caption, so a search for a button has to include it.
TEST(ErrorDialogTexts, SpanishForEverySpanishLanguage) {
    struct Case {
        LANGID nLanguage;
        const char* cQuit;
        const char* cRetry;
        const char* cIgnore;
    } aCases[] = {
        {MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN), "&Salir", "&Reintentar", "&Ignorar"},
        {MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH), "&Salir", "&Reintentar", "&Ignorar"},
        {MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MEXICAN), "&Salir", "&Reintentar", "&Ignorar"},
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), "&Quit", "&Retry", "&Ignore"},
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), "&Quit", "&Retry", "&Ignore"},
        {MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN), "&Quit", "&Retry", "&Ignore"},
    };
    for (const Case& c : aCases) {
        const TErrorDialogTexts oTexts = ErrorDialogTexts(c.nLanguage);
        EXPECT_STREQ(oTexts.cQuit, c.cQuit);
        EXPECT_STREQ(oTexts.cRetry, c.cRetry);
        EXPECT_STREQ(oTexts.cIgnore, c.cIgnore);
    }
}

// The language is the Windows user locale's: English in the usual test
// prefix, Spanish where a script runs this test with PUMO_EXPECT_LANGUAGE=es.
TEST_F(ErrorHandlerTest, ButtonTextsFollowTheUserLocale) {
    // Unset, or any value but "es", means English.
    const char* cExpect = std::getenv("PUMO_EXPECT_LANGUAGE");
    const bool lSpanish = cExpect && std::string(cExpect) == "es";
    // Written out and not taken from oTexts, which would come from the same lookup as the dialog
    // and so could not show a wrong language.
    const std::vector<std::string> aExpected =
        lSpanish ? std::vector<std::string>{"&Salir", "&Reintentar", "&Ignorar"}
                 : std::vector<std::string>{"&Quit", "&Retry", "&Ignore"};
    WithUser([&] { Raise(CreateError(true, true)); },
             [&](HWND hDialog) {
                 EXPECT_EQ(ButtonTexts(hDialog), aExpected);
                 EXPECT_EQ(TextOf(hDialog), "Error");
                 Click(hDialog, aExpected[0].c_str());
             });
    EXPECT_TRUE(lAbandoned);
}

TEST_F(ErrorHandlerTest, LogThatCannotBeMadeStillAsksTheUser) {
    const test::TScratchDirectory& oDirectory = oHere.Directory();
    TWithApplication oApplication("pumo");
    // Another program holds "Error.log" open without sharing.
    HANDLE hHeld = CreateFileA("Error.log", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    // With a share mode of 0 a second open of the file fails as long as this handle lives, so the
    // hold must have worked for the test to prove anything.
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    DWORD nWritten = 0;
    // These four bytes are looked for again at the end, to show that the handler neither emptied
    // nor replaced the file.
    WriteFile(hHeld, "held", 4, &nWritten, nullptr);
    int nStatusWhileOpen = -1;
    WithUser([&] { EXPECT_EQ(Raise(CreateError(true, true)), EAnswer::Ignore); },
             [&](HWND hDialog) {
                 nStatusWhileOpen = ExitStatus();
                 Click(hDialog, "&Ignore");
             });
    // Must come before the file is read below, since the exclusive handle would keep this process
    // from opening it again as well.
    CloseHandle(hHeld);
    EXPECT_EQ(nStatusWhileOpen, 1);
    EXPECT_FALSE(lAbandoned);
    EXPECT_FALSE(QuitRequested());
    EXPECT_FALSE(StopRequested());
    EXPECT_EQ(ExitStatus(), 1);
    EXPECT_EQ(oDirectory.Read("Error.log"), "held");
}

TEST_F(ErrorHandlerTest, DialogThatCannotOpenShowsNoticeAndRequestsQuit) {
    TWithApplication oApplication("pumo");
    // The owner window is gone behind the toolkit's back.
    DestroyWindow(ModalOwnerWindow());
    // This notice carries the application's title, so WithUser waits for "pumo" and not for
    // "Error"; a normal error dialog would not be taken for it.
    std::string cNotice;
    WithUser([&] { EXPECT_EQ(Raise(CreateError(true, true)), EAnswer::Quit); },
             [&](HWND hNotice) {
                 cNotice = TextOf(GetDlgItem(hNotice, 0xFFFF));
                 PostMessageA(hNotice, WM_CLOSE, 0, 0);
             },
             "pumo");
    EXPECT_NE(cNotice.find("while showing the error dialog"), std::string::npos) << cNotice;
    // The notice has to repeat the original error, as the dialog that would have shown it never
    // opened.
    EXPECT_NE(cNotice.find("Error DBFNTX/1004  Create error: qalmovs.dbf (OS Error 32)"), std::string::npos)
        << cNotice;
    EXPECT_TRUE(lAbandoned);
    // Here the handler gives the answer itself. The work is abandoned as after a Quit by the user,
    // but the run is ended by a quit request and not by a stop request.
    EXPECT_TRUE(QuitRequested());
    EXPECT_FALSE(StopRequested());
    EXPECT_EQ(ExitStatus(), 1);
    // The log is written although the dialog fails.
    EXPECT_TRUE(oHere.Directory().Holds("Error.log"));
}

TEST(Abandon, StaysPendingOnceNoted) {
    // This test has no fixture, so it resets the run state itself, at the end too, where a pending
    // abandon would otherwise reach later tests.
    ResetRunState();
    EXPECT_NO_THROW(RethrowPendingAbandon());
    NoteAbandon();
    EXPECT_THROW(RethrowPendingAbandon(), TAbandon);
    EXPECT_THROW(RethrowPendingAbandon(), TAbandon);  // later work is abandoned as well
    ResetRunState();
    EXPECT_NO_THROW(RethrowPendingAbandon());
}

// Two presses, the second dispatched inside the first one's ProcessMessages;
// the second meets an error answered with Quit. Both are abandoned where they
// stand, and the loop ends on the stop request.
std::vector<std::string> aSteps;

// Message 1 is the outer press: it posts message 2 and calls ProcessMessages, which dispatches the
// inner press inside it. The inner RaiseError throws TAbandon on Quit, and GuardCallback stands
// between that exception and the system code that called this procedure. For the outer press to
// stop as well, ProcessMessages has to throw again once the inner dispatch is back.
LRESULT CALLBACK PressWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return GuardCallback([&]() -> LRESULT {
        if (nMsg != WM_APP) return DefWindowProcA(hWnd, nMsg, wParam, lParam);
        const std::string cPress = wParam == 1 ? "outer" : "inner";
        aSteps.push_back(cPress + " started");
        if (wParam == 1) {
            PostMessageA(hWnd, WM_APP, 2, 0);
            ProcessMessages();
        } else {
            TError oError = CreateError(true, true);
            RaiseError(oError);
        }
        // Reached only by a press that was not abandoned, so a "went on" entry in aSteps means the
        // Quit did not get through.
        aSteps.push_back(cPress + " went on");
        return 0;
    });
}

TEST_F(ErrorHandlerTest, QuitAbandonsNestedWorkThroughProcessMessages) {
    WNDCLASSA oClass{};
    oClass.lpfnWndProc = PressWindowProc;
    oClass.hInstance = GetModuleHandleA(nullptr);
    oClass.lpszClassName = "RuntimeTestPresses";
    RegisterClassA(&oClass);
    HWND hWnd = CreateWindowA("RuntimeTestPresses", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, oClass.hInstance,
                              nullptr);
    // The list is global and may hold steps from an earlier repetition.
    aSteps.clear();
    PostMessageA(hWnd, WM_APP, 1, 0);
    int nDispatched = 0;
    WithUser(
        [&] {
            // The message loop, as Run has it: the test after each message.
            MSG oMsg;
            // The stop request is tested before GetMessageA, which would otherwise wait on an
            // empty queue after the Quit. The limit of 10 ends the loop if the request is not made
            // but messages keep coming.
            while (!StopRequested() && nDispatched < 10 && GetMessageA(&oMsg, nullptr, 0, 0)) {
                DispatchMessageA(&oMsg);
                ++nDispatched;
            }
        },
        [&](HWND hDialog) { Click(hDialog, oTexts.cQuit); });
    // The window goes first because a class cannot be unregistered while a window of it exists.
    DestroyWindow(hWnd);
    UnregisterClassA("RuntimeTestPresses", oClass.hInstance);
    EXPECT_EQ(aSteps, (std::vector<std::string>{"outer started", "inner started"}));
    // Only the outer press passes through this loop; the inner one was dispatched within
    // ProcessMessages.
    EXPECT_EQ(nDispatched, 1);
    EXPECT_TRUE(StopRequested());
    EXPECT_EQ(ExitStatus(), 1);
}

}  // namespace
}  // namespace pumo
