// The statement texts of the procedure requests: the EXECUTE text as it is
// prepared (owner qualifiers and group numbers) and the call escape.
#include <gtest/gtest.h>

#include <string>

#include "dbi/core/procedure.h"

namespace {

struct EditCase {
    const char* text;       // the run-time's statement
    bool ownerMode;         // LCUseProcOwner
    char quote;             // the connection's quote character
    const char* expected;   // what is prepared
};

TEST(ProcedureStatement, OwnersAndGroupNumbersAreEdited) {
    const EditCase cases[] = {
        // The owner and the group number become blanks: six in all.
        {"EXECUTE dbo.myproc;2 1", false, '"', "EXECUTE     myproc   1"},
        {"EXECUTE dbo.myproc;2 1", true, '"', "EXECUTE \"dbo\".myproc   1"},
        {"EXECUTE dbo.myproc;2 1", true, '\0', "EXECUTE dbo.myproc   1"},
        // More than one dot: every qualifier goes, or only the owner is quoted.
        {"EXECUTE cat.dbo.p 1", false, '"', "EXECUTE         p 1"},
        {"EXECUTE cat.dbo.p 1", true, '`', "EXECUTE `cat`.dbo.p 1"},
        // Leading blanks stay; any case of EXECUTE; a TAB after it.
        {"  \texecute\tx.p", false, '"', "  \texecute\t  p"},
        // Blanks between the name and its group number; a longer number.
        {"EXECUTE p ;12 7", false, '"', "EXECUTE p     7"},
        // Several blanks before the name still find its owner.
        {"EXECUTE   o.p", false, '"', "EXECUTE     p"},
        // Arguments in parentheses are no part of the edit.
        {"EXECUTE o.p(1, 'a.b')", false, '"', "EXECUTE   p(1, 'a.b')"},
        // Without EXECUTE and a blank the scan starts at the text.
        {"o.p;1", false, '"', "  p  "},
        {"EXECUTEo.p", false, '"', "         p"},
        {"EXECUTE p", true, '"', "EXECUTE p"},
        {"", false, '"', ""},
    };
    for (const EditCase& c : cases) {
        EXPECT_EQ(dbi::EditProcedureStatement(c.text, c.ownerMode, c.quote), c.expected) << c.text;
    }
    EXPECT_EQ(dbi::EditProcedureStatement(nullptr, false, '"'), "");
}

struct CallCase {
    const char* name;      // the procedure
    bool withReturn;       // a return-value record given
    int arguments;         // the list's length, -1 for no list
    const char* expected;  // the call escape
};

TEST(ProcedureCall, TheCallEscapeHasOneMarkPerArgument) {
    const CallCase cases[] = {
        {"p", true, 2, "{?=call p(?,?)}"},
        {"p", false, 0, "{call p()}"},
        {"p", false, -1, "{call p}"},
        {"s.p", true, -1, "{?=call s.p}"},
        {"p", false, 3, "{call p(?,?,?)}"},
    };
    for (const CallCase& c : cases) {
        EXPECT_EQ(dbi::BuildProcedureCallText(c.name, c.withReturn, c.arguments), c.expected) << c.expected;
    }
}

}  // namespace
