// Window states that take the whole screen: one at a time, like the input
// tests (a maximised window under load is not settled reliably while other
// windows come and go).
#include <gtest/gtest.h>

#include "Driver.h"

using namespace pumo::e2e;

TEST(Screen, ControlsStayAnchoredThroughMaximiseMinimiseAndRestore) {
  TPumo o;
  ASSERT_TRUE(o.WaitMainWindow());
  struct {
    int nShow;
    bool (*bState)(HWND);
  } aSteps[] = {
      {SW_MAXIMIZE, [](HWND h) { return IsZoomed(h) != 0; }},
      {SW_RESTORE, [](HWND h) { return !IsIconic(h) && !IsZoomed(h); }},
      {SW_MINIMIZE, [](HWND h) { return IsIconic(h) != 0; }},
      {SW_RESTORE, [](HWND h) { return !IsIconic(h) && !IsZoomed(h); }},
  };
  for (const auto& s : aSteps) {
    ShowWindowAsync(o.hMain, s.nShow);
    ASSERT_TRUE(WaitUntil([&] { return s.bState(o.hMain); })) << "show command " << s.nShow;
    if (s.nShow == SW_MINIMIZE) continue;
    SCOPED_TRACE(s.nShow == SW_MAXIMIZE ? "maximised" : "restored");
    // The state flag changes before the window has finished moving.
    WaitUntil([&] {
      RECT b = RectInParent(o.hButton), l = RectInParent(o.hLabel);
      return b.left == 12 && b.top == 16 && l.left == 8 && l.top == 48;
    }, 3000);
    ExpectRect(o.hButton, 12, 16, 186, 25);
    RECT oLabel = RectInParent(o.hLabel);
    EXPECT_EQ(oLabel.left, 8);
    EXPECT_EQ(oLabel.top, 48);
    EXPECT_FALSE(StyleOf(o.hMain) & (WS_HSCROLL | WS_VSCROLL));
  }
  EXPECT_EQ(ClientSize(o.hMain).cx, 215);
  EXPECT_EQ(ClientSize(o.hMain).cy, 66);
  // Still working after all that.
  o.Press();
  EXPECT_TRUE(o.WaitLabel(kDone));
}
