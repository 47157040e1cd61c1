// The pieces of the procedure-text request that need no database: the
// statement that reads a procedure's source text, built from the profile's
// "LCSelectProcSyntax" template, and the run-time text block of the answer.
#ifndef LC_DBI_SCHEMA_CATALOG_BROWSE_TEXT_H
#define LC_DBI_SCHEMA_CATALOG_BROWSE_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "runcore/catalog_records.h"
#include "runcore/heap.h"

class CLCJdbcSyntax;

// The answer when a procedure's text cannot be had.
#define LC_TEXT_NOT_AVAILABLE "Text Not Available"

// The template key of the statement that reads a procedure's text.
#define LC_SELECT_PROC_SYNTAX "LCSelectProcSyntax"

// `text` with every single quote doubled, so that it stands for itself
// between the quotes of an SQL string literal. Null gives "".
std::string DoubleSingleQuotes(const char* text);

// Expands the "LCSelectProcSyntax" template for `entry` into `sql`: the
// parameter "&ObjectName" holds the entry's name, "&ObjectOwner" its owner
// ("" without one), each upper-cased for a DBMS that stores upper case and
// with its single quotes doubled. The text may grow past the usual 512
// bytes up to 64 KB. S_OK with a non-empty statement; E_FAIL (sql "") when
// there is no template, it does not expand, or it expands to nothing.
int32_t BuildProcedureTextQuery(CLCJdbcSyntax* syntax, const ProcedureEntry& entry,
                                int32_t identifierCase, std::string& sql);

// A run-time heap block holding `text` whole (of its real size and a zero);
// with a null text, or when that block cannot be had, a block holding
// LC_TEXT_NOT_AVAILABLE. Null only when even that cannot be allocated.
char* NewProcedureTextBlock(LCHeap* heap, const std::string* text);

#endif
