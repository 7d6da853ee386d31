/*
 * Works from outside the program through window handles, messages and the process handle. The free
 * functions enumerate and read windows, and TPumo builds its steps on them. Its constructor starts
 * the process; WaitMainWindow must then succeed before Press, Label, Suspend or Close, because it
 * fills in the window handles they use. Waits for windows and texts poll through WaitUntil, while
 * WaitExit waits on the process handle. The table checks read the files back as bytes and compare
 * them with tables built for each date that TDates has collected.
 */
#include "Driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace pumo::e2e {

namespace {
// The program under test is DPI aware; so is its driver, so that both see the
// same pixels (an unaware process would get scaled coordinates).
const bool lDpiAware = [] {
  using TSetAware = BOOL(WINAPI*)();
  // Looked up at run time, so a user32.dll without this function gives false here instead of
  // keeping the driver from loading.
  auto bSet = reinterpret_cast<TSetAware>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware")));
  return bSet && bSet();
}();
}  // namespace

std::string WinPath(const std::string& cPath) {
  std::string c = cPath;
  std::replace(c.begin(), c.end(), '/', '\\');
  if (!c.empty() && c[0] == '\\') c = "Z:" + c;
  return c;
}

std::string JoinPath(const std::string& cDir, const std::string& cName) {
  // An empty directory yields the bare name, and "C:\" gets no second backslash.
  if (cDir.empty() || cDir.back() == '\\') return cDir + cName;
  return cDir + "\\" + cName;
}

std::string EnvText(const char* cName) {
  char cBuf[4096];
  DWORD n = GetEnvironmentVariableA(cName, cBuf, sizeof cBuf);
  // When the buffer is too small, n is the size needed and the text is not usable. Such a value is
  // treated like an unset variable.
  if (n == 0 || n >= sizeof cBuf) return "";
  return std::string(cBuf, n);
}

std::string PumoExe() { return WinPath(PUMO_E2E_EXE); }

std::string WorkRoot() {
  std::string c = EnvText("PUMO_E2E_WORKDIR");
  return WinPath(c.empty() ? PUMO_E2E_SCRATCH : c);
}

namespace {

// Removes the files directly in cDir. Subdirectories stay, and the same test skips the "." and
// ".." entries.
void EmptyDirectory(const std::string& cDir) {
  WIN32_FIND_DATAA o;
  HANDLE h = FindFirstFileA(JoinPath(cDir, "*").c_str(), &o);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (o.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string cFile = JoinPath(cDir, o.cFileName);
    // DeleteFileA refuses a read-only file, so the attribute is cleared first.
    SetFileAttributesA(cFile.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(cFile.c_str());
  } while (FindNextFileA(h, &o));
  FindClose(h);
}

}  // namespace

std::string ScratchDir(const std::string& cSuffix) {
  const testing::TestInfo* o = testing::UnitTest::GetInstance()->current_test_info();
  std::string cName = o ? std::string(o->test_suite_name()) + "." + o->name() : "scratch";
  // Parameterized tests have "/" in their names, which would otherwise act as a path separator:
  // "A/B.C/0" becomes "A_B.C_0".
  std::replace(cName.begin(), cName.end(), '/', '_');
  std::string cRoot = WorkRoot();
  // CreateDirectoryA makes one level at a time, so the root comes first. If a directory exists
  // already, the call fails and the existing one is used.
  CreateDirectoryA(cRoot.c_str(), nullptr);
  std::string cDir = JoinPath(cRoot, cName + cSuffix);
  CreateDirectoryA(cDir.c_str(), nullptr);
  EmptyDirectory(cDir);
  return cDir;
}

// The condition is tried at least once, even with nMs 0, and once more after the deadline, so a
// change during the last sleep still counts.
bool WaitUntil(const std::function<bool()>& bCond, DWORD nMs) {
  DWORD nStart = GetTickCount();
  for (;;) {
    if (bCond()) return true;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 0x20, or 32 ms.
    if (GetTickCount() - nStart > nMs) return bCond();
    Sleep(10);
  }
}

namespace {

struct TEnum {
  DWORD nPid;
  std::vector<HWND> aWindows;
};

BOOL CALLBACK CollectTop(HWND hWnd, LPARAM lParam) {
  TEnum* o = reinterpret_cast<TEnum*>(lParam);
  DWORD nPid = 0;
  GetWindowThreadProcessId(hWnd, &nPid);
  if (nPid == o->nPid) o->aWindows.push_back(hWnd);
  // TRUE keeps the enumeration going; FALSE would end it at this window.
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND hWnd, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
  return TRUE;
}

}  // namespace

std::vector<HWND> TopWindows(DWORD nPid) {
  TEnum o{nPid, {}};
  EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&o));
  return o.aWindows;
}

