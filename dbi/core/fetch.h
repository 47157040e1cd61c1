// Fetching rows into the run-time's variables: one row per request, into
// the variables bound to the DescriptorList's descriptors (request 23) or
// to the ColumnRecords (request 56).
#ifndef LC_DBI_CORE_FETCH_H
#define LC_DBI_CORE_FETCH_H

#include <cstdint>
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

// The trimming rule of the connection: off when the DBParm TrimSpaces is
// "no" (any case); without the DBParm the profile boolean
// "LCTrimCharColumns" decides, on when it is missing.
FetchRules ConnectionFetchRules(ExtensionBlock* extension);

// Reads column `column` (1-based) of the row set's current row into
// `target`. A character value is read into a cleared buffer of the
// variable's length and copied whole (text, terminator, zeros), never more
// than the variable's length; a value that does not fit fails. A decimal
// that the run-time cannot hold leaves `*decimalFailed` true. Types that
// are not read (long text, binary, bit, money and any other) leave the
// variable untouched, their indicator asked of the column itself. Then the
// indicator: -1 for SQL NULL, else 0. False
// on a failure of the row set. `buffer` is the caller's scratch room for
// character values.
bool FetchColumn(CLCJdbcRowSet* rowSet, int column, const FetchTarget& target, const FetchRules& rules,
                 std::vector<char>& buffer, bool* decimalFailed);

// Requests 23 and 56: the next row into the variables of the descriptors
// (23) or of the ColumnRecords (56); ReturnCode 1 at the end of rows, which
// also deletes the row set.
void FetchRow(ExtensionBlock* extension, TransactionBlock* block);

}  // namespace dbi

#endif
