// Statement preparation and execution on a connection's ExtensionBlock:
// preparing a text into the current command, executing it, executing a text
// immediately, moving to the next result set, and reading and writing one
// long column value.
//
// Each operation reports into the connection's block (ErrorText and
// ReturnCode); none throws.
#ifndef LC_DBI_CORE_STATEMENT_H
#define LC_DBI_CORE_STATEMENT_H

#include "runcore/transaction_block.h"

struct ExtensionBlock;

namespace dbi {

// Texts the statement requests write themselves.
extern const char kEmptyCommandText[];  // "JDBC:Cannot Execute an empty Command"

// Deletes the current row set (closing its Java result set), if any.
void DeleteRowSet(ExtensionBlock* extension);
// Deletes the current row set and the current command, if any.
void DeleteCommand(ExtensionBlock* extension);

// Replaces the current command by a new one for `text` (asynchronous when
// the block allows it and the DBParm Async starts with '1'); a failure
// reports the session's error and leaves no command.
void PrepareCommand(ExtensionBlock* extension, TransactionBlock* block, const char* text);

// Requests 5, 26, 102 and 245: runs the prepared command unless it already
// ran (a statement executed by the describe request is not run again),
// keeps its affected rows and gives the bind objects of the last binding
// request back to the run-time. Request 102 on a command made for
// asynchronous execution waits for it over the message pump (a Ctrl+C
// cancels it); the others run synchronously.
void ExecutePrepared(ExtensionBlock* extension, TransactionBlock* block);

// Request 88: runs SqlText at once; a procedure-call text through a command
// of its own, any other text on a command without text.
void ExecuteImmediate(ExtensionBlock* extension, TransactionBlock* block);

// Request 96: the command's next result set becomes the current row set;
// ReturnCode 3 when there is none.
void NextResultSet(ExtensionBlock* extension, TransactionBlock* block);

// Request 120: selects the long column Argument2 of the query whose FROM
// clause onwards SqlText holds into a run-time block {u32 length; bytes}
// (ResultValue; 0 for a NULL value); ReturnCode 1 when no row is found.
void SelectLongColumn(ExtensionBlock* extension, TransactionBlock* block);

// Request 121: writes the run-time block {u32 length; bytes} at Argument1
// into column Argument2 of table Argument3 for the rows of SqlText's WHERE
// clause. A blank SqlText does nothing; a SqlText without a WHERE clause is
// refused, since it would change every row.
void UpdateLongColumn(ExtensionBlock* extension, TransactionBlock* block);

}  // namespace dbi

#endif
