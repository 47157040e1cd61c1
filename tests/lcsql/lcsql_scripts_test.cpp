// lcsql run as a process on scripts as users write them for PostgreSQL, H2
// and SQLite: each case runs on a database of its own, and what the
// database then holds is read back with a second lcsql run. Then exact
// values at the edges of BIGINT and NUMERIC(38,10) on the five databases,
// and output that cannot be written: a pipe whose reader has gone and a
// full disk. Last the prompt of a terminal, where Ctrl+C drops a line. This executable starts no VM; each lcsql run starts its own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <string>
#include <vector>

#include "lcsql_process.h"

extern char** environ;

namespace {

using lcsqltest::CsvRows;
using lcsqltest::Output;
using lcsqltest::Process;
using lcsqltest::RunLcsql;

// The databases of the script cases.
enum : unsigned { kPg = 1, kH2 = 2, kSqlite = 4, kAll = kPg | kH2 | kSqlite };

// Where a case's database lies and how lcsql reaches it.
struct Target {
    const char* name;
    unsigned bit;
};

const Target kTargets[] = {{"PostgreSQL", kPg}, {"H2", kH2}, {"SQLite", kSqlite}};

// The lcsql options that reach the MariaDB server of the test run; empty
// when its variables are not set.
std::vector<std::string> MariaDbConnect() {
    const char* url = std::getenv("LC_MARIADB_URL");
    if (!url || !std::getenv("LC_MARIADB_USER") || !std::getenv("LC_MARIADB_PASSWORD")) return {};
    setenv("LCSQL_MARIADB_PW", std::getenv("LC_MARIADB_PASSWORD"), 1);
    return {"--driver", "org.mariadb.jdbc.Driver", "--url", url, "--user", std::getenv("LC_MARIADB_USER"),
            "--password-env", "LCSQL_MARIADB_PW"};
}

// The rows every case starts from.
const char kSetup[] =
    "create table t (id integer, v varchar(40));\n"
    "insert into t values (1, 'a');\n"
    "insert into t values (2, 'b');\n"
    "insert into t values (3, 'c');\n";

const char kIds[] = "select id from t order by id";

struct ScriptCase {
    const char* name;
    unsigned databases;             // where the case runs
    std::string script;             // run after kSetup, in the same script
    bool asFile;                    // through -f (else on standard input)
    int status;                     // lcsql's exit status
    std::string printed;            // a text the CSV output must hold ("" for none)
    const char* errorHolds;         // a text the error output must hold (null: it must be empty)
    const char* check;              // read back with a second run
    std::vector<std::string> rows;  // the rows it must give
};

std::vector<ScriptCase> Cases() {
    using Rows = std::vector<std::string>;
    return {
        {"DollarQuotedTextHoldsItsSemicolons", kPg | kH2,
         "insert into t values (4, $$x; delete from t; y$$);\n", true, 0, "", nullptr,
         "select v from t where id = 4", Rows{"x; delete from t; y"}},
        {"FunctionBodyIsNotRunWhenCreated", kPg,
         "create function wipe() returns integer language plpgsql as $$\n"
         "begin\n  delete from t;\n  return 1;\nend;\n$$;\n",
         true, 0, "", nullptr, kIds, Rows{"1", "2", "3"}},
        {"TaggedDollarQuotes", kPg,
         "create function f() returns text language sql as $fn$ select 'x; $$ y'::text $fn$;\n"
         "insert into t values (4, f());\n",
         true, 0, "", nullptr, "select v from t where id = 4", Rows{"x; $$ y"}},
        {"EscapeStringHoldsAQuoteAndASemicolon", kPg, "insert into t values (4, E'it\\'s; ok');\n", true, 0, "",
         nullptr, "select v from t where id = 4", Rows{"it's; ok"}},
        {"CommentsAndQuotesHoldingSemicolons", kAll,
         "insert /* ; */ into t values (4, 'a;b'); -- delete from t;\n"
         "insert into t values (5, 'it''s;') /* ; delete from t; */;\n",
         true, 0, "", nullptr, "select v from t where id >= 4 order by id", Rows{"a;b", "it's;"}},
        {"NulByteIsRefusedAndTheScriptGoesOn", kAll,
         std::string("delete from t") + '\0' + " where id = 2;\ninsert into t values (4, 'd');\n", true, 1, "",
         "holds a NUL byte", kIds, Rows{"1", "2", "3", "4"}},
        {"InvalidUtf8IsRefused", kAll, "insert into t values (4, 'caf\xE9');\n", true, 1, "", "not valid UTF-8", kIds,
         Rows{"1", "2", "3"}},
        {"ByteOrderMarkBeforeAQuery", kAll, "select v from t where id = 1;\n", false, 0, "\r\na\r\n", nullptr, kIds,
         Rows{"1", "2", "3"}},
        {"WithDeleteReturningRows", kPg,
         "with d as (delete from t where id = 2 returning id) select count(*) as n from d;\n", true, 0, "\r\n1\r\n",
         nullptr, kIds, Rows{"1", "3"}},
        {"WithDeleteWithoutRows", kSqlite, "with x(k) as (select 2) delete from t where id in (select k from x);\n",
         true, 0, "", nullptr, kIds, Rows{"1", "3"}},
        {"WithUpdateWithoutReturning", kPg, "with u as (update t set v = 'z' where id = 1) select 7 as seven;\n", true,
         0, "\r\n7\r\n", nullptr, "select v from t where id = 1", Rows{"z"}},
        {"SelectInto", kPg, "select * into t2 from t where id < 3;\n", true, 0, "", nullptr,
         "select count(*) from t2", Rows{"2"}},
        {"InsertReturning", kPg | kSqlite, "insert into t values (9, 'r') returning id;\n", true, 0, "\r\n9\r\n",
         nullptr, kIds, Rows{"1", "2", "3", "9"}},
        {"InsertInsideAQuery", kH2, "select id from final table (insert into t values (9, 'r'));\n", true, 0,
         "\r\n9\r\n", nullptr, kIds, Rows{"1", "2", "3", "9"}},
        {"ShowGivesRows", kPg, "show server_encoding;\n", true, 0, "\r\nUTF8\r\n", nullptr, kIds,
         Rows{"1", "2", "3"}},
        {"ShowTablesGivesRows", kH2, "show tables;\n", true, 0, "\r\nT,PUBLIC\r\n", nullptr, kIds,
         Rows{"1", "2", "3"}},
        {"ExplainGivesRows", kPg, "explain select * from t;\n", true, 0, "Seq Scan on t", nullptr, kIds,
         Rows{"1", "2", "3"}},
        {"ExplainQueryPlanGivesRows", kSqlite, "explain query plan select * from t;\n", true, 0, "SCAN", nullptr,
         kIds, Rows{"1", "2", "3"}},
        {"ParenthesisedQuery", kPg | kH2, "(select v from t where id = 3);\n", true, 0, "\r\nc\r\n", nullptr, kIds,
         Rows{"1", "2", "3"}},
        // A query inside the user's transaction sees its changes, and the
        // user's ROLLBACK still undoes them.
        {"QueryInsideTheUsersTransaction", kPg,
         "begin;\ninsert into t values (4, 'd');\nselect count(*) from t;\nrollback;\n", true, 0, "\r\n4\r\n",
         nullptr, kIds, Rows{"1", "2", "3"}},
        {"UnterminatedCommentIsAnError", kAll,
         "insert into t values (4, 'd');\n/* never closed\ninsert into t values (5, 'e');\n", true, 1, "",
         "ends inside a comment", kIds, Rows{"1", "2", "3", "4"}},
        {"UnterminatedQuoteIsAnError", kAll, "insert into t values (4, 'd);\n", true, 1, "",
         "ends inside a quoted text", kIds, Rows{"1", "2", "3"}},
        // A routine's body between BEGIN and END is one statement with its
        // CREATE: created, not run piece by piece.
        {"TriggerBodyKeepsItsStatements", kSqlite,
         "create table log (a integer);\n"
         "create trigger tr after insert on t begin\n  insert into log values (new.id);\n"
         "  insert into log values (new.id * 10);\nend;\ninsert into t values (4, 'd');\n",
         true, 0, "", nullptr, "select a from log order by a", Rows{"4", "40"}},
        {"AtomicFunctionBodyKeepsItsStatements", kPg,
         "create function two() returns integer language sql begin atomic\n"
         "  insert into t values (5, 'e');\n  select 2;\nend;\nselect two() as two;\n",
         true, 0, "\r\n2\r\n", nullptr, kIds, Rows{"1", "2", "3", "5"}},
        // \q and \quit end the script: nothing after them runs, not even
        // the rest of their line.
        {"QuitEndsAFile", kAll,
         "insert into t values (4, 'd');\n\\q\ninsert into t values (5, 'e');\n", true, 0, "", nullptr, kIds,
         Rows{"1", "2", "3", "4"}},
        {"QuitEndsTheInput", kAll,
         "insert into t values (4, 'd'); \\quit\ninsert into t values (5, 'e');\n\\tables\n", false, 0, "",
         nullptr, kIds, Rows{"1", "2", "3", "4"}},
        {"QuitAfterAFailureKeepsTheFailure", kAll,
         "insert into no_such_table values (1);\n\\q\ninsert into t values (5, 'e');\n", true, 1, "",
         "no_such_table", kIds, Rows{"1", "2", "3"}},
        // A psql dump's COPY from STDIN is refused, and its rows are never
        // taken for statements, whatever they hold.
        {"CopyFromStdinIsRefusedAndItsRowsAreNotRun", kPg,
         "copy t (id, v) from stdin;\n4\td\ndelete from t;\n\\.\ninsert into t values (5, 'e');\n", true, 1, "",
         "a COPY from STDIN reads its rows from the lines after it", kIds, Rows{"1", "2", "3", "5"}},
        // A psql dump's restricted mode: its statements run, and so does
        // the rest of the script after its \unrestrict.
        {"DumpInRestrictedModeRuns", kAll,
         "\\restrict Xk9Q2\ninsert into t values (4, 'd');\n\\unrestrict Xk9Q2\n\\tables\n", true, 0, "",
         nullptr, kIds, Rows{"1", "2", "3", "4"}},
        {"TablesCommandInAFileKeepsTheNextStatement", kAll, "\\tables\ninsert into t values (4, 'd');\n", true, 0,
         "", nullptr, kIds, Rows{"1", "2", "3", "4"}},
    };
}

// A database of its own for each case: a schema on the PostgreSQL server,
// a file of H2 or SQLite in a fresh folder.
class LcsqlScripts : public ::testing::TestWithParam<Target> {
protected:
    void SetUp() override {
        if (GetParam().bit == kPg) {
            url_ = std::getenv("LC_PG_URL") ? std::getenv("LC_PG_URL") : "";
            const char* user = std::getenv("LC_PG_USER");
            const char* password = std::getenv("LC_PG_PASSWORD");
            if (url_.empty() || !user || !password) GTEST_SKIP() << "no PostgreSQL server (LC_PG_URL unset)";
            user_ = user;
            setenv("LCSQL_SCRIPTS_PW", password, 1);
        }
        char folder[] = "/tmp/lcsql-scripts.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override {
        if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
    }

