// The table file as written, for n columns, H = 32 + 32 * n + 2 and
// L = 1 + the sum of the widths. Numbers are unsigned little-endian.
//
//   offset        length   content
//   0             32       header
//   32            32 * n   field descriptors, in column order
//   32 + 32 * n   1        0x0D, end of the descriptors
//   33 + 32 * n   1        0x00 (counted in H)
//   H             1        0x1A, end-of-file mark (no records follow)
//
// Header:
//   0      1   0x03, dBase III without memo file
//   1      1   year - 1900, modulo 256 (local date when the header is written)
//   2      1   month, 1-12
//   3      1   day, 1-31
//   4-7    4   record count N
//   8-9    2   header length H
//   10-11  2   record length L
//   12-31  20  0x00
//
// Field descriptor:
//   0-10   11  name, first 10 characters, 0x00-padded; byte 10 always 0x00
//   11     1   type letter
//   12-15  4   0x00
//   16     1   width, low byte
//   17     1   numeric kinds: decimals (low byte); others: width, high byte
//   18     1   flag byte
//   19-31  13  0x00
//
// Writes, in this order: 0x1A at H; cut to H + 1; the header at 0; the whole
// descriptor block (descriptors, 0x0D, 0x00, 0x1A) at 32 in one call.
#include "DbfWriter.h"

#include "DbCreate.h"
#include "RuntimeError.h"

#include <utility>

namespace pumo {

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kHdrVersion = 0;
constexpr std::size_t kHdrYear = 1;
constexpr std::size_t kHdrMonth = 2;
constexpr std::size_t kHdrDay = 3;
constexpr std::size_t kHdrRecords = 4;
constexpr std::size_t kHdrHeaderLength = 8;
constexpr std::size_t kHdrRecordLength = 10;

constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kFldName = 0;
constexpr std::size_t kFldNameRoom = 10;  // byte 10 stays 0x00
constexpr std::size_t kFldType = 11;
constexpr std::size_t kFldWidth = 16;
constexpr std::size_t kFldDecimalsOrWidthHigh = 17;
constexpr std::size_t kFldFlags = 18;

constexpr std::uint8_t kVersionNoMemo = 0x03;
constexpr std::uint8_t kEndOfDescriptors = 0x0D;
constexpr std::uint8_t kEndOfFile = 0x1A;
// 0x0D, 0x00 and the end-of-file mark after the descriptors.
constexpr std::size_t kBlockTail = 3;

constexpr int kSubWriteHeader = 1011;

void putU16le(std::uint8_t* pAt, std::uint16_t nValue) {
    pAt[0] = static_cast<std::uint8_t>(nValue & 0xFF);
    pAt[1] = static_cast<std::uint8_t>(nValue >> 8);
}

void putU32le(std::uint8_t* pAt, std::uint32_t nValue) {
    for (int i = 0; i < 4; ++i) pAt[i] = static_cast<std::uint8_t>((nValue >> (8 * i)) & 0xFF);
}

void FillDescriptor(std::uint8_t* pAt, const TColumn& oColumn) {
    for (std::size_t i = 0; i < kFldNameRoom && i < oColumn.cName.size(); ++i) {
        pAt[kFldName + i] = static_cast<std::uint8_t>(oColumn.cName[i]);
    }
    pAt[kFldType] = static_cast<std::uint8_t>(oColumn.cKind);
    pAt[kFldWidth] = static_cast<std::uint8_t>(oColumn.nWidth & 0xFF);
    pAt[kFldDecimalsOrWidthHigh] = IsNumericKind(oColumn.cKind)
                                       ? static_cast<std::uint8_t>(oColumn.nDecimals & 0xFF)
                                       : static_cast<std::uint8_t>(oColumn.nWidth >> 8);
    pAt[kFldFlags] = oColumn.nFlags;
}

}  // namespace

bool IsNumericKind(char cKind) { return cKind == 'N' || cKind == 'F'; }

TDbfTable::TDbfTable(TFileSystem& oFilesIn, TFileSystem::THandle hFileIn, std::string cFileNameIn)
    : oFiles(oFilesIn), hFile(hFileIn), cFileName(std::move(cFileNameIn)) {}

TDbfTable::~TDbfTable() { Release(); }

bool TDbfTable::Close() {
    if (!IsOpen()) return true;
    bool lOk = true;
    // Only a table that gained records has its header pending; a new one never.
    if (lHeaderPending) lOk = WriteHeader(*this);
    return Release() && lOk;
}

