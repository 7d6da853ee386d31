#include "TLabel.h"

#include "TDeviceContext.h"

namespace pumo {

const TClass& TLabel::Class() {
    static const TClass oClass("TLabel", &TControl::Class(), {"lAutoSize"}, {{"New", {}}, {"Create", {}}});
    return oClass;
}

TLabel* TLabel::New(TControl* oNewParent) {
    JoinParent(oNewParent);
    return this;
}

void TLabel::Create() {
    CreateChild("Static", SS_LEFTNOWORDWRAP | SS_NOPREFIX);
    AutoSize();
}

void TLabel::TextChanged() {
    if (!hWnd) return;  // only stored until there is a window (or once it is gone)
    AutoSize();
    InvalidateRect(hWnd, nullptr, TRUE);
}

void TLabel::FontChanged() {
    TControl::FontChanged();
    AutoSize();
}

// The text measured as one line in the label's font, plus one pixel each
// way; the left and top stay. Moving with repaint lets the form repaint what
// a shorter text leaves uncovered.
void TLabel::AutoSize() {
    if (!hWnd || !lAutoSize) return;
    RECT oText{0, 0, 0, 0};
    {
        TDeviceContext oDC(hWnd, oUsedFont.Handle());
        if (!oDC.Handle()) return;
        DrawTextA(oDC.Handle(), cTextValue.c_str(), -1, &oText, DT_CALCRECT | DT_SINGLELINE | DT_LEFT | DT_NOPREFIX);
    }
    nWidth = oText.right - oText.left + 1;
    nHeight = oText.bottom - oText.top + 1;
    SetWindowPos(hWnd, nullptr, 0, 0, nWidth, nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace pumo
