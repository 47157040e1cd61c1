// Requests 7, 8, 70, 73 and 74 through LC_DB_Rout on a block connected
// without a database: a session over no Java object, the driver profile over
// no metadata. What the answers need of a driver fails, and each request
// says so plainly and leaves nothing allocated.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../dbi_core/block_fixture.h"
#include "dbi/core/dbparm_list.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/metadata.h"
#include "dbi/schema/syntax.h"
#include "meta_support.h"
#include "runcore/dbparm.h"
#include "runcore/catalog_records.h"

namespace {

using testing_blocks::Block;
using testing_blocks::ConnectStepScope;
using testing_blocks::Read;
using testing_blocks::RecordingSession;

const char kInternal[] = "Loomcraft JDBC Internal Error";
const char kNoProcedures[] = "The database does not support stored procedures.";

// The metadata the stand-in connect hands the connection (one reference is
// taken per connection).
CLCJdbcDatabaseMetaData*& ConnectMetaData() {
    static CLCJdbcDatabaseMetaData* meta = nullptr;
    return meta;
}

// Connects with a session over no Java object and the test's metadata.
int ConnectWithProfile(ExtensionBlock* extension, TransactionBlock* block) {
    extension->DBParms = new DBParmList(block);
    extension->Session = new RecordingSession;
    block->SessionHandle = extension->Session;
    extension->MetaData = ConnectMetaData()->AddRef();
    extension->Syntax = new CLCJdbcSyntax(extension, extension->MetaData);
    return 1;
}

class CatalogRequests : public ::testing::Test {
protected:
    ProfiledMetaData meta{"Proc DBMS",
                          {{"", "LCSyntax", "PROC_TEST_SYNTAX"},
                           {"PROC_TEST_SYNTAX", "LCSelectProcSyntax",
                            "select src from procs where name = ''&ObjectName''"}}};
    ConnectStepScope step{&ConnectWithProfile};
    Block b;
    void SetUp() override {
        ConnectMetaData() = meta.get();
        lchost_block_add_dbparm(b.tb, "TableCriteria", ",dbo,'TABLE'", 0);
        ASSERT_EQ(b.Run(35), 0);
        ASSERT_NE(b.Ext(), nullptr);
    }
    // Sends `code` after dirtying the answer fields.
    void Send(uint32_t code) {
        b.tb->ResultValue = 55;
        b.tb->ReturnCode = 7;
        EXPECT_EQ(b.Run(code), 0) << code;
    }
};

TEST_F(CatalogRequests, TableListsReportTheFailedDriverCall) {
    for (const char* sqlText : {static_cast<const char*>(nullptr), "emp"}) {
        for (uint32_t code : {7u, 8u, 70u}) {
            std::string name = sqlText ? sqlText : "";
            b.tb->SqlText = sqlText ? &name[0] : nullptr;
            Send(code);
            EXPECT_EQ(Read(b.tb->ResultValue), 0u) << code;
            EXPECT_EQ(Read(b.tb->ReturnCode), 999) << code;
            EXPECT_EQ(Read(b.tb->SqlCode), -1) << code;
            EXPECT_STREQ(b.tb->ErrorText, kInternal) << code;
            EXPECT_EQ(b.LiveHeapBlocks(), 0u) << code;
            b.tb->SqlText = nullptr;
        }
    }
}

TEST_F(CatalogRequests, ProceduresNeedTheDriversWord) {
    // The metadata cannot be asked whether procedures are supported: 1515.
    Send(73);
    EXPECT_EQ(Read(b.tb->ResultValue), 0u);
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    EXPECT_EQ(Read(b.tb->SqlCode), -1);
    EXPECT_STREQ(b.tb->ErrorText, kNoProcedures);
    EXPECT_EQ(b.LiveHeapBlocks(), 0u);
}

TEST_F(CatalogRequests, ProcedureTextWithoutAnEntryDoesNothing) {
    b.tb->Argument1 = 0;
    Send(74);
    EXPECT_EQ(Read(b.tb->ResultValue), 0u);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);
    EXPECT_EQ(Read(b.tb->SqlCode), 0);
    EXPECT_EQ(b.LiveHeapBlocks(), 0u);
}

TEST_F(CatalogRequests, ProcedureTextThatCannotBeReadIsNotAvailable) {
    ProcedureEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::strcpy(entry.Name, "o'brien");
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(&entry);
    Send(74);  // the statement expands, but no command can run it
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);
    EXPECT_EQ(Read(b.tb->SqlCode), 0);
    auto* text = reinterpret_cast<char*>(Read(b.tb->ResultValue));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Text Not Available");
    EXPECT_TRUE(lcstg_heap_owns(b.tb->HeapHandle, text));
    lcstg_free(b.tb->HeapHandle, text);
    EXPECT_EQ(b.LiveHeapBlocks(), 0u);
}

TEST_F(CatalogRequests, ProcedureTextWithoutTemplateIsNotAvailable) {
    ProfiledMetaData plain("Plain DBMS", {});
    CLCJdbcSyntax* old = b.Ext()->Syntax;
    b.Ext()->Syntax = new CLCJdbcSyntax(b.Ext(), plain.get());
    delete old;
    ProcedureEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::strcpy(entry.Name, "p");
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(&entry);
    Send(74);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);
    auto* text = reinterpret_cast<char*>(Read(b.tb->ResultValue));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Text Not Available");
    lcstg_free(b.tb->HeapHandle, text);
}

}  // namespace
