// Requests 9, 10, 61, 199 and 200 through LC_DB_Rout on a block connected
// without a database: a session over no Java object. The driver's answer
// cannot be had; each request says so plainly (request 200 answers no keys),
// and a request that names no table is refused; nothing is left allocated.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../dbi_core/block_fixture.h"
#include "runcore/catalog_records.h"

namespace {

using testing_blocks::Block;
using testing_blocks::ConnectOk;
using testing_blocks::ConnectStepScope;
using testing_blocks::Read;

const char kInternal[] = "Loomcraft JDBC Internal Error";
const char kNoTable[] = "The request names no table.";

class ColumnRequests : public ::testing::Test {
protected:
    ConnectStepScope step{&ConnectOk};
    Block b;
    TableEntry table;
    std::string name = "emp";
    void SetUp() override {
        std::memset(&table, 0, sizeof table);
        std::strcpy(table.Name, "emp");
        table.ColumnCount = 5;
        table.IndexCount = 6;
        ASSERT_EQ(b.Run(35), 0);
        ASSERT_NE(b.Ext(), nullptr);
    }
    // Sends `code` for the table (or none) after dirtying the answer fields.
    void Send(uint32_t code, bool withTable) {
        b.tb->Argument1 = withTable ? reinterpret_cast<uintptr_t>(&table) : 0;
        b.tb->SqlText = withTable ? &name[0] : nullptr;
        b.tb->ResultValue = 55;
        b.tb->ReturnCode = 7;
        EXPECT_EQ(b.Run(code), 0) << code;
        b.tb->Argument1 = 0;
        b.tb->SqlText = nullptr;
    }
};

TEST_F(ColumnRequests, AFailedDriverCallIsReported) {
    for (uint32_t code : {9u, 10u, 61u, 199u}) {
        Send(code, true);
        EXPECT_EQ(Read(b.tb->ResultValue), 0u) << code;
        EXPECT_EQ(Read(b.tb->ReturnCode), 999) << code;
        EXPECT_EQ(Read(b.tb->SqlCode), -1) << code;
        EXPECT_STREQ(b.tb->ErrorText, kInternal) << code;
        EXPECT_EQ(b.LiveHeapBlocks(), 0u) << code;
    }
    // A failed column list leaves no column count; the index count stays.
    EXPECT_EQ(Read(table.ColumnCount), 0);
    EXPECT_EQ(Read(table.IndexCount), 6);
    // Request 199 without a table asks the driver all the same.
    Send(199, false);
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    EXPECT_STREQ(b.tb->ErrorText, kInternal);
}

TEST_F(ColumnRequests, ForeignKeysThatCannotBeListedAreNone) {
    Send(200, true);
    EXPECT_EQ(Read(b.tb->ResultValue), 0u);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);
    EXPECT_EQ(Read(b.tb->SqlCode), 0);
    EXPECT_EQ(b.LiveHeapBlocks(), 0u);
}

TEST_F(ColumnRequests, ARequestWithoutItsTableIsRefused) {
    for (uint32_t code : {9u, 10u, 61u, 200u}) {
        Send(code, false);
        EXPECT_EQ(Read(b.tb->ResultValue), 0u) << code;
        EXPECT_EQ(Read(b.tb->ReturnCode), 999) << code;
        EXPECT_EQ(Read(b.tb->SqlCode), -1) << code;
        EXPECT_STREQ(b.tb->ErrorText, kNoTable) << code;
    }
}

}  // namespace
