// The statement requests on H2 (and PostgreSQL where a feature needs it):
// trimming rules, the decimal overflow message, a value longer than its
// variable, execute once, execute immediate, several result sets, long
// columns of 100,000 bytes, special types of the profile, and the
// identifier and literal requests from tables of cases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "connection.h"
#include "runcore/column_records.h"
#include "runcore/heap.h"

namespace {

using stmttest::Bound;
using stmttest::Connection;
using stmttest::Read;

// Databases are picked by position in kDatabases, so these two indexes must follow any reordering
// of that table.
const stmttest::Database& H2() { return stmttest::kDatabases[0]; }
const stmttest::Database& Pg() { return stmttest::kDatabases[4]; }

// Reads up to the first zero byte and ignores the size of the buffer, so call it only after a
// fetch has stored a terminated string there.
std::string Text(const Bound& b) { return std::string(reinterpret_cast<const char*>(b.data.data())); }

// The settings go in when the connection is built, so every case opens its own connection and
// creates its own table t.
TEST(Trimming, CharValuesAreTrimmedUnlessTrimSpacesIsNo) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> dbparms;
        std::vector<std::pair<std::string, std::string>> profile;
        // The text expected from the char(10) column; its length also decides what the varchar
        // column must give.
        const char* expected;
    };
    // An untrimmed value is "ab" padded with eight blanks to the ten characters of the column.
    // With neither setting given the values are trimmed, and "no" counts in either case.
    const Case cases[] = {
        {{}, {}, "ab"},
        {{{"TrimSpaces", "no"}}, {}, "ab        "},
        {{{"TrimSpaces", "NO"}}, {}, "ab        "},
        {{{"TrimSpaces", "yes"}}, {{"LCTrimCharColumns", "no"}}, "ab"},  // the DBParm wins
        {{}, {{"LCTrimCharColumns", "no"}}, "ab        "},
        {{}, {{"LCTrimCharColumns", "yes"}}, "ab"},
    };
    int n = 0;
    for (const Case& c : cases) {
        Connection conn(H2(), "trim" + std::to_string(++n), c.dbparms, c.profile);
        ASSERT_TRUE(conn.connected());
        conn.Exec("create table t (c char(10), v varchar(10))");
        conn.Exec("insert into t values ('ab', 'cd  ')");
        std::vector<Bound> v;
        ASSERT_EQ(conn.Describe("select c, v from t", &v), 0) << conn.Error();
        // Request 23 fetches the next row into the bound variables: 0 means a row arrived, 1 that
        // there are no more.
        ASSERT_EQ(conn.Request(23), 0) << conn.Error();
        EXPECT_EQ(Text(v[0]), c.expected) << "case " << n;
        // The setting covers varchar too. An expected "ab" has size 2 and means trimming, so 'cd
        // ' must come back as "cd"; the ten-character form means both blanks of 'cd  ' stay.
        EXPECT_EQ(Text(v[1]), std::string(c.expected).size() == 2 ? "cd" : "cd  ") << "case " << n;
    }
}

// GoogleTest builds a new fixture object for each test, so no prepared statement or open result
// carries over from one test to the next.
class H2Requests : public ::testing::Test {
protected:
    void SetUp() override {
        conn_.reset(new Connection(H2(), "requests" + std::to_string(++counter_)));
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use c()
        // without checking the connection again.
        ASSERT_TRUE(conn_->connected());
    }
    Connection& c() { return *conn_; }
    std::unique_ptr<Connection> conn_;
    // Static because the fixture object is replaced for each test; a plain member would start
    // again at 0 and give each connection the same name.
    static int counter_;
};
int H2Requests::counter_ = 0;

