// Identifier helpers: whether a name is a plain identifier of the DBMS, the
// quoting mark of described columns, request 19, and catalog search
// patterns.
//
// These are plain functions over texts. What they read from the connection
// (the driver profile's "LCNonStdChars", the metadata's extra name
// characters and search-string escape) is handed in by the caller, so they
// run without a connection or a JVM. ExtraIdentifierChars picks the extra
// characters the way the connection does.
#ifndef LC_DBI_CORE_IDENTIFIERS_H
#define LC_DBI_CORE_IDENTIFIERS_H

#include <cstddef>
#include <string>

#include "runcore/column_records.h"
#include "runcore/transaction_block.h"

// How strictly CheckIdentifier judges a name's first character.
enum IdentifierCheckMode : int {
    kIdentifierStrict = 0,    // request 19: a letter or '_'
    kIdentifierDescribe = 1,  // described columns: also one of the extra characters
};

// Results of CheckIdentifier and SplitQualifiedName.
enum IdentifierCheckResult : int {
    kIdentifierPlain = 0,     // a plain identifier
    kIdentifierNotPlain = 1,  // needs quoting (or no name at all)
};

// Room for the extra identifier characters, as the connection reads them
// (128 characters and a terminator).
constexpr std::size_t kExtraIdentifierCharsSize = 129;
// Most characters of the first part of a qualified name that are checked.
constexpr std::size_t kQualifiedPartMax = 128;
// Room for the metadata's search-string escape (9 characters and a zero).
constexpr std::size_t kSearchEscapeSize = 10;

// The extra identifier characters of a connection: the profile's
// "LCNonStdChars" text when it is present and not empty, else the
// metadata's extra name characters (`metadataChars`; null when the call
// failed). Either is cut to 128 bytes. Both missing gives "".
std::string ExtraIdentifierChars(const char* profileNonStdChars, const char* metadataChars);

// Judges `name`: 0 when it is a plain identifier, 1 when not. The first
// character must be a letter or '_' (letters and digits as the C library
// classifies the byte taken as unsigned, in the "C" locale), in mode 1 also
// one of `extraChars`; every other character a letter, a digit, '_', '#',
// '$', a blank or one of `extraChars`. A null or empty name is not plain.
// `extraChars` may be null (none).
int CheckIdentifier(const char* name, int mode, const char* extraChars);

// Checks the text of `name` up to its first '.' (at most 128 characters of
// it) with CheckIdentifier in mode 1; when it is not plain, the descriptor's
// NeedsQuoting becomes 1 and the result is 1; else 0 (NeedsQuoting is left
// as it was). `descriptor` may be null (only the result is given).
int SplitQualifiedName(ColumnDescriptor* descriptor, const char* name, const char* extraChars);

// Sets a described column's NeedsQuoting from its name. With
// `qualifiersOnDesc` (the profile boolean "LCQualifiersOnDesc" true) the name
// is checked part by part, up to three parts separated by '.', stopping at
// the first part that is not plain; otherwise the whole name is checked in
// mode 1. Returns the NeedsQuoting value set (0 or 1).
int MarkColumnQuoting(ColumnDescriptor* descriptor, const char* name, bool qualifiersOnDesc,
                      const char* extraChars);

// Request 19: ReturnCode = CheckIdentifier(Argument1 as a text, strict);
// a null Argument1 counts as not plain.
void CheckIdentifierRequest(TransactionBlock* block, const char* extraChars);

// Writes `name` as a catalog search pattern into `buffer` of `size` bytes:
// each '_' and '%' is preceded by the first character of `escape`. With no
// escape (null or empty) or a name with neither '_' nor '%' the name is
// copied as it is. The buffer always ends with a terminator and holds at
// most size - 1 characters; an escape pair that no longer fits is left out
// with everything after it, and a cut never ends inside a UTF-8 character.
// A null name gives the empty text. Always returns 1 (nothing is
// written when `buffer` is null or `size` is 0).
int EscapeSearchPattern(const char* name, const char* escape, char* buffer, std::size_t size);

// The same pattern as a text that grows as needed (for callers that keep the
// pattern whole rather than cut it: a cut pattern matches other names).
std::string EscapeSearchPattern(const char* name, const char* escape);

#endif
