// Keeps Wine's desktop in use while the window tests run. Without a program
// on it, Wine ends its desktop process about a second after each test
// program and starts it again with the next one; the new one inherits that
// test's output and holds ctest for as long as it lives. Started detached
// from any test's output, this program brings the desktop process up with
// its own (empty) output and keeps it. Ended with its wine server, or by the
// cleanup test.
#include <windows.h>

int main(int nArgs, char** aArgs) {
    // A message-only window: on the desktop, never on the screen. Creating it
    // waits until the desktop process is up.
    CreateWindowExA(0, "Static", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (nArgs > 1) {
        // Tells the starter that the desktop is ready.
        HANDLE hReady = CreateFileA(aArgs[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (hReady != INVALID_HANDLE_VALUE) CloseHandle(hReady);
    }
    MSG oMsg;
    while (GetMessageA(&oMsg, nullptr, 0, 0) > 0) DispatchMessageA(&oMsg);
    return 0;
}