// The value has 21 digits before the point. decimal(30,2) holds it, so the insert and the describe
// succeed and the failure comes with the fetch.
TEST_F(H2Requests, DecimalBeyondEighteenDigitsFailsWithItsMessage) {
    c().Exec("create table t (d decimal(30,2))");
    c().Exec("insert into t values (123456789012345678901.5)");
    std::vector<Bound> v;
    ASSERT_EQ(c().Describe("select d from t", &v), 0) << c().Error();
    EXPECT_EQ(c().Request(23), 999);
    EXPECT_EQ(c().Error(), "Decimal conversion error. Loomcraft only supports 18 decimal digits.");
    EXPECT_EQ(v[0].data[0], 0xAB);  // the variable is not written
}

TEST_F(H2Requests, ValueLongerThanItsVariableFailsAndWritesNothing) {
    c().Exec("create table t (v varchar(20))");
    c().Exec("insert into t values ('abcdef')");
    // The column record is filled in by hand here instead of through Describe, because Length has
    // to be smaller than the value needs.
    ASSERT_EQ(c().Request(2, "select v from t"), 0);
    ASSERT_EQ(c().Request(5), 0);
    std::vector<ColumnRecord> records(1);
    std::memset(records.data(), 0, sizeof(ColumnRecord));
    Bound b;
    // The buffer is larger than the Length given below and filled with a pattern, so a write that
    // ignored Length would show up in the comparison instead of running past the vector.
    b.data.assign(16, 0xAB);
    records[0].DataAddress = b.data.data();
    records[0].IndicatorAddress = &b.indicator;
    // 'abcdef' needs seven bytes with its terminator, so it cannot fit into four.
    records[0].Length = 4;  // room for three characters and the terminator
    records[0].DbiType = 2;
    c().block()->ColumnArray = records.data();
    c().block()->ColumnCount = 1;
    EXPECT_EQ(c().Request(56), 999);
    EXPECT_EQ(b.data, std::vector<unsigned char>(16, 0xAB));
    // The block belongs to the connection, which outlives this test body, while records is a local
    // vector. Without the reset the block would keep a pointer to freed memory.
    c().block()->ColumnArray = nullptr;
    c().block()->ColumnCount = 0;
}

TEST_F(H2Requests, ExecuteRunsAPreparedStatementOnce) {
    c().Exec("create table t (a integer)");
    ASSERT_EQ(c().Request(2, "insert into t values (1)"), 0);
    ASSERT_EQ(c().Request(5), 0) << c().Error();
    // Request 38 puts the number of rows affected by the last statement into ResultValue.
    ASSERT_EQ(c().Request(38), 0);
    EXPECT_EQ(Read(c().block()->ResultValue), 1u);
    ASSERT_EQ(c().Request(26), 0) << c().Error();  // a second execute without a new bind
    std::vector<Bound> v;
    ASSERT_EQ(c().Describe("select count(*) from t", &v), 0);
    ASSERT_EQ(c().Request(23), 0);
    int32_t count;
    std::memcpy(&count, v[0].data.data(), 4);
    // Had request 26 run the insert again, the count would be 2.
    EXPECT_EQ(count, 1);
}

// The first fetch takes the row 1. If request 5 ran the query again, the next fetch would give 1
// once more; the expected 2 shows that the open result went on from where it stood.
TEST_F(H2Requests, ExecuteAfterDescribeKeepsTheRowsOfTheDescribe) {
    c().Exec("create table t (a integer)");
    c().Exec("insert into t values (1), (2)");
    std::vector<Bound> v;
    ASSERT_EQ(c().Describe("select a from t order by a", &v), 0);
    ASSERT_EQ(c().Request(23), 0);
    ASSERT_EQ(c().Request(5), 0) << c().Error();  // does not run the query again
    ASSERT_EQ(c().Request(23), 0);
    int32_t a;
    std::memcpy(&a, v[0].data.data(), 4);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(c().Request(23), 1);
}

