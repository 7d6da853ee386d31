// Keeps Wine's desktop in use while the window tests run. Without a program
// on it, Wine ends its desktop process about a second after each test
// program and starts it again with the next one; the new one inherits the
// test's output and holds ctest for that second. Ended with its wine server,
// or by the cleanup test.
#include <windows.h>

int main() {
    // A message-only window: on the desktop, never on the screen.
    CreateWindowExA(0, "Static", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
    MSG oMsg;
    while (GetMessageA(&oMsg, nullptr, 0, 0) > 0) DispatchMessageA(&oMsg);
    return 0;
}
