// The other members of the Java session and command: transactions and
// isolation texts, asynchronous execution, procedure out parameters, the
// catalog lists, further result sets and application-server sessions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dbi/core/error.h"
#include "dbi/core/error_text.h"
#include "dbi/core/rowset.h"
#include "platform/thread.h"
#include "runcore/transaction_block.h"
#include "tests/bridge/java_objects.h"

using bridgetest::Command;
using bridgetest::JString;
using bridgetest::Session;

namespace {

std::string TextOf(CLCJdbcError* error) {
    TransactionBlock block;
    std::memset(&block, 0, sizeof block);
    BuildErrorTextIn(&block, nullptr, error);
    return block.ErrorText;
}

int CallInt(Session& s, const char* name) { return JavaCallIntMethod(nullptr, s.cls(), s.obj(), name, "()I"); }

int CallInt(Command& c, const char* name) { return JavaCallIntMethod(nullptr, c.cls(), c.obj(), name, "()I"); }

// The number of rows of a query.
int Count(Session& s, const char* sql) {
    auto c = s.NewCommand(sql, 1);
    if (!c || c->Execute() != 0) return -1;
    auto rs = c->RowSet();
    int more = 0;
    int32_t n = -1;
    if (!rs || rs->FetchNext(&more) != 0 || !more || rs->GetColumnInt(1, &n) != 0) return -1;
    return n;
}

class H2 : public ::testing::Test {
protected:
    void SetUp() override {
        std::string url = "jdbc:h2:mem:members" + std::to_string(++counter_);
        ASSERT_EQ(s.Create("org.h2.Driver", url.c_str()), 0);
        url_ = url;
    }
    Session s;
    std::string url_;
    static int counter_;
};
int H2::counter_ = 0;

TEST_F(H2, TransactionsStartCommitAndRollBack) {
    ASSERT_EQ(s.Run("create table t (a int)"), 0);
    EXPECT_EQ(JavaCallBooleanMethod(nullptr, s.cls(), s.obj(), "CanCommit", "()Z"), 0);  // auto-commit
    EXPECT_EQ(CallInt(s, "Commit"), 0);  // nothing to commit, no failure
    ASSERT_EQ(CallInt(s, "StartTransaction"), 0);
    EXPECT_EQ(JavaCallBooleanMethod(nullptr, s.cls(), s.obj(), "CanCommit", "()Z"), 1);
    ASSERT_EQ(s.Run("insert into t values (1)"), 0);
    ASSERT_EQ(CallInt(s, "Rollback"), 0);
    EXPECT_EQ(Count(s, "select count(*) from t"), 0);
    ASSERT_EQ(s.Run("insert into t values (2)"), 0);
    ASSERT_EQ(CallInt(s, "Commit"), 0);
    // Still in manual mode: a commit may be made again.
    EXPECT_EQ(JavaCallBooleanMethod(nullptr, s.cls(), s.obj(), "CanCommit", "()Z"), 1);
    Session other;
    ASSERT_EQ(other.Create("org.h2.Driver", url_.c_str()), 0);
    EXPECT_EQ(Count(other, "select count(*) from t"), 1);
}

TEST_F(H2, IsolationTextsMapToLevels) {
    for (const char* text : {"Read Uncommitted", "read committed", "REPEATABLE_READ", "Serializable Transactions",
                             "TRANSACTION_READ_COMMITTED", "2"}) {
        JString t(text);
        EXPECT_EQ(JavaCallIntMethod(nullptr, s.cls(), s.obj(), "SetTransactionIsolation", "(Ljava/lang/String;)I",
                                    t.get()),
                  0)
            << text;
    }
    JString bad("sometimes");
    EXPECT_NE(JavaCallIntMethod(nullptr, s.cls(), s.obj(), "SetTransactionIsolation", "(Ljava/lang/String;)I",
                                bad.get()),
              0);
    EXPECT_EQ(TextOf(s.Error().get()), "Non SQL Error : Unknown transaction isolation level: sometimes");
}

TEST_F(H2, AsynchronousExecuteIsPeekedUntilItEnds) {
    ASSERT_EQ(s.Run("create table a (x int)"), 0);
    ASSERT_EQ(s.Run("insert into a values (1), (2), (3)"), 0);
    auto c = s.NewCommand("select count(*) from a", 1);
    ASSERT_TRUE(c);
    ASSERT_EQ(JavaCallIntMethod(nullptr, c->cls(), c->obj(), "ExecuteAsync", "(I)I", 10), 0);
    int state = 1;
    for (int i = 0; i < 1000 && state == 1; ++i) {
        state = CallInt(*c, "PeekExecuteAsync");
        if (state == 1) plat::SleepMs(5);
    }
    EXPECT_EQ(state, 0);
    auto rs = c->RowSet();
    ASSERT_TRUE(rs);
    int more = 0;
    int32_t n = 0;
    ASSERT_EQ(rs->FetchNext(&more), 0);
    ASSERT_EQ(rs->GetColumnInt(1, &n), 0);
    EXPECT_EQ(n, 3);

    auto bad = s.NewCommand("insert into a values ('not a number')", 1);
    ASSERT_TRUE(bad);
    ASSERT_EQ(JavaCallIntMethod(nullptr, bad->cls(), bad->obj(), "ExecuteAsync", "(I)I", 0), 0);
    state = 1;
    for (int i = 0; i < 1000 && state == 1; ++i) {
        state = CallInt(*bad, "PeekExecuteAsync");
        if (state == 1) plat::SleepMs(5);
    }
    EXPECT_EQ(state, -1);
    auto error = bad->Error();
    ASSERT_TRUE(error);
    int kind = 9;
    error->GetErrorCode(&kind);
    EXPECT_EQ(kind, 0);
}

TEST_F(H2, StatementTypeIsTheCommandKindAndNoFurtherResultSetIsNull) {
    auto plain = s.NewCommand();
    auto query = s.NewCommand("select 1", 1);
    ASSERT_TRUE(plain && query);
    EXPECT_EQ(CallInt(*plain, "GetStatementType"), 0);
    EXPECT_EQ(CallInt(*query, "GetStatementType"), 1);
    EXPECT_EQ(CallInt(*plain, "GetAffectedRows"), -1);  // nothing executed yet
    ASSERT_EQ(query->Execute(), 0);
    EXPECT_EQ(query->AffectedRows(), 0);
    char* slot = nullptr;
    JavaRef next = JavaCallObjectMethod(&slot, query->cls(), query->obj(), "GetNextRowSet",
                                        "()Lcom/velmor/loomcraft/jdbc/LcjdbcRowSet;");
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(plain->Execute("select 1"), 0);
    EXPECT_EQ(CallInt(*plain, "Reset"), 0);
    EXPECT_NE(query->Execute("select 1"), 0);  // a prepared command runs its own text only
}

TEST_F(H2, CatalogListsAreReadByColumnName) {
    ASSERT_EQ(s.Run("create table parent (id int primary key, name varchar(10))"), 0);
    ASSERT_EQ(s.Run("create table child (id int, parent_id int references parent(id))"), 0);
    ASSERT_EQ(s.Run("create index child_parent on child (parent_id)"), 0);
    JavaRef types = JavaNewStringArray(1);
    JString table_type("TABLE");
    ASSERT_EQ(JavaSetArrayElement(types, 0, table_type.get()), 1);
    JString pattern("%");
    JavaRef tables = JavaCallObjectMethod(
        nullptr, s.cls(), s.obj(), "GetTableList",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;[Ljava/lang/String;)Lcom/velmor/loomcraft/jdbc/LcjdbcRowSet;",
        nullptr, nullptr, pattern.get(), types);
    JavaReleaseLocal(types);
    ASSERT_NE(tables, nullptr);
    {
        CLCJdbcRowSet rs(tables);
        JavaReleaseLocal(tables);
        std::string names;
        int more = 0;
        char name[512], type[512];
        while (rs.FetchNext(&more) == 0 && more) {
            ASSERT_EQ(rs.GetColumnString("TABLE_NAME", name, sizeof name), 0);
            ASSERT_EQ(rs.GetColumnString("TABLE_TYPE", type, sizeof type), 0);
            names += std::string(name) + ":" + type + " ";
        }
        EXPECT_NE(names.find("PARENT:"), std::string::npos) << names;
        EXPECT_NE(names.find("CHILD:"), std::string::npos) << names;
    }
    struct List {
        const char* member;
        const char* table;
        const char* column;
    };
    for (List l : {List{"GetPrimaryKeys", "PARENT", "COLUMN_NAME"}, List{"GetImportedKeys", "CHILD", "PKTABLE_NAME"},
                   List{"GetIndexList", "CHILD", "INDEX_NAME"}}) {
        JString table(l.table);
        JavaRef list = JavaCallObjectMethod(
            nullptr, s.cls(), s.obj(), l.member,
            "(Ljava/lang/String;Ljava/lang/String;)Lcom/velmor/loomcraft/jdbc/LcjdbcRowSet;", nullptr, table.get());
        ASSERT_NE(list, nullptr) << l.member;
        CLCJdbcRowSet rs(list);
        JavaReleaseLocal(list);
        int more = 0;
        ASSERT_EQ(rs.FetchNext(&more), 0);
        ASSERT_EQ(more, 1) << l.member;
        char value[512];
        EXPECT_EQ(rs.GetColumnString(l.column, value, sizeof value), 0) << l.member;
        EXPECT_NE(value[0], '\0') << l.member;
    }
    JString table("PARENT");
    JString column("%");
    JavaRef columns = JavaCallObjectMethod(
        nullptr, s.cls(), s.obj(), "GetColumnList",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Lcom/velmor/loomcraft/jdbc/LcjdbcRowSet;", nullptr,
        table.get(), column.get());
    ASSERT_NE(columns, nullptr);
    CLCJdbcRowSet rs(columns);
    JavaReleaseLocal(columns);
    int more = 0, count = 0;
    while (rs.FetchNext(&more) == 0 && more) {
        int16_t data_type = 0;
        int32_t size = 0;
        ASSERT_EQ(rs.GetColumnShort("DATA_TYPE", &data_type), 0);
        ASSERT_EQ(rs.GetColumnInt("COLUMN_SIZE", &size), 0);
        ++count;
    }
    EXPECT_EQ(count, 2);
}

TEST(Hsqldb, ProcedureOutParametersAreRead) {
    Session s;
    ASSERT_EQ(s.Create("org.hsqldb.jdbc.JDBCDriver", "jdbc:hsqldb:mem:procs", "SA", ""), 0);
    ASSERT_EQ(s.Run("create procedure twice(in a int, out b int, out c varchar(20), out d decimal(10,3)) "
                    "begin atomic set b = a * 2; set c = null; set d = 1234567.125; end"),
              0);
    auto c = s.NewCommand("{call twice(?, ?, ?, ?)}", 2);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->SetInt(1, 21), 0);
    ASSERT_EQ(JavaCallIntMethod(nullptr, c->cls(), c->obj(), "RegisterOutParameter", "(II)I", 2, 4), 0);
    ASSERT_EQ(JavaCallIntMethod(nullptr, c->cls(), c->obj(), "RegisterOutParameter", "(II)I", 3, 12), 0);
    ASSERT_EQ(JavaCallIntMethod(nullptr, c->cls(), c->obj(), "RegisterOutParameter", "(III)I", 4, 3, 3), 0);
    ASSERT_EQ(c->Execute(), 0) << TextOf(c->Error().get());
    char* slot = nullptr;
    EXPECT_EQ(JavaCallIntMethod(&slot, c->cls(), c->obj(), "GetParmInt", "(I)I", 2), 42);
    EXPECT_EQ(slot, nullptr);
    JavaRef text = JavaCallObjectMethod(&slot, c->cls(), c->obj(), "GetParmString", "(I)Ljava/lang/String;", 3);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(JavaCallBooleanMethod(&slot, c->cls(), c->obj(), "WasNull", "()Z"), 1);
    JavaRef dec = JavaCallObjectMethod(&slot, c->cls(), c->obj(), "GetParmDecimal", "(II)Ljava/lang/String;", 4, 2);
    ASSERT_NE(dec, nullptr);
    char buffer[64];
    ASSERT_EQ(JavaStringToC(dec, buffer, sizeof buffer), 0);
    JavaReleaseLocal(dec);
    EXPECT_STREQ(buffer, "1234567.13");
    // An out parameter of a statement that is no procedure call: the error comes back in the slot.
    auto q = s.NewCommand("values (1)", 1);
    ASSERT_TRUE(q);
    EXPECT_EQ(JavaCallIntMethod(&slot, q->cls(), q->obj(), "GetParmInt", "(I)I", 1), -1001);
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(std::string(slot).find("Only a procedure call has out parameters"), std::string::npos) << slot;
    JavaFreeErrorText(slot);
}

