// The program entry: the run-time around the application's MAIN.
#include <windows.h>

#include "FaultHandler.h"
#include "Runtime.h"

void MAIN();

namespace {

// The fault handler comes first of all, before the static data of any module
// is initialised, so that a fault there is reported too.
struct TFaultHandlerFirst {
    TFaultHandlerFirst() { pumo::InstallFaultHandler(); }
};
__attribute__((init_priority(101))) TFaultHandlerFirst oFaultHandlerFirst;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return pumo::RunProgram(&MAIN); }
