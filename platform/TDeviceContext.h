// A window's device context for the length of a scope, with a font selected
// into it for that time.
#pragma once

#include <windows.h>

namespace pumo {

class TDeviceContext {
public:
    explicit TDeviceContext(HWND hWnd, HFONT hFont = nullptr) : hWnd(hWnd), hDC(GetDC(hWnd)) {
        if (hDC && hFont) hOldFont = static_cast<HFONT>(SelectObject(hDC, hFont));
    }
    ~TDeviceContext() {
        if (!hDC) return;
        if (hOldFont) SelectObject(hDC, hOldFont);
        ReleaseDC(hWnd, hDC);
    }
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;

    HDC Handle() const { return hDC; }

private:
    HWND hWnd;
    HDC hDC;
    HFONT hOldFont = nullptr;
};

}  // namespace pumo
