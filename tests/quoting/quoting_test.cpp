// Identifier quoting: names and owner-qualified names between the quote
// characters, names that already carry them, quote characters inside names,
// the size limit, and request 172 through LC_DB_Rout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../dbi_core/block_fixture.h"
#include "dbi/core/hresult.h"
#include "dbi/schema/quoting.h"

namespace {

using testing_blocks::Block;
using testing_blocks::ConnectOk;
using testing_blocks::ConnectStepScope;
using testing_blocks::Read;

struct QuoteCase {
    char quote;
    const char* text;
    const char* expected;
};

class QuoteIdentifierCases : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteIdentifierCases, QuotesEachPart) {
    const QuoteCase& c = GetParam();
    std::string input = c.text;
    char buffer[kQuoteBufferSize];
    ASSERT_EQ(QuoteIdentifier(c.quote, input.c_str(), buffer, sizeof buffer), kDbiOk) << c.text;
    EXPECT_STREQ(buffer, c.expected) << c.text;
    EXPECT_EQ(input, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QuoteIdentifierCases,
    ::testing::Values(
        QuoteCase{'"', "orders", "\"orders\""},
        QuoteCase{'"', "dba.orders", "\"dba\".\"orders\""},
        QuoteCase{'"', "\"orders\"", "\"orders\""},
        QuoteCase{'"', "\"dba\".\"orders\"", "\"dba\".\"orders\""},
        QuoteCase{'"', "\"orders", "\"orders\""},
        QuoteCase{'"', "orders\"", "\"orders\""},
        QuoteCase{'"', "a.b.c", "\"a\".\"b.c\""},
        QuoteCase{'"', ".x", "\"\".\"x\""},
        QuoteCase{'"', "x.", "\"x\".\"\""},
        QuoteCase{'"', "", "\"\""},
        QuoteCase{'"', "My Table", "\"My Table\""},
        QuoteCase{'"', "caf\xc3\xa9", "\"caf\xc3\xa9\""},
        // A dot inside a quoted owner does not split it.
        QuoteCase{'"', "\"my.schema\".t", "\"my.schema\".\"t\""},
        // Quote characters inside a name are doubled, those already doubled
        // kept: the name can never end its quotes early.
        QuoteCase{'"', "a\"b", "\"a\"\"b\""},
        QuoteCase{'"', "\"a\"\"b\"", "\"a\"\"b\""},
        QuoteCase{'"', "x\" ; DROP TABLE y; --", "\"x\"\" ; DROP TABLE y; --\""},
        QuoteCase{'"', "\"x\" ; DROP TABLE y; --\"", "\"x\"\" ; DROP TABLE y; --\""},
        QuoteCase{'`', "db.t`x", "`db`.`t``x`"},
        // Without a quote character the text is copied as it stands.
        QuoteCase{0, "dba.orders", "dba.orders"},
        QuoteCase{0, "a\"b", "a\"b"}));

TEST(QuoteIdentifierLimits, ResultMustFitWithItsTerminator) {
    char buffer[kQuoteBufferSize];
    // 509 characters and two quotes: 511 and the terminator fill the buffer.
    std::string name(509, 'n');
    ASSERT_EQ(QuoteIdentifier('"', name.c_str(), buffer, kQuoteBufferSize), kDbiOk);
    EXPECT_EQ(std::strlen(buffer), 511u);
    // One more does not fit; the buffer is left as it was.
    std::strcpy(buffer, "before");
    name += 'n';
    EXPECT_EQ(QuoteIdentifier('"', name.c_str(), buffer, kQuoteBufferSize), kDbiFail);
    EXPECT_STREQ(buffer, "before");
    // The doubled quotes count too: 400 characters become 600.
    std::string quotes;
    for (int i = 0; i < 200; ++i) quotes += "a\"";
    EXPECT_EQ(QuoteIdentifier('\'', quotes.c_str(), buffer, kQuoteBufferSize), kDbiOk);
    EXPECT_EQ(QuoteIdentifier('"', quotes.c_str(), buffer, kQuoteBufferSize), kDbiFail);
    // Without a quote character: shorter than the buffer, or E_FAIL.
    EXPECT_EQ(QuoteIdentifier(0, std::string(511, 'n').c_str(), buffer, kQuoteBufferSize), kDbiOk);
    EXPECT_EQ(QuoteIdentifier(0, std::string(512, 'n').c_str(), buffer, kQuoteBufferSize), kDbiFail);
    EXPECT_EQ(QuoteIdentifier('"', "x", buffer, 3), kDbiFail);
    EXPECT_EQ(QuoteIdentifier('"', "x", buffer, 4), kDbiOk);
    EXPECT_EQ(QuoteIdentifier('"', nullptr, buffer, 4), kDbiFail);
    EXPECT_EQ(QuoteIdentifier('"', "x", nullptr, 4), kDbiFail);
}

TEST(QuoteIdentifierLimits, TextFormGrowsAsNeeded) {
    std::string out;
    std::string name(2000, 'n');
    ASSERT_TRUE(QuoteIdentifierText('"', ("o." + name).c_str(), out));
    EXPECT_EQ(out, "\"o\".\"" + name + "\"");
    EXPECT_FALSE(QuoteIdentifierText('"', nullptr, out));
    EXPECT_EQ(out, "");
}

class QuoteRequest : public ::testing::Test {
protected:
    ConnectStepScope step{&ConnectOk};
    Block b;
    std::string identifier;
    char output[kQuoteBufferSize];
    void SetUp() override {
        ASSERT_EQ(b.Run(35), 0);
        std::strcpy(output, "as passed");
    }
    void Send(char quote, const std::string& text) {
        identifier = text;
        b.tb->SqlText = &identifier[0];
        b.tb->Argument1 = reinterpret_cast<uintptr_t>(output);
        b.tb->QuoteChar = quote;
        b.tb->ResultValue = 3;
        ASSERT_EQ(b.Run(172), 0);
        EXPECT_EQ(Read(b.tb->ReturnCode), 0);
        EXPECT_EQ(Read(b.tb->SqlCode), 0);
        EXPECT_EQ(Read(b.tb->ResultValue), 0u);
    }
    void TearDown() override { b.tb->SqlText = nullptr; }
};

TEST_F(QuoteRequest, WritesTheQuotedNameToTheRuntimesText) {
    Send('"', "dba.orders");
    EXPECT_STREQ(output, "\"dba\".\"orders\"");
    EXPECT_EQ(identifier, "dba.orders");
}

TEST_F(QuoteRequest, LeavesTheTextWithoutQuoteCharacterOrWhenTooLong) {
    Send(0, "dba.orders");
    EXPECT_STREQ(output, "as passed");
    Send('"', std::string(510, 'n'));
    EXPECT_STREQ(output, "as passed");
    // No text address, or no identifier: nothing written, nothing failed.
    identifier = "x";
    b.tb->SqlText = &identifier[0];
    b.tb->Argument1 = 0;
    ASSERT_EQ(b.Run(172), 0);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);
    b.tb->SqlText = nullptr;
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(output);
    ASSERT_EQ(b.Run(172), 0);
    EXPECT_STREQ(output, "as passed");
}

}  // namespace
