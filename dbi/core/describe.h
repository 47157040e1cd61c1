// Describing a result: executing the prepared command and describing its
// columns into the run-time's ColumnDescriptors (request 22), counting the
// columns (53), and describing them into the run-time's ColumnRecords (54).
#ifndef LC_DBI_CORE_DESCRIBE_H
#define LC_DBI_CORE_DESCRIBE_H

#include <string>

#include "runcore/transaction_block.h"

struct ExtensionBlock;
class CLCJdbcDatabaseMetaData;

namespace dbi {

// Request 22: executes the command (also when it ran before), takes its row
// set, has the run-time drop the previous DescriptorList and builds a new
// one with a descriptor per column; none for a result without columns. A
// describe that fails midway reports the row set's error and leaves the
// descriptors made so far in the list.
void ExecuteAndDescribe(ExtensionBlock* extension, TransactionBlock* block);

// Request 53: ResultValue = the number of result columns, taking the row
// set from the command first when there is none (0 without a row set).
void CountColumns(ExtensionBlock* extension, TransactionBlock* block);

// Request 54: Length, DbiType and JdbcType of each of the ColumnCount
// ColumnRecords from the current row set and the connection's types.
void DescribeColumns(ExtensionBlock* extension, TransactionBlock* block);

// The extra identifier characters of a connection: the profile's
// "LCNonStdChars" when present and not empty, else the metadata's extra
// name characters; "" without metadata.
std::string ConnectionExtraChars(CLCJdbcDatabaseMetaData* metaData);

// The current row set, taken from the prepared command when there is none
// (the fetch requests). False when there is no command (string 1513) or the
// command has no row set (its error).
bool EnsureCurrentRowSet(ExtensionBlock* extension, TransactionBlock* block);

}  // namespace dbi

#endif
