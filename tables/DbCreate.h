// DBCREATE: creates an empty table file from a file name and a structure.
#pragma once

#include "FileApi.h"
#include "Value.h"

namespace pumo {

// The name of the default table driver, the subsystem of its file errors.
inline constexpr const char* kDefaultDriver = "DBFNTX";

// True when the table file was created, written and closed.
bool DBCREATE(const TValue& cFileName, const TValue& aStruct);

// Start-up: registers the table drivers over the given file system.
void RegisterTableDrivers(TFileSystem& oFiles);

// Shut-down: closes every table still open in any work area.
void CloseAllTables();

}  // namespace pumo
