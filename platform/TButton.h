// A push button: a child window of the system class "Button", a tab stop,
// neither default nor cancel button. Its click event is bound by method name.
#pragma once

#include <string>

#include "TControl.h"
#include "TEvent.h"

namespace pumo {

class TButton : public TControl {
public:
    static const TClass& Class();
    const TClass& ClassInfo() const override { return Class(); }

    // Stores the parent, which owns the button from here on.
    TButton* New(TControl* oNewParent);
    void Create() override;

    // Binds the click to the method of that name of oTarget (the object that
    // makes the binding); an unknown name is refused at once.
    void OnClick(const std::string& cMethodName, TObject* oTarget);

    // A press: calls the bound method with the button as oSender.
    void Click();

    int nModalResult = 0;  // 0: a press closes no form

    const TEvent& ClickEvent() const { return oOnClick; }

protected:
    LRESULT HandleMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) override;

private:
    TEvent oOnClick;
};

}  // namespace pumo
