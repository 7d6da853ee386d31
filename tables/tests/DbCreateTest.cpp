/*
 * Checks DBCREATE from its arguments down to the bytes on disk, with a file system that records
 * operations and an error handler whose answers the tests script. A test sets the faults in oFiles
 * and the answer in oHandler.bAnswer, calls DBCREATE, then compares the result with the raised
 * records, the operation log and the file read back. Three outcomes are kept apart: true, false
 * and an abandon by TAbandon. Log and raised errors pile up within a test, so loops over cases
 * clear them where they count or index entries.
 */
#include "DbCreate.h"

#include "TableTestKit.h"
#include "WorkArea.h"

#include <cmath>
#include <memory>

namespace pumo::test {
namespace {

class DbCreate : public TableTest {
protected:
    // DBCREATE must abandon after raising exactly one error; returns it.
    TError AbandonedWith(const TValue& cName, const TValue& aStruct) {
        // Earlier calls in the same test may have left records, and the count of one below must
        // cover this call alone.
        oHandler.aRaised.clear();
        EXPECT_THROW(DBCREATE(cName, aStruct), TAbandon);
        EXPECT_EQ(oHandler.aRaised.size(), 1u);
        // The checks above do not stop the test, and back() on an empty list would be undefined.
        // An empty record lets the caller's own checks fail instead.
        return oHandler.aRaised.empty() ? TError{} : oHandler.aRaised.back();
    }

    // The descriptor of column i of file cName.
    static TBytes DescriptorOf(const TBytes& aFile, std::size_t i) {
        // Column 0 takes bytes 32 to 63, so descriptor i ends at 64 + 32 * i. A shorter file gives
        // an empty result, which is why the tests assert the file size before they index into a
        // descriptor.
        if (aFile.size() < 64 + 32 * i) return {};
        return TBytes(aFile.begin() + 32 + 32 * i, aFile.begin() + 64 + 32 * i);
    }

