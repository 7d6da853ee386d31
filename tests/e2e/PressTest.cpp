// The work of a press, its tables byte for byte, and the error dialog.
#include <gtest/gtest.h>

#include "Driver.h"

using namespace pumo::e2e;

namespace {

const std::vector<std::uint8_t> kOldBytes = {'o', 'l', 'd', ' ', 'd', 'a', 't', 'a', 0x00, 0x1A};

// Both tables in cDir replaced by kOldBytes.
bool WriteOldTables(const std::string& cDir) {
  return WriteBytes(JoinPath(cDir, "qalmovs.dbf"), kOldBytes) &&
         WriteBytes(JoinPath(cDir, "cliente.dbf"), kOldBytes);
}

// Reads the label as fast as it can while a run goes on; the texts seen, in
// order and without repeats.
std::vector<std::string> WatchLabel(const TPumo& o) {
  std::vector<std::string> a{o.Label()};
  DWORD nStart = GetTickCount();
  while (a.back() != kDone && GetTickCount() - nStart < kWaitMs) {
    char cBuf[128] = "";
    GetWindowTextA(o.hLabel, cBuf, sizeof cBuf);  // never waits for the program
    if (a.back() != cBuf) a.push_back(cBuf);
  }
  return a;
}

// A press and then bNext queued while the program is held, so that the
// program finds both waiting when it goes on.
void QueueAfterPress(TPumo& o, const std::function<void()>& bNext) {
  ASSERT_TRUE(o.WaitMainWindow());
  ASSERT_TRUE(o.Suspend());
  o.Press();
  bNext();
  o.Resume();
}

}  // namespace

TEST(Press, PlainPressShowsProgressAndWritesBothTables) {
  TDates oDates;
  TPumo o;
  ASSERT_TRUE(o.WaitMainWindow());
  o.Press();
  std::vector<std::string> aSeen = WatchLabel(o);
  ASSERT_EQ(aSeen.back(), kDone);
  // Whatever could be caught in passing came in this order.
  const std::vector<std::string> aOrder = {"Status.", kMovs, kCust, kDone};
  size_t k = 0;
  for (const std::string& c : aSeen) {
    while (k < aOrder.size() && aOrder[k] != c) ++k;
    EXPECT_LT(k, aOrder.size()) << "label showed \"" << c << "\" out of order";
  }
  ExpectBothTables(o, oDates);
  EXPECT_FALSE(FileExists(o.Path("Error.log")));
  EXPECT_EQ(CloseAndWait(o), 0u);
}

TEST(Press, RepeatedPressesReplaceBothFilesEachTime) {
  TDates oDates;
  std::string cDir = ScratchDir();
  // Writable files of the same names are replaced without a question.
  ASSERT_TRUE(WriteOldTables(cDir));
  TPumo o(cDir);
  ASSERT_TRUE(o.WaitMainWindow());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("press " + std::to_string(i + 1));
    // Sent, not posted: the files are read only once the run is over (a
    // read during the run would hold them against the program's open).
    ASSERT_TRUE(o.PressAndWait());
    EXPECT_EQ(o.Label(), kDone);
    ExpectBothTables(o, oDates);
    EXPECT_TRUE(IsWindowVisible(o.hMain)) << "a press must never close the window";
    ASSERT_TRUE(WriteOldTables(o.cDir));
  }
  EXPECT_EQ(CloseAndWait(o), 0u);
}