bool TDbfTable::Release() noexcept {
    if (!IsOpen()) return true;
    bool lOk = true;
    if (lDataWritten) lOk = oFiles.Flush(hFile);
    lOk = oFiles.Close(hFile) && lOk;
    hFile = TFileSystem::kNoHandle;
    return lOk;
}

bool WriteEmptyTable(TDbfTable& oTable, const std::vector<TColumn>& aColumns) {
    const std::size_t nColumns = aColumns.size();
    if (nColumns > kMaxColumns) {  // H would not fit its field
        oTable.Close();
        return false;
    }
    oTable.nRecords = 0;
    oTable.nHeaderLength = static_cast<std::uint16_t>(HeaderLength(nColumns));

    std::vector<std::uint8_t> aBlock(kDescriptorSize * nColumns + kBlockTail, 0x00);
    std::uint32_t nRecordLength = 1;
    for (std::size_t i = 0; i < nColumns; ++i) {
        FillDescriptor(&aBlock[kDescriptorSize * i], aColumns[i]);
        nRecordLength += aColumns[i].nWidth;
    }
    if (nRecordLength > 0xFFFF) {  // L would not fit its field
        oTable.Close();
        return false;
    }
    oTable.nRecordLength = static_cast<std::uint16_t>(nRecordLength);

    oTable.lHeaderPending = true;
    bool lHeaderWritten = false;
    try {
        lHeaderWritten = WriteHeader(oTable);
    } catch (...) {
        oTable.Close();  // the write error was answered with Quit
        throw;
    }
    if (!lHeaderWritten) {
        oTable.Close();
        return false;
    }

    const std::size_t nTail = kDescriptorSize * nColumns;
    aBlock[nTail] = kEndOfDescriptors;
    aBlock[nTail + 1] = 0x00;
    aBlock[nTail + 2] = kEndOfFile;  // lands on the mark that WriteHeader put at H
    if (oTable.oFiles.WriteAt(oTable.hFile, kHeaderSize, aBlock.data(), aBlock.size()) <
        aBlock.size()) {
        oTable.Close();
        return false;
    }
    oTable.lDataWritten = true;
    return true;
}

bool WriteHeader(TDbfTable& oTable) {
    TFileSystem& oFiles = oTable.oFiles;
    const TDate oToday = oFiles.LocalDate();

    std::array<std::uint8_t, kHeaderSize>& aHeader = oTable.aHeader;
    aHeader.fill(0x00);
    aHeader[kHdrVersion] = kVersionNoMemo;
    aHeader[kHdrYear] = static_cast<std::uint8_t>(((oToday.nYear - 1900) % 256 + 256) % 256);
    aHeader[kHdrMonth] = static_cast<std::uint8_t>(oToday.nMonth);
    aHeader[kHdrDay] = static_cast<std::uint8_t>(oToday.nDay);
    putU32le(&aHeader[kHdrRecords], oTable.nRecords);
    putU16le(&aHeader[kHdrHeaderLength], oTable.nHeaderLength);
    putU16le(&aHeader[kHdrRecordLength], oTable.nRecordLength);

    // The mark after the last record and the cut there report nothing: a
    // failure shows in the header write that follows or in the file's length.
    const std::uint64_t nEnd = std::uint64_t{oTable.nHeaderLength} +
                               std::uint64_t{oTable.nRecords} * oTable.nRecordLength;
    oFiles.WriteAt(oTable.hFile, nEnd, &kEndOfFile, 1);
    oFiles.SetLength(oTable.hFile, nEnd + 1);

    const std::size_t nWritten = oFiles.WriteAt(oTable.hFile, 0, aHeader.data(), kHeaderSize);
    const std::uint32_t nOsCode = nWritten < kHeaderSize ? oFiles.LastError() : 0;
    oTable.lDataWritten = true;
    oTable.lHeaderPending = false;

    if (nWritten < kHeaderSize) {
        TError oError = MakeError(kDefaultDriver, EG_WRITE, kSubWriteHeader);
        oError.cFileName = oTable.cFileName;
        oError.nOsCode = nOsCode;
        oError.lCanRetry = false;
        oError.lCanDefault = false;
        RaiseError(oError);  // allows only Quit, which abandons the work
        return false;
    }
    return true;
}

}  // namespace pumo
