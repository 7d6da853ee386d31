// libFuzzer target: input -> file name and structure of rows -> DBCREATE, on
// files in memory with injected faults, answered by a handler that reads its
// answers from the input. Afterwards either no file was touched, or the file
// is exactly 32 * n + 35 bytes long and its header agrees with the columns
// that the rows ask for; nothing is left open and no work area stays in use.
//
// Input, read byte by byte from the front (0 once it runs out):
//   0      bits 0-1 name kind (0, 1 text, 2 nil, 3 number); bit 2 structure
//          not a list; bit 3 an old file in the way; bits 4-5 failing opens;
//          bit 6 flush fails; bit 7 about 2046 rows
//   1      short write: 0 none, 1 the header, 2 the descriptor block (mod 3)
//   2      bytes missing from the short write, minus one
//   3      operating-system code of the failing opens
//   4-6    date: year 1980 + b, month 1 + b % 12, day 1 + b % 28
//   7      name length (mod 16), then that many name characters
//   then   row count (mod 12, or 2040 + mod 16), row templates (1 + mod 4),
//          each: shape byte (bits 0-2 values, bit 3 not a list), values
//   rest   one answer per raised error (mod 3: Quit, Retry, Ignore)
#include "DbCreate.h"
#include "FileApi.h"
#include "RuntimeError.h"
#include "Value.h"
#include "WorkArea.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using pumo::TValue;
using TBytes = std::vector<std::uint8_t>;

// The loop form makes the macro a single statement, so it can follow an if without braces. The
// abort is what libFuzzer reports as a crash, keeping the input that caused it.
#define FUZZ_CHECK(cond)                                                         \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::fprintf(stderr, "check failed: %s (line %d)\n", #cond, __LINE__); \
            std::abort();                                                        \
        }                                                                        \
    } while (0)

// One reader is shared by reference: the setup takes its bytes first, and the error handler goes
// on from the same position while DBCREATE runs.
class TInput {
public:
    TInput(const std::uint8_t* pData, std::size_t nSize) : pData(pData), nSize(nSize) {}
    // Past the end it keeps returning 0, so an input of any length, even an empty one, describes a
    // complete case. Errors raised by then are answered with Quit.
    std::uint8_t Byte() { return nAt < nSize ? pData[nAt++] : 0; }

private:
    const std::uint8_t* pData;
    std::size_t nSize;
    std::size_t nAt = 0;
};

// ---- Files in memory, with faults.

class TMemoryFiles final : public pumo::TFileSystem {
public:
    // A planned failure returns before aFiles is changed, so an old file keeps its content. A
    // successful open empties the file and restarts the write count from 0.
    THandle CreateTruncate(const char* cName) override {
        ++nOpenAttempts;
        if (nFailingOpens > 0) {
            --nFailingOpens;
            nLastError = nFailCode;
            return kNoHandle;
        }
        aFiles[cName].clear();
        aTouched.push_back(cName);
        // Handles start at 1 and are not reused, so use of a closed handle fails the checks below.
        aOpen[++nLastHandle] = cName;
        nWrites = 0;
        return nLastHandle;
    }

    std::size_t WriteAt(THandle hFile, std::uint64_t nOffset, const void* pData,
                        std::size_t nLength) override {
        FUZZ_CHECK(aOpen.count(hFile) == 1);
        // One MiB is far above the largest valid file, 32 * 2046 + 35 = 65507 bytes, and stops a
        // wild offset before it allocates memory.
        FUZZ_CHECK(nOffset < (1u << 20));
        std::size_t nDone = nLength;
        // Writes count from 0 and the value -1 matches none. The write numbered 0 is never cut
        // short, because the input selects only 1 or 2.
        if (nWrites++ == nShortWrite) {
            // A 32-byte write that is short by 1 stores 31 bytes; one short by 40 stores none, as
            // the subtraction must not wrap below zero.
            nDone = nLength > nShortBy ? nLength - nShortBy : 0;
            nLastError = pumo::OS_DISK_FULL;
        }
        TBytes& aFile = aFiles[aOpen[hFile]];
        // A write past the end fills the gap with zeros, and a write inside the file leaves its
        // length alone.
        if (aFile.size() < nOffset + nDone) aFile.resize(nOffset + nDone, 0);
        std::memcpy(aFile.data() + nOffset, pData, nDone);
        return nDone;
    }