// EnumChildWindows also descends into children of children, so the result holds every level below
// hParent.
std::vector<HWND> ChildWindows(HWND hParent) {
  std::vector<HWND> a;
  EnumChildWindows(hParent, CollectChild, reinterpret_cast<LPARAM>(&a));
  return a;
}

std::string ClassOf(HWND hWnd) {
  char cBuf[256] = "";
  GetClassNameA(hWnd, cBuf, sizeof cBuf);
  return cBuf;
}

std::string TextOf(HWND hWnd) {
  char cBuf[1024] = "";
  DWORD_PTR nLen = 0;
  // The time limit keeps a hung program from hanging the test. On success nLen is the number of
  // characters copied, capped here at 1023 to stay within the buffer.
  if (SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof cBuf, reinterpret_cast<LPARAM>(cBuf),
                          SMTO_ABORTIFHUNG, 2000, &nLen))
    return std::string(cBuf, std::min<size_t>(nLen, sizeof cBuf - 1));
  // For another process's window this reads the stored caption and sends no message, so it returns
  // even if the program is stuck.
  GetWindowTextA(hWnd, cBuf, sizeof cBuf);
  return cBuf;
}

// Takes the first direct child that fits. The class is compared without regard to case, the text
// exactly, including any "&"; a null cText accepts any text.
HWND FindChild(HWND hParent, const char* cClass, const char* cText) {
  for (HWND h : ChildWindows(hParent)) {
    if (GetParent(h) != hParent) continue;
    if (_stricmp(ClassOf(h).c_str(), cClass) != 0) continue;
    if (cText && TextOf(h) != cText) continue;
    return h;
  }
  return nullptr;
}

RECT RectInParent(HWND hChild) {
  RECT o{};
  GetWindowRect(hChild, &o);
  // The RECT is passed as two points, its top left and bottom right corners, so both are converted
  // in one call.
  MapWindowPoints(HWND_DESKTOP, GetParent(hChild), reinterpret_cast<POINT*>(&o), 2);
  return o;
}

SIZE ClientSize(HWND hWnd) {
  RECT o{};
  GetClientRect(hWnd, &o);
  return SIZE{o.right - o.left, o.bottom - o.top};
}

LONG StyleOf(HWND hWnd) { return GetWindowLongA(hWnd, GWL_STYLE); }

void ExpectRect(HWND hWnd, int nLeft, int nTop, int nWidth, int nHeight) {
  RECT o = RectInParent(hWnd);
  EXPECT_EQ(o.left, nLeft);
  EXPECT_EQ(o.top, nTop);
  EXPECT_EQ(o.right - o.left, nWidth);
  EXPECT_EQ(o.bottom - o.top, nHeight);
}

int ScreenDpi() {
  HDC hDc = GetDC(nullptr);
  int n = GetDeviceCaps(hDc, LOGPIXELSY);
  ReleaseDC(nullptr, hDc);
  return n;
}

SIZE TextExtentInFormFont(const std::string& cText) {
  LOGFONTA o{};
  // A negative height asks for character height without internal leading. At 96 dpi, 8 points give
  // 8 * 96 / 72 = 10.67, rounded to 11, so lfHeight is -11.
  o.lfHeight = -MulDiv(8, ScreenDpi(), 72);
  o.lfWeight = 400;
  o.lfCharSet = 1;
  std::strcpy(o.lfFaceName, "MS Sans Serif");
  HFONT hFont = CreateFontIndirectA(&o);
  HDC hDc = GetDC(nullptr);
  HGDIOBJ hOld = SelectObject(hDc, hFont);
  SIZE oSize{};
  GetTextExtentPoint32A(hDc, cText.c_str(), static_cast<int>(cText.size()), &oSize);
  // The font must leave the device context before DeleteObject, which fails for a font still
  // selected.
  SelectObject(hDc, hOld);
  ReleaseDC(nullptr, hDc);
  DeleteObject(hFont);
  return oSize;
}

