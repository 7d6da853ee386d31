// Starting and ending pumo.exe as a user does.
#include <gtest/gtest.h>

#include "Driver.h"

using namespace pumo::e2e;

namespace {

// Returns true as well when the search cannot start, so a path that does not exist counts as
// empty.
bool DirectoryIsEmpty(const std::string& cDir) {
  WIN32_FIND_DATAA o;
  HANDLE h = FindFirstFileA(JoinPath(cDir, "*").c_str(), &o);
  if (h == INVALID_HANDLE_VALUE) return true;
  bool lEmpty = true;
  do {
    std::string c = o.cFileName;
    // A search for "*" also yields the directory's own "." and ".." entries, which must not count.
    // A subdirectory does count, just as a file would.
    if (c != "." && c != "..") lEmpty = false;
  } while (FindNextFileA(h, &o));
  FindClose(h);
  return lEmpty;
}

}  // namespace

TEST(Startup, WindowAppearsWithButtonAndLabelOwnedByHiddenWindow) {
  TPumo o;
  ASSERT_TRUE(o.WaitMainWindow());
  EXPECT_EQ(TextOf(o.hMain), "Norvaleta");
  EXPECT_EQ(TextOf(o.hButton), "Crear archivos");
  EXPECT_EQ(o.Label(), "Status.");
  EXPECT_TRUE(IsWindowEnabled(o.hButton));
  EXPECT_TRUE(IsWindowVisible(o.hButton));

  HWND hOwner = GetWindow(o.hMain, GW_OWNER);
  ASSERT_NE(hOwner, nullptr) << "the form must be owned by the application window";
  DWORD nOwnerPid = 0;
  GetWindowThreadProcessId(hOwner, &nOwnerPid);
  EXPECT_EQ(nOwnerPid, o.nPid);
  EXPECT_FALSE(IsWindowVisible(hOwner));
  EXPECT_EQ(TextOf(hOwner), "");

  // One visible top-level window: the form. Nothing else is shown.
  int nVisible = 0;
  // IsWindowVisible promises only a nonzero value for true, so it is mapped to 1 to make the sum a
  // count of windows.
  for (HWND h : TopWindows(o.nPid)) nVisible += IsWindowVisible(h) ? 1 : 0;
  EXPECT_EQ(nVisible, 1);
}

// Every way a user closes the window ends the program at once, with 0 and no file.
class StartupClose : public testing::TestWithParam<const char*> {};

TEST_P(StartupClose, EndsWithExitCodeZeroAndWritesNoFile) {
  TPumo o;
  ASSERT_TRUE(o.WaitMainWindow());
  // Held as std::string so that == compares the text; on two const char* it would compare
  // addresses.
  std::string cWay = GetParam();
  if (cWay == "WM_CLOSE") PostMessageA(o.hMain, WM_CLOSE, 0, 0);
  // The system menu's Close command arrives this way, and default window handling turns it into
  // WM_CLOSE.
  if (cWay == "SC_CLOSE") PostMessageA(o.hMain, WM_SYSCOMMAND, SC_CLOSE, 0);
  // Starts at 99 so that the 0 expected below has to come from WaitExit.
  DWORD nCode = 99;
  ASSERT_TRUE(o.WaitExit(&nCode)) << "still running after " << cWay;
  EXPECT_EQ(nCode, 0u);
  // Looked at only after the exit, so a file written during shutdown is caught too.
  EXPECT_TRUE(DirectoryIsEmpty(o.cDir)) << "a file was written into " << o.cDir;
}

INSTANTIATE_TEST_SUITE_P(Ways, StartupClose, testing::Values("WM_CLOSE", "SC_CLOSE"));

class StartupArgs : public testing::TestWithParam<const char*> {};

TEST_P(StartupArgs, CommandLineWordsChangeNothing) {
  TPumo o(ScratchDir(), GetParam());
  ASSERT_TRUE(o.WaitMainWindow());
  EXPECT_EQ(TextOf(o.hMain), "Norvaleta");
  EXPECT_EQ(o.Label(), "Status.");
  EXPECT_EQ(ClientSize(o.hMain).cx, 215);
  EXPECT_EQ(ClientSize(o.hMain).cy, 66);
  // Checked here while the program is idle and again after it ends, which separates a write at
  // startup from one on closing.
  EXPECT_TRUE(DirectoryIsEmpty(o.cDir));
  o.Close();
  DWORD nCode = 99;
  ASSERT_TRUE(o.WaitExit(&nCode));
  EXPECT_EQ(nCode, 0u);
  EXPECT_TRUE(DirectoryIsEmpty(o.cDir));
}

INSTANTIATE_TEST_SUITE_P(Words, StartupArgs,
                         testing::Values("qalmovs.dbf", "\"two words\" cliente.dbf", "/? -h --help",
                                         "\"\" \"unterminated"));

TEST(Startup, SecondCopyOpensItsOwnWindow) {
  // Each copy gets its own directory, so a file made by the second cannot be taken for one made by
  // the first.
  TPumo oFirst(ScratchDir("-1"));
  ASSERT_TRUE(oFirst.WaitMainWindow());
  TPumo oSecond(ScratchDir("-2"));
  ASSERT_TRUE(oSecond.WaitMainWindow());
  EXPECT_NE(oFirst.hMain, oSecond.hMain);
  EXPECT_TRUE(IsWindowVisible(oFirst.hMain));
  EXPECT_TRUE(IsWindowVisible(oSecond.hMain));

  // Each works on its own: a press in the second leaves the first alone.
  oSecond.Press();
  // The first copy is inspected only once the second reports it is done; any earlier, an unchanged
  // label would prove little.
  ASSERT_TRUE(oSecond.WaitLabel("Proceso terminado."));
  EXPECT_EQ(oFirst.Label(), "Status.");
  EXPECT_FALSE(FileExists(oFirst.Path("qalmovs.dbf")));

  // The first copy ends while the second still runs, so this also shows that the second outlives
  // it and closes normally.
  for (TPumo* p : {&oFirst, &oSecond}) {
    p->Close();
    DWORD nCode = 99;
    ASSERT_TRUE(p->WaitExit(&nCode));
    EXPECT_EQ(nCode, 0u);
  }
}

TEST(Startup, TitlePumoIsShownInNoWindow) {
  TPumo o;
  ASSERT_TRUE(o.WaitMainWindow());
  // Captures o by reference and asks for the window texts on each call, so the later call sees
  // windows opened or retitled by the press.
  auto ExpectNoPumo = [&](const char* cWhen) {
    for (const std::string& c : o.AllWindowTexts()) {
      std::string cLower = c;
      // Lowercasing makes "PUMO" and "Pumo" match as well. The cast to unsigned char is needed
      // because tolower is undefined for negative values, which accented letters can have as plain
      // char.
      for (char& ch : cLower) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
      EXPECT_EQ(cLower.find("pumo"), std::string::npos) << cWhen << ": a window shows \"" << c << "\"";
    }
  };
  ExpectNoPumo("at start");
  o.Press();
  ASSERT_TRUE(o.WaitLabel("Proceso terminado."));
  ExpectNoPumo("after a press");
  o.Close();
  DWORD nCode = 99;
  ASSERT_TRUE(o.WaitExit(&nCode));
  EXPECT_EQ(nCode, 0u);
}
