// Cases that need a set-up around the Wine run: a prefix or a wineserver of
// their own, a full disk, a trace of the server, a screenshot or a reader on
// the Linux side. The scripts beside this file make the set-up and run these
// with a filter; on their own they would test the wrong thing.
#include <gtest/gtest.h>

#include "Driver.h"

using namespace pumo::e2e;

namespace {

const std::vector<std::uint8_t> kOldBytes = {'k', 'e', 'e', 'p', ' ', 'm', 'e', 0x0D, 0x1A};

bool ReadOnlySet(const std::string& cPath) {
  DWORD n = GetFileAttributesA(cPath.c_str());
  return n != INVALID_FILE_ATTRIBUTES && (n & FILE_ATTRIBUTE_READONLY);
}

// Waits for the main window and presses; true once "qalmovs.dbf" is there.
// The file exists from the open on; the write after it is being held back.
bool PressUntilMovementsOpened(TPumo& o) {
  if (!o.WaitMainWindow()) return false;
  o.Press();
  return WaitUntil([&] { return FileExists(o.Path("qalmovs.dbf")); });
}

}  // namespace

// Run by the read-only script: its wineserver lacks root's override, so a
// read-only file is refused as on Windows.
TEST(ReadOnly, RefusedWithAccessDeniedIgnoreKeepsItAndRetryAfterClearingCreates) {
  TDates oDates;
  std::string cDir = ScratchDir();
  std::string cMovs = JoinPath(cDir, "qalmovs.dbf");
  ASSERT_TRUE(WriteBytes(cMovs, kOldBytes));
  ASSERT_TRUE(SetFileAttributesA(cMovs.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(ReadOnlySet(cMovs));

  TPumo o(cDir);
  // First press: Ignore leaves the read-only file as it was.
  HWND hDlg = PressToErrorDialog(o);
  ASSERT_NE(hDlg, nullptr);
  EXPECT_EQ(TPumo::DialogMessage(hDlg), "Error DBFNTX/1004  Create error: qalmovs.dbf (OS Error 5)");
  ASSERT_TRUE(TPumo::Answer(hDlg, "&Ignore"));
  ASSERT_TRUE(o.WaitLabel(kDone));
  EXPECT_EQ(ReadBytes(cMovs), kOldBytes) << "a read-only file must keep its contents";
  EXPECT_EQ(DiffersFromTable(ReadBytes(o.Path("cliente.dbf")), CustomerFields(), oDates.Now()), "");

  // Second press: the attribute cleared while the dialog is open, then Retry.
  o.Press();
  hDlg = o.WaitErrorDialog();
  ASSERT_NE(hDlg, nullptr);
  ASSERT_EQ(o.Label(), kMovs);
  ASSERT_TRUE(SetFileAttributesA(cMovs.c_str(), FILE_ATTRIBUTE_NORMAL));
  ASSERT_TRUE(TPumo::Answer(hDlg, "&Retry"));
  ASSERT_TRUE(o.WaitLabel(kDone));
  ExpectBothTables(o, oDates);
  EXPECT_EQ(CloseAndWait(o), 1u);
}

// Run by the locale script with a Spanish user locale.
TEST(Locale, SpanishUserLocaleGivesSpanishAnswers) {
  ASSERT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), LANG_SPANISH)
      << "the script did not give this process a Spanish locale";
  std::string cDir = ScratchDir();
  THeldFile oHeld(JoinPath(cDir, "qalmovs.dbf"));
  TPumo o(cDir);
  ASSERT_TRUE(o.WaitMainWindow());
  EXPECT_EQ(TextOf(o.hButton), "Crear archivos");
  o.Press();
  HWND hDlg = o.WaitErrorDialog();
  ASSERT_NE(hDlg, nullptr);
  EXPECT_EQ(TPumo::DialogButtons(hDlg),
            (std::vector<std::string>{"&Salir", "&Reintentar", "&Ignorar"}));
  ASSERT_TRUE(TPumo::Answer(hDlg, "&Ignorar"));
  ASSERT_TRUE(o.WaitLabel(kDone));
  EXPECT_TRUE(FileExists(o.Path("cliente.dbf")));
  EXPECT_EQ(CloseAndWait(o), 1u);
}

