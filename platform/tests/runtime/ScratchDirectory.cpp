/*
 * Makes a uniquely named directory below the temporary path and, on destruction, deletes the files
 * directly in it and then the directory. A second class holds such a directory and makes it the
 * process's current one. Its destructor goes back to the earlier directory before the member is
 * destroyed, because Windows does not remove a directory that is still a process's current one.
 */
#include "ScratchDirectory.h"

#include <windows.h>

namespace pumo::test {

TScratchDirectory::TScratchDirectory() {
    static LONG nCount = 0;
    char cTemp[MAX_PATH] = "";
    GetTempPathA(sizeof cTemp, cTemp);
    // A name left over from an earlier process with the same id is skipped: if
    // "pumo-runtime-1234-1" exists, the counter moves on to "pumo-runtime-1234-2".
    for (;;) {
        cPath = std::string(cTemp) + "pumo-runtime-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(InterlockedIncrement(&nCount));
        if (CreateDirectoryA(cPath.c_str(), nullptr)) return;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

TScratchDirectory::~TScratchDirectory() {
    WIN32_FIND_DATAA oFound;
    HANDLE hFind = FindFirstFileA((cPath + "\\*").c_str(), &oFound);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            const std::string cName = oFound.cFileName;
            if (cName == "." || cName == "..") continue;
            // DeleteFileA refuses a read-only file, so the attributes are reset first.
            SetFileAttributesA(PathOf(cName).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(PathOf(cName).c_str());
        } while (FindNextFileA(hFind, &oFound));
        FindClose(hFind);
    }
    RemoveDirectoryA(cPath.c_str());
}

bool TScratchDirectory::Holds(const std::string& cName) const {
    return GetFileAttributesA(PathOf(cName).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string TScratchDirectory::Read(const std::string& cName) const {
    // Sharing for writing lets a file be read while another handle still writes to it.
    HANDLE hFile = CreateFileA(PathOf(cName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return "";
    std::string cContent;
    char cBuffer[4096];
    DWORD nRead = 0;
    while (ReadFile(hFile, cBuffer, sizeof cBuffer, &nRead, nullptr) && nRead > 0) cContent.append(cBuffer, nRead);
    CloseHandle(hFile);
    return cContent;
}

TInScratchDirectory::TInScratchDirectory() {
    char cDirectory[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof cDirectory, cDirectory);
    cPrevious = cDirectory;
    SetCurrentDirectoryA(oDirectory.Path().c_str());
}

TInScratchDirectory::~TInScratchDirectory() { SetCurrentDirectoryA(cPrevious.c_str()); }

}  // namespace pumo::test
