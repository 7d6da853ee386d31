/*
 * Checks the text FormatFaultReport builds from an exception code and an array of procedure
 * frames: the code and its name on two lines, then one line per procedure, all within the size of
 * the caller's buffer.
 */
#include "FaultHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowFinder.h"

namespace pumo {
namespace {

TEST(FaultReport, NamesTheFaultAfterItsCode) {
    struct Case {
        DWORD nCode;
        const char* cFirstLines;
    } aCases[] = {
        {EXCEPTION_ACCESS_VIOLATION, "GPF (Code = C0000005):\r\nAccess violation"},
        {EXCEPTION_STACK_OVERFLOW, "GPF (Code = C00000FD):\r\nStack overflow"},
        {EXCEPTION_INT_DIVIDE_BY_ZERO, "GPF (Code = C0000094):\r\nInteger division by zero"},
        {EXCEPTION_ILLEGAL_INSTRUCTION, "GPF (Code = C000001D):\r\nIllegal instruction"},
        {EXCEPTION_FLT_DIVIDE_BY_ZERO, "GPF (Code = C000008E):\r\nFloating-point division by zero"},
        {0xE0001234, "GPF (Code = E0001234):\r\nUnknown exception"},
    };
    // A null frame array with a count of 0 gives the two header lines with no line break after
    // them.
    for (const Case& c : aCases) {
        char cText[256];
        FormatFaultReport(cText, sizeof cText, c.nCode, nullptr, 0);
        EXPECT_EQ(std::string(cText), c.cFirstLines);
    }
}

TEST(FaultReport, ListsAtMostTwentyProceduresInnermostFirst) {
    std::vector<std::string> aNames;
    std::vector<TProcFrame> aFrames;
    // The names are complete before the first frame is made: the frames keep c_str() pointers,
    // which a growing vector could invalidate.
    for (int i = 0; i < 25; ++i) aNames.push_back("PROC" + std::to_string(i));
    for (int i = 0; i < 25; ++i) aFrames.push_back(TProcFrame{aNames[i].c_str(), 100 + i});

    char cText[2048];
    FormatFaultReport(cText, sizeof cText, EXCEPTION_ACCESS_VIOLATION, aFrames.data(), 3);
    EXPECT_EQ(std::string(cText),
              "GPF (Code = C0000005):\r\nAccess violation\r\nPROC2(102)\r\nPROC1(101)\r\nPROC0(100)");

    FormatFaultReport(cText, sizeof cText, EXCEPTION_ACCESS_VIOLATION, aFrames.data(), aFrames.size());
    const std::vector<std::string> aLines = test::LinesOf(cText);
    // The frames are stored outermost first and reported in reverse. Of 25, the 20 innermost
    // remain, PROC24 down to PROC5, below the two header lines.
    ASSERT_EQ(aLines.size(), 2 + kFaultReportProcs);
    EXPECT_EQ(aLines[2], "PROC24(124)");
    EXPECT_EQ(aLines.back(), "PROC5(105)");

    // A small buffer is cut, never overrun.
    char cSmall[16];
    FormatFaultReport(cSmall, sizeof cSmall, EXCEPTION_ACCESS_VIOLATION, aFrames.data(), aFrames.size());
    // 15 characters and the terminating zero fill the 16 bytes.
    EXPECT_EQ(std::string(cSmall), "GPF (Code = C00");
}

}  // namespace
}  // namespace pumo