// A session of the application server over a data source of the setting.
TEST(AppServer, CacheNameNamesADataSourceOfTheSetting) {
    JavaRef cls = JavaFindClass("com/velmor/loomcraft/jdbc/LcjdbcSession");
    ASSERT_NE(cls, nullptr);
    JavaRef obj = JavaNewObjectV(cls, "(I)", 1);
    ASSERT_NE(obj, nullptr);
    const char* desc =
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)I";
    JString empty(""), cache("inventory"), missing("nowhere");
    EXPECT_EQ(JavaCallIntMethodOnLocal(nullptr, cls, obj, "CreatePumariSession", desc, empty.get(), empty.get(),
                                       empty.get(), cache.get(), empty.get()),
              0);
    JavaRef md = JavaCallObjectMethod(nullptr, cls, obj, "GetMetaData", "()Ljava/sql/DatabaseMetaData;");
    EXPECT_NE(md, nullptr);
    JavaReleaseLocal(md);
    EXPECT_EQ(JavaCallIntMethod(nullptr, cls, obj, "EndPumariSession", "(Ljava/lang/String;)I", empty.get()), 0);

    EXPECT_NE(JavaCallIntMethodOnLocal(nullptr, cls, obj, "CreatePumariSession", desc, empty.get(), empty.get(),
                                       empty.get(), missing.get(), empty.get()),
              0);
    auto error = bridgetest::LastError(cls, obj);
    EXPECT_EQ(TextOf(error.get()), "Non SQL Error : No data source named nowhere");
    JavaReleaseLocal(obj);
    JavaReleaseLocal(cls);
}

}  // namespace
