// Stored-procedure requests on a connection's ExtensionBlock: describing a
// procedure's arguments, running an EXECUTE statement and positioning on one
// of its result sets, and calling a procedure through the JDBC call escape
// with input, output and return values.
//
// Each operation reports into the connection's block (ErrorText and
// ReturnCode); none throws. The two text builders work without a VM.
#ifndef LC_DBI_CORE_PROCEDURE_H
#define LC_DBI_CORE_PROCEDURE_H

#include <string>

#include "runcore/transaction_block.h"

struct ExtensionBlock;

namespace dbi {

// The text an EXECUTE statement is prepared with. Leading blanks, TABs, CRs
// and LFs are kept. After "EXECUTE" and a blank (any case), the procedure
// name runs up to a ';', a blank or the end. In it, without `ownerMode`,
// every qualifier and its '.' become blanks; with `ownerMode` and a
// `quoteChar`, the owner before the first '.' is enclosed in the quote
// character and the rest of the name stays as it is (a name such as
// a.b.proc gives "a".b.proc); with `ownerMode` and no quote character the
// name is unchanged. A ';' after the name and the group number after it
// become blanks. A text without EXECUTE is only scanned from its start.
std::string EditProcedureStatement(const char* text, bool ownerMode, char quoteChar);

// The call escape of a procedure: "{", "?=" when `withReturn`, "call ",
// `name`, then with `argumentCount` of 0 or more "(" and that many "?"
// separated by "," and ")", then "}". A negative count gives no list.
std::string BuildProcedureCallText(const char* name, bool withReturn, int argumentCount);

// Request 30: the arguments of the procedure whose ProcedureEntry Argument1
// addresses, as ColumnDescriptors in a new DescriptorList; a return value
// fills the entry's return-value fields when ProcArgFlags is set.
void DescribeProcedureArguments(ExtensionBlock* extension, TransactionBlock* block);

// Request 75: prepares and runs the EXECUTE statement in SqlText and leaves
// RowSet on its ArgumentValue-th result set that has columns; message 1517
// when there is no such result set.
void ExecuteProcedureStatement(ExtensionBlock* extension, TransactionBlock* block);

// Request 248: calls the procedure named by Argument2 with the
// ProcArgRecords of the list at Argument1 (none: no argument list) and the
// return-value record at Argument3 (none: no return value); out and return
// values are written back into their records.
void CallProcedure(ExtensionBlock* extension, TransactionBlock* block);

}  // namespace dbi

#endif
