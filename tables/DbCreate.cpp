// Placeholder until the table engine lands.
#include "DbCreate.h"

namespace pumo {

bool DBCREATE(const TValue&, const TValue&) { return false; }
void RegisterTableDrivers(TFileSystem&) {}
void CloseAllTables() {}

}  // namespace pumo
