// Real keyboard and mouse input, as the window system delivers it to the
// foreground window. These tests share the one input focus: run one at a time.
#include <gtest/gtest.h>

#include "Driver.h"

using namespace pumo::e2e;

namespace {

INPUT Key(WORD nVk, bool lUp) {
  INPUT o{};
  o.type = INPUT_KEYBOARD;
  o.ki.wVk = nVk;
  o.ki.wScan = static_cast<WORD>(MapVirtualKeyA(nVk, MAPVK_VK_TO_VSC));
  o.ki.dwFlags = lUp ? KEYEVENTF_KEYUP : 0;
  return o;
}

void Send(std::vector<INPUT> a) {
  ASSERT_EQ(SendInput(static_cast<UINT>(a.size()), a.data(), sizeof(INPUT)), a.size());
}

void Tap(WORD nVk) { Send({Key(nVk, false), Key(nVk, true)}); }

void ClickAt(HWND hWnd) {
  RECT o{};
  GetWindowRect(hWnd, &o);
  SetCursorPos((o.left + o.right) / 2, (o.top + o.bottom) / 2);
  INPUT a[2] = {};
  a[0].type = a[1].type = INPUT_MOUSE;
  a[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  a[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ASSERT_EQ(SendInput(2, a, sizeof(INPUT)), 2u);
}

// The program's window, once it is there, in front, so that input goes to it.
bool WaitMainWindowInFront(TPumo& o) {
  if (!o.WaitMainWindow()) return false;
  SetForegroundWindow(o.hMain);
  return WaitUntil([&] { return GetForegroundWindow() == o.hMain; }, 5000);
}

HWND FocusOf(const TPumo& o) {
  GUITHREADINFO oInfo{};
  oInfo.cbSize = sizeof oInfo;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(o.hMain, nullptr), &oInfo)) return nullptr;
  return oInfo.hwndFocus;
}

// No dialog comes up within a short quiet time. (Something that must not
// happen cannot be polled for; the time is only how long we look.)
bool NoDialogFor(const TPumo& o, DWORD nMs) { return !WaitUntil([&] { return o.ErrorDialog(); }, nMs); }

}  // namespace

TEST(Keyboard, FocusIsOnTheButtonAtStart) {
  TPumo o;
  ASSERT_TRUE(WaitMainWindowInFront(o));
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(o) == o.hButton; }, 5000))
      << "focus is on " << FocusOf(o) << " (" << ClassOf(FocusOf(o)) << ")";
  // The button is the only tab stop: Tab keeps the focus there.
  Tap(VK_TAB);
  Sleep(200);  // nothing to poll for: the focus is meant to stay
  EXPECT_EQ(FocusOf(o), o.hButton);
  EXPECT_EQ(CloseAndWait(o), 0u);
}

TEST(Keyboard, SpacePressesTheButton) {
  TPumo o;
  ASSERT_TRUE(WaitMainWindowInFront(o));
  Tap(VK_SPACE);
  EXPECT_TRUE(o.WaitLabel(kDone));
  EXPECT_TRUE(FileExists(o.Path("cliente.dbf")));
  EXPECT_EQ(CloseAndWait(o), 0u);
}

TEST(Keyboard, EscapeDoesNothingThenSpaceStillPresses) {
  TPumo o;
  ASSERT_TRUE(WaitMainWindowInFront(o));
  Tap(VK_ESCAPE);
  // Space after Escape: once its press has run, Escape has been handled too.
  Tap(VK_SPACE);
  ASSERT_TRUE(o.WaitLabel(kDone));
  EXPECT_TRUE(IsWindowVisible(o.hMain)) << "Escape must not close the window";
  EXPECT_EQ(CloseAndWait(o), 0u);
}

TEST(Keyboard, EnterPressesOnEveryKeyDownAutoRepeatIncluded) {
  // "cliente.dbf" held: each run stops once in the error dialog, so the
  // number of dialogs is the number of presses.
  std::string cDir = ScratchDir();
  THeldFile oHeld(JoinPath(cDir, "cliente.dbf"));
  TPumo o(cDir);
  ASSERT_TRUE(WaitMainWindowInFront(o));
  // Two key-downs without a key-up: the second is an auto-repeat.
  Send({Key(VK_RETURN, false), Key(VK_RETURN, false), Key(VK_RETURN, true)});
  for (int i = 1; i <= 2; ++i) {
    HWND hDlg = o.WaitErrorDialog();
    ASSERT_NE(hDlg, nullptr) << "press " << i << " did not run";
    ASSERT_TRUE(o.AnswerAndWaitGone(hDlg, "&Ignore"));
  }
  ASSERT_TRUE(o.WaitLabel(kDone));
  EXPECT_TRUE(NoDialogFor(o, 1000)) << "more presses than key-downs";
  EXPECT_EQ(CloseAndWait(o), 1u);
}

TEST(Keyboard, RealClickWhileTheErrorDialogIsOpenStartsNoRun) {
  std::string cDir = ScratchDir();
  THeldFile oHeld(JoinPath(cDir, "qalmovs.dbf"));
  TPumo o(cDir);
  ASSERT_TRUE(WaitMainWindowInFront(o));
  // A real click presses the button...
  ClickAt(o.hButton);
  HWND hDlg = o.WaitErrorDialog();
  ASSERT_NE(hDlg, nullptr) << "a mouse click did not press the button";
  // ...but not while the dialog is open. The dialog is moved aside first so
  // that the clicks land on the disabled main window, not on the dialog.
  RECT oDlg{}, oButton{}, oBoth{};
  GetWindowRect(hDlg, &oDlg);
  GetWindowRect(o.hButton, &oButton);
  if (IntersectRect(&oBoth, &oDlg, &oButton)) {
    SetWindowPos(hDlg, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] {
      GetWindowRect(hDlg, &oDlg);
      return !IntersectRect(&oBoth, &oDlg, &oButton);
    }));
  }
  ClickAt(o.hButton);
  ClickAt(o.hButton);
  Sleep(300);  // let the clicks be delivered (or dropped) before answering
  ASSERT_EQ(o.ErrorDialog(), hDlg);
  ASSERT_TRUE(o.AnswerAndWaitGone(hDlg, "&Ignore"));
  ASSERT_TRUE(o.WaitLabel(kDone));
  EXPECT_TRUE(NoDialogFor(o, 1000)) << "a click made while the dialog was open started a run";
  EXPECT_EQ(CloseAndWait(o), 1u);
}
