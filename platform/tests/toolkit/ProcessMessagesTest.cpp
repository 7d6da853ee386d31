/*
 * Drives real button presses through the message queue and checks how ProcessMessages empties it,
 * also when called from within a press handler. Presses are posted to the probe form's button,
 * reach TProbeForm::Pressed and run the test's bOnPress closure there. The closures log a start
 * and an end step per run, so the order of the log shows how runs nest.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "ProbeForm.h"
#include "ProcessMessages.h"
#include "RuntimeError.h"
#include "TApplication.h"
#include "WindowTestSupport.h"

namespace pumo::testing {
namespace {

using ProcessMessagesTest = WindowTest;

TEST_F(ProcessMessagesTest, DispatchesEverythingWaitingAndNeverWaits) {
    auto* oForm = new TProbeForm();
    oForm->New(Application);
    oForm->Show();
    // Windows makes WM_PAINT from the invalid region once no posted message is left, so the peek
    // below would still find one if painting had been skipped.
    InvalidateRect(oForm->Handle(), nullptr, TRUE);
    for (int i = 0; i < 3; ++i) PostMessageA(oForm->oButton->Handle(), BM_CLICK, 0, 0);
    const DWORD nStart = GetTickCount();
    ProcessMessages();
    EXPECT_EQ(oForm->aSenders.size(), 3u);
    MSG oMsg;
    EXPECT_FALSE(PeekMessageA(&oMsg, nullptr, 0, 0, PM_NOREMOVE));  // paint requests included
    ProcessMessages();  // an empty queue returns at once
    EXPECT_LT(GetTickCount() - nStart, 1000u);
}

// A press dispatched inside another press's ProcessMessages is a complete
// nested run; when it is abandoned, the outer run is abandoned too.
TEST_F(ProcessMessagesTest, NestedPressRunsCompletelyAndItsAbandonReachesTheOuterOne) {
    auto* oForm = new TProbeForm();
    oForm->New(Application);
    std::vector<std::string> aSteps;
    int nRun = 0;
    oForm->bOnPress = [&] {
        // A local copy is needed: by the time the outer run resumes, the nested one has raised
        // nRun to 2.
        const int nThis = ++nRun;
        aSteps.push_back("start " + std::to_string(nThis));
        // Posted, not sent, so the second press starts inside the ProcessMessages call below.
        if (nThis == 1) PostMessageA(oForm->oButton->Handle(), BM_CLICK, 0, 0);
        ProcessMessages();
        if (nThis == 2) {
            TError oError = MakeError("DBFNTX", EG_CREATE, 1004);
            RaiseError(oError);  // answered with Quit by the test's handler
        }
        aSteps.push_back("end " + std::to_string(nThis));
    };
    SendMessageA(oForm->oButton->Handle(), BM_CLICK, 0, 0);
    // Run 2 raises its error before its end step and run 1 is abandoned inside ProcessMessages, so
    // neither end is logged. The single error shows that the abandon isn't raised again on its way
    // out.
    EXPECT_EQ(aSteps, (std::vector<std::string>{"start 1", "start 2"}));
    EXPECT_EQ(aErrors.size(), 1u);
}

// Run 1 posts a press, run 2 starts inside run 1's ProcessMessages, finds nothing more to dispatch
// and ends, and then run 1 ends.
TEST_F(ProcessMessagesTest, NestedPressThatEndsNormallyLetsTheOuterRunFinish) {
    auto* oForm = new TProbeForm();
    oForm->New(Application);
    std::vector<std::string> aSteps;
    int nRun = 0;
    oForm->bOnPress = [&] {
        const int nThis = ++nRun;
        aSteps.push_back("start " + std::to_string(nThis));
        if (nThis == 1) PostMessageA(oForm->oButton->Handle(), BM_CLICK, 0, 0);
        ProcessMessages();
        aSteps.push_back("end " + std::to_string(nThis));
    };
    SendMessageA(oForm->oButton->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(aSteps, (std::vector<std::string>{"start 1", "start 2", "end 2", "end 1"}));
}

}  // namespace
}  // namespace pumo::testing
