// The asynchronous wait over the connection's current command.
#include "dbi/core/statement_async.h"

#include <climits>
#include <cstdlib>

#include "dbi/core/block_text.h"
#include "dbi/core/command.h"
#include "dbi/core/dbparm_list.h"
#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/hresult.h"
#include "dbi/resources/strings.h"
#include "runcore/events.h"

namespace dbi {

namespace {

// AsyncState values.
constexpr uint32_t kAsyncIdle = 0;
constexpr uint32_t kAsyncRunning = 1;
constexpr uint32_t kAsyncCancelled = 2;

// The time limit in seconds of a DBGetTime text: its leading number, 0 for
// none, bounded to what an int holds.
int TimeLimitSeconds(const char* text) {
    if (!text) return 0;
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < 0) return 0;
    return static_cast<int>(value);
}

// Lets the run-time handle its pending events until it has none left.
void HandlePendingEvents(TransactionBlock* block) {
    void* hostObject = block->HostObject;
    int32_t more = 1;
    while (more != 0) rtProcessPendingEvents(hostObject, 0, 0, &more);
}

// The current command as the wait sees it.
class CommandStatement : public AsyncStatement {
public:
    CommandStatement(ExtensionBlock* extension, CLCJdbcCommand* command)
        : extension_(extension), command_(command) {}
    int32_t ExecuteAsync(int seconds) override { return command_->ExecuteAsync(seconds); }
    int32_t PeekExecuteAsync(int32_t* state) override { return command_->PeekExecuteAsync(state); }
    int32_t Cancel() override { return command_->Cancel(); }
    void ReportError() override { SetErrorFromCommand(extension_, command_, nullptr); }

private:
    ExtensionBlock* extension_;  // the connection whose block gets the error
    CLCJdbcCommand* command_;    // the command that runs
};

}  // namespace

void RunAsyncWait(AsyncStatement& statement, TransactionBlock* block, const char* dbGetTime,
                  plat::MessagePump& pump) {
    block->AsyncState = kAsyncRunning;
    if (statement.ExecuteAsync(TimeLimitSeconds(dbGetTime)) != kDbiOk) {
        statement.ReportError();
        block->AsyncState = kAsyncIdle;
        return;
    }
    // A state that cannot be read counts as failed: it must never read as
    // a statement that ended well.
    int32_t state = -1;
    for (;;) {
        state = -1;
        if (statement.PeekExecuteAsync(&state) != kDbiOk) {
            if (state >= 0) state = -1;
            break;
        }
        if (state != 1) break;
        HandlePendingEvents(block);
        if (pump.WaitRound(kAsyncRoundMilliseconds) == plat::PumpRound::kCtrlC)
            block->AsyncState = kAsyncCancelled;
        if (block->AsyncState == kAsyncCancelled) break;
    }
    const bool cancelled = block->AsyncState == kAsyncCancelled;
    if (cancelled && statement.Cancel() != kDbiOk) statement.ReportError();
    if (cancelled) FailWithString(block, kStrRequestCancelled);
    block->AsyncState = kAsyncIdle;
    // Every negative state is a failure (the bridge's failure value too).
    if (!cancelled && state < 0) statement.ReportError();
}

void WaitForAsyncExecute(ExtensionBlock* extension, TransactionBlock* block) {
    CLCJdbcCommand* command = extension->Command;
    if (!command) {
        FailWithString(block, kStrNoExtensionBlock);
        return;
    }
    const char* dbGetTime = extension->DBParms ? extension->DBParms->FindDBParm(kDBParmDBGetTime) : nullptr;
    CommandStatement statement(extension, command);
    RunAsyncWait(statement, block, dbGetTime, plat::CurrentMessagePump());
}

}  // namespace dbi
