// Requests 189 and 84 through LC_DB_Rout on a block connected without a
// database: a session over no Java object and a profile over no metadata.
// The parser needs no driver; the outer-join text asks the driver first and
// so fails plainly here.
#include <gtest/gtest.h>

#include <string>

#include "../catalog_list/meta_support.h"
#include "../dbi_core/block_fixture.h"
#include "dbi/core/dbparm_list.h"
#include "dbi/core/extension_block.h"
#include "dbi/schema/syntax.h"
#include "runcore/join_records.h"
#include "runcore/list.h"

namespace {

using testing_blocks::Block;
using testing_blocks::ConnectStepScope;
using testing_blocks::Read;
using testing_blocks::RecordingSession;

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

class OuterJoinRequests : public ::testing::Test {
protected:
    ProfiledMetaData meta{"Velmor SQL Server", {}};
    ConnectStepScope step{&ConnectWithProfile};
    Block b;
    std::string sql;
    void SetUp() override {
        ConnectMetaData() = meta.get();
        ASSERT_EQ(b.Run(35), 0);
        ASSERT_NE(b.Ext(), nullptr);
    }
};

TEST_F(OuterJoinRequests, SelectParserAnswersThroughTheDispatcher) {
    sql = "SELECT * FROM t1 x, {oj t2 LEFT JOIN t3 ON x.k = t3.k} WHERE x.k = 1";
    b.tb->SqlText = &sql[0];
    b.tb->ReturnCode = 5;
    ASSERT_EQ(b.Run(189), 0);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);
    EXPECT_EQ(Read(b.tb->SqlCode), 0);
    EXPECT_EQ(Read(b.tb->ArgumentValue), 1u);
    auto* list = reinterpret_cast<RuntimeList*>(Read(b.tb->ResultValue));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(lcstg_list_count(list), 3u);
    EXPECT_STREQ(static_cast<JoinTableEntry*>(lcstg_list_at(list, 0))->Alias, "x");
    EXPECT_STREQ(static_cast<JoinTableEntry*>(lcstg_list_at(list, 2))->Name, "t3");
    rtDbFreeJoinList(b.tb, list);

    // A refused text: no list, no error.
    sql = "SELECT * FROM a JOIN b ON a.k = b.k, {oj c LEFT JOIN d ON c.k = d.k}";
    b.tb->SqlText = &sql[0];
    ASSERT_EQ(b.Run(189), 0);
    EXPECT_EQ(Read(b.tb->ResultValue), 0u);
    EXPECT_EQ(Read(b.tb->ArgumentValue), 0u);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);
    EXPECT_EQ(Read(b.tb->SqlCode), 0);
    b.tb->SqlText = nullptr;
}

TEST_F(OuterJoinRequests, OuterJoinTextFailsWhenTheDriverCannotSayItSupportsThem) {
    // Both styles: the template one of this profile, and the escape one.
    OuterJoinCondition condition = {};
    char result[LC_JOIN_RESULT_TEXT_SIZE] = "untouched";
    condition.ResultText = result;
    b.tb->SqlText = reinterpret_cast<char*>(&condition);
    b.tb->ResultValue = 4;
    ASSERT_EQ(b.Run(84), 0);
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    EXPECT_EQ(Read(b.tb->SqlCode), -1);
    EXPECT_EQ(Read(b.tb->ResultValue), 0u);
    EXPECT_STREQ(b.tb->ErrorText, "Database does not support Outer Joins");
    EXPECT_STREQ(result, "untouched");
    b.tb->SqlText = nullptr;
    EXPECT_EQ(b.LiveHeapBlocks(), 0u);
}

}  // namespace
