// What the table tests share: the platform's real files in a private
// directory behind a double that records every operation, fixes the date and
// injects faults; an error handler that records and answers; rows.
#pragma once

#include "DbCreate.h"
#include "FileApi.h"
#include "RuntimeError.h"
#include "SystemStructures.h"
#include "Value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pumo::test {

using TBytes = std::vector<std::uint8_t>;

// Forwards to real files. Log lines: "Create NAME", "Date", "Write OFFSET
// LENGTH", "SetLength N", "Flush", "Close".
class TTestFiles final : public TFileSystem {
public:
    explicit TTestFiles(TFileSystem& oReal = PlatformFileSystem()) : oReal(oReal) {}

    THandle CreateTruncate(const char* cName) override;
    std::size_t WriteAt(THandle hFile, std::uint64_t nOffset, const void* pData,
                        std::size_t nLength) override;
    bool SetLength(THandle hFile, std::uint64_t nLength) override;
    bool Flush(THandle hFile) override;
    bool Close(THandle hFile) override;
    std::uint32_t LastError() const override { return nLastError; }
    TDate LocalDate() const override;

    mutable std::vector<std::string> aLog;
    TDate oDate{2024, 3, 5};
    int nOpenHandles = 0;

    // Faults. Each failing open takes the next code; then opens reach the files.
    std::vector<std::uint32_t> aOpenFailures;
    int nShortWrite = -1;  // the WriteAt call after the latest open (0 = first) that comes up short
    std::size_t nShortBy = 1;
    std::uint32_t nShortCode = OS_DISK_FULL;
    bool lFailFlush = false;
    std::function<void()> bBeforeOpen;  // runs before each open attempt

private:
    TFileSystem& oReal;
    std::uint32_t nLastError = 0;
    int nWrites = 0;
};

// Installs a handler that records each raised error (a copy) and answers
// through bAnswer (Quit when it is empty).
class TRecordingHandler {
public:
    TRecordingHandler();
    ~TRecordingHandler();

    std::vector<TError> aRaised;
    std::vector<const TError*> aRecords;  // the record handed over, per raise
    std::function<EAnswer(TError&)> bAnswer;

private:
    TErrorHandler bPrevious;
};

// A fresh directory of its own, made the working directory for the test.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    const std::filesystem::path& Path() const { return oPath; }

private:
    std::filesystem::path oPath;
    std::filesystem::path oPrevious;
};

// Each test: its own directory, the recording files registered as the table
// driver's, a recording handler; all undone afterwards.
class TableTest : public ::testing::Test {
protected:
    TableTest();
    ~TableTest() override;

    TTempDir oDir;
    TTestFiles oFiles;
    TRecordingHandler oHandler;
};

TBytes ReadFile(const std::string& cName);
void WriteFile(const std::string& cName, const TBytes& aBytes);
bool FileExists(const std::string& cName);
TBytes Hex(const std::string& cHex);  // "03 7C ..." spaces ignored

// The customers table of 5 March 2024, byte for byte (the worked example).
TBytes CustomersGolden();

}  // namespace pumo::test
