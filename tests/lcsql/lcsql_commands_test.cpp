// lcsql's backslash commands without a VM: how they parse and how their
// name patterns match.
#include <gtest/gtest.h>

#include <string>

#include "commands.h"

namespace {

TEST(LcsqlCommands, ListCommandsParseTheirPatterns) {
    struct Case {
        const char* text;
        lcsql::ListKind kind;
        const char* owner;
        const char* name;
    };
    const Case cases[] = {
        {"\\tables", lcsql::ListKind::kTables, "", ""},
        {"  \\tables  LC%  ", lcsql::ListKind::kTables, "", "LC%"},
        {"\\tables app.lc_t", lcsql::ListKind::kTables, "app", "lc_t"},
        {"\\tables app.", lcsql::ListKind::kTables, "app", ""},
        {"\\procedures", lcsql::ListKind::kProcedures, "", ""},
        {"\\procedures %.get%", lcsql::ListKind::kProcedures, "%", "get%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        lcsql::ListCommand command;
        command.ownerPattern = "stale";
        std::string error;
        ASSERT_TRUE(lcsql::IsBackslashCommand(c.text));
        ASSERT_TRUE(lcsql::ParseListCommand(c.text, &command, &error)) << error;
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.ownerPattern, c.owner);
        EXPECT_EQ(command.namePattern, c.name);
    }
}

TEST(LcsqlCommands, OtherCommandsAndExtraWordsAreRefused) {
    for (const char* text : {"\\quit", "\\table", "\\tables a b", "\\"}) {
        SCOPED_TRACE(text);
        lcsql::ListCommand command;
        std::string error;
        EXPECT_FALSE(lcsql::ParseListCommand(text, &command, &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(lcsql::IsBackslashCommand("select '\\tables'"));
    for (const char* text : {"\\q", "  \\quit ", "\\q now"}) EXPECT_TRUE(lcsql::IsQuitCommand(text)) << text;
    for (const char* text : {"\\qu", "\\quitting", "\\tables", "q", ""}) EXPECT_FALSE(lcsql::IsQuitCommand(text)) << text;
    EXPECT_FALSE(lcsql::IsBackslashCommand(""));
}

TEST(LcsqlCommands, PatternsMatchLikeLikeWithoutRegardToCase) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"", "anything", true},
        {"lc_t", "LC_T", true},
        {"lc_t", "LCXT", true},  // _ is any one character
        {"lc_t", "LC_TT", false},
        {"lc%", "LC", true},
        {"lc%", "XLC", false},
        {"%_cat%", "LCCATCOL", true},
        {"%a%b%c", "xxaxxbxxc", true},
        {"%a%b%c", "xxaxxcxxb", false},
        {"%%", "", true},
        {"_", "", false},
        {"a", "", false},
        // _ is one character of any length in UTF-8.
        {"caf_", "Caf\xC3\xA9", true},
        {"pr_c_", "pr\xC3\xBC" "c\xC3\xA9", true},
        {"__", "\xF0\x9F\x98\x80", false},
        {"_", "\xF0\x9F\x98\x80", true},
        {"%_x", "\xC3\xA9x", true},
        {"%\xC3\xA9_", "a\xC3\xA9\xC3\xA9\xF0\x9F\x98\x80", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
        EXPECT_EQ(lcsql::MatchesPattern(c.pattern, c.text), c.matches);
    }
}

}  // namespace
