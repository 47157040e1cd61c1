// A seeded fuzz of the outer-join SELECT parser: texts stitched from the
// pieces the scanner reacts to, and mutations of valid SELECTs. Whatever the
// text, the parser ends, answers consistently (a list only with success, or
// the empty list of a text without FROM), fills every entry within its
// fields, and leaves nothing allocated once the answer is freed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dbi/schema/outer_join_select.h"
#include "runcore/heap.h"
#include "runcore/join_records.h"
#include "runcore/list.h"
#include "runcore/transaction_block.h"

namespace {

const char* const kPieces[] = {
    "{oj ", "{OJ ", "{", "}", "{fn now()}", " ", "\n", "\t", ",", ".", "'", "''", "\"", "\"\"", "/*",
    "*/", "from ", "FROM", "select ", "where ", "order by ", "limit ", "left ", "outer ", "join ",
    "on ", "and ", "holdlock ", "only ", "(", ")", "a", "b ", "dbo.", "t1", "x ", "=", "a.k = b.k",
    "{oj a LEFT JOIN b ON a.k = b.k}", "\xc3\xa9", "12", "#", "$", "@", "_"};

const char* const kValid[] = {
    "SELECT * FROM {oj a LEFT OUTER JOIN b ON a.x = b.x}",
    "SELECT * FROM {oj {oj a LEFT JOIN b ON a.x = b.x} LEFT OUTER JOIN c ON b.y = c.y}",
    "SELECT * FROM t1 x, {oj t2 LEFT JOIN t3 ON x.k = t3.k} WHERE x.k = 1",
    "SELECT 'from', \"from\" /* from */ FROM dbo.t holdlock, {oj \"A\" q LEFT JOIN b ON 1=1}"};

// Checks one answer and frees it.
void CheckAnswer(TransactionBlock* tb, const std::string& text) {
    auto* list = reinterpret_cast<RuntimeList*>(static_cast<uintptr_t>(tb->ResultValue));
    uint32_t success = tb->ArgumentValue;
    uintptr_t argument1 = tb->Argument1;
    ASSERT_TRUE(success == 0 || success == 1) << text;
    if (success == 1) {
        ASSERT_NE(list, nullptr) << text;
        ASSERT_EQ(argument1, reinterpret_cast<uintptr_t>(list)) << text;
    } else if (list != nullptr) {
        // Only a text without FROM answers a list without success: empty.
        ASSERT_EQ(lcstg_list_count(list), 0u) << text;
        ASSERT_EQ(argument1, 0u) << text;
    }
    for (std::size_t i = 0; list && i < lcstg_list_count(list); ++i) {
        auto* e = static_cast<const JoinTableEntry*>(lcstg_list_at(list, i));
        ASSERT_TRUE(lcstg_heap_owns(tb->HeapHandle, e)) << text;
        ASSERT_NE(e->Name[0], 0) << text;
        ASSERT_LE(strnlen(e->Name, sizeof e->Name), static_cast<std::size_t>(LC_JOIN_NAME_MAX));
        ASSERT_LE(strnlen(e->Alias, sizeof e->Alias), static_cast<std::size_t>(LC_JOIN_NAME_MAX));
        ASSERT_LE(strnlen(e->Owner, sizeof e->Owner), static_cast<std::size_t>(LC_JOIN_NAME_MAX));
        uint32_t hold = e->HoldLock;
        ASSERT_LE(hold, 1u);
    }
    rtDbFreeJoinList(tb, list);
    ASSERT_EQ(lcstg_heap_live_blocks(tb->HeapHandle), 0u) << text;
    ASSERT_EQ(lcstg_heap_bad_frees(tb->HeapHandle), 0u) << text;
}

// Runs the parser over `text` on `tb` and checks the answer; true when the
// parse succeeded.
bool ParseAndCheck(TransactionBlock* tb, std::string text) {
    // The parser may read up to the terminator and no further: the text
    // lives in a buffer of exactly its size.
    std::vector<char> exact(text.begin(), text.end());
    exact.push_back(0);
    tb->SqlText = exact.data();
    ParseOuterJoinSelect(tb);
    bool success = tb->ArgumentValue == 1;
    CheckAnswer(tb, text);
    return success;
}

TEST(SelectParserFuzz, StitchedTextsEndWithAConsistentAnswer) {
    std::mt19937 random(20261227u);
    TransactionBlock* tb = lchost_block_create(nullptr);
    const std::size_t pieces = sizeof kPieces / sizeof kPieces[0];
    for (int round = 0; round < 20000 && !HasFatalFailure(); ++round) {
        std::string text = "SELECT ";
        int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i) text += kPieces[random() % pieces];
        ParseAndCheck(tb, text);
    }
    lchost_block_free(tb);
}

TEST(SelectParserFuzz, MutatedValidTextsEndWithAConsistentAnswer) {
    std::mt19937 random(4242u);
    TransactionBlock* tb = lchost_block_create(nullptr);
    int successes = 0;
    const std::size_t pieces = sizeof kPieces / sizeof kPieces[0];
    for (int round = 0; round < 20000 && !HasFatalFailure(); ++round) {
        std::string text = kValid[random() % (sizeof kValid / sizeof kValid[0])];
        int edits = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < edits; ++i) {
            std::size_t at = random() % (text.size() + 1);
            switch (random() % 4) {
                case 0: text.insert(at, kPieces[random() % pieces]); break;
                case 1: if (at < text.size()) text.erase(at, 1 + random() % 6); break;
                case 2: if (at < text.size()) text[at] = static_cast<char>(random() % 256); break;
                default: text = text.substr(0, at); break;
            }
        }
        // A zero byte inside ends the text early: keep the part before it.
        text = text.c_str();
        if (ParseAndCheck(tb, text)) ++successes;
    }
    lchost_block_free(tb);
    // Many mutations leave the FROM clause whole: the fuzz reaches the
    // successful paths too, not only the refusals.
    std::printf("mutated texts parsed with success: %d of 20000\n", successes);
    EXPECT_GT(successes, 2000);
}

}  // namespace
