// The ExtensionBlock's lifetime: what construction and destruction own, end
// and give back, and how connect, disconnect and sharing replace it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.h"
#include "dbi/core/command.h"
#include "dbi/core/dbparm_list.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/type_records.h"
#include "runcore/dbparm.h"
#include "runcore/hosting.h"

namespace {

using testing_blocks::Block;
using testing_blocks::Read;
using testing_blocks::ConnectFailsLate;
using testing_blocks::ConnectOk;
using testing_blocks::ConnectStepScope;
using testing_blocks::EndLog;
using testing_blocks::LiveSessions;
using testing_blocks::RecordingSession;

const char kNoExtension[] = "Loomcraft JDBC Internal Error. Extension block is not allocated.";

// A command that counts its destruction.
int g_commands_alive = 0;
// Counts by construction and destruction. The base destructor is virtual, so a delete through the
// extension's Command pointer is counted as well.
struct CountedCommand : CLCJdbcCommand {
    CountedCommand() { ++g_commands_alive; }
    ~CountedCommand() override { --g_commands_alive; }
};

// The log, the two counters and the server setting are shared by the whole program, so each test
// starts by resetting them. The server setting is also reset afterwards, so that a test that stops
// early does not leave it on for other tests.
struct Lifetime : ::testing::Test {
    void SetUp() override {
        EndLog().clear();
        LiveSessions() = 0;
        g_commands_alive = 0;
        lchost_set_hosted_by_app_server(0);
    }
    void TearDown() override { lchost_set_hosted_by_app_server(0); }
};

// Fills an ExtensionBlock as a connect would, with records in both type lists.
void FillAsConnected(ExtensionBlock* e, TransactionBlock* tb) {
    // Reads the block's pairs at this moment, so a test has to add them before it calls
    // FillAsConnected.
    e->DBParms = new DBParmList(tb);
    e->Session = new RecordingSession;
    tb->SessionHandle = e->Session;
    e->Command = new CountedCommand;
    // Two records here and one in SpecialTypes, so that a count tells the lists apart.
    e->TypeInfo->AddTail(new TypeInfoRecord());
    e->TypeInfo->AddTail(new TypeInfoRecord());
    e->SpecialTypes->AddTail(new SpecialTypeRecord());
}

// Only the two type lists exist from the start; the session, the syntax and the parameters stay
// null until a connect fills them in.
TEST_F(Lifetime, NewConnectionStartsEmpty) {
    Block b;
    // Declared after the block, so it is destroyed first, while the block it points to still
    // exists.
    ExtensionBlock e(b.tb);
    EXPECT_EQ(e.Shared, 0u);
    EXPECT_EQ(e.Block, b.tb);
    EXPECT_EQ(e.Session, nullptr);
    EXPECT_EQ(e.Syntax, nullptr);
    EXPECT_EQ(e.DBParms, nullptr);
    ASSERT_NE(e.TypeInfo, nullptr);
    ASSERT_NE(e.SpecialTypes, nullptr);
    EXPECT_NE(e.TypeInfo, e.SpecialTypes);
    EXPECT_EQ(e.TypeInfo->GetCount(), 0);
    EXPECT_EQ(e.RuntimeObject1, nullptr);
    EXPECT_EQ(e.AffectedRows, 0);
}

TEST_F(Lifetime, DestructionEndsTheSessionAndGivesTheHeapBack) {
    Block b;
    lchost_block_add_dbparm(b.tb, "URL", "jdbc:x  ", 0);
    // The option is given, but the server setting is off, so the log below must show a plain
    // EndSession.
    lchost_block_add_dbparm(b.tb, "ReleaseConnectionOption", "PUM_CM_DROP", 0);
    // Both counts are taken after the pairs are added and before the extension exists. Whatever
    // the extension takes from the block's heap or from the default heap has to be back after the
    // delete.
    size_t block_heap = b.LiveHeapBlocks();
    size_t default_heap = lcstg_heap_live_blocks(nullptr);
    auto* e = new ExtensionBlock(b.tb);
    FillAsConnected(e, b.tb);
    delete e;
    EXPECT_EQ(EndLog(), (std::vector<std::string>{"EndSession"}));
    EXPECT_EQ(LiveSessions(), 0);
    EXPECT_EQ(g_commands_alive, 0);
    // Destruction clears the handle in the block as well, which would otherwise point to a deleted
    // session.
    EXPECT_EQ(Read(b.tb->SessionHandle), nullptr);
    EXPECT_EQ(b.LiveHeapBlocks(), block_heap);
    EXPECT_EQ(lcstg_heap_live_blocks(nullptr), default_heap);
    EXPECT_EQ(lcstg_heap_bad_frees(b.tb->HeapHandle), 0u);
}

// Inside the server the session ends through another call, which receives the release option. The
// log joins the two, so PUM_CM_DROP gives "EndPumariSession:PUM_CM_DROP", and without the pair
// nothing follows the colon.
TEST_F(Lifetime, InsideTheApplicationServerTheReleaseOptionEndsTheSession) {
    struct { const char* option; const char* logged; } rows[] = {
        {"PUM_CM_DROP", "EndPumariSession:PUM_CM_DROP"},
        {nullptr, "EndPumariSession:"},
    };
    lchost_set_hosted_by_app_server(1);
    for (auto r : rows) {
        // Cleared for each row, so that the log holds the one end of this row.
        EndLog().clear();
        Block b;
        if (r.option) lchost_block_add_dbparm(b.tb, "ReleaseConnectionOption", r.option, 0);
        auto* e = new ExtensionBlock(b.tb);
        FillAsConnected(e, b.tb);
        delete e;
        EXPECT_EQ(EndLog(), (std::vector<std::string>{r.logged}));
    }
}

TEST_F(Lifetime, WithoutASessionNothingIsEndedAndSessionHandleStays) {
    Block b;
    int marker = 0;
    // Any address that is not null will do. An extension without a session has not set this
    // handle, so it must not clear it either.
    b.tb->SessionHandle = &marker;
    delete new ExtensionBlock(b.tb);
    EXPECT_TRUE(EndLog().empty());
    EXPECT_EQ(Read(b.tb->SessionHandle), &marker);
}

TEST_F(Lifetime, SharingDestructionTouchesOnlyItsOwnCommand) {
    Block owner;
    auto* own = new ExtensionBlock(owner.tb);
    FillAsConnected(own, owner.tb);
    Block sharer;
    {
        // The second constructor takes over the owner's pointers, not copies. They stay valid only
        // while the owner lives, so the sharing extension is deleted first.
        auto* shared = new ExtensionBlock(sharer.tb, *own);
        EXPECT_EQ(shared->Shared, 1u);
        EXPECT_EQ(shared->Block, sharer.tb);
        EXPECT_EQ(shared->Session, own->Session);
        EXPECT_EQ(shared->DBParms, own->DBParms);
        EXPECT_EQ(shared->TypeInfo, own->TypeInfo);
        // The command is the one object that is not shared. Each extension deletes its own, which
        // is why the count falls back to 1 and not to 0.
        EXPECT_EQ(shared->Command, nullptr);
        shared->Command = new CountedCommand;
        delete shared;
    }
    EXPECT_EQ(g_commands_alive, 1);  // the owner's command only
    EXPECT_TRUE(EndLog().empty());
    EXPECT_EQ(LiveSessions(), 1);
    // The list still has both records, so the sharing extension has neither deleted nor emptied
    // it.
    EXPECT_EQ(own->TypeInfo->GetCount(), 2);
    delete own;
    EXPECT_EQ(LiveSessions(), 0);
}

// ---- Connect, disconnect and sharing through LC_DB_Rout ----------------

TEST_F(Lifetime, ConnectAndDisconnectLeaveTheHeapAsItWas) {
    ConnectStepScope step(&ConnectOk);
    Block b;
    // The trailing blank is there for the lookup below, which must find the name without it.
    lchost_block_add_dbparm(b.tb, "Driver", "org.h2.Driver ", 0);
    // Includes the pair, so that the disconnect is measured against the block as it was before the
    // connect.
    size_t before = b.LiveHeapBlocks();
    ASSERT_EQ(b.Run(35), 0);
    ASSERT_NE(b.Ext(), nullptr);
    EXPECT_EQ(Read(b.tb->SessionHandle), b.Ext()->Session);
    EXPECT_STREQ(b.Ext()->DBParms->FindDBParm(kDBParmDriver), "org.h2.Driver");
    // Request 4 disconnects: it destroys the extension and clears both pointers in the block, and
    // the common end still runs.
    EXPECT_EQ(b.Run(4), 0);
    EXPECT_EQ(Read(b.tb->Extension), nullptr);
    EXPECT_EQ(Read(b.tb->SessionHandle), nullptr);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);
    EXPECT_EQ(Read(b.tb->SqlCode), 0);
    EXPECT_EQ(EndLog(), (std::vector<std::string>{"EndSession"}));
    EXPECT_EQ(LiveSessions(), 0);
    EXPECT_EQ(b.LiveHeapBlocks(), before);
}

