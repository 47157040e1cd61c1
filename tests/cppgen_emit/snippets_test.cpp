// The snippet texts.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "cppgen/snippets.h"

namespace {

TEST(Snippets, HoldTheirTextsWithoutSurroundingBlanks) {
    const LCCPPSnippets& s = LCCPPSnippets::Get();
    struct {
        const char* got;
        const char* want;
    } table[] = {
        {s.Comment(), "//"},
        {s.NewLine(), "\n"},
        {s.OpenBrace(), "{"},
        {s.CloseBrace(), "}"},
        {s.Semicolon(), ";"},
        {s.Tab(), "\t"},
        {s.IfSucceeded(), "if (SUCCEEDED(lc__RESULT))"},
        {s.IfFailed(), "if (FAILED(lc__RESULT))"},
        {s.DeclareResult(), "LCRESULT lc__RESULT = LCRESULT_OK;"},
        {s.AssignResult(), "lc__RESULT = "},
    };
    // EXPECT_STREQ compares characters, not addresses, so one blank too many or too few fails. The
    // snippets' addresses are checked separately below.
    for (const auto& row : table) EXPECT_STREQ(row.got, row.want);
    // Each is a copy of its own, not the literal of another text.
    EXPECT_NE(static_cast<const void*>(s.Comment()), static_cast<const void*>(s.NewLine()));
}

// The snippets are streamed with nothing added between them, so the blank before LCRESULT_FAIL has
// to come from the end of AssignResult's own text. Trimming that snippet would break this line and
// the table entry above.
TEST(Snippets, ComposeTheFailingAssignmentOnOneLine) {
    const LCCPPSnippets& s = LCCPPSnippets::Get();
    std::ostringstream out;
    out << s.NewLine() << s.Tab() << s.AssignResult() << "LCRESULT_FAIL;";
    EXPECT_EQ(out.str(), "\n\tlc__RESULT = LCRESULT_FAIL;");
}

}  // namespace
