// The dBase III table file writer: header, field descriptors and the
// end-of-file mark of an empty table, written to a file that is already open.
#pragma once

#include "FileApi.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pumo {

// A column as the creation operation hands it over.
struct TColumn {
    std::string cName;             // upper case, not empty; the file keeps 10 characters
    char cKind = 'C';              // type letter
    std::uint16_t nWidth = 0;      // characters the column takes in a record
    std::uint16_t nDecimals = 0;   // only the numeric kinds (N, F) store it
    std::uint8_t nFlags = 0;
};

// True for the kinds whose descriptor holds decimals in byte 17; every other
// kind holds the high byte of its width there.
bool IsNumericKind(char cKind);

// An open table file and what the writer keeps for it. Closing it (also by
// the destructor, when work is abandoned) releases the file.
struct TDbfTable {
    TDbfTable(TFileSystem& oFiles, TFileSystem::THandle hFile, std::string cFileName);
    ~TDbfTable();
    TDbfTable(const TDbfTable&) = delete;
    TDbfTable& operator=(const TDbfTable&) = delete;

    bool IsOpen() const { return hFile != TFileSystem::kNoHandle; }

    // Rewrites the header while it is pending, commits the data to disk when
    // any were written, and closes the file. False when any of it failed.
    bool Close();

    TFileSystem& oFiles;
    TFileSystem::THandle hFile;
    std::string cFileName;  // for error reports only

    std::uint32_t nRecords = 0;       // N
    std::uint16_t nHeaderLength = 0;  // H
    std::uint16_t nRecordLength = 0;  // L
    std::array<std::uint8_t, 32> aHeader{};
    bool lHeaderPending = false;
    bool lDataWritten = false;

private:
    // Commit and close without touching the header: safe while unwinding.
    bool Release() noexcept;
};

// The most columns whose header length still fits its 16-bit field.
inline constexpr std::size_t kMaxColumns = 2046;

// Header length H of a table of nColumns columns.
inline constexpr std::uint32_t HeaderLength(std::size_t nColumns) {
    return static_cast<std::uint32_t>(32 + 32 * nColumns + 2);
}

// Writes an empty table of the given columns to the new, empty file of
// oTable. On failure the table is closed. The caller keeps the column count
// at or below kMaxColumns and the record length at or below 65,535.
bool WriteEmptyTable(TDbfTable& oTable, const std::vector<TColumn>& aColumns);

// Writes the header from N, H, L and today's local date, with the end-of-file
// mark after the last record. A short header write raises the write error.
bool WriteHeader(TDbfTable& oTable);

}  // namespace pumo