TEST_F(Lifetime, FailedConnectOnAnUnconnectedBlockLeavesNothing) {
    ConnectStepScope step(&ConnectFailsLate);
    Block b;
    EXPECT_EQ(b.Run(67), 0);
    EXPECT_EQ(Read(b.tb->Extension), nullptr);
    EXPECT_EQ(Read(b.tb->SessionHandle), nullptr);
    EXPECT_EQ(Read(b.tb->ReturnCode), 42104);
    EXPECT_EQ(Read(b.tb->SqlCode), -1);
    EXPECT_STREQ(b.tb->ErrorText, "isolation refused");
    EXPECT_EQ(LiveSessions(), 0);
    EXPECT_EQ(b.LiveHeapBlocks(), 0u);
}

TEST_F(Lifetime, ReconnectReplacesTheEarlierConnectionOnlyOnSuccess) {
    Block b;
    ExtensionBlock* first = nullptr;
    {
        ConnectStepScope step(&ConnectOk);
        ASSERT_EQ(b.Run(35), 0);
        first = b.Ext();
    }
    // Remembered now, because the successful connect below deletes the first extension; after that
    // neither it nor this pointer may be followed.
    CLCJdbcSession* first_session = first->Session;
    {
        ConnectStepScope step(&ConnectFailsLate);
        EXPECT_EQ(b.Run(35), 0);
        // The new extension replaces the old one only once the connect has succeeded, so a failure
        // leaves the same object in place, with its session alive.
        EXPECT_EQ(b.Ext(), first) << "a failed connect keeps the earlier connection";
        EXPECT_EQ(Read(b.tb->SessionHandle), first_session);
        EXPECT_EQ(LiveSessions(), 1);
        EXPECT_EQ(Read(b.tb->ReturnCode), 42104);
    }
    {
        ConnectStepScope step(&ConnectOk);
        // Drops what the failed attempt may have logged, so that the one entry below belongs to
        // the first session.
        EndLog().clear();
        EXPECT_EQ(b.Run(67), 0);
        EXPECT_NE(b.Ext(), nullptr);
        EXPECT_EQ(Read(b.tb->SessionHandle), b.Ext()->Session);
        EXPECT_EQ(EndLog(), (std::vector<std::string>{"EndSession"})) << "the earlier session ended";
        EXPECT_EQ(LiveSessions(), 1);
    }
}

