// Catalog browsing of tables and procedures: the lists the run-time shows in
// its database painters.
//
// Each operation serves one request of a connection: it asks the Java side
// through the session for the driver's catalog answer, reads it row by row
// and answers in the block's ResultValue with run-time heap records and
// lists, which belong to the run-time once handed over. Each reports through
// the block's ReturnCode and ErrorText; a failure hands nothing over and
// leaves nothing allocated.
#ifndef LC_DBI_SCHEMA_CATALOG_BROWSE_H
#define LC_DBI_SCHEMA_CATALOG_BROWSE_H

#include <string>

#include "runcore/transaction_block.h"

struct ExtensionBlock;
class CLCJdbcRowSet;

// Requests 7 and 8: the tables named by SqlText and OwnerName (each matched
// literally), or else by the DBParm "TableCriteria"; ResultValue a
// RuntimeList of TableEntry, or 0 when none matched (not an error).
void ListTables(ExtensionBlock* extension, TransactionBlock* block);

// Request 70: the table list of request 7 for the table SqlText names. The
// first entry's display attributes come from the attribute catalog, which
// this connection does not read: the entries carry the list's own fields.
void ListTablesWithAttributes(ExtensionBlock* extension, TransactionBlock* block);

// Request 73: every stored procedure; ResultValue a RuntimeList of
// ProcedureEntry, or 0. A DBMS without stored procedures gives string 1515.
void ListProcedures(ExtensionBlock* extension, TransactionBlock* block);

// Request 74: the source text of the procedure that the ProcedureEntry in
// Argument1 names, read with the profile's "LCSelectProcSyntax" statement;
// ResultValue a run-time heap text, "Text Not Available" when the text
// cannot be had (ReturnCode 0 in both cases). Without Argument1 nothing is
// done.
void GetProcedureText(ExtensionBlock* extension, TransactionBlock* block);

// Reads the whole text of `column` (1-based) of the row set's current row
// into `text`, whatever its length: the buffer starts at `firstSize` bytes
// and grows until the text fits (up to 16 MB). "" for SQL NULL. E_FAIL when
// the value cannot be read.
int32_t ReadWholeColumn(CLCJdbcRowSet* rowSet, int column, int firstSize, std::string& text);
// The same for the column named `name`.
int32_t ReadWholeColumn(CLCJdbcRowSet* rowSet, const char* name, int firstSize, std::string& text);

#endif