TEST(ErrorDialog, HeldMovementsFileShowsCreateErrorWithThreeAnswers) {
  std::string cDir = ScratchDir();
  ASSERT_TRUE(WriteBytes(JoinPath(cDir, "qalmovs.dbf"), kOldBytes));
  THeldFile oHeld(JoinPath(cDir, "qalmovs.dbf"));
  ASSERT_TRUE(oHeld.Held());
  TPumo o(cDir);
  HWND hDlg = PressToErrorDialog(o);
  ASSERT_NE(hDlg, nullptr);

  EXPECT_EQ(TPumo::DialogMessage(hDlg), "Error DBFNTX/1004  Create error: qalmovs.dbf (OS Error 32)");
  std::vector<std::string> aButtons = TPumo::DialogButtons(hDlg);
  EXPECT_EQ(aButtons, (std::vector<std::string>{"&Quit", "&Retry", "&Ignore"}));
  // Quit is the default button.
  DWORD_PTR nDef = 0;
  ASSERT_TRUE(SendMessageTimeoutA(hDlg, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, 2000, &nDef));
  ASSERT_EQ(HIWORD(nDef), DC_HASDEFID);
  EXPECT_EQ(TextOf(GetDlgItem(hDlg, LOWORD(nDef))), "&Quit");
  // Modal to the main window, which takes no input meanwhile.
  EXPECT_EQ(GetWindow(hDlg, GW_OWNER), o.hMain);
  EXPECT_FALSE(IsWindowEnabled(o.hMain));
  EXPECT_EQ(o.Label(), kMovs);

  // The log is written before the dialog shows; it names the file and the error.
  bool lLog = false;
  std::string cLog = ErrorLogText(o, &lLog);
  ASSERT_TRUE(lLog) << "no Error.log while the dialog is open";
  ExpectLogMentions(cLog, {"qalmovs.dbf", "Create error", "DBFNTX", "1004", "32"});

  ASSERT_TRUE(TPumo::Answer(hDlg, "&Ignore"));
  ASSERT_TRUE(o.WaitLabel(kDone));
  EXPECT_TRUE(IsWindowEnabled(o.hMain));
  EXPECT_EQ(CloseAndWait(o), 1u);
}

TEST(ErrorDialog, IgnoreGoesOnWithTheCustomersTable) {
  TDates oDates;
  std::string cDir = ScratchDir();
  ASSERT_TRUE(WriteBytes(JoinPath(cDir, "qalmovs.dbf"), kOldBytes));
  THeldFile oHeld(JoinPath(cDir, "qalmovs.dbf"));
  TPumo o(cDir);
  HWND hDlg = PressToErrorDialog(o);
  ASSERT_NE(hDlg, nullptr);
  ASSERT_TRUE(TPumo::Answer(hDlg, "&Ignore"));
  ASSERT_TRUE(o.WaitLabel(kDone));
  EXPECT_EQ(DiffersFromTable(ReadBytes(o.Path("cliente.dbf")), CustomerFields(), oDates.Now()), "");
  oHeld.Release();
  EXPECT_EQ(ReadBytes(o.Path("qalmovs.dbf")), kOldBytes) << "an ignored table must not be touched";
  EXPECT_EQ(o.ErrorDialog(), nullptr) << "one failure, one dialog";
  EXPECT_EQ(CloseAndWait(o), 1u);
}

TEST(ErrorDialog, ErrorLogIsOverwrittenAtEachError) {
  std::string cDir = ScratchDir();
  THeldFile oMovs(JoinPath(cDir, "qalmovs.dbf"));
  THeldFile oCust(JoinPath(cDir, "cliente.dbf"));
  TPumo o(cDir);
  ASSERT_TRUE(o.WaitMainWindow());
  o.Press();
  for (const char* cFile : {"qalmovs.dbf", "cliente.dbf"}) {
    HWND hDlg = o.WaitErrorDialog();
    ASSERT_NE(hDlg, nullptr) << "no dialog for " << cFile;
    std::string cLog = ErrorLogText(o);
    EXPECT_NE(cLog.find(cFile), std::string::npos) << "Error.log:\n" << cLog;
    if (std::string(cFile) == "cliente.dbf") {
      EXPECT_EQ(cLog.find("qalmovs.dbf"), std::string::npos) << "the earlier error is kept:\n" << cLog;
    }
    ASSERT_TRUE(o.AnswerAndWaitGone(hDlg, "&Ignore"));
  }
  ASSERT_TRUE(o.WaitLabel(kDone));
  EXPECT_EQ(CloseAndWait(o), 1u);
}

// Quit, and every way of closing the dialog, abandon the rest of the run.
class ErrorDialogQuit : public testing::TestWithParam<const char*> {};