// A host that does not know beforehand whether a statement gives rows runs
// it (5), asks for its columns (53) and describes only then (22): the
// statement runs once. Without the count in between, 22 runs it again.
TEST_F(H2Requests, DescribeAfterExecuteAndColumnCountDoesNotRunTheStatementAgain) {
    // Each run of the statement draws a number from the sequence, so the value fetched tells how
    // often the statement has run.
    c().Exec("create sequence s");
    // Prepares, executes, optionally counts the columns, describes, binds and fetches the single
    // row. ASSERT macros cannot be used in a lambda that returns a value, so a failed request
    // returns -1, which the sequence does not produce here.
    auto nextValue = [&](bool count) -> int32_t {
        if (c().Request(2, "select cast(next value for s as integer)") != 0 ||
            c().Request(5) != 0)
            return -1;
        if (count) {
            if (c().Request(53) != 0) return -1;
            EXPECT_EQ(Read(c().block()->ResultValue), 1u);
        }
        if (c().Request(22) != 0) return -1;
        std::vector<Bound> v;
        c().BindDescriptors(&v);
        if (c().Request(23) != 0) return -1;
        int32_t value;
        std::memcpy(&value, v[0].data.data(), 4);
        // Reads to the end of the result, which also proves that there was just one row.
        EXPECT_EQ(c().Request(23), 1);
        return value;
    };
    EXPECT_EQ(nextValue(true), 1) << c().Error();
    EXPECT_EQ(nextValue(false), 3) << c().Error();  // 2 by the execute, 3 by the describe
    EXPECT_EQ(nextValue(true), 4) << c().Error();

    // A statement without a result set counts no columns and keeps its affected rows.
    c().Exec("create table t (a integer)");
    ASSERT_EQ(c().Request(2, "insert into t values (1), (2)"), 0);
    ASSERT_EQ(c().Request(5), 0) << c().Error();
    ASSERT_EQ(c().Request(53), 0) << c().Error();
    EXPECT_EQ(Read(c().block()->ResultValue), 0u);
    ASSERT_EQ(c().Request(38), 0);
    EXPECT_EQ(Read(c().block()->ResultValue), 2u);

    // A row set read from is not described as it stands: 22 runs the statement again.
    ASSERT_EQ(c().Request(2, "select cast(next value for s as integer) from system_range(1, 2)"), 0);
    ASSERT_EQ(c().Request(5), 0);
    ASSERT_EQ(c().Request(53), 0);
    ASSERT_EQ(c().Request(22), 0) << c().Error();
    std::vector<Bound> v;
    c().BindDescriptors(&v);
    ASSERT_EQ(c().Request(23), 0);
    ASSERT_EQ(c().Request(22), 0) << c().Error();
    c().BindDescriptors(&v);
    ASSERT_EQ(c().Request(23), 0);
    int32_t value;
    std::memcpy(&value, v[0].data.data(), 4);
    EXPECT_EQ(value, 7);  // 5 and 6 by the first run, 7 and 8 by the describe's
}

TEST_F(H2Requests, ExecuteImmediateReportsAffectedRowsAndRefusesEmptyText) {
    c().Exec("create table t (a integer)");
    c().Exec("insert into t values (1), (2), (3)");
    // Rows 2 and 3 become 3 and 4, hence the count of 2 here and the single row that the later
    // delete of a = 4 finds.
    c().Exec("update t set a = a + 1 where a > 1");
    ASSERT_EQ(c().Request(38), 0);
    EXPECT_EQ(Read(c().block()->ResultValue), 2u);
    // Text made up only of blanks, tabs and line ends counts as empty. 999 is the code for errors
    // raised before the driver is asked, unlike the driver's 42102 further down.
    EXPECT_EQ(c().Request(88, " \t\r\n "), 999);
    EXPECT_EQ(c().Error(), "JDBC:Cannot Execute an empty Command");
    // A call text after blanks runs as a procedure call of its own command;
    // the next plain text gets a command without text again.
    EXPECT_EQ(c().Request(88, "  {call ABS(-1)}"), 0) << c().Error();
    c().Exec("delete from t where a = 4");
    ASSERT_EQ(c().Request(38), 0);
    EXPECT_EQ(Read(c().block()->ResultValue), 1u);
    EXPECT_EQ(c().Request(88, "update no_such_table set a = 1"), 42102);  // the driver's own code
    // The failed update resets the count to 0; the 1 of the delete before it must not remain.
    ASSERT_EQ(c().Request(38), 0);
    EXPECT_EQ(Read(c().block()->ResultValue), 0u);
}