    static unsigned U16At(const TBytes& aFile, std::size_t nAt) {
        // Low byte first: A2 02 reads as 0x02A2, which is 674. The ~0u for a place past the end
        // lies above 65535, so it cannot pass for a stored 16-bit number.
        return aFile.size() > nAt + 1 ? aFile[nAt] | aFile[nAt + 1] << 8 : ~0u;
    }
};

// Holds what argument errors have in common; the sub-code is 1014 for bad arguments and 1015 when
// no work area can be had. As both permissions are false, RaiseError throws whatever the handler
// answers.
void ExpectArgumentError(const TError& oError, int nSubCode) {
    EXPECT_EQ(oError.cSubSystem, "DBCMD");
    EXPECT_EQ(oError.nGenCode, 1);
    EXPECT_EQ(oError.cDescription, "Argument error");
    EXPECT_EQ(oError.nSubCode, nSubCode);
    EXPECT_EQ(oError.cOperation, "DBCREATE");
    EXPECT_EQ(oError.cFileName, "");
    EXPECT_EQ(oError.nOsCode, 0u);
    EXPECT_EQ(oError.nSeverity, 2);
    EXPECT_FALSE(oError.lCanRetry);
    EXPECT_FALSE(oError.lCanDefault);
    ASSERT_FALSE(oError.aCallStack.empty());
    // Searching back from position 0 makes this a prefix test: the innermost frame must be
    // DBCREATE's, while the line number after the bracket is free to change.
    EXPECT_EQ(oError.aCallStack[0].rfind("DBCREATE(", 0), 0u);
}

// Makes one row with a fifth value, which ends up in byte 18 of the descriptor when it is a
// number. The parameter is a TValue so that a test can pass text as well.
TValue Rows5(const char* cName, const char* cType, double nWidth, double nDecimals,
             TValue oFifth) {
    return Rows({TValue::List({cName, cType, nWidth, nDecimals, oFifth})});
}

// The rows repeated nCount times.
TValue ManyRows(std::size_t nCount) {
    // The repeated name does no harm, since duplicates are accepted. With width 1 the record
    // length is just 1 + nCount, so the number of columns reaches its limit long before the record
    // does.
    TValue::TList aRows(nCount, Row("c", "c", 1, 0));
    return TValue(aRows);
}

TEST_F(DbCreate, SystemTablesGetTheirBytes) {
    ASSERT_TRUE(DBCREATE("qalmovs.dbf", MovementsStructure()));
    const TBytes aMovements = ReadFile("qalmovs.dbf");
    // There are 20 columns: 32 + 20 * 32 + 2 gives a header of 674 bytes, and the end-of-file mark
    // of the empty table is the one byte after it.
    ASSERT_EQ(aMovements.size(), 675u);
    EXPECT_EQ(U16At(aMovements, 8), 674u);
    EXPECT_EQ(U16At(aMovements, 10), 234u);
    EXPECT_EQ(TBytes(aMovements.begin() + 672, aMovements.end()), Hex("0D 00 1A"));
    const TBytes aTotal = DescriptorOf(aMovements, 5);  // offset 192
    EXPECT_EQ(TBytes(aTotal.begin(), aTotal.begin() + 6), Hex("54 4F 54 41 4C 00"));
    EXPECT_EQ(aTotal[11], 0x4E);
    EXPECT_EQ(aTotal[16], 0x0C);
    EXPECT_EQ(aTotal[17], 0x02);
    const TBytes aMovto = DescriptorOf(aMovements, 0);  // offset 32
    EXPECT_EQ(aMovto[11], 0x4E);
    EXPECT_EQ(aMovto[16], 0x04);
    EXPECT_EQ(aMovto[17], 0x00);

    ASSERT_TRUE(DBCREATE("cliente.dbf", CustomersStructure()));
    EXPECT_EQ(ReadFile("cliente.dbf"), CustomersGolden());
    EXPECT_TRUE(oHandler.aRaised.empty());
}

TEST_F(DbCreate, FileOperationsComeInTheirOrder) {
    ASSERT_TRUE(DBCREATE("qalmovs.dbf", MovementsStructure()));
    // The mark goes out first, at 674, and the length is set to 675 before the 32 header bytes are
    // written. The last write starts at 32 and covers the descriptors, the two bytes closing the
    // header and the mark once more: 640 + 2 + 1 = 643. The short-write tests depend on this
    // order, as it gives the file its full length before the header or descriptors can fail.
    const std::vector<std::string> aExpected = {
        "Create qalmovs.dbf", "Date", "Write 674 1", "SetLength 675", "Write 0 32",
        "Write 32 643",       "Flush", "Close"};
    EXPECT_EQ(oFiles.aLog, aExpected);
}

TEST_F(DbCreate, ExistingWritableFileIsReplaced) {
    // Longer than the new 675 bytes, so that anything left over would show in the size. The second
    // call then replaces a file that is itself a table.
    WriteFile("qalmovs.dbf", TBytes(4000, 'x'));
    ASSERT_TRUE(DBCREATE("qalmovs.dbf", MovementsStructure()));
    ASSERT_TRUE(DBCREATE("qalmovs.dbf", MovementsStructure()));
    EXPECT_EQ(ReadFile("qalmovs.dbf").size(), 675u);
}

TEST_F(DbCreate, ExtensionIsAddedOnlyWhenTheLastPartHasNone) {
    std::filesystem::create_directory("sub");
    std::filesystem::create_directory("sub.d");
    const struct {
        std::string cGiven, cOpened;
    } aCases[] = {
        {"movs", "movs.dbf"},
        {".dbf", ".dbf.dbf"},  // a dot in first place does not count
        {"movs.txt", "movs.txt"},
        {"MoVs.DbF", "MoVs.DbF"},
        {"a.b.c", "a.b.c"},
        {"movs.", "movs."},
        {"sub/movs", "sub/movs.dbf"},
        {"sub.d/movs", "sub.d/movs.dbf"},  // a dot in the directory part does not count
        {"sub.d/.x", "sub.d/.x.dbf"},
        {"sub\\movs", "sub\\movs.dbf"},
        {"x.y:movs", "x.y:movs.dbf"},
        {" movs", " movs.dbf"},  // no trimming
    };
    oHandler.bAnswer = [](TError&) { return EAnswer::Ignore; };  // where a name cannot be made
    for (const auto& c : aCases) {
        oFiles.aLog.clear();
        DBCREATE(c.cGiven, MovementsStructure());
        ASSERT_FALSE(oFiles.aLog.empty());
        // An attempt is logged whether or not it opens the file, so the name can be checked even
        // where the platform refuses it. Clearing the log for each case makes entry 0 the open of
        // this one.
        EXPECT_EQ(oFiles.aLog[0], "Create " + c.cOpened);
    }
}

TEST_F(DbCreate, ColumnsAreReadFromTheRows) {
    const struct {
        TValue aStruct;
        // Only as many bytes as the string lists are compared; its closing 00 checks where the
        // name ends.
        const char* cNameHex;  // bytes 0-10
        // For N, nByte17 is the decimals; for C it is the high byte of the width, so 300 is stored
        // as 0x2C and 0x01 and the 5 decimals asked for are dropped. Fractions are cut off, not
        // rounded (5.9 gives 5, 255.5 gives 255), and negative numbers become 0.
        std::uint8_t nKind, nByte16, nByte17, nFlags;
    } aCases[] = {
        {Rows({Row(" Cargo ", "numeric", 12, 2)}), "43 41 52 47 4F 00", 'N', 12, 2, 0},
        {Rows({Row("\t\r\n id", "c", 5.9, 3.7)}), "49 44 00", 'C', 5, 0, 0},
        {Rows({Row("n", "n", -3, -1)}), "4E 00", 'N', 0, 0, 0},
        {Rows({Row("n255", "n", 255.5, 255)}), "4E 32 35 35 00", 'N', 255, 255, 0},
        {Rows({Row("wide", "C", 300, 5)}), "57 49 44 45 00", 'C', 0x2C, 0x01, 0},
        {Rows({Row("telefono1", "c", 20, 0)}), "54 45 4C 45 46 4F 4E 4F 31 00", 'C', 20, 0, 0},
        {Rows({Row("abcdefghijklm", "c", 4, 0)}), "41 42 43 44 45 46 47 48 49 4A 00", 'C', 4, 0,
         0},
        {Rows({Row("tab\t ", "c", 1, 0)}), "54 41 42 09 00", 'C', 1, 0, 0},  // only spaces dropped
        {Rows({Row("\xC3\xB1u", "c", 1, 0)}), "C3 B1 55 00", 'C', 1, 0, 0},  // only a-z change
        {Rows5("flags", "c", 3, 0, 7.9), "46 4C 41 47 53 00", 'C', 3, 0, 7},
        {Rows5("fifth", "c", 3, 0, "text"), "46 49 46 54 48 00", 'C', 3, 0, 0},
    };
    for (const auto& c : aCases) {
        ASSERT_TRUE(DBCREATE("t", c.aStruct)) << c.cNameHex;
        const TBytes aFile = ReadFile("t.dbf");
        // A single column: 32 + 32 + 2 for the header and 1 for the mark.
        ASSERT_EQ(aFile.size(), 67u) << c.cNameHex;
        const TBytes aDescriptor = DescriptorOf(aFile, 0);
        const TBytes aName = Hex(c.cNameHex);
        EXPECT_EQ(TBytes(aDescriptor.begin(), aDescriptor.begin() + aName.size()), aName);
        EXPECT_EQ(aDescriptor[11], c.nKind) << c.cNameHex;
        EXPECT_EQ(aDescriptor[16], c.nByte16) << c.cNameHex;
        EXPECT_EQ(aDescriptor[17], c.nByte17) << c.cNameHex;
        EXPECT_EQ(aDescriptor[18], c.nFlags) << c.cNameHex;
        const unsigned nWidth = c.nKind == 'C' ? c.nByte16 | c.nByte17 << 8 : c.nByte16;
        // Each dBase record starts with a byte for its deletion mark, so the column of width 300
        // makes a record of 301.
        EXPECT_EQ(U16At(aFile, 10), 1 + nWidth) << c.cNameHex;
    }
    EXPECT_TRUE(oHandler.aRaised.empty());
}

TEST_F(DbCreate, OtherAcceptedLettersMakeColumnsOfTheirKind) {
    // Each row asks for width 300 with 3 decimals (F: 20 with 3).
    const struct {
        const char* cType;
        std::uint8_t nKind;
        // These are the stored values, not the ones asked for: L, D, M and the other kinds of
        // fixed size ignore the 300, while Q, V, Z and 0 keep it.
        unsigned nWidth, nDecimals;
    } aCases[] = {
        {"F", 'F', 20, 3},  {"L", 'L', 1, 0},   {"l", 'L', 1, 0},   {"D", 'D', 8, 0},
        {"M", 'M', 10, 0},  {"P", 'P', 10, 0},  {"W", 'W', 10, 0},  {"G", 'G', 10, 0},
        {"I", 'I', 4, 0},   {"+", '+', 4, 0},   {"2", '2', 2, 0},   {"4", '4', 4, 0},
        {"8", '8', 8, 0},   {"B", 'B', 8, 0},   {"Y", 'Y', 8, 0},   {"T", 'T', 8, 0},
        {"@", '@', 8, 0},   {"=", '=', 8, 0},   {"^", '^', 8, 0},   {"Q", 'Q', 300, 0},
        {"V", 'V', 300, 0}, {"Z", 'Z', 300, 0}, {"0", '0', 300, 0},
    };
    for (const auto& c : aCases) {
        // F has one byte for its width, as its decimals take the other, so asking for 300 would
        // end in an argument error.
        const double nAsked = c.nKind == 'F' ? 20 : 300;
        ASSERT_TRUE(DBCREATE("t", Rows({Row("x", c.cType, nAsked, 3)}))) << c.cType;
        const TBytes aFile = ReadFile("t.dbf");
        ASSERT_EQ(aFile.size(), 67u) << c.cType;
        const TBytes aDescriptor = DescriptorOf(aFile, 0);
        EXPECT_EQ(aDescriptor[11], c.nKind) << c.cType;
        const unsigned nStored =
            c.nKind == 'F' ? aDescriptor[16] : aDescriptor[16] | aDescriptor[17] << 8;
        EXPECT_EQ(nStored, c.nWidth) << c.cType;
        if (c.nKind == 'F') {
            EXPECT_EQ(aDescriptor[17], c.nDecimals);
        }
        EXPECT_EQ(U16At(aFile, 10), 1 + c.nWidth) << c.cType;
    }
    EXPECT_TRUE(oHandler.aRaised.empty());
}

TEST_F(DbCreate, LongAndDuplicateNamesAreKeptWithoutError) {
    // Cut to ten characters and put in upper case, the three names become equal; the third has
    // exactly ten from the start.
    ASSERT_TRUE(DBCREATE("t", Rows({Row("cuentacorriente1", "c", 4, 0),
                                    Row("cuentacorriente2", "n", 4, 0), Row("CuentaCorr", "c", 4, 0)})));
    const TBytes aFile = ReadFile("t.dbf");
    // Three columns: 32 + 3 * 32 + 2 + 1.
    ASSERT_EQ(aFile.size(), 131u);
    for (std::size_t i = 0; i < 3; ++i) {
        const TBytes aDescriptor = DescriptorOf(aFile, i);
        // Eleven bytes, so that the zero after the tenth character is checked too.
        EXPECT_EQ(TBytes(aDescriptor.begin(), aDescriptor.begin() + 11),
                  Hex("43 55 45 4E 54 41 43 4F 52 52 00"));
    }
    EXPECT_TRUE(oHandler.aRaised.empty());
}

TEST_F(DbCreate, ArgumentErrorsAllowOnlyQuitAndTouchNoFile) {
    // Some cases fix the order of the checks. The shape of every row comes before any content: the
    // blank name in the first row would give false, yet the third row, one value short, raises the
    // error. Within a row the type letter comes before the name, so a blank name with type x is an
    // error and not a plain false.
    const struct {
        const char* cWhat;
        TValue cName, aStruct;
    } aCases[] = {
        {"name not text", TValue(), Rows({Row("a", "c", 1, 0)})},
        {"name a number", TValue(7), Rows({Row("a", "c", 1, 0)})},
        {"structure not a list", "t", "structure"},
        {"row not a list", "t", Rows({"a"})},
        {"three values", "t", Rows({TValue::List({"a", "c", 1})})},
        {"width as text", "t", Rows({TValue::List({"a", "c", "10", 0})})},
        {"decimals nil", "t", Rows({TValue::List({"a", "c", 10, TValue()})})},
        {"name a number", "t", Rows({TValue::List({1, "c", 10, 0})})},
        {"type a logical", "t", Rows({TValue::List({"a", true, 10, 0})})},
        {"shapes before columns", "t",
         Rows({Row("  ", "c", 1, 0), Row("b", "X", 1, 0), TValue::List({"c", "c", 1})})},
        {"unknown letter", "t", Rows({Row("a", "X", 1, 0)})},
        {"empty type text", "t", Rows({Row("a", "", 1, 0)})},
        {"bad letter before a blank name", "t", Rows({Row("a", "?", 1, 0), Row(" ", "c", 1, 0)})},
        {"bad letter and blank name in one row", "t", Rows({Row(" ", "x", 1, 0)})},
        {"N width 256", "t", Rows({Row("a", "N", 256, 0)})},
        {"F width 256", "t", Rows({Row("a", "F", 256, 0)})},
        // Values that the file could not hold.
        {"N decimals 256", "t", Rows({Row("a", "N", 10, 256)})},
        {"C width 65536", "t", Rows({Row("a", "C", 65536, 0)})},
        {"width not a number", "t", Rows({Row("a", "C", std::nan(""), 0)})},
        {"flags 256", "t", Rows5("a", "c", 1, 0, 256)},
        {"record length 65536", "t", Rows({Row("a", "C", 65535, 0), Row("b", "C", 1, 0)})},
        {"no rows", "t", Rows({})},
    };
    // Whatever the handler answers, these errors end the call.
    const EAnswer aAnswers[] = {EAnswer::Quit, EAnswer::Retry, EAnswer::Ignore};
    std::size_t nCase = 0;
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.cWhat);
        // The answers rotate over the cases: the first gets Quit, the second Retry, the third
        // Ignore, the fourth Quit again.
        const EAnswer nAnswer = aAnswers[nCase++ % 3];
        oHandler.bAnswer = [nAnswer](TError&) { return nAnswer; };
        ExpectArgumentError(AbandonedWith(c.cName, c.aStruct), 1014);
        // No open was even tried, so an existing file of that name would have kept its contents.
        EXPECT_TRUE(oFiles.aLog.empty());
    }
    EXPECT_TRUE(std::filesystem::is_empty(oDir.Path()));
}

