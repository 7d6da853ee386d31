#include "ProcessMessages.h"

#include <windows.h>

#include "Runtime.h"
#include "RuntimeError.h"

namespace pumo {

void ProcessMessages() {
    PUMO_PROC("PROCESSMESSAGES");
    MSG oMsg;
    while (PeekMessageA(&oMsg, nullptr, 0, 0, PM_REMOVE)) {
        if (oMsg.message == WM_QUIT) {
            // Not ours to take: left for the loop that owns the thread.
            PostQuitMessage(static_cast<int>(oMsg.wParam));
            return;
        }
        TranslateMessage(&oMsg);
        DispatchMessageA(&oMsg);
        RethrowPendingAbandon();
    }
}

}  // namespace pumo
