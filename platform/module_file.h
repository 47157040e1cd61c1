// The file a loaded module was loaded from.
#ifndef LC_PLATFORM_MODULE_FILE_H
#define LC_PLATFORM_MODULE_FILE_H

#include <string>

#include "platform/export.h"

namespace plat {

// The absolute path of the library or program that holds `address`, or an
// empty text when it cannot be told.
LC_EXPORT std::string ModuleFileOf(const void* address);

}  // namespace plat

#endif
