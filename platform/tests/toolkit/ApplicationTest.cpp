/*
 * Checks how the Application object keeps its list of forms, chooses the main form and ends its
 * message loop. The loop tests post a click to a form's button and then enter the loop, so the
 * bOnPress callback runs its scenario from inside a dispatched message. Form objects are still
 * read after their windows are gone: destroying a window empties the form but does not delete the
 * object. Window handles are saved beforehand, so that IsWindow can be asked about them
 * afterwards.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include <functional>

#include "ProbeForm.h"
#include "ProcessMessages.h"
#include "Runtime.h"
#include "TApplication.h"
#include "WindowTestSupport.h"

namespace pumo::testing {
namespace {

constexpr UINT kLater = WM_APP + 1;  // a message left waiting behind the one that ends the loop

class ApplicationTest : public WindowTest {
protected:
    // Runs the loop after a press of the main form's button; a broken loop
    // is ended by a timer instead of hanging the test.
    void RunAfterPress(TProbeForm& oForm) {
        // Posted rather than sent: the click stays in the queue until Run dispatches it, so the
        // handler runs within the loop under test.
        PostMessageA(oForm.oButton->Handle(), BM_CLICK, 0, 0);
        // A timer without a window gets its id from the return value, and KillTimer needs that id.
        // The callback runs when the loop dispatches the timer message.
        const UINT_PTR nTimer = SetTimer(nullptr, 0, 5000, &ApplicationTest::TimedOut);
        Application->Run();
        KillTimer(nullptr, nTimer);
        EXPECT_FALSE(lTimedOut) << "the loop did not end by itself";
    }
    static void CALLBACK TimedOut(HWND, UINT, UINT_PTR, DWORD) {
        lTimedOut = true;
        Application->lTerminate = true;
    }
    static bool LaterMessageWaits() {
        MSG oMsg;
        // The range holds one message number, so other waiting messages do not count, and
        // PM_NOREMOVE leaves the queue as it was.
        return PeekMessageA(&oMsg, nullptr, kLater, kLater, PM_NOREMOVE) != 0;
    }
    // Static because the timer callback gets no pointer to the fixture.
    static inline bool lTimedOut = false;
};

TEST_F(ApplicationTest, StartsEmptyWithAHiddenOwnerWindowWithoutCaption) {
    EXPECT_EQ(Application->cTitle, "");
    EXPECT_TRUE(Application->aForms.empty());
    EXPECT_EQ(Application->oMainForm, nullptr);
    EXPECT_FALSE(Application->lTerminate);
    EXPECT_FALSE(Application->lSingleInstance);
    EXPECT_EQ(WindowClass(Application->Handle()), "TApplication");
    EXPECT_EQ(WindowText(Application->Handle()), "");
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    EXPECT_EQ(ModalOwnerWindow(), Application->Handle());
}

// The order of the New calls counts, not the order of construction: oFirst is constructed first,
// yet oSecond leads the list and becomes the main form.
TEST_F(ApplicationTest, FirstFormWithAWindowBecomesTheMainFormAndOwnerOfModalBoxes) {
    auto* oFirst = new TProbeForm();
    auto* oSecond = new TProbeForm();
    oSecond->New(Application);  // its window is created first
    oFirst->New(Application);
    EXPECT_EQ(Application->aForms, (std::vector<TForm*>{oSecond, oFirst}));
    EXPECT_EQ(Application->oMainForm, oSecond);
    EXPECT_EQ(ModalOwnerWindow(), oSecond->Handle());
}

TEST_F(ApplicationTest, ClosingTheMainWindowDestroysItAndWhatIsLeftAndEndsTheLoop) {
    auto* oMain = new TProbeForm();
    oMain->New(Application);
    auto* oHidden = new TProbeForm();
    oHidden->New(Application);  // never shown: it cannot take over
    oMain->Show();
    HWND hMain = oMain->Handle();
    HWND hHidden = oHidden->Handle();
    bool lHandlerFinished = false;
    oMain->bOnPress = [&] {
        PostMessageA(hMain, WM_CLOSE, 0, 0);
        // Dispatched from inside the handler: the window goes at once,
        // unasked, and the handler still completes.
        ProcessMessages();
        EXPECT_FALSE(IsWindow(hMain));
        lHandlerFinished = true;
    };
    RunAfterPress(*oMain);
    EXPECT_TRUE(lHandlerFinished);
    EXPECT_FALSE(IsWindow(hMain));
    EXPECT_FALSE(IsWindow(hHidden));
    EXPECT_TRUE(Application->aForms.empty());
    EXPECT_EQ(Application->oMainForm, nullptr);
    EXPECT_TRUE(Application->lTerminate);
    EXPECT_EQ(oMain->oButton->Handle(), nullptr);  // the components' windows went with it
    EXPECT_TRUE(oMain->aControls.empty());
}

TEST_F(ApplicationTest, AVisibleFormTakesOverWhenTheMainWindowCloses) {
    auto* oMain = new TProbeForm();
    oMain->New(Application);
    auto* oOther = new TProbeForm();
    oOther->New(Application);
    oMain->Show();
    oOther->Show();
    // The main window goes while the other form's click is still queued. If the loop ended here,
    // that click would never be dispatched and oOther would record no sender; its single entry
    // shows that the loop went on until its own window closed.
    oMain->bOnPress = [&] { DestroyWindow(oMain->Handle()); };
    oOther->bOnPress = [&] { PostMessageA(oOther->Handle(), WM_CLOSE, 0, 0); };
    PostMessageA(oOther->oButton->Handle(), BM_CLICK, 0, 0);  // waits behind the first press
    RunAfterPress(*oMain);
    EXPECT_EQ(oMain->aSenders.size(), 1u);
    EXPECT_EQ(oOther->aSenders.size(), 1u);
    EXPECT_TRUE(Application->lTerminate);
    EXPECT_TRUE(Application->aForms.empty());
}

// The end test follows each completely handled message: whatever ends the
// loop, the message posted behind it is not dispatched.
class LoopEndTest : public ApplicationTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LoopEndTest, LoopEndsAfterTheMessageThatEndedIt) {
    const std::string cHow = GetParam();
    auto* oMain = new TProbeForm();
    oMain->New(Application);
    oMain->Show();
    oMain->bOnPress = [&] {
        // Queued before the loop is told to end, so it is already waiting when the handler
        // returns. It goes to the application's hidden window because messages posted to the main
        // window would be lost in the "destroyed" case.
        PostMessageA(Application->Handle(), kLater, 0, 0);
        if (cHow == "lTerminate") Application->lTerminate = true;
        if (cHow == "stop") RequestStop();
        if (cHow == "quit") RequestQuit();
        if (cHow == "destroyed") DestroyWindow(oMain->Handle());
    };
    RunAfterPress(*oMain);
    EXPECT_EQ(oMain->aSenders.size(), 1u);
    EXPECT_TRUE(LaterMessageWaits());
}

// The parameter also becomes the suffix of the test name, as in "/quit", so a failure names the
// way the loop was ended.
INSTANTIATE_TEST_SUITE_P(Ends, LoopEndTest, ::testing::Values("lTerminate", "stop", "quit", "destroyed"),
                         [](const auto& oInfo) { return std::string(oInfo.param); });

TEST_F(ApplicationTest, EndingTheApplicationDestroysTheHiddenWindowAndTheFormsItOwns) {
    auto* oMain = new TProbeForm();
    oMain->New(Application);
    oMain->Show();
    HWND hHidden = Application->Handle();
    HWND hMain = oMain->Handle();
    HWND hButton = oMain->oButton->Handle();
    // The handles must be read before this call, since Application is null after it.
    EndApplicationObject();
    EXPECT_EQ(Application, nullptr);
    EXPECT_FALSE(IsWindow(hHidden));
    EXPECT_FALSE(IsWindow(hMain));
    EXPECT_FALSE(IsWindow(hButton));
    EXPECT_EQ(ModalOwnerWindow(), nullptr);
}

}  // namespace
}  // namespace pumo::testing