TEST_F(Lifetime, ReconnectNeverDestroysAnotherBlocksConnection) {
    ConnectStepScope step(&ConnectOk);
    Block a;
    ASSERT_EQ(a.Run(35), 0);
    Block copy;  // the run-time copied the transaction object
    // Both blocks now point to one extension, whose Block is a's and not the copy's. The reconnect
    // must put a new one in its place without deleting it.
    copy.tb->Extension = a.tb->Extension;
    copy.tb->SessionHandle = a.tb->SessionHandle;
    ASSERT_EQ(copy.Run(35), 0);
    EXPECT_NE(Read(copy.tb->Extension), Read(a.tb->Extension));
    EXPECT_TRUE(EndLog().empty());
    // One session each: a's was not ended, and the copy has its own.
    EXPECT_EQ(LiveSessions(), 2);
    EXPECT_EQ(a.Run(38), 0);
    EXPECT_EQ(Read(a.tb->ReturnCode), 0);
}

TEST_F(Lifetime, ShareRefusesWithoutAConnectionToShare) {
    ConnectStepScope step(&ConnectOk);
    Block own;
    ASSERT_EQ(own.Run(35), 0);
    Block unconnected;
    Block sessionless;
    // An extension that no connect has filled: the block looks connected but has no session to
    // share.
    ExtensionBlock* bare = new ExtensionBlock(sessionless.tb);
    sessionless.tb->Extension = bare;

    struct { const char* name; TransactionBlock* other; } rows[] = {
        {"null", nullptr},
        {"itself", own.tb},
        {"an unconnected block", unconnected.tb},
        {"a block without a session", sessionless.tb},
    };
    for (auto r : rows) {
        ExtensionBlock* before = own.Ext();
        // Argument1 names the block whose connection is to be shared.
        own.tb->Argument1 = reinterpret_cast<uintptr_t>(r.other);
        EXPECT_EQ(own.Run(116), 0) << r.name;
        EXPECT_STREQ(own.tb->ErrorText, kNoExtension) << r.name;
        EXPECT_EQ(Read(own.tb->ReturnCode), 999) << r.name;
        // The requesting block is connected and passes the entry check, so the common end runs and
        // gives -1 where a refusal at the entry would leave SqlCode alone.
        EXPECT_EQ(Read(own.tb->SqlCode), -1) << r.name;
        // The check of the other block comes before anything is replaced, so a refused share costs
        // the caller nothing.
        EXPECT_EQ(own.Ext(), before) << r.name;
    }
    // Taken out of the block before the delete, so the block does not keep the address of a
    // deleted extension.
    sessionless.tb->Extension = nullptr;
    delete bare;
}

