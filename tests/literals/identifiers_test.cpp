// Identifier checks, the quoting mark of described columns, request 19 and
// catalog search patterns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dbi/core/identifiers.h"
#include "runcore/transaction_block.h"

namespace {

struct IdentifierCase {
    const char* name;
    int mode;
    const char* extra;
    int expected;
};

class CheckIdentifierTest : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P(CheckIdentifierTest, JudgesTheName) {
    const IdentifierCase& c = GetParam();
    EXPECT_EQ(CheckIdentifier(c.name, c.mode, c.extra), c.expected)
        << "name \"" << (c.name ? c.name : "(null)") << "\" mode " << c.mode << " extra \""
        << (c.extra ? c.extra : "(null)") << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Names, CheckIdentifierTest,
    ::testing::Values(
        IdentifierCase{"emp_no", 0, "", 0}, IdentifierCase{"a b", 0, "", 0}, IdentifierCase{"_x", 0, "", 0},
        IdentifierCase{"X1#$", 0, "", 0}, IdentifierCase{"1st", 0, "", 1}, IdentifierCase{"e-mail", 0, "", 1},
        IdentifierCase{"e-mail", 0, "-", 0}, IdentifierCase{"e-mail", 0, nullptr, 1},
        IdentifierCase{"", 0, "", 1}, IdentifierCase{nullptr, 0, "", 1},
        // '#' and '$' may follow, never lead.
        IdentifierCase{"#tmp", 0, "", 1}, IdentifierCase{"$x", 0, "", 1},
        // A leading extra character counts only in describe mode.
        IdentifierCase{"@col", 0, "@", 1}, IdentifierCase{"@col", 1, "@", 0}, IdentifierCase{"@col", 1, "", 1},
        IdentifierCase{"1st", 1, "", 1},
        // Quotes, dots and non-ASCII letters are never plain without being extra.
        IdentifierCase{"a.b", 0, "", 1}, IdentifierCase{"\"a\"", 0, "", 1},
        IdentifierCase{"caf\xC3\xA9", 0, "", 1}, IdentifierCase{"\xC3\xA9t\xC3\xA9", 1, "", 1},
        IdentifierCase{"a'b", 0, "", 1}, IdentifierCase{"a;drop", 0, "", 1}));

TEST(ExtraIdentifierChars, ProfileFirstThenMetadata) {
    EXPECT_EQ(ExtraIdentifierChars("@-", "#"), "@-");
    EXPECT_EQ(ExtraIdentifierChars("", "#"), "#");
    EXPECT_EQ(ExtraIdentifierChars(nullptr, "#"), "#");
    EXPECT_EQ(ExtraIdentifierChars(nullptr, nullptr), "");
    EXPECT_EQ(ExtraIdentifierChars(std::string(200, '@').c_str(), nullptr).size(), 128u);
}

// A zeroed descriptor, as request 22 makes it.
ColumnDescriptor ZeroDescriptor() {
    ColumnDescriptor d;
    std::memset(&d, 0, sizeof(d));
    return d;
}

TEST(SplitQualifiedName, ChecksTheFirstPartOnly) {
    ColumnDescriptor d = ZeroDescriptor();
    EXPECT_EQ(SplitQualifiedName(&d, "owner.1st", ""), 0);
    int32_t needs = d.NeedsQuoting;
    EXPECT_EQ(needs, 0);
    EXPECT_EQ(SplitQualifiedName(&d, "1st.owner", ""), 1);
    needs = d.NeedsQuoting;
    EXPECT_EQ(needs, 1);
    // A plain result leaves a mark already set.
    EXPECT_EQ(SplitQualifiedName(&d, "plain", ""), 0);
    needs = d.NeedsQuoting;
    EXPECT_EQ(needs, 1);
}

TEST(SplitQualifiedName, LooksAtMostAt128Characters) {
    // The bad character sits after the 128 checked ones.
    std::string name = std::string(128, 'a') + "-";
    EXPECT_EQ(SplitQualifiedName(nullptr, name.c_str(), ""), 0);
    name = std::string(127, 'a') + "-";
    EXPECT_EQ(SplitQualifiedName(nullptr, name.c_str(), ""), 1);
}

struct QuotingCase {
    const char* name;
    bool qualifiersOnDesc;
    int expected;
};

class MarkColumnQuotingTest : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(MarkColumnQuotingTest, SetsNeedsQuoting) {
    const QuotingCase& c = GetParam();
    ColumnDescriptor d = ZeroDescriptor();
    EXPECT_EQ(MarkColumnQuoting(&d, c.name, c.qualifiersOnDesc, ""), c.expected) << c.name;
    int32_t needs = d.NeedsQuoting;
    EXPECT_EQ(needs, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, MarkColumnQuotingTest,
    ::testing::Values(
        // Part by part: blanks are allowed inside a part, a leading digit is not.
        QuotingCase{"owner.t.c", true, 0}, QuotingCase{"owner.my t.c", true, 0},
        QuotingCase{"owner.t.1c", true, 1}, QuotingCase{"1owner.t.c", true, 1},
        QuotingCase{"owner.t-x.c", true, 1},
        // Only three parts are looked at.
        QuotingCase{"a.b.c.1d", true, 0},
        // An empty part after a dot is not plain.
        QuotingCase{"a.", true, 1},
        // Without the profile flag the whole name is one identifier.
        QuotingCase{"owner.t.c", false, 1}, QuotingCase{"name", false, 0}, QuotingCase{"2x", false, 1}));

TEST(CheckIdentifierRequest, PutsTheResultIntoReturnCode) {
    TransactionBlock* block = lchost_block_create(nullptr);
    ASSERT_NE(block, nullptr);
    char plain[] = "emp_no";
    char notPlain[] = "e-mail";
    block->Argument1 = reinterpret_cast<uintptr_t>(plain);
    CheckIdentifierRequest(block, "");
    int32_t rc = block->ReturnCode;
    EXPECT_EQ(rc, 0);
    block->Argument1 = reinterpret_cast<uintptr_t>(notPlain);
    CheckIdentifierRequest(block, "");
    rc = block->ReturnCode;
    EXPECT_EQ(rc, 1);
    CheckIdentifierRequest(block, "-");
    rc = block->ReturnCode;
    EXPECT_EQ(rc, 0);
    block->Argument1 = 0;
    CheckIdentifierRequest(block, "");
    rc = block->ReturnCode;
    EXPECT_EQ(rc, 1);
    lchost_block_free(block);
}

struct PatternCase {
    const char* name;
    const char* escape;
    std::size_t size;
    const char* expected;
};

class EscapeSearchPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(EscapeSearchPatternTest, WritesThePattern) {
    const PatternCase& c = GetParam();
    char buffer[64];
    std::memset(buffer, '#', sizeof(buffer));
    ASSERT_LE(c.size, sizeof(buffer) - 1);
    EXPECT_EQ(EscapeSearchPattern(c.name, c.escape, buffer, c.size), 1);
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_LT(std::strlen(buffer), c.size);
    // Nothing is written past the buffer.
    EXPECT_EQ(buffer[c.size], '#');
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, EscapeSearchPatternTest,
    ::testing::Values(
        PatternCase{"MY_TABLE", "\\", 32, "MY\\_TABLE"}, PatternCase{"100%", "\\", 32, "100\\%"},
        PatternCase{"a_b%c", "\\", 32, "a\\_b\\%c"}, PatternCase{"MY_TABLE", "", 32, "MY_TABLE"},
        PatternCase{"MY_TABLE", nullptr, 32, "MY_TABLE"}, PatternCase{"PLAIN", "\\", 32, "PLAIN"},
        // Only the escape's first character is used.
        PatternCase{"a_b", "!?", 32, "a!_b"},
        // A pair that does not fit is left out with everything after it.
        PatternCase{"ab_cd", "\\", 4, "ab"}, PatternCase{"ab_cd", "\\", 5, "ab\\_"},
        PatternCase{"abcdef", "", 4, "abc"}, PatternCase{"x", "\\", 1, ""},
        // A cut never ends inside a multi-byte character.
        PatternCase{"a\xC3\xA9", "", 3, "a"}, PatternCase{"a_\xC3\xA9", "\\", 5, "a\\_"},
        PatternCase{"a\xE2\x82\xAC_", "\\", 6, "a\xE2\x82\xAC"}, PatternCase{nullptr, "\\", 8, ""}));

TEST(EscapeSearchPattern, GrowingFormKeepsTheWholePattern) {
    std::string name(300, '_');
    std::string pattern = EscapeSearchPattern(name.c_str(), "\\");
    EXPECT_EQ(pattern.size(), 600u);
    EXPECT_EQ(pattern.substr(0, 4), "\\_\\_");
    EXPECT_EQ(EscapeSearchPattern("a%", ""), "a%");
    EXPECT_EQ(EscapeSearchPattern(nullptr, "\\"), "");
    // A null or empty buffer is left alone.
    EXPECT_EQ(EscapeSearchPattern("a", "\\", nullptr, 5), 1);
    char one = '#';
    EXPECT_EQ(EscapeSearchPattern("a", "\\", &one, 0), 1);
    EXPECT_EQ(one, '#');
}

}  // namespace