TEST_F(DbCreate, BlankNameReturnsFalseWithoutErrorOrFile) {
    // A blank name gives false and leaves the handler alone. In the last two cases it also ends
    // the call before a later row, with the letter X or the width 256, can raise its argument
    // error.
    const TValue aCases[] = {
        Rows({Row("", "c", 1, 0)}),
        Rows({Row(" \t\r\n ", "c", 1, 0)}),
        // the first failing row decides
        Rows({Row("a", "c", 1, 0), Row("   ", "c", 1, 0), Row("b", "X", 1, 0)}),
        Rows({Row("   ", "c", 1, 0), Row("b", "N", 256, 0)}),
    };
    for (const TValue& aStruct : aCases) EXPECT_FALSE(DBCREATE("t", aStruct));
    EXPECT_TRUE(oHandler.aRaised.empty());
    EXPECT_TRUE(oFiles.aLog.empty());
    EXPECT_TRUE(std::filesystem::is_empty(oDir.Path()));
}

TEST_F(DbCreate, NoWorkAreaIsArgumentError1015) {
    // Without driver files the constructor of TNewWorkArea returns at once and Get() gives null,
    // however many numbers are free.
    SetDriverFiles(nullptr);  // no driver registered
    ExpectArgumentError(AbandonedWith("t", MovementsStructure()), 1015);
    RegisterTableDrivers(oFiles);

    // The areas are popped from the back at the end of the test, so each hands the selection to
    // the one made before it, from 250 down to none. Released in another order, they could leave a
    // number selected whose area is gone.
    std::vector<std::unique_ptr<TNewWorkArea>> aHeld;
    for (int i = 0; i < kMaxWorkAreas; ++i) aHeld.push_back(std::make_unique<TNewWorkArea>());
    // Shows that the driver is registered again; otherwise the 1015 below could still come from
    // its absence and not from the lack of a free number.
    ASSERT_NE(aHeld.back()->Get(), nullptr);
    ExpectArgumentError(AbandonedWith("t", MovementsStructure()), 1015);
    // A failed attempt to get an area must leave the selection on the last one made.
    EXPECT_EQ(SelectedArea(), kMaxWorkAreas);
    while (!aHeld.empty()) aHeld.pop_back();
    EXPECT_TRUE(oFiles.aLog.empty());
}

