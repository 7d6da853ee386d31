// The table files on Windows.
#include "FileApi.h"

#include <windows.h>

#include <algorithm>

namespace pumo {

namespace {

class TWin32FileSystem final : public TFileSystem {
public:
    THandle CreateTruncate(const char* cName) override {
        // Share mode 0 keeps other opens out until the close. Truncating is part of the open
        // itself, so a file in use elsewhere makes the call fail with its contents intact.
        HANDLE hFile = CreateFileA(cName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile == INVALID_HANDLE_VALUE) {
            // Read at once, because a later API call may overwrite the thread's error code.
            nLastError = GetLastError();
            return kNoHandle;
        }
        return reinterpret_cast<THandle>(hFile);
    }

    std::size_t WriteAt(THandle hFile, std::uint64_t nOffset, const void* pData,
                        std::size_t nLength) override {
        // The offset travels with the request, so no seek comes first. It is split into 32-bit
        // halves: 0x100000002 becomes Offset 2 and OffsetHigh 1.
        OVERLAPPED oAt{};
        oAt.Offset = static_cast<DWORD>(nOffset & 0xFFFFFFFFu);
        oAt.OffsetHigh = static_cast<DWORD>(nOffset >> 32);
        DWORD nWritten = 0;
        // One call, as asked; a longer request than a DWORD shows as short.
        const DWORD nAsked = static_cast<DWORD>(std::min<std::uint64_t>(nLength, MAXDWORD));
        if (!WriteFile(AsHandle(hFile), pData, nAsked, &nWritten, &oAt)) {
            nLastError = GetLastError();
            return nWritten;
        }
        // A full disk may report success with fewer bytes and no error code.
        if (nWritten < nLength) nLastError = ERROR_DISK_FULL;
        return nWritten;
    }

    bool SetLength(THandle hFile, std::uint64_t nLength) override {
        LARGE_INTEGER nAt;
        nAt.QuadPart = static_cast<LONGLONG>(nLength);
        // SetEndOfFile cuts or extends the file at its current position, hence the seek. WriteAt
        // is not disturbed by it, since it names its own offset.
        if (!SetFilePointerEx(AsHandle(hFile), nAt, nullptr, FILE_BEGIN) ||
            !SetEndOfFile(AsHandle(hFile))) {
            nLastError = GetLastError();
            return false;
        }
        return true;
    }

    bool Flush(THandle hFile) override {
        if (!FlushFileBuffers(AsHandle(hFile))) {
            nLastError = GetLastError();
            return false;
        }
        return true;
    }

    bool Close(THandle hFile) override {
        if (!CloseHandle(AsHandle(hFile))) {
            nLastError = GetLastError();
            return false;
        }
        return true;
    }

    std::uint32_t LastError() const override { return nLastError; }

    TDate LocalDate() const override {
        SYSTEMTIME oNow;
        GetLocalTime(&oNow);
        return TDate{oNow.wYear, oNow.wMonth, oNow.wDay};
    }

private:
    static HANDLE AsHandle(THandle hFile) { return reinterpret_cast<HANDLE>(hFile); }

    // Success does not reset it, so it tells something only right after a failed or short call.
    std::uint32_t nLastError = 0;
};

}  // namespace

TFileSystem& PlatformFileSystem() {
    // Built on the first call and shared by all callers, nLastError included.
    static TWin32FileSystem oFiles;
    return oFiles;
}

}  // namespace pumo
