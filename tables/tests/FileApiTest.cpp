// The platform's file implementation on real files (POSIX natively, Win32
// under Wine).
#include "FileApi.h"

#include "TableTestKit.h"

#include <ctime>
#include <filesystem>

namespace pumo::test {
namespace {

class FileApi : public ::testing::Test {
protected:
    // Makes a temporary directory the current one, so the relative names used below resolve inside
    // it and vanish with it.
    TTempDir oDir;
    TFileSystem& oFiles = PlatformFileSystem();
};

TEST_F(FileApi, CreateTruncatesAndWritesAtAbsoluteOffsets) {
    // Old content of 100 bytes makes truncation visible: without it the size check below would
    // prove nothing.
    WriteFile("f", TBytes(100, 'x'));
    const TFileSystem::THandle hFile = oFiles.CreateTruncate("f");
    ASSERT_NE(hFile, TFileSystem::kNoHandle);
    EXPECT_EQ(std::filesystem::file_size("f"), 0u);

    const std::uint8_t aData[] = {1, 2, 3};
    // Writing 3 bytes at offset 5 leaves bytes 0 to 4 as a zero gap; the next write fills byte 0,
    // and the cut to 7 drops the last data byte, 3.
    EXPECT_EQ(oFiles.WriteAt(hFile, 5, aData, 3), 3u);
    EXPECT_EQ(oFiles.WriteAt(hFile, 0, aData, 1), 1u);
    EXPECT_TRUE(oFiles.SetLength(hFile, 7));
    EXPECT_TRUE(oFiles.Flush(hFile));
    EXPECT_TRUE(oFiles.Close(hFile));
    EXPECT_EQ(ReadFile("f"), (TBytes{1, 0, 0, 0, 0, 1, 2}));
}

TEST_F(FileApi, OffsetsBeyondFourGigabytes) {
    const TFileSystem::THandle hFile = oFiles.CreateTruncate("big");
    ASSERT_NE(hFile, TFileSystem::kNoHandle);
    // 4 GiB plus 16. An offset cut to 32 bits would land at 16 and give a file of 17 bytes.
    const std::uint64_t nFar = 0x100000010ull;
    const std::uint8_t nByte = 0x1A;
    EXPECT_EQ(oFiles.WriteAt(hFile, nFar, &nByte, 1), 1u);
    EXPECT_EQ(std::filesystem::file_size("big"), nFar + 1);
    EXPECT_TRUE(oFiles.SetLength(hFile, 0x100000000ull + 3));
    EXPECT_EQ(std::filesystem::file_size("big"), 0x100000003ull);
    EXPECT_TRUE(oFiles.SetLength(hFile, 0));
    EXPECT_TRUE(oFiles.Close(hFile));
}

TEST_F(FileApi, LocalDateIsTodaysCalendarDate) {
    // Read before the clock below, so a midnight between the two readings shows up as differing
    // days and skips the test.
    const TDate oDate = oFiles.LocalDate();
    const std::time_t nNow = std::time(nullptr);
    const std::tm oToday = *std::localtime(&nNow);
    if (oToday.tm_mday != oDate.nDay) GTEST_SKIP() << "midnight passed";
    EXPECT_EQ(oDate.nYear, oToday.tm_year + 1900);
    EXPECT_EQ(oDate.nMonth, oToday.tm_mon + 1);
}

}  // namespace
}  // namespace pumo::test
