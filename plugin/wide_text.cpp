/*
 * Decodes UTF-8 by hand into UTF-16 and, for callers that need a raw buffer, copies the result
 * with its terminator into MemAlloc memory.
 */
#include "plugin/wide_text.h"

#include <cstdint>
#include <cstring>

#include "plugin/module.h"

namespace pagehost {

std::u16string ToWide(const char* text) {
    std::u16string out;
    if (!text) return out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    std::size_t n = std::strlen(text);
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        // These defaults stand unless a sequence passes every check, so a bad byte yields one
        // U+FFFD and decoding resumes at the very next byte.
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        std::size_t need = 0;
        std::uint32_t v = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            need = 1;
            v = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            need = 2;
            v = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            need = 3;
            v = c & 0x07;
        }
        if (need > 0) {
            bool ok = true;
            for (std::size_t k = 1; ok && k <= need; ++k) {
                if (i + k >= n || (p[i + k] & 0xC0) != 0x80) ok = false;
                else v = (v << 6) | (p[i + k] & 0x3F);
            }
            // Smallest value allowed per count of continuation bytes, which rejects overlong
            // forms: C0 80 decodes to 0, below 0x80, and gives two U+FFFD.
            static const std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
            if (ok && v >= kMin[need] && v <= 0x10FFFF && !(v >= 0xD800 && v < 0xE000)) {
                cp = v;
                len = need + 1;
            }
        }
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving D83D then DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

char16_t* WideCopy(const char* text) {
    if (!text) return nullptr;
    std::u16string wide = ToWide(text);
    // Counts the terminating zero, which c_str() supplies to the copy.
    std::size_t bytes = (wide.size() + 1) * sizeof(char16_t);
    char16_t* copy = static_cast<char16_t*>(MemAlloc(bytes));
    if (copy) std::memcpy(copy, wide.c_str(), bytes);
    return copy;
}

}  // namespace pagehost
