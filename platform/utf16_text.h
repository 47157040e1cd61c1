// UTF-16 texts as UTF-8, for the stand-ins that receive them from a caller
// or a file in that form (the platform's system calls have their own, in
// wide_text_win32).
#ifndef LC_PLATFORM_UTF16_TEXT_H
#define LC_PLATFORM_UTF16_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// Appends code point `c` to `out` in UTF-8.
inline void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Appends to `out`, as UTF-8, the UTF-16 text of `count` units, `unit(i)`
// giving the i-th: a surrogate pair as its code point, an unpaired
// surrogate as U+FFFD.
template <typename UnitAt>
void AppendUtf16AsUtf8(std::string& out, std::size_t count, UnitAt unit) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
}

}  // namespace plat

#endif
