// Fetches that cross the ways rows are moved: thousands of rows, rows large
// enough to leave a block early or to be read column by column, and
// failures of one row (a value the driver cannot convert, a text that does
// not fit, a decimal the run-time cannot hold) that must land on that row
// while the rows around it arrive whole. The test executable runs once with
// rows moved in blocks and once per column; the expectations are the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "connection.h"
#include "runcore/column_records.h"
#include "runcore/decimal.h"

namespace {

using stmttest::Bound;
using stmttest::Connection;
using stmttest::Database;
using stmttest::Read;

std::string Text(const Bound& b) { return std::string(reinterpret_cast<const char*>(b.data.data())); }

int32_t Int(const Bound& b) {
    int32_t v;
    std::memcpy(&v, b.data.data(), sizeof v);
    return v;
}

ColumnDescriptor* Descriptor(Connection& c, std::size_t i) {
    return const_cast<ColumnDescriptor*>(c.Descriptors().at(i));
}

class Blocks : public ::testing::TestWithParam<Database> {
protected:
    bool is(const char* name) const { return std::strcmp(GetParam().name, name) == 0; }
    // The servers keep their tables from one run to the next.
    void Drop(Connection& c, const char* table) {
        if (GetParam().server) c.Request(88, (std::string("drop table if exists ") + table).c_str());
    }
    // A table of one column `d` holding the digits 0 to 9, for the cross
    // joins that make many rows.
    void Digits(Connection& c, const std::string& table) {
        Drop(c, table.c_str());
        c.Exec("create table " + table + " (d integer)");
        for (int d = 0; d < 10; ++d) c.Exec("insert into " + table + " values (" + std::to_string(d) + ")");
    }
};

TEST_P(Blocks, TenThousandRowsArriveInOrderAndEndOnce) {
    LC_SKIP_UNLESS_AVAILABLE(GetParam());
    Connection c(GetParam(), "many");
    ASSERT_TRUE(c.connected()) << c.Error();
    Digits(c, "lc_digits");
    Drop(c, "lc_many");
    c.Exec("create table lc_many (k integer, t varchar(12))");
    c.Exec("insert into lc_many (k) select a.d * 1000 + b.d * 100 + e.d * 10 + f.d "
           "from lc_digits a, lc_digits b, lc_digits e, lc_digits f");
    // MariaDB's '/' divides exactly.
    c.Exec(std::string("update lc_many set t = 'odd' where ") + (is("MariaDB") ? "mod(k, 2)" : "k - (k / 2) * 2") + " = 1");
    std::vector<Bound> v;
    ASSERT_EQ(c.Describe("select k, t from lc_many order by k", &v), 0) << c.Error();
    int rows = 0;
    bool inOrder = true;
    for (;;) {
        int32_t rc = c.Request(23);
        if (rc == 1) break;
        ASSERT_EQ(rc, 0) << "row " << rows + 1 << ": " << c.Error();
        inOrder = inOrder && Int(v[0]) == rows && v[0].indicator == 0 &&
                  v[1].indicator == (rows % 2 ? 0 : -1) && Text(v[1]) == (rows % 2 ? "odd" : "");
        ++rows;
    }
    EXPECT_EQ(rows, 10000);
    EXPECT_TRUE(inOrder);
}

// Thirty thousand rows, most of them packed ahead while the rows before them
// are served: requests of another connection come between the fetches (a
// fetch of its own among them), one row fails to convert, and the result is
// closed while its rows are packed ahead and read again. Every row arrives
// once, in order, and the failure lands on its own row.
TEST_P(Blocks, RowsPackedAheadArriveInOrderAcrossOtherRequests) {
    LC_SKIP_UNLESS_AVAILABLE(GetParam());
    Connection c(GetParam(), "ahead");
    ASSERT_TRUE(c.connected()) << c.Error();
    Connection other(GetParam(), "ahead_other");
    ASSERT_TRUE(other.connected()) << other.Error();
    Digits(c, "lc_ahead_digits");
    Drop(c, "lc_ahead");
    Drop(other, "lc_ahead_log");
    c.Exec("create table lc_ahead (k integer, n varchar(10))");
    c.Exec("insert into lc_ahead (k) select a.d * 10000 + b.d * 1000 + e.d * 100 + f.d * 10 + g.d "
           "from lc_ahead_digits a, lc_ahead_digits b, lc_ahead_digits e, lc_ahead_digits f, lc_ahead_digits g "
           "where a.d < 3");
    c.Exec("update lc_ahead set n = '7'");
    const int kRows = 30000, kFailing = 21000;
    c.Exec("update lc_ahead set n = 'xyz' where k = " + std::to_string(kFailing));  // no integer
    other.Exec("create table lc_ahead_log (e integer)");
    const std::string query = "select k, n from lc_ahead order by k";

    // Reads rows from `first` on until `last` (the end of rows after it when
    // it is kRows - 1); between them the other connection works.
    std::vector<Bound> v;
    auto readRows = [&](int first, int last) {
        for (int k = first; k <= last; ++k) {
            if (k % 3000 == 1500) {
                other.Exec("insert into lc_ahead_log values (" + std::to_string(k) + ")");
                std::vector<Bound> count;
                ASSERT_EQ(other.Describe("select count(*) from lc_ahead_log", &count), 0) << other.Error();
                ASSERT_EQ(other.Request(23), 0) << other.Error();
                EXPECT_EQ(other.Request(23), 1);
            }
            int32_t rc = c.Request(23);
            if (k == kFailing && !is("SQLite")) {  // SQLite's driver reads a text that is no number as 0
                ASSERT_NE(rc, 0) << "row " << k;
                ASSERT_EQ(Int(v[0]), k);
                continue;
            }
            ASSERT_EQ(rc, 0) << "row " << k << ": " << c.Error();
            ASSERT_EQ(Int(v[0]), k);
            ASSERT_EQ(Int(v[1]), k == kFailing ? 0 : 7) << "row " << k;
        }
        if (last == kRows - 1) {
            EXPECT_EQ(c.Request(23), 1);
        }
    };
    ASSERT_EQ(c.Describe(query, &v), 0) << c.Error();
    Descriptor(c, 1)->DbiType = 5;  // n read as an integer
    readRows(0, 9999);
    // Closed by the next statement while the rows after 10,000 are packed ahead.
    c.Exec("update lc_ahead_digits set d = d where d = 0");
    ASSERT_EQ(c.Describe(query, &v), 0) << c.Error();
    Descriptor(c, 1)->DbiType = 5;
    readRows(0, kRows - 1);
}

TEST_P(Blocks, LargeRowsArriveWholeBetweenSmallOnes) {
    LC_SKIP_UNLESS_AVAILABLE(GetParam());
    Connection c(GetParam(), "large");
    ASSERT_TRUE(c.connected()) << c.Error();
    Drop(c, "lc_large");
    // MariaDB keeps a row's varchar columns within 65,535 bytes: a text column there.
    c.Exec(std::string("create table lc_large (k integer, v ") + (is("MariaDB") ? "text" : "varchar(30000)") + ")");
    const int kRows = 40;
    for (int k = 1; k <= kRows; ++k) {
        // Every fourth row small; the others 30,000 characters of one letter.
        std::string value(k % 4 == 0 ? 3 : 30000, static_cast<char>('a' + k % 26));
        c.Exec("insert into lc_large values (" + std::to_string(k) + ", '" + value + "')");
    }
    // Two columns: some tens of large rows per block. Eighteen: one row is
    // larger than a block and is read column by column.
    for (int copies : {1, 18}) {
        std::string sql = "select k";
        for (int i = 0; i < copies; ++i) sql += ", v";
        sql += " from lc_large order by k";
        std::vector<Bound> v;
        ASSERT_EQ(c.Describe(sql, &v), 0) << c.Error();
        for (int k = 1; k <= kRows; ++k) {
            ASSERT_EQ(c.Request(23), 0) << "row " << k << ": " << c.Error();
            ASSERT_EQ(Int(v[0]), k);
            std::string value(k % 4 == 0 ? 3 : 30000, static_cast<char>('a' + k % 26));
            for (int i = 1; i <= copies; ++i) {
                ASSERT_EQ(Text(v[i]), value) << "row " << k << " column " << i + 1;
                ASSERT_EQ(v[i].indicator, 0);
            }
        }
        EXPECT_EQ(c.Request(23), 1) << copies;
    }
}

TEST_P(Blocks, FailureOfOneRowLandsOnThatRow) {
    LC_SKIP_UNLESS_AVAILABLE(GetParam());
    Connection c(GetParam(), "fail");
    ASSERT_TRUE(c.connected()) << c.Error();
    Drop(c, "lc_fail");
    c.Exec("create table lc_fail (k integer, n varchar(10), t varchar(10), j integer)");
    c.Exec("insert into lc_fail values (1, '10', 'ab', 100)");
    c.Exec("insert into lc_fail values (2, 'xyz', 'ab', 200)");       // n is no integer
    c.Exec("insert into lc_fail values (3, '30', 'abcdefgh', 300)");  // t does not fit 5 bytes
    c.Exec("insert into lc_fail values (4, '40', null, 400)");
    std::vector<Bound> v;
    ASSERT_EQ(c.Describe("select k, n, t, j from lc_fail order by k", &v), 0) << c.Error();
    // The run-time reads n as an integer and gives t a variable of 5 bytes.
    Descriptor(c, 1)->DbiType = 5;
    Descriptor(c, 2)->Length = 5;

    ASSERT_EQ(c.Request(23), 0) << c.Error();
    EXPECT_EQ(Int(v[1]), 10);
    EXPECT_EQ(Text(v[2]), "ab");
    EXPECT_EQ(Int(v[3]), 100);

    v[3].data.assign(v[3].data.size(), 0xAB);
    int32_t rc = c.Request(23);
    if (is("SQLite")) {
        // SQLite's driver reads a text that is no number as 0.
        EXPECT_EQ(rc, 0) << c.Error();
        EXPECT_EQ(Int(v[1]), 0);
        EXPECT_EQ(Int(v[3]), 200);
    } else {
        EXPECT_NE(rc, 0);
        EXPECT_FALSE(c.Error().empty());
        EXPECT_EQ(Int(v[0]), 2);  // the column before the failure was stored
        EXPECT_EQ(v[3].data, std::vector<unsigned char>(v[3].data.size(), 0xAB));  // the one after was not
    }

    v[2].indicator = 12345;
    EXPECT_NE(c.Request(23), 0);  // row 3: t does not fit
    EXPECT_EQ(Int(v[0]), 3);
    EXPECT_EQ(Int(v[1]), 30);
    EXPECT_EQ(v[2].indicator, 12345);

    ASSERT_EQ(c.Request(23), 0) << c.Error();  // the fetch goes on with row 4
    EXPECT_EQ(Int(v[0]), 4);
    EXPECT_EQ(Int(v[1]), 40);
    EXPECT_EQ(v[2].indicator, -1);
    EXPECT_EQ(Text(v[2]), "");
    EXPECT_EQ(Int(v[3]), 400);
    EXPECT_EQ(c.Request(23), 1);
}

TEST_P(Blocks, DecimalTheRunTimeCannotHoldFailsItsRowOnly) {
    LC_SKIP_UNLESS_AVAILABLE(GetParam());
    if (is("SQLite")) GTEST_SKIP() << "SQLite keeps decimals as doubles";
    Connection c(GetParam(), "decimal");
    ASSERT_TRUE(c.connected()) << c.Error();
    Drop(c, "lc_wide");
    c.Exec("create table lc_wide (k integer, d decimal(30,0))");
    c.Exec("insert into lc_wide values (1, 12)");
    c.Exec("insert into lc_wide values (2, 1234567890123456789012345)");
    c.Exec("insert into lc_wide values (3, 34)");
    std::vector<Bound> v;
    ASSERT_EQ(c.Describe("select k, d from lc_wide order by k", &v), 0) << c.Error();
    ASSERT_EQ(Read(Descriptor(c, 1)->DbiType), 4);
    ASSERT_EQ(c.Request(23), 0) << c.Error();
    EXPECT_EQ(c.Request(23), 999);
    EXPECT_NE(c.Error().find("18 decimal digits"), std::string::npos) << c.Error();
    EXPECT_EQ(Int(v[0]), 2);
    ASSERT_EQ(c.Request(23), 0) << c.Error();
    EXPECT_EQ(Int(v[0]), 3);
    RuntimeDecimal d;
    std::memcpy(&d, v[1].data.data(), sizeof d);
    char text[LC_DECIMAL_TEXT_SIZE];
    ASSERT_TRUE(rtDecimalToText(text, &d));
    EXPECT_STREQ(text, "34");
    EXPECT_EQ(c.Request(23), 1);
}

// Unsigned variables hold 0 to 65535 (DbiType 19) and 0 to 4294967295
// (DbiType 20): such values arrive whole, past the signed range too; a value
// outside, or with a fraction, fails its row naming the column, and the rows
// after it arrive.
TEST_P(Blocks, UnsignedVariablesHoldTheirWholeRange) {
    LC_SKIP_UNLESS_AVAILABLE(GetParam());
    Connection c(GetParam(), "unsigned");
    ASSERT_TRUE(c.connected()) << c.Error();
    Drop(c, "lc_unsigned");
    c.Exec("create table lc_unsigned (k integer, s integer, l bigint, d decimal(12,1))");
    struct Row {
        const char* values;  // s, l and d
        uint16_t s;          // what arrives, when the row arrives
        uint32_t l, d;
        int refusedColumn;   // 0: the row arrives
        const char* refused;  // the refused value's text
        const char* range;    // the range of its variable
    };
    const Row rows[] = {
        {"65535, 4294967295, 4294967295", 65535, 4294967295u, 4294967295u, 0, "", ""},
        {"32768, 2147483648, 2147483648", 32768, 2147483648u, 2147483648u, 0, "", ""},
        {"0, 0, 7", 0, 0, 7, 0, "", ""},
        {"-1, 0, 0", 0, 0, 0, 2, "-1", "65535"},
        {"65536, 0, 0", 0, 0, 0, 2, "65536", "65535"},
        {"0, 4294967296, 0", 0, 0, 0, 3, "4294967296", "4294967295"},
        {"0, -1, 0", 0, 0, 0, 3, "-1", "4294967295"},
        {"0, 0, 1.5", 0, 0, 0, 4, "1.5", "4294967295"},
        {"1, 2, 3", 1, 2, 3, 0, "", ""},
    };
    int k = 0;
    for (const Row& r : rows) c.Exec("insert into lc_unsigned values (" + std::to_string(++k) + ", " + r.values + ")");
    c.Exec("insert into lc_unsigned values (" + std::to_string(++k) + ", null, null, null)");
    std::vector<Bound> v;
    ASSERT_EQ(c.Describe("select k, s, l, d from lc_unsigned order by k", &v), 0) << c.Error();
    Descriptor(c, 1)->DbiType = 19;
    Descriptor(c, 2)->DbiType = 20;
    Descriptor(c, 3)->DbiType = 20;
    k = 0;
    for (const Row& r : rows) {
        ++k;
        for (Bound& b : v) b.data.assign(b.data.size(), 0xAB);
        int32_t rc = c.Request(23);
        if (r.refusedColumn) {
            const char* name = Descriptor(c, static_cast<std::size_t>(r.refusedColumn) - 1)->Name;
            EXPECT_EQ(rc, 999) << "row " << k;
            EXPECT_EQ(c.Error(), "The value " + std::string(r.refused) + " of column " + std::to_string(r.refusedColumn) +
                                     " (" + name + ") is outside the range 0 to " + r.range + " of its variable.")
                << "row " << k;
            continue;
        }
        ASSERT_EQ(rc, 0) << "row " << k << ": " << c.Error();
        uint16_t s;
        uint32_t l, d;
        std::memcpy(&s, v[1].data.data(), sizeof s);
        std::memcpy(&l, v[2].data.data(), sizeof l);
        std::memcpy(&d, v[3].data.data(), sizeof d);
        EXPECT_EQ(Int(v[0]), k);
        EXPECT_EQ(s, r.s) << "row " << k;
        EXPECT_EQ(l, r.l) << "row " << k;
        EXPECT_EQ(d, r.d) << "row " << k;
        EXPECT_EQ(v[1].indicator, 0);
        EXPECT_EQ(v[3].indicator, 0);
    }
    ASSERT_EQ(c.Request(23), 0) << c.Error();
    EXPECT_EQ(v[1].indicator, -1);
    EXPECT_EQ(v[2].indicator, -1);
    EXPECT_EQ(v[3].indicator, -1);
    EXPECT_EQ(c.Request(23), 1);
}

// The dates of one column over many rows: a value that fails after others
// converted fails its row naming the column, and NULLs and the rows after it
// arrive; the old calendar's last days and year 1 keep their day.
TEST_P(Blocks, DatesOfManyRowsKeepTheirDayAndFailOnlyTheirRow) {
    LC_SKIP_UNLESS_AVAILABLE(GetParam());
    Connection c(GetParam(), "dates");
    ASSERT_TRUE(c.connected()) << c.Error();
    Drop(c, "lc_dates");
    c.Exec("create table lc_dates (k integer, d date)");
    // H2 and PostgreSQL hold years past 9999, which the run-time's date record does not.
    const bool wideYears = is("H2") || is("PostgreSQL");
    struct Row {
        const char* date;  // null: SQL NULL
        int year, month, day;
        bool refused;
    };
    std::vector<Row> rows = {
        {"2000-01-31", 2000, 1, 31, false}, {nullptr, 0, 0, 0, false},     {"1582-10-04", 1582, 10, 4, false},
        {"1582-10-15", 1582, 10, 15, false}, {"0001-01-01", 1, 1, 1, false}, {"9999-12-31", 9999, 12, 31, false},
    };
    if (wideYears) rows.insert(rows.begin() + 3, Row{"40000-01-01", 0, 0, 0, true});
    if (is("MariaDB")) rows.erase(rows.begin() + 2, rows.begin() + 5);  // its dates begin with year 1000
    rows.push_back({"2024-02-29", 2024, 2, 29, false});
    int k = 0;
    for (const Row& r : rows) {
        std::string value = r.date ? std::string(is("SQLite") || is("Derby") ? "'" : "date '") + r.date + "'" : "null";
        c.Exec("insert into lc_dates values (" + std::to_string(++k) + ", " + value + ")");
    }
    std::vector<Bound> v;
    ASSERT_EQ(c.Describe("select k, d from lc_dates order by k", &v), 0) << c.Error();
    ASSERT_EQ(Read(Descriptor(c, 1)->DbiType), 7);
    k = 0;
    for (const Row& r : rows) {
        ++k;
        v[1].data.assign(v[1].data.size(), 0xAB);
        int32_t rc = c.Request(23);
        if (r.refused) {
            EXPECT_EQ(rc, 999) << "row " << k;
            EXPECT_NE(c.Error().find("column 2"), std::string::npos) << c.Error();
            continue;
        }
        ASSERT_EQ(rc, 0) << "row " << k << ": " << c.Error();
        EXPECT_EQ(Int(v[0]), k);
        if (!r.date) {
            EXPECT_EQ(v[1].indicator, -1) << "row " << k;
            continue;
        }
        DateTimeValue d;
        std::memcpy(&d, v[1].data.data(), sizeof d);
        EXPECT_EQ(v[1].indicator, 0) << "row " << k;
        EXPECT_EQ(d.Year + 1900, r.year) << "row " << k;
        EXPECT_EQ(d.Month, r.month) << "row " << k;
        EXPECT_EQ(d.Day, r.day) << "row " << k;
    }
    EXPECT_EQ(c.Request(23), 1);
}

// MariaDB's unsigned columns past the signed range, which its driver will
// not read as a Java short or int.
TEST_P(Blocks, UnsignedColumnsArriveWholeInUnsignedVariables) {
    LC_SKIP_UNLESS_AVAILABLE(GetParam());
    if (!is("MariaDB")) GTEST_SKIP() << "unsigned columns are MariaDB's";
    Connection c(GetParam(), "unsigned_columns");
    ASSERT_TRUE(c.connected()) << c.Error();
    Drop(c, "lc_unsigned_columns");
    c.Exec("create table lc_unsigned_columns (s smallint unsigned, l int unsigned)");
    c.Exec("insert into lc_unsigned_columns values (65535, 4294967295)");
    std::vector<Bound> v;
    ASSERT_EQ(c.Describe("select s, l from lc_unsigned_columns", &v), 0) << c.Error();
    Descriptor(c, 0)->DbiType = 19;
    Descriptor(c, 1)->DbiType = 20;
    ASSERT_EQ(c.Request(23), 0) << c.Error();
    uint16_t s;
    uint32_t l;
    std::memcpy(&s, v[0].data.data(), sizeof s);
    std::memcpy(&l, v[1].data.data(), sizeof l);
    EXPECT_EQ(s, 65535);
    EXPECT_EQ(l, 4294967295u);
    EXPECT_EQ(c.Request(23), 1);
}

INSTANTIATE_TEST_SUITE_P(All, Blocks, ::testing::ValuesIn(stmttest::kDatabases),
                         [](const ::testing::TestParamInfo<Database>& info) { return info.param.name; });

}  // namespace
