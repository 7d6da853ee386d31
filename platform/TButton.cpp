#include "TButton.h"

#include "RuntimeError.h"

namespace pumo {

const TClass& TButton::Class() {
    static const TClass oClass("TButton", &TControl::Class(), {"nModalResult"},
                               {{"New", {}}, {"Create", {}}, {"OnClick", {}}});
    return oClass;
}

TButton* TButton::New(TControl* oNewParent) {
    JoinParent(oNewParent);
    return this;
}

void TButton::Create() { CreateChild("Button", WS_TABSTOP | BS_PUSHBUTTON); }

void TButton::OnClick(const std::string& cMethodName, TObject* oTarget) {
    PUMO_PROC("TBUTTON:ONCLICK");
    oOnClick.Bind(cMethodName, oTarget);
}

void TButton::Click() {
    PUMO_PROC("TBUTTON:CLICK");
    oOnClick.Fire(this);
    // nModalResult is 0: the press closes no form.
}

LRESULT TButton::HandleMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // Neither plain Win32 nor IsDialogMessage presses an ordinary push button
    // on Enter; this one is pressed on every key-down, auto-repeat included.
    if (nMsg == WM_KEYDOWN && wParam == VK_RETURN) {
        Click();
        return 0;
    }
    return TControl::HandleMessage(nMsg, wParam, lParam);
}

}  // namespace pumo
