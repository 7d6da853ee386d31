// The process-wide state of a run: exit status, the two requests that end the
// message loop, the abandon carried across Win32 callbacks, and the
// unrecoverable failure.
#include "Runtime.h"

#include "FaultBox.h"
#include "RuntimeError.h"

namespace pumo {

namespace {
int nExitStatus = 0;
bool lStopRequested = false;
bool lQuitRequested = false;
bool lAbandonPending = false;
}  // namespace

int ExitStatus() { return nExitStatus; }
void SetExitStatus(int nStatus) { nExitStatus = nStatus; }
void RequestStop() { lStopRequested = true; }
void RequestQuit() { lQuitRequested = true; }
bool StopRequested() { return lStopRequested; }
bool QuitRequested() { return lQuitRequested; }

void NoteAbandon() { lAbandonPending = true; }

void RethrowPendingAbandon() {
    if (lAbandonPending) throw TAbandon{};
}

void ResetRunState() {
    nExitStatus = 0;
    lStopRequested = lQuitRequested = lAbandonPending = false;
}

void UnrecoverableFailure(const char* cWhat, unsigned nNumber) {
    // No allocation here: the failure may be that memory ran out. No code of
    // the program runs under the box, no message of its windows is dispatched.
    static char cText[512];
    wsprintfA(cText, "Unrecoverable error %u:\r\n%.400s", nNumber, cWhat);
    ShowEndingBox(cText);
    // At once: no exit procedures, no static destructors, no table closed.
    TerminateProcess(GetCurrentProcess(), 1);
    ExitProcess(1);
}

}  // namespace pumo
