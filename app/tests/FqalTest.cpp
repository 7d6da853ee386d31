/*
 * Tests the main form against real windows and real files. The first test looks at the class
 * record alone; the others use a fixture that moves the process into a scratch directory, builds
 * the form under Application and cleans up afterwards. Thread hooks write what they see into
 * vectors reached through global pointers, which a test sets before the action and clears after
 * it. Creation order, layout, label size, the button press and the Escape key are checked in this
 * way.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DbCreate.h"
#include "Fqal.h"
#include "ProcessMessages.h"
#include "TApplication.h"
#include "WindowTestSupport.h"

namespace pumo::testing {
namespace {

const char* const kMovements = "Generando archivo de movimientos...";
const char* const kCustomers = "Generando archivo de clientes...";
const char* const kDone = "Proceso terminado.";

TEST(TForm1Class, IsBuiltAtTheFirstInstanceAndInstancesStartEmpty) {
    // The record is built once per process, so this holds only while nothing has constructed a
    // TForm1 earlier in the same run.
    EXPECT_EQ(TClass::Find("TForm1"), nullptr);
    auto oFirst = std::make_unique<TForm1>();
    const TClass* oClass = TClass::Find("TForm1");
    ASSERT_NE(oClass, nullptr);
    auto oSecond = std::make_unique<TForm1>();
    EXPECT_EQ(TClass::Find("TForm1"), oClass);  // reused, not built again
    EXPECT_EQ(&oFirst->ClassInfo(), oClass);
    EXPECT_EQ(&oSecond->ClassInfo(), oClass);
    EXPECT_EQ(oClass->Base(), &TForm::Class());
    EXPECT_EQ(oClass->Members(), (std::vector<std::string>{"oButton1", "oLabel1"}));
    ASSERT_EQ(oClass->Methods().size(), 2u);
    EXPECT_EQ(oClass->Methods()[0].cName, "CreateForm");
    EXPECT_EQ(oClass->Methods()[1].cName, "Button1Click");

    EXPECT_NE(oFirst.get(), oSecond.get());
    // Construction alone makes no window and no controls; those appear when New is called.
    for (TForm1* oForm : {oFirst.get(), oSecond.get()}) {
        EXPECT_EQ(oForm->ClassName(), "TForm1");
        EXPECT_EQ(oForm->oButton1, nullptr);
        EXPECT_EQ(oForm->oLabel1, nullptr);
        EXPECT_EQ(oForm->Handle(), nullptr);
        EXPECT_EQ(oForm->oParent, nullptr);
        EXPECT_TRUE(oForm->aControls.empty());
    }
}

// The main form as MAIN makes it, in a scratch working directory.
class TForm1Test : public WindowTest {
protected:
    // The form writes its tables under relative names, so the current directory decides where they
    // land. The old directory is kept for TearDown.
    void SetUp() override {
        WindowTest::SetUp();
        RegisterTableDrivers(PlatformFileSystem());  // as the start-up does
        char cTemp[MAX_PATH];
        GetTempPathA(MAX_PATH, cTemp);
        // The process id keeps test processes that run side by side out of each other's files.
        cScratch = std::string(cTemp) + "pumo-fqal-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(cScratch.c_str(), nullptr);
        // The buffer is reused here, after the temporary path has been copied into cScratch.
        GetCurrentDirectoryA(MAX_PATH, cTemp);
        cOldDirectory = cTemp;
        SetCurrentDirectoryA(cScratch.c_str());
    }
    // The order matters: Windows does not delete a directory that is some process's current one or
    // that still holds files. So the tables are closed, the old directory is restored, the two
    // files go, and the directory goes last.
    void TearDown() override {
        WindowTest::TearDown();
        CloseAllTables();
        SetCurrentDirectoryA(cOldDirectory.c_str());
        for (const char* cFile : {"qalmovs.dbf", "cliente.dbf"}) DeleteFileA((cScratch + "\\" + cFile).c_str());
        RemoveDirectoryA(cScratch.c_str());
    }
    // New, not the constructor, creates the window and its controls. The window stays hidden until
    // a test calls Show.
    TForm1* MakeForm() {
        oForm = new TForm1();
        oForm->New(Application);
        return oForm;
    }

    TForm1* oForm = nullptr;
    std::string cScratch, cOldDirectory;
};

// Window creations seen by a CBT hook, by window class.
std::vector<std::string>* aCreated = nullptr;

// Windows calls this before a window is created on the hooked thread. It does nothing but pass the
// call on while aCreated is null, and it never blocks a creation itself.
LRESULT CALLBACK RecordCreation(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND && aCreated) {
        auto* oCreate = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        const char* cClass = oCreate->lpcs->lpszClass;
        // A window class may be given as an atom, a small number in place of a string pointer,
        // with a zero high word. Reading that as text would access a bad address, so a fixed mark
        // is stored instead.
        aCreated->push_back(HIWORD(reinterpret_cast<UINT_PTR>(cClass)) ? cClass : "#atom");
        (void)wParam;
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST_F(TForm1Test, NewMakesTheWindowThenTheButtonThenTheLabel) {
    std::vector<std::string> aSeen;
    aCreated = &aSeen;
    // The callback lives in this process and the hook is limited to this thread, so no module
    // handle is needed.
    HHOOK hHook = SetWindowsHookExA(WH_CBT, &RecordCreation, nullptr, GetCurrentThreadId());
    MakeForm();
    UnhookWindowsHookEx(hHook);
    aCreated = nullptr;
    EXPECT_EQ(aSeen, (std::vector<std::string>{"TForm1", "Button", "Static"}));
    ASSERT_NE(oForm->oButton1, nullptr);
    ASSERT_NE(oForm->oLabel1, nullptr);
    EXPECT_EQ(oForm->oParent, Application);
    EXPECT_EQ(oForm->oButton1->oParent, oForm);
    EXPECT_EQ(oForm->oLabel1->oParent, oForm);
    // aControls keeps the order of creation, the button before the label.
    EXPECT_EQ(oForm->aControls, (std::vector<TControl*>{oForm->oButton1, oForm->oLabel1}));
    EXPECT_EQ(Application->aForms, (std::vector<TForm*>{oForm}));
    EXPECT_EQ(Application->oMainForm, oForm);
    EXPECT_EQ(oForm->oButton1->ClickEvent().Target(), oForm);
    EXPECT_EQ(oForm->oButton1->ClickEvent().MethodName(), "Button1Click");
    EXPECT_FALSE(IsWindowVisible(oForm->Handle()));
    EXPECT_TRUE(aErrors.empty());
}

// Runs at the prefix's screen resolution; the test command also runs it at
// 120 and 144 dpi (PUMO_EXPECT_DPI says which): the font grows, the layout not.
using TForm1Layout = TForm1Test;

TEST_F(TForm1Layout, WindowReadsBackAsLaidOut) {
    const int nDpi = DpiY();
    // Without the variable any resolution is accepted; with it, a run at the wrong resolution
    // stops here instead of passing unnoticed.
    if (const char* cExpected = std::getenv("PUMO_EXPECT_DPI")) {
        ASSERT_EQ(nDpi, std::atoi(cExpected));
    }
    MakeForm();
    HWND hForm = oForm->Handle();
    HWND hButton = oForm->oButton1->Handle();
    HWND hLabel = oForm->oLabel1->Handle();

    EXPECT_EQ(WindowClass(hForm), "TForm1");
    EXPECT_EQ(WindowText(hForm), "Norvaleta");
    EXPECT_EQ(GetWindow(hForm, GW_OWNER), Application->Handle());
    // The form is owned by the application's window, and an owned window gets no taskbar button
    // unless it has this style.
    EXPECT_TRUE(GetWindowLongA(hForm, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_EQ(OuterRect(hForm).left, 728);  // hidden where SetBounds put it, until Show
    EXPECT_EQ(OuterRect(hForm).top, 476);
    EXPECT_EQ(ClientRect(hForm).right, 215);
    EXPECT_EQ(ClientRect(hForm).bottom, 66);

    EXPECT_EQ(WindowClass(hButton), "Button");
    EXPECT_EQ(WindowText(hButton), "Crear archivos");
    const RECT oButton = ChildRect(hButton);
    EXPECT_EQ(oButton.left, 12);
    EXPECT_EQ(oButton.top, 16);
    EXPECT_EQ(oButton.right - oButton.left, 186);
    EXPECT_EQ(oButton.bottom - oButton.top, 25);
    EXPECT_EQ(GetWindowLongA(hButton, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_TRUE(GetWindowLongA(hButton, GWL_STYLE) & WS_TABSTOP);

    EXPECT_EQ(WindowClass(hLabel), "Static");
    EXPECT_EQ(WindowText(hLabel), "Status.");
    EXPECT_EQ(ChildRect(hLabel).left, 8);
    EXPECT_EQ(ChildRect(hLabel).top, 48);
    EXPECT_FALSE(GetWindowLongA(hLabel, GWL_STYLE) & WS_TABSTOP);

    // The font as the platform received it; the controls use the form's.
    HFONT hFont = reinterpret_cast<HFONT>(SendMessageA(hForm, WM_GETFONT, 0, 0));
    ASSERT_NE(hFont, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(hButton, WM_GETFONT, 0, 0)), hFont);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(hLabel, WM_GETFONT, 0, 0)), hFont);
    LOGFONTA oFont{};
    ASSERT_EQ(GetObjectA(hFont, sizeof oFont, &oFont), static_cast<int>(sizeof oFont));
    EXPECT_STREQ(oFont.lfFaceName, "MS Sans Serif");
    // Eight points are 8 * dpi / 72 pixels: 10.67 at 96 dpi, 13.33 at 120 and 16 at 144, rounded
    // to 11, 13 and 16. The minus sign asks for character height rather than cell height.
    const int nHeight = nDpi == 96 ? -11 : nDpi == 120 ? -13 : nDpi == 144 ? -16 : -std::lround(8 * nDpi / 72.0);
    EXPECT_EQ(oFont.lfHeight, nHeight);
    EXPECT_EQ(oFont.lfWidth, 0);
    EXPECT_EQ(oFont.lfEscapement, 0);
    EXPECT_EQ(oFont.lfOrientation, 0);
    EXPECT_EQ(oFont.lfWeight, 400);
    EXPECT_EQ(oFont.lfItalic, 0);
    EXPECT_EQ(oFont.lfUnderline, 0);
    EXPECT_EQ(oFont.lfStrikeOut, 0);
    EXPECT_EQ(oFont.lfCharSet, 1);
    EXPECT_EQ(oFont.lfOutPrecision, 0);
    EXPECT_EQ(oFont.lfClipPrecision, 0);
    EXPECT_EQ(oFont.lfQuality, 0);
    EXPECT_EQ(oFont.lfPitchAndFamily, 0);

    // Show: centred on the whole primary monitor, then the focus on the button.
    oForm->Show();
    const RECT oMonitor = MonitorRect();
    const RECT oOuter = OuterRect(hForm);
    EXPECT_TRUE(IsWindowVisible(hForm));
    // Integer division drops a half pixel: an outer width of 223 on a monitor from 0 to 1920 gives
    // 1697 / 2 = 848.
    EXPECT_EQ(oOuter.left, (oMonitor.left + oMonitor.right - (oOuter.right - oOuter.left)) / 2);
    EXPECT_EQ(oOuter.top, (oMonitor.top + oMonitor.bottom - (oOuter.bottom - oOuter.top)) / 2);
    EXPECT_EQ(ClientRect(hForm).right, 215);
    EXPECT_EQ(ClientRect(hForm).bottom, 66);
    EXPECT_EQ(GetFocus(), hButton);
}

TEST_F(TForm1Layout, LabelTakesTheSizeOfEachStatusText) {
    MakeForm();
    HFONT hFont = reinterpret_cast<HFONT>(SendMessageA(oForm->Handle(), WM_GETFONT, 0, 0));
    bool lFirst = true;
    for (const char* cText : {"Status.", kMovements, kCustomers, kDone}) {
        // CreateForm has already set "Status.", so the first round checks the label as it was
        // built, without setting it again.
        if (!lFirst) oForm->oLabel1->cText(cText);
        lFirst = false;
        const SIZE oText = TextExtent(hFont, cText);
        const RECT oLabel = ChildRect(oForm->oLabel1->Handle());
        EXPECT_EQ(oLabel.left, 8) << cText;
        EXPECT_EQ(oLabel.top, 48) << cText;
        // The label is expected one pixel larger than its text in both directions, with its top
        // left corner unmoved. The 34 by 14 given in CreateForm therefore does not decide its
        // final size.
        EXPECT_EQ(oLabel.right - oLabel.left, oText.cx + 1) << cText;
        EXPECT_EQ(oLabel.bottom - oLabel.top, oText.cy + 1) << cText;
    }
}

// -1 when the file does not exist.
long FileSize(const char* cName) {
    WIN32_FILE_ATTRIBUTE_DATA oData;
    if (!GetFileAttributesExA(cName, GetFileExInfoStandard, &oData)) return -1;
    // The low half of the size is enough for these tables, which are under 1 KiB.
    return static_cast<long>(oData.nFileSizeLow);
}

// What the label goes through during one press, as seen by hooks: each text
// as it is set, and each repaint of the label.
std::vector<std::string>* aLabelEvents = nullptr;
// Both hooks compare against this handle, so messages to the form and the button leave no entry.
HWND hWatchedLabel = nullptr;

// This hook sees sent messages before the window procedure handles them. The text is copied into
// the vector at once, because the pointer in the message need not outlive the call.
LRESULT CALLBACK WatchSetText(int nCode, WPARAM wParam, LPARAM lParam) {
    auto* oMsg = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (nCode == HC_ACTION && aLabelEvents && oMsg->hwnd == hWatchedLabel && oMsg->message == WM_SETTEXT)
        aLabelEvents->push_back(reinterpret_cast<const char*>(oMsg->lParam));
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// Paint messages come out of the queue, so they are caught as they are fetched. A message that is
// peeked at and left in the queue would be seen again later; counting only removals gives one
// entry per paint.
LRESULT CALLBACK WatchPaint(int nCode, WPARAM wParam, LPARAM lParam) {
    auto* oMsg = reinterpret_cast<MSG*>(lParam);
    if (nCode == HC_ACTION && wParam == PM_REMOVE && aLabelEvents && oMsg->hwnd == hWatchedLabel &&
        oMsg->message == WM_PAINT)
        aLabelEvents->push_back("paint");
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// A press, by mouse or by keyboard, runs Button1Click: each progress text is
// set and painted before the work that follows it, the last one afterwards.
TEST_F(TForm1Test, PressRunsButton1ClickAndShowsEachProgressText) {
    MakeForm();
    oForm->Show();
    // Handles the messages left over from Show before the hooks are set, so that the label's first
    // paint is not recorded.
    ProcessMessages();
    ASSERT_EQ(GetFocus(), oForm->oButton1->Handle());
    // A key of 0 stands for the mouse case, which posts BM_CLICK to the button. The keys rely on
    // the button having the focus, as asserted above.
    struct Case {
        const char* cHow;
        UINT nKey;
    } aCases[] = {{"click", 0}, {"Enter", VK_RETURN}, {"Space", VK_SPACE}};
    hWatchedLabel = oForm->oLabel1->Handle();
    for (const Case& c : aCases) {
        std::vector<std::string> aEvents;
        aLabelEvents = &aEvents;
        HHOOK hText = SetWindowsHookExA(WH_CALLWNDPROC, &WatchSetText, nullptr, GetCurrentThreadId());
        HHOOK hPaint = SetWindowsHookExA(WH_GETMESSAGE, &WatchPaint, nullptr, GetCurrentThreadId());
        if (c.nKey) {
            PostKey(c.nKey);
        } else {
            PostMessageA(oForm->oButton1->Handle(), BM_CLICK, 0, 0);
        }
        // The posted input is handled here, and the handler calls ProcessMessages again inside it.
        // The paint after the final text comes from this outer call, once the handler has
        // returned.
        ProcessMessages();
        UnhookWindowsHookEx(hText);
        UnhookWindowsHookEx(hPaint);
        aLabelEvents = nullptr;
        EXPECT_EQ(aEvents, (std::vector<std::string>{kMovements, "paint", kCustomers, "paint", kDone, "paint"}))
            << c.cHow;
        EXPECT_EQ(oForm->oLabel1->cText(), kDone);
        EXPECT_TRUE(IsWindowVisible(oForm->Handle())) << c.cHow;
        // Both tables, empty, from their fixed field lists: 32 n + 35 bytes.
        EXPECT_EQ(FileSize("qalmovs.dbf"), 32 * 20 + 35) << c.cHow;
        // Fourteen columns make 32 * 14 + 35 = 483 bytes.
        EXPECT_EQ(FileSize("cliente.dbf"), 32 * 14 + 35) << c.cHow;
        // Removing both tables makes the next case prove that its own press created them.
        DeleteFileA("qalmovs.dbf");
        DeleteFileA("cliente.dbf");
    }
    EXPECT_TRUE(aErrors.empty());
}

// Escape must neither close the form nor press the button: the label keeps its first text and no
// movements table appears.
TEST_F(TForm1Test, EscapeDoesNothing) {
    MakeForm();
    oForm->Show();
    PostKey(VK_ESCAPE, 2);
    ProcessMessages();
    EXPECT_EQ(oForm->oLabel1->cText(), "Status.");
    EXPECT_TRUE(IsWindowVisible(oForm->Handle()));
    EXPECT_EQ(FileSize("qalmovs.dbf"), -1);
}

}  // namespace
}  // namespace pumo::testing
