/*
 * Checks the bytes, the order of file operations and the failure behaviour of the table writer, by
 * writing small tables through a recording file layer and reading the results back from disk.
 * Tests either call Written for the finished bytes or drive OpenTable, WriteEmptyTable and Close
 * themselves when the log or a failure matters. The file layer's clock and short-write settings
 * are shared fixture state, so a test sets them before the write they should affect. Expected
 * sizes all follow one sum: 32 header bytes, 32 for each column and 3 closing bytes.
 */
#include "DbfWriter.h"

#include "TableTestKit.h"

#include <memory>

namespace pumo::test {
namespace {

class DbfWriter : public TableTest {
protected:
    // The log is cleared after creation, so expected logs start with the writer's own first
    // operation and contain no "Create" entry.
    std::unique_ptr<TDbfTable> OpenTable(const std::string& cName) {
        const TFileSystem::THandle hFile = oFiles.CreateTruncate(cName.c_str());
        EXPECT_NE(hFile, TFileSystem::kNoHandle);
        oFiles.aLog.clear();
        return std::make_unique<TDbfTable>(oFiles, hFile, cName);
    }

    // A whole table of the given columns; its bytes.
    TBytes Written(const std::vector<TColumn>& aColumns) {
        // Repeated calls in one test reuse the same name, and creation truncates the file, so no
        // bytes of an earlier case remain.
        std::unique_ptr<TDbfTable> oTable = OpenTable("t.dbf");
        EXPECT_TRUE(WriteEmptyTable(*oTable, aColumns));
        EXPECT_TRUE(oTable->Close());
        return ReadFile("t.dbf");
    }
};

// Same columns, order and widths as the golden bytes; the widths add up to 330, which with one
// extra byte gives the record length of 331.
std::vector<TColumn> CustomersColumns() {
    return {{"CODIGO", 'C', 10},    {"NOMBRE", 'C', 60},    {"CALLE", 'C', 30},
            {"EXTERIOR", 'C', 20},  {"INTERIOR", 'C', 20},  {"COLONIA", 'C', 30},
            {"MUNICIPIO", 'C', 30}, {"CIUDAD", 'C', 30},    {"ESTADO", 'C', 15},
            {"CODPOS", 'C', 10},    {"RFC", 'C', 15},       {"TELEFONO1", 'C', 20},
            {"TELEFONO2", 'C', 20}, {"TELEFONO3", 'C', 20}};
}

TEST_F(DbfWriter, CustomersTableMatchesTheWorkedExample) {
    const TBytes aGolden = CustomersGolden();
    // 32 + 14 * 32 + 3 = 483. Stopping here on a wrong golden size keeps a damaged expectation
    // from looking like a writer error.
    ASSERT_EQ(aGolden.size(), 483u);
    EXPECT_EQ(Written(CustomersColumns()), aGolden);
}

TEST_F(DbfWriter, WritesInFourOperationsThenFlushesAtClose) {
    std::unique_ptr<TDbfTable> oTable = OpenTable("t.dbf");
    ASSERT_TRUE(WriteEmptyTable(*oTable, CustomersColumns()));
    EXPECT_FALSE(oTable->lHeaderPending);
    EXPECT_TRUE(oTable->lDataWritten);
    ASSERT_TRUE(oTable->Close());
    // The end mark goes to the last byte first, 482, and the length is then set to 483, so the
    // file has its full size before the header is written. The final write of 451 bytes is 14 * 32
    // descriptor bytes plus 3 closing bytes, which lays the mark down a second time.
    const std::vector<std::string> aExpected = {
        "Date", "Write 482 1", "SetLength 483", "Write 0 32", "Write 32 451", "Flush", "Close"};
    EXPECT_EQ(oFiles.aLog, aExpected);
}

TEST_F(DbfWriter, CloseWithoutDataWrittenDoesNotFlush) {
    std::unique_ptr<TDbfTable> oTable = OpenTable("t.dbf");
    ASSERT_TRUE(oTable->Close());
    EXPECT_EQ(oFiles.aLog, std::vector<std::string>{"Close"});
    EXPECT_FALSE(oTable->IsOpen());
}

// The year byte is the year minus 1900, cut to eight bits: 2016 gives 116 (0x74), 2024 gives 124
// (0x7C) and 2156 gives 256, which wraps to 0x00. The date changes before each write, so a date
// cached from an earlier table would fail.
TEST_F(DbfWriter, YearByteIsModulo256AndDateIsReadWhenTheHeaderIsWritten) {
    const struct {
        TDate oDate;
        const char* cBytes1to3;
    } aCases[] = {
        {{2016, 12, 31}, "74 0C 1F"},
        {{2024, 3, 5}, "7C 03 05"},
        {{2156, 1, 1}, "00 01 01"},
    };
    for (const auto& c : aCases) {
        oFiles.oDate = c.oDate;
        const TBytes aFile = Written({{"A", 'C', 1}});
        ASSERT_GE(aFile.size(), 4u);
        EXPECT_EQ(TBytes(aFile.begin() + 1, aFile.begin() + 4), Hex(c.cBytes1to3))
            << c.oDate.nYear;
    }
}

TEST_F(DbfWriter, DescriptorBytesFollowTheColumn) {
    // Byte 17 has two uses: decimals for the numeric types, and the high byte of the width for a
    // character column. A width of 300 is 0x012C, stored as 0x2C in byte 16 and 0x01 in byte 17.
    // The record length is the width plus one, here 301.
    const struct {
        TColumn oColumn;
        const char* cName0to10;
        std::uint8_t nByte11, nByte16, nByte17, nByte18;
        std::uint16_t nRecordLength;
    } aCases[] = {
        // exactly 10 characters fill bytes 0-9; byte 10 stays 0x00
        {{"REFERENCIA", 'C', 30}, "52 45 46 45 52 45 4E 43 49 41 00", 0x43, 0x1E, 0x00, 0, 31},
        // a longer name keeps its first 10
        {{"ABCDEFGHIJKLMNOP", 'C', 5}, "41 42 43 44 45 46 47 48 49 4A 00", 0x43, 0x05, 0x00, 0,
         6},
        // a character width above 255 takes two bytes
        {{"WIDE", 'C', 300}, "57 49 44 45 00 00 00 00 00 00 00", 0x43, 0x2C, 0x01, 0, 301},
        {{"TOTAL", 'N', 12, 2}, "54 4F 54 41 4C 00 00 00 00 00 00", 0x4E, 0x0C, 0x02, 0, 13},
        // a character column never stores decimals
        {{"MEMO", 'C', 10, 7}, "4D 45 4D 4F 00 00 00 00 00 00 00", 0x43, 0x0A, 0x00, 0, 11},
        {{"RATE", 'F', 20, 3}, "52 41 54 45 00 00 00 00 00 00 00", 0x46, 0x14, 0x03, 0, 21},
        {{"OK", 'L', 1, 0, 0x05}, "4F 4B 00 00 00 00 00 00 00 00 00", 0x4C, 0x01, 0x00, 5, 2},
    };
    for (const auto& c : aCases) {
        const TBytes aFile = Written({c.oColumn});
        // One column gives 32 + 32 + 3 = 67 bytes, so its descriptor starts at 32 and the closing
        // bytes at 64.
        ASSERT_EQ(aFile.size(), 67u) << c.oColumn.cName;
        EXPECT_EQ(TBytes(aFile.begin() + 32, aFile.begin() + 43), Hex(c.cName0to10));
        EXPECT_EQ(aFile[32 + 11], c.nByte11) << c.oColumn.cName;
        EXPECT_EQ(aFile[32 + 16], c.nByte16) << c.oColumn.cName;
        EXPECT_EQ(aFile[32 + 17], c.nByte17) << c.oColumn.cName;
        EXPECT_EQ(aFile[32 + 18], c.nByte18) << c.oColumn.cName;
        for (int i : {12, 13, 14, 15, 19, 25, 31}) EXPECT_EQ(aFile[32 + i], 0) << i;
        // The record length is stored low byte first; the shift binds tighter than the bitwise or,
        // so no parentheses are needed.
        EXPECT_EQ(aFile[10] | aFile[11] << 8, c.nRecordLength) << c.oColumn.cName;
        EXPECT_EQ(TBytes(aFile.begin() + 64, aFile.end()), Hex("0D 00 1A"));
    }
}

TEST_F(DbfWriter, TableWithoutColumnsIsHeaderTerminatorAndMark) {
    const TBytes aFile = Written({});
    ASSERT_EQ(aFile.size(), 35u);
    // Header length 0x0022 is 34, the 32 fixed bytes plus two terminator bytes; the record length
    // is 1 even with no columns.
    EXPECT_EQ(TBytes(aFile.begin() + 8, aFile.begin() + 12), Hex("22 00 01 00"));
    EXPECT_EQ(TBytes(aFile.begin() + 32, aFile.end()), Hex("0D 00 1A"));
}

TEST_F(DbfWriter, ShortHeaderWriteRaisesTheWriteErrorAndWritesNoDescriptors) {
    // Writes count from 0 and the count restarts when a file is created, so this one setting hits
    // the header in each pass of the loop.
    oFiles.nShortWrite = 1;  // after the mark: the header
    // The error permits neither retry nor default, so each of the three answers has to end in
    // TAbandon.
    for (EAnswer nAnswer : {EAnswer::Quit, EAnswer::Retry, EAnswer::Ignore}) {
        oHandler.aRaised.clear();
        oHandler.bAnswer = [&](TError&) { return nAnswer; };
        std::unique_ptr<TDbfTable> oTable = OpenTable("t.dbf");
        EXPECT_THROW(WriteEmptyTable(*oTable, CustomersColumns()), TAbandon);

        EXPECT_FALSE(oTable->IsOpen()) << "closed before the abandon leaves the writer";
        // Flush still appears because the mark had already been written when the header failed;
        // the descriptor write of 451 bytes must not.
        const std::vector<std::string> aExpected = {"Date", "Write 482 1", "SetLength 483",
                                                    "Write 0 32", "Flush", "Close"};
        EXPECT_EQ(oFiles.aLog, aExpected);
        ASSERT_EQ(oHandler.aRaised.size(), 1u);
        const TError& oError = oHandler.aRaised[0];
        EXPECT_EQ(oError.cSubSystem, "DBFNTX");
        EXPECT_EQ(oError.nGenCode, 24);
        EXPECT_EQ(oError.cDescription, "Write error");
        EXPECT_EQ(oError.nSubCode, 1011);
        EXPECT_EQ(oError.cFileName, "t.dbf");
        EXPECT_EQ(oError.nOsCode, OS_DISK_FULL);
        EXPECT_EQ(oError.nSeverity, 2);
        EXPECT_FALSE(oError.lCanRetry);
        EXPECT_FALSE(oError.lCanDefault);
        EXPECT_EQ(oError.cOperation, "");
        const TBytes aFile = ReadFile("t.dbf");
        // The length was set before the header write, so even the failed file has its full size
        // and its end mark.
        ASSERT_EQ(aFile.size(), 483u);
        EXPECT_EQ(aFile[482], 0x1A);
    }
}

TEST_F(DbfWriter, ShortDescriptorWriteFailsWithoutAnError) {
    std::unique_ptr<TDbfTable> oTable = OpenTable("t.dbf");
    oFiles.nShortWrite = 2;  // the descriptor block
    // Of the 451 bytes asked for, 351 reach the file. Unlike a short header, this is reported
    // through the false result alone, with the table already closed.
    oFiles.nShortBy = 100;
    EXPECT_FALSE(WriteEmptyTable(*oTable, CustomersColumns()));
    EXPECT_FALSE(oTable->IsOpen());
    EXPECT_TRUE(oHandler.aRaised.empty());
    EXPECT_EQ(oFiles.aLog.back(), "Close");
    const TBytes aFile = ReadFile("t.dbf");
    ASSERT_EQ(aFile.size(), 483u);
    const TBytes aGolden = CustomersGolden();
    // The header was complete before the descriptors failed. The comparison includes the date
    // bytes, so the fixture's initial date has to be 5 March 2024.
    EXPECT_EQ(TBytes(aFile.begin(), aFile.begin() + 32), TBytes(aGolden.begin(), aGolden.begin() + 32));
}

}  // namespace
}  // namespace pumo::test
