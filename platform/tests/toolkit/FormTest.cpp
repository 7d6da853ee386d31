/*
 * Checks a form's window from setup to display: the order of the calls made by New, values stored
 * before the window exists, sizing, centring, focus and fonts. New runs the bLayout callback,
 * where a test sets values and may call Create; without that call the window waits for Show. The
 * probe form records calls in aCalls and window position changes in aMoves. Results are read from
 * the real window, so they show what reached Windows and not just what the form stored.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "ProbeForm.h"
#include "TApplication.h"
#include "WindowTestSupport.h"

namespace pumo::testing {
namespace {

using FormTest = WindowTest;

TEST_F(FormTest, NewCallsCreateFormOnceThenInitializeThenMDIClient) {
    auto* oForm = new TProbeForm();
    oForm->OnInitialize("Initialized", oForm);
    // The entries before and after Create show that the handle is null until then and set when
    // Create returns.
    oForm->bLayout = [](TProbeForm& o) {
        o.aCalls.push_back(o.Handle() ? "window" : "no window");
        o.Create();
        o.aCalls.push_back(o.Handle() ? "window" : "no window");
    };
    TForm* oResult = oForm->New(Application);
    EXPECT_EQ(oResult, oForm);
    EXPECT_EQ(oForm->oParent, Application);
    // The whole list is compared, so a repeated or additional call would fail the test as well as
    // a wrong order.
    EXPECT_EQ(oForm->aCalls, (std::vector<std::string>{"CreateForm(true)", "no window", "window", "OnInitialize",
                                                       "CreateMDIClient"}));
}

TEST_F(FormTest, BaseCreateFormChangesNothing) {
    auto* oForm = new TForm();
    oForm->cText("Plain");
    // Either argument gives back the form itself, without creating a window or adding a control.
    EXPECT_EQ(oForm->CreateForm(true), oForm);
    EXPECT_EQ(oForm->CreateForm(false), oForm);
    EXPECT_EQ(oForm->Handle(), nullptr);
    EXPECT_TRUE(oForm->aControls.empty());
    EXPECT_EQ(oForm->cText(), "Plain");
    EXPECT_TRUE(Application->aForms.empty());
    delete oForm;  // never set up: no parent owns it
}

TEST_F(FormTest, ValuesSetBeforeTheWindowAreOnlyStoredThenApplied) {
    auto* oForm = new TProbeForm();
    oForm->bLayout = [](TProbeForm& o) {
        o.SetBounds(728, 476, 223, 97);
        // Comes after SetBounds and decides the final size: the outer size of 223 x 97 gives way
        // to whatever surrounds a client area of 215 x 66. The position 728, 476 is kept.
        o.SetClientSize(215, 66);
        o.cText("Norvaleta");
        o.lCentered(true);
        EXPECT_EQ(o.Handle(), nullptr);
        // Searches by class name, so a window created without being stored in the form would be
        // found too.
        EXPECT_EQ(FindWindowA("TProbeForm", nullptr), nullptr);
        o.Create();
    };
    oForm->New(Application);
    HWND hForm = oForm->Handle();
    ASSERT_NE(hForm, nullptr);
    EXPECT_EQ(WindowClass(hForm), "TProbeForm");
    EXPECT_EQ(WindowText(hForm), "Norvaleta");
    EXPECT_FALSE(IsWindowVisible(hForm));
    const RECT oOuter = OuterRect(hForm);
    EXPECT_EQ(oOuter.left, 728);  // not centred before Show
    EXPECT_EQ(oOuter.top, 476);
    const RECT oClient = ClientRect(hForm);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    EXPECT_EQ(oClient.right, 215);
    EXPECT_EQ(oClient.bottom, 66);
    EXPECT_EQ(GetWindow(hForm, GW_OWNER), Application->Handle());
    // An owned window normally gets no taskbar button; this style gives it one although the hidden
    // application window owns it.
    EXPECT_TRUE(GetWindowLongA(hForm, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    const LONG nStyle = GetWindowLongA(hForm, GWL_STYLE);
    // The style combines several bits, so the masked value is compared with the full set. A test
    // for non-zero would pass with one of them.
    EXPECT_EQ(nStyle & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_FALSE(nStyle & WS_CHILD);
    // A window class can name a system colour instead of a brush, and Windows expects its index
    // plus one.
    EXPECT_EQ(GetClassLongPtrA(hForm, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(hForm, WM_GETICON, ICON_BIG, 0)), Application->Icon());
    // Without this check the comparison above would also hold if both icons were null.
    EXPECT_NE(Application->Icon(), nullptr);
    EXPECT_EQ(Application->aForms, (std::vector<TForm*>{oForm}));
    EXPECT_EQ(Application->oMainForm, oForm);
}

TEST_F(FormTest, ClientSizeIsReachedInTwoMovesWidthFirst) {
    auto* oForm = new TProbeForm();
    oForm->bLayout = [](TProbeForm& o) {
        o.SetBounds(728, 476, 223, 97);
        o.SetClientSize(215, 66);
        o.Create();
    };
    oForm->New(Application);
    std::vector<WINDOWPOS> aSizing;
    for (const WINDOWPOS& oMove : oForm->aMoves) {
        // Changes of position or order alone carry SWP_NOSIZE and are left out, so just the two
        // resizing steps remain.
        if (!(oMove.flags & SWP_NOSIZE)) aSizing.push_back(oMove);
    }
    ASSERT_EQ(aSizing.size(), 2u);
    const RECT oOuter = OuterRect(oForm->Handle());
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    // All three flags must be set: the resizing may not move the window, change its order or
    // activate it.
    EXPECT_EQ(aSizing[0].flags & kKeep, kKeep);
    EXPECT_EQ(aSizing[1].flags & kKeep, kKeep);
    EXPECT_EQ(aSizing[0].cx, oOuter.right - oOuter.left);  // the width first,
    // The height is still the 97 from SetBounds here; the second step repeats the new width and
    // sets the final height.
    EXPECT_EQ(aSizing[0].cy, 97);                          // the height as it was
    EXPECT_EQ(aSizing[1].cx, oOuter.right - oOuter.left);
    EXPECT_EQ(aSizing[1].cy, oOuter.bottom - oOuter.top);
    EXPECT_EQ(oOuter.left, 728);
    EXPECT_EQ(oOuter.top, 476);
}

// The window goes to the floor of half the difference on the whole primary
// monitor; an odd difference loses its half pixel to the left and top.
TEST_F(FormTest, ShowCentresOnTheWholePrimaryMonitor) {
    const RECT oMonitor = MonitorRect();
    struct Case {
        int nWidth, nHeight;
    } aCases[] = {{231, 97}, {232, 98}, {223, 101}};
    for (const Case& c : aCases) {
        auto* oForm = new TProbeForm();
        oForm->bLayout = [&](TProbeForm& o) {
            o.SetBounds(10, 20, c.nWidth, c.nHeight);
            o.lCentered(true);
        };
        oForm->New(Application);
        EXPECT_EQ(oForm->Handle(), nullptr);  // no window yet: centring waits for Show
        oForm->Show();
        const RECT oOuter = OuterRect(oForm->Handle());
        EXPECT_EQ(oOuter.right - oOuter.left, c.nWidth);
        // Twice the centred left edge: left plus right is twice the monitor's middle, less the
        // window's width. On a monitor 1366 wide starting at 0, a width of 231 leaves 1135, and
        // the integer division gives 567 instead of 567.5.
        const int nDx = oMonitor.left + oMonitor.right - c.nWidth;
        const int nDy = oMonitor.top + oMonitor.bottom - c.nHeight;
        EXPECT_EQ(oOuter.left, nDx / 2) << c.nWidth;
        EXPECT_EQ(oOuter.top, nDy / 2) << c.nHeight;
        // Checks the worked number itself where the screen has that width; elsewhere the computed
        // value has to do.
        if (oMonitor.right - oMonitor.left == 1366 && c.nWidth == 231) {
            EXPECT_EQ(oOuter.left, 567);
        }
        EXPECT_TRUE(IsWindowVisible(oForm->Handle()));
        DestroyWindow(oForm->Handle());
    }
}

TEST_F(FormTest, OnlyAHiddenCentredFormIsCentredByShow) {
    auto* oForm = new TProbeForm();
    // Sets no centring and creates no window, so the first Show has to create it at 10, 20.
    oForm->bLayout = [](TProbeForm& o) { o.SetBounds(10, 20, 231, 97); };
    oForm->New(Application);
    oForm->Show();
    EXPECT_EQ(OuterRect(oForm->Handle()).left, 10);  // lCentered is false
    oForm->lCentered(true);                          // an existing window is centred at once
    const int nCentred = OuterRect(oForm->Handle()).left;
    EXPECT_NE(nCentred, 10);
    // Moves the window off the centre, so that a second centring would be noticed. SWP_NOSIZE
    // makes the two zeros for the size meaningless.
    SetWindowPos(oForm->Handle(), nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    oForm->Show();  // already visible: it stays where it is
    EXPECT_EQ(OuterRect(oForm->Handle()).left, 30);
}

TEST_F(FormTest, FocusGoesToTheFirstVisibleEnabledTabStop) {
    auto* oForm = new TProbeForm();
    TButton* oDisabled = nullptr;
    TButton* oSecond = nullptr;
    // The controls are created in the order the focus search meets them: a label that is no tab
    // stop, a disabled button, then the button that should get the focus. The captured pointers
    // are filled while New runs and can be read after it.
    oForm->bLayout = [&](TProbeForm& o) {
        o.SetBounds(100, 100, 300, 200);
        o.Create();
        auto* oLabel = (new TLabel())->New(&o);
        oLabel->cText("Not a tab stop");
        oLabel->Create();
        oDisabled = (new TButton())->New(&o);
        oDisabled->SetBounds(10, 40, 80, 25);
        oDisabled->Create();
        // Needs the window handle, so it follows Create. Disabling leaves the button visible,
        // which makes its disabled state the reason it is passed over.
        EnableWindow(oDisabled->Handle(), FALSE);
        oSecond = (new TButton())->New(&o);
        oSecond->SetBounds(10, 80, 80, 25);
        oSecond->Create();
    };
    oForm->New(Application);
    oForm->Show();
    EXPECT_EQ(GetActiveWindow(), oForm->Handle());
    EXPECT_EQ(GetFocus(), oSecond->Handle());
}

TEST_F(FormTest, FontIsGivenToControlsWithoutOneOfTheirOwn) {
    auto* oForm = new TProbeForm();
    oForm->New(Application);
    HFONT hFont = oForm->oFont().Handle();
    // WM_GETFONT answers null for a window that was given no font, so with a null hFont the
    // comparisons below would pass without any font having been set.
    ASSERT_NE(hFont, nullptr);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(oForm->Handle(), WM_GETFONT, 0, 0)), hFont);
    // The handles themselves are compared: the controls use the form's own font, not another one
    // that looks the same.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(oForm->oButton->Handle(), WM_GETFONT, 0, 0)), hFont);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(oForm->oLabel->Handle(), WM_GETFONT, 0, 0)), hFont);
}

}  // namespace
}  // namespace pumo::testing
