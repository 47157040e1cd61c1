// Wide (UTF-16) copies of the plug-in's texts for a wide start.
#ifndef LC_PLUGIN_WIDE_TEXT_H
#define LC_PLUGIN_WIDE_TEXT_H

#include <string>

namespace pagehost {

// `text` (UTF-8) as UTF-16; a byte that starts no valid sequence becomes U+FFFD.
std::u16string ToWide(const char* text);

// A MemAlloc copy of `text` as zero-terminated UTF-16; null for null text or
// when memory runs out.
char16_t* WideCopy(const char* text);

}  // namespace pagehost

#endif