TEST_F(DbCreate, MoreThan2046ColumnsIsCreateError1021BeforeAnyFile) {
    // 2047 columns would need a header of 32 + 32 * 2047 + 2 = 65538 bytes, more than its 16-bit
    // field can hold. The record would take only 2048 bytes, so the column count alone causes this
    // error.
    const TError oError = AbandonedWith("big", ManyRows(2047));
    EXPECT_EQ(oError.cSubSystem, "DBFNTX");
    EXPECT_EQ(oError.nGenCode, 20);
    EXPECT_EQ(oError.cDescription, "Create error");
    EXPECT_EQ(oError.nSubCode, 1021);
    EXPECT_EQ(oError.cFileName, "big");  // as passed
    EXPECT_EQ(oError.nOsCode, 0u);
    EXPECT_EQ(oError.cOperation, "");
    EXPECT_EQ(oError.nSeverity, 2);
    EXPECT_FALSE(oError.lCanRetry);
    EXPECT_FALSE(oError.lCanDefault);
    EXPECT_TRUE(oFiles.aLog.empty());

    // The largest count that fits: the header takes 65506 bytes and the file 65507 with the mark.
    // One more descriptor of 32 bytes would pass 65535.
    ASSERT_TRUE(DBCREATE("big", ManyRows(2046)));
    const TBytes aFile = ReadFile("big.dbf");
    ASSERT_EQ(aFile.size(), 32u * 2046 + 35);
    EXPECT_EQ(U16At(aFile, 8), 65506u);
    EXPECT_EQ(U16At(aFile, 10), 2047u);
}

