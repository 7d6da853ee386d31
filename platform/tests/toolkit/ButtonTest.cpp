/*
 * Checks TButton on real windows: binding a handler by name, calling it with the button as sender,
 * the window style, and presses by message or key. The probe form and TTarget record presses in
 * aSenders, and the tests count the entries to learn whether a handler ran. A sent BM_CLICK is
 * finished when SendMessageA returns, while posted clicks and keys need ProcessMessages before the
 * result can be checked.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ProbeForm.h"
#include "ProcessMessages.h"
#include "Runtime.h"
#include "TApplication.h"
#include "WindowTestSupport.h"

namespace pumo::testing {
namespace {

using ButtonTest = WindowTest;

// An object other than the button's parent, to show that the name is
// looked up on the target of the binding.
class TTarget : public TObject {
public:
    // The class record is built on the first call and shared from then on. Its last argument lists
    // the methods that can be found by name, here "Hit". ClassInfo hands out the same record
    // through a TObject pointer, which is how a binding can search a target whose type it does not
    // know.
    static const TClass& Class() {
        static const TClass oClass("TTarget", &TObject::Class(), {}, {{"Hit", Handler(&TTarget::Hit)}});
        return oClass;
    }
    const TClass& ClassInfo() const override { return Class(); }
    void Hit(TObject* oSender) { aSenders.push_back(oSender); }
    std::vector<TObject*> aSenders;
};

TEST_F(ButtonTest, BindingLooksTheNameUpOnTheTargetAndRefusesAnUnknownOne) {
    struct Case {
        const char* cName;
        bool lAccepted;
    } aCases[] = {
        {"Pressed", true}, {"PRESSED", true},     // names of the language are case-insensitive
        {"Missing", false}, {"NotAHandler", false}, // a method that takes no sender
        {"", false},        {"Hit", false},         // the target's method, not another class's
    };
    auto* oForm = new TProbeForm();
    oForm->bLayout = [](TProbeForm& o) { o.Create(); };
    oForm->New(Application);
    for (const Case& c : aCases) {
        auto* oButton = (new TButton())->New(oForm);
        oButton->SetBounds(10, 10, 80, 25);
        oButton->Create();
        oButton->OnClick("Pressed", oForm);  // a binding that a refusal must undo
        // Emptied after the first binding, so an entry found below comes from the call under test.
        aErrors.clear();
        if (c.lAccepted) {
            EXPECT_NO_THROW(oButton->OnClick(c.cName, oForm)) << c.cName;
            EXPECT_TRUE(aErrors.empty()) << c.cName;
        } else {
            EXPECT_THROW(oButton->OnClick(c.cName, oForm), TAbandon) << c.cName;
            ASSERT_EQ(aErrors.size(), 1u) << c.cName;
            const TError& oError = aErrors[0];
            EXPECT_EQ(oError.cSubSystem, "BASE");
            EXPECT_EQ(oError.nGenCode, EG_NOMETHOD);
            EXPECT_EQ(oError.nSubCode, 1004);
            EXPECT_EQ(oError.cDescription, "No exported method");
            EXPECT_EQ(oError.cOperation, c.cName);
            EXPECT_FALSE(oError.lCanRetry);
            EXPECT_FALSE(oError.lCanDefault);
        }
        // A refusal also drops the earlier binding. For "Missing" the button was bound to
        // "Pressed", but after the exception IsBound is false and the click adds 0 senders; for
        // "PRESSED" it adds 1.
        EXPECT_EQ(oButton->ClickEvent().IsBound(), c.lAccepted) << c.cName;
        oForm->aSenders.clear();
        SendMessageA(oButton->Handle(), BM_CLICK, 0, 0);
        EXPECT_EQ(oForm->aSenders.size(), c.lAccepted ? 1u : 0u) << c.cName;
    }
}

TEST_F(ButtonTest, ClickCallsTheBoundMethodOfTheTargetWithTheButtonAsSender) {
    auto* oForm = new TProbeForm();
    oForm->New(Application);
    // The button is bound to an object on the stack, so its presses must be handled before the
    // test returns.
    TTarget oTarget;
    auto* oOther = (new TButton())->New(oForm);
    oOther->SetBounds(10, 70, 50, 20);
    oOther->Create();
    oOther->OnClick("Hit", &oTarget);

    SendMessageA(oOther->Handle(), BM_CLICK, 0, 0);              // sent
    PostMessageA(oForm->oButton->Handle(), BM_CLICK, 0, 0);      // posted
    ProcessMessages();
    // Comparing whole lists shows that neither press reached the other button's target and that
    // neither was delivered twice.
    EXPECT_EQ(oTarget.aSenders, (std::vector<TObject*>{oOther}));
    EXPECT_EQ(oForm->aSenders, (std::vector<TObject*>{oForm->oButton}));
    EXPECT_TRUE(IsWindow(oForm->Handle()));  // a press closes no form
    EXPECT_EQ(oForm->oButton->nModalResult, 0);
}

TEST_F(ButtonTest, ButtonIsAnOrdinaryPushButtonAndATabStop) {
    auto* oForm = new TProbeForm();
    oForm->New(Application);
    HWND hButton = oForm->oButton->Handle();
    EXPECT_EQ(WindowClass(hButton), "Button");
    EXPECT_EQ(WindowText(hButton), "Press");
    const LONG nStyle = GetWindowLongA(hButton, GWL_STYLE);
    // The button types are numbers within a mask, not single bits, and BS_PUSHBUTTON is 0. A plain
    // bit test could not detect it, so the masked value is compared.
    EXPECT_EQ(nStyle & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_TRUE(nStyle & WS_TABSTOP);
    EXPECT_TRUE(nStyle & WS_VISIBLE);
    EXPECT_EQ(GetParent(hButton), oForm->Handle());
}

// While a stop or quit request is pending a press starts no new work.
class ButtonRequestTest : public WindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ButtonRequestTest, PressDoesNotCallTheHandlerWhileARequestIsPending) {
    auto* oForm = new TProbeForm();
    oForm->New(Application);
    // The request comes after New, so the form is set up normally and just the presses meet a
    // pending request. Both ways in are tried: the window message and a direct call of Click.
    if (std::string(GetParam()) == "stop") RequestStop();
    if (std::string(GetParam()) == "quit") RequestQuit();
    SendMessageA(oForm->oButton->Handle(), BM_CLICK, 0, 0);
    oForm->oButton->Click();
    EXPECT_TRUE(oForm->aSenders.empty());
}

INSTANTIATE_TEST_SUITE_P(Requests, ButtonRequestTest, ::testing::Values("stop", "quit"),
                         [](const auto& oInfo) { return std::string(oInfo.param); });

// Enter presses the focused button on every key-down, auto-repeat included;
// Space presses it once, on release; Escape does nothing.
TEST_F(ButtonTest, KeyboardPressesTheFocusedButton) {
    // nRepeats counts the extra key-downs after the first. With 3 repeats there are four
    // key-downs, so Enter gives 4 presses, but Space still gives 1 for its single release.
    struct Case {
        UINT nKey;
        int nRepeats;
        size_t nPresses;
    } aCases[] = {{VK_RETURN, 0, 1}, {VK_RETURN, 3, 4}, {VK_SPACE, 0, 1}, {VK_SPACE, 3, 1}, {VK_ESCAPE, 2, 0}};
    auto* oForm = new TProbeForm();
    oForm->New(Application);
    oForm->Show();
    // An assertion that stops the test, because without the focus on the button the counts below
    // would say nothing about it.
    ASSERT_EQ(GetFocus(), oForm->oButton->Handle());
    for (const Case& c : aCases) {
        oForm->aSenders.clear();
        PostKey(c.nKey, c.nRepeats);
        ProcessMessages();
        EXPECT_EQ(oForm->aSenders.size(), c.nPresses) << c.nKey << " x" << c.nRepeats;
        EXPECT_TRUE(IsWindowVisible(oForm->Handle()));
        // The next case relies on the focus too, so no key may move it.
        EXPECT_EQ(GetFocus(), oForm->oButton->Handle());
    }
}

}  // namespace
}  // namespace pumo::testing
