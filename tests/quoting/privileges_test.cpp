// GRANT and REVOKE statements on one table over the built-in template sets:
// the catalog manager's record, several privileges and users, the upper-case
// DBMS, UPDATE with columns, names with quote characters, and the texts
// that are refused before anything is handed over.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../catalog_list/meta_support.h"
#include "dbi/core/ptrlist.h"
#include "dbi/schema/ddl.h"
#include "dbi/schema/privileges.h"
#include "dbi/schema/syntax.h"
#include "runcore/heap.h"
#include "runcore/list.h"
#include "runcore/sqlcommand.h"
#include "runcore/sqlcommand_records.h"
#include "runcore/transaction_block.h"

namespace {

// The test macros take their arguments by reference, which a field of a packed record may not be
// bound to; passing by value gives them a copy.
template <typename T>
T Read(T value) {
    return value;
}

// The identifier case a test chooses.
class CaseServices : public DdlServices {
public:
    // Set before Run; ChangeTablePrivilege asks for it through the services pointer.
    bool upper = false;  // the DBMS stores upper case
    bool UpperCaseIdentifiers() override { return upper; }
    const TypeInfoRecord* FindType(int16_t, int16_t, int32_t) override { return nullptr; }
};

// A PtrList of texts that keeps them alive.
class TextList {
public:
    // The list holds addresses of characters inside texts_, so it is filled only after the texts
    // have reached their final place. A short string keeps its characters inside the string
    // object, and moving it later would leave the list with a stale address.
    explicit TextList(std::vector<std::string> texts) : texts_(std::move(texts)) {
        for (std::string& t : texts_) list_.AddTail(&t[0]);
    }
    // The list stays owned by this object and is valid only as long as it lives.
    PtrList* get() { return &list_; }

private:
    std::vector<std::string> texts_;  // the texts (not moved after the list is built)
    PtrList list_;                    // their addresses
};

// One privilege statement over the syntax of `product`.
class PrivilegeScene {
public:
    // The syntax is built from the metadata, so meta_ must stay declared before syntax_: members
    // are initialised in the order of declaration. The block is created without a heap of the
    // caller's and gets its own.
    explicit PrivilegeScene(const char* product) : meta_(product, {}), syntax_(nullptr, meta_.get()) {
        block = lchost_block_create(nullptr);
        block->QuoteChar = '"';
    }
    ~PrivilegeScene() {
        // The statements are reached through the block, so they are freed before it.
        lchost_statement_list_free(block);
        lchost_block_free(block);
    }
    // A copy would hold the same block pointer, and the second destructor would free it again.
    PrivilegeScene(const PrivilegeScene&) = delete;
    PrivilegeScene& operator=(const PrivilegeScene&) = delete;

    // Runs ChangeTablePrivilege on a record of the given texts.
    void Run(const char* table, const char* owner, std::vector<std::string> users,
             std::vector<std::string> privileges, std::vector<std::string> columns = {},
             char action = 'G', bool withColumns = true) {
        // The record only points to these lists; they live until Run returns, past the checks at
        // its end.
        TextList u(std::move(users)), p(std::move(privileges)), c(std::move(columns));
        TablePrivilege record = {};
        // The record starts zeroed and the copy leaves out the last byte, so the name stays
        // terminated even when it is cut.
        std::strncpy(record.TableName, table, sizeof record.TableName - 1);
        std::strncpy(record.Owner, owner, sizeof record.Owner - 1);
        record.Users = u.get();
        record.Privileges = p.get();
        record.Columns = withColumns ? c.get() : nullptr;
        record.Action = action;
        // A value that no outcome produces, so the tests can tell that the call set the field: 1
        // after success, 0 after a refusal.
        block->ResultValue = 77;
        ChangeTablePrivilege(&syntax_, block, &services, &record);
        // The record is not changed.
        EXPECT_STREQ(record.TableName, table);
        EXPECT_STREQ(record.Owner, owner);
        EXPECT_EQ(record.Users, u.get());
        EXPECT_EQ(record.Privileges, p.get());
        EXPECT_EQ(record.Action, action);
    }
    std::vector<std::string> Statements() const {
        std::vector<std::string> out;
        // A block that was handed no statement may have no list at all; that gives an empty
        // vector.
        for (std::size_t i = 0; block->StatementList && i < lcstg_list_count(block->StatementList); ++i)
            out.push_back(static_cast<SqlStatementRecord*>(lcstg_list_at(block->StatementList, i))->Text);
        return out;
    }