TEST_F(DbCreate, FailedOpenIsAnsweredWithTheSameRecord) {
    const struct {
        const char* cWhat;
        // Handed out to the opens in turn; once the list is used up, the next open goes through.
        std::vector<std::uint32_t> aFailures;
        std::vector<EAnswer> aAnswers;
        int nOutcome;  // 1 true, 0 false, -1 abandoned
    } aCases[] = {
        {"retry until it opens", {5, 32, 3}, {EAnswer::Retry, EAnswer::Retry, EAnswer::Retry}, 1},
        {"ignore", {5}, {EAnswer::Ignore}, 0},
        {"retry then ignore", {32, 5}, {EAnswer::Retry, EAnswer::Ignore}, 0},
        {"quit", {32}, {EAnswer::Quit}, -1},
        {"retry then quit", {5, 5}, {EAnswer::Retry, EAnswer::Quit}, -1},
    };
    const TBytes aOld = {'o', 'l', 'd'};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.cWhat);
        // Written anew for each case, because the first one succeeds and replaces it with a table.
        WriteFile("movs.dbf", aOld);
        oFiles.aLog.clear();
        oHandler.aRaised.clear();
        oHandler.aRecords.clear();
        oFiles.aOpenFailures = c.aFailures;
        std::size_t nRaise = 0;
        // at() throws when more errors are raised than the case has answers, so an unexpected
        // extra retry fails the test and cannot loop on.
        oHandler.bAnswer = [&](TError&) { return c.aAnswers.at(nRaise++); };
        // Keeps the -1 when TAbandon skips the assignment below.
        int nOutcome = -1;
        try {
            nOutcome = DBCREATE("movs", MovementsStructure()) ? 1 : 0;
        } catch (const TAbandon&) {
        }
        EXPECT_EQ(nOutcome, c.nOutcome);
        ASSERT_EQ(oHandler.aRaised.size(), c.aAnswers.size());
        for (std::size_t i = 0; i < oHandler.aRaised.size(); ++i) {
            const TError& oError = oHandler.aRaised[i];
            EXPECT_EQ(oError.cSubSystem, "DBFNTX");
            EXPECT_EQ(oError.nGenCode, 20);
            EXPECT_EQ(oError.cDescription, "Create error");
            EXPECT_EQ(oError.nSubCode, 1004);
            EXPECT_EQ(oError.cFileName, "movs.dbf");  // as used
            EXPECT_EQ(oError.nOsCode, c.aFailures[i]);
            EXPECT_EQ(oError.nTries, static_cast<int>(i));
            EXPECT_EQ(oError.cOperation, "");
            EXPECT_EQ(oError.nSeverity, 2);
            EXPECT_TRUE(oError.lCanRetry);
            EXPECT_TRUE(oError.lCanDefault);
            // The entries of aRaised are copies that keep nTries as it stood at each raise;
            // aRecords shows whether the handler was given the same record each time.
            EXPECT_EQ(oHandler.aRecords[i], oHandler.aRecords[0]) << "one record per call";
        }
        // Only the open is repeated.
        const std::size_t nOpens = c.aAnswers.size() + (c.nOutcome == 1 ? 1 : 0);
        // The first case logs three failed opens and a fourth that works, then the date, three
        // writes, the length, the flush and the close: 4 + 7 = 11. The other cases log their open
        // attempts and nothing more.
        EXPECT_EQ(oFiles.aLog.size(), nOpens + (c.nOutcome == 1 ? 7 : 0));
        if (c.nOutcome == 1) {
            EXPECT_EQ(ReadFile("movs.dbf").size(), 675u);
        } else {
            EXPECT_EQ(ReadFile("movs.dbf"), aOld);
        }
    }
}

