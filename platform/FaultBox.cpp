/*
 * Runs a message box on a second thread while the caller, its windows disabled, handles only sent
 * messages. The thread handle is kept outside the call, so WaitForEndingBox() can finish the wait
 * if that call is cut short.
 */
#include "FaultBox.h"

#include <windows.h>

namespace pumo {

namespace {

constexpr int kMaxDisabled = 64;
HWND aDisabled[kMaxDisabled];
int nDisabled = 0;
HANDLE hOpenBox = nullptr;

BOOL CALLBACK DisableWindow(HWND hWnd, LPARAM) {
    // Only windows disabled here are recorded, so one that was already disabled stays so after the
    // box.
    if (nDisabled < kMaxDisabled && IsWindowVisible(hWnd) && IsWindowEnabled(hWnd)) {
        aDisabled[nDisabled++] = hWnd;
        EnableWindow(hWnd, FALSE);
    }
    return TRUE;
}

DWORD WINAPI BoxThread(void* pText) {
    MessageBoxA(nullptr, static_cast<const char*>(pText), "Error",
                MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
    return 0;
}

}  // namespace

void ShowEndingBox(const char* cText) {
    nDisabled = 0;
    EnumThreadWindows(GetCurrentThreadId(), DisableWindow, 0);
    hOpenBox = CreateThread(nullptr, 256 * 1024, BoxThread, const_cast<char*>(cText),
                            STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!hOpenBox) {
        BoxThread(const_cast<char*>(cText));  // no thread to be had: show it here
    } else {
        // Another thread (or Wine itself) may send to our windows meanwhile.
        while (MsgWaitForMultipleObjects(1, &hOpenBox, FALSE, INFINITE, QS_SENDMESSAGE) ==
               WAIT_OBJECT_0 + 1) {
            MSG oMsg;
            // The peek itself delivers the sent messages, without which their senders would block;
            // posted ones stay queued.
            PeekMessageA(&oMsg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        WaitForEndingBox();
    }
    for (int i = 0; i < nDisabled; ++i) EnableWindow(aDisabled[i], TRUE);
}

void WaitForEndingBox() {
    if (!hOpenBox) return;
    WaitForSingleObject(hOpenBox, INFINITE);
    CloseHandle(hOpenBox);
    // Null marks that no box is open, so a repeated wait returns at once.
    hOpenBox = nullptr;
}

}  // namespace pumo
