/*
 * Resizes the probe form around its controls and checks when scroll bars appear, how scrolling
 * shifts the controls and that they return to their places. The fixture shows the form at its full
 * layout size and measures the window frame once; ResizeClient then turns a wanted client size
 * into an outer size. Expected positions come from the coordinates in TProbeForm::MainLayout, so a
 * change there must be repeated here.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "ProbeForm.h"
#include "ProcessMessages.h"
#include "TApplication.h"
#include "WindowTestSupport.h"

namespace pumo::testing {
namespace {

// The tests share the form built in SetUp, its frame measurements and the two helpers below.
class ScrollTest : public WindowTest {
protected:
    void SetUp() override {
        // Must come first: it creates the Application that New receives.
        WindowTest::SetUp();
        oForm = new TProbeForm();  // button to 12 + 186 = 198, label to 48 + 14 = 62
        oForm->New(Application);
        oForm->Show();
        const RECT oOuter = OuterRect(oForm->Handle());
        // Right only while no bar is showing, as the subtraction takes the client area to be the
        // full 215 x 66.
        nFrameX = (oOuter.right - oOuter.left) - 215;
        nFrameY = (oOuter.bottom - oOuter.top) - 66;
    }
    // Gives the window the outer size whose client area, without scroll
    // bars, would be nWidth x nHeight.
    void ResizeClient(int nWidth, int nHeight) {
        SetWindowPos(oForm->Handle(), nullptr, 0, 0, nWidth + nFrameX, nHeight + nFrameY,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Handles whatever the resize left in the queue before a test reads styles or positions.
        ProcessMessages();
    }
    // True when at least one of the given bits is set, so passing both styles and expecting false
    // rules out both bars.
    bool HasBar(LONG nBarStyle) const { return (GetWindowLongA(oForm->Handle(), GWL_STYLE) & nBarStyle) != 0; }

    TProbeForm* oForm = nullptr;
    int nFrameX = 0, nFrameY = 0;
};

// The limits are 198 and 62: an exact fit needs no bar, one pixel less does. The one-bar cases are
// generous in the other direction (197 x 300, 400 x 61), so the room taken by one bar doesn't call
// up the second. The cases share one window, so 600 x 400 also checks that the bars of 150 x 40 go
// away.
TEST_F(ScrollTest, BarsAppearBelowTheRecordedExtentsOfTheControls) {
    struct Case {
        int nWidth, nHeight;
        bool lHorizontal, lVertical;
    } aCases[] = {
        {215, 66, false, false}, {198, 62, false, false}, {197, 300, true, false},
        {400, 61, false, true},  {150, 40, true, true},   {600, 400, false, false},
    };
    for (const Case& c : aCases) {
        ResizeClient(c.nWidth, c.nHeight);
        EXPECT_EQ(HasBar(WS_HSCROLL), c.lHorizontal) << c.nWidth << "x" << c.nHeight;
        EXPECT_EQ(HasBar(WS_VSCROLL), c.lVertical) << c.nWidth << "x" << c.nHeight;
    }
}

// The label now reaches past the client edge, yet 205 is still at least 198, the button's right
// end, so no bar may appear.
TEST_F(ScrollTest, LabelGrowthDoesNotChangeTheExtents) {
    oForm->oLabel->cText("Generando archivo de movimientos... Generando archivo de movimientos...");
    ResizeClient(205, 66);
    EXPECT_FALSE(HasBar(WS_HSCROLL));
    EXPECT_FALSE(HasBar(WS_VSCROLL));
}

TEST_F(ScrollTest, ScrollingMovesBothControlsAndResizingBringsThemBack) {
    ResizeClient(120, 40);
    ASSERT_TRUE(HasBar(WS_HSCROLL));
    ASSERT_TRUE(HasBar(WS_VSCROLL));
    HWND hButton = oForm->oButton->Handle();
    HWND hLabel = oForm->oLabel->Handle();
    SendMessageA(oForm->Handle(), WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    SendMessageA(oForm->Handle(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    ProcessMessages();
    // The positions are read back because the size of a line step is not fixed here. A control
    // sits at its layout position minus the scroll position: with nX = 10, the button would be at
    // 2 and the label at -2.
    const int nX = GetScrollPos(oForm->Handle(), SB_HORZ);
    const int nY = GetScrollPos(oForm->Handle(), SB_VERT);
    EXPECT_GT(nX, 0);
    EXPECT_GT(nY, 0);
    EXPECT_EQ(ChildRect(hButton).left, 12 - nX);
    EXPECT_EQ(ChildRect(hButton).top, 16 - nY);
    EXPECT_EQ(ChildRect(hLabel).left, 8 - nX);
    EXPECT_EQ(ChildRect(hLabel).top, 48 - nY);
    EXPECT_EQ(ChildRect(hButton).right - ChildRect(hButton).left, 186);

    // Both extents fit again, so the scroll offsets must drop to zero along with the bars.
    ResizeClient(215, 66);
    EXPECT_FALSE(HasBar(WS_HSCROLL));
    EXPECT_FALSE(HasBar(WS_VSCROLL));
    EXPECT_EQ(ChildRect(hButton).left, 12);
    EXPECT_EQ(ChildRect(hButton).top, 16);
    EXPECT_EQ(ChildRect(hLabel).left, 8);
    EXPECT_EQ(ChildRect(hLabel).top, 48);
}

TEST_F(ScrollTest, MinimisingAndMaximisingKeepTheControlsAnchoredTopLeft) {
    HWND hForm = oForm->Handle();
    ShowWindow(hForm, SW_MINIMIZE);
    ProcessMessages();
    EXPECT_TRUE(IsIconic(hForm));
    ShowWindow(hForm, SW_MAXIMIZE);
    ProcessMessages();
    EXPECT_TRUE(IsZoomed(hForm));
    EXPECT_GT(ClientRect(hForm).right, 215);
    EXPECT_FALSE(HasBar(WS_HSCROLL | WS_VSCROLL));
    EXPECT_EQ(ChildRect(oForm->oButton->Handle()).left, 12);
    EXPECT_EQ(ChildRect(oForm->oButton->Handle()).top, 16);
    // Leaves the maximised state for the normal size, so the client area must be the original 215
    // x 66 again.
    ShowWindow(hForm, SW_RESTORE);
    ProcessMessages();
    EXPECT_EQ(ClientRect(hForm).right, 215);
    EXPECT_EQ(ClientRect(hForm).bottom, 66);
    EXPECT_EQ(ChildRect(oForm->oLabel->Handle()).left, 8);
    EXPECT_EQ(ChildRect(oForm->oLabel->Handle()).top, 48);
}

}  // namespace
}  // namespace pumo::testing
