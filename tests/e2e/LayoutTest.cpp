// The main window as a user sees it, read back through the window system.
#include <gtest/gtest.h>

#include <cmath>

#include "Driver.h"

using namespace pumo::e2e;

namespace {

// The label sizes itself to its text: extent + 1 each way, at 8, 48.
void ExpectLabelFits(HWND hLabel, const std::string& cText) {
  SIZE oText = TextExtentInFormFont(cText);
  SCOPED_TRACE("label \"" + cText + "\"");
  ExpectRect(hLabel, 8, 48, oText.cx + 1, oText.cy + 1);
}

// Resizes the window so that its client area, without scroll bars, would be
// nWidth x nHeight.
int Corrected(int nAsked, int nWant, int nGot) {
  if (nGot == nWant || nGot <= 0) return nAsked;
  int n = static_cast<int>(std::lround(double(nAsked) * nWant / nGot));
  if (n == nAsked) n += nWant > nGot ? 1 : -1;  // rounding must not stall it
  return n;
}

// Under Wine a size set from another process at other than 96 dots per inch
// is scaled on its way to the window, so the request is corrected until the
// window has the outer size asked.
void SetClientArea(const TPumo& o, int nWidth, int nHeight, SIZE oFrame) {
  const int nWantW = nWidth + oFrame.cx, nWantH = nHeight + oFrame.cy;
  int nAskW = nWantW, nAskH = nWantH;
  for (int i = 0; i < 8; ++i) {
    SetWindowPos(o.hMain, nullptr, 0, 0, nAskW, nAskH, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT w{};
    GetWindowRect(o.hMain, &w);
    const int nGotW = w.right - w.left, nGotH = w.bottom - w.top;
    if (nGotW == nWantW && nGotH == nWantH) return;
    nAskW = Corrected(nAskW, nWantW, nGotW);
    nAskH = Corrected(nAskH, nWantH, nGotH);
  }
  ADD_FAILURE() << "cannot give the window the outer size " << nWantW << " x " << nWantH;
}

SIZE FrameOf(HWND hWnd) {
  RECT oWin{};
  GetWindowRect(hWnd, &oWin);
  SIZE oClient = ClientSize(hWnd);
  return SIZE{oWin.right - oWin.left - oClient.cx, oWin.bottom - oWin.top - oClient.cy};
}

// The scroll bars shown, as WS_HSCROLL and WS_VSCROLL bits.
LONG BarsOf(HWND hWnd) { return StyleOf(hWnd) & (WS_HSCROLL | WS_VSCROLL); }

bool WaitBars(const TPumo& o, LONG nBars) {
  return WaitUntil([&] { return BarsOf(o.hMain) == nBars; }, 3000);
}

// The main window squeezed below both controls' extents, both bars shown.
void SqueezeUntilBothBars(const TPumo& o) {
  SetClientArea(o, 180, 50, FrameOf(o.hMain));
  ASSERT_TRUE(WaitBars(o, WS_HSCROLL | WS_VSCROLL));
}

}  // namespace

TEST(Layout, ScreenHasTheDotsPerInchAsked) {
  // The scripts that run this program in a prefix of its own set the dots
  // per inch there; the rest of the layout must hold at any of them.
  std::string cDpi = EnvText("PUMO_E2E_DPI");
  if (cDpi.empty()) GTEST_SKIP() << "no dots per inch asked";
  EXPECT_EQ(ScreenDpi(), std::stoi(cDpi));
}

TEST(Layout, ClassCaptionFrameAndClientSize) {
  TPumo o;
  ASSERT_TRUE(o.WaitMainWindow());
  EXPECT_EQ(ClassOf(o.hMain), "TForm1");
  EXPECT_EQ(TextOf(o.hMain), "Norvaleta");
  SIZE oClient = ClientSize(o.hMain);
  EXPECT_EQ(oClient.cx, 215);
  EXPECT_EQ(oClient.cy, 66);
  LONG nStyle = StyleOf(o.hMain);
  for (LONG nBit : {WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX})
    EXPECT_EQ(nStyle & nBit, nBit) << std::hex << "style 0x" << nStyle << " lacks 0x" << nBit;
  EXPECT_FALSE(nStyle & (WS_HSCROLL | WS_VSCROLL));
  EXPECT_FALSE(IsIconic(o.hMain));
  EXPECT_FALSE(IsZoomed(o.hMain));
}

TEST(Layout, CentredOnThePrimaryMonitorWithHalfPixelsLostToTheLeft) {
  TPumo o;
  ASSERT_TRUE(o.WaitMainWindow());
  MONITORINFO oInfo{};
  oInfo.cbSize = sizeof oInfo;
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &oInfo));
  const RECT& m = oInfo.rcMonitor;
  RECT w{};
  GetWindowRect(o.hMain, &w);
  int nWidth = w.right - w.left, nHeight = w.bottom - w.top;
  // Floor, not truncation toward zero: the sums are never negative here,
  // but an odd difference must lose its half pixel to the left and top.
  EXPECT_EQ(w.left, (m.left + m.right - nWidth) / 2) << "window width " << nWidth;
  EXPECT_EQ(w.top, (m.top + m.bottom - nHeight) / 2) << "window height " << nHeight;
}

