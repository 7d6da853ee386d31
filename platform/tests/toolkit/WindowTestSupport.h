// Helpers for in-process window tests: an application object per test, a
// recording error handler, and reading back what the screen shows.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime.h"
#include "RuntimeError.h"
#include "TApplication.h"

namespace pumo::testing {

// A fresh application object for each test, and an error handler that
// records every error and answers Quit.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        bOldHandler = SetErrorHandler([this](TError& oError) {
            aErrors.push_back(oError);
            return EAnswer::Quit;
        });
        CreateApplicationObject();
        ASSERT_NE(Application, nullptr);
        ASSERT_NE(Application->Handle(), nullptr);
    }
    void TearDown() override {
        EndApplicationObject();
        SetErrorHandler(std::move(bOldHandler));
    }

    std::vector<TError> aErrors;

private:
    TErrorHandler bOldHandler;
};

inline RECT ClientRect(HWND hWnd) {
    RECT oRect{};
    GetClientRect(hWnd, &oRect);
    return oRect;
}

inline RECT OuterRect(HWND hWnd) {
    RECT oRect{};
    GetWindowRect(hWnd, &oRect);
    return oRect;
}

// A child's rectangle in its parent's client coordinates.
inline RECT ChildRect(HWND hChild) {
    RECT oRect = OuterRect(hChild);
    MapWindowPoints(HWND_DESKTOP, GetParent(hChild), reinterpret_cast<POINT*>(&oRect), 2);
    return oRect;
}

inline std::string WindowText(HWND hWnd) {
    char cBuffer[512] = "";
    GetWindowTextA(hWnd, cBuffer, sizeof cBuffer);
    return cBuffer;
}

inline std::string WindowClass(HWND hWnd) {
    char cBuffer[256] = "";
    GetClassNameA(hWnd, cBuffer, sizeof cBuffer);
    return cBuffer;
}

inline RECT MonitorRect() {
    MONITORINFO oInfo{};
    oInfo.cbSize = sizeof oInfo;
    GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &oInfo);
    return oInfo.rcMonitor;
}

// The size of a text as one line in a font, as a label measures it.
inline SIZE TextExtent(HFONT hFont, const std::string& cText) {
    HDC hDC = GetDC(nullptr);
    HGDIOBJ hOld = SelectObject(hDC, hFont);
    SIZE oSize{};
    GetTextExtentPoint32A(hDC, cText.c_str(), static_cast<int>(cText.size()), &oSize);
    SelectObject(hDC, hOld);
    ReleaseDC(nullptr, hDC);
    return oSize;
}

// Key messages go to the window with the keyboard focus, as typing does;
// nRepeats key-downs after the first carry the auto-repeat bit.
inline void PostKey(UINT nKey, int nRepeats = 0) {
    HWND hFocus = GetFocus();
    const LPARAM nScan = static_cast<LPARAM>(MapVirtualKeyA(nKey, MAPVK_VK_TO_VSC)) << 16;
    PostMessageA(hFocus, WM_KEYDOWN, nKey, 1 | nScan);
    for (int i = 0; i < nRepeats; ++i) PostMessageA(hFocus, WM_KEYDOWN, nKey, 1 | nScan | (1 << 30));
    PostMessageA(hFocus, WM_KEYUP, nKey, static_cast<LPARAM>(0xC0000001u) | nScan);
}

inline int DpiY() {
    HDC hDC = GetDC(nullptr);
    const int nDpi = GetDeviceCaps(hDC, LOGPIXELSY);
    ReleaseDC(nullptr, hDC);
    return nDpi;
}

}  // namespace pumo::testing