    // Owned by the scene; public so that tests can preset fields and look at the results.
    TransactionBlock* block;
    CaseServices services;

private:
    // Must outlive syntax_, which is built on it; members are destroyed in reverse order.
    ProfiledMetaData meta_;
    CLCJdbcSyntax syntax_;
};

const char* kVelmor = "Velmor SQL Server";  // VELMOR_SYNTAX
const char* kPlain = "Plain DBMS";          // the minimum level set alone

TEST(ChangeTablePrivilege, StatementsOfTheBuiltInTemplates) {
    struct Case {
        const char* what;
        bool upper;
        // Zero means that the DBMS has no quote character: names then go into the statement bare,
        // as o.t.
        char quote;
        const char* table;
        // An empty owner drops the qualifier together with its dot.
        const char* owner;
        std::vector<std::string> users;
        // The word UPDATE is recognised in either case, so update also takes its columns. The text
        // is written as given unless the DBMS stores upper case, where select becomes SELECT.
        std::vector<std::string> privileges;
        // Used only with UPDATE, and quoted and upper-cased like the table name.
        std::vector<std::string> columns;
        // G makes a GRANT with TO before the users, R a REVOKE with FROM.
        char action;
        const char* expected;
    } cases[] = {
        {"the catalog manager's grant", false, '"', "lcj_tables", "dbo", {"PUBLIC"}, {"ALL"}, {}, 'G',
         "GRANT ALL ON \"dbo\".\"lcj_tables\" TO PUBLIC"},
        {"two privileges, two users", false, '"', "t", "o", {"ann", "bob"}, {"SELECT", "INSERT"}, {},
         'G', "GRANT SELECT, INSERT ON \"o\".\"t\" TO ann, bob"},
        {"an upper-case DBMS upper-cases names and users, users unquoted", true, '"', "Orders",
         "sales", {"scott"}, {"select"}, {}, 'G', "GRANT SELECT ON \"SALES\".\"ORDERS\" TO SCOTT"},
        {"UPDATE with columns", false, '"', "t", "o", {"PUBLIC"}, {"update"}, {"a", "b"}, 'G',
         "GRANT update (\"a\" \"b\" )  ON \"o\".\"t\" TO PUBLIC"},
        {"UPDATE with columns, upper case", true, '"', "t", "o", {"PUBLIC"}, {"UPDATE"}, {"a"}, 'G',
         "GRANT UPDATE (\"A\" )  ON \"O\".\"T\" TO PUBLIC"},
        {"columns count only for UPDATE", false, '"', "t", "o", {"PUBLIC"}, {"SELECT"}, {"a"}, 'G',
         "GRANT SELECT ON \"o\".\"t\" TO PUBLIC"},
        {"revoke", false, '"', "t", "o", {"PUBLIC"}, {"ALL"}, {}, 'R',
         "REVOKE ALL ON \"o\".\"t\" FROM PUBLIC"},
        {"an empty owner leaves the table alone", false, '"', "t", "", {"PUBLIC"}, {"ALL"}, {}, 'G',
         "GRANT ALL ON \"t\" TO PUBLIC"},
        {"without a quote character", false, 0, "t", "o", {"PUBLIC"}, {"ALL PRIVILEGES"}, {}, 'G',
         "GRANT ALL PRIVILEGES ON o.t TO PUBLIC"},
        {"a quote character inside a name is doubled", false, '"', "we\"ird", "o", {"PUBLIC"},
         {"ALL"}, {}, 'G', "GRANT ALL ON \"o\".\"we\"\"ird\" TO PUBLIC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrivilegeScene s(kVelmor);
        // The identifier case and the quote character must be in place before Run, since the
        // statement is built inside it.
        s.services.upper = c.upper;
        s.block->QuoteChar = c.quote;
        s.Run(c.table, c.owner, c.users, c.privileges, c.columns, c.action);
        ASSERT_EQ(Read(s.block->ReturnCode), 0) << s.block->ErrorText;
        // Several users or privileges still make one statement, so the list must hold exactly this
        // text.
        EXPECT_EQ(s.Statements(), std::vector<std::string>{c.expected});
        EXPECT_EQ(Read(s.block->ResultValue), 1u);
        // The work buffer used to build the statement must be closed again, on success as well as
        // on the refusals below.
        EXPECT_EQ(lchost_command_buffers_open(s.block), 0);
    }
}

TEST(ChangeTablePrivilege, RefusalsHandNothingOver) {
    struct Case {
        const char* what;
        const char* product;
        std::vector<std::string> users;
        std::vector<std::string> privileges;
        char action;
        // The part after near is the refused text itself. It appears when one user or privilege is
        // refused; a missing template or an empty list gives the message without it.
        const char* expected;
    } cases[] = {
        {"no template in the minimum set", kPlain, {"PUBLIC"}, {"ALL"}, 'G',
         "Bad Syntax for GrantTablePrivilege"},
        {"no revoke template either", kPlain, {"PUBLIC"}, {"ALL"}, 'R',
         "Bad Syntax for RevokeTablePrivilege"},
        {"no users", kVelmor, {}, {"ALL"}, 'G', "Bad Syntax for GrantTablePrivilege"},
        {"no privileges", kVelmor, {"PUBLIC"}, {}, 'G', "Bad Syntax for GrantTablePrivilege"},
        {"a user that is not a plain name", kVelmor, {"PUBLIC", "x; DROP TABLE y"}, {"ALL"}, 'G',
         "Bad Syntax for GrantTablePrivilege near x; DROP TABLE y"},
        {"a quoted user", kVelmor, {"\"scott\""}, {"ALL"}, 'R',
         "Bad Syntax for RevokeTablePrivilege near \"scott\""},
        {"a privilege that is not a plain word", kVelmor, {"PUBLIC"}, {"ALL ON x TO y --"}, 'G',
         "Bad Syntax for GrantTablePrivilege near ALL ON x TO y --"},
        {"a privilege with two blanks", kVelmor, {"PUBLIC"}, {"ALL  PRIVILEGES"}, 'G',
         "Bad Syntax for GrantTablePrivilege near ALL  PRIVILEGES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrivilegeScene s(c.product);
        // Users are written without quotes, so only plain names can be let through. With PUBLIC
        // and x; DROP TABLE y the first name is acceptable, but the second refuses the whole
        // statement and not just its own part.
        s.Run("t", "o", c.users, c.privileges, {}, c.action);
        EXPECT_EQ(Read(s.block->ReturnCode), 999);
        EXPECT_STREQ(s.block->ErrorText, c.expected);
        EXPECT_TRUE(s.Statements().empty());
        // Run had set 77, so the zero shows that the refusal cleared the count.
        EXPECT_EQ(Read(s.block->ResultValue), 0u);
        EXPECT_EQ(lchost_command_buffers_open(s.block), 0);
    }
}

TEST(ChangeTablePrivilege, StatementBeyondItsWorkBufferFailsWhole) {
    PrivilegeScene s(kVelmor);
    // Each name is acceptable alone; it is their total that fails. Forty names of 23 characters
    // and 39 separators of two make 920 + 78 = 998 characters for the users alone.
    std::vector<std::string> users(40, "a_rather_long_user_name");
    s.Run("t", "o", users, {"ALL"});
    EXPECT_EQ(Read(s.block->ReturnCode), 999);
    // There is no near part, as no single name is at fault, and the statement is not handed over
    // cut short.
    EXPECT_STREQ(s.block->ErrorText, "Bad Syntax for GrantTablePrivilege");
    EXPECT_TRUE(s.Statements().empty());
}

TEST(ChangeTablePrivilege, NoRecordDoesNothing) {
    PrivilegeScene s(kVelmor);
    // Both fields start with leftovers of an earlier request, so the zeros below prove that they
    // are reset even when there is nothing to do.
    s.block->ResultValue = 5;
    s.block->ReturnCode = 7;
    // The syntax is null as well, so the missing record has to be noticed before any template is
    // looked up.
    ChangeTablePrivilege(nullptr, s.block, &s.services, nullptr);
    EXPECT_EQ(Read(s.block->ReturnCode), 0);
    EXPECT_EQ(Read(s.block->ResultValue), 0u);
    EXPECT_TRUE(s.Statements().empty());
}

}  // namespace