TEST_F(H2Requests, RequestsWithoutACommandAnswer1513) {
    // Nothing has been prepared on this connection, so each of these requests has no command to
    // work on. They share one connection, so a refused request must not leave a command behind for
    // the next.
    for (uint32_t code : {5u, 26u, 245u, 96u, 22u}) {
        EXPECT_EQ(c().Request(code), 999) << code;
        EXPECT_EQ(c().Error(), "Loomcraft JDBC Internal Error. Extension block is not allocated.") << code;
    }
}

// A run-time block {u32 length; bytes} of `size` bytes of a pattern.
std::vector<unsigned char> LongValue(uint32_t size) {
    std::vector<unsigned char> block(size + 4);
    std::memcpy(block.data(), &size, 4);
    for (uint32_t i = 0; i < size; ++i) block[4 + i] = static_cast<unsigned char>('a' + i % 26);
    return block;
}

// Both types run on one connection, so each gets a table of its own. Row 1 receives the value, row
// 2 stays NULL and row 3 does not exist.
TEST_F(H2Requests, LongColumnOfHundredThousandBytesIsWrittenAndReadBack) {
    for (const char* type : {"blob", "clob"}) {
        c().Exec(std::string("create table doc_") + type + " (id integer, body " + type + ")");
        c().Exec(std::string("insert into doc_") + type + " values (1, null), (2, null)");
        std::string table = std::string("doc_") + type;
        std::vector<unsigned char> value = LongValue(100000);
        // Request 121 takes the value block, the column and the table as addresses in the
        // arguments and the WHERE clause as its text. The update attempts further down do not set
        // the arguments again, so value and table must live until the end of the loop body.
        c().block()->Argument1 = reinterpret_cast<uintptr_t>(value.data());
        c().block()->Argument2 = reinterpret_cast<uintptr_t>("body");
        c().block()->Argument3 = reinterpret_cast<uintptr_t>(table.c_str());
        ASSERT_EQ(c().Request(121, "where id = 1"), 0) << type << ": " << c().Error();
        ASSERT_EQ(c().Request(38), 0);
        EXPECT_EQ(Read(c().block()->ResultValue), 1u);

        c().block()->Argument2 = reinterpret_cast<uintptr_t>("body");
        ASSERT_EQ(c().Request(120, (std::string("from ") + table + " where id = 1").c_str()), 0) << c().Error();
        // ResultValue holds the address of a new block in the layout of LongValue: 4 bytes of
        // length and 100,000 of data, so comparing 100,004 bytes checks the length too.
        auto* read = reinterpret_cast<unsigned char*>(Read(c().block()->ResultValue));
        ASSERT_NE(read, nullptr) << type;
        EXPECT_EQ(std::vector<unsigned char>(read, read + 100004), value) << type;
        // The caller owns the block and must return it to the heap of the same connection.
        lcstg_free(c().block()->HeapHandle, read);

        // A NULL value gives no block; no row gives ReturnCode 1.
        EXPECT_EQ(c().Request(120, (std::string("from ") + table + " where id = 2").c_str()), 0);
        EXPECT_EQ(Read(c().block()->ResultValue), 0u);
        EXPECT_EQ(c().Request(120, (std::string("from ") + table + " where id = 3").c_str()), 1);

        // Without a WHERE clause the update is refused, and nothing changes.
        EXPECT_EQ(c().Request(121, "id = 2"), 999) << type;
        EXPECT_NE(c().Error().find("WHERE"), std::string::npos);
        EXPECT_EQ(c().Request(121, "order by 'where x'"), 999) << "a WHERE inside quotes is none";
        // Row 2 is still NULL, which shows that neither refused update touched it.
        EXPECT_EQ(c().Request(120, (std::string("from ") + table + " where id = 2").c_str()), 0);
        EXPECT_EQ(Read(c().block()->ResultValue), 0u);
        // An update that touches no row fails.
        EXPECT_NE(c().Request(121, "where id = 99"), 0) << type;
        // A blank SqlText does nothing.
        EXPECT_EQ(c().Request(121, "  "), 0);
    }
}

