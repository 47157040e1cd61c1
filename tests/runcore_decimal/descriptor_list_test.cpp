// Dropping a block's descriptor list gives back every block the interface
// made for it, and nothing it does not own.
#include <gtest/gtest.h>

#include <cstring>

#include "runcore/descriptor_list.h"
#include "runcore/heap.h"
#include "runcore/list.h"
#include "runcore/transaction_block.h"

namespace {

// Checks that rtDbFreeDescriptorList frees just what the block owns, by comparing counters of one
// heap. The fixture gives each test a new heap and a block on it, and TearDown frees the block
// before the heap it came from. Tests hang a list on the block, drop it, then look at the
// live-block count, the bad-free count and the list pointer, which must be null afterwards.
class DescriptorListTest : public ::testing::Test {
protected:
    void SetUp() override {
        heap_ = lcstg_heap_create();
        block_ = lchost_block_create(heap_);
        ASSERT_NE(block_, nullptr);
    }
    void TearDown() override {
        lchost_block_free(block_);
        lcstg_heap_destroy(heap_);
    }

    // A zeroed descriptor from the block's heap with a name and type name.
    ColumnDescriptor* NewDescriptor(const char* name) {
        auto* d = static_cast<ColumnDescriptor*>(lcstg_alloc(heap_, sizeof(ColumnDescriptor), 0));
        std::memset(d, 0, sizeof(*d));
        d->Name = lcstg_copy_text(heap_, name, 0);
        d->TypeName = lcstg_copy_text(heap_, "VARCHAR", 0);
        return d;
    }

    LCHeap* heap_ = nullptr;
    TransactionBlock* block_ = nullptr;
};

TEST_F(DescriptorListTest, FreesDescriptorsTextsAndList) {
    // Taken after the block exists but before the list does, so the later comparison covers the
    // list, both descriptors and all their texts.
    size_t before = lcstg_heap_live_blocks(heap_);
    block_->DescriptorList = lcstg_list_create(heap_, 0);
    ColumnDescriptor* a = NewDescriptor("a");
    // Only this descriptor gets the two optional texts; in "b" they stay null from the memset, so
    // one call meets both set and null fields.
    a->DefaultValue = lcstg_copy_text(heap_, "0", 0);
    a->Comment = lcstg_copy_text(heap_, "note", 0);
    lcstg_list_append(block_->DescriptorList, a);
    lcstg_list_append(block_->DescriptorList, NewDescriptor("b"));
    ASSERT_GT(lcstg_heap_live_blocks(heap_), before);
    rtDbFreeDescriptorList(block_);
    EXPECT_TRUE(block_->DescriptorList == nullptr);
    EXPECT_EQ(lcstg_heap_live_blocks(heap_), before);
    EXPECT_EQ(lcstg_heap_bad_frees(heap_), 0u);
}

TEST_F(DescriptorListTest, LeavesWhatTheDescriptorOnlyPointsAt) {
    block_->DescriptorList = lcstg_list_create(heap_, 0);
    ColumnDescriptor* d = NewDescriptor("c");
    // Static storage, not heap memory: the bad-free count must stay zero although OldName points
    // here.
    static char hostName[] = "host constant";
    d->OldName = hostName;
    int32_t indicator = 0;
    char variable[8];
    d->DataAddress = variable;
    d->IndicatorAddress = &indicator;
    void* table = lcstg_alloc(heap_, 16, 0);
    d->Table = table;
    lcstg_list_append(block_->DescriptorList, d);
    rtDbFreeDescriptorList(block_);
    EXPECT_EQ(lcstg_heap_bad_frees(heap_), 0u);
    EXPECT_TRUE(lcstg_heap_owns(heap_, table));
    EXPECT_STREQ(hostName, "host constant");
    // The table outlives the list, so the test has to release it itself.
    lcstg_free(heap_, table);
}

TEST_F(DescriptorListTest, NoListIsLeftAlone) {
    rtDbFreeDescriptorList(block_);
    EXPECT_TRUE(block_->DescriptorList == nullptr);
    // A null block is accepted as well as a block without a list.
    rtDbFreeDescriptorList(nullptr);
    // An empty list goes too.
    block_->DescriptorList = lcstg_list_create(heap_, 0);
    rtDbFreeDescriptorList(block_);
    EXPECT_TRUE(block_->DescriptorList == nullptr);
    EXPECT_EQ(lcstg_heap_bad_frees(heap_), 0u);
}

}  // namespace
