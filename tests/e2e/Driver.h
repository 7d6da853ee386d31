// Drives pumo.exe from another process as a user would: starts it in a
// scratch working directory, finds its windows by process id, reads what
// they show, presses, answers the error dialog and waits for the exit code.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ExpectedTables.h"

namespace pumo::e2e {

// Long enough for a loaded machine, short enough that a hang fails the test
// well before ctest's own time-out.
constexpr DWORD kWaitMs = 20000;

// The label's texts during a run.
constexpr const char* kMovs = "Generando archivo de movimientos...";
constexpr const char* kCust = "Generando archivo de clientes...";
constexpr const char* kDone = "Proceso terminado.";

// "/a/b" as Wine sees it ("Z:\a\b"); a path with a drive is left alone.
std::string WinPath(const std::string& cPath);
std::string JoinPath(const std::string& cDir, const std::string& cName);
std::string EnvText(const char* cName);

std::string PumoExe();
// The directory under which scratch directories are made; PUMO_E2E_WORKDIR
// (set by the scripts) replaces the build tree's default.
std::string WorkRoot();
// A fresh, empty directory named after the running test.
std::string ScratchDir(const std::string& cSuffix = "");

// Polls bCond until it holds or nMs have passed.
bool WaitUntil(const std::function<bool()>& bCond, DWORD nMs = kWaitMs);

std::vector<HWND> TopWindows(DWORD nPid);
std::vector<HWND> ChildWindows(HWND hParent);
std::string ClassOf(HWND hWnd);
// WM_GETTEXT, as a user's tool reads it; when the program does not answer in
// time, the text that the window system holds for it.
std::string TextOf(HWND hWnd);
HWND FindChild(HWND hParent, const char* cClass, const char* cText = nullptr);
// A child's window rectangle in its parent's client coordinates.
RECT RectInParent(HWND hChild);
SIZE ClientSize(HWND hWnd);
LONG StyleOf(HWND hWnd);
// hWnd's rectangle in its parent, each side its own check.
void ExpectRect(HWND hWnd, int nLeft, int nTop, int nWidth, int nHeight);
// The extent of cText in the form's font: "MS Sans Serif", 8 points, at the
// screen's dots per inch (another process's font cannot be read).
SIZE TextExtentInFormFont(const std::string& cText);
int ScreenDpi();

std::vector<std::uint8_t> ReadBytes(const std::string& cPath, bool* pExists = nullptr);
bool WriteBytes(const std::string& cPath, const std::vector<std::uint8_t>& aBytes);
bool FileExists(const std::string& cPath);
TDate Today();

// One started pumo.exe. Ends the process (its own, by handle) if a test
// leaves it running.
class TPumo {
 public:
  explicit TPumo(const std::string& cDir = ScratchDir(), const std::string& cArgs = "");
  ~TPumo();
  TPumo(const TPumo&) = delete;
  TPumo& operator=(const TPumo&) = delete;

  bool Started() const { return hProcess != nullptr; }
  // Waits for the visible "Norvaleta" window and its button and label.
  bool WaitMainWindow(DWORD nMs = kWaitMs);
  std::string Path(const std::string& cName) const { return JoinPath(cDir, cName); }

  void Press() const;  // BM_CLICK posted to the button
  // BM_CLICK sent: returns once the whole run has been handled, true if it
  // was within nMs. For runs that open no dialog.
  bool PressAndWait(DWORD nMs = kWaitMs) const;
  std::string Label() const { return TextOf(hLabel); }
  bool WaitLabel(const std::string& cText, DWORD nMs = kWaitMs) const;

  HWND ErrorDialog() const;  // the open error dialog or nullptr
  HWND WaitErrorDialog(DWORD nMs = kWaitMs) const;
  // The dialog's message, first line only.
  static std::string DialogMessage(HWND hDlg);
  static std::vector<std::string> DialogButtons(HWND hDlg);
  // Presses the dialog's button of that text (with its "&"); false if none.
  static bool Answer(HWND hDlg, const char* cButton);
  // Waits until the dialog has gone.
  bool WaitDialogGone(HWND hDlg, DWORD nMs = kWaitMs) const;
  // Answer, then WaitDialogGone: true once the dialog has gone.
  bool AnswerAndWaitGone(HWND hDlg, const char* cButton) const;

  void Close() const;  // WM_CLOSE to the main window
  bool WaitExit(DWORD* pCode, DWORD nMs = kWaitMs) const;
  bool Running() const;

  // Holds the program's thread so that several messages can be queued
  // before it handles the first.
  bool Suspend();  // in effect when it returns
  void Resume();

  // Its top-level windows, for failure messages.
  std::string DescribeWindows() const;
  // Every text that any window of the process shows.
  std::vector<std::string> AllWindowTexts() const;

  std::string cDir;
  DWORD nPid = 0;
  HANDLE hProcess = nullptr;
  HWND hMain = nullptr;
  HWND hButton = nullptr;
  HWND hLabel = nullptr;

 private:
  HANDLE hThread = nullptr;
};

// A file held open without sharing, as another program would hold it.
class THeldFile {
 public:
  explicit THeldFile(const std::string& cPath);
  ~THeldFile() { Release(); }
  THeldFile(const THeldFile&) = delete;
  THeldFile& operator=(const THeldFile&) = delete;
  bool Held() const { return hFile != INVALID_HANDLE_VALUE; }
  void Release();

 private:
  HANDLE hFile = INVALID_HANDLE_VALUE;
};

// The dates a file made during a test may carry: that of the test's start
// and that of the check (a run across midnight).
class TDates {
 public:
  const std::vector<TDate>& Now();

 private:
  std::vector<TDate> aDates{Today()};
};

// Both tables in o's directory, byte for byte, as a press leaves them.
void ExpectBothTables(const TPumo& o, TDates& oDates);
// Asks the program to close and returns its exit code (99 if it did not end).
DWORD CloseAndWait(const TPumo& o);
// Waits for the program to end by itself; its exit code (99 if it did not end).
DWORD WaitExitCode(const TPumo& o);
// Waits for the main window, presses and waits for the error dialog; nullptr
// (with the failure recorded) if either does not come.
HWND PressToErrorDialog(TPumo& o);
// "Error.log" in o's directory as text.
std::string ErrorLogText(const TPumo& o, bool* pExists = nullptr);
// Each of aWords appears in the log text, each its own check.
void ExpectLogMentions(const std::string& cLog, std::initializer_list<const char*> aWords);

}  // namespace pumo::e2e