TEST_F(H2Requests, LongColumnTextThatWouldNotFitIsRefused) {
    c().Exec("create table doc (id integer, body blob)");
    std::vector<unsigned char> value = LongValue(10);
    // The value is just ten bytes, so it is the 600-character column name that makes the statement
    // text too long.
    std::string column(600, 'x');
    c().block()->Argument1 = reinterpret_cast<uintptr_t>(value.data());
    c().block()->Argument2 = reinterpret_cast<uintptr_t>(column.c_str());
    c().block()->Argument3 = reinterpret_cast<uintptr_t>("doc");
    EXPECT_EQ(c().Request(121, "where id = 1"), 999);
    // Argument2 still holds the long name. The table is empty, so a read that got through to it
    // would answer 1 for no row instead of 999.
    EXPECT_EQ(c().Request(120, "from doc"), 999);
}

TEST(SpecialTypes, ProfileOverlayChangesTheDescribedTypes) {
    // The first profile entry names a section, and that section's SpecialDataTypes lists the
    // replacements by database type. INTEGER is not listed.
    Connection c(H2(), "special", {},
                 {{"LCSpecialDataTypes", "LCTESTTYPES"},
                  {"LCTESTTYPES/SpecialDataTypes", "SMALLINT=DBI_UINT=5,REAL=DBI_TYPEMONEY=7"}});
    ASSERT_TRUE(c.connected());
    c.Exec("create table t (s smallint, r real, i integer)");
    c.Exec("insert into t values (7, 1.5, null)");
    std::vector<Bound> v;
    ASSERT_EQ(c.Describe("select s, r, i from t", &v), 0) << c.Error();
    auto ds = c.Descriptors();
    EXPECT_EQ(Read(ds[0]->DbiType), 19);
    EXPECT_EQ(Read(ds[1]->DbiType), 17);
    ASSERT_EQ(c.Request(23), 0) << c.Error();
    int16_t s;
    std::memcpy(&s, v[0].data.data(), 2);
    EXPECT_EQ(s, 7);
    // Money is not read: the variable keeps its bytes.
    EXPECT_EQ(v[1].data, std::vector<unsigned char>(v[1].data.size(), 0xAB));
    // The NULL of the integer column is reported through its indicator as -1.
    EXPECT_EQ(v[2].indicator, -1);
}

TEST(NextResultSet, MovesThroughTheResultsOfTwoStatements) {
    LC_SKIP_UNLESS_AVAILABLE(Pg());
    Connection c(Pg(), "results");
    ASSERT_TRUE(c.connected());
    std::vector<Bound> v;
    ASSERT_EQ(c.Describe("select 1 as a; select 2 as b union all select 3", &v), 0) << c.Error();
    ASSERT_EQ(c.Request(23), 0) << c.Error();
    int32_t a;
    std::memcpy(&a, v[0].data.data(), 4);
    EXPECT_EQ(a, 1);
    ASSERT_EQ(c.Request(96), 0) << c.Error();
    ASSERT_EQ(c.Request(53), 0);
    EXPECT_EQ(Read(c.block()->ResultValue), 1u);
    // The variables bound for the first result are used again without a new describe; that works
    // because both results consist of one integer column.
    ASSERT_EQ(c.Request(23), 0) << c.Error();
    std::memcpy(&a, v[0].data.data(), 4);
    EXPECT_EQ(a, 2);
    ASSERT_EQ(c.Request(23), 0);
    ASSERT_EQ(c.Request(23), 1);
    // The end of the result sets has its own code, 3, and sets SqlCode to 100, whereas the end of
    // the rows gives 1.
    EXPECT_EQ(c.Request(96), 3);  // no further result set
    EXPECT_EQ(Read(c.block()->SqlCode), 100);
}

