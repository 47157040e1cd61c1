// The outer-join SELECT parser: which tables a SELECT reads when its FROM
// clause uses JDBC outer-join escapes ({oj T1 [alias] LEFT [OUTER] JOIN T2
// [alias] ON condition}).
//
// The parser scans the statement for its FROM clause (skipping string
// literals, quoted names and comments), then reads table references and
// escapes, nested ones included, until a word that ends the clause. It leans
// on the run-time for its keyword lists, its keyword test and its parser of
// one table reference. Join conditions are skipped, never parsed.
//
// All functions work on the TransactionBlock alone and start no VM.
#ifndef LC_DBI_SCHEMA_OUTER_JOIN_SELECT_H
#define LC_DBI_SCHEMA_OUTER_JOIN_SELECT_H

#include <cstdint>

#include "runcore/join_records.h"
#include "runcore/list.h"
#include "runcore/transaction_block.h"

// Request 189. In: SqlText. Out: ResultValue and Argument1 = a RuntimeList
// of JoinTableEntry records (one per distinct table reference) and
// ArgumentValue 1 on success; all three 0 when the text holds no '{' or the
// scan fails (a construct the parser does not take, a name too long for its
// field, a text that ends inside the clause). A text with '{' but without
// FROM gives an empty list with ArgumentValue 0. ReturnCode is not set.
void ParseOuterJoinSelect(TransactionBlock* block);

// Parses the escape that starts at `position` (blanks allowed before the
// brace) and appends its tables to `list`. 1 on success, with the position
// after the escape (and after one following comma) in Argument4; else 0.
// Entries already appended stay in the list on failure.
int ParseOjTables(TransactionBlock* block, RuntimeList* list, const char* position);

// 1 when a word of the run-time's keyword list `code` begins at `position`:
// Argument1 then holds the position's offset from the start of SqlText and
// ArgumentValue the word's length. RequestCode is left at `code`.
int MatchRuntimeKeyword(TransactionBlock* block, const char* position, uint32_t code);

// 1 when `list` already holds an entry naming the same table as `entry`:
// same name and same owner (letter case aside, both owners non-empty) and
// the same alias situation (both without alias, or equal aliases letter case
// aside). Entries without an owner are never duplicates.
int IsJoinDuplicate(RuntimeList* list, const JoinTableEntry* entry);

#endif
