#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "ProbeForm.h"
#include "ProcessMessages.h"
#include "TApplication.h"
#include "WindowTestSupport.h"

namespace pumo::testing {
namespace {

using LabelTest = WindowTest;

const char* const kLong = "Generando archivo de movimientos...";
const char* const kShort = "Proceso terminado.";

TEST_F(LabelTest, IsAOneLineStaticWithoutBorderOrTabStop) {
    auto* oForm = new TProbeForm();
    oForm->New(Application);
    HWND hLabel = oForm->oLabel->Handle();
    EXPECT_EQ(WindowClass(hLabel), "Static");
    EXPECT_EQ(WindowText(hLabel), "Status.");
    const LONG nStyle = GetWindowLongA(hLabel, GWL_STYLE);
    EXPECT_EQ(nStyle & SS_TYPEMASK, SS_LEFTNOWORDWRAP);  // left, top, no wrap
    EXPECT_FALSE(nStyle & (SS_ENDELLIPSIS | SS_PATHELLIPSIS | SS_WORDELLIPSIS));
    EXPECT_FALSE(nStyle & (WS_TABSTOP | WS_BORDER));
    EXPECT_FALSE(GetWindowLongA(hLabel, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
}

// After Create and after each change of cText: the text's extent in the
// form's font plus one pixel each way, the left and top unchanged.
TEST_F(LabelTest, TakesTheSizeOfItsTextPlusOne) {
    auto* oForm = new TProbeForm();
    oForm->New(Application);
    TLabel* oLabel = oForm->oLabel;
    const char* aTexts[] = {"Status.", kLong, "W", kShort, "Generando archivo de clientes..."};
    bool lFirst = true;
    for (const char* cText : aTexts) {
        if (!lFirst) oLabel->cText(cText);  // the first is the one given before Create
        lFirst = false;
        const SIZE oText = TextExtent(oForm->oFont().Handle(), cText);
        const RECT oRect = ChildRect(oLabel->Handle());
        EXPECT_EQ(oRect.left, 8) << cText;
        EXPECT_EQ(oRect.top, 48) << cText;
        EXPECT_EQ(oRect.right - oRect.left, oText.cx + 1) << cText;
        EXPECT_EQ(oRect.bottom - oRect.top, oText.cy + 1) << cText;
        EXPECT_EQ(WindowText(oLabel->Handle()), cText);
    }
}

TEST_F(LabelTest, TextIsOnlyStoredWithoutAWindow) {
    auto* oForm = new TProbeForm();
    oForm->bLayout = [](TProbeForm& o) { o.Create(); };
    oForm->New(Application);
    auto* oLabel = (new TLabel())->New(oForm);
    oLabel->SetBounds(8, 48, 34, 14);
    oLabel->cText(kLong);
    EXPECT_EQ(oLabel->Handle(), nullptr);
    oLabel->Create();
    EXPECT_EQ(WindowText(oLabel->Handle()), kLong);
    DestroyWindow(oForm->Handle());
    EXPECT_EQ(oLabel->Handle(), nullptr);
    oLabel->cText(kShort);  // a label whose window is gone: stored, nothing drawn, no error
    EXPECT_EQ(oLabel->cText(), kShort);
    EXPECT_TRUE(aErrors.empty());
}

// A text wider than the room to the client area's right edge is cut there:
// no wrap, no wider window and no scroll bar.
TEST_F(LabelTest, LongTextIsCutAtTheClientEdge) {
    auto* oForm = new TProbeForm();
    oForm->New(Application);
    oForm->Show();
    const RECT oBefore = OuterRect(oForm->Handle());
    const std::string cWide = std::string(kLong) + " " + kLong;
    oForm->oLabel->cText(cWide);
    ProcessMessages();
    const RECT oLabel = ChildRect(oForm->oLabel->Handle());
    EXPECT_GT(oLabel.right, 215);
    EXPECT_EQ(oLabel.bottom - oLabel.top, TextExtent(oForm->oFont().Handle(), cWide).cy + 1);  // one line
    const RECT oAfter = OuterRect(oForm->Handle());
    EXPECT_EQ(oAfter.right - oAfter.left, oBefore.right - oBefore.left);
    EXPECT_EQ(oAfter.bottom - oAfter.top, oBefore.bottom - oBefore.top);
    EXPECT_FALSE(GetWindowLongA(oForm->Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
}

// The pixels of a strip of the form's client area, as the screen shows them.
std::vector<COLORREF> Pixels(HWND hWnd, const RECT& oArea) {
    std::vector<COLORREF> aPixels;
    HDC hDC = GetDC(hWnd);
    for (int y = oArea.top; y < oArea.bottom; ++y) {
        for (int x = oArea.left; x < oArea.right; ++x) aPixels.push_back(GetPixel(hDC, x, y));
    }
    ReleaseDC(hWnd, hDC);
    return aPixels;
}

size_t CountNot(const std::vector<COLORREF>& aPixels, COLORREF nColour) {
    size_t n = 0;
    for (COLORREF c : aPixels) n += (c != nColour);
    return n;
}

// A shorter text after a longer one shrinks the label, and the next repaint
// leaves nothing of the longer text: the strip it gave up shows the form's
// pane, and the label itself looks as if the short text had been the only one.
TEST_F(LabelTest, ShrinkingLeavesNoTraceOfTheLongerText) {
    auto* oForm = new TProbeForm();
    oForm->New(Application);
    oForm->Show();
    HWND hForm = oForm->Handle();
    TLabel* oLabel = oForm->oLabel;
    const COLORREF nFace = GetSysColor(COLOR_BTNFACE);

    oLabel->cText(kShort);
    ProcessMessages();
    const RECT oShort = ChildRect(oLabel->Handle());
    const std::vector<COLORREF> aClean = Pixels(hForm, oShort);
    ASSERT_GT(CountNot(aClean, nFace), 0u) << "the text is not on the screen";

    oLabel->cText(kLong);
    ProcessMessages();
    const RECT oLong = ChildRect(oLabel->Handle());
    const RECT oGivenUp{oShort.right, oLong.top, std::min<LONG>(oLong.right, 215), oLong.bottom};
    ASSERT_GT(CountNot(Pixels(hForm, oGivenUp), nFace), 0u);

    oLabel->cText(kShort);
    ProcessMessages();
    EXPECT_EQ(CountNot(Pixels(hForm, oGivenUp), nFace), 0u);
    EXPECT_EQ(Pixels(hForm, oShort), aClean);
}

}  // namespace
}  // namespace pumo::testing
