// The stand-in heap and list: what the interface's leak checks rely on.
#include <gtest/gtest.h>

#include <cstring>

#include "runcore/heap.h"
#include "runcore/list.h"

namespace {

// Checks the heap's bookkeeping of live blocks and bad frees, the text helpers, and how a list
// owns its memory. Each fixture test gets its own heap, makes and releases blocks on it, and reads
// the two counters to see what happened. The heap is destroyed in the destructor with no check for
// bad frees, because some tests cause them on purpose.
struct HeapFixture : ::testing::Test {
    LCHeap* heap = lcstg_heap_create();
    ~HeapFixture() override { lcstg_heap_destroy(heap); }
};

TEST_F(HeapFixture, TracksLiveBlocksAndRefusesDoubleFree) {
    void* a = lcstg_alloc(heap, 10, 0);
    // A request for zero bytes still gives a block that counts as live and has to be freed.
    void* b = lcstg_alloc(heap, 0, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(lcstg_heap_live_blocks(heap), 2u);
    lcstg_free(heap, a);
    EXPECT_EQ(lcstg_heap_live_blocks(heap), 1u);
    lcstg_free(heap, a);  // second free: counted, not performed
    EXPECT_EQ(lcstg_heap_bad_frees(heap), 1u);
    EXPECT_EQ(lcstg_heap_live_blocks(heap), 1u);
    lcstg_free(heap, nullptr);  // ignored
    EXPECT_EQ(lcstg_heap_bad_frees(heap), 1u);
    lcstg_free(heap, b);
    EXPECT_EQ(lcstg_heap_live_blocks(heap), 0u);
}

TEST_F(HeapFixture, ForeignBlockIsABadFree) {
    LCHeap* other = lcstg_heap_create();
    void* a = lcstg_alloc(other, 4, 0);
    // The bad free is charged to the heap that was asked, and the block stays with its owner.
    lcstg_free(heap, a);
    EXPECT_EQ(lcstg_heap_bad_frees(heap), 1u);
    EXPECT_EQ(lcstg_heap_owns(other, a), 1);
    lcstg_heap_destroy(other);  // frees what is still live
}

TEST(HeapText, CopyAndTrim) {
    struct Case {
        const char* in;
        const char* trimmed;
    } cases[] = {{"abc   ", "abc"}, {"   ", ""}, {"", ""}, {"a b ", "a b"}, {"x\t ", "x\t"}};
    for (const Case& c : cases) {
        // A null heap is accepted here, provided the copy is freed with null too.
        char* copy = lcstg_copy_text(nullptr, c.in, 0);
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy, c.in);
        // Strips just the given character from the end: in "x\t " the space goes and the tab
        // stays.
        EXPECT_STREQ(lcstg_trim_right(copy, ' '), c.trimmed) << "input '" << c.in << "'";
        lcstg_free(nullptr, copy);
    }
    EXPECT_EQ(lcstg_copy_text(nullptr, nullptr, 0), nullptr);
}

TEST_F(HeapFixture, ListWalksAndFreesItsRecords) {
    RuntimeList* list = lcstg_list_create(heap, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(lcstg_list_first(list), nullptr);
    EXPECT_EQ(lcstg_list_next(list), nullptr);
    char* r1 = lcstg_copy_text(heap, "one", 0);
    char* r2 = lcstg_copy_text(heap, "two", 0);
    EXPECT_EQ(lcstg_list_append(list, r1), 0);
    EXPECT_EQ(lcstg_list_append(list, r2), 0);
    EXPECT_EQ(lcstg_list_first(list), r1);
    EXPECT_EQ(lcstg_list_next(list), r2);
    EXPECT_EQ(lcstg_list_next(list), nullptr);
    // Asking again past the end stays null and does not start over.
    EXPECT_EQ(lcstg_list_next(list), nullptr);
    EXPECT_EQ(lcstg_list_count(list), 2u);
    EXPECT_EQ(lcstg_heap_live_blocks(heap), 3u);  // the list is a block too
    // Releases the records with the list, so they must come from the list's heap: three blocks go
    // to none.
    lcstg_list_free_all(list);
    EXPECT_EQ(lcstg_heap_live_blocks(heap), 0u);
    EXPECT_EQ(lcstg_heap_bad_frees(heap), 0u);
}

TEST_F(HeapFixture, ListFreeLeavesRecords) {
    RuntimeList* list = lcstg_list_create(heap, 0);
    char* r = lcstg_copy_text(heap, "kept", 0);
    lcstg_list_append(list, r);
    // Releases the list alone, so two live blocks become one and the record remains the caller's
    // to free.
    lcstg_list_free(list);
    EXPECT_EQ(lcstg_heap_live_blocks(heap), 1u);
    EXPECT_STREQ(r, "kept");
    lcstg_free(heap, r);
}

}  // namespace