std::vector<std::uint8_t> ReadBytes(const std::string& cPath, bool* pExists) {
  std::vector<std::uint8_t> a;
  // Sharing for writing as well lets the file be read while another process still has it open for
  // writing, provided that process shares it too.
  HANDLE h = CreateFileA(cPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Set from the open itself, so a caller can tell an empty file, which is true with no bytes,
  // from one that could not be opened.
  if (pExists) *pExists = h != INVALID_HANDLE_VALUE;
  if (h == INVALID_HANDLE_VALUE) return a;
  std::uint8_t aBuf[4096];
  DWORD nRead = 0;
  while (ReadFile(h, aBuf, sizeof aBuf, &nRead, nullptr) && nRead > 0)
    a.insert(a.end(), aBuf, aBuf + nRead);
  CloseHandle(h);
  return a;
}

bool WriteBytes(const std::string& cPath, const std::vector<std::uint8_t>& aBytes) {
  HANDLE h = CreateFileA(cPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD nWritten = 0;
  BOOL lOk = WriteFile(h, aBytes.data(), static_cast<DWORD>(aBytes.size()), &nWritten, nullptr);
  CloseHandle(h);
  // A write that succeeds but stores fewer bytes also counts as failure.
  return lOk && nWritten == aBytes.size();
}

bool FileExists(const std::string& cPath) {
  return GetFileAttributesA(cPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TDate Today() {
  SYSTEMTIME o;
  GetLocalTime(&o);
  return TDate{o.wYear, o.wMonth, o.wDay};
}

TPumo::TPumo(const std::string& cDirIn, const std::string& cArgs) : cDir(cDirIn) {
  std::string cExe = PumoExe();
  // The quotes keep a program path with spaces together as one argument.
  std::string cLine = "\"" + cExe + "\"";
  if (!cArgs.empty()) cLine += " " + cArgs;
  // CreateProcessA takes the command line as a non-const pointer, hence a writable copy with its
  // own terminator.
  std::vector<char> aLine(cLine.begin(), cLine.end());
  aLine.push_back('\0');
  STARTUPINFOA oStart{};
  oStart.cb = sizeof oStart;
  PROCESS_INFORMATION oInfo{};
  if (!CreateProcessA(cExe.c_str(), aLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      cDir.c_str(), &oStart, &oInfo)) {
    ADD_FAILURE() << "cannot start " << cExe << " in " << cDir << ": error " << GetLastError();
    return;
  }
  // The thread handle is not needed. The process handle is kept until the destructor, which also
  // keeps the process id from being reused while windows are looked up by it.
  CloseHandle(oInfo.hThread);
  hProcess = oInfo.hProcess;
  nPid = oInfo.dwProcessId;
}

TPumo::~TPumo() {
  // Resume comes first, as it also closes the thread handle that a test may have left from
  // Suspend.
  Resume();
  if (hProcess) {
    if (Running()) {
      TerminateProcess(hProcess, 255);
      // TerminateProcess returns before the process has ended; the wait gives it time to let go of
      // its files.
      WaitForSingleObject(hProcess, 5000);
    }
    CloseHandle(hProcess);
  }
}

bool TPumo::WaitMainWindow(DWORD nMs) {
  if (!hProcess) return false;
  bool lFound = WaitUntil(
      [&] {
        if (!Running()) return true;  // it will not come any more
        for (HWND h : TopWindows(nPid)) {
          if (!IsWindowVisible(h) || ClassOf(h) != "TForm1") continue;
          HWND hB = FindChild(h, "Button", "Crear archivos");
          HWND hL = FindChild(h, "Static");
          if (!hB || !hL) continue;
          // The three handles are set together, once button and label are both there, so hMain
          // being set means the others are too.
          hMain = h;
          hButton = hB;
          hLabel = hL;
          return true;
        }
        return false;
      },
      nMs);
  // The wait also ends when the process does; a null hMain tells that case from success.
  if (lFound && !hMain) {
    DWORD nCode = 0;
    GetExitCodeProcess(hProcess, &nCode);
    ADD_FAILURE() << "pumo.exe ended with exit code " << nCode << " before its window appeared";
  }
  return lFound && hMain;
}

// Posting returns at once, so the caller can go on to look for a dialog while the program is still
// handling the click.
void TPumo::Press() const { PostMessageA(hButton, BM_CLICK, 0, 0); }

bool TPumo::PressAndWait(DWORD nMs) const {
  DWORD_PTR nResult = 0;
  return SendMessageTimeoutA(hButton, BM_CLICK, 0, 0, SMTO_NORMAL, nMs, &nResult) != 0;
}

bool TPumo::WaitLabel(const std::string& cText, DWORD nMs) const {
  // Nested runs show a text only for a moment: it counts once seen.
  bool lSeen = false;
  // An exit ends the wait early instead of using up nMs, so lSeen decides the result, not
  // WaitUntil's return value.
  WaitUntil([&] { return (lSeen = lSeen || Label() == cText) || !Running(); }, nMs);
  if (lSeen) return true;
  DWORD nCode = 0;
  if (!Running() && GetExitCodeProcess(hProcess, &nCode))
    ADD_FAILURE() << "pumo.exe ended with exit code " << nCode << " while waiting for \"" << cText
                  << "\"";
  else
    ADD_FAILURE() << "the label shows \"" << Label() << "\", not \"" << cText << "\"; "
                  << DescribeWindows();
  return false;
}

HWND TPumo::ErrorDialog() const {
  for (HWND h : TopWindows(nPid)) {
    char cText[64] = "";
    // Unlike TextOf, this sends no message, so polling is not held up by a busy program.
    GetWindowTextA(h, cText, sizeof cText);
    if (IsWindowVisible(h) && ClassOf(h) == "#32770" && std::strcmp(cText, "Error") == 0)
      return h;
  }
  return nullptr;
}

HWND TPumo::WaitErrorDialog(DWORD nMs) const {
  HWND hDlg = nullptr;
  WaitUntil([&] { return (hDlg = ErrorDialog()) != nullptr || !Running(); }, nMs);
  if (!hDlg) {
    DWORD nCode = 0;
    if (!Running() && GetExitCodeProcess(hProcess, &nCode))
      ADD_FAILURE() << "pumo.exe ended with exit code " << nCode << " and no error dialog";
    else
      ADD_FAILURE() << "no error dialog; the label shows \"" << Label() << "\"; " << DescribeWindows();
  }
  return hDlg;
}

std::string TPumo::DialogMessage(HWND hDlg) {
  for (HWND h : ChildWindows(hDlg)) {
    if (_stricmp(ClassOf(h).c_str(), "Static") != 0) continue;
    std::string c = TextOf(h);
    // rfind with position 0 tests for a prefix, which passes over the dialog's other static
    // controls.
    if (c.rfind("Error ", 0) != 0) continue;
    return c.substr(0, c.find_first_of("\r\n"));
  }
  return "";
}

std::vector<std::string> TPumo::DialogButtons(HWND hDlg) {
  std::vector<std::string> a;
  for (HWND h : ChildWindows(hDlg))
    if (_stricmp(ClassOf(h).c_str(), "Button") == 0 && IsWindowVisible(h)) a.push_back(TextOf(h));
  return a;
}

bool TPumo::Answer(HWND hDlg, const char* cButton) {
  HWND h = FindChild(hDlg, "Button", cButton);
  if (!h) return false;
  PostMessageA(h, BM_CLICK, 0, 0);
  return true;
}

bool TPumo::WaitDialogGone(HWND hDlg, DWORD nMs) const {
  // A dialog that is merely hidden counts as gone as well.
  return WaitUntil([&] { return !IsWindow(hDlg) || !IsWindowVisible(hDlg); }, nMs);
}

bool TPumo::AnswerAndWaitGone(HWND hDlg, const char* cButton) const {
  return Answer(hDlg, cButton) && WaitDialogGone(hDlg);
}

void TPumo::Close() const { PostMessageA(hMain, WM_CLOSE, 0, 0); }

bool TPumo::WaitExit(DWORD* pCode, DWORD nMs) const {
  // The exit code is read once the process has ended, and on a time-out *pCode keeps the caller's
  // value, such as the 99 in CloseAndWait.
  if (!hProcess || WaitForSingleObject(hProcess, nMs) != WAIT_OBJECT_0) return false;
  return GetExitCodeProcess(hProcess, pCode) != 0;
}

bool TPumo::Running() const {
  return hProcess && WaitForSingleObject(hProcess, 0) == WAIT_TIMEOUT;
}

bool TPumo::Suspend() {
  // Suspends the thread that owns the main window, so WaitMainWindow must have succeeded before.
  DWORD nTid = GetWindowThreadProcessId(hMain, nullptr);
  hThread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE, nTid);
  if (!hThread) return false;
  if (SuspendThread(hThread) == static_cast<DWORD>(-1)) {
    CloseHandle(hThread);
    hThread = nullptr;
    return false;
  }
  // A suspension takes effect some time after the call; reading the
  // thread's context waits until it has.
  CONTEXT oContext{};
  oContext.ContextFlags = CONTEXT_CONTROL;
  // If this fails, hThread is still set and the thread still held until Resume or the destructor
  // runs.
  return GetThreadContext(hThread, &oContext) != 0;
}

void TPumo::Resume() {
  if (!hThread) return;
  ResumeThread(hThread);
  CloseHandle(hThread);
  hThread = nullptr;
}

std::string TPumo::DescribeWindows() const {
  std::string c = "its top-level windows:";
  for (HWND h : TopWindows(nPid)) {
    char cText[128] = "";
    GetWindowTextA(h, cText, sizeof cText);
    c += " [" + ClassOf(h) + " \"" + cText + "\"" + (IsWindowVisible(h) ? " visible" : "") +
         (IsWindowEnabled(h) ? "" : " disabled") + "]";
  }
  return c;
}

std::vector<std::string> TPumo::AllWindowTexts() const {
  std::vector<std::string> a;
  for (HWND hTop : TopWindows(nPid)) {
    a.push_back(TextOf(hTop));
    for (HWND h : ChildWindows(hTop)) a.push_back(TextOf(h));
  }
  return a;
}

THeldFile::THeldFile(const std::string& cPath) {
  // Share mode 0 makes other opens fail while this handle lives. OPEN_ALWAYS creates a missing
  // file and leaves an existing one's content alone.
  hFile = CreateFileA(cPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
}

void THeldFile::Release() {
  if (hFile == INVALID_HANDLE_VALUE) return;
  CloseHandle(hFile);
  hFile = INVALID_HANDLE_VALUE;
}

// The list starts with one date, so back() is valid, and it grows when the day has changed: a test
// begun on 5 March and checked after midnight accepts 5 and 6 March.
const std::vector<TDate>& TDates::Now() {
  TDate o = Today();
  const TDate& oLast = aDates.back();
  if (o.nYear != oLast.nYear || o.nMonth != oLast.nMonth || o.nDay != oLast.nDay)
    aDates.push_back(o);
  return aDates;
}

void ExpectBothTables(const TPumo& o, TDates& oDates) {
  bool lMovs = false, lCust = false;
  std::vector<std::uint8_t> aMovs = ReadBytes(o.Path("qalmovs.dbf"), &lMovs);
  std::vector<std::uint8_t> aCust = ReadBytes(o.Path("cliente.dbf"), &lCust);
  ASSERT_TRUE(lMovs) << "qalmovs.dbf missing";
  ASSERT_TRUE(lCust) << "cliente.dbf missing";
  // 20 fields give 32 + 32 * 20 + 2 + 1 = 675 bytes; the 14 customer fields give 483.
  EXPECT_EQ(aMovs.size(), 675u);
  EXPECT_EQ(aCust.size(), 483u);
  EXPECT_EQ(DiffersFromTable(aMovs, MovementFields(), oDates.Now()), "") << "qalmovs.dbf";
  EXPECT_EQ(DiffersFromTable(aCust, CustomerFields(), oDates.Now()), "") << "cliente.dbf";
}

DWORD CloseAndWait(const TPumo& o) {
  o.Close();
  DWORD nCode = 99;
  EXPECT_TRUE(o.WaitExit(&nCode)) << "still running after WM_CLOSE; " << o.DescribeWindows();
  return nCode;
}

DWORD WaitExitCode(const TPumo& o) {
  DWORD nCode = 99;
  EXPECT_TRUE(o.WaitExit(&nCode)) << "still running; " << o.DescribeWindows();
  return nCode;
}

HWND PressToErrorDialog(TPumo& o) {
  // The main window must be found first, since Press needs its button's handle.
  if (!o.WaitMainWindow()) {
    ADD_FAILURE() << "no main window";
    return nullptr;
  }
  o.Press();
  return o.WaitErrorDialog();
}

std::string ErrorLogText(const TPumo& o, bool* pExists) {
  std::vector<std::uint8_t> a = ReadBytes(o.Path("Error.log"), pExists);
  return std::string(a.begin(), a.end());
}

void ExpectLogMentions(const std::string& cLog, std::initializer_list<const char*> aWords) {
  for (const char* c : aWords)
    EXPECT_NE(cLog.find(c), std::string::npos) << "Error.log does not mention " << c << ":\n" << cLog;
}

}  // namespace pumo::e2e