TEST_F(DbCreate, RetryHasNoLimit) {
    oFiles.aOpenFailures.assign(500, OS_ACCESS_DENIED);
    oHandler.bAnswer = [](TError&) { return EAnswer::Retry; };
    EXPECT_TRUE(DBCREATE("movs", MovementsStructure()));
    ASSERT_EQ(oHandler.aRaised.size(), 500u);
    // nTries counts the retries made before a raise, so the first error carries 0 and the 500th
    // carries 499. The 501st open succeeds.
    EXPECT_EQ(oHandler.aRaised.back().nTries, 499);
}

TEST_F(DbCreate, SystemCodesOfRealOpenFailures) {
    // Opening a directory for writing fails with EISDIR on POSIX, which is mapped to
    // OS_ACCESS_DENIED, the code Windows itself gives.
    std::filesystem::create_directory("folder.dbf");
    const struct {
        const char* cName;
        const char* cUsed;
        std::uint32_t nOsCode;
    } aCases[] = {
        {"missing/movs", "missing/movs.dbf", OS_PATH_NOT_FOUND},
        {"folder", "folder.dbf", OS_ACCESS_DENIED},  // a directory of that name
    };
    oHandler.bAnswer = [](TError&) { return EAnswer::Ignore; };
    for (const auto& c : aCases) {
        oHandler.aRaised.clear();
        EXPECT_FALSE(DBCREATE(c.cName, MovementsStructure()));
        ASSERT_EQ(oHandler.aRaised.size(), 1u) << c.cName;
        EXPECT_EQ(oHandler.aRaised[0].nSubCode, 1004);
        EXPECT_EQ(oHandler.aRaised[0].cFileName, c.cUsed);
        EXPECT_EQ(oHandler.aRaised[0].nOsCode, c.nOsCode) << c.cName;
    }
}

