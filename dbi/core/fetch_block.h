// Fetching rows in blocks: the row set packs several rows at once on the
// Java side (each value read through the member the per-column fetch would
// call, in the same order), and each fetch request serves the next row from
// the packed rows. Values, NULL indicators, failures and the row each
// belongs to are those of the per-column fetch; a row set's failure is
// raised again by the Java side when the fetch reaches the row it belongs to.
//
// From a row set's second block on, the Java side packs the rows that
// follow a block ahead, on a thread of its own, while the fetch requests
// serve that block; at most one row set of the process packs rows ahead.
// Each block names the forms its rows were read in: rows packed ahead keep
// the forms of the request that started them.
// Every call into Java other than that row set's next block stops them
// first (StopReadingAhead), at the next row's start: no other call reaches
// the row set or its connection while rows are packed.
//
// The environment variable LC_FETCH_PATH set to "columns" keeps the
// per-column fetch for a row set whose first fetch runs while it is set;
// any other value or none moves rows in blocks.
#ifndef LC_DBI_CORE_FETCH_BLOCK_H
#define LC_DBI_CORE_FETCH_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dbi/core/fetch.h"

class CLCJdbcRowSet;
class JavaByteArray;

namespace dbi {

#define LC_FETCH_PATH_VARIABLE "LC_FETCH_PATH"

// What the next row of the packed rows is.
enum class BlockStep {
    Row,     // a row: its values are in the variables
    End,     // the end of rows
    Failed,  // the fetch failed: the row set's error, or a decimal the run-time cannot hold
    Direct,  // the row set stands on a row too large to pack: read it column by column
};

// The packed rows of one row set not yet served; owned by the row set.
class FetchBlockState {
public:
    FetchBlockState();
    ~FetchBlockState();
    FetchBlockState(const FetchBlockState&) = delete;
    FetchBlockState& operator=(const FetchBlockState&) = delete;

    bool perColumn;                   // the per-column fetch was asked for at the row set's first fetch
    JavaByteArray* array;             // the Java byte array the rows are packed into; owned
    std::string forms;                // the column forms the packed rows were read in
    int blocks;                       // blocks packed so far
    std::vector<int32_t> matchedTypes;  // the column types that last matched `forms`, or none
    std::vector<unsigned char> data;  // the packed rows, copied out of the array
    std::size_t pos;                  // where the next row starts in data
    int rowsLeft;                     // whole rows not yet served
    int status;                       // what follows the rows (see the Java side), -1 nothing
    int failColumn;                   // the failing column when status says failed (0: stepping)
    bool rulesKnown;                  // `rules` was taken from the connection
    FetchRules rules;                 // the trimming rule, taken at the row set's first fetch
    std::vector<FetchTarget> targets; // the request's columns, kept to reuse their room
    std::vector<char> buffer;         // the character values' buffer, kept to reuse its room
    std::string scratchForms;         // the request's forms, kept to reuse their room
};

// Stops the rows being packed ahead, unless `except` packs them: they end
// at the next row's start, and the row set's next block answers what was
// packed. Called before any call into Java but that row set's next block.
void StopReadingAhead(const CLCJdbcRowSet* except = nullptr);

// Forgets `rowSet` as the row set that packs rows ahead: when no more rows
// follow its block, when its fetch fails, and before it goes (its closing
// stops them).
void ForgetReadingAhead(const CLCJdbcRowSet* rowSet);

// The form in which a column of `dbiType` is read ('a' plus it is its
// letter in the forms text): 0 unread, 1 text, 2 double, 3 float, 4 int,
// 5 short, 6 byte, 7 date, 8 time, 9 date-time, 10 decimal.
int FetchFormOf(int32_t dbiType);

// Steps to the next row of the packed rows, packing more when none is left,
// and stores a row's values into `targets` (column 1 first) as FetchColumn
// does. A value that cannot be stored sets `*fault`.
BlockStep NextBlockRow(CLCJdbcRowSet* rowSet, const std::vector<FetchTarget>& targets, const FetchRules& rules,
                       FetchFault* fault);

}  // namespace dbi

#endif
