// The asynchronous wait over a scripted statement and pump: how it ends for
// each state the statement reports, what a Ctrl+C does, and what the block
// shows while it waits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dbi/core/hresult.h"
#include "dbi/core/statement_async.h"
#include "platform/pump.h"
#include "runcore/events.h"
#include "runcore/transaction_block.h"

namespace {

// A statement that answers a scripted list of states, one per peek (the last
// one repeats), and notes what the wait asked of it.
class ScriptedStatement : public dbi::AsyncStatement {
public:
    ScriptedStatement(TransactionBlock* block, std::vector<int32_t> states) : block_(block), states_(states) {}

    int32_t ExecuteAsync(int seconds) override {
        seconds_ = seconds;
        stateAtStart_ = block_->AsyncState;
        return startFails_ ? kDbiFail : kDbiOk;
    }
    int32_t PeekExecuteAsync(int32_t* state) override {
        size_t i = peeks_ < states_.size() ? peeks_ : states_.size() - 1;
        ++peeks_;
        uint32_t asyncState = block_->AsyncState;
        statesSeen_.push_back(asyncState);
        *state = states_[i];
        // As the command does: -1 and the bridge's failure value fail.
        return (*state == -1 || *state == -1001) ? kDbiFail : kDbiOk;
    }
    int32_t Cancel() override {
        ++cancels_;
        stateAtCancel_ = block_->AsyncState;
        return cancelFails_ ? kDbiFail : kDbiOk;
    }
    void ReportError() override {
        ++errors_;
        std::snprintf(block_->ErrorText, sizeof block_->ErrorText, "statement error %d", errors_);
        block_->ReturnCode = 999;
    }

    TransactionBlock* block_;             // the block whose AsyncState is watched
    std::vector<int32_t> states_;         // answers of the peeks in turn
    bool startFails_ = false;             // ExecuteAsync fails
    bool cancelFails_ = false;            // Cancel fails
    int seconds_ = -99;                   // what ExecuteAsync got
    uint32_t stateAtStart_ = 99;          // AsyncState at ExecuteAsync
    uint32_t stateAtCancel_ = 99;         // AsyncState at Cancel
    size_t peeks_ = 0;                    // peeks so far
    std::vector<uint32_t> statesSeen_;    // AsyncState at each peek
    int cancels_ = 0;                     // Cancel calls
    int errors_ = 0;                      // ReportError calls
};

// Pending events of the scripted run-time: each call handles one; `left`
// are waiting at the start of each wait round.
struct PendingEvents {
    int left = 0;                      // events not yet handled
    int calls = 0;                     // rtProcessPendingEvents calls
    std::vector<void*> hostObjects;    // the host object of each call
};

int HandleOne(void* context, void* hostObject) {
    auto* events = static_cast<PendingEvents*>(context);
    ++events->calls;
    events->hostObjects.push_back(hostObject);
    if (events->left > 0) --events->left;
    return events->left > 0 ? 1 : 0;
}

class AsyncWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        block_ = lchost_block_create(nullptr);
        ASSERT_NE(block_, nullptr);
        lchost_set_pending_events_handler(&HandleOne, &events_);
    }
    void TearDown() override {
        lchost_set_pending_events_handler(nullptr, nullptr);
        lchost_block_free(block_);
    }
    std::string ErrorText() const { return block_->ErrorText; }
    int32_t ReturnCode() const { return block_->ReturnCode; }
    uint32_t AsyncState() const { return block_->AsyncState; }

    TransactionBlock* block_ = nullptr;
    PendingEvents events_;
};

TEST_F(AsyncWaitTest, RunsUntilTheStatementEndsWell) {
    ScriptedStatement statement(block_, {1, 1, 1, 0});
    plat::ScriptedMessagePump pump(0, 0);
    dbi::RunAsyncWait(statement, block_, "30", pump);
    EXPECT_EQ(ReturnCode(), 0);
    EXPECT_EQ(statement.seconds_, 30);
    EXPECT_EQ(statement.stateAtStart_, 1u);
    EXPECT_EQ(statement.peeks_, 4u);
    EXPECT_EQ(pump.Rounds(), 3);  // one round per "still running"
    EXPECT_EQ(statement.cancels_, 0);
    EXPECT_EQ(statement.errors_, 0);
    for (uint32_t seen : statement.statesSeen_) EXPECT_EQ(seen, 1u);
    EXPECT_EQ(AsyncState(), 0u);
}

TEST_F(AsyncWaitTest, AStatementDoneAtOnceWaitsNoRound) {
    ScriptedStatement statement(block_, {0});
    plat::ScriptedMessagePump pump(1, 0);  // a Ctrl+C that never gets its round
    dbi::RunAsyncWait(statement, block_, nullptr, pump);
    EXPECT_EQ(ReturnCode(), 0);
    EXPECT_EQ(statement.seconds_, 0);
    EXPECT_EQ(pump.Rounds(), 0);
    EXPECT_EQ(statement.cancels_, 0);
    EXPECT_EQ(events_.calls, 0);
}

TEST_F(AsyncWaitTest, EveryNegativeStateFailsWithTheStatementsError) {
    // -1 and the bridge's failure value make the peek fail; -2 and -7 come
    // back as states from a peek that succeeded: all are failures.
    for (int32_t failed : {-1, -1001, -2, -7}) {
        SCOPED_TRACE(failed);
        block_->ReturnCode = 0;
        block_->ErrorText[0] = '\0';
        ScriptedStatement statement(block_, {1, failed});
        plat::ScriptedMessagePump pump(0, 0);
        dbi::RunAsyncWait(statement, block_, nullptr, pump);
        EXPECT_EQ(ReturnCode(), 999);
        EXPECT_EQ(ErrorText(), "statement error 1");
        EXPECT_EQ(statement.errors_, 1);
        EXPECT_EQ(statement.cancels_, 0);
        EXPECT_EQ(pump.Rounds(), 1);
        EXPECT_EQ(AsyncState(), 0u);
    }
}

