// The table files on POSIX systems, with errno mapped to the Windows codes
// that the error records carry.
#include "FileApi.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pumo {

namespace {

// Every offset must reach the 64-bit file positions that the tables use.
static_assert(sizeof(off_t) >= 8, "64-bit file offsets needed");

std::uint32_t WindowsCode(int nErrno) {
    switch (nErrno) {
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return OS_ACCESS_DENIED;
        // With create-or-truncate only a missing directory part is not found.
        case ENOENT:
        case ENOTDIR: return OS_PATH_NOT_FOUND;
        case EWOULDBLOCK:  // another holder's lock
        case ETXTBSY: return OS_SHARING_VIOLATION;
        case EMFILE:
        case ENFILE: return OS_TOO_MANY_OPEN_FILES;
        case EEXIST: return OS_FILE_EXISTS;
        case EINVAL: return OS_INVALID_PARAMETER;
        case ENOSPC:
        case EDQUOT: return OS_DISK_FULL;
        case ENAMETOOLONG: return OS_INVALID_NAME;
        // Raw errno values would collide with Windows codes (EIO is 5).
        default: return OS_FROM_ERRNO | static_cast<std::uint32_t>(nErrno);
    }
}

class TPosixFileSystem final : public TFileSystem {
public:
    THandle CreateTruncate(const char* cName) override {
        // Open without truncating first: a file that another holder has
        // locked must keep its contents, as an unshared open on Windows leaves
        // it. The lock is advisory: only holders that lock are seen, and it
        // lasts until the close.
        int nFd = open(cName, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (nFd < 0) return Fail();
        if (flock(nFd, LOCK_EX | LOCK_NB) != 0 || ftruncate(nFd, 0) != 0) {
            Fail();
            close(nFd);
            return kNoHandle;
        }
        return nFd;
    }

    std::size_t WriteAt(THandle hFile, std::uint64_t nOffset, const void* pData,
                        std::size_t nLength) override {
        std::size_t nDone = 0;
        while (nDone < nLength) {
            ssize_t nNow = pwrite(static_cast<int>(hFile), static_cast<const char*>(pData) + nDone,
                                  nLength - nDone, static_cast<off_t>(nOffset + nDone));
            if (nNow < 0) {
                if (errno == EINTR) continue;
                Fail();
                break;
            }
            if (nNow == 0) {
                nLastError = OS_DISK_FULL;
                break;
            }
            nDone += static_cast<std::size_t>(nNow);
        }
        return nDone;
    }

    bool SetLength(THandle hFile, std::uint64_t nLength) override {
        if (ftruncate(static_cast<int>(hFile), static_cast<off_t>(nLength)) != 0) return Fail(), false;
        return true;
    }

    bool Flush(THandle hFile) override {
        if (fsync(static_cast<int>(hFile)) != 0) return Fail(), false;
        return true;
    }

    bool Close(THandle hFile) override {
        if (close(static_cast<int>(hFile)) != 0) return Fail(), false;
        return true;
    }

    std::uint32_t LastError() const override { return nLastError; }

    TDate LocalDate() const override {
        std::time_t nNow = std::time(nullptr);
        std::tm oLocal{};
        localtime_r(&nNow, &oLocal);
        return TDate{oLocal.tm_year + 1900, oLocal.tm_mon + 1, oLocal.tm_mday};
    }

private:
    THandle Fail() {
        nLastError = WindowsCode(errno);
        return kNoHandle;
    }

    std::uint32_t nLastError = 0;
};

}  // namespace

TFileSystem& PlatformFileSystem() {
    static TPosixFileSystem oFiles;
    return oFiles;
}

}  // namespace pumo
