#include "TForm.h"

#include <algorithm>

#include "GuardCallback.h"
#include "TApplication.h"
#include "TButton.h"

namespace pumo {

namespace {

// Floor of n / 2, also for negative n (a monitor left of the primary one).
int FloorHalf(int n) { return n >= 0 ? n / 2 : -((1 - n) / 2); }

constexpr int kScrollLine = 8;

}  // namespace

const TClass& TForm::Class() {
    static const TClass oClass("TForm", &TControl::Class(), {"lCentered"},
                               {{"New", {}}, {"CreateForm", {}}, {"Create", {}}, {"Show", {}}});
    return oClass;
}

TForm::~TForm() {
    // Freed while its window still exists (not in a normal run): the
    // application must not keep it.
    if (hWnd && Application) Application->FormDestroyed(this);
}

TForm* TForm::New(TComponent* oNewParent) {
    JoinParent(oNewParent);
    CreateForm(true);
    oOnInitialize.Fire(this);
    CreateMDIClient();
    return this;
}

TForm* TForm::CreateForm(bool) { return this; }

void TForm::SetClientSize(int nWidth, int nHeight) {
    nClientWidth = nWidth;
    nClientHeight = nHeight;
    lClientSizeSet = true;
    ApplyClientSize();
}

void TForm::lCentered(bool lNew) {
    lCenteredValue = lNew;
    if (lNew && hWnd) Centre();
}

void TForm::RegisterWindowClass() const {
    HINSTANCE hInstance = GetModuleHandleA(nullptr);
    WNDCLASSEXA oClass{};
    if (GetClassInfoExA(hInstance, ClassName().c_str(), &oClass)) return;
    oClass.cbSize = sizeof oClass;
    oClass.lpfnWndProc = &TForm::WindowProc;
    oClass.hInstance = hInstance;
    oClass.hIcon = Application ? Application->Icon() : nullptr;
    oClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    oClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    oClass.lpszClassName = ClassName().c_str();
    RegisterClassExA(&oClass);
}

void TForm::Create() {
    if (hWnd) return;
    RegisterWindowClass();
    // Owned by the hidden application window, which keeps it off the taskbar
    // unless asked: WS_EX_APPWINDOW gives the form its own taskbar button.
    HWND hOwner = oParent ? oParent->Handle() : nullptr;
    CreateWindowExA(WS_EX_APPWINDOW, ClassName().c_str(), cTextValue.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                    nLeft, nTop, nWidth, nHeight, hOwner, nullptr, GetModuleHandleA(nullptr), this);
    if (!hWnd) return;  // WM_NCCREATE attached it
    oUsedFont = UsedFont();
    ApplyClientSize();
    if (Application && Application->Icon()) {
        SendMessageA(hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(Application->Icon()));
        SendMessageA(hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Application->Icon()));
    }
    if (Application) Application->AddForm(this);
}

// Two moves, the width first, then the height; neither moves the window's
// top-left corner, its z-order or the active window.
void TForm::ApplyClientSize() {
    if (!hWnd || !lClientSizeSet) return;
    constexpr UINT kFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    RECT oOuter, oClient;
    GetWindowRect(hWnd, &oOuter);
    GetClientRect(hWnd, &oClient);
    nWidth = (oOuter.right - oOuter.left) + (nClientWidth - oClient.right);
    SetWindowPos(hWnd, nullptr, 0, 0, nWidth, oOuter.bottom - oOuter.top, kFlags);
    GetWindowRect(hWnd, &oOuter);
    GetClientRect(hWnd, &oClient);
    nWidth = oOuter.right - oOuter.left;
    nHeight = (oOuter.bottom - oOuter.top) + (nClientHeight - oClient.bottom);
    SetWindowPos(hWnd, nullptr, 0, 0, nWidth, nHeight, kFlags);
}

void TForm::Show() {
    Create();
    if (!hWnd) return;
    if (lCenteredValue && !IsWindowVisible(hWnd)) Centre();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    UpdateWindow(hWnd);
}