// Run by the full-disk script in a small file system that it has filled up,
// all but the page of an earlier "Error.log".
TEST(FullDisk, HeaderWriteFailsWithWriteErrorAndOnlyQuit) {
  TPumo o(WorkRoot());
  HWND hDlg = PressToErrorDialog(o);
  ASSERT_NE(hDlg, nullptr);
  EXPECT_EQ(TPumo::DialogMessage(hDlg), "Error DBFNTX/1011  Write error: qalmovs.dbf (OS Error 112)");
  EXPECT_EQ(TPumo::DialogButtons(hDlg), std::vector<std::string>{"&Quit"});
  EXPECT_EQ(o.Label(), kMovs);
  ExpectLogMentions(ErrorLogText(o), {"qalmovs.dbf", "Write error", "1011", "112"});
  ASSERT_TRUE(TPumo::Answer(hDlg, "&Quit"));
  EXPECT_EQ(WaitExitCode(o), 1u);
  EXPECT_FALSE(FileExists(o.Path("cliente.dbf"))) << "no step may run after Quit";
}

// Run by the full-disk script with no room left even for "Error.log": the
// log is made but cannot be written, which is the handler failing. Its notice
// comes instead of the dialog, and the run ends.
TEST(FullDiskNoLog, LogFailingHalfWayEndsWithTheNotice) {
  TPumo o(WorkRoot());
  ASSERT_TRUE(o.WaitMainWindow());
  o.Press();
  HWND hNotice = nullptr;
  WaitUntil([&] {
    for (HWND h : TopWindows(o.nPid))
      if (ClassOf(h) == "#32770" && TextOf(h) == "pumo" && IsWindowVisible(h)) hNotice = h;
    return hNotice != nullptr || !o.Running();
  });
  ASSERT_NE(hNotice, nullptr) << o.DescribeWindows();
  EXPECT_EQ(o.ErrorDialog(), nullptr) << "the error dialog must not come after the handler failed";
  const std::string cNotice = TextOf(GetDlgItem(hNotice, 0xFFFF));  // a message box's text
  for (const char* c : {"writing the error log", "Error DBFNTX/1011  Write error: qalmovs.dbf (OS Error 112)"})
    EXPECT_NE(cNotice.find(c), std::string::npos) << "the notice does not say " << c << ":\n" << cNotice;
  PostMessageA(hNotice, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitExitCode(o), 1u);
  EXPECT_FALSE(FileExists(o.Path("cliente.dbf"))) << "no step may run after the handler failed";
}

// Run by the nested-order script while the program's first write to
// "qalmovs.dbf" is held back, so that a press arrives while the movements
// table is being created. The script checks the order of the creations.
TEST(NestedOrder, PressDuringTheMovementsTableRunsAtTheNextStep) {
  TDates oDates;
  TPumo o;
  ASSERT_TRUE(PressUntilMovementsOpened(o));
  char cLabel[64] = "";
  GetWindowTextA(o.hLabel, cLabel, sizeof cLabel);
  EXPECT_STREQ(cLabel, kMovs);
  o.Press();
  ASSERT_TRUE(WaitUntil([&] { return o.Label() == kDone; }));
  EXPECT_EQ(CloseAndWait(o), 0u);
  ExpectBothTables(o, oDates);
}

TEST(NestedOrder, WindowClosedDuringTheMovementsTableStillGetsTheCustomers) {
  TDates oDates;
  TPumo o;
  ASSERT_TRUE(PressUntilMovementsOpened(o));
  o.Close();
  EXPECT_EQ(WaitExitCode(o), 0u);
  ExpectBothTables(o, oDates);
}

// Run by the reader script, which opens the tables with a dBase reader.
TEST(Reader, PressLeavesTablesForTheReader) {
  TPumo o;
  ASSERT_TRUE(o.WaitMainWindow());
  o.Press();
  ASSERT_TRUE(o.WaitLabel(kDone));
  EXPECT_EQ(CloseAndWait(o), 0u);
}

// Run by the screenshot script: the window is held on screen until the
// script has taken its picture.
TEST(Screenshot, WindowStaysUntilThePictureIsTaken) {
  std::string cShots = WinPath(EnvText("PUMO_E2E_SHOT_DIR"));
  ASSERT_FALSE(cShots.empty());
  TPumo o;
  ASSERT_TRUE(o.WaitMainWindow());
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(o.hLabel) && o.Label() == "Status."; }));
  RECT w{};
  GetWindowRect(o.hMain, &w);
  std::string cRect = std::to_string(w.right - w.left) + "x" + std::to_string(w.bottom - w.top) +
                      "+" + std::to_string(w.left) + "+" + std::to_string(w.top) + "\n";
  ASSERT_TRUE(WriteBytes(JoinPath(cShots, "window.geometry"),
                         std::vector<std::uint8_t>(cRect.begin(), cRect.end())));
  EXPECT_TRUE(WaitUntil([&] { return FileExists(JoinPath(cShots, "taken")); }, 60000));
  EXPECT_EQ(CloseAndWait(o), 0u);
}
