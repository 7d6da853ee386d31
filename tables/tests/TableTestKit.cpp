/*
 * Supplies the table tests with a file layer that logs and can fail on demand, a handler that
 * records errors, a temporary working directory and the expected bytes of a customers table. The
 * file layer passes its work on to a real implementation, so results can be read back from disk.
 * The fixture registers that layer with the table drivers at construction and puts the platform's
 * back at the end. Drivers, error handler and current directory are process-wide, so tests in one
 * process cannot overlap.
 */
#include "TableTestKit.h"

#include "WorkArea.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace pumo::test {

// The hook runs before the queued failures are looked at, so it can still add one for this very
// attempt. A queued failure returns without touching the disk, leaving an existing file as it was;
// each one is used once, in order.
TFileSystem::THandle TTestFiles::CreateTruncate(const char* cName) {
    aLog.push_back(std::string("Create ") + cName);
    if (bBeforeOpen) bBeforeOpen();
    if (!aOpenFailures.empty()) {
        nLastError = aOpenFailures.front();
        aOpenFailures.erase(aOpenFailures.begin());
        return kNoHandle;
    }
    const THandle hFile = oReal.CreateTruncate(cName);
    if (hFile == kNoHandle) {
        nLastError = oReal.LastError();
    } else {
        ++nOpenHandles;
        // Restarting the count makes nShortWrite an index within the current file, with 0 as its
        // first write.
        nWrites = 0;
    }
    return hFile;
}

std::size_t TTestFiles::WriteAt(THandle hFile, std::uint64_t nOffset, const void* pData,
                                std::size_t nLength) {
    aLog.push_back("Write " + std::to_string(nOffset) + " " + std::to_string(nLength));
    const bool lShort = nWrites++ == nShortWrite;
    // The minimum keeps the unsigned subtraction from wrapping: with nShortBy at 100, a 451-byte
    // write becomes 351 and a 32-byte write becomes 0.
    const std::size_t nAsked = lShort ? nLength - std::min(nLength, nShortBy) : nLength;
    // A write shortened to nothing skips the real call but still reports the chosen error code
    // below.
    const std::size_t nDone = nAsked ? oReal.WriteAt(hFile, nOffset, pData, nAsked) : 0;
    if (lShort) {
        nLastError = nShortCode;
    } else if (nDone < nLength) {
        nLastError = oReal.LastError();
    }
    return nDone;
}

bool TTestFiles::SetLength(THandle hFile, std::uint64_t nLength) {
    aLog.push_back("SetLength " + std::to_string(nLength));
    if (oReal.SetLength(hFile, nLength)) return true;
    nLastError = oReal.LastError();
    return false;
}

bool TTestFiles::Flush(THandle hFile) {
    aLog.push_back("Flush");
    if (lFailFlush) {
        nLastError = OS_DISK_FULL;
        return false;
    }
    if (oReal.Flush(hFile)) return true;
    nLastError = oReal.LastError();
    return false;
}

bool TTestFiles::Close(THandle hFile) {
    aLog.push_back("Close");
    // Counted as closed even if the real close fails, so the leak check at the end of a test looks
    // for missing Close calls, not for failed ones.
    --nOpenHandles;
    if (oReal.Close(hFile)) return true;
    nLastError = oReal.LastError();
    return false;
}

TDate TTestFiles::LocalDate() const {
    // Logged like a file operation so that tests can pin when the date is read relative to the
    // writes.
    aLog.push_back("Date");
    return oDate;
}

TRecordingHandler::TRecordingHandler() {
    // The lambda captures this, so the object must stay in place until its destructor restores the
    // previous handler. The error is recorded before the answer is chosen, which lets an answer
    // function use the size of aRaised as its attempt number. aRaised keeps a copy of each state,
    // while aRecords keeps the address, which shows whether a retry raised the same record.
    bPrevious = SetErrorHandler([this](TError& oError) {
        aRaised.push_back(oError);
        aRecords.push_back(&oError);
        return bAnswer ? bAnswer(oError) : EAnswer::Quit;
    });
}

TRecordingHandler::~TRecordingHandler() { SetErrorHandler(std::move(bPrevious)); }

TTempDir::TTempDir() {
    namespace fs = std::filesystem;
    std::random_device oRandom;
    const ::testing::TestInfo* pTest = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string cTest = pTest ? pTest->name() : "kit";
    for (;;) {
        oPath = fs::temp_directory_path() /
                ("pumo-tables-" + cTest + "-" + std::to_string(oRandom() % 1000000000u));
        // Returns false if the directory already exists, and the loop then draws another number,
        // so no two runs share a directory.
        if (fs::create_directory(oPath)) break;
    }
    oPrevious = fs::current_path();
    fs::current_path(oPath);
}

