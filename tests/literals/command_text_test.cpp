// Statement texts: the command kind, the EXECUTE rewrite, the immediate
// text checks, and the texts of the long-column requests.
#include <gtest/gtest.h>

#include <string>

#include "dbi/core/command_text.h"

namespace {

// Feeds statement texts to the functions of command_text.h and compares their kinds, rewritten
// texts, offsets and results with fixed expectations. Three groups are tables: a case struct feeds
// a parameterized fixture, one test body does the checks, and the instantiation lists the rows, so
// a new case is a new row. The other tests make their calls directly. Where an output string
// matters, it starts with a marker such as "stale" or "kept", which tells a cleared or rewritten
// output from one left alone.
struct ClassifyCase {
    const char* text;
    CommandKind kind;
    const char* commandText;
};

class ClassifyCommandTextTest : public ::testing::TestWithParam<ClassifyCase> {};

// The output starts as "stale", so the rows that expect "" prove that a text without a command
// clears it. The null row is why the messages choose "(null)".
TEST_P(ClassifyCommandTextTest, GivesKindAndText) {
    const ClassifyCase& c = GetParam();
    std::string text = "stale";
    EXPECT_EQ(ClassifyCommandText(c.text, &text), c.kind) << (c.text ? c.text : "(null)");
    EXPECT_EQ(text, c.commandText) << (c.text ? c.text : "(null)");
}

// Kind and rewrite are separate decisions. "executeX" and a bare "execute" count as procedure
// calls but keep their text, because no blank follows the word. "exec p" and "{ call p}" are
// plain. Leading blanks go and trailing ones stay, as in "select 1  ".
INSTANTIATE_TEST_SUITE_P(
    Texts, ClassifyCommandTextTest,
    ::testing::Values(
        ClassifyCase{"  execute myproc 1, 'a b'", kCommandProcedureCall, "{call myproc  (1, 'a b')}"},
        ClassifyCase{"EXECUTE myproc", kCommandProcedureCall, "{call myproc }"},
        ClassifyCase{"EXECUTE proc(1)", kCommandProcedureCall, "{call proc (1)}"},
        ClassifyCase{"EXECUTE proc 1, 2", kCommandProcedureCall, "{call proc  (1, 2)}"},
        ClassifyCase{"\r\n\tExEcUtE\tp\t(7)", kCommandProcedureCall, "{call p\t (7)}"},
        ClassifyCase{"executeX", kCommandProcedureCall, "executeX"},
        ClassifyCase{"execute", kCommandProcedureCall, "execute"},
        ClassifyCase{"{?=call f(?)}", kCommandProcedureCall, "{?=call f(?)}"},
        ClassifyCase{" {CALL p(?, ?)}", kCommandProcedureCall, "{CALL p(?, ?)}"},
        ClassifyCase{"{call", kCommandProcedureCall, "{call"},
        ClassifyCase{"select 1", kCommandPlain, "select 1"},
        ClassifyCase{"\t  select 1  ", kCommandPlain, "select 1  "},
        ClassifyCase{"exec p", kCommandPlain, "exec p"},
        ClassifyCase{"{ call p}", kCommandPlain, "{ call p}"},
        ClassifyCase{"", kCommandWithoutText, ""}, ClassifyCase{" \t\r\n", kCommandWithoutText, ""},
        ClassifyCase{nullptr, kCommandWithoutText, ""}));

struct RewriteCase {
    const char* text;
    const char* expected;
};

class RewriteExecuteAsCallTest : public ::testing::TestWithParam<RewriteCase> {};

// The text must not be null here, because a std::string is built from it to measure it. The null
// case has its own test.
TEST_P(RewriteExecuteAsCallTest, Rewrites) {
    const RewriteCase& c = GetParam();
    std::string call = RewriteExecuteAsCall(c.text);
    EXPECT_EQ(call, c.expected) << c.text;
    // The result may outgrow the source by at most kExecuteRewriteRoom. "EXECUTE proc 1 " has 15
    // characters and becomes "{call proc  (1 )}" with 17: two fewer at the front, then a blank,
    // two parentheses and a brace more.
    EXPECT_LE(call.size(), std::string(c.text).size() + kExecuteRewriteRoom);
}

// One blank after the name is kept and another is put before the parenthesis, which explains the
// double blanks: "EXECUTE   proc   (1)" gives "{call proc  (1)}". Arguments without parentheses
// get a pair, and a trailing blank ends up inside it.
INSTANTIATE_TEST_SUITE_P(
    Texts, RewriteExecuteAsCallTest,
    ::testing::Values(
        // A quoted name keeps its blanks; a doubled quote switches nothing.
        RewriteCase{"EXECUTE 'my proc' 1", "{call 'my proc'  (1)}"},
        RewriteCase{"EXECUTE 'it''s proc' 1", "{call 'it''s proc'  (1)}"},
        RewriteCase{"EXECUTE 'a(b' 1", "{call 'a (b' 1}"},
        // Blanks after the name and around the arguments.
        RewriteCase{"EXECUTE   proc   (1)", "{call proc  (1)}"},
        RewriteCase{"EXECUTE proc\n1", "{call proc\n (1)}"},
        RewriteCase{"EXECUTE proc 1 ", "{call proc  (1 )}"},
        RewriteCase{"EXECUTE ", "{call  }"},
        // Not EXECUTE and a blank: unchanged.
        RewriteCase{"EXECUTEproc", "EXECUTEproc"}, RewriteCase{"EXEC proc", "EXEC proc"},
        RewriteCase{"select 1", "select 1"}));

TEST(RewriteExecuteAsCall, NullGivesEmpty) { EXPECT_EQ(RewriteExecuteAsCall(nullptr), ""); }

// Leading blanks and line breaks are skipped and letter case is ignored. Null counts as a blank
// statement and not as a procedure call.
TEST(StatementText, ProcedureCallTexts) {
    EXPECT_TRUE(IsProcedureCallText("  {call p}"));
    EXPECT_TRUE(IsProcedureCallText("\n{?=CALL f}"));
    EXPECT_TRUE(IsProcedureCallText("executeX"));
    EXPECT_FALSE(IsProcedureCallText("select * from t"));
    EXPECT_FALSE(IsProcedureCallText("  "));
    EXPECT_FALSE(IsProcedureCallText(nullptr));
    EXPECT_TRUE(IsBlankStatement(" \t\r\n"));
    EXPECT_TRUE(IsBlankStatement(nullptr));
    EXPECT_FALSE(IsBlankStatement(" x"));
}

TEST(StatementText, ImmediateText) {
    std::string rest = "stale";
    EXPECT_TRUE(ImmediateCommandText("  delete from t", &rest));
    EXPECT_EQ(rest, "delete from t");
    // The string still holds "delete from t" from the call before, so the "" expected next proves
    // that a refused text clears the output.
    EXPECT_FALSE(ImmediateCommandText("  EXECUTE p", &rest));
    EXPECT_EQ(rest, "");
    EXPECT_FALSE(ImmediateCommandText("executeX", &rest));
    EXPECT_FALSE(ImmediateCommandText(" \t", &rest));
    EXPECT_FALSE(ImmediateCommandText(nullptr, &rest));
}

struct WhereCase {
    const char* sql;
    // Offset of the keyword's first letter, counted from 0. Since 0 is a real match, "not found"
    // needs kNone.
    std::size_t expected;
};

class FindWhereClauseTest : public ::testing::TestWithParam<WhereCase> {};

TEST_P(FindWhereClauseTest, FindsTheKeyword) {
    EXPECT_EQ(FindWhereClause(GetParam().sql), GetParam().expected) << GetParam().sql;
}

constexpr std::size_t kNone = std::string::npos;

// Offsets count the skipped parts too. In "'it''s where ' where k = 1" the quoted text fills 0 to
// 13, its doubled quote does not end it, and the keyword starts at 15. An underscore counts as
// part of a word, and an unclosed comment hides everything up to the end.
INSTANTIATE_TEST_SUITE_P(
    Texts, FindWhereClauseTest,
    ::testing::Values(
        WhereCase{"where id = 1", 0}, WhereCase{"from t WHERE id = 1", 7}, WhereCase{"from t where(id=1)", 7},
        WhereCase{"from t\twhere\tid = 1", 7},
        // Not at a word boundary, or not followed by a blank or '('.
        WhereCase{"from nowhere ", kNone}, WhereCase{"from t_where x", kNone}, WhereCase{"from whereabouts", kNone},
        WhereCase{"from t where", kNone}, WhereCase{"from t where=1", kNone},
        // Inside quoted texts, quoted names and comments.
        WhereCase{"from t set x = 'where x' ", kNone}, WhereCase{"from \"where \" x", kNone},
        WhereCase{"from t -- where x\n", kNone}, WhereCase{"from t /* where x */", kNone},
        WhereCase{"from t /* where x", kNone}, WhereCase{"'it''s where ' where k = 1", 15},
        WhereCase{"/* c */ where k = 1", 8}, WhereCase{"-- c\nwhere k = 1", 5}, WhereCase{"", kNone}));

TEST(FindWhereClause, NullHasNone) { EXPECT_EQ(FindWhereClause(nullptr), kNone); }

// The probe's condition 1 = 2 holds for no row, so the statement names the column without fetching
// data. A null argument makes either builder return false.
TEST(LongColumnText, SelectAndProbe) {
    std::string text;
    ASSERT_TRUE(BuildLongColumnSelect("pic", "from t where id = 1", &text));
    EXPECT_EQ(text, "select pic from t where id = 1");
    ASSERT_TRUE(BuildLongColumnProbe("pic", "t", &text));
    EXPECT_EQ(text, "select pic from t where 1 = 2");
    EXPECT_FALSE(BuildLongColumnSelect(nullptr, "from t", &text));
    EXPECT_FALSE(BuildLongColumnProbe("pic", nullptr, &text));
}

TEST(LongColumnText, TextsMustFitTheirBuffer) {
    std::string text = "kept";
    // "select " + column + " " = 8 + 500 characters; the rest takes the room left.
    std::string column(500, 'c');
    EXPECT_TRUE(BuildLongColumnSelect(column.c_str(), "abc", &text));  // 511 characters
    EXPECT_EQ(text.size(), 511u);
    // The marker is set again because the accepted call has just filled the string. It must
    // survive the refused one.
    text = "kept";
    EXPECT_FALSE(BuildLongColumnSelect(column.c_str(), "abcd", &text));  // 512
    EXPECT_EQ(text, "kept");
    // The probe has the same limit: 7 + 500 characters and " from t where 1 = 2" exceed 511.
    EXPECT_FALSE(BuildLongColumnProbe(column.c_str(), "t", &text));
}

// The update keeps the clause from its WHERE on, with its letter case, and drops the "from t"
// before it. A clause with text but no usable WHERE is told apart from a null or blank one, and
// neither yields an update of the whole table.
TEST(LongColumnText, UpdateNeedsAWhereClause) {
    std::string text;
    EXPECT_EQ(BuildLongColumnUpdate("t", "pic", "from t WHERE id = 1", &text), kUpdateTextBuilt);
    EXPECT_EQ(text, "update t set pic = ? WHERE id = 1");
    text = "kept";
    EXPECT_EQ(BuildLongColumnUpdate("t", "pic", "from t", &text), kUpdateTextNoWhere);
    EXPECT_EQ(BuildLongColumnUpdate("t", "pic", "from t -- where id = 1", &text), kUpdateTextNoWhere);
    EXPECT_EQ(BuildLongColumnUpdate("t", "pic", "from nowhere", &text), kUpdateTextNoWhere);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(BuildLongColumnUpdate("t", "pic", nullptr, &text), kUpdateTextNoEffect);
    EXPECT_EQ(BuildLongColumnUpdate("t", "pic", "  \t", &text), kUpdateTextNoEffect);
    // 11 + 500 characters of clause after the 21 of "update t set pic = ? " make 532, which is
    // over the limit. The null table name below shares this result code.
    std::string where = "where id = " + std::string(500, '1');
    EXPECT_EQ(BuildLongColumnUpdate("t", "pic", where.c_str(), &text), kUpdateTextTooLong);
    EXPECT_EQ(BuildLongColumnUpdate(nullptr, "pic", "where id = 1", &text), kUpdateTextTooLong);
}

}  // namespace