    // The lcsql options that reach database number `n`, with `more` after them.
    std::vector<std::string> Connect(int n, std::vector<std::string> more) const {
        std::vector<std::string> args;
        std::string name = "lcsql_case_" + std::to_string(n);
        switch (GetParam().bit) {
            case kPg:
                args = {"--driver", "org.postgresql.Driver", "--url",
                        url_ + (url_.find('?') == std::string::npos ? "?" : "&") + "currentSchema=" + name,
                        "--user", user_, "--password-env", "LCSQL_SCRIPTS_PW"};
                break;
            case kH2: args = {"--driver", "org.h2.Driver", "--url", "jdbc:h2:" + folder_ + "/" + name}; break;
            default: args = {"--driver", "org.sqlite.JDBC", "--url", "jdbc:sqlite:" + folder_ + "/" + name + ".db"};
        }
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // Makes database number `n` empty (on PostgreSQL a new schema).
    void Fresh(int n) const {
        if (GetParam().bit != kPg) return;
        std::string schema = "lcsql_case_" + std::to_string(n);
        Process made = RunLcsql(Connect(n, {"-e", "drop schema if exists " + schema + " cascade", "-e",
                                            "create schema " + schema}));
        ASSERT_EQ(made.status, 0) << made.err;
    }

    std::string url_, user_, folder_;
};

TEST_P(LcsqlScripts, EachCaseLeavesTheDatabaseAsTheScriptSays) {
    std::vector<ScriptCase> cases = Cases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ScriptCase& c = cases[i];
        if (!(c.databases & GetParam().bit)) continue;
        SCOPED_TRACE(c.name);
        int n = static_cast<int>(i);
        Fresh(n);
        std::string script = kSetup + c.script;
        if (std::string(c.name) == "ByteOrderMarkBeforeAQuery") script = "\xEF\xBB\xBF" + script;
        Process run;
        if (c.asFile) {
            std::string file = folder_ + "/script.sql";
            FILE* f = std::fopen(file.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(script.data(), 1, script.size(), f);
            std::fclose(f);
            run = RunLcsql(Connect(n, {"--csv", "-f", file}));
        } else {
            run = RunLcsql(Connect(n, {"--csv"}), script);
        }
        EXPECT_EQ(run.status, c.status) << run.err;
        if (!c.printed.empty()) {
            EXPECT_NE(run.out.find(c.printed), std::string::npos) << run.out;
        }
        if (c.errorHolds) {
            EXPECT_NE(run.err.find(c.errorHolds), std::string::npos) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
        Process check = RunLcsql(Connect(n, {"--csv", "-e", c.check}));
        EXPECT_EQ(check.status, 0) << check.err;
        EXPECT_EQ(CsvRows(check.out), c.rows) << check.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, LcsqlScripts, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

// On PostgreSQL a query is read in blocks of rows through a cursor: the
// blocks make one result, whole and in order, and a query the cursor does
// not take runs as it is.
TEST(LcsqlCursor, BlocksOfRowsMakeOneResult) {
    const char* url = std::getenv("LC_PG_URL");
    if (!url || !std::getenv("LC_PG_USER") || !std::getenv("LC_PG_PASSWORD"))
        GTEST_SKIP() << "no PostgreSQL server (LC_PG_URL unset)";
    setenv("LCSQL_CURSOR_PW", std::getenv("LC_PG_PASSWORD"), 1);
    std::vector<std::string> connect = {"--driver", "org.postgresql.Driver", "--url", url, "--user",
                                        std::getenv("LC_PG_USER"), "--password-env", "LCSQL_CURSOR_PW"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = connect;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    Process csv = RunLcsql(with({"--csv", "-e", "select x, repeat('y', x % 7 + 1) as y from generate_series(1, 2345) as x"}));
    EXPECT_EQ(csv.status, 0) << csv.err;
    std::vector<std::string> rows = CsvRows(csv.out);
    ASSERT_EQ(rows.size(), 2345u);
    for (int x = 1; x <= 2345; ++x) ASSERT_EQ(rows[x - 1], std::to_string(x) + "," + std::string(x % 7 + 1, 'y'));
    EXPECT_EQ(csv.out.rfind("x,y\r\n", 0), 0u);

    Process table = RunLcsql(with({"-e", "select x from generate_series(1, 2001) as x", "-e",
                                   "select 1 as a into temporary lcsql_cursor_t", "-e", "table lcsql_cursor_t"}));
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("2001\n(2001 rows)\n1 row affected\na\n-\n1\n(1 row)\n"), std::string::npos)
        << table.out.substr(table.out.size() > 200 ? table.out.size() - 200 : 0);

    // Types whose variables the interface does not fill print as the
    // driver's text; a '?' in a statement is PostgreSQL's operator, no
    // parameter, inside the cursor and outside it.
    Process values = RunLcsql(with({"--csv", "-e",
                                    "select true as t, false as f, '\\x01ff'::bytea as b, "
                                    "'{\"a\": 1}'::jsonb ? 'a' as has",
                                    "-e", "create temporary table lcsql_j (v jsonb)", "-e",
                                    "insert into lcsql_j values ('{\"a\": 1}'), ('{\"b\": 2}')", "-e",
                                    "delete from lcsql_j where v ? 'a'", "-e", "select count(*) from lcsql_j"}));
    EXPECT_EQ(values.status, 0) << values.err;
    EXPECT_EQ(values.out, "t,f,b,has\r\nt,f,\\x01ff,t\r\ncount\r\n1\r\n");
}

// A failed statement names itself: where it stands and how it starts.
TEST(LcsqlErrors, ErrorLineNamesTheStatementAndItsLine) {
    Process run = RunLcsql({"--csv"}, "values (1);\n\n  select *\n  from no_such_table;\nvalues (2);\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("error: stdin:3: statement 2 (select * ...): ", 0), 0u) << run.err;
    EXPECT_NE(run.out.find("\r\n2\r\n"), std::string::npos) << run.out;  // the script went on
}

// A password in the arguments is seen in the process list: lcsql warns, and
// the warning does not repeat it.
TEST(LcsqlErrors, PasswordInTheArgumentsIsWarnedAbout) {
    Process run = RunLcsql({"--driver", "org.h2.Driver", "--url", "jdbc:h2:mem:pw;USER=sa;PASSWORD=s3cret", "--csv",
                            "-e", "values 1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.rfind("lcsql: warning: --url holds a password", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find("s3cret"), std::string::npos) << run.err;
    Process plain = RunLcsql({"--csv", "-e", "values 1"});
    EXPECT_EQ(plain.err, "");
}

// A fetch that fails midway leaves a table whose count says it is cut short.
TEST(LcsqlErrors, FailedFetchEndsTheTableAsIncomplete) {
    Process run = RunLcsql({"-e", "select v from (values ('a'), (repeat('x', 40000)), ('c')) t(v)", "-e",
                            "values 9"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "V\n-\na\n(1 row, incomplete)\nC1\n--\n 9\n(1 row)\n");
    EXPECT_EQ(run.err.rfind("error: -e:1: statement 1 (select v from", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("longer than the 32767 bytes"), std::string::npos) << run.err;
}

// The driver's text of every value, however many digits it has.
struct ExactCase {
    const char* name;
    std::vector<std::string> connect;
    const char* numericType;            // the widest NUMERIC the database takes with 10 places
    std::vector<std::string> literals;  // the three NUMERIC values inserted
    std::vector<std::string> rows;      // the CSV rows read back
};

TEST(LcsqlExactValues, BigintEdgesAndWideDecimalsPrintExactly) {
    const std::vector<std::string> literals = {"-0.0000000001", "1234567890123456789012345678.1234567890",
                                               "9999999999999999999999999999.9999999999"};
    std::vector<std::string> rows;
    const char* bigints[] = {"-9223372036854775808", "0", "9223372036854775807"};
    for (int i = 0; i < 3; ++i) rows.push_back(std::string(bigints[i]) + "," + literals[i]);
    std::vector<ExactCase> cases = {
        {"H2", {}, "numeric(38,10)", literals, rows},
        {"HSQLDB", {"--driver", "org.hsqldb.jdbc.JDBCDriver", "--url", "jdbc:hsqldb:mem:exact", "--user", "SA"},
         "numeric(38,10)", literals, rows},
        // Derby's decimals end at 31 digits.
        {"Derby", {"--driver", "org.apache.derby.jdbc.EmbeddedDriver", "--url", "jdbc:derby:memory:exact;create=true"},
         "numeric(31,10)", {"-0.0000000001", "123456789012345678901.1234567890", "999999999999999999999.9999999999"},
         {"-9223372036854775808,-0.0000000001", "0,123456789012345678901.1234567890",
          "9223372036854775807,999999999999999999999.9999999999"}},
        // SQLite keeps a NUMERIC of this size as a floating value: its text
        // is the driver's decimal of the value SQLite holds.
        {"SQLite", {"--driver", "org.sqlite.JDBC", "--url", "jdbc:sqlite::memory:"}, "numeric(38,10)", literals,
         {"-9223372036854775808,-0.00000000010", "0,1234567890123456900000000000",
          "9223372036854775807,10000000000000000000000000000"}},
    };
    const char* pg = std::getenv("LC_PG_URL");
    if (pg && std::getenv("LC_PG_USER") && std::getenv("LC_PG_PASSWORD")) {
        setenv("LCSQL_EXACT_PW", std::getenv("LC_PG_PASSWORD"), 1);
        cases.push_back({"PostgreSQL",
                         {"--driver", "org.postgresql.Driver", "--url", pg, "--user", std::getenv("LC_PG_USER"),
                          "--password-env", "LCSQL_EXACT_PW", "-e", "drop table if exists lcsql_exact"},
                         "numeric(38,10)", literals, rows});
    } else {
        std::cout << "PostgreSQL left out: no server (LC_PG_URL unset)\n";
    }
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.connect;
        std::vector<std::string> sql = {"create table lcsql_exact (k integer, b bigint, n " +
                                        std::string(c.numericType) + ")"};
        for (int i = 0; i < 3; ++i)
            sql.push_back("insert into lcsql_exact values (" + std::to_string(i) + ", " + bigints[i] + ", " +
                          c.literals[i] + ")");
        sql.push_back("select b, n from lcsql_exact order by k");
        for (const std::string& text : sql) {
            args.push_back("-e");
            args.push_back(text);
        }
        args.push_back("--csv");
        Process run = RunLcsql(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(CsvRows(run.out), c.rows) << run.out;
    }
}

// Values past the range of their column's described type print as the
// database holds them, never wrapped, cut, refused or rounded: any integer
// in a SQLite column of any integer type, a SQLite REAL's 8 bytes and
// whatever a SQLite date or time column holds, and the UNSIGNED integers of
// MariaDB (TINYINT UNSIGNED among them, which its driver names TINYINT).
TEST(LcsqlExactValues, IntegersAndRealsPastTheirDescribedTypePrintAsHeld) {
    struct Case {
        const char* name;
        std::vector<std::string> connect;
        const char* create;
        const char* values;
        std::string row;
    };
    std::vector<Case> cases = {
        {"SQLite", {"--driver", "org.sqlite.JDBC", "--url", "jdbc:sqlite::memory:"},
         "create table lcsql_wide (t tinyint, s smallint, m mediumint, i int, r real, f float, dt datetime, d date)",
         "(300, 70000, -9223372036854775808, 3000000000, 1e308, 0.123456789012, '2024-02-29 10:11:12', 'n/a')",
         "300,70000,-9223372036854775808,3000000000,1e+308,0.123456789012,2024-02-29 10:11:12,n/a"},
    };
    std::vector<std::string> maria = MariaDbConnect();
    if (!maria.empty()) {
        maria.insert(maria.end(), {"-e", "drop table if exists lcsql_wide"});
        cases.push_back({"MariaDB", maria,
                         "create table lcsql_wide (t tinyint unsigned, s smallint unsigned, m mediumint unsigned, "
                         "i int unsigned, r bigint unsigned, f tinyint, dt datetime, d date)",
                         "(255, 65535, 16777215, 4294967295, 18446744073709551615, -128, '2024-02-29 10:11:12', "
                         "'2024-02-29')",
                         "255,65535,16777215,4294967295,18446744073709551615,-128,2024-02-29 10:11:12,2024-02-29"});
    } else if (std::getenv("LC_REQUIRE_SERVERS")) {
        ADD_FAILURE() << "no MariaDB server (LC_MARIADB_URL unset)";
    } else {
        std::cout << "MariaDB left out: no server (LC_MARIADB_URL unset)\n";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.connect;
        args.insert(args.end(), {"--csv", "-e", c.create, "-e", std::string("insert into lcsql_wide values ") + c.values,
                                 "-e", "insert into lcsql_wide values (null, null, null, null, null, null, null, null)", "-e",
                                 "select * from lcsql_wide", "-e", "drop table lcsql_wide"});
        Process run = RunLcsql(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(CsvRows(run.out), (std::vector<std::string>{c.row, ",,,,,,,"})) << run.out;
    }
}

// SQLite's driver answers a statement that changes no rows with the count of
// the last one that did: lcsql prints the rows each statement changed.
TEST(LcsqlCounts, SqliteCountsOnlyTheRowsAStatementChanged) {
    Process run = RunLcsql({"--driver", "org.sqlite.JDBC", "--url", "jdbc:sqlite::memory:", "-e",
                            "create table t (a integer); insert into t values (1), (2); create view v as select * "
                            "from t; begin; commit; with x(k) as (select 3) insert into t select k from x; "
                            "update t set a = a where a > 1; drop view v; replace into t values (4); vacuum"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "0 rows affected\n2 rows affected\n0 rows affected\n0 rows affected\n0 rows affected\n"
              "1 row affected\n2 rows affected\n0 rows affected\n1 row affected\n0 rows affected\n");
}

// A decimal with more places than the run-time's decimal holds (a scale
// above 18 on a small precision, a floating decimal with any exponent) is
// read as the driver's text: never rounded, never refused.
TEST(LcsqlExactValues, DecimalsOfManyPlacesPrintWhole) {
    const std::vector<std::string> h2, hsqldb = {"--driver", "org.hsqldb.jdbc.JDBCDriver", "--url",
                                                 "jdbc:hsqldb:mem:places", "--user", "SA"},
                                       derby = {"--driver", "org.apache.derby.jdbc.EmbeddedDriver", "--url",
                                                "jdbc:derby:memory:places;create=true"};
    struct Case {
        const std::vector<std::string>* connect;
        const char* query;
        std::string value;
    };
    const std::vector<Case> cases = {
        {&h2, "select 0.0000000000000000001 as v", "0.0000000000000000001"},
        {&h2, "select -123.4567890123456789012 as v", "-123.4567890123456789012"},
        {&h2, "select 1e-300 as v", "0." + std::string(299, '0') + "1"},
        {&h2, "select -1e300 as v", "-1" + std::string(300, '0')},
        {&h2, "select cast(12.5 as decfloat) as v", "12.5"},
        {&h2, "select 12.50 as v", "12.50"},
        {&h2, "select cast(0.5 as numeric(18,18)) as v", "0.500000000000000000"},
        {&hsqldb, "values cast(-0.0000000000000000001 as decimal(20,19))", "-0.0000000000000000001"},
        {&derby, "values cast(0.0000000000000000001 as decimal(20,19))", "0.0000000000000000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        std::vector<std::string> args = *c.connect;
        args.insert(args.end(), {"--csv", "-e", c.query});
        Process run = RunLcsql(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(CsvRows(run.out), std::vector<std::string>{c.value}) << run.out;
    }
}

// A text with a NUL byte inside cannot be printed whole from the
// interface's variable: it is refused, naming its column and row, after
// the rows before it; the script goes on and the run fails.
TEST(LcsqlExactValues, TextWithANulByteIsRefused) {
    Process run = RunLcsql({"--csv", "-e",
                            "select k, v from (values (1, 'x'), (2, 'ab' || char(0) || 'cd'), (3, 'y')) t(k, v) "
                            "order by k",
                            "-e", "values 7"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "K,V\r\n1,x\r\nC1\r\n7\r\n");
    EXPECT_NE(run.err.find("statement 1 (select k, v"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("column 2 (V) of row 2 holds a NUL byte"), std::string::npos) << run.err;
}

// A binary value reaches lcsql only as its driver's text: on PostgreSQL the
// bytea's hex form (\x41ff42, as psql prints it), elsewhere a decoding of
// the bytes that changes them, which is refused naming the column; the
// script goes on.
TEST(LcsqlExactValues, BinaryValuesPrintInHexOrAreRefused) {
    Process h2 = RunLcsql({"--csv", "-e", "select 1 as k, X'41ff42' as b", "-e", "select X'0041' as c", "-e",
                           "values 7"});
    EXPECT_EQ(h2.status, 1);
    EXPECT_EQ(h2.out, "C1\r\n7\r\n");
    EXPECT_NE(h2.err.find("statement 1 (select 1 as k, X'41ff42' as b): column 2 (B) is binary"), std::string::npos)
        << h2.err;
    EXPECT_NE(h2.err.find("-e:1: statement 1 (select X'0041' as c): column 1 (C) is binary"), std::string::npos) << h2.err;

    const char* url = std::getenv("LC_PG_URL");
    if (!url || !std::getenv("LC_PG_USER") || !std::getenv("LC_PG_PASSWORD")) {
        std::cout << "PostgreSQL left out: no server (LC_PG_URL unset)\n";
        return;
    }
    setenv("LCSQL_BINARY_PW", std::getenv("LC_PG_PASSWORD"), 1);
    Process pg = RunLcsql({"--driver", "org.postgresql.Driver", "--url", url, "--user", std::getenv("LC_PG_USER"),
                           "--password-env", "LCSQL_BINARY_PW", "--csv", "-e",
                           "select '\\x41ff42'::bytea as b, '\\x0041'::bytea as c, ''::bytea as e"});
    EXPECT_EQ(pg.status, 0) << pg.err;
    EXPECT_EQ(pg.out, "b,c,e\r\n\\x41ff42,\\x0041,\\x\r\n");
}

// \tables lists tables and views: not the indexes, sequences and types
// PostgreSQL's driver gives beside them when no types are asked.
TEST(LcsqlLists, TablesOnPostgreSqlListNoIndexesOrSequences) {
    const char* url = std::getenv("LC_PG_URL");
    if (!url || !std::getenv("LC_PG_USER") || !std::getenv("LC_PG_PASSWORD"))
        GTEST_SKIP() << "no PostgreSQL server (LC_PG_URL unset)";
    setenv("LCSQL_TABLES_PW", std::getenv("LC_PG_PASSWORD"), 1);
    std::vector<std::string> connect = {"--driver", "org.postgresql.Driver", "--url", url, "--user",
                                        std::getenv("LC_PG_USER"), "--password-env", "LCSQL_TABLES_PW", "--csv"};
    Process made = RunLcsql(connect,
                            "drop schema if exists lcsql_tl cascade;\n"
                            "create schema lcsql_tl;\n"
                            "create table lcsql_tl.items (id serial primary key, v text);\n"
                            "create index items_v on lcsql_tl.items (v);\n"
                            "create sequence lcsql_tl.counter;\n"
                            "create type lcsql_tl.mood as enum ('ok');\n"
                            "create view lcsql_tl.items_v2 as select v from lcsql_tl.items;\n"
                            "\\tables lcsql_tl.%\n"
                            "\\tables pg_catalog.pg_class%\n"
                            "drop schema lcsql_tl cascade;\n");
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out,
              "owner,name,type\r\nlcsql_tl,items,TABLE\r\nlcsql_tl,items_v2,VIEW\r\n"
              "owner,name,type\r\npg_catalog,pg_class,SYSTEM TABLE\r\n");
}

// A reader that goes away ends lcsql as it ends other programs in a pipe:
// at once, by the signal, with no later statement run.
TEST(LcsqlOutputFailures, ClosedPipeEndsTheRunBeforeTheNextStatement) {
    char folder[] = "/tmp/lcsql-pipe.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::vector<std::string> db = {"--driver", "org.h2.Driver", "--url", std::string("jdbc:h2:") + folder + "/db"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = db;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    Process run = RunLcsql(with({"--csv", "-e", "select x from system_range(1, 2000000)", "-e",
                                 "create table later (a integer)"}),
                           "", Output::kFirstLine);
    EXPECT_EQ(run.signal, SIGPIPE) << "status " << run.status << ": " << run.err;
    EXPECT_EQ(run.out, "X\r\n");
    Process check =
        RunLcsql(with({"--csv", "-e", "select count(*) from information_schema.tables where table_name = 'LATER'"}));
    EXPECT_EQ(CsvRows(check.out), std::vector<std::string>{"0"}) << check.err;

    // A full disk: an error, a failed status, and nothing more run.
    for (bool csv : {true, false}) {
        std::vector<std::string> args = with({"-e", "select 1 as one", "-e", "create table later (a integer)"});
        if (csv) args.push_back("--csv");
        Process full = RunLcsql(args, "", Output::kDevFull);
        EXPECT_EQ(full.status, 1);
        EXPECT_NE(full.err.find("error: cannot write the results: No space left on device"), std::string::npos)
            << full.err;
    }
    check =
        RunLcsql(with({"--csv", "-e", "select count(*) from information_schema.tables where table_name = 'LATER'"}));
    EXPECT_EQ(CsvRows(check.out), std::vector<std::string>{"0"}) << check.err;
    std::system((std::string("rm -rf '") + folder + "'").c_str());
}

// Counts `what` in the file at `path`.
std::size_t CountIn(const std::string& path, const std::string& what) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// At the prompt of a terminal, Ctrl+C drops the statement being typed and
// lcsql goes on with a new prompt, as psql does.
TEST(LcsqlPrompt, InterruptDropsTheLineBeingTyped) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::string slave = ptsname(master);
    std::string base = std::string(LC_TEST_BINARY_DIR) + "/lcsql_prompt_" + std::to_string(getpid());
    std::string outFile = base + ".out", errFile = base + ".err";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, slave.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = LCSQL_PATH;
    char* argv[] = {&program[0], nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &files, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&files);
    // The terminal's echo is read away so that it never fills.
    std::thread drain([master] {
        char c[256];
        while (read(master, c, sizeof c) > 0) {
        }
    });
    auto waitFor = [&](const std::string& what, std::size_t count) {
        for (int i = 0; i < 600 && CountIn(errFile, what) < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return CountIn(errFile, what) >= count;
    };
    auto type = [&](const std::string& text) { ASSERT_EQ(write(master, text.data(), text.size()), ssize_t(text.size())); };
    EXPECT_TRUE(waitFor("lcsql> ", 1));
    type("select 'dropped' as gone\n");
    EXPECT_TRUE(waitFor("   -> ", 1));
    kill(pid, SIGINT);
    EXPECT_TRUE(waitFor("lcsql> ", 2));
    type("select 5 as five;\n");
    EXPECT_TRUE(waitFor("lcsql> ", 3));
    type("\x04");  // the end of the input
    int raw = 0;
    waitpid(pid, &raw, 0);
    close(master);
    drain.join();
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    FILE* f = std::fopen(outFile.c_str(), "rb");
    std::string out;
    char buffer[4096];
    for (std::size_t n; f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
    if (f) std::fclose(f);
    EXPECT_EQ(out, "FIVE\n----\n   5\n(1 row)\n");
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());
}

// MariaDB's own forms: a backslash escapes a quote in both kinds of quotes,
// # starts a comment, and -- before no blank is two minus signs. Each
// statement runs once and whole; the whole output shows which ran.
TEST(LcsqlMariaDB, BackslashEscapesAndHashCommentsKeepStatementsWhole) {
    std::vector<std::string> connect = MariaDbConnect();
    if (connect.empty()) GTEST_SKIP() << "no MariaDB server (LC_MARIADB_URL unset)";
    const std::string script =
        "drop table if exists lcsql_notes;\n"
        "create table lcsql_notes (k integer, n varchar(100));\n"
        "insert into lcsql_notes values (1, 'keep me');\n"
        "insert into lcsql_notes values (2, 'it\\'s; delete from lcsql_notes; --');\n"
        "insert into lcsql_notes values (3, \"a \\\"b\\\"; delete from lcsql_notes\");\n"
        "# delete from lcsql_notes; a comment\n"
        "select 1--1 as two;\n"
        "select k, n from lcsql_notes order by k;\n";
    Process run = RunLcsql(connect, script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "0 rows affected\n0 rows affected\n1 row affected\n1 row affected\n1 row affected\n"
              "two\n---\n  2\n(1 row)\n"
              "k | n\n--+----------------------------------\n"
              "1 | keep me\n2 | it's; delete from lcsql_notes; --\n3 | a \"b\"; delete from lcsql_notes\n(3 rows)\n");

    // A procedure's body is created whole and runs when called.
    std::vector<std::string> csv = connect;
    csv.push_back("--csv");
    Process routine = RunLcsql(csv,
                               "drop procedure if exists lcsql_two;\n"
                               "create procedure lcsql_two() begin\n"
                               "  insert into lcsql_notes values (4, 'p1');\n"
                               "  if 1 = 1 then insert into lcsql_notes values (5, 'p2'); end if;\n"
                               "end;\n"
                               "select count(*) as n from lcsql_notes;\n"
                               "call lcsql_two();\n"
                               "select count(*) as n from lcsql_notes;\n");
    EXPECT_EQ(routine.status, 0) << routine.err;
    EXPECT_EQ(routine.err, "");
    EXPECT_EQ(routine.out, "n\r\n3\r\nn\r\n5\r\n");
    RunLcsql(connect, "drop procedure lcsql_two; drop table lcsql_notes");
}

// The mariadb client's DELIMITER lines, as a user writes them and as a
// dump writes a trigger: each routine is created whole, none of its body
// runs on its own, and 4-byte text at a column's full length comes back as
// it went in.
TEST(LcsqlMariaDB, DelimiterLinesKeepRoutinesWhole) {
    std::vector<std::string> connect = MariaDbConnect();
    if (connect.empty()) {
        if (std::getenv("LC_REQUIRE_SERVERS")) FAIL() << "no MariaDB server (LC_MARIADB_URL unset)";
        GTEST_SKIP() << "no MariaDB server (LC_MARIADB_URL unset)";
    }
    connect.push_back("--csv");
    const std::string text = "\xC3\xA0\xC3\xA9\xC3\xAE\xC3\xB5\xC3\xBC\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                             "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80";  // 10 characters
    Process run = RunLcsql(connect,
                           "drop procedure if exists lcsql_cleanup;\n"
                           "drop table if exists lcsql_audit;\n"
                           "drop table if exists lcsql_log;\n"
                           "create table lcsql_audit (k integer, v varchar(10)) default charset=utf8mb4;\n"
                           "create table lcsql_log (m varchar(40)) default charset=utf8mb4;\n"
                           "DELIMITER //\n"
                           "CREATE PROCEDURE lcsql_cleanup() BEGIN\n"
                           "  DELETE FROM lcsql_audit WHERE k = 1;\n"
                           "  DELETE FROM lcsql_log;\n"
                           "END //\n"
                           "DELIMITER ;\n"
                           "DELIMITER ;;\n"
                           "/*!50003 CREATE*/ /*!50003 TRIGGER lcsql_tr AFTER INSERT ON `lcsql_audit` FOR EACH ROW BEGIN\n"
                           "  INSERT INTO lcsql_log VALUES (concat('ins;', NEW.v));\n"
                           "END */;;\n"
                           "DELIMITER ;\n"
                           "insert into lcsql_audit values (1, '" + text + "'), (2, 'b');\n"
                           "select count(*) as n from lcsql_audit;\n"
                           "select m from lcsql_log order by m;\n"
                           "call lcsql_cleanup();\n"
                           "select k from lcsql_audit;\n"
                           "select count(*) as n from lcsql_log;\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "n\r\n2\r\nm\r\nins;" + text + "\r\nins;b\r\nk\r\n2\r\nn\r\n0\r\n");
    // A DELIMITER without its text is refused; the ';' still ends statements.
    Process bad = RunLcsql(connect, "DELIMITER\nselect 1 as one; select 2 as two;\n");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("DELIMITER needs the text that is to end statements"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, "one\r\n1\r\ntwo\r\n2\r\n");
    // A routine that selects twice, and changes a row between, gives two
    // results: both print, in order, and the routine ran once.
    Process twice = RunLcsql(connect, "create table lcsql_calls (n integer);\n"
                                      "DELIMITER //\ncreate procedure lcsql_twice() begin select 1 as a; "
                                      "insert into lcsql_calls values (1); "
                                      "select 2 as b, 3 as c; end //\nDELIMITER ;\ncall lcsql_twice();\n"
                                      "select count(*) as calls from lcsql_calls;\n"
                                      "drop procedure lcsql_twice;\ndrop table lcsql_calls;\n");
    EXPECT_EQ(twice.status, 0) << twice.err;
    EXPECT_EQ(twice.err, "");
    EXPECT_EQ(twice.out, "a\r\n1\r\nb,c\r\n2,3\r\ncalls\r\n1\r\n");
    RunLcsql(connect, "drop procedure lcsql_cleanup; drop table lcsql_audit; drop table lcsql_log");
}

// HSQLDB's BEGIN ATOMIC body is created whole and runs when called.
TEST(LcsqlRoutines, HsqldbAtomicBodyIsCreatedWhole) {
    Process run = RunLcsql({"--driver", "org.hsqldb.jdbc.JDBCDriver", "--url", "jdbc:hsqldb:mem:routines", "--user",
                            "SA", "--csv"},
                           "create table t (a integer);\n"
                           "create procedure add2(in k integer) modifies sql data begin atomic\n"
                           "  insert into t values (k);\n  insert into t values (k + 1);\nend;\n"
                           "select count(*) from t;\n"
                           "call add2(7);\n"
                           "select a from t order by a;\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "C1\r\n0\r\nA\r\n7\r\n8\r\n");
}

}  // namespace
