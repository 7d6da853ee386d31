// Minimal run-time: flags and a plain start-up/shut-down, to be completed.
#include "Runtime.h"

#include "DbCreate.h"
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

void InstallToolkitErrorHandler() {}

void UnrecoverableFailure(const char* cWhat, unsigned nNumber) {
    char cText[256];
    wsprintfA(cText, "Unrecoverable error %u: %s", nNumber, cWhat);
    MessageBoxA(nullptr, cText, "Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    ExitProcess(1);
}

int RunProgram(void (*pMain)()) {
    InstallToolkitErrorHandler();
    RegisterTableDrivers(PlatformFileSystem());
    CreateApplicationObject();
    try {
        pMain();
    } catch (const TAbandon&) {
    }
    EndApplicationObject();
    CloseAllTables();
    return ExitStatus();
}

}  // namespace pumo
