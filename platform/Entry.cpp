// The program entry: the run-time around the application's MAIN.
#include <windows.h>

#include "Runtime.h"

void MAIN();

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return pumo::RunProgram(&MAIN); }
