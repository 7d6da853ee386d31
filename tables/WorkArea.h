// The numbered work areas of the table engine. Each open table lives in one
// of them, and one number is the selected one (0 when none is).
#pragma once

#include "DbfWriter.h"
#include "FileApi.h"

#include <cstddef>
#include <memory>

namespace pumo {

inline constexpr int kMaxWorkAreas = 250;

// The default driver's file system; start-up registers it. Without one no
// work area of the driver can be made.
void SetDriverFiles(TFileSystem* oFiles);

struct TWorkArea {
    int nNumber = 0;
    unsigned long nSerial = 0;          // tells a later area of the same number apart
    TFileSystem* oFiles = nullptr;      // the driver's files
    std::unique_ptr<TDbfTable> oTable;  // the table open in it, if any
};

// Makes a new work area of the default driver under the first free number
// and selects it. However the work ends (a return or an abandon), the
// destructor closes the table still open in it, releases it and selects again
// the area that was selected before (if this one is still selected).
class TNewWorkArea {
public:
    TNewWorkArea();
    ~TNewWorkArea();
    TNewWorkArea(const TNewWorkArea&) = delete;
    TNewWorkArea& operator=(const TNewWorkArea&) = delete;

    // Null when no area could be made (no driver, or every number in use).
    TWorkArea* Get() const;

private:
    int nNumber = 0;  // 0: none was made
    unsigned long nSerial = 0;
    int nPrevious = 0;
};

int SelectedArea();
std::size_t AreasInUse();

// Shut-down: closes every table still open and releases every work area.
void CloseAllAreas();

}  // namespace pumo
