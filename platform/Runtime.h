// The run-time of the process: start-up and shut-down, the exit status, the
// stop and quit requests, and the abandon that crosses Win32 callbacks.
#pragma once

#include <windows.h>

namespace pumo {

// ---- Exit status: 0 at start; the error handler sets it to 1; never reset.
int ExitStatus();
void SetExitStatus(int nStatus);

// ---- Requests that end the message loop. Only the error handler raises them.
// Stop: after Quit in the error dialog. Quit: after a failure inside the
// handler itself (pending messages are then not dispatched at shut-down).
void RequestStop();
void RequestQuit();
bool StopRequested();
bool QuitRequested();

// ---- Abandon across Win32 boundaries.
// Every window or dialog procedure catches TAbandon (and anything else) at its
// boundary and calls NoteAbandon(); ProcessMessages calls
// RethrowPendingAbandon() after each dispatch so that work running below it
// is abandoned too. The message loop only looks at the requests.
// Once noted, the abandon stays pending for the rest of the run: work that
// starts later (say a click dispatched at the shut-down) is abandoned at its
// first ProcessMessages too.
void NoteAbandon();
void RethrowPendingAbandon();

// Tests only: exit status 0, no request and no abandon pending, as at start.
void ResetRunState();

// ---- The toolkit's run-time error handler (dialog and "Error.log").
void InstallToolkitErrorHandler();

// ---- Unrecoverable failure: a box naming it and its number, then the
// process ends at once with exit code 1, without the shut-down.
enum : unsigned {
    UF_NO_MEMORY = 1,             // "Memory cannot be obtained"
    UF_UNEXPECTED_EXCEPTION = 2,  // a C++ exception other than TAbandon left MAIN
};
[[noreturn]] void UnrecoverableFailure(const char* cWhat, unsigned nNumber);

// ---- Provided by the toolkit for start-up and shut-down.
void CreateApplicationObject();  // makes Application (start-up step 5)
void EndApplicationObject();     // destroys its hidden window and all it owns
// The window that owns modal boxes and dialogs: the main form's window while it
// exists, else the application's hidden window, else none.
HWND ModalOwnerWindow();
// cTitle of Application ("" while there is none): the caption of the notice
// that the error handler shows when it fails itself.
const char* ApplicationTitle();

// ---- The whole run: start-up, the entry procedure, shut-down; returns the
// exit code. WinMain of the program calls it with MAIN.
int RunProgram(void (*pMain)());

}  // namespace pumo
