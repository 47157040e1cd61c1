// Fetching rows into the run-time's variables: one row per request, into
// the variables bound to the DescriptorList's descriptors (request 23) or
// to the ColumnRecords (request 56).
#ifndef LC_DBI_CORE_FETCH_H
#define LC_DBI_CORE_FETCH_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runcore/transaction_block.h"

struct ExtensionBlock;
class CLCJdbcRowSet;

namespace dbi {

// Where one column's value goes.
struct FetchTarget {
    void* data;          // the run-time's variable; null: nothing is written
    int32_t* indicator;  // the run-time's indicator; null: nothing is written
    int32_t length;      // the variable's length (character types: with the terminator)
    int32_t dbiType;     // how the value is read and stored
};

// How character values are treated.
struct FetchRules {
    bool trim;  // trailing blanks are removed
};

// Why a value was not stored when the row set has no error of its own to
// tell: the fetch reports it in the block's ErrorText, naming the column.
struct FetchFault {
    enum Kind {
        None,
        Decimal,       // a decimal the run-time cannot hold
        TextTooLong,   // a text longer than its variable holds
        TextOverRoom,  // a text longer than any fetched text may be
        TextNotUtf8,   // a text with a character that has no UTF-8 form (an unpaired surrogate)
        OutOfRange,    // a number outside the range of its unsigned variable
    };
    Kind kind = None;
    int column = 0;    // the column, 1-based
    int32_t room = 0;  // the bytes of text the variable holds (TextTooLong)
    double value = 0;  // the number read (OutOfRange)
    double highest = 0;  // the largest number its variable holds (OutOfRange)
};

// The most bytes of text a fetch carries into one variable: the room a
// character column of unbounded length is described with.
constexpr int32_t kLargestFetchedText = 32767;

// The size of the buffer a character value of `target` is read through:
// the variable's length, at most the largest fetched text and its terminator.
inline int32_t TextBufferSize(const FetchTarget& target) {
    return target.length < kLargestFetchedText + 1 ? target.length : kLargestFetchedText + 1;
}

// Writes `n` zero bytes at `to`. Most variables are short, so a few wide
// stores, overlapping at the end, serve them without a call.
inline void ZeroFill(char* to, std::size_t n) {
    constexpr std::size_t kWide = 16;
    static constexpr char kZeros[kWide] = {};
    if (n < kWide || n > 8 * kWide) {
        std::memset(to, 0, n);
        return;
    }
    for (std::size_t at = 0; at + kWide < n; at += kWide) std::memcpy(to + at, kZeros, kWide);
    std::memcpy(to + n - kWide, kZeros, kWide);
}

// Copies `n` bytes from `from` to `to`; a short text (most are) in two
// stores that overlap in the middle, without a call.
inline void CopyShort(char* to, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 16 && n <= 32) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n > 0) {
        std::memcpy(to, from, n);
    }
}

// True when a text of `needed` bytes (terminator included) fits `target`;
// else sets `*fault` for it.
bool TextFits(int32_t needed, int column, const FetchTarget& target, FetchFault* fault);

// Stores `bytes` bytes of a character value into the variable: trailing
// blanks removed when asked (from the value's real end: the text may hold
// zero bytes of its own), then the text, its terminator and zeros up to the
// variable's length. A value that does not fit, with its terminator, sets
// `*fault` and writes nothing. Inline: the fetch stores one for every text
// of every row.
inline bool StoreText(const char* value, int32_t bytes, int column, const FetchTarget& target,
                      const FetchRules& rules, FetchFault* fault) {
    if (bytes < 0) return false;
    int32_t size = TextBufferSize(target);
    if (bytes + 1 > size) return TextFits(bytes + 1, column, target, fault);
    if (!target.data) return true;
    if (rules.trim)
        while (bytes > 0 && value[bytes - 1] == ' ') --bytes;
    // Written straight into the variable: the text, then zeros to its length.
    auto* out = static_cast<char*>(target.data);
    CopyShort(out, value, static_cast<std::size_t>(bytes));
    ZeroFill(out + bytes, static_cast<std::size_t>(size - bytes));
    return true;
}

// Stores a number read for an unsigned variable: a 16-bit one (DbiType 19)
// from the integer read for it, a 32-bit one (DbiType 20) from the double
// read for it (exact for every such number). A value the variable cannot
// hold whole (below 0, above its largest, or with a fraction) sets `*fault`
// and writes nothing.
bool StoreUnsigned(double value, int column, const FetchTarget& target, FetchFault* fault);

// Writes the fault's text into the block's ErrorText with ReturnCode 999.
void ReportFetchFault(CLCJdbcRowSet* rowSet, TransactionBlock* block, const FetchFault& fault);

// The trimming rule of the connection: off when the DBParm TrimSpaces is
// "no" (any case); without the DBParm the profile boolean
// "LCTrimCharColumns" decides, on when it is missing.
FetchRules ConnectionFetchRules(ExtensionBlock* extension);

// Reads column `column` (1-based) of the row set's current row into
// `target`. A character value is stored by StoreText; one that does not
// fit, and a decimal that the run-time cannot hold, fail with `*fault` set. Types that
// are not read (long text, binary, bit, money and any other) leave the
// variable untouched, their indicator asked of the column itself. Then the
// indicator: -1 for SQL NULL, else 0. False
// on a failure of the row set. `buffer` is the caller's scratch room for
// character values.
bool FetchColumn(CLCJdbcRowSet* rowSet, int column, const FetchTarget& target, const FetchRules& rules,
                 std::vector<char>& buffer, FetchFault* fault);

// Requests 23 and 56: the next row into the variables of the descriptors
// (23) or of the ColumnRecords (56); ReturnCode 1 at the end of rows, which
// also deletes the row set.
void FetchRow(ExtensionBlock* extension, TransactionBlock* block);

}  // namespace dbi

#endif