TEST_F(DbCreate, NameWithANulCharacterIsNeverOpened) {
    oHandler.bAnswer = [](TError&) { return EAnswer::Ignore; };
    // The length is given because the constructor from a C string would stop at the NUL.
    // CreateTruncate takes a C string too and would see only movs, the name of a different file.
    const std::string cName("movs\0.txt", 9);
    EXPECT_FALSE(DBCREATE(cName, MovementsStructure()));
    ASSERT_EQ(oHandler.aRaised.size(), 1u);
    // Reported like a failed open although none was tried, so the handler may answer Ignore and
    // the call returns false.
    EXPECT_EQ(oHandler.aRaised[0].nSubCode, 1004);
    EXPECT_EQ(oHandler.aRaised[0].nOsCode, OS_INVALID_NAME);
    EXPECT_EQ(oHandler.aRaised[0].cFileName, cName);
    EXPECT_TRUE(oFiles.aLog.empty());
    EXPECT_TRUE(std::filesystem::is_empty(oDir.Path()));
}

TEST_F(DbCreate, ShortHeaderWriteIsWriteErrorThatOnlyQuits) {
    for (EAnswer nAnswer : {EAnswer::Quit, EAnswer::Retry, EAnswer::Ignore}) {
        oHandler.bAnswer = [nAnswer](TError&) { return nAnswer; };
        // Writes count from 0: the end-of-file mark is 0, the 32 header bytes are 1 and the
        // descriptors are 2.
        oFiles.nShortWrite = 1;
        oFiles.nShortCode = OS_DISK_FULL;
        const TError oError = AbandonedWith("cliente", CustomersStructure());
        EXPECT_EQ(oError.cSubSystem, "DBFNTX");
        EXPECT_EQ(oError.nGenCode, 24);
        EXPECT_EQ(oError.nSubCode, 1011);
        EXPECT_EQ(oError.cFileName, "cliente.dbf");
        EXPECT_EQ(oError.nOsCode, OS_DISK_FULL);
        EXPECT_FALSE(oError.lCanRetry || oError.lCanDefault);
        const TBytes aFile = ReadFile("cliente.dbf");
        // With 14 columns the header takes 32 + 448 + 2 = 482 bytes. Mark and length were in place
        // before the header write fell short, so the size is right and byte 482 holds the mark.
        ASSERT_EQ(aFile.size(), 483u);
        EXPECT_EQ(aFile[482], 0x1A);
        // The abandon must not leave the file open.
        EXPECT_EQ(oFiles.aLog.back(), "Close");
    }
}

