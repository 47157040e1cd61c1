// The length in bytes of a converted Java string: a UTF-8 text may hold zero
// bytes of its own (a U+0000 is one zero byte), so its terminator cannot tell
// where it ends; the string's length in UTF-16 units can.
#ifndef LC_DBI_CORE_UTF8_UNITS_H
#define LC_DBI_CORE_UTF8_UNITS_H

namespace dbi {

// The bytes that the first `units` UTF-16 units of a string take in `text`,
// its UTF-8 form (a four-byte character is two units); -1 when they would
// run past `size` bytes.
inline int Utf8BytesOfUnits(const char* text, int size, int units) {
    int bytes = 0;
    while (units > 0) {
        if (bytes >= size) return -1;
        auto lead = static_cast<unsigned char>(text[bytes]);
        int n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        units -= n == 4 ? 2 : 1;
        bytes += n;
    }
    return bytes <= size ? bytes : -1;
}

}  // namespace dbi

#endif
