// The string resources compiled into a loaded library (a Windows DLL's
// string table), as the system's LoadString reads them.
//
// Only the Windows build has it: there each library also carries its string
// table as a resource, for the programs that read it from the file.
#ifndef LC_PLATFORM_MODULE_STRINGS_H
#define LC_PLATFORM_MODULE_STRINGS_H

#include "platform/dynlib.h"
#include "platform/export.h"

namespace plat {

// Copies string `id` of `module`'s string resources into `buffer` of `size`
// bytes, cut to fit with its terminating zero; answers the bytes copied, 0
// (and an empty buffer) when the module has no such string.
LC_EXPORT int LoadModuleString(ModuleHandle module, unsigned id, char* buffer, int size);

}  // namespace plat

#endif