    bool SetLength(THandle hFile, std::uint64_t nLength) override {
        FUZZ_CHECK(aOpen.count(hFile) == 1);
        FUZZ_CHECK(nLength < (1u << 20));
        aFiles[aOpen[hFile]].resize(nLength, 0);
        return true;
    }

    bool Flush(THandle hFile) override {
        FUZZ_CHECK(aOpen.count(hFile) == 1);
        return !lFailFlush;
    }

    bool Close(THandle hFile) override {
        // Closing a handle twice, or one that was never given out, finds nothing to erase and
        // fails.
        FUZZ_CHECK(aOpen.erase(hFile) == 1);
        return true;
    }

    std::uint32_t LastError() const override { return nLastError; }
    pumo::TDate LocalDate() const override { return oDate; }

    std::map<std::string, TBytes> aFiles;
    std::map<THandle, std::string> aOpen;
    // Lists successful opens only, while nOpenAttempts counts the failed ones too.
    std::vector<std::string> aTouched;
    int nOpenAttempts = 0;
    int nFailingOpens = 0;
    std::uint32_t nFailCode = 0;
    int nShortWrite = -1;
    std::size_t nShortBy = 1;
    bool lFailFlush = false;
    pumo::TDate oDate{2024, 3, 5};

private:
    std::uint32_t nLastError = 0;
    THandle nLastHandle = 0;
    int nWrites = 0;
};

// ---- Values from the input.

const double aNumbers[] = {0,     1,      4,      10,   12,    30,       255,   256,
                           300,   65535,  65536,  -1,   -3,    2.5,      255.9, -0.5,
                           1e9,   -1e300, 1e300,  7,    2046,  32767.5,  60,    100};

// Picks below 200 cycle through the 24 table entries, so 26 gives index 2, the value 4. Picks 200
// to 239 give -20 to 19, the next eight give NaN, and the rest give an infinity, positive for odd
// picks.
double Number(TInput& oIn) {
    const std::uint8_t nPick = oIn.Byte();
    if (nPick < 200) return aNumbers[nPick % (sizeof(aNumbers) / sizeof(aNumbers[0]))];
    if (nPick < 240) return nPick - 220;
    if (nPick < 248) return std::numeric_limits<double>::quiet_NaN();
    return nPick % 2 ? std::numeric_limits<double>::infinity()
                     : -std::numeric_limits<double>::infinity();
}

// Takes one byte for the length and one for every character, so an empty text is possible.
std::string Text(TInput& oIn, const char* cAlphabet, std::size_t nAlphabet, std::size_t nMax) {
    const std::size_t nLength = oIn.Byte() % (nMax + 1);
    std::string cText;
    for (std::size_t i = 0; i < nLength; ++i) cText += cAlphabet[oIn.Byte() % nAlphabet];
    return cText;
}

// The callers pass sizeof for these three alphabets, which counts the closing zero of the literal.
// A zero byte can therefore turn up inside names, types and file names.
const char aNameChars[] = " \t\r\nabcxyzABC019_.\xF1\0";
const char aTypeChars[] = "cnCNfFlLdDmMpPwWgGiI248bByYzZtT@=^+qQvV0xX? ";
const char aFileChars[] = "ab.d/\\: \0";

// Positions 0 and 1 want text, later ones a number. Kinds from 200 up choose freely instead: 200
// gives text, 201 a number, 202 nil and 203 true, whatever the position asks for.
TValue Value(TInput& oIn, int nPosition) {
    const std::uint8_t nKind = oIn.Byte();
    // Mostly the kind that the position asks for.
    const int nWanted = nPosition < 2 ? 0 : 1;
    const int nMade = nKind < 200 ? nWanted : nKind % 4;
    switch (nMade) {
        case 0:
            return nPosition == 1 ? TValue(Text(oIn, aTypeChars, sizeof(aTypeChars), 3))
                                  : TValue(Text(oIn, aNameChars, sizeof(aNameChars), 14));
        case 1: return TValue(Number(oIn));
        case 2: return TValue();
        default: return TValue(true);
    }
}

