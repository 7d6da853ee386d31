// A fresh empty directory for one test, removed with what it holds.
#pragma once

#include <string>

namespace pumo::test {

class TScratchDirectory {
public:
    TScratchDirectory();
    ~TScratchDirectory();
    TScratchDirectory(const TScratchDirectory&) = delete;
    TScratchDirectory& operator=(const TScratchDirectory&) = delete;

    const std::string& Path() const { return cPath; }
    std::string PathOf(const std::string& cName) const { return cPath + "\\" + cName; }
    bool Holds(const std::string& cName) const;
    std::string Read(const std::string& cName) const;  // "" when it cannot be read

private:
    std::string cPath;
};

// Makes the scratch directory the working directory while it lives.
class TInScratchDirectory {
public:
    TInScratchDirectory();
    ~TInScratchDirectory();
    const TScratchDirectory& Directory() const { return oDirectory; }

private:
    std::string cPrevious;
    TScratchDirectory oDirectory;
};

}  // namespace pumo::test
