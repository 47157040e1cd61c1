// The asynchronous execute of a prepared statement: the statement is started
// on the Java side and the calling thread pumps its messages in rounds of
// half a second until it ends, handling the run-time's pending events every
// round; a Ctrl+C typed meanwhile cancels it.
#ifndef LC_DBI_CORE_STATEMENT_ASYNC_H
#define LC_DBI_CORE_STATEMENT_ASYNC_H

#include <cstdint>

#include "platform/pump.h"
#include "runcore/transaction_block.h"

struct ExtensionBlock;

namespace dbi {

// Length of one wait round.
constexpr unsigned kAsyncRoundMilliseconds = 500;

// What the wait drives: the command's asynchronous members and its error.
class AsyncStatement {
public:
    virtual ~AsyncStatement() = default;
    // Starts the statement with `seconds` as its time limit (0: none).
    virtual int32_t ExecuteAsync(int seconds) = 0;
    // The statement's state: 1 running, 0 ended well, negative failed.
    virtual int32_t PeekExecuteAsync(int32_t* state) = 0;
    // Cancels the running statement.
    virtual int32_t Cancel() = 0;
    // Puts the statement's last error into the block.
    virtual void ReportError() = 0;
};

// Runs the statement and waits for it over `pump`. `dbGetTime` is the text
// of the DBParm DBGetTime (the time limit in seconds; null for none).
// AsyncState is 1 while it waits and 2 once a Ctrl+C arrived; at the end it
// is 0. A statement that failed (any negative state, or a state that cannot
// be read) reports the statement's error; a cancelled one reports string
// 1518 with ReturnCode 999.
void RunAsyncWait(AsyncStatement& statement, TransactionBlock* block, const char* dbGetTime,
                  plat::MessagePump& pump);

// Runs the connection's current command asynchronously over the current
// message pump, with the connection's DBGetTime as its time limit.
void WaitForAsyncExecute(ExtensionBlock* extension, TransactionBlock* block);

}  // namespace dbi

#endif
