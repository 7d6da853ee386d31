// The few file operations a table file needs, behind an interface so that the
// engine stays portable and tests can record operations or inject failures.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pumo {

struct TDate {
    int nYear;   // e.g. 2024
    int nMonth;  // 1-12
    int nDay;    // 1-31
};

// Windows error codes; the POSIX implementation maps errno onto them.
enum : std::uint32_t {
    OS_FILE_NOT_FOUND = 2,
    OS_PATH_NOT_FOUND = 3,
    OS_TOO_MANY_OPEN_FILES = 4,
    OS_ACCESS_DENIED = 5,
    OS_SHARING_VIOLATION = 32,
    OS_FILE_EXISTS = 80,
    OS_INVALID_PARAMETER = 87,
    OS_DISK_FULL = 112,
    OS_INVALID_NAME = 123,
    // Windows keeps this bit for codes of applications' own: an errno without
    // a Windows counterpart is carried as OS_FROM_ERRNO | errno, so that it can
    // never be mistaken for a Windows code.
    OS_FROM_ERRNO = 0x20000000,
};

class TFileSystem {
public:
    using THandle = std::intptr_t;
    static constexpr THandle kNoHandle = -1;

    virtual ~TFileSystem() = default;

    // Creates the file or truncates an existing one; read-write, unshared,
    // normal attributes. kNoHandle on failure (see LastError).
    virtual THandle CreateTruncate(const char* cName) = 0;
    // Writes nLength bytes at the absolute offset; returns how many were written.
    virtual std::size_t WriteAt(THandle hFile, std::uint64_t nOffset, const void* pData,
                                std::size_t nLength) = 0;
    virtual bool SetLength(THandle hFile, std::uint64_t nLength) = 0;
    virtual bool Flush(THandle hFile) = 0;
    virtual bool Close(THandle hFile) = 0;
    // The operating-system error code of the last failed operation.
    virtual std::uint32_t LastError() const = 0;
    virtual TDate LocalDate() const = 0;
};

// The file system of the platform this build runs on (Win32 or POSIX).
TFileSystem& PlatformFileSystem();

}  // namespace pumo