TValue Row(TInput& oIn) {
    const std::uint8_t nShape = oIn.Byte();
    if (nShape & 0x08) return TValue(Number(oIn));
    // Shapes 0, 1 and 2 give 4, 5 and 4 values; shapes 3 to 7 give 1 to 5. So shapes 3, 4 and 5
    // make rows that are too short to be accepted.
    const int nValues = (nShape & 0x07) < 3 ? 4 + (nShape & 0x07) % 2 : (nShape & 0x07) - 2;
    TValue::TList aValues;
    for (int i = 0; i < nValues; ++i) aValues.push_back(Value(oIn, i));
    return TValue(aValues);
}

// ---- What the rows ask for, straight from the rules.

struct TExpected {
    // Refused is the starting value, so every early return in Expect that sets nothing else means
    // a refusal.
    enum { Refused, EmptyName, TooManyColumns, Proceeds } nOutcome = Refused;
    TBytes aDescriptors;  // 32 per column
    std::size_t nColumns = 0;
    // Starts at 1 for the flag byte that precedes the fields in each DBF record.
    std::uint64_t nRecordLength = 1;
};

// Turns a number into a whole one from 0 to nMax, dropping the fraction. Anything below 1 becomes
// 0, negative infinity included; NaN is refused. With a limit of 255, the value 255.9 gives 255
// and 256 is refused.
bool Whole(double nValue, unsigned nMax, unsigned& nWhole) {
    if (std::isnan(nValue)) return false;
    if (nValue < 1) {
        nWhole = 0;
        return true;
    }
    if (nValue >= nMax + 1.0) return false;
    nWhole = static_cast<unsigned>(nValue);
    return true;
}

// Gives the width that a type letter imposes whatever the row says; 0 means that the letter has no
// fixed width.
unsigned FixedWidth(char cLetter) {
    switch (cLetter) {
        case 'L': return 1;
        case '2': return 2;
        case 'I': case '+': case '4': return 4;
        case 'D': case '8': case 'B': case 'Y': case 'T': case '@': case '=': case '^': return 8;
        case 'M': case 'P': case 'W': case 'G': return 10;
        default: return 0;
    }
}

