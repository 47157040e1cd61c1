// The outer-join text of request 84 without a VM: the JDBC escape FROM
// clauses built from lists of join conditions (merged, nested, separate),
// the template-style predicates over the built-in "Velmor SQL Server"
// templates and templates of the test's own, and the choice between them.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "../catalog_list/meta_support.h"
#include "dbi/schema/outer_join_text.h"
#include "dbi/schema/syntax.h"
#include "runcore/heap.h"
#include "runcore/join_records.h"
#include "runcore/list.h"
#include "runcore/transaction_block.h"

namespace {

// Takes its argument by value, so the test macros bind their references to a copy and not to a
// field of the block.
template <typename T>
T Read(T value) {
    return value;
}

// One join condition as texts (null stands for a missing text).
struct Cond {
    const char* first = nullptr;        // FirstColumn
    const char* second = nullptr;       // SecondColumn
    const char* op = nullptr;           // Operator
    const char* outer = nullptr;        // OuterColumn
    const char* firstTable = nullptr;   // FirstTable
    const char* secondTable = nullptr;  // SecondTable
    const char* firstAlias = nullptr;   // FirstAlias
    const char* secondAlias = nullptr;  // SecondAlias
};

// Run-time condition records over texts that live as long as the object.
class Conditions {
public:
    // Builds the records in the order of `conds`, which matters because the escape text depends on
    // which join comes first. The texts are copied, so the caller's strings need not outlive the
    // constructor.
    explicit Conditions(const std::vector<Cond>& conds) {
        heap_ = lcstg_heap_create();
        list_ = lcstg_list_create(heap_, 0);
        for (const Cond& c : conds) {
            records_.emplace_back();
            OuterJoinCondition& r = records_.back();
            // Fields that a Cond does not cover, such as ResultText, start as null; a test that
            // needs one sets it through at().
            std::memset(&r, 0, sizeof r);
            r.FirstColumn = Keep(c.first);
            r.SecondColumn = Keep(c.second);
            r.Operator = Keep(c.op);
            r.OuterColumn = Keep(c.outer);
            r.FirstTable = Keep(c.firstTable);
            r.SecondTable = Keep(c.secondTable);
            r.FirstAlias = Keep(c.firstAlias);
            r.SecondAlias = Keep(c.secondAlias);
            // The list is handed the record's address. Growing a deque at its end leaves the
            // existing elements in place, where a vector would move them and leave earlier entries
            // dangling.
            lcstg_list_append(list_, &r);
        }
    }
    ~Conditions() {
        // The list was created on the heap, so it has to go before the heap is destroyed.
        lcstg_list_free(list_);
        lcstg_heap_destroy(heap_);
    }
    // A copy would free the same list and heap a second time, and its records would still point at
    // the other object's texts.
    Conditions(const Conditions&) = delete;
    Conditions& operator=(const Conditions&) = delete;
    RuntimeList* list() const { return list_; }
    OuterJoinCondition* at(std::size_t i) { return &records_[i]; }

private:
    // Null stays null and "" stays an empty text, so the cases can tell a missing alias from an
    // empty one. The result points into the stored string. A short string may keep its characters
    // inside the string object itself, so texts_ must not move its elements either.
    char* Keep(const char* text) {
        if (text == nullptr) return nullptr;
        texts_.emplace_back(text);
        return &texts_.back()[0];
    }
    LCHeap* heap_;
    RuntimeList* list_;
    std::deque<OuterJoinCondition> records_;  // stable addresses
    std::deque<std::string> texts_;           // the texts the records point at
};

// A `quote` of 0 means names are written without quotes. `what` appears only in the failure
// message.
struct EscapeCase {
    const char* what;
    char quote;
    std::vector<Cond> conds;
    std::string expected;
};

class OuterJoinEscapes : public ::testing::TestWithParam<EscapeCase> {};

// Compares the whole text, blanks included, so a change of spacing in the builder fails here even
// where the SQL would mean the same.
TEST_P(OuterJoinEscapes, BuildTheFromClause) {
    const EscapeCase& c = GetParam();
    Conditions conds(c.conds);
    EXPECT_EQ(BuildOuterJoinEscapes(c.quote, conds.list()), c.expected) << c.what;
}

// The long-name case keeps only a pointer into this string, so it must live as long as the test
// parameters do; a temporary would not.
const std::string kLong(600, 'w');

// The table holding OuterColumn is preserved and goes on the left. A condition with the same
// tables and orientation as an earlier one joins it with AND. If only its preserved table already
// occurs there, the earlier expression becomes its left side: a-b then b-c gives {oj {oj a .. b
// ..} LEFT OUTER JOIN c ..}. Otherwise a new expression follows after a comma. Sharing only the
// other table is not enough: a-b then A-b gives two expressions, although b is in both.
INSTANTIATE_TEST_SUITE_P(
    Lists, OuterJoinEscapes,
    ::testing::Values(
        EscapeCase{"one join without aliases: two blanks before LEFT and ON", '"',
                   {{"a.x", "b.x", "=", "a.x", "a", "b", nullptr, nullptr}},
                   "{oj \"a\"  LEFT OUTER JOIN \"b\"  ON \"a\".\"x\" = \"b\".\"x\"}"},
        EscapeCase{"two conditions of one join merge", '"',
                   {{"a.x", "b.x", "=", "a.x", "a", "b", "", ""},
                    {"a.y", "b.y", "<", "a.y", "a", "b", "", ""}},
                   "{oj \"a\"  LEFT OUTER JOIN \"b\"  ON \"a\".\"x\" = \"b\".\"x\" AND "
                   "\"a\".\"y\" < \"b\".\"y\"}"},
        EscapeCase{"a chain nests the first join as the left side", '"',
                   {{"a.x", "b.x", "=", "a.x", "a", "b", nullptr, nullptr},
                    {"b.y", "c.y", "=", "b.y", "b", "c", nullptr, nullptr}},
                   "{oj {oj \"a\"  LEFT OUTER JOIN \"b\"  ON \"a\".\"x\" = \"b\".\"x\"} LEFT "
                   "OUTER JOIN \"c\"  ON \"b\".\"y\" = \"c\".\"y\"}"},
        EscapeCase{"the same preserved table twice nests too", '"',
                   {{"a.x", "b.x", "=", "a.x", "a", "b", nullptr, nullptr},
                    {"a.z", "c.z", "=", "a.z", "a", "c", nullptr, nullptr}},
                   "{oj {oj \"a\"  LEFT OUTER JOIN \"b\"  ON \"a\".\"x\" = \"b\".\"x\"} LEFT "
                   "OUTER JOIN \"c\"  ON \"a\".\"z\" = \"c\".\"z\"}"},
        EscapeCase{"unrelated joins are separate expressions", '"',
                   {{"a.x", "b.x", "=", "a.x", "a", "b", nullptr, nullptr},
                    {"c.y", "d.y", "=", "c.y", "c", "d", nullptr, nullptr}},
                   "{oj \"a\"  LEFT OUTER JOIN \"b\"  ON \"a\".\"x\" = \"b\".\"x\"}, {oj \"c\"  "
                   "LEFT OUTER JOIN \"d\"  ON \"c\".\"y\" = \"d\".\"y\"}"},
        EscapeCase{"a preserved second column puts its table on the left", '"',
                   {{"b.x", "a.x", "=", "a.x", "b", "a", nullptr, nullptr}},
                   "{oj \"a\"  LEFT OUTER JOIN \"b\"  ON \"a\".\"x\" = \"b\".\"x\"}"},
        EscapeCase{"aliases stand between blanks", '"',
                   {{"p.x", "q.x", "=", "p.x", "a", "b", "p", "q"}},
                   "{oj \"a\" p  LEFT OUTER JOIN \"b\" q  ON \"p\".\"x\" = \"q\".\"x\"}"},
        EscapeCase{"case and quotes do not change the orientation", '"',
                   {{"a.x", "\"B\".X", "=", "b.x", "a", "b", nullptr, nullptr}},
                   "{oj \"b\"  LEFT OUTER JOIN \"a\"  ON \"B\".\"X\" = \"a\".\"x\"}"},
        EscapeCase{"the letter case of tables decides merging", '"',
                   {{"a.x", "b.x", "=", "a.x", "a", "b", nullptr, nullptr},
                    {"a.y", "b.y", "=", "a.y", "A", "b", nullptr, nullptr}},
                   "{oj \"a\"  LEFT OUTER JOIN \"b\"  ON \"a\".\"x\" = \"b\".\"x\"}, {oj \"A\"  "
                   "LEFT OUTER JOIN \"b\"  ON \"a\".\"y\" = \"b\".\"y\"}"},
        EscapeCase{"a change of orientation does not merge: the join nests", '"',
                   {{"a.x", "b.x", "=", "a.x", "a", "b", nullptr, nullptr},
                    {"a.y", "b.y", "=", "b.y", "a", "b", nullptr, nullptr}},
                   "{oj {oj \"a\"  LEFT OUTER JOIN \"b\"  ON \"a\".\"x\" = \"b\".\"x\"} "
                   "LEFT OUTER JOIN \"a\"  ON \"b\".\"y\" = \"a\".\"y\"}"},
        EscapeCase{"owners and already quoted names", '"',
                   {{"a.x", "b.x", "=", "a.x", "\"o\".\"a\"", "dbo.b", nullptr, nullptr}},
                   "{oj \"o\".\"a\"  LEFT OUTER JOIN \"dbo\".\"b\"  ON \"a\".\"x\" = "
                   "\"b\".\"x\"}"},
        EscapeCase{"a quote inside a name is doubled", '"',
                   {{"a.x", "b.x", "=", "a.x", "we\"ird", "b", nullptr, nullptr}},
                   "{oj \"we\"\"ird\"  LEFT OUTER JOIN \"b\"  ON \"a\".\"x\" = \"b\".\"x\"}"},
        EscapeCase{"without a quote character names stand alone", 0,
                   {{"a.x", "b.x", "=", "a.x", "a", "b", nullptr, nullptr}},
                   "{oj a  LEFT OUTER JOIN b  ON a.x = b.x}"},
        EscapeCase{"a long name is written whole", 0,
                   {{"a.x", "b.x", "=", "a.x", kLong.c_str(), "b", nullptr, nullptr}},
                   "{oj " + kLong + "  LEFT OUTER JOIN b  ON a.x = b.x}"},
        EscapeCase{"an empty list writes nothing", '"', {}, ""}));

// A null list is treated like the empty one above, so a caller need not create a list to say there
// are no joins.
TEST(OuterJoinEscapesNoList, NullListWritesNothing) {
    EXPECT_EQ(BuildOuterJoinEscapes('"', nullptr), "");
}

// A block of its own for the styles that answer through the block.
struct TextBlock {
    // Tied to the object's lifetime, so the block is freed even when a failed assertion leaves the
    // test early.
    TransactionBlock* tb = lchost_block_create(nullptr);
    ~TextBlock() { lchost_block_free(tb); }
};

// An unusable template and an overlong predicate both report this text with return code 999, so a
// caller cannot tell them apart.
const char kBad[] = "Bad Syntax for LCOuterJoin";

class TemplateStyle : public ::testing::Test {
protected:
    // Predicate of `cond` with the syntax of a "Velmor SQL Server" whose
    // profile also holds `values`; the ResultText written, or "<untouched>".
    std::string Predicate(const Cond& cond, const std::vector<ProfileValue>& values = {}) {
        // Declared before the syntax that is built over it, and therefore destroyed after it.
        ProfiledMetaData meta("Velmor SQL Server", values);
        CLCJdbcSyntax syntax(nullptr, meta.get());
        Conditions conds({cond});
        char result[LC_JOIN_RESULT_TEXT_SIZE];
        // A marker no predicate can produce, so a failure that wrote an empty string would be told
        // from one that wrote nothing.
        std::strcpy(result, "<untouched>");
        conds.at(0)->ResultText = result;
        // In this style SqlText carries a single condition record. In the escape style the same
        // field carries a whole list, so the syntax in use decides how the pointer is read.
        block.tb->SqlText = reinterpret_cast<char*>(conds.at(0));
        // Must come back as 0: this style answers through the record's ResultText and hands out no
        // text in ResultValue.
        block.tb->ResultValue = 9;
        BuildOuterJoinText(&syntax, block.tb);
        EXPECT_EQ(Read(block.tb->ResultValue), 0u);
        // Converted to a std::string here, before the local array goes out of scope.
        return result;
    }
    TextBlock block;
};

TEST_F(TemplateStyle, MarksThePreservedSide) {
    // The outer column equals the first column, so the mark goes before the operator. In the next
    // case it equals the second, and the mark goes after it.
    EXPECT_EQ(Predicate({"a.x", "b.x", "=", "a.x"}), "a.x *= b.x");
    EXPECT_EQ(Read(block.tb->ReturnCode), 0);
    EXPECT_EQ(Predicate({"a.x", "b.x", "=", "b.x"}), "a.x =* b.x");
    // Comparison is exact: another letter case marks neither side.
    EXPECT_EQ(Predicate({"a.x", "b.x", "=", "A.X"}), "a.x = b.x");
}

TEST_F(TemplateStyle, OperatorMarkOfMoreThanOneCharacterFallsBackToStar) {
    // "(+)" has three characters and is replaced by the star without an error; the single "#"
    // below is used as given.
    EXPECT_EQ(Predicate({"a.x", "b.x", "=", "a.x"},
                        {{"VELMOR_SYNTAX", "LCOuterJoinOperator", "(+)"}}),
              "a.x *= b.x");
    EXPECT_EQ(Predicate({"a.x", "b.x", "=", "a.x"}, {{"VELMOR_SYNTAX", "LCOuterJoinOperator", "#"}}),
              "a.x #= b.x");
}

TEST_F(TemplateStyle, BadTemplateFailsWithoutWriting) {
    // &Unknown is not a placeholder the builder knows. The whole predicate is refused, even though
    // the parts around it could have been filled in.
    EXPECT_EQ(Predicate({"a.x", "b.x", "=", "a.x"},
                        {{"VELMOR_SYNTAX", "LCOuterJoin", "&FirstJoin &Unknown &SecondJoin"}}),
              "<untouched>");
    EXPECT_EQ(Read(block.tb->ReturnCode), 999);
    EXPECT_STREQ(block.tb->ErrorText, kBad);
}

TEST_F(TemplateStyle, PredicateLongerThanItsRoomFailsInsteadOfBeingCut) {
    // The column has 507 characters; with " =* " (4) and "b.x" (3) the predicate would need 514.
    std::string column = "a." + std::string(505, 'c');
    EXPECT_EQ(Predicate({column.c_str(), "b.x", "=", "b.x"}), "<untouched>");
    EXPECT_EQ(Read(block.tb->ReturnCode), 999);
    EXPECT_STREQ(block.tb->ErrorText, kBad);
    // Just within the room: 510 characters written whole.
    column = "a." + std::string(501, 'c');
    // Now 503 + 4 + 3 = 510 characters, which still fit. Together with the case above this places
    // the limit between 510 and 513.
    std::string written = Predicate({column.c_str(), "b.x", "=", "b.x"});
    EXPECT_EQ(written.size(), 510u);
    // The same block held 999 from the failed call, so the builder resets the return code itself.
    EXPECT_EQ(Read(block.tb->ReturnCode), 0);
}

TEST_F(TemplateStyle, NoRecordWritesNothing) {
    ProfiledMetaData meta("Velmor SQL Server", {});
    CLCJdbcSyntax syntax(nullptr, meta.get());
    // With no condition record there is nowhere to write a predicate; the call still succeeds,
    // with code 0 and no value.
    block.tb->SqlText = nullptr;
    BuildOuterJoinText(&syntax, block.tb);
    EXPECT_EQ(Read(block.tb->ReturnCode), 0);
    EXPECT_EQ(Read(block.tb->ResultValue), 0u);
}

TEST(StyleChoice, DbmsWithoutTheTwoTemplatesGetsEscapes) {
    // Another DBMS, and "Velmor SQL Server" with its operator template
    // blanked out (a single blank: not supported).
    struct Choice {
        const char* product;
        std::vector<ProfileValue> values;
    };
    const Choice choices[] = {
        {"Some Other DBMS", {}},
        {"Velmor SQL Server", {{"VELMOR_SYNTAX", "LCOuterJoinOperator", " "}}},
    };
    for (const Choice& choice : choices) {
        ProfiledMetaData meta(choice.product, choice.values);
        CLCJdbcSyntax syntax(nullptr, meta.get());
        TextBlock block;
        // The escape style takes its quote character from the block, so it has to be set before
        // the call.
        block.tb->QuoteChar = '"';
        Conditions conds({{"a.x", "b.x", "=", "a.x", "a", "b", nullptr, nullptr}});
        block.tb->SqlText = reinterpret_cast<char*>(conds.list());
        BuildOuterJoinText(&syntax, block.tb);
        // Here ResultValue carries the address of the text, unlike the template style, where it
        // stays 0.
        auto* text = reinterpret_cast<char*>(Read(block.tb->ResultValue));
        ASSERT_NE(text, nullptr) << choice.product;
        EXPECT_STREQ(text, "{oj \"a\"  LEFT OUTER JOIN \"b\"  ON \"a\".\"x\" = \"b\".\"x\"}");
        // The text is allocated on the block's heap and passes to the caller, who has to free it
        // there.
        EXPECT_TRUE(lcstg_heap_owns(block.tb->HeapHandle, text));
        lcstg_free(block.tb->HeapHandle, text);
        EXPECT_EQ(Read(block.tb->ReturnCode), 0);

        // An empty list answers no text.
        Conditions none({});
        // The same block is used again, and its ResultValue still holds the address of the freed
        // text until the builder writes 0 over it.
        block.tb->SqlText = reinterpret_cast<char*>(none.list());
        BuildOuterJoinText(&syntax, block.tb);
        EXPECT_EQ(Read(block.tb->ResultValue), 0u);
        // The first text was freed above, so any live block here would be one allocated for the
        // empty list.
        EXPECT_EQ(lcstg_heap_live_blocks(block.tb->HeapHandle), 0u);
    }
}

}  // namespace
