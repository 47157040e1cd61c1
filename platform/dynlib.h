// Dynamic libraries: load by absolute path, find an export by name, free.
//
// A library is only ever loaded from an absolute path. A bare or relative
// name is refused, so no search order can resolve it to a file planted in
// the current folder or on a search path.
#ifndef LC_PLATFORM_DYNLIB_H
#define LC_PLATFORM_DYNLIB_H

#include <string>

#include "platform/export.h"

namespace plat {

// An opaque handle of a loaded library (one load count).
typedef struct LCModuleHandle* ModuleHandle;

// True when `path` is an absolute file path on this platform.
LC_EXPORT bool IsAbsolutePath(const char* path);

// The file name a library called `base` has on this platform
// ("runcore" -> "libruncore.so" here, "runcore.dll" on Windows).
LC_EXPORT std::string LibraryFileName(const char* base);

// Loads the library at the absolute `path` and takes one load count; null
// when the path is not absolute or the library cannot be loaded.
LC_EXPORT ModuleHandle LoadLibrary(const char* path);

// The address of the export `name` of `module`, or null.
LC_EXPORT void* GetProcAddress(ModuleHandle module, const char* name);

// Gives back one load count; false for a null or unknown handle.
LC_EXPORT bool FreeLibrary(ModuleHandle module);

// The base address of the module that holds `address` (what a library keeps
// as its instance handle at process attach); no load count is taken.
LC_EXPORT void* ModuleBaseOf(const void* address);

}  // namespace plat

#endif
