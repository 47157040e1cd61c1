// The outer-join text of request 84: how the connected DBMS writes the
// outer joins of a SELECT the run-time builds.
//
// A DBMS whose templates hold both "LCOuterJoin" and "LCOuterJoinOperator"
// writes each join condition as a WHERE predicate with an operator mark (the
// template style: SqlText holds one OuterJoinCondition and the predicate
// goes to its ResultText). Every other DBMS that supports outer joins gets
// JDBC outer-join escapes (SqlText holds a RuntimeList of
// OuterJoinConditions and ResultValue receives the FROM-clause text, merged
// and nested as far as the conditions allow).
#ifndef LC_DBI_SCHEMA_OUTER_JOIN_TEXT_H
#define LC_DBI_SCHEMA_OUTER_JOIN_TEXT_H

#include <string>

#include "runcore/join_records.h"
#include "runcore/list.h"
#include "runcore/transaction_block.h"

class CLCJdbcSyntax;
struct ExtensionBlock;

// The FROM-clause joins of `conditions` (a RuntimeList of OuterJoinCondition
// records, in the run-time's order) with tables and columns quoted with
// `quoteChar`; "" for a null or empty list. Walks the list's cursor.
std::string BuildOuterJoinEscapes(char quoteChar, RuntimeList* conditions);

// The template style for `condition` into its ResultText (at most 510
// characters). Failure: ErrorText "Bad Syntax for LCOuterJoin", ReturnCode
// 999. A null condition writes nothing.
void BuildOuterJoinPredicate(CLCJdbcSyntax* syntax, TransactionBlock* block,
                             OuterJoinCondition* condition);

// Request 84 once the driver said it supports outer joins: the style the
// templates choose, over SqlText; ResultValue 0 and ReturnCode 0 first.
void BuildOuterJoinText(CLCJdbcSyntax* syntax, TransactionBlock* block);

// Request 84: asks the connection's metadata whether the DBMS supports
// outer joins (a failed question or a "no" gives ErrorText "Database does
// not support Outer Joins" and ReturnCode 999), then BuildOuterJoinText.
void BuildOuterJoin(ExtensionBlock* extension);

#endif