// Works out the outcome from the values alone, without calling DBCREATE. The first pass checks the
// shape of every row before the second looks at any column, so a malformed last row is a refusal
// even if the first row has an empty name. In the second pass the first offending row decides.
TExpected Expect(const TValue& cName, const TValue& aStruct) {
    TExpected oExpected;
    if (!cName.IsText() || !aStruct.IsList()) return oExpected;
    for (const TValue& oRow : aStruct.List()) {
        if (!oRow.IsList() || oRow.List().size() < 4) return oExpected;
        const TValue::TList& a = oRow.List();
        if (!a[0].IsText() || !a[1].IsText() || !a[2].IsNumber() || !a[3].IsNumber()) {
            return oExpected;
        }
    }
    for (const TValue& oRow : aStruct.List()) {
        const TValue::TList& a = oRow.List();
        const std::string& cType = a[1].Text();
        if (cType.empty()) return oExpected;
        char cLetter = cType[0];
        if (cLetter >= 'a' && cLetter <= 'z') cLetter = char(cLetter - 'a' + 'A');
        unsigned nWidth = 0, nDecimals = 0, nFlags = 0;
        // strchr also finds the closing zero of its string, so a zero letter has to be excluded
        // first.
        if (cLetter != '\0' && std::strchr("CQVZ0", cLetter)) {
            if (!Whole(a[2].Number(), 65535, nWidth)) return oExpected;
        } else if (cLetter == 'N' || cLetter == 'F') {
            if (!Whole(a[2].Number(), 255, nWidth) || !Whole(a[3].Number(), 255, nDecimals)) {
                return oExpected;
            }
        } else if (FixedWidth(cLetter)) {
            nWidth = FixedWidth(cLetter);
        } else {
            return oExpected;
        }
        // The fifth value is optional: one that is absent or not a number leaves the flags at 0,
        // while a number out of range refuses the structure.
        if (a.size() > 4 && a[4].IsNumber() && !Whole(a[4].Number(), 255, nFlags)) {
            return oExpected;
        }
        const std::string& cText = a[0].Text();
        std::size_t nStart = 0;
        while (nStart < cText.size() && cText[nStart] != '\0' &&
               std::strchr(" \t\r\n", cText[nStart])) {
            ++nStart;
        }
        // The cut to 63 characters comes before the trailing blanks are removed, so blanks at the
        // end of the cut go too. Only spaces are dropped here, whereas tabs and line ends are
        // skipped at the front as well.
        std::string cColumn = cText.substr(nStart, 63);
        while (!cColumn.empty() && cColumn.back() == ' ') cColumn.pop_back();
        if (cColumn.empty()) {
            oExpected.nOutcome = TExpected::EmptyName;
            return oExpected;
        }
        TBytes aDescriptor(32, 0);
        // At most ten characters are stored, so byte 10 stays zero and ends the name.
        for (std::size_t i = 0; i < 10 && i < cColumn.size(); ++i) {
            const char c = cColumn[i];
            aDescriptor[i] = static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
        }
        aDescriptor[11] = static_cast<std::uint8_t>(cLetter);
        aDescriptor[16] = static_cast<std::uint8_t>(nWidth % 256);
        // For N and F this byte holds the decimals; for other types it is the high byte of the
        // width. A C column of width 300 gives 44 in byte 16 and 1 here.
        aDescriptor[17] = static_cast<std::uint8_t>(
            cLetter == 'N' || cLetter == 'F' ? nDecimals : nWidth / 256);
        aDescriptor[18] = static_cast<std::uint8_t>(nFlags);
        oExpected.aDescriptors.insert(oExpected.aDescriptors.end(), aDescriptor.begin(),
                                      aDescriptor.end());
        ++oExpected.nColumns;
        oExpected.nRecordLength += nWidth;
    }
    if (oExpected.nColumns == 0) return oExpected;
    // This is tested before the record length, so a structure that breaks both limits counts as
    // having too many columns. With 2046 columns the header length is 65506, which fits in 16
    // bits; one more makes 65538, which does not.
    if (oExpected.nColumns > 2046) {
        oExpected.nOutcome = TExpected::TooManyColumns;
        return oExpected;
    }
    if (oExpected.nRecordLength > 65535) return oExpected;
    oExpected.nOutcome = TExpected::Proceeds;
    return oExpected;
}

// Adds ".dbf" unless the part after the last separator has a dot beyond its first character.
// "a.b/d" becomes "a.b/d.dbf", ".d" becomes ".d.dbf", and "a." stays as it is.
std::string FileNameFor(const std::string& cName) {
    std::size_t nRest = cName.find_last_of("\\/:");
    nRest = nRest == std::string::npos ? 0 : nRest + 1;
    for (std::size_t i = nRest + 1; i < cName.size(); ++i) {
        if (cName[i] == '.') return cName;
    }
    return cName + ".dbf";
}

TBytes ExpectedFile(const TExpected& oExpected, const pumo::TDate& oDate) {
    // The header length covers the two bytes after the descriptors but not the final 0x1A. For 20
    // columns it is 674, stored as 162 and 2, and the file has 675 bytes.
    const std::size_t nHeader = 32 + 32 * oExpected.nColumns + 2;
    TBytes aFile(32, 0);
    aFile[0] = 0x03;
    // The year is stored as an offset from 1900 in one byte: 2024 gives 124, and 2200 wraps from
    // 300 to 44.
    aFile[1] = static_cast<std::uint8_t>((oDate.nYear - 1900) % 256);
    aFile[2] = static_cast<std::uint8_t>(oDate.nMonth);
    aFile[3] = static_cast<std::uint8_t>(oDate.nDay);
    aFile[8] = static_cast<std::uint8_t>(nHeader % 256);
    aFile[9] = static_cast<std::uint8_t>(nHeader / 256);
    aFile[10] = static_cast<std::uint8_t>(oExpected.nRecordLength % 256);
    aFile[11] = static_cast<std::uint8_t>(oExpected.nRecordLength / 256);
    aFile.insert(aFile.end(), oExpected.aDescriptors.begin(), oExpected.aDescriptors.end());
    aFile.push_back(0x0D);
    aFile.push_back(0x00);
    aFile.push_back(0x1A);
    return aFile;
}

}  // namespace