TEST_P(ErrorDialogQuit, AbandonsTheRestOfTheRunAndEndsWithOne) {
  std::string cDir = ScratchDir();
  ASSERT_TRUE(WriteOldTables(cDir));
  THeldFile oHeld(JoinPath(cDir, "qalmovs.dbf"));
  TPumo o(cDir);
  HWND hDlg = PressToErrorDialog(o);
  ASSERT_NE(hDlg, nullptr);
  std::string cWay = GetParam();
  if (cWay == "&Quit") {
    ASSERT_TRUE(TPumo::Answer(hDlg, "&Quit"));
  }
  if (cWay == "WM_CLOSE") PostMessageA(hDlg, WM_CLOSE, 0, 0);
  if (cWay == "SC_CLOSE") PostMessageA(hDlg, WM_SYSCOMMAND, SC_CLOSE, 0);
  char cLabel[128] = "";
  // The label keeps the text of the step under way until the very end.
  while (o.Running()) {
    GetWindowTextA(o.hLabel, cLabel, sizeof cLabel);
    if (!IsWindow(o.hLabel)) break;
    EXPECT_STREQ(cLabel, kMovs);
    Sleep(5);
  }
  EXPECT_EQ(WaitExitCode(o), 1u) << "after " << cWay;
  EXPECT_EQ(ReadBytes(o.Path("cliente.dbf")), kOldBytes) << "no further step may run after Quit";
  oHeld.Release();
  EXPECT_EQ(ReadBytes(o.Path("qalmovs.dbf")), kOldBytes);
}

INSTANTIATE_TEST_SUITE_P(Ways, ErrorDialogQuit, testing::Values("&Quit", "WM_CLOSE", "SC_CLOSE"),
                         [](const testing::TestParamInfo<const char*>& o) {
                           return std::string(o.param[0] == '&' ? "QuitButton" : o.param);
                         });

TEST(ErrorDialog, RetryAsksAgainWhileHeldAndCreatesOnceReleased) {
  TDates oDates;
  std::string cDir = ScratchDir();
  THeldFile oHeld(JoinPath(cDir, "qalmovs.dbf"));
  TPumo o(cDir);
  HWND hDlg = PressToErrorDialog(o);
  ASSERT_NE(hDlg, nullptr);
  // Still held: the dialog comes back with the same error.
  ASSERT_TRUE(o.AnswerAndWaitGone(hDlg, "&Retry"));
  hDlg = o.WaitErrorDialog();
  ASSERT_NE(hDlg, nullptr);
  EXPECT_EQ(TPumo::DialogMessage(hDlg), "Error DBFNTX/1004  Create error: qalmovs.dbf (OS Error 32)");
  EXPECT_EQ(o.Label(), kMovs);
  oHeld.Release();
  ASSERT_TRUE(TPumo::Answer(hDlg, "&Retry"));
  ASSERT_TRUE(o.WaitLabel(kDone));
  ExpectBothTables(o, oDates);
  EXPECT_EQ(CloseAndWait(o), 1u) << "a logged error makes the exit code 1 even after a good retry";
}

TEST(ErrorDialog, QuitDuringTheCustomersTableKeepsTheMovementsTable) {
  TDates oDates;
  std::string cDir = ScratchDir();
  THeldFile oHeld(JoinPath(cDir, "cliente.dbf"));
  TPumo o(cDir);
  HWND hDlg = PressToErrorDialog(o);
  ASSERT_NE(hDlg, nullptr);
  EXPECT_EQ(TPumo::DialogMessage(hDlg), "Error DBFNTX/1004  Create error: cliente.dbf (OS Error 32)");
  EXPECT_EQ(o.Label(), kCust);
  EXPECT_EQ(DiffersFromTable(ReadBytes(o.Path("qalmovs.dbf")), MovementFields(), oDates.Now()), "");
  ASSERT_TRUE(TPumo::Answer(hDlg, "&Quit"));
  EXPECT_EQ(WaitExitCode(o), 1u);
}

// Two presses queued before the first is handled: the second runs whole
// inside the first one's message processing. The order of the creations is
// checked from outside by the traced run (nested-order script).
TEST(NestedRuns, TwoQueuedPressesBothComplete) {
  TDates oDates;
  TPumo o;
  ASSERT_NO_FATAL_FAILURE(QueueAfterPress(o, [&] { o.Press(); }));
  // The nested run sets the last text first; the outer run still has its
  // tables to write, so the files are checked once the program has ended.
  ASSERT_TRUE(o.WaitLabel(kDone));
  EXPECT_EQ(CloseAndWait(o), 0u);
  ExpectBothTables(o, oDates);
}

// A close request waiting when the run processes messages destroys the
// window there; the run still creates both tables, then the program ends.
TEST(NestedRuns, WindowClosedDuringARunStillGetsBothTables) {
  TDates oDates;
  TPumo o;
  ASSERT_NO_FATAL_FAILURE(QueueAfterPress(o, [&] { o.Close(); }));
  EXPECT_EQ(WaitExitCode(o), 0u);
  ExpectBothTables(o, oDates);
}