// The run-time describes the next result with request 22: the statement is
// not run again, so its insert happens once and the result described is
// the one moved to.
TEST(NextResultSet, IsDescribedWithoutRunningTheStatementAgain) {
    LC_SKIP_UNLESS_AVAILABLE(Pg());
    Connection c(Pg(), "results_once");
    ASSERT_TRUE(c.connected());
    // The table lives in a database that other runs may use at the same time, so the process id
    // keeps their names apart.
    const std::string table = "lc_once_" + std::to_string(::getpid());
    // Clears a table left by an earlier run with the same process id; a failed ASSERT returns
    // before the drop at the end. The result of this request is not checked.
    c.Request(88, ("drop table if exists " + table).c_str());
    c.Exec("create table " + table + " (k integer)");
    std::vector<Bound> v;
    ASSERT_EQ(c.Describe("select 7 as a; insert into " + table + " values (1); select cast(count(*) as integer) as n from " +
                             table,
                         &v),
              0)
        << c.Error();
    ASSERT_EQ(c.Request(23), 0) << c.Error();
    // One request is enough to get from the first select to the last: the insert between them
    // gives no result set to stop at.
    ASSERT_EQ(c.Request(96), 0) << c.Error();
    ASSERT_EQ(c.Request(22), 0) << c.Error();
    c.BindDescriptors(&v);
    // A describe that ran the text again would show the column a of the first select, and its
    // second insert would raise the count to 2.
    ASSERT_EQ(c.Descriptors().size(), 1u);
    EXPECT_STREQ(c.Descriptors()[0]->Name, "n");
    ASSERT_EQ(c.Request(23), 0) << c.Error();
    int32_t n;
    std::memcpy(&n, v[0].data.data(), 4);
    EXPECT_EQ(n, 1);  // the insert ran once
    EXPECT_EQ(c.Request(23), 1);
    c.Exec("drop table " + table);
}

// The return code itself is the answer: 0 for a plain name, 1 for any other. A blank, '$', '#' and
// a leading underscore pass; a leading digit, a hyphen, a non-ASCII letter, an empty name and a
// null pointer do not.
TEST(IdentifierRequest, AnswersWhetherANameIsPlain) {
    Connection c(H2(), "ident");
    ASSERT_TRUE(c.connected());
    struct Case {
        const char* name;
        int32_t expected;
    };
    const Case cases[] = {{"emp_no", 0}, {"a b", 0}, {"T$1#", 0}, {"_x", 0},  {"1st", 1},
                          {"e-mail", 1}, {"", 1},    {"caf\xC3\xA9", 1}, {nullptr, 1}};
    for (const Case& k : cases) {
        c.block()->Argument1 = reinterpret_cast<uintptr_t>(k.name);
        EXPECT_EQ(c.Request(19), k.expected) << (k.name ? k.name : "(null)");
    }
}

