// Catalog browsing of one table for the run-time's table painter: its
// columns, indexes, primary key, foreign keys, and the columns of its first
// index or primary key.
//
// Each operation serves one request of a connection: it asks the Java side
// through the session for the driver's catalog answer, reads it row by row
// and answers in the block's ResultValue with run-time heap records and
// lists, which belong to the run-time once handed over. Each reports through
// the block's ReturnCode and ErrorText; a failure hands nothing over and
// leaves nothing allocated. The table is the TableEntry in Argument1 (the
// key-column request names it in SqlText); OwnerName gives its owner.
#ifndef LC_DBI_SCHEMA_CATALOG_COLUMNS_H
#define LC_DBI_SCHEMA_CATALOG_COLUMNS_H

#include "runcore/transaction_block.h"

struct ExtensionBlock;

// Request 9: the table's columns as a RuntimeList of ColumnDescriptor, or 0
// when it has none; the TableEntry's ColumnCount receives their number (0
// when none or on failure).
void ListColumns(ExtensionBlock* extension, TransactionBlock* block);

// Request 10: the table's indexes as a RuntimeList of IndexEntry, their
// columns placed by the TableEntry's Columns; the TableEntry's IndexCount
// receives their number (unchanged when there is none).
void ListIndexes(ExtensionBlock* extension, TransactionBlock* block);

// Request 199: the table's primary key as one KeyEntry, its columns placed
// in the column list of Argument2; 0 when the table has none. Without a
// TableEntry the key is asked for no table name.
void ListPrimaryKey(ExtensionBlock* extension, TransactionBlock* block);

// Request 200: the table's foreign keys as a RuntimeList of
// ForeignKeyEntry, or 0; a driver that cannot list them gives 0 without an
// error.
void ListForeignKeys(ExtensionBlock* extension, TransactionBlock* block);

// Request 61: the column names of the first index of the table SqlText
// names, or else of its primary key, in a key-column block; 0 when it has
// neither.
void ListKeyColumns(ExtensionBlock* extension, TransactionBlock* block);

#endif
