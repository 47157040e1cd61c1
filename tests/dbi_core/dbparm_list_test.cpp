// DBParmList: which of the run-time's pairs become entries, and with which
// text, for every way a value can be given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbi/core/dbparm_list.h"
#include "runcore/dbparm.h"
#include "runcore/heap.h"
#include "runcore/transaction_block.h"

namespace {

// One argument set for lchost_block_add_dbparm. The rows with a text leave number at 0, so a
// number only counts where text is null.
struct Pair {
    const char* name;
    const char* text;  // null: given as a number
    int32_t number;
};

// One lookup by id. A null value asks for a null pointer from FindDBParm.
struct Expect {
    int32_t id;
    const char* value;  // null: no entry
};

struct Case {
    const char* name;
    std::vector<Pair> pairs;
    std::vector<Expect> expect;
    // Checked apart from the lookups because a lookup shows only the first entry for an id. With
    // the two URL pairs it answers "jdbc:first", and only the count of 2 shows that the second
    // pair was kept too.
    int entries;  // how many entries the list holds
};

// A host-made block with its own heap; freed at the end.
struct Block {
    TransactionBlock* tb = lchost_block_create(nullptr);
    ~Block() { lchost_block_free(tb); }
};

class DBParmCases : public ::testing::TestWithParam<Case> {};

TEST_P(DBParmCases, Run) {
    const Case& c = GetParam();
    Block block;
    ASSERT_NE(block.tb, nullptr);
    // Each pair must be accepted here, otherwise a row that expects no entry would pass merely
    // because its pair never reached the block.
    for (const Pair& p : c.pairs) ASSERT_EQ(lchost_block_add_dbparm(block.tb, p.name, p.text, p.number), 0);
    // Taken after the pairs are added and before the list exists, so a difference can only come
    // from what the list's constructor took and did not give back.
    size_t live_before = lcstg_heap_live_blocks(block.tb->HeapHandle);
    {
        // The list lives in a scope of its own so that its destructor has run before the bad frees
        // are counted.
        DBParmList list(block.tb);
        // The pairs were given back: the run-time's heap is as it was.
        EXPECT_EQ(lcstg_heap_live_blocks(block.tb->HeapHandle), live_before) << c.name;
        EXPECT_EQ(list.Entries.GetCount(), c.entries) << c.name;
        for (const Expect& e : c.expect) {
            const char* found = list.FindDBParm(e.id);
            if (e.value)
                EXPECT_STREQ(found, e.value) << c.name << ", id " << e.id;
            else
                EXPECT_EQ(found, nullptr) << c.name << ", id " << e.id << " gave " << (found ? found : "");
        }
    }
    EXPECT_EQ(lcstg_heap_bad_frees(block.tb->HeapHandle), 0u) << c.name;
}

// Whether a number becomes an entry depends on its key. Async skips 0, DBGetTime keeps -7, and
// LoginTimeOut takes 30 but neither 0 nor -5. The switches have texts of their own: TrimSpaces
// turns 1 into "yes" and 0 into "no", so its two pairs make two entries and the lookup finds
// "yes". StaticBind has a text for 0 only and DisableBind for 1 only, so their two pairs leave one
// entry each.
const Case kCases[] = {
    {"no pairs at all: an empty list, every lookup none", {}, {{0, nullptr}, {1, nullptr}, {22, nullptr}}, 0},
    {"Async as the number 1 gives \"1\"", {{"Async", nullptr, 1}}, {{kDBParmAsync, "1"}}, 1},
    {"a five-digit number keeps all digits", {{"Async", nullptr, 12345}}, {{kDBParmAsync, "12345"}}, 1},
    {"Async given as a text adds nothing", {{"Async", "1", 0}}, {{kDBParmAsync, nullptr}}, 0},
    {"Async 0 adds nothing", {{"Async", nullptr, 0}}, {{kDBParmAsync, nullptr}}, 0},
    {"DBGetTime negative keeps its minus sign", {{"DBGetTime", nullptr, -7}}, {{kDBParmDBGetTime, "-7"}}, 1},
    {"LoginTimeOut -5 adds nothing", {{"LoginTimeOut", nullptr, -5}}, {{kDBParmLoginTimeOut, nullptr}}, 0},
    {"LoginTimeOut 0 adds nothing", {{"LoginTimeOut", nullptr, 0}}, {{kDBParmLoginTimeOut, nullptr}}, 0},
    {"LoginTimeOut 30 gives \"30\"", {{"LoginTimeOut", nullptr, 30}}, {{kDBParmLoginTimeOut, "30"}}, 1},
    {"TrimSpaces 2 adds nothing", {{"TrimSpaces", nullptr, 2}}, {{kDBParmTrimSpaces, nullptr}}, 0},
    {"TrimSpaces 1 and 0 give yes and no",
     {{"TrimSpaces", nullptr, 1}, {"TrimSpaces", nullptr, 0}}, {{kDBParmTrimSpaces, "yes"}}, 2},
    {"TrimSpaces as a text keeps the text", {{"TrimSpaces", "YES", 0}}, {{kDBParmTrimSpaces, "YES"}}, 1},
    {"StaticBind 0 gives no, 1 nothing",
     {{"StaticBind", nullptr, 1}, {"StaticBind", nullptr, 0}}, {{kDBParmStaticBind, "no"}}, 1},
    {"DisableBind 1 gives yes, 0 nothing",
     {{"DisableBind", nullptr, 0}, {"DisableBind", nullptr, 1}}, {{kDBParmDisableBind, "yes"}}, 1},
    {"a key in lower case is recognised", {{"driver", "org.h2.Driver", 0}}, {{kDBParmDriver, "org.h2.Driver"}}, 1},
    {"a key in mixed case is recognised", {{"uRl", "jdbc:h2:mem:", 0}}, {{kDBParmURL, "jdbc:h2:mem:"}}, 1},
    {"two URL pairs: the first answers",
     {{"URL", "jdbc:first", 0}, {"URL", "jdbc:second", 0}}, {{kDBParmURL, "jdbc:first"}}, 2},
    {"Driver and URL lose trailing blanks, other texts keep them",
     {{"Driver", "org.h2.Driver   ", 0}, {"URL", "jdbc:h2:mem:  ", 0}, {"Properties", "user=a  ", 0}},
     {{kDBParmDriver, "org.h2.Driver"}, {kDBParmURL, "jdbc:h2:mem:"}, {kDBParmProperties, "user=a  "}}, 3},
    {"a text key given as a number adds nothing", {{"URL", nullptr, 5}}, {{kDBParmURL, nullptr}}, 0},
    {"an empty text is a text", {{"TableCriteria", "", 0}}, {{kDBParmTableCriteria, ""}}, 1},
    {"an unknown key adds nothing", {{"Drivers", "x", 0}, {"", "y", 0}}, {{kDBParmDriver, nullptr}}, 0},
    {"every text key by its own id",
     {{"MsgTerse", "a", 0}, {"LCCatalogOwner", "b", 0}, {"NumericFormat", "c", 0},
      {"IdentifierQuoteChar", "d", 0}, {"DelimitIdentifier", "e", 0}, {"TraceFile", "f", 0},
      {"Date", "g", 0}, {"DateTime", "h", 0}, {"Time", "i", 0}, {"CacheName", "j", 0},
      {"GetConnectionOption", "k", 0}, {"ReleaseConnectionOption", "l", 0}, {"FormatArgsAsExp", "m", 0}},
     {{kDBParmMsgTerse, "a"}, {kDBParmLCCatalogOwner, "b"}, {kDBParmNumericFormat, "c"},
      {kDBParmIdentifierQuoteChar, "d"}, {kDBParmDelimitIdentifier, "e"}, {kDBParmTraceFile, "f"},
      {kDBParmDate, "g"}, {kDBParmDateTime, "h"}, {kDBParmTime, "i"}, {kDBParmCacheName, "j"},
      {kDBParmGetConnectionOption, "k"}, {kDBParmReleaseConnectionOption, "l"}, {kDBParmFormatArgsAsExp, "m"}},
     13},
    {"an id without an entry answers none beside others",
     {{"URL", "jdbc:x", 0}}, {{kDBParmDriver, nullptr}, {-1, nullptr}, {kDBParmCount, nullptr}}, 1},
};

// Each row becomes a test of its own, so a failing row does not stop the others. The generated
// test names carry only an index, which is why the checks print c.name.
INSTANTIATE_TEST_SUITE_P(Pairs, DBParmCases, ::testing::ValuesIn(kCases));

TEST(DBParmPairs, HandOutFreshCopiesThatTheReaderMayChange) {
    Block block;
    // The two trailing blanks are what the first reader trims away below.
    ASSERT_EQ(lchost_block_add_dbparm(block.tb, "URL", "jdbc:x  ", 0), 0);
    ASSERT_EQ(lchost_block_add_dbparm(block.tb, "Async", nullptr, 3), 0);
    RuntimeList* first = nullptr;
    ASSERT_EQ(rtDbParmPairs(block.tb, &first), 0);
    ASSERT_NE(first, nullptr);
    // Pairs come back in the order they were added, so the first is URL and the next is Async.
    auto* url = static_cast<DbParmPair*>(lcstg_list_first(first));
    // Trims in place, in the memory of the first list. If the block handed out its own text, the
    // second list would show "jdbc:x" without the blanks.
    lcstg_trim_right(url->Text, ' ');
    RuntimeList* second = nullptr;
    ASSERT_EQ(rtDbParmPairs(block.tb, &second), 0);
    EXPECT_STREQ(static_cast<DbParmPair*>(lcstg_list_first(second))->Text, "jdbc:x  ");
    auto* async = static_cast<DbParmPair*>(lcstg_list_next(second));
    ASSERT_NE(async, nullptr);
    // A pair given as a number keeps a null Text; that is how a reader tells it from a pair given
    // as a text.
    EXPECT_EQ(async->Text, nullptr);
    EXPECT_EQ(async->Number, 3);
    // Takes the address of the list pointer and sets the pointer to null, so the caller is not
    // left with a freed list.
    rtDbParmPairsFree(block.tb, &first);
    rtDbParmPairsFree(block.tb, &second);
    EXPECT_EQ(first, nullptr);
    // The block still holds both pairs here, so its stored pairs do not count in this heap; only
    // the handed-out copies did.
    EXPECT_EQ(lcstg_heap_live_blocks(block.tb->HeapHandle), 0u);
    // Bad arguments are refused and change nothing.
    EXPECT_EQ(rtDbParmPairs(nullptr, &first), -1);
    EXPECT_EQ(rtDbParmPairs(block.tb, nullptr), -1);
    EXPECT_EQ(lchost_block_add_dbparm(block.tb, nullptr, "x", 0), -1);
    // There is no result to check: the call has to return without touching anything.
    rtDbParmPairsFree(block.tb, nullptr);
}

TEST(DBParmPairs, ClearedAndFreedWithTheirBlock) {
    Block block;
    lchost_block_add_dbparm(block.tb, "URL", "jdbc:x", 0);
    lchost_block_clear_dbparms(block.tb);
    // Starts as a non-null value that is never followed, so the null checked below must have been
    // written by the call. A block without pairs is a success with no list, not a failure and not
    // an empty list.
    RuntimeList* pairs = reinterpret_cast<RuntimeList*>(1);
    EXPECT_EQ(rtDbParmPairs(block.tb, &pairs), 0);
    EXPECT_EQ(pairs, nullptr);
}

}  // namespace
