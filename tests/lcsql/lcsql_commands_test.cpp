// lcsql's backslash commands without a VM: how they parse and how their
// name patterns match.
#include <gtest/gtest.h>

#include <string>

#include "commands.h"

namespace {

// A pattern splits at its dot into owner and name. Without a dot the whole word is the name and
// the owner is empty; with nothing after the dot, as in app., the name is empty instead.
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
        // A leftover owner shows whether the parser resets it: \tables LC% names no owner, so the
        // expected "" fails if the old text survives.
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
    // The first word must be exactly \q or \quit. Blanks before it and words after it do not
    // matter, so "\q now" quits while \qu does not.
    for (const char* text : {"\\q", "  \\quit ", "\\q now"}) EXPECT_TRUE(lcsql::IsQuitCommand(text)) << text;
    for (const char* text : {"\\qu", "\\quitting", "\\tables", "q", ""}) EXPECT_FALSE(lcsql::IsQuitCommand(text)) << text;
    EXPECT_FALSE(lcsql::IsBackslashCommand(""));
}

// \restrict KEY allows only \unrestrict KEY; each line's answer in turn.
TEST(LcsqlCommands, RestrictedModeEndsOnlyWithItsKey) {
    struct Step {
        const char* command;
        bool taken;         // a \restrict or \unrestrict
        const char* error;  // what the error holds ("" for none)
        bool on;            // inside the mode after it
    };
    // The steps share one object, so their order matters: \restrict k1 enters the mode, and the
    // failed steps after it must leave it on with k1 as its key. That is why k2 is still refused
    // after \restrict k2.
    const Step steps[] = {
        {"\\unrestrict k", true, "outside a restricted mode", false},
        {"\\restrict", true, "takes one key", false},
        {"\\tables", false, "", false},
        {"\\restrict k1", true, "", true},
        {"\\tables", false, "", true},
        {"\\restrict k2", true, "inside the restricted mode", true},
        {"\\unrestrict k2", true, "a key other than", true},
        {"\\unrestrict k1 k2", true, "takes one key", true},
        {"  \\unrestrict k1 ", true, "", false},
    };
    lcsql::RestrictedMode mode;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        // The preset text shows that a step that succeeds clears the error. For \tables, which is
        // not taken, the error is not checked.
        std::string error = "unchanged";
        EXPECT_EQ(mode.Take(step.command, &error), step.taken);
        if (step.taken) {
            if (*step.error)
                EXPECT_NE(error.find(step.error), std::string::npos) << error;
            else
                EXPECT_EQ(error, "");
        }
        EXPECT_EQ(mode.On(), step.on);
    }
}

TEST(LcsqlCommands, PatternsMatchLikeLikeWithoutRegardToCase) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // For %a%b%c the parts must follow in order: xxaxxbxxc has a, b, c, but in xxaxxcxxb no c
    // comes after the b. Without a % both ends are fixed, so lc_t does not match LC_TT.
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
