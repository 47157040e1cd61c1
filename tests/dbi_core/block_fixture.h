// A TransactionBlock made through the run-time's host side, and a stand-in
// connect step that makes a block "connected" without a database: a session
// over no Java object that records how it was ended, and a syntax object over
// no metadata.
#ifndef LC_TESTS_DBI_CORE_BLOCK_FIXTURE_H
#define LC_TESTS_DBI_CORE_BLOCK_FIXTURE_H

#include <cstring>
#include <string>
#include <vector>

#include "dbi/core/dbparm_list.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/session.h"
#include "dbi/requests/dispatcher.h"
#include "dbi/schema/syntax.h"
#include "runcore/heap.h"
#include "runcore/transaction_block.h"

namespace testing_blocks {

// A field's value as a copy: the test macros take their arguments by
// reference, which a field of the packed TransactionBlock may not be bound to.
template <typename T>
T Read(T value) {
    return value;
}

// How each test session was ended, in order ("EndSession" or
// "EndPumariSession:<option>"), and how many are alive.
inline std::vector<std::string>& EndLog() {
    static std::vector<std::string> log;
    return log;
}
inline int& LiveSessions() {
    static int live = 0;
    return live;
}

class RecordingSession : public CLCJdbcSession {
public:
    RecordingSession() { ++LiveSessions(); }
    ~RecordingSession() override { --LiveSessions(); }
    int32_t EndSession() override {
        EndLog().push_back("EndSession");
        return 0;
    }
    int32_t EndPumariSession(const char* option) override {
        EndLog().push_back(std::string("EndPumariSession:") + option);
        return 0;
    }
};

// Connect step that succeeds: DBParms read, a session and a syntax object.
inline int ConnectOk(ExtensionBlock* extension, TransactionBlock* block) {
    extension->DBParms = new DBParmList(block);
    extension->Session = new RecordingSession;
    block->SessionHandle = extension->Session;
    extension->Syntax = new CLCJdbcSyntax(extension, nullptr);
    return 1;
}

// Connect step that fails after the session was made (as when the isolation
// level is refused).
inline int ConnectFailsLate(ExtensionBlock* extension, TransactionBlock* block) {
    extension->DBParms = new DBParmList(block);
    extension->Session = new RecordingSession;
    block->SessionHandle = extension->Session;
    std::strcpy(block->ErrorText, "isolation refused");
    block->ReturnCode = 42104;
    return 0;
}

// A host-made block with its own heap. The destructor disconnects a block
// still connected, so no test leaks a connection.
struct Block {
    TransactionBlock* tb = lchost_block_create(nullptr);
    ~Block() {
        if (tb->Extension) Run(4);
        lchost_block_free(tb);
    }
    // Sends one request; the entry's result.
    int32_t Run(uint32_t code) {
        tb->RequestCode = code;
        return LC_DB_Rout(tb);
    }
    ExtensionBlock* Ext() const { return ExtensionOf(tb); }
    size_t LiveHeapBlocks() const { return lcstg_heap_live_blocks(tb->HeapHandle); }
};

// Installs a connect step for one test and puts the library's own back.
struct ConnectStepScope {
    explicit ConnectStepScope(dbi::ConnectStep step) { dbi::SetConnectStepForTesting(step); }
    ~ConnectStepScope() { dbi::SetConnectStepForTesting(nullptr); }
};

}  // namespace testing_blocks

#endif
