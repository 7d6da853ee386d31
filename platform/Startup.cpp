// The whole run of the process: start-up, MAIN, shut-down.
#include <new>

#include "DbCreate.h"
#include "FaultHandler.h"
#include "Runtime.h"
#include "RuntimeError.h"
#include "Startup.h"

namespace pumo {

namespace {

void NoMemoryLeft() { UnrecoverableFailure("Memory cannot be obtained.", UF_NO_MEMORY); }

void DispatchWaitingMessages() {
    MSG oMsg;
    // A failure of the error handler met here stops the dispatching too.
    while (!QuitRequested() && PeekMessageA(&oMsg, nullptr, 0, 0, PM_REMOVE)) {
        if (oMsg.message == WM_QUIT) continue;
        TranslateMessage(&oMsg);
        DispatchMessageA(&oMsg);
    }
}

// A run-time error answered with Quit during one shut-down step ends that
// step only: the others must still run.
template <class TStep>
void RunShutDownStep(TStep bStep) {
    try {
        bStep();
    } catch (const TAbandon&) {
    }
}

}  // namespace

void ShutDown() {
    if (!QuitRequested()) RunShutDownStep(DispatchWaitingMessages);
    RunShutDownStep(EndApplicationObject);
    RunShutDownStep(CloseAllTables);
}

int RunProgram(void (*pMain)()) {
    try {
        InstallFaultHandler();  // usually done already by the program entry
        std::set_new_handler(&NoMemoryLeft);
        try {
            InstallToolkitErrorHandler();
            RegisterTableDrivers(PlatformFileSystem());
            CreateApplicationObject();
            pMain();
        } catch (const TAbandon&) {
            // Quit was answered: the run ends as if MAIN had returned.
        }
        EndFaultCoverage();
        ShutDown();
    } catch (...) {
        UnrecoverableFailure("A C++ exception left the program's own code.",
                             UF_UNEXPECTED_EXCEPTION);
    }
    return ExitStatus();
}

}  // namespace pumo