TEST(DateTimeLiteralRequest, PicksThePictureByTheValuesParts) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> dbparms;
        DateTimeValue value;
        const char* expected;  // null: refused
    };
    DateTimeValue date = {};
    // Years count from 1900, so 99 stands for 1999.
    date.Year = 99;
    date.Month = 12;
    date.Day = 29;
    // The marker in Hour says that the value has no time part; in the same way the marker in Year
    // below says that it has no date. The parts present choose between the date, time and
    // timestamp forms.
    date.Hour = LC_DATETIME_NO_TIME;
    DateTimeValue time = {};
    time.Year = LC_DATETIME_NO_DATE;
    time.Hour = 8;
    time.Minute = 5;
    time.Second = 9;
    DateTimeValue both = date;
    both.Hour = 23;
    both.Minute = 59;
    both.Second = 1;
    // Takes the missing date from time and adds the missing hour, so neither part is left and
    // there is nothing to write.
    DateTimeValue none = time;
    none.Hour = LC_DATETIME_NO_TIME;
    // Without a DBParm the JDBC escape forms are used. In a picture, quotes enclose fixed text and
    // \' gives a quote itself, so 'DATE ' followed by the quoted yyyy-mm-dd becomes DATE
    // '1999-12-29'. The letters mm mean the month in a date, here 12, and the minutes in hh.mm,
    // here 05. An unclosed quote is refused.
    const Case cases[] = {
        {{}, date, "{d '1999-12-29' }"},
        {{}, time, "{t '08:05:09'}"},
        {{}, both, "{ts '1999-12-29 23:59:01.000000'}"},
        {{{"Date", "'DATE '\\'yyyy-mm-dd\\'"}}, date, "DATE '1999-12-29'"},
        {{{"Time", "hh.mm"}}, time, "08.05"},
        {{{"DateTime", "yyyy"}}, both, "1999"},
        {{{"Date", "'unclosed"}}, date, nullptr},
        {{}, none, nullptr},
    };
    int n = 0;
    for (const Case& k : cases) {
        Connection c(H2(), "lit" + std::to_string(++n), k.dbparms);
        ASSERT_TRUE(c.connected());
        DateTimeValue value = k.value;
        c.block()->Argument1 = reinterpret_cast<uintptr_t>(&value);
        int32_t rc = c.Request(49);
        const char* literal = reinterpret_cast<const char*>(Read(c.block()->ResultValue));
        if (k.expected) {
            EXPECT_EQ(rc, 0) << "case " << n << ": " << c.Error();
            ASSERT_NE(literal, nullptr) << "case " << n;
            EXPECT_STREQ(literal, k.expected) << "case " << n;
            // A literal that was made belongs to the caller and is freed while the connection and
            // its heap still exist; a refused value leaves none to free.
            lcstg_free(c.block()->HeapHandle, const_cast<char*>(literal));
        } else {
            EXPECT_EQ(rc, 999) << "case " << n;
            EXPECT_EQ(literal, nullptr) << "case " << n;
            EXPECT_FALSE(c.Error().empty());
        }
    }
}

// Request 291 changes the text in place: Argument1 points to the buffer and Argument5 gives its
// size. The part before the '.' goes to the first %s and the part after it to the second.
TEST(NumericFormatRequest, RewritesTheLiteralByHand) {
    struct Case {
        const char* format;  // null: no NumericFormat
        const char* text;
        // The size counts the terminator: "12,50" needs six bytes, so with 5 the text stays as it
        // was.
        uintptr_t size;
        const char* expected;
    };
    // In "[%s|%s]%%" the parts -3 and 25 fill the two places and %% gives one percent sign, so
    // -3.25 becomes [-3|25]%.
    const Case cases[] = {
        {"%s,%s", "12.50", 32, "12,50"},
        {"%s,%s", "1250", 32, "1250"},         // no '.'
        {"%s,%s", "12.50", 5, "12.50"},        // the result would not fit
        {"[%s|%s]%%", "-3.25", 32, "[-3|25]%"},
        {"%d%s", "12.50", 32, "12.50"},        // not a picture of texts: unchanged
        {"%s%s%s", "12.50", 32, "12.50"},      // a third %s: unchanged
        {"%n", "12.50", 32, "12.50"},
        {nullptr, "12.50", 32, "12.50"},
    };
    int n = 0;
    for (const Case& k : cases) {
        std::vector<std::pair<std::string, std::string>> dbparms;
        if (k.format) dbparms.push_back({"NumericFormat", k.format});
        Connection c(H2(), "num" + std::to_string(++n), dbparms);
        ASSERT_TRUE(c.connected());
        // The real buffer is larger than any size passed in the cases, so a result written past
        // the stated size would still stay inside it.
        char buffer[64];
        std::memset(buffer, 0, sizeof buffer);
        std::strcpy(buffer, k.text);
        c.block()->Argument1 = reinterpret_cast<uintptr_t>(buffer);
        c.block()->Argument5 = k.size;
        // The request answers 0 even where it leaves the text alone, so just the buffer tells the
        // cases apart.
        EXPECT_EQ(c.Request(291), 0) << "case " << n;
        EXPECT_STREQ(buffer, k.expected) << "case " << n << " " << (k.format ? k.format : "(none)");
    }
}

}  // namespace
