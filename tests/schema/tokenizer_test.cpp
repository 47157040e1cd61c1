// The template tokenizer, case by case.
#include <gtest/gtest.h>

#include "dbi/core/hresult.h"
#include "syntax_support.h"

namespace {

// Runs the template tokenizer over a table of small templates and compares a compact text picture
// of the tokens with the expected one. Each row becomes a test of its own, named after the row;
// the helper Tokens does the tokenizing and drawing. Two further tests cover what a picture in the
// table cannot show: the state of the token list after a failure, and a zero byte inside the text.
struct TokenCase {
    const char* Name;      // what the case shows
    const char* Template;  // the template text
    const char* Expected;  // its picture, or "<malformed>"
};

class Tokenizer : public ::testing::TestWithParam<TokenCase> {};

// The template is also printed on a mismatch, since the row name alone does not show it.
TEST_P(Tokenizer, GivesTheExpectedTokens) {
    const TokenCase& c = GetParam();
    EXPECT_EQ(Tokens(c.Template), c.Expected) << c.Template;
}

// In "2:&Privilege*,_" the token has kind 2, repeats with a comma and is followed by a blank.
// Elements lose their "::" while parameters keep their "&". An element mark without separator gets
// a blank as separator, as in "3:Col* _", but a parameter mark without one is malformed. An
// unclosed literal or comment is dropped without an error.
const TokenCase kCases[] = {
    {"CreateTable", "CREATE TABLE &TableOwner.&TableName (::ColumnElement[, ::ColumnElement]...)",
     "5:CREATE_ 5:TABLE_ 2:&TableOwner 4:. 2:&TableName_ 5:( 3:ColumnElement*, 5:)"},
    {"TwoBlanksGiveOneBlankAfter", "ALTER TABLE &TableName  ::RenameColElement",
     "5:ALTER_ 5:TABLE_ 2:&TableName_ 3:RenameColElement"},
    {"ElementMarkWithoutSeparator", "X ::Col[::Col]... Y", "5:X_ 3:Col* _ 5:Y"},
    {"ElementMarkWithCommaAndBlanks", "ALTER ::AddColElement[, ::AddColElement ]...",
     "5:ALTER_ 3:AddColElement*,"},
    {"ElementMarkOtherCase", "::Col[;::COL]...", "3:Col*;"},
    {"ElementMarkOtherName", "::Col[,::Other]...", "<malformed>"},
    {"ElementMarkWithoutDots", "::Col[,::Col]", "<malformed>"},
    {"ParameterMark", "GRANT &Privilege[,&Privilege]... ON",
     "5:GRANT_ 2:&Privilege*,_ 5:ON"},
    {"ParameterMarkBlanksEverywhere", "&A [ ; &a ] ... x", "2:&A*;_ 5:x"},
    {"ParameterMarkNeedsASeparator", "&Privilege[&Privilege]...", "<malformed>"},
    {"ParameterMarkOtherName", "&A[,&B]...", "<malformed>"},
    {"ParameterMarkLongerName", "&A[,&AB]...", "<malformed>"},
    {"ParameterMarkUnfinished", "&A[,&A", "<malformed>"},
    {"ParameterMarkEmpty", "&A[", "<malformed>"},
    {"SingleColonAlone", ":", "<malformed>"},
    {"SingleColonBetweenWords", "SELECT a : b", "<malformed>"},
    {"SingleColonAfterWord", "a: b", "<malformed>"},
    {"OpenLiteralAtEnd", "SELECT 'abc", "5:SELECT_"},
    {"OpenCommentAtEnd", "SELECT /* note", "5:SELECT_"},
    {"Comment", "a/* x */b", "5:a/*_ 5:x_ 5:*/b"},
    {"CommentAtStart", "/* x */ b", "0:/* x */_ 5:b"},
    {"LiteralWithDoubledQuotes", "x = 'it''s' y", "5:x_ 5:=_ 1:'it''s'_ 5:y"},
    {"DoubledQuotesAroundParameter", "= ''&ObjectName'' and", "5:=_ 1:'' 2:&ObjectName 1:''_ 5:and"},
    {"DotAfterWordIsPunctuation", "SYS.SYSTABLE", "5:SYS 5:. 5:SYSTABLE"},
    {"DotAfterParameterIsOwnerDot", "&T.&N", "2:&T 4:. 2:&N"},
    {"Punctuation", "f(a,\"b\")", "5:f 5:( 5:a 5:, 5:\" 5:b\" 5:)"},  // a quote inside a word stays
    {"ParameterWithoutName", "& x", "2:&_ 5:x"},
    {"ParametersBackToBack", "&OuterJoin1&Operator&OuterJoin2 &SecondJoin",
     "2:&OuterJoin1 2:&Operator 2:&OuterJoin2_ 2:&SecondJoin"},
    {"TabsAndLineBreaks", "\tDROP\r\nTABLE\t&T", "5:DROP_ 5:TABLE_ 2:&T"},
    {"Empty", "", ""},
    {"OnlyBlanks", " \t ", ""},
    {"OneBlank", " ", ""},
};

INSTANTIATE_TEST_SUITE_P(Templates, Tokenizer, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TokenCase>& info) {
                             // Test names must be unique and made of letters, digits or
                             // underscores, so a new row's Name has to follow that.
                             return std::string(info.param.Name);
                         });

// The words before the stray colon were valid, yet they must not be left in the vector.
TEST(TokenizerEdges, MalformedTemplateKeepsNoTokens) {
    std::vector<ParsedToken> tokens;
    EXPECT_EQ(TokenizeTemplate("CREATE TABLE x : y", tokens), kDbiFail);
    EXPECT_TRUE(tokens.empty());
}

// Both strings are built with explicit lengths, 5 and 10, because a plain C string would end at
// the zero byte.
TEST(TokenizerEdges, EmbeddedZeroByteIsPartOfAWord) {
    // Templates are texts, but the scanner must still move past any byte.
    EXPECT_EQ(Tokens(std::string("a\0b c", 5)), std::string("5:a\0b_ 5:c", 10));
}

}  // namespace