TEST_F(DbCreate, IncompleteFileIsFalseWithoutError) {
    const struct {
        const char* cWhat;
        // With -1 no write is cut short.
        int nShortWrite;
        bool lFailFlush;
    } aCases[] = {
        {"short descriptor write", 2, false},
        {"failed flush", -1, true},
    };
    for (const auto& c : aCases) {
        oFiles.nShortWrite = c.nShortWrite;
        oFiles.lFailFlush = c.lFailFlush;
        // Of the write faults only a short header raises an error. These two show as false alone,
        // and the file stays on disk at its full length.
        EXPECT_FALSE(DBCREATE("cliente", CustomersStructure())) << c.cWhat;
        EXPECT_EQ(oFiles.aLog.back(), "Close") << c.cWhat;
        EXPECT_EQ(ReadFile("cliente.dbf").size(), 483u) << c.cWhat;
    }
    EXPECT_TRUE(oHandler.aRaised.empty());
}

TEST_F(DbCreate, WorksInTheFirstFreeAreaAndSelectsThePreviousAgain) {
    // Held by pointer so that the test can release area 1 before its end and look at the selection
    // afterwards.
    auto oHeld = std::make_unique<TNewWorkArea>();
    ASSERT_EQ(SelectedArea(), 1);
    std::vector<int> aSeen;
    oFiles.bBeforeOpen = [&] { aSeen.push_back(SelectedArea()); };
    EXPECT_TRUE(DBCREATE("t", MovementsStructure()));
    EXPECT_EQ(SelectedArea(), 1);
    oFiles.aOpenFailures = {OS_SHARING_VIOLATION};
    // The abandoned call must give back its area and the selection just as the finished one does.
    EXPECT_THROW(DBCREATE("t", MovementsStructure()), TAbandon);
    EXPECT_EQ(SelectedArea(), 1);
    // Noted at the moment of each open: area 1 is held, so both calls work in 2, which the first
    // had released again.
    EXPECT_EQ(aSeen, (std::vector<int>{2, 2}));
    oHeld.reset();
    // No area was selected when the held one was made, so its release goes back to 0.
    EXPECT_EQ(SelectedArea(), 0);
}

}  // namespace
}  // namespace pumo::test
