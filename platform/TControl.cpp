/*
 * Keeps bounds, text and font on the object and passes them on once a window is attached.
 * CreateChild makes that window, stores the object's address in it and installs ControlProc, which
 * finds the object again and routes messages to HandleMessage. Detach undoes the link, whether the
 * object goes first (the destructor) or the window does (WM_NCDESTROY).
 */
#include "TControl.h"

#include <algorithm>

#include "GuardCallback.h"

namespace pumo {

const TClass& TControl::Class() {
    static const TClass oClass("TControl", &TComponent::Class(), {"cText", "oFont", "aControls"}, {});
    return oClass;
}

TControl::~TControl() {
    if (hWnd) {
        // Gone before its window: nothing may reach this object from it.
        HWND hOld = hWnd;
        // Detach sets hWnd to null, hence the copy in hOld.
        Detach();
        DestroyWindow(hOld);
    }
}

void TControl::SetBounds(int nNewLeft, int nNewTop, int nNewWidth, int nNewHeight) {
    nLeft = nNewLeft;
    nTop = nNewTop;
    nWidth = nNewWidth;
    nHeight = nNewHeight;
    if (!hWnd) return;
    // Stored bounds ignore scrolling: with nTop 300 and the parent scrolled down by 40, the window
    // goes to 260. A window without WS_CHILD is not shifted.
    POINT oShift{0, 0};
    if (auto* oOwner = dynamic_cast<TControl*>(oParent); oOwner && (GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        oShift = oOwner->ScrollOffset();
    SetWindowPos(hWnd, nullptr, nLeft - oShift.x, nTop - oShift.y, nWidth, nHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::cText(const std::string& cNewText) {
    cTextValue = cNewText;
    if (hWnd) SetWindowTextA(hWnd, cTextValue.c_str());
    // Runs without a window too, so an override must test hWnd itself.
    TextChanged();
}

void TControl::oFont(const TFont& oNewFont) {
    oFontValue = oNewFont;
    if (hWnd) FontChanged();
}

void TControl::ApplyFont(bool lRedraw) {
    oUsedFont = UsedFont();
    if (oUsedFont.IsCreated())
        SendMessageA(hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(oUsedFont.Handle()), lRedraw ? TRUE : FALSE);
}

void TControl::FontChanged() {
    ApplyFont(true);
    // Stops at a child with its own font, since that child and those inheriting from it are
    // unaffected.
    for (TControl* oChild : aControls) {
        if (!oChild->oFontValue.IsCreated()) oChild->FontChanged();
    }
}

TControl* TControl::FromHandle(HWND hWnd) {
    return hWnd ? reinterpret_cast<TControl*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA)) : nullptr;
}

void TControl::Attach(HWND hNewWnd) {
    hWnd = hNewWnd;
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void TControl::Detach() {
    if (!hWnd) return;
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
    if (pSystemProc) {
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pSystemProc));
        pSystemProc = nullptr;
    }
    // While the parent is in ~TComponent, freeing its components, this cast gives null, so its
    // already destroyed aControls is not touched.
    if (auto* oOwner = dynamic_cast<TControl*>(oParent)) {
        auto& aList = oOwner->aControls;
        aList.erase(std::remove(aList.begin(), aList.end(), this), aList.end());
    }
    hWnd = nullptr;
}

void TControl::CreateChild(const char* cWindowClass, DWORD nStyle) {
    auto* oOwner = dynamic_cast<TControl*>(oParent);
    // The parent's window must exist first; otherwise nothing is made and hWnd stays null.
    if (hWnd || !oOwner || !oOwner->hWnd) return;
    const POINT oShift = oOwner->ScrollOffset();
    HWND hNew = CreateWindowExA(0, cWindowClass, cTextValue.c_str(), WS_CHILD | WS_VISIBLE | nStyle,
                                nLeft - oShift.x, nTop - oShift.y, nWidth, nHeight, oOwner->hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(oOwner->aControls.size() + 1)),
                                GetModuleHandleA(nullptr), nullptr);
    if (!hNew) return;
    Attach(hNew);
    // Hooked after Attach, so that ControlProc can find the object.
    pSystemProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TControl::ControlProc)));
    ApplyFont(false);
    oOwner->aControls.push_back(this);
    oOwner->ControlAdded(this);
}

LRESULT TControl::HandleMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(pSystemProc, hWnd, nMsg, wParam, lParam);
}

LRESULT CALLBACK TControl::ControlProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    TControl* oSelf = FromHandle(hWnd);
    if (!oSelf || !oSelf->pSystemProc) return DefWindowProcA(hWnd, nMsg, wParam, lParam);
    if (nMsg == WM_NCDESTROY) {
        // Copied because Detach clears pSystemProc, while the system procedure must still get this
        // last message.
        WNDPROC pSystem = oSelf->pSystemProc;
        oSelf->Detach();
        return CallWindowProcA(pSystem, hWnd, nMsg, wParam, lParam);
    }
    return GuardCallback([&] { return oSelf->HandleMessage(nMsg, wParam, lParam); });
}

}  // namespace pumo