TEST_F(AsyncWaitTest, AFailedStartReportsAndWaitsNothing) {
    ScriptedStatement statement(block_, {1});
    statement.startFails_ = true;
    plat::ScriptedMessagePump pump(0, 0);
    dbi::RunAsyncWait(statement, block_, "5", pump);
    EXPECT_EQ(ReturnCode(), 999);
    EXPECT_EQ(ErrorText(), "statement error 1");
    EXPECT_EQ(statement.peeks_, 0u);
    EXPECT_EQ(pump.Rounds(), 0);
    EXPECT_EQ(AsyncState(), 0u);
}

TEST_F(AsyncWaitTest, CtrlCAtARoundCancelsAndReportsTheCancel) {
    for (int round : {1, 3}) {
        SCOPED_TRACE(round);
        block_->ReturnCode = 0;
        ScriptedStatement statement(block_, {1});  // would run for ever
        plat::ScriptedMessagePump pump(round, 0);
        dbi::RunAsyncWait(statement, block_, nullptr, pump);
        EXPECT_EQ(pump.Rounds(), round);
        EXPECT_EQ(statement.peeks_, static_cast<size_t>(round));  // no peek after the Ctrl+C
        EXPECT_EQ(statement.cancels_, 1);
        EXPECT_EQ(statement.stateAtCancel_, 2u);
        EXPECT_EQ(statement.errors_, 0);
        EXPECT_EQ(ReturnCode(), 999);
        EXPECT_EQ(ErrorText(), "Request has been cancelled.");
        EXPECT_EQ(AsyncState(), 0u);
    }
}

TEST_F(AsyncWaitTest, AFailedCancelReportsItsErrorThenTheCancelReplacesIt) {
    ScriptedStatement statement(block_, {1});
    statement.cancelFails_ = true;
    plat::ScriptedMessagePump pump(2, 0);
    dbi::RunAsyncWait(statement, block_, nullptr, pump);
    EXPECT_EQ(statement.errors_, 1);
    EXPECT_EQ(ReturnCode(), 999);
    EXPECT_EQ(ErrorText(), "Request has been cancelled.");
}

// A pump whose every round is ended by a quit message.
class QuittingPump : public plat::MessagePump {
public:
    plat::PumpRound WaitRound(unsigned) override {
        ++rounds;
        return plat::PumpRound::kQuit;
    }
    int rounds = 0;  // rounds waited
};

TEST_F(AsyncWaitTest, AQuitMessageEndsOnlyTheRound) {
    ScriptedStatement statement(block_, {1, 1, 1, 0});
    QuittingPump pump;
    dbi::RunAsyncWait(statement, block_, nullptr, pump);
    EXPECT_EQ(pump.rounds, 3);
    EXPECT_EQ(statement.cancels_, 0);
    EXPECT_EQ(ReturnCode(), 0);
}

TEST_F(AsyncWaitTest, EachRoundHandlesThePendingEventsUntilNoneAreLeft) {
    events_.left = 3;  // three wait before the first round
    block_->HostObject = &events_;
    ScriptedStatement statement(block_, {1, 1, 0});
    plat::ScriptedMessagePump pump(0, 0);
    dbi::RunAsyncWait(statement, block_, nullptr, pump);
    // Round 1: three calls (the last leaves none); round 2: one call.
    EXPECT_EQ(events_.calls, 4);
    for (void* host : events_.hostObjects) EXPECT_EQ(host, &events_);
    EXPECT_EQ(ReturnCode(), 0);
}

TEST_F(AsyncWaitTest, TheTimeLimitIsTheLeadingNumberOfDBGetTime) {
    struct Case {
        const char* text;  // the DBParm's text
        int seconds;       // the limit given to the statement
    };
    const Case cases[] = {{"12", 12}, {"7 seconds", 7}, {"abc", 0}, {"-5", 0}, {"99999999999999", 2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedStatement statement(block_, {0});
        plat::ScriptedMessagePump pump(0, 0);
        dbi::RunAsyncWait(statement, block_, c.text, pump);
        EXPECT_EQ(statement.seconds_, c.seconds);
    }
}

// The default pump: a posted Ctrl+C ends the round it arrives in, once.
TEST(DefaultPumpTest, APostedCtrlCEndsOneRound) {
    plat::DefaultMessagePump pump;
    plat::ClearPostedCtrlC();
    EXPECT_EQ(pump.WaitRound(20), plat::PumpRound::kTimer);
    plat::PostCtrlC();
    EXPECT_EQ(pump.WaitRound(60000), plat::PumpRound::kCtrlC);
    EXPECT_EQ(pump.WaitRound(20), plat::PumpRound::kTimer);
}

TEST(DefaultPumpTest, AnInstalledPumpReplacesTheDefaultUntilRemoved) {
    plat::ScriptedMessagePump scripted(1, 0);
    plat::MessagePump& before = plat::CurrentMessagePump();
    EXPECT_EQ(plat::InstallMessagePump(&scripted), nullptr);
    EXPECT_EQ(&plat::CurrentMessagePump(), &scripted);
    EXPECT_EQ(plat::InstallMessagePump(nullptr), &scripted);
    EXPECT_EQ(&plat::CurrentMessagePump(), &before);
}

}  // namespace