TTempDir::~TTempDir() {
    std::error_code oIgnored;
    // Leaves the directory before deleting it, as Windows refuses to remove the current directory.
    // The error-code overloads keep the destructor from throwing on a failed cleanup.
    std::filesystem::current_path(oPrevious, oIgnored);
    std::filesystem::remove_all(oPath, oIgnored);
}

TableTest::TableTest() { RegisterTableDrivers(oFiles); }

TableTest::~TableTest() {
    // Runs while the members are still alive. The drivers are pointed back at the platform
    // afterwards because oFiles is destroyed with the fixture.
    EXPECT_EQ(oFiles.nOpenHandles, 0) << "a table file was left open";
    EXPECT_EQ(AreasInUse(), 0u) << "a work area was left in use";
    RegisterTableDrivers(PlatformFileSystem());
}

TBytes ReadFile(const std::string& cName) {
    // A file that cannot be opened yields empty bytes, the same as an empty file.
    std::ifstream oIn(cName, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(oIn), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& cName, const TBytes& aBytes) {
    std::ofstream oOut(cName, std::ios::binary | std::ios::trunc);
    oOut.write(reinterpret_cast<const char*>(aBytes.data()),
               static_cast<std::streamsize>(aBytes.size()));
}

bool FileExists(const std::string& cName) { return std::filesystem::exists(cName); }

// Digits pair up across spaces and newlines, so spacing is only for reading: "0D 00 1A" gives
// three bytes.
TBytes Hex(const std::string& cHex) {
    TBytes aBytes;
    std::string cDigits;
    for (char cChar : cHex) {
        if (cChar == ' ' || cChar == '\n') continue;
        cDigits += cChar;
        if (cDigits.size() == 2) {
            aBytes.push_back(static_cast<std::uint8_t>(std::stoul(cDigits, nullptr, 16)));
            cDigits.clear();
        }
    }
    return aBytes;
}

namespace {

// One descriptor of the worked example: name bytes, bytes 11, 16 and 17.
TBytes Descriptor(const char* cNameHex, std::uint8_t nType, std::uint8_t nByte16,
                  std::uint8_t nByte17) {
    // Starting from 32 zero bytes pads the name and leaves the bytes not set below at zero.
    TBytes aDescriptor(32, 0x00);
    const TBytes aName = Hex(cNameHex);
    std::copy(aName.begin(), aName.end(), aDescriptor.begin());
    aDescriptor[11] = nType;
    aDescriptor[16] = nByte16;
    aDescriptor[17] = nByte17;
    return aDescriptor;
}

}  // namespace

// The customers table of 5 March 2024, byte for byte.
TBytes CustomersGolden() {
    // Lengths are stored low byte first: E2 01 is 482, the offset just past the terminator, and 4B
    // 01 is the record length of 331. The date bytes 7C 03 05 are 2024 - 1900 = 124, March, 5.
    TBytes aFile = Hex("03 7C 03 05  00 00 00 00  E2 01 4B 01");
    aFile.resize(32, 0x00);
    const TBytes aDescriptors[] = {
        Descriptor("43 4F 44 49 47 4F", 0x43, 0x0A, 0x00),
        Descriptor("4E 4F 4D 42 52 45", 0x43, 0x3C, 0x00),
        Descriptor("43 41 4C 4C 45", 0x43, 0x1E, 0x00),
        Descriptor("45 58 54 45 52 49 4F 52", 0x43, 0x14, 0x00),
        Descriptor("49 4E 54 45 52 49 4F 52", 0x43, 0x14, 0x00),
        Descriptor("43 4F 4C 4F 4E 49 41", 0x43, 0x1E, 0x00),
        Descriptor("4D 55 4E 49 43 49 50 49 4F", 0x43, 0x1E, 0x00),
        Descriptor("43 49 55 44 41 44", 0x43, 0x1E, 0x00),
        Descriptor("45 53 54 41 44 4F", 0x43, 0x0F, 0x00),
        Descriptor("43 4F 44 50 4F 53", 0x43, 0x0A, 0x00),
        Descriptor("52 46 43", 0x43, 0x0F, 0x00),
        Descriptor("54 45 4C 45 46 4F 4E 4F 31", 0x43, 0x14, 0x00),
        Descriptor("54 45 4C 45 46 4F 4E 4F 32", 0x43, 0x14, 0x00),
        Descriptor("54 45 4C 45 46 4F 4E 4F 33", 0x43, 0x14, 0x00),
    };
    for (const TBytes& aDescriptor : aDescriptors) {
        aFile.insert(aFile.end(), aDescriptor.begin(), aDescriptor.end());
    }
    // Two terminator bytes, counted in the header length of 482, then the end mark at offset 482.
    const TBytes aTail = Hex("0D 00 1A");
    aFile.insert(aFile.end(), aTail.begin(), aTail.end());
    return aFile;
}

}  // namespace pumo::test
