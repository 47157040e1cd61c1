/*
 * Judges whether names can stand unquoted as identifiers and turns names into catalog search
 * patterns. The character rules sit in CheckIdentifierPart; the other checks come down to it and
 * differ in how much of the name they pass and in which mode. NeedsQuoting is only ever raised to
 * 1 here, so a mark left from earlier use survives a plain name. Nothing is kept between calls:
 * the extra characters and the escape arrive as arguments.
 */
#include "dbi/core/identifiers.h"

#include <cstring>

namespace {

// Letters and digits as the C library classifies them in the "C" locale.
bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// True when `c` is one of the extra identifier characters.
bool IsExtraChar(unsigned char c, const char* extraChars) {
    // strchr also finds the terminator of its text, so without this test a zero byte would count
    // as an extra character.
    if (!extraChars || c == '\0') return false;
    return std::strchr(extraChars, static_cast<char>(c)) != nullptr;
}

// Judges at most `length` bytes of `name` (stopping at its terminator).
int CheckIdentifierPart(const char* name, std::size_t length, int mode, const char* extraChars) {
    if (!name || length == 0 || name[0] == '\0') return kIdentifierNotPlain;
    unsigned char first = static_cast<unsigned char>(name[0]);
    // The mode matters for the first character only: with "@" as extra character, "a@" is plain in
    // both modes, "@a" only in kIdentifierDescribe.
    bool firstOk = IsAsciiLetter(first) || first == '_' ||
                   (mode == kIdentifierDescribe && IsExtraChar(first, extraChars));
    if (!firstOk) return kIdentifierNotPlain;
    for (std::size_t i = 1; i < length && name[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '#' || c == '$' || c == ' ') continue;
        if (IsExtraChar(c, extraChars)) continue;
        return kIdentifierNotPlain;
    }
    return kIdentifierPlain;
}

// True for the second and later bytes of a UTF-8 character.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string ExtraIdentifierChars(const char* profileNonStdChars, const char* metadataChars) {
    // An empty profile text counts as absent, so the metadata's characters then apply.
    const char* source = (profileNonStdChars && profileNonStdChars[0]) ? profileNonStdChars : metadataChars;
    if (!source) return std::string();
    std::size_t length = std::strlen(source);
    if (length > kExtraIdentifierCharsSize - 1) length = kExtraIdentifierCharsSize - 1;
    return std::string(source, length);
}

int CheckIdentifier(const char* name, int mode, const char* extraChars) {
    if (!name) return kIdentifierNotPlain;
    return CheckIdentifierPart(name, std::strlen(name), mode, extraChars);
}

int SplitQualifiedName(ColumnDescriptor* descriptor, const char* name, const char* extraChars) {
    if (!name) {
        if (descriptor) descriptor->NeedsQuoting = 1;
        return kIdentifierNotPlain;
    }
    const char* dot = std::strchr(name, '.');
    // A name that starts with '.' gives length 0, which CheckIdentifierPart answers as not plain.
    std::size_t length = dot ? static_cast<std::size_t>(dot - name) : std::strlen(name);
    if (length > kQualifiedPartMax) length = kQualifiedPartMax;
    if (CheckIdentifierPart(name, length, kIdentifierDescribe, extraChars) != kIdentifierPlain) {
        if (descriptor) descriptor->NeedsQuoting = 1;
        return kIdentifierNotPlain;
    }
    return kIdentifierPlain;
}

int MarkColumnQuoting(ColumnDescriptor* descriptor, const char* name, bool qualifiersOnDesc,
                      const char* extraChars) {
    int needs = 0;
    if (qualifiersOnDesc) {
        const char* part = name;
        // For "a.b.c.d" the parts a, b and c are judged and d is not; "a." fails on its empty
        // second part. A null name fails in the first call, so the strchr below never receives
        // null.
        for (int i = 0; i < 3; ++i) {
            if (SplitQualifiedName(nullptr, part, extraChars) != kIdentifierPlain) {
                needs = 1;
                break;
            }
            const char* dot = std::strchr(part, '.');
            if (!dot) break;
            part = dot + 1;
        }
    } else if (CheckIdentifier(name, kIdentifierDescribe, extraChars) != kIdentifierPlain) {
        needs = 1;
    }
    if (descriptor && needs) descriptor->NeedsQuoting = 1;
    return needs;
}

void CheckIdentifierRequest(TransactionBlock* block, const char* extraChars) {
    if (!block) return;
    const char* name = reinterpret_cast<const char*>(block->Argument1);
    block->ReturnCode = CheckIdentifier(name, kIdentifierStrict, extraChars);
}

std::string EscapeSearchPattern(const char* name, const char* escape) {
    if (!name) return std::string();
    if (!escape || escape[0] == '\0' || !std::strpbrk(name, "_%")) return std::string(name);
    std::string pattern;
    for (const char* p = name; *p; ++p) {
        if (*p == '_' || *p == '%') pattern.push_back(escape[0]);
        pattern.push_back(*p);
    }
    return pattern;
}

int EscapeSearchPattern(const char* name, const char* escape, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return 1;
    buffer[0] = '\0';
    if (!name) return 1;
    bool escaping = escape && escape[0] != '\0' && std::strpbrk(name, "_%") != nullptr;
    std::size_t out = 0;
    const char* p = name;
    // `p` outlives the loop: a nonzero `*p` afterwards tells that the text was cut.
    for (; *p; ++p) {
        // An escape pair goes in whole or not at all.
        bool pair = escaping && (*p == '_' || *p == '%');
        std::size_t step = pair ? 2 : 1;
        // One byte stays reserved for the terminator. With size 4, "AB_C" stops at '_' because 2 +
        // 2 exceeds 3, leaving "AB".
        if (out + step > size - 1) break;
        if (pair) buffer[out++] = escape[0];
        buffer[out++] = *p;
    }
    // A cut inside a UTF-8 character drops the whole character.
    if (*p && IsContinuation(*p)) {
        while (out > 0 && IsContinuation(buffer[out - 1])) --out;
        // The continuation bytes already copied are gone by now; this removes the lead byte they
        // belonged to.
        if (out > 0) --out;
    }
    buffer[out] = '\0';
    return 1;
}
