// The run-time pieces the catalog's reads and writes use: the keyed
// collection (records of one key in insertion order), growing texts, the
// literal escape, and the runner of handed-over statements.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runcore/hash.h"
#include "runcore/heap.h"
#include "runcore/sqlcommand.h"
#include "runcore/statement_runner.h"
#include "runcore/text_append.h"

namespace {

// A packed field's value as a copy (no reference binds to it).
template <class T>
T Read(T value) {
    return value;
}

// A record for the collection under test. Several records may share a key, so the id is what tells
// them apart in the results.
struct Named {
    const char* key;
    int id;
};

// The collection sees records as untyped pointers and reads their keys through this callback, so
// whatever is inserted must point to a Named.
const char* LC_CALL KeyOf(void* record) { return static_cast<Named*>(record)->key; }

class Parts : public ::testing::Test {
protected:
    // Runs after each test body, so every test here also fails on a bad free. The count has to be
    // read before the heap is destroyed.
    void TearDown() override {
        EXPECT_EQ(lcstg_heap_bad_frees(heap), 0u);
        lcstg_heap_destroy(heap);
    }
    // gtest builds a new fixture for each test, so live-block counts start without leftovers from
    // another test.
    LCHeap* heap = lcstg_heap_create();
};

TEST_F(Parts, KeyedCollectionKeepsInsertionOrderPerKey) {
    RuntimeHashList* c = lcstg_hash_create(259, &KeyOf, 1, 0, heap, 0);
    ASSERT_NE(c, nullptr);
    // The ids follow insertion order while the keys are mixed, so a wrong order shows in the ids.
    // "A" is there to prove that case matters.
    Named a1{"a", 1}, b1{"b", 2}, a2{"a", 3}, a3{"a", 4}, upper{"A", 5};
    for (Named* n : {&a1, &b1, &a2, &a3, &upper}) ASSERT_EQ(lcstg_hash_insert(c, n), 0);
    // A null record is refused and not counted: the count below stays 5.
    EXPECT_EQ(lcstg_hash_insert(c, nullptr), -1);
    std::vector<int> found;
    // The search position lives in the collection: find sets it and find_next moves it on. Here it
    // passes over b1 and upper and gives 1, 3, 4.
    for (void* r = lcstg_hash_find(c, "a"); r; r = lcstg_hash_find_next(c, "a")) found.push_back(static_cast<Named*>(r)->id);
    EXPECT_EQ(found, (std::vector<int>{1, 3, 4})) << "keys compare exactly, in insertion order";
    EXPECT_EQ(lcstg_hash_find(c, "zz"), nullptr);
    EXPECT_EQ(lcstg_hash_find_next(c, "a"), nullptr) << "a failed find ends the search";
    // Starts a live search on "a" again, so the next line asks for "b" in the middle of it.
    // Although b1 exists, the answer is null.
    ASSERT_EQ(lcstg_hash_find(c, "a"), &a1);
    EXPECT_EQ(lcstg_hash_find_next(c, "b"), nullptr) << "the next of another key is none";
    std::vector<int> walked;
    for (void* r = lcstg_hash_first(c); r; r = lcstg_hash_next(c)) walked.push_back(static_cast<Named*>(r)->id);
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(lcstg_hash_count(c), 5u);
    // The records are locals of this test, so the collection must release its own memory and leave
    // them alone.
    lcstg_hash_free(c);
    EXPECT_EQ(lcstg_heap_live_blocks(heap), 0u) << "the collection is a block of its heap";
}

TEST_F(Parts, GrowingTextsAppendPastTheirFirstBlock) {
    char* text = nullptr;
    uint32_t length = 7, capacity = 9;  // ignored while the buffer is null
    // With a null buffer the call starts a new text and replaces both counters. Were the initial 7
    // kept, the final length would be 1015 instead of 7 + 1000 + 1 = 1008.
    ASSERT_EQ(lcstg_append_text(heap, 0, &text, &length, &capacity, "select "), 0);
    const std::string big(1000, 'x');
    ASSERT_EQ(lcstg_append_text(heap, 0, &text, &length, &capacity, big.c_str()), 0);
    ASSERT_EQ(lcstg_append_char(heap, 0, &text, &length, &capacity, '!'), 0);
    // Appending a null text succeeds and adds nothing.
    ASSERT_EQ(lcstg_append_text(heap, 0, &text, &length, &capacity, nullptr), 0);
    EXPECT_EQ(std::string(text), "select " + big + "!");
    EXPECT_EQ(length, 1008u);
    // Strictly greater, because the terminating zero needs a byte that length does not count.
    EXPECT_GT(capacity, length);
    EXPECT_EQ(lcstg_heap_live_blocks(heap), 1u) << "the outgrown blocks were given back";
    lcstg_free(heap, text);
}

TEST_F(Parts, LiteralEscapeDoublesQuotesIntoAHeapText) {
    TransactionBlock* block = lchost_block_create(heap);
    // Every quote is doubled, even one that already stands in a pair, so two become four.
    // Multi-byte characters pass through unchanged.
    struct {
        const char* given;
        const char* prepared;
    } cases[] = {{"o'brien", "o''brien"}, {"x' or 'a'='a", "x'' or ''a''=''a"}, {"''", "''''"},
                 {"", ""},               {"caf\xc3\xa9 \xf0\x9f\x98\x80'", "caf\xc3\xa9 \xf0\x9f\x98\x80''"}};
    for (const auto& c : cases) {
        // The result is a pointer carried as an integer. It is reset for each case so that an
        // earlier address cannot satisfy the check below.
        uintptr_t prepared = 0;
        ASSERT_EQ(rtDbEscapeLiteral(block, c.given, &prepared), 0) << c.given;
        // Holds for the empty text too: it yields a block of its own, not zero.
        ASSERT_NE(prepared, 0u);
        char* text = reinterpret_cast<char*>(prepared);
        EXPECT_STREQ(text, c.prepared);
        EXPECT_TRUE(lcstg_heap_owns(heap, text));
        lcstg_free(heap, text);
    }
    // Starts nonzero to show that the failing call clears it.
    uintptr_t none = 1;
    EXPECT_EQ(rtDbEscapeLiteral(nullptr, "x", &none), -1);
    EXPECT_EQ(none, 0u);
    lchost_block_free(block);
}

// What the fake interface was asked to run.
std::vector<std::string>& Ran() {
    // The callback has no parameter for test data, so the record is shared through this static. It
    // outlives a round and must be cleared before the next.
    static std::vector<std::string> ran;
    return ran;
}

// Returns 0 even for a bad statement: the failure travels in ReturnCode and ErrorText, and the
// runner has to look there.
int32_t LC_CALL FailOnBad(TransactionBlock* block) {
    const uint32_t code = block->RequestCode;
    // Stores a copy such as "88:drop table t", which stays readable once the statement itself is
    // gone.
    Ran().push_back(std::to_string(code) + ":" + block->SqlText);
    const bool bad = std::strstr(block->SqlText, "bad") != nullptr;
    block->ReturnCode = bad ? 999 : 0;
    std::strcpy(block->ErrorText, bad ? "no such thing" : "");
    return 0;
}

TEST_F(Parts, RunnerSendsEachStatementAndStopsAtTheFirstFailure) {
    TransactionBlock* block = lchost_block_create(heap);
    // Takes one statement through open, write, end segment, submit and free. The buffer is freed
    // before the runner starts, so a submitted statement must outlast it. A failed ASSERT leaves
    // just this lambda, not the test.
    const auto handOver = [block](const char* text) {
        SqlCommandBuffer* buffer = nullptr;
        ASSERT_EQ(rtDbCommandOpen(block, 2, 0, 0, &buffer), 0);
        std::strcpy(buffer->TextStart, text);
        // The text is written directly into the buffer, so the write position must be moved to its
        // end by hand before the segment is closed.
        buffer->WritePos = buffer->TextStart + std::strlen(text);
        rtDbCommandEndSegment(block, 1, buffer);
        ASSERT_EQ(rtDbCommandSubmit(block, buffer), 0);
        rtDbCommandFree(block, buffer);
    };
    char own[] = "the block's own text";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "a failure" : "all run");
        Ran().clear();
        handOver("create table t (x int)");
        handOver(round ? "bad statement" : "insert into t values (1)");
        handOver("drop table t");
        // These fields are set after the hand-over to show what a run does to them: SqlText and
        // RequestCode come back as they were, although statements are sent with code 88, while the
        // pending-create pair is cleared.
        block->SqlText = own;
        block->RequestCode = 45;
        block->PendingCreateStatement = reinterpret_cast<void*>(7);
        block->PendingCreateCount = 3;
        // Gives the position of the failed statement counted from 1, or 0 when all ran. In the
        // second round "bad statement" is number 2 and "drop table t" is not sent.
        const int failed = lchost_run_statements(block, &FailOnBad);
        EXPECT_EQ(failed, round ? 2 : 0);
        const std::vector<std::string> expected =
            round ? std::vector<std::string>{"88:create table t (x int)", "88:bad statement"}
                  : std::vector<std::string>{"88:create table t (x int)", "88:insert into t values (1)", "88:drop table t"};
        EXPECT_EQ(Ran(), expected);
        if (round) {
            EXPECT_STREQ(block->ErrorText, "no such thing");
        }
        // Compares addresses, not characters: the block must point to the same array again.
        EXPECT_EQ(Read(block->SqlText), own);
        EXPECT_EQ(Read(block->RequestCode), 45u);
        // The list is emptied after a failure as well, so the unsent statement cannot run later.
        EXPECT_EQ(Read(block->StatementList), nullptr);
        EXPECT_EQ(Read(block->PendingCreateStatement), nullptr);
        EXPECT_EQ(Read(block->PendingCreateCount), 0);
        block->ReturnCode = 0;
    }
    // A missing interface function gives -1, distinct from 0 and from any statement position.
    EXPECT_EQ(lchost_run_statements(block, nullptr), -1);
    lchost_block_free(block);
    EXPECT_EQ(lcstg_heap_live_blocks(heap), 0u);
}

}  // namespace