TEST(Layout, ButtonAndLabelRectanglesAndTexts) {
  TPumo o;
  ASSERT_TRUE(o.WaitMainWindow());
  {
    SCOPED_TRACE("button");
    ExpectRect(o.hButton, 12, 16, 186, 25);
  }
  EXPECT_EQ(TextOf(o.hButton), "Crear archivos");
  LONG nButton = StyleOf(o.hButton);
  EXPECT_EQ(nButton & BS_TYPEMASK, BS_PUSHBUTTON) << "an ordinary push button, not the default";
  EXPECT_TRUE(nButton & WS_TABSTOP);
  EXPECT_FALSE(StyleOf(o.hLabel) & WS_TABSTOP);
  EXPECT_EQ(o.Label(), "Status.");
  ExpectLabelFits(o.hLabel, "Status.");
  // The two controls are the form's only children.
  EXPECT_EQ(ChildWindows(o.hMain).size(), 2u);
}

TEST(Layout, LabelSizeFollowsEachStatusText) {
  // Both tables held by "another program": each creation stops in the error
  // dialog, so every status text can be read while it is shown.
  std::string cDir = ScratchDir();
  THeldFile oMovs(JoinPath(cDir, "qalmovs.dbf"));
  THeldFile oCust(JoinPath(cDir, "cliente.dbf"));
  ASSERT_TRUE(oMovs.Held() && oCust.Held());
  TPumo o(cDir);
  ASSERT_TRUE(o.WaitMainWindow());
  ExpectLabelFits(o.hLabel, "Status.");
  o.Press();
  for (const char* cText : {kMovs, kCust}) {
    HWND hDlg = o.WaitErrorDialog();
    ASSERT_NE(hDlg, nullptr) << "no error dialog while \"" << cText << "\"";
    EXPECT_EQ(o.Label(), cText);
    ExpectLabelFits(o.hLabel, cText);
    ASSERT_TRUE(o.AnswerAndWaitGone(hDlg, "&Ignore"));
  }
  ASSERT_TRUE(o.WaitLabel(kDone));
  // Shorter than the text before it: the label shrinks again.
  ExpectLabelFits(o.hLabel, kDone);
  EXPECT_EQ(CloseAndWait(o), 1u);
}

struct TScrollCase {
  int nWidth, nHeight;
  bool lHorizontal, lVertical;
};

class LayoutScroll : public testing::TestWithParam<TScrollCase> {};