// Runs one case from start to end. Bytes are taken in a fixed order, so moving a read changes the
// meaning of every stored input. The expected outcome is computed before DBCREATE runs and
// compared with the result, the raised errors and the files in memory.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    TInput oIn(pData, nSize);
    TMemoryFiles oFiles;

    const std::uint8_t nFlags = oIn.Byte();
    const std::uint8_t nShort = oIn.Byte() % 3;
    oFiles.nShortWrite = nShort == 0 ? -1 : nShort;  // 1: header, 2: descriptor block
    oFiles.nShortBy = 1 + oIn.Byte();
    const std::uint32_t aCodes[] = {5, 32, 3, 123};
    oFiles.nFailCode = aCodes[oIn.Byte() % 4];
    oFiles.nFailingOpens = (nFlags >> 4) & 0x03;
    oFiles.lFailFlush = nFlags & 0x40;
    // Braces evaluate their values from left to right, which fixes the order of the three reads.
    // Days stop at 28 so that the date exists in every month.
    oFiles.oDate = pumo::TDate{1980 + oIn.Byte(), 1 + oIn.Byte() % 12, 1 + oIn.Byte() % 28};

    // The text is read even when the name will be nil or a number, so the bytes after it keep
    // their meaning.
    const std::string cText = Text(oIn, aFileChars, sizeof(aFileChars), 15);
    TValue cName;
    switch (nFlags & 0x03) {
        case 2: break;
        case 3: cName = TValue(4.0); break;
        default: cName = TValue(cText);
    }

    const std::uint8_t nCount = oIn.Byte();
    // The large counts run from 2040 to 2055 and so fall on both sides of the limit of 2046
    // columns.
    const std::size_t nRows = (nFlags & 0x80) ? 2040 + nCount % 16 : nCount % 12;
    std::vector<TValue> aTemplates(1 + oIn.Byte() % 4);
    for (TValue& oTemplate : aTemplates) oTemplate = Row(oIn);
    TValue aStruct;
    if (nFlags & 0x04) {
        aStruct = TValue("rows");
    } else {
        TValue::TList aRows;
        // Repeating one to four templates in turn lets a short input describe thousands of rows.
        for (std::size_t i = 0; i < nRows; ++i) aRows.push_back(aTemplates[i % aTemplates.size()]);
        aStruct = TValue(aRows);
    }

    const std::string cFile = cName.IsText() ? FileNameFor(cName.Text()) : std::string();
    const TBytes aOld = {'o', 'l', 'd'};
    if (nFlags & 0x08) oFiles.aFiles[cFile] = aOld;

    std::vector<pumo::TError> aRaised;
    // The handler holds references to oIn and aRaised, so it must be removed before they go out of
    // scope. It records the error before answering; from the ninth error on, the answer is Quit.
    pumo::SetErrorHandler([&](pumo::TError& oError) {
        aRaised.push_back(oError);
        if (aRaised.size() > 8) return pumo::EAnswer::Quit;  // a Retry loop must end
        switch (oIn.Byte() % 3) {
            case 1: return pumo::EAnswer::Retry;
            case 2: return pumo::EAnswer::Ignore;
            default: return pumo::EAnswer::Quit;
        }
    });
    pumo::RegisterTableDrivers(oFiles);

    const TExpected oExpected = Expect(cName, aStruct);
    int nResult = -1;  // abandoned
    try {
        nResult = pumo::DBCREATE(cName, aStruct) ? 1 : 0;
    } catch (const pumo::TAbandon&) {
    }

    if (std::getenv("PUMO_FUZZ_TRACE")) {  // what a seed reaches
        std::fprintf(stderr, "expected %d, result %d, opens %d, raised:", int(oExpected.nOutcome),
                     nResult, oFiles.nOpenAttempts);
        for (const pumo::TError& oError : aRaised) std::fprintf(stderr, " %d", oError.nSubCode);
        std::fprintf(stderr, "\n");
    }

    // Nothing stays open or in use, however the call ended.
    FUZZ_CHECK(oFiles.aOpen.empty());
    FUZZ_CHECK(pumo::AreasInUse() == 0);
    FUZZ_CHECK(pumo::SelectedArea() == 0);
    // Retries may repeat a failed open, but once a file has been created no second one may follow.
    FUZZ_CHECK(oFiles.aTouched.size() <= 1);

    switch (oExpected.nOutcome) {
        case TExpected::Refused:
        case TExpected::TooManyColumns: {
            // The call must be abandoned after a single error even if the handler answered Retry
            // or Ignore, since this error allows neither.
            FUZZ_CHECK(nResult == -1);
            FUZZ_CHECK(aRaised.size() == 1);
            const bool lTooMany = oExpected.nOutcome == TExpected::TooManyColumns;
            FUZZ_CHECK(aRaised[0].cSubSystem == (lTooMany ? "DBFNTX" : "DBCMD"));
            FUZZ_CHECK(aRaised[0].nSubCode == (lTooMany ? 1021 : 1014));
            FUZZ_CHECK(!aRaised[0].lCanRetry && !aRaised[0].lCanDefault);
            FUZZ_CHECK(oFiles.nOpenAttempts == 0);
            break;
        }
        // An empty column name is the quiet case: false comes back, no error is raised and no file
        // is opened.
        case TExpected::EmptyName:
            FUZZ_CHECK(nResult == 0);
            FUZZ_CHECK(aRaised.empty());
            FUZZ_CHECK(oFiles.nOpenAttempts == 0);
            break;
        case TExpected::Proceeds: {
            // The open errors first, each with one more try and the name used.
            std::size_t nOpenErrors = 0;
            // Counts the leading run of open errors. The number of tries in each must equal its
            // position: 0 for the first error, 1 after one retry, and so on.
            while (nOpenErrors < aRaised.size() && aRaised[nOpenErrors].nSubCode == 1004) {
                const pumo::TError& oError = aRaised[nOpenErrors];
                FUZZ_CHECK(oError.nTries == static_cast<int>(nOpenErrors));
                FUZZ_CHECK(oError.cFileName == cFile);
                FUZZ_CHECK(oError.lCanRetry && oError.lCanDefault);
                ++nOpenErrors;
            }
            // Every open failed, so at least one error was raised and the call either returned
            // false or was abandoned. An old file under that name must still have its three bytes.
            if (oFiles.aTouched.empty()) {
                FUZZ_CHECK(nResult != 1);
                FUZZ_CHECK(nOpenErrors == aRaised.size() && nOpenErrors > 0);
                if (nFlags & 0x08) FUZZ_CHECK(oFiles.aFiles[cFile] == aOld);
                break;
            }
            FUZZ_CHECK(oFiles.aTouched[0] == cFile);
            const TBytes& aFile = oFiles.aFiles[cFile];
            const TBytes aWanted = ExpectedFile(oExpected, oFiles.oDate);
            // The full length and the end mark are required even when a write came short or the
            // flush failed.
            FUZZ_CHECK(aFile.size() == 32 * oExpected.nColumns + 35);
            FUZZ_CHECK(aFile.back() == 0x1A);
            // Success may follow failed opens that were retried, but no other error, and the file
            // must then match byte for byte.
            if (nResult == 1) {
                FUZZ_CHECK(aRaised.size() == nOpenErrors);
                FUZZ_CHECK(aFile == aWanted);
            } else if (aRaised.size() > nOpenErrors) {  // the header write
                // A short header write raises exactly one further error and abandons the call,
                // whatever the answer was.
                FUZZ_CHECK(aRaised.size() == nOpenErrors + 1 && nResult == -1);
                FUZZ_CHECK(aRaised.back().nGenCode == 24 && aRaised.back().nSubCode == 1011);
                FUZZ_CHECK(oFiles.nShortWrite == 1);
            } else {  // the descriptors or the flush
                // These faults give false without raising a further error. The descriptors may be
                // incomplete, so the comparison covers the 32 header bytes only.
                FUZZ_CHECK(nResult == 0);
                FUZZ_CHECK(oFiles.nShortWrite == 2 || oFiles.lFailFlush);
                FUZZ_CHECK(std::equal(aWanted.begin(), aWanted.begin() + 32, aFile.begin()));
            }
            break;
        }
    }

    // The driver and the handler refer to locals of this function, so both are detached before it
    // returns and the next input starts afresh.
    pumo::SetDriverFiles(nullptr);  // oFiles ends here
    pumo::SetErrorHandler(nullptr);
    return 0;
}
