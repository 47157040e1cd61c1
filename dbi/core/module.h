// The database interface as a module: its string table, the handle through
// which every part of the library loads its own texts.
#ifndef LC_DBI_CORE_MODULE_H
#define LC_DBI_CORE_MODULE_H

#include "platform/resources.h"

namespace dbi {

// The library's own string table (strings 1500 to 1527).
const plat::StringTable* Module();

}  // namespace dbi

#endif