// On the whole primary monitor, taskbar included: the monitor of the hidden
// owner, which lies on none and so counts as on the primary one.
void TForm::Centre() {
    HWND hOwner = GetWindow(hWnd, GW_OWNER);
    RECT oArea;
    MONITORINFO oInfo{};
    oInfo.cbSize = sizeof oInfo;
    HMONITOR hMonitor = MonitorFromWindow(hOwner ? hOwner : hWnd, MONITOR_DEFAULTTOPRIMARY);
    if (hMonitor && GetMonitorInfoA(hMonitor, &oInfo)) {
        oArea = oInfo.rcMonitor;
    } else {
        GetWindowRect(GetDesktopWindow(), &oArea);
    }
    RECT oOuter;
    GetWindowRect(hWnd, &oOuter);
    nLeft = FloorHalf(oArea.left + oArea.right - (oOuter.right - oOuter.left));
    nTop = FloorHalf(oArea.top + oArea.bottom - (oOuter.bottom - oOuter.top));
    SetWindowPos(hWnd, nullptr, nLeft, nTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The focus goes back where it was, else to the first visible, enabled tab
// stop in creation order.
void TForm::FocusFirstControl() {
    if (hLastFocus && IsWindow(hLastFocus) && IsChild(hWnd, hLastFocus) && IsWindowVisible(hLastFocus) &&
        IsWindowEnabled(hLastFocus)) {
        SetFocus(hLastFocus);
        return;
    }
    for (TControl* oControl : aControls) {
        HWND hControl = oControl->Handle();
        if ((GetWindowLongA(hControl, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(hControl) &&
            IsWindowEnabled(hControl)) {
            SetFocus(hControl);
            return;
        }
    }
}

void TForm::ControlAdded(TControl* oControl) {
    nExtentX = std::max(nExtentX, oControl->nLeft + oControl->nWidth);
    nExtentY = std::max(nExtentY, oControl->nTop + oControl->nHeight);
    UpdateScrollBars();
}

void TForm::UpdateScrollBars() {
    if (!hWnd) return;
    // Decide from the room there would be without any bar: deciding from the
    // client area left beside bars already shown would keep them up, each
    // holding the other, once the window is large enough again.
    RECT oClient;
    GetClientRect(hWnd, &oClient);
    const LONG nStyle = GetWindowLongA(hWnd, GWL_STYLE);
    const int nBarWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int nBarHeight = GetSystemMetrics(SM_CYHSCROLL);
    int nRoomX = oClient.right + ((nStyle & WS_VSCROLL) ? nBarWidth : 0);
    int nRoomY = oClient.bottom + ((nStyle & WS_HSCROLL) ? nBarHeight : 0);
    // One bar narrows the room, which may bring up the other.
    bool lHorz = nExtentX > nRoomX;
    if (lHorz) nRoomY -= nBarHeight;
    const bool lVert = nExtentY > nRoomY;
    if (lVert) nRoomX -= nBarWidth;
    if (!lHorz && nExtentX > nRoomX) {
        lHorz = true;
        nRoomY -= nBarHeight;
    }

    // A page at least as large as the range hides the bar. Each change comes
    // back here through WM_SIZE and gives the same decision.
    SCROLLINFO oInfo{};
    oInfo.cbSize = sizeof oInfo;
    oInfo.fMask = SIF_RANGE | SIF_PAGE;
    oInfo.nMax = std::max(nExtentX - 1, 0);
    oInfo.nPage = static_cast<UINT>(lHorz ? std::max(nRoomX, 0) : nExtentX + 1);
    SetScrollInfo(hWnd, SB_HORZ, &oInfo, TRUE);
    oInfo.nMax = std::max(nExtentY - 1, 0);
    oInfo.nPage = static_cast<UINT>(lVert ? std::max(nRoomY, 0) : nExtentY + 1);
    SetScrollInfo(hWnd, SB_VERT, &oInfo, TRUE);
    // A larger client area may have pulled the positions back.
    SCROLLINFO oPos{};
    oPos.cbSize = sizeof oPos;
    oPos.fMask = SIF_POS;
    GetScrollInfo(hWnd, SB_HORZ, &oPos);
    const int nNewX = oPos.nPos;
    GetScrollInfo(hWnd, SB_VERT, &oPos);
    ScrollTo(nNewX, oPos.nPos);
}

void TForm::Scroll(int nBar, int nCode) {
    SCROLLINFO oInfo{};
    oInfo.cbSize = sizeof oInfo;
    oInfo.fMask = SIF_ALL;
    GetScrollInfo(hWnd, nBar, &oInfo);
    int nPos = oInfo.nPos;
    switch (nCode) {
        case SB_LINEUP: nPos -= kScrollLine; break;
        case SB_LINEDOWN: nPos += kScrollLine; break;
        case SB_PAGEUP: nPos -= static_cast<int>(oInfo.nPage); break;
        case SB_PAGEDOWN: nPos += static_cast<int>(oInfo.nPage); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: nPos = oInfo.nTrackPos; break;
        case SB_TOP: nPos = oInfo.nMin; break;
        case SB_BOTTOM: nPos = oInfo.nMax; break;
        default: return;
    }
    oInfo.fMask = SIF_POS;
    oInfo.nPos = nPos;
    SetScrollInfo(hWnd, nBar, &oInfo, TRUE);
    GetScrollInfo(hWnd, nBar, &oInfo);  // as the bar clamped it
    if (nBar == SB_HORZ) {
        ScrollTo(oInfo.nPos, nScrollY);
    } else {
        ScrollTo(nScrollX, oInfo.nPos);
    }
}

void TForm::ScrollTo(int nNewX, int nNewY) {
    const int nDx = nScrollX - nNewX;
    const int nDy = nScrollY - nNewY;
    if (nDx == 0 && nDy == 0) return;
    nScrollX = nNewX;
    nScrollY = nNewY;
    ScrollWindowEx(hWnd, nDx, nDy, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

LRESULT TForm::HandleMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    switch (nMsg) {
        case WM_COMMAND:
            if (lParam && HIWORD(wParam) == BN_CLICKED) {
                HWND hControl = reinterpret_cast<HWND>(lParam);
                auto it = std::find_if(aControls.begin(), aControls.end(),
                                       [&](TControl* o) { return o->Handle() == hControl; });
                if (it != aControls.end()) {
                    if (auto* oButton = dynamic_cast<TButton*>(*it)) oButton->Click();
                }
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC: {
            // Labels have no background of their own: the text goes straight
            // onto the form's pane, which is also what they are filled with.
            const LRESULT nBrush = DefWindowProcA(hWnd, nMsg, wParam, lParam);
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return nBrush;
        }
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(oUsedFont.Handle());
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) UpdateScrollBars();
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (!lParam) {
                Scroll(nMsg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
                return 0;
            }
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND hFocus = GetFocus();
                if (hFocus && IsChild(hWnd, hFocus)) hLastFocus = hFocus;
            }
            break;
        case WM_SETFOCUS:
            FocusFirstControl();
            return 0;
        case WM_DESTROY:
            if (Application) Application->FormDestroyed(this);
            break;
        default:
            break;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

LRESULT CALLBACK TForm::WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_NCCREATE) {
        auto* oCreate = reinterpret_cast<CREATESTRUCTA*>(lParam);
        static_cast<TForm*>(oCreate->lpCreateParams)->Attach(hWnd);
    }
    auto* oSelf = static_cast<TForm*>(FromHandle(hWnd));
    if (!oSelf) return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    if (nMsg == WM_NCDESTROY) {
        oSelf->Detach();
        return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
    return GuardCallback([&] { return oSelf->HandleMessage(nMsg, wParam, lParam); });
}

}  // namespace pumo