TEST_F(Lifetime, SharingBlockDisconnectLeavesTheOwnerConnected) {
    ConnectStepScope step(&ConnectOk);
    Block owner;
    ASSERT_EQ(owner.Run(35), 0);
    Block sharer;
    ASSERT_EQ(sharer.Run(35), 0);  // an earlier connection of its own
    // The log must show only what the share itself ends, which is the connection the sharer made
    // above.
    EndLog().clear();
    sharer.tb->Argument1 = reinterpret_cast<uintptr_t>(owner.tb);
    ASSERT_EQ(sharer.Run(116), 0);
    EXPECT_EQ(Read(sharer.tb->ReturnCode), 0);
    ASSERT_NE(sharer.Ext(), nullptr);
    EXPECT_EQ(sharer.Ext()->Shared, 1u);
    EXPECT_EQ(sharer.Ext()->Session, owner.Ext()->Session);
    EXPECT_EQ(Read(sharer.tb->SessionHandle), owner.Ext()->Session);
    EXPECT_EQ(EndLog(), (std::vector<std::string>{"EndSession"})) << "its own earlier connection ended";

    // Disconnecting a sharing block removes its own extension and clears its handle, but leaves
    // the session to its owner.
    ASSERT_EQ(sharer.Run(4), 0);
    EXPECT_EQ(Read(sharer.tb->Extension), nullptr);
    EXPECT_EQ(Read(sharer.tb->SessionHandle), nullptr);
    EXPECT_EQ(LiveSessions(), 1);
    // The owner has to be usable, not just present, so a request is run on it.
    EXPECT_EQ(owner.Run(38), 0);
    EXPECT_EQ(Read(owner.tb->ReturnCode), 0);
    EXPECT_EQ(Read(owner.tb->SessionHandle), owner.Ext()->Session);
}

TEST_F(Lifetime, ShareOverACopiedExtensionLeavesTheOtherBlocksAlone) {
    ConnectStepScope step(&ConnectOk);
    Block a;
    ASSERT_EQ(a.Run(35), 0);
    Block copy;  // a copied transaction object: its Extension is a's
    // The copy holds an extension that belongs to a. The share replaces it but must not end it,
    // unlike the sharer's own connection in the test before.
    copy.tb->Extension = a.tb->Extension;
    copy.tb->Argument1 = reinterpret_cast<uintptr_t>(a.tb);
    ASSERT_EQ(copy.Run(116), 0);
    EXPECT_NE(Read(copy.tb->Extension), Read(a.tb->Extension));
    EXPECT_TRUE(EndLog().empty());
    // If the share had deleted a's extension, this request would work on freed memory.
    EXPECT_EQ(a.Run(38), 0);
    EXPECT_EQ(Read(a.tb->ReturnCode), 0);
}

}  // namespace
