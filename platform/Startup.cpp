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

}  // namespace

void RunShutDownStep(int nStep) {
    // A run-time error answered with Quit during one step ends that step
    // only: the others must still run.
    try {
        switch (nStep) {
            case 0:
                if (!QuitRequested()) DispatchWaitingMessages();
                break;
            case 1: EndApplicationObject(); break;
            case 2: CloseAllTables(); break;
            default: break;
        }
    } catch (const TAbandon&) {
    }
}

void ShutDown() {
    for (int nStep = 0; nStep < kShutDownSteps; ++nStep) RunShutDownStep(nStep);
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
