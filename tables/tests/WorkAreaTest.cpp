/*
 * Checks how work areas are numbered and selected, and what a shutdown does to a table still open
 * in one. The numbers expected assume that no area is in use when a test starts.
 */
#include "WorkArea.h"

#include "DbCreate.h"
#include "TableTestKit.h"

#include <memory>

namespace pumo::test {
namespace {

class WorkArea : public TableTest {};

TEST_F(WorkArea, NewAreaTakesTheFirstFreeNumber) {
    auto oFirst = std::make_unique<TNewWorkArea>();
    auto oSecond = std::make_unique<TNewWorkArea>();
    ASSERT_NE(oSecond->Get(), nullptr);
    EXPECT_EQ(oSecond->Get()->nNumber, 2);
    EXPECT_EQ(SelectedArea(), 2);
    oFirst.reset();  // number 1 is free again; the selection stays
    EXPECT_EQ(SelectedArea(), 2);
    {
        TNewWorkArea oThird;
        EXPECT_EQ(oThird.Get()->nNumber, 1);
        EXPECT_EQ(SelectedArea(), 1);
    }
    EXPECT_EQ(SelectedArea(), 2);
}

TEST_F(WorkArea, ShutDownClosesTablesStillOpen) {
    auto oArea = std::make_unique<TNewWorkArea>();
    const TFileSystem::THandle hFile = oFiles.CreateTruncate("t.dbf");
    ASSERT_NE(hFile, TFileSystem::kNoHandle);
    oArea->Get()->oTable = std::make_unique<TDbfTable>(oFiles, hFile, "t.dbf");
    ASSERT_TRUE(WriteEmptyTable(*oArea->Get()->oTable, {{"A", 'C', 1}}));
    // Drops the entries for creating and writing, so the log below holds just what closing does.
    oFiles.aLog.clear();

    CloseAllTables();
    EXPECT_EQ(oFiles.aLog, (std::vector<std::string>{"Flush", "Close"}));
    EXPECT_EQ(AreasInUse(), 0u);
    EXPECT_EQ(SelectedArea(), 0);
    EXPECT_EQ(oArea->Get(), nullptr);
    oArea.reset();  // released already: nothing more happens
    EXPECT_EQ(oFiles.aLog.size(), 2u);
    // One field gives 32 + 32 * 1 + 2 = 66 header bytes, and the end-of-file mark makes 67.
    EXPECT_EQ(ReadFile("t.dbf").size(), 67u);
}

}  // namespace
}  // namespace pumo::test
