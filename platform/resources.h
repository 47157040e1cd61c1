// String resources per module.
//
// Each library has one table of id -> text (its string table). The library
// keeps a handle to its table, as a module keeps its instance handle, and
// loads texts from it like LoadString: into a caller buffer, cut to fit.
#ifndef LC_PLATFORM_RESOURCES_H
#define LC_PLATFORM_RESOURCES_H

#include <cstddef>

#include "platform/export.h"

namespace plat {

struct StringEntry {
    unsigned id;
    const char* text;  // UTF-8
};

// A module's string table: entries in any order, ids unique.
struct StringTable {
    const char* module;  // the module's name, for diagnostics
    const StringEntry* entries;
    std::size_t count;
};

// The text of `id`, or null when the module has no such string.
LC_EXPORT const char* FindString(const StringTable* module, unsigned id);

// Copies the text of `id` into `buffer` of `size` bytes, cut at a UTF-8
// character boundary so that it fits with its terminating zero. Returns the
// number of bytes copied (without the zero); 0 and an empty buffer when the
// string does not exist. Nothing is written when `size` is 0.
LC_EXPORT int LoadString(const StringTable* module, unsigned id, char* buffer, int size);

// Copies `text` into `buffer` of `size` bytes in the same way: cut at a
// UTF-8 character boundary, always terminated when size > 0. Returns the
// bytes copied.
LC_EXPORT int CopyTextBounded(const char* text, char* buffer, int size);

}  // namespace plat

#endif
