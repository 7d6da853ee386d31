// A form class for toolkit tests: records what the toolkit calls on it and
// offers handlers that tests bind by name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TButton.h"
#include "TForm.h"
#include "TLabel.h"

namespace pumo::testing {

// A form starts with no layout code of its own: CreateForm(true) runs bLayout, which a test may
// replace before New to build other controls or none. Messages and presses then land in the public
// vectors, in order of arrival, for the test to read.
class TProbeForm : public TForm {
public:
    static const TClass& Class() {
        // "NotAHandler" is listed with an empty Handler, so the name is found in the class but has
        // nothing to call.
        static const TClass oClass("TProbeForm", &TForm::Class(), {},
                                   {{"Pressed", Handler(&TProbeForm::Pressed)},
                                    {"Initialized", Handler(&TProbeForm::Initialized)},
                                    {"NotAHandler", {}}});
        return oClass;
    }
    const TClass& ClassInfo() const override { return Class(); }

    // What CreateForm(true) sets up; by default the main form's geometry.
    std::function<void(TProbeForm&)> bLayout = [](TProbeForm& o) { o.MainLayout(); };

    // The call is recorded before the layout runs. The base gets false whatever lCreate was, and
    // an emptied bLayout is skipped, since calling it would throw.
    TForm* CreateForm(bool lCreate) override {
        aCalls.push_back(lCreate ? "CreateForm(true)" : "CreateForm(false)");
        if (lCreate && bLayout) bLayout(*this);
        TForm::CreateForm(false);
        return this;
    }
    void CreateMDIClient() override { aCalls.push_back("CreateMDIClient"); }

    // The sender is stored before bOnPress runs, so a press abandoned halfway still counts.
    void Pressed(TObject* oSender) {
        aSenders.push_back(oSender);
        if (bOnPress) bOnPress();
    }
    void Initialized(TObject*) { aCalls.push_back("OnInitialize"); }

    // ScrollTest relies on these numbers: the button ends at 12 + 186 = 198 and the label at 48 +
    // 14 = 62, both inside the 215 x 66 client area. The form is created before its controls.
    void MainLayout() {
        SetBounds(728, 476, 223, 97);
        SetClientSize(215, 66);
        cText("Probe");
        oFont(TFont().Create("MS Sans Serif", 8, 0, 400));
        lCentered(true);
        Create();
        oButton = (new TButton())->New(this);
        oButton->SetBounds(12, 16, 186, 25);
        oButton->cText("Press");
        oButton->OnClick("Pressed", this);
        oButton->Create();
        oLabel = (new TLabel())->New(this);
        oLabel->SetBounds(8, 48, 34, 14);
        oLabel->cText("Status.");
        oLabel->Create();
    }

    // Moves the window gets while it exists (WM_WINDOWPOSCHANGING).
    std::vector<WINDOWPOS> aMoves;

    std::vector<std::string> aCalls;
    std::vector<TObject*> aSenders;
    std::function<void()> bOnPress;
    // Both pointers stay null when a replaced bLayout doesn't call MainLayout.
    TButton* oButton = nullptr;
    TLabel* oLabel = nullptr;

protected:
    // The structure is copied before the base sees the message, because lParam points to the
    // sender's memory and handlers may change it.
    LRESULT HandleMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) override {
        if (nMsg == WM_WINDOWPOSCHANGING) aMoves.push_back(*reinterpret_cast<WINDOWPOS*>(lParam));
        return TForm::HandleMessage(nMsg, wParam, lParam);
    }
};

}  // namespace pumo::testing
