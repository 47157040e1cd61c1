// UTF-8 <-> UTF-16 conversion for texts crossing into and out of Java.
//
// The interface's texts are UTF-8 (the current code page of the process);
// Java strings are UTF-16. Both directions reject what is not a valid text
// (bad UTF-8 sequences, unpaired surrogates) rather than guess.
#ifndef LC_DBI_JNI_UTF_H
#define LC_DBI_JNI_UTF_H

#include <cstddef>
#include <cstdint>

namespace lcjni {

// Number of UTF-16 units of the UTF-8 text `text` of `length` bytes; -1 when
// it is not valid UTF-8.
long Utf16Length(const char* text, size_t length);

// Converts valid UTF-8 into `out`, which has room for Utf16Length units.
void Utf8ToUtf16(const char* text, size_t length, uint16_t* out);

// Number of UTF-8 bytes of the UTF-16 text (without terminator); -1 when it
// holds an unpaired surrogate.
long Utf8Length(const uint16_t* text, size_t units);

// Converts valid UTF-16 into `out`, which has room for Utf8Length bytes; no
// terminator is written.
void Utf16ToUtf8(const uint16_t* text, size_t units, char* out);

}  // namespace lcjni

#endif
