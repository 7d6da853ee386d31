// The least a Win32 program does to show a window: register a class, create
// and show the window, run the message loop until it is closed. The start-up
// benchmark sets pumo.exe against it.
#include <windows.h>

namespace {

LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nShow) {
    WNDCLASSA oClass = {};
    oClass.lpfnWndProc = WindowProc;
    oClass.hInstance = hInstance;
    oClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    oClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    oClass.lpszClassName = "PumoBenchWindow";
    if (!RegisterClassA(&oClass)) return 1;
    HWND hWnd = CreateWindowA("PumoBenchWindow", "Minimal", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 300, 200, nullptr, nullptr, hInstance, nullptr);
    if (!hWnd) return 1;
    ShowWindow(hWnd, nShow);
    UpdateWindow(hWnd);
    MSG oMsg;
    while (GetMessageA(&oMsg, nullptr, 0, 0) > 0) {
        TranslateMessage(&oMsg);
        DispatchMessageA(&oMsg);
    }
    return 0;
}