// 198 and 62 are the extents of the controls as they were added: the
// button's right edge and the label's bottom edge as first given.
TEST_P(LayoutScroll, ScrollBarsAppearBelowTheControlsExtents) {
  const TScrollCase& c = GetParam();
  TPumo o;
  ASSERT_TRUE(o.WaitMainWindow());
  SIZE oFrame = FrameOf(o.hMain);
  SetClientArea(o, c.nWidth, c.nHeight, oFrame);
  WaitBars(o, (c.lHorizontal ? WS_HSCROLL : 0) | (c.lVertical ? WS_VSCROLL : 0));
  LONG nStyle = StyleOf(o.hMain);
  SIZE oNow = ClientSize(o.hMain);
  SCOPED_TRACE("asked " + std::to_string(c.nWidth) + " x " + std::to_string(c.nHeight) +
               ", client now " + std::to_string(oNow.cx) + " x " + std::to_string(oNow.cy));
  EXPECT_EQ((nStyle & WS_HSCROLL) != 0, c.lHorizontal);
  EXPECT_EQ((nStyle & WS_VSCROLL) != 0, c.lVertical);
  // Back to the size it opened with: no scroll bar is left over.
  SetClientArea(o, 215, 66, oFrame);
  EXPECT_TRUE(WaitBars(o, 0))
      << "back at 215 x 66 (client now " << ClientSize(o.hMain).cx << " x "
      << ClientSize(o.hMain).cy << ", style 0x" << std::hex << StyleOf(o.hMain) << ")";
  ExpectRect(o.hButton, 12, 16, 186, 25);
}

// The other dimension is kept roomy so that one bar's own thickness does not
// bring up the other.
INSTANTIATE_TEST_SUITE_P(Sizes, LayoutScroll,
                         testing::Values(TScrollCase{198, 200, false, false},
                                         TScrollCase{197, 200, true, false},
                                         TScrollCase{400, 62, false, false},
                                         TScrollCase{400, 61, false, true},
                                         TScrollCase{180, 50, true, true}),
                         [](const testing::TestParamInfo<TScrollCase>& o) {
                           const TScrollCase& c = o.param;
                           return std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight) +
                                  (c.lHorizontal ? "_H" : "") + (c.lVertical ? "_V" : "") +
                                  (c.lHorizontal || c.lVertical ? "" : "_None");
                         });

// Whether a bar is needed depends on the client area without bars: bars
// that are already shown must not keep each other up once there is room.
TEST(Layout, ScrollBarsGoAwayWhenThereIsRoomAgain) {
  TPumo o;
  ASSERT_TRUE(o.WaitMainWindow());
  SIZE oFrame = FrameOf(o.hMain);
  ASSERT_NO_FATAL_FAILURE(SqueezeUntilBothBars(o));
  // Room for both controls, though not once the two bars are taken off it.
  SetClientArea(o, 205, 70, oFrame);
  EXPECT_TRUE(WaitBars(o, 0))
      << "client now " << ClientSize(o.hMain).cx << " x " << ClientSize(o.hMain).cy;
}

TEST(Layout, ScrollingMovesBothControls) {
  TPumo o;
  ASSERT_TRUE(o.WaitMainWindow());
  ASSERT_NO_FATAL_FAILURE(SqueezeUntilBothBars(o));
  for (UINT nMsg : {WM_HSCROLL, WM_VSCROLL}) {
    DWORD_PTR nResult = 0;
    SendMessageTimeoutA(o.hMain, nMsg, SB_PAGEDOWN, 0, SMTO_ABORTIFHUNG, 2000, &nResult);
  }
  RECT oButton = RectInParent(o.hButton), oLabel = RectInParent(o.hLabel);
  EXPECT_LT(oButton.left, 12);
  EXPECT_LT(oButton.top, 16);
  // Both move by the same amount: the layout keeps its shape.
  EXPECT_EQ(oLabel.left - oButton.left, 8 - 12);
  EXPECT_EQ(oLabel.top - oButton.top, 48 - 16);
}
