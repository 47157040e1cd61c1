// The bind cache on a block connected without a database: a command over no
// Java object refuses every Set call. What binding keeps, gives back and
// reports before and after a refused call: the entries' layout and buffer
// sizes, message 1514 through LC_DB_Rout, and no block of the heap left
// behind once the cache and the lists are given back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../dbi_core/block_fixture.h"
#include "dbi/core/command.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/type_table.h"
#include "runcore/bind_records.h"
#include "runcore/dbobject.h"
#include "runcore/heap.h"
#include "runcore/list.h"

namespace {

using testing_blocks::Block;
using testing_blocks::ConnectStepScope;
using testing_blocks::Read;

class BindCache : public ::testing::Test {
protected:
    ConnectStepScope step{&testing_blocks::ConnectOk};
    Block b;
    std::string value;  // the one parameter's value

    void SetUp() override {
        ASSERT_EQ(b.Run(35), 0);
        ASSERT_NE(b.Ext(), nullptr);
        b.Ext()->Command = new CLCJdbcCommand();
        b.Ext()->Command->Kind = kCommandPlain;
    }
    // Request 244 with one parameter; the list is given back afterwards.
    void BindOne(int32_t dbiType, const std::string& bytes, uint32_t declared, const char* name) {
        value = bytes;
        RuntimeList* list = lcstg_list_create(b.tb->HeapHandle, 0);
        auto* r = static_cast<BindRecord*>(lcstg_alloc(b.tb->HeapHandle, sizeof(BindRecord), 0));
        std::memset(r, 0, sizeof *r);
        r->Value = &value[0];
        r->Length = static_cast<int32_t>(value.size());
        r->DbiType = dbiType;
        r->DeclaredLength = declared;
        std::strcpy(r->Name, name);
        lcstg_list_append(list, r);
        b.tb->Argument1 = reinterpret_cast<uintptr_t>(list);
        b.Run(244);
        b.tb->Argument1 = 0;
        lcstg_list_free_all(list);
    }
    BindCacheEntry* Entry() {
        auto* cache = static_cast<RuntimeList*>(b.Ext()->RuntimeObject2);
        return cache ? static_cast<BindCacheEntry*>(lcstg_list_first(cache)) : nullptr;
    }
};

TEST_F(BindCache, ARefusedSetKeepsAnEntryThatIsSentAgain) {
    const struct {
        int32_t dbiType;      // the parameter's type
        std::string bytes;    // its value
        uint32_t declared;    // its declared length
        int32_t bufferSize;   // the entry's buffer
        int32_t maxLength;    // the entry's largest length
        int row;              // the table row whose code the entry keeps
    } cases[] = {
        {5, std::string(4, '\1'), 0, 44, 10, dbi::kRowInteger},
        {7, std::string(12, '\0'), 0, 12, 10, dbi::kRowDate},
        {2, "abc", 0, 3 + 256, 32767, dbi::kRowVarchar},
        {2, std::string(100, 'x'), 120, 121, 32767, dbi::kRowVarchar},
    };
    for (const auto& c : cases) {
        BindOne(c.dbiType, c.bytes, c.declared, "p");
        EXPECT_EQ(Read(b.tb->ReturnCode), 999);
        BindCacheEntry* e = Entry();
        ASSERT_NE(e, nullptr);
        // The refused value is marked for sending again.
        EXPECT_EQ(Read(e->DbiType), 0);
        EXPECT_EQ(Read(e->BufferSize), c.bufferSize) << c.dbiType;
        EXPECT_EQ(Read(e->JdbcType), dbi::GetRowJdbcType(c.row));
        const dbi::JdbcTypeRow* row = nullptr;
        for (int i = 0; i < dbi::kJdbcTypeRowCount && !row; ++i)
            if (dbi::JdbcTypeTableRow(i)->DbiType == c.dbiType) row = dbi::JdbcTypeTableRow(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Read(e->MaxLength), row->MaxPrecision) << c.dbiType;
        // The buffer follows the entry in the same block of the heap.
        EXPECT_TRUE(lcstg_heap_owns(b.tb->HeapHandle, e));
        EXPECT_GT(static_cast<unsigned char*>(e->Buffer), reinterpret_cast<unsigned char*>(e));
        // Every byte of the entry but its written fields stays 0.
        BindCacheEntry copy;
        std::memcpy(&copy, e, sizeof copy);
        std::memset(&copy.Buffer, 0, sizeof copy.Buffer);
        copy.SentLength = copy.DbiType = copy.JdbcType = copy.MaxLength = copy.BufferSize = 0;
        BindCacheEntry zero;
        std::memset(&zero, 0, sizeof zero);
        EXPECT_EQ(std::memcmp(&copy, &zero, sizeof copy), 0);
    }
    // The release gives back every block the cache holds.
    b.Run(246);
    EXPECT_EQ(b.Ext()->RuntimeObject2, nullptr);
    EXPECT_EQ(b.LiveHeapBlocks(), 0u);
}

TEST_F(BindCache, TooLongValuesAreRefusedBeforeAnyCall) {
    const struct {
        int32_t dbiType;
        size_t length;
        uint32_t declared;
        const char* message;
    } cases[] = {
        {2, 70000, 0, "Bind parameter value for 'name' is too big (70000)"},
        {2, 300, 255, "Bind parameter value for 'name' is too big (300)"},
        {15, 70000, 0, "Bind parameter value for 'name' is too big (70000)"},
        {1, 65536, 0, "Bind parameter value for 'name' is too big (65536)"},
    };
    for (const auto& c : cases) {
        BindOne(c.dbiType, std::string(c.length, 'v'), c.declared, "name");
        EXPECT_EQ(Read(b.tb->ReturnCode), 999);
        EXPECT_EQ(Read(b.tb->SqlCode), -1);
        EXPECT_STREQ(b.tb->ErrorText, c.message);
    }
    b.Run(246);
    EXPECT_EQ(b.LiveHeapBlocks(), 0u);
}

TEST_F(BindCache, WithoutACommandBindingGives1513) {
    delete b.Ext()->Command;
    b.Ext()->Command = nullptr;
    BindOne(5, std::string(4, '\0'), 0, "p");
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    EXPECT_STREQ(b.tb->ErrorText, "Loomcraft JDBC Internal Error. Extension block is not allocated.");
    EXPECT_EQ(b.Ext()->RuntimeObject2, nullptr);
}

}  // namespace
