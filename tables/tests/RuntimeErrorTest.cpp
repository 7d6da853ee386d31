/*
 * Checks how a raised error is settled and what an error record captures when it is made.
 * RaiseError returns the handler's answer if the error permits it and throws TAbandon otherwise.
 * The handler is global state, so the tests that raise errors swap it through a scoped object that
 * puts the old one back.
 */
#include "RuntimeError.h"

#include <gtest/gtest.h>

namespace pumo {
namespace {

// Installs a handler for one test and restores the previous one.
class ScopedHandler {
public:
    explicit ScopedHandler(TErrorHandler bHandler) : bOld(SetErrorHandler(std::move(bHandler))) {}
    ~ScopedHandler() { SetErrorHandler(std::move(bOld)); }

private:
    TErrorHandler bOld;
};

TEST(RuntimeError, AnswersThatTheErrorAllowsAreReturned) {
    // Retry needs lCanRetry and Ignore needs lCanDefault; Quit throws even when both are set. A
    // refused answer throws as Quit does.
    struct Case {
        bool lCanRetry, lCanDefault;
        EAnswer nGiven;
        bool lThrows;
    } aCases[] = {
        {true, true, EAnswer::Retry, false},   {true, true, EAnswer::Ignore, false},
        {true, true, EAnswer::Quit, true},     {false, true, EAnswer::Retry, true},
        {true, false, EAnswer::Ignore, true},  {false, false, EAnswer::Ignore, true},
    };
    for (const Case& c : aCases) {
        ScopedHandler oHandler([&](TError&) { return c.nGiven; });
        TError oError = MakeError("DBFNTX", EG_CREATE, 1004);
        oError.lCanRetry = c.lCanRetry;
        oError.lCanDefault = c.lCanDefault;
        if (c.lThrows) {
            EXPECT_THROW(RaiseError(oError), TAbandon);
        } else {
            EXPECT_EQ(RaiseError(oError), c.nGiven);
        }
    }
}

TEST(RuntimeError, WithoutHandlerTheAnswerIsQuit) {
    ScopedHandler oHandler(nullptr);
    TError oError = MakeError("DBFNTX", EG_CREATE, 1004);
    // Both answers are permitted, so the throw can only come from the missing handler.
    oError.lCanRetry = oError.lCanDefault = true;
    EXPECT_THROW(RaiseError(oError), TAbandon);
}

TEST(RuntimeError, RecordCarriesDescriptionAndCallStackInnermostFirst) {
    PUMO_PROC("OUTER");
    // Has to stay directly below the PUMO_PROC line, since it computes that line's number.
    const int nOuterLine = __LINE__ - 1;
    TError oError;
    {
        PUMO_PROC("INNER");
        // The record takes its copy of the call stack here, so INNER stays in it after the block
        // ends and the live stack is back to OUTER.
        oError = MakeError("DBCMD", EG_ARG, 1014);
    }
    EXPECT_EQ(oError.cDescription, "Argument error");
    EXPECT_EQ(oError.nSeverity, ES_ERROR);
    ASSERT_GE(oError.aCallStack.size(), 2u);
    // Tests only the prefix, as the line number inside INNER is not pinned.
    EXPECT_EQ(oError.aCallStack[0].rfind("INNER(", 0), 0u);
    EXPECT_EQ(oError.aCallStack[1], "OUTER(" + std::to_string(nOuterLine) + ")");
    EXPECT_EQ(CallStack().front(), oError.aCallStack[1]);
}

}  // namespace
}  // namespace pumo
