#include "DbCreate.h"

#include "DbfWriter.h"
#include "RuntimeError.h"
#include "WorkArea.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pumo {

namespace {

constexpr const char* kCmdSubSystem = "DBCMD";
constexpr const char* kOperation = "DBCREATE";
constexpr const char* kTableExtension = ".dbf";

constexpr int kSubArgument = 1014;
constexpr int kSubNoWorkArea = 1015;
constexpr int kSubOpen = 1004;
constexpr int kSubTooManyColumns = 1021;

constexpr std::uint64_t kMaxRecordLength = 0xFFFF;
constexpr std::uint16_t kMaxNumericWidth = 255;
constexpr std::uint16_t kMaxNumericDecimals = 255;  // the file holds one byte
constexpr std::uint16_t kMaxFlags = 255;
constexpr std::size_t kMaxNameLength = 63;

// How a type letter turns a row into a column. The system itself uses only C
// and N; the other accepted letters get the classic fixed widths of their
// kind, or the row's width where the kind is text-like.
enum class ERule {
    RowWidth,    // the row's width (16 bits, two bytes in the file), no decimals
    Numeric,     // the row's width up to 255 and the row's decimals
    FixedWidth,  // a width of its own, no decimals
};

struct TKind {
    char cLetter;
    ERule nRule;
    std::uint16_t nWidth;  // FixedWidth only
};

constexpr TKind aKinds[] = {
    {'C', ERule::RowWidth, 0},    {'N', ERule::Numeric, 0},     {'F', ERule::Numeric, 0},
    {'Q', ERule::RowWidth, 0},    {'V', ERule::RowWidth, 0},    {'Z', ERule::RowWidth, 0},
    {'0', ERule::RowWidth, 0},    {'L', ERule::FixedWidth, 1},  {'D', ERule::FixedWidth, 8},
    {'M', ERule::FixedWidth, 10}, {'P', ERule::FixedWidth, 10}, {'W', ERule::FixedWidth, 10},
    {'G', ERule::FixedWidth, 10}, {'2', ERule::FixedWidth, 2},  {'4', ERule::FixedWidth, 4},
    {'I', ERule::FixedWidth, 4},  {'+', ERule::FixedWidth, 4},  {'8', ERule::FixedWidth, 8},
    {'B', ERule::FixedWidth, 8},  {'Y', ERule::FixedWidth, 8},  {'T', ERule::FixedWidth, 8},
    {'@', ERule::FixedWidth, 8},  {'=', ERule::FixedWidth, 8},  {'^', ERule::FixedWidth, 8},
};

const TKind* FindKind(char cLetter) {
    for (const TKind& oKind : aKinds) {
        if (oKind.cLetter == cLetter) return &oKind;
    }
    return nullptr;
}

char UpperAscii(char cChar) { return (cChar >= 'a' && cChar <= 'z') ? char(cChar - 'a' + 'A') : cChar; }

// An error that allows neither a retry nor a default: the only answer is
// Quit, so whatever the handler says, the call does not go on.
[[noreturn]] void RaiseQuitOnly(TError& oError) {
    oError.lCanRetry = false;
    oError.lCanDefault = false;
    RaiseError(oError);
    throw TAbandon{};
}

[[noreturn]] void ArgumentError(int nSubCode) {
    TError oError = MakeError(kCmdSubSystem, EG_ARG, nSubCode);
    oError.cOperation = kOperation;
    RaiseQuitOnly(oError);
}

bool HasRowShape(const TValue& oRow) {
    if (!oRow.IsList()) return false;
    const TValue::TList& aValues = oRow.List();
    return aValues.size() >= 4 && aValues[0].IsText() && aValues[1].IsText() &&
           aValues[2].IsNumber() && aValues[3].IsNumber();
}

// A width, decimals or flags value as held (16 bits): the whole part, a
// negative value as 0. Empty when it does not fit 16 bits (or is no number).
std::optional<std::uint16_t> HeldNumber(double nValue) {
    if (std::isnan(nValue)) return std::nullopt;
    const double nWhole = std::trunc(nValue);
    if (nWhole <= 0) return std::uint16_t{0};
    if (nWhole > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(nWhole);
}

// Leading blanks, tabs and line ends skipped, at most 63 characters, trailing
// spaces dropped, a-z upper-cased.
std::string ColumnName(const std::string& cText) {
    const std::size_t nStart = cText.find_first_not_of(" \t\r\n");
    if (nStart == std::string::npos) return std::string();
    std::string cName = cText.substr(nStart, kMaxNameLength);
    while (!cName.empty() && cName.back() == ' ') cName.pop_back();
    for (char& cChar : cName) cChar = UpperAscii(cChar);
    return cName;
}

enum class ERead { Column, Refused, EmptyName };

ERead ReadColumn(const TValue::TList& aRow, TColumn& oColumn) {
    const std::optional<std::uint16_t> nWidth = HeldNumber(aRow[2].Number());
    const std::optional<std::uint16_t> nDecimals = HeldNumber(aRow[3].Number());

    const std::string& cType = aRow[1].Text();
    if (cType.empty()) return ERead::Refused;
    const TKind* pKind = FindKind(UpperAscii(cType[0]));
    if (!pKind) return ERead::Refused;
    oColumn.cKind = pKind->cLetter;
    switch (pKind->nRule) {
        case ERule::RowWidth:
            if (!nWidth) return ERead::Refused;
            oColumn.nWidth = *nWidth;
            oColumn.nDecimals = 0;
            break;
        case ERule::Numeric:
            if (!nWidth || *nWidth > kMaxNumericWidth) return ERead::Refused;
            if (!nDecimals || *nDecimals > kMaxNumericDecimals) return ERead::Refused;
            oColumn.nWidth = *nWidth;
            oColumn.nDecimals = *nDecimals;
            break;
        case ERule::FixedWidth:
            oColumn.nWidth = pKind->nWidth;
            oColumn.nDecimals = 0;
            break;
    }

    oColumn.nFlags = 0;
    if (aRow.size() > 4 && aRow[4].IsNumber()) {
        const std::optional<std::uint16_t> nFlags = HeldNumber(aRow[4].Number());
        if (!nFlags || *nFlags > kMaxFlags) return ERead::Refused;
        oColumn.nFlags = static_cast<std::uint8_t>(*nFlags);
    }

    oColumn.cName = ColumnName(aRow[0].Text());
    if (oColumn.cName.empty()) return ERead::EmptyName;
    return ERead::Column;
}

// The driver's extension is added when the last component of the name has no
// dot after its first character; nothing else about the name changes.
std::string TableFileName(const std::string& cName) {
    const std::size_t nLastSeparator = cName.find_last_of("\\/:");
    const std::size_t nRest = nLastSeparator == std::string::npos ? 0 : nLastSeparator + 1;
    if (cName.find('.', nRest + 1) != std::string::npos) return cName;
    return cName + kTableExtension;
}

// The creating open, repeated for each Retry with the same error record.
// kNoHandle when the handler answered Ignore.
TFileSystem::THandle OpenNewTable(TFileSystem& oFiles, const std::string& cFile) {
    std::optional<TError> oError;
    for (;;) {
        std::uint32_t nOsCode;
        if (cFile.find('\0') != std::string::npos) {
            // The system would open a shorter name than the one asked for.
            nOsCode = OS_INVALID_NAME;
        } else {
            const TFileSystem::THandle hFile = oFiles.CreateTruncate(cFile.c_str());
            if (hFile != TFileSystem::kNoHandle) return hFile;
            nOsCode = oFiles.LastError();
        }
        if (!oError) {
            oError = MakeError(kDefaultDriver, EG_CREATE, kSubOpen);
            oError->lCanRetry = true;
            oError->lCanDefault = true;
        }
        oError->cFileName = cFile;
        oError->nOsCode = nOsCode;
        if (RaiseError(*oError) != EAnswer::Retry) return TFileSystem::kNoHandle;
        ++oError->nTries;
    }
}

}  // namespace

bool DBCREATE(const TValue& cFileName, const TValue& aStruct) {
    PUMO_PROC("DBCREATE");

    // 1. Arguments.
    if (!cFileName.IsText() || !aStruct.IsList()) ArgumentError(kSubArgument);
    const TValue::TList& aRows = aStruct.List();

    // 2. Every row's shape, before anything else happens.
    for (const TValue& oRow : aRows) {
        if (!HasRowShape(oRow)) ArgumentError(kSubArgument);
    }

    // 3. A work area of its own, released on every way out.
    TNewWorkArea oArea;
    if (!oArea.Get()) ArgumentError(kSubNoWorkArea);

    // 4. Columns, in row order; the first failing row decides.
    std::vector<TColumn> aColumns;
    aColumns.reserve(aRows.size());
    std::uint64_t nRecordLength = 1;
    for (const TValue& oRow : aRows) {
        TColumn oColumn;
        switch (ReadColumn(oRow.List(), oColumn)) {
            case ERead::Refused: ArgumentError(kSubArgument);
            case ERead::EmptyName: return false;
            case ERead::Column: break;
        }
        nRecordLength += oColumn.nWidth;
        aColumns.push_back(std::move(oColumn));
    }
    // A table without columns is no table that a reader could open.
    if (aColumns.empty()) ArgumentError(kSubArgument);

    // 5. Sizes that the header's 16-bit fields must hold.
    if (aColumns.size() > kMaxColumns) {
        TError oError = MakeError(kDefaultDriver, EG_CREATE, kSubTooManyColumns);
        oError.cFileName = cFileName.Text();
        RaiseQuitOnly(oError);
    }
    if (nRecordLength > kMaxRecordLength) ArgumentError(kSubArgument);

    // 6. File name.
    const std::string cFile = TableFileName(cFileName.Text());

    // 7. Open.
    TWorkArea& oWorkArea = *oArea.Get();
    const TFileSystem::THandle hFile = OpenNewTable(*oWorkArea.oFiles, cFile);
    if (hFile == TFileSystem::kNoHandle) return false;
    oWorkArea.oTable = std::make_unique<TDbfTable>(*oWorkArea.oFiles, hFile, cFile);

    // 8. Write (a failed write has closed the table).
    if (!WriteEmptyTable(*oWorkArea.oTable, aColumns)) return false;

    // 9. Flush and close; data that did not reach the disk are no table.
    return oWorkArea.oTable->Close();
}

void RegisterTableDrivers(TFileSystem& oFiles) { SetDriverFiles(&oFiles); }

void CloseAllTables() { CloseAllAreas(); }

}  // namespace pumo
