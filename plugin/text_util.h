// Small text helpers of the plug-in.
#ifndef LC_PLUGIN_TEXT_UTIL_H
#define LC_PLUGIN_TEXT_UTIL_H

#include <cctype>
#include <cstddef>

namespace pagehost {

// True when `a` and `b` are equal without regard to ASCII case.
inline bool EqualsNoCase(const char* a, const char* b) {
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// True when the first `n` characters of `text` equal `prefix` (length n)
// without regard to ASCII case.
inline bool StartsWithNoCase(const char* text, const char* prefix, std::size_t n) {
    if (!text || !prefix) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!text[i]) return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

}  // namespace pagehost

#endif
