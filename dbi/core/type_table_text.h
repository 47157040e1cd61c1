// Small text helpers of the type mapping: ASCII comparisons without regard
// to case, and the bounded copy into a record's field.
#ifndef LC_DBI_CORE_TYPE_TABLE_TEXT_H
#define LC_DBI_CORE_TYPE_TABLE_TEXT_H

#include <cstddef>

namespace dbi {

// The ASCII lower case of `c`.
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// True when the first `n` characters of `a` and `b` agree ignoring ASCII case
// (a text shorter than `n` must end at the same place in both).
inline bool EqualsIgnoringCaseN(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

// True when `a` and `b` are equal ignoring ASCII case (null equals only null).
inline bool EqualsIgnoringCase(const char* a, const char* b) {
    if (!a || !b) return a == b;
    for (;; ++a, ++b) {
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
        if (*a == '\0') return true;
    }
}

}  // namespace dbi

#endif
