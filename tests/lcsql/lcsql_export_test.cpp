// lcsql's CSV of one table of edge values, on each database, compared byte
// for byte with the CSV stored beside this test (fixtures/export_<db>.csv):
// limits of integers, decimals and doubles (the shortest text that reads
// back, with and without an exponent), accented and 4-byte text at the
// column's full length, fields that must be quoted, NULL and the empty text.
// This executable starts no VM itself; each lcsql run starts its own.
//
// With LC_WRITE_EXPECTED=1 the test writes what lcsql printed into the
// fixture instead, and fails so that a run which wrote never passes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Database {
    const char* name;
    std::vector<std::string> connect;  // lcsql's options that reach it; empty for PostgreSQL
};

const Database kDatabases[] = {
    {"H2", {"--driver", "org.h2.Driver", "--url", "jdbc:h2:mem:lcexport"}},
    {"HSQLDB", {"--driver", "org.hsqldb.jdbc.JDBCDriver", "--url", "jdbc:hsqldb:mem:lcexport", "--user", "SA"}},
    {"Derby", {"--driver", "org.apache.derby.jdbc.EmbeddedDriver", "--url", "jdbc:derby:memory:lcexport;create=true"}},
    {"SQLite", {"--driver", "org.sqlite.JDBC", "--url", "jdbc:sqlite::memory:"}},
    {"PostgreSQL", {}},
};

// `n` characters of four UTF-8 bytes (U+1F600).
std::string FourByte(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\xF0\x9F\x98\x80";
    return s;
}

class Export : public ::testing::TestWithParam<Database> {
protected:
    bool is(const char* name) const { return std::strcmp(GetParam().name, name) == 0; }

    // A date literal the database takes (SQLite keeps dates as texts that
    // its driver reads in one form).
    std::string Date(const char* text) const {
        if (is("SQLite")) return std::string("'") + text + " 00:00:00.000'";
        if (is("Derby")) return std::string("'") + text + "'";
        return std::string("date '") + text + "'";
    }

    // The statements: the table, its rows, and the query lcsql prints.
    std::vector<std::string> Script() const {
        // A varchar(20) full of 4-byte characters: the databases that count
        // UTF-16 units take ten, PostgreSQL twenty.
        std::string fourByte = FourByte(is("PostgreSQL") ? 20 : 10);
        const char* dbl = is("PostgreSQL") ? "double precision" : "double";
        std::vector<std::string> rows = {
            "1, 'row 1', 1.25, " + Date("2000-01-02") + ", 0.14285714285714285",
            "2147483647, '\xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C\xC3\xA7\xC3\xB1\xC3\x9F\xC3\x86\xC3\x98"
            "\xC3\xA5\xC3\xA8\xC3\xAC\xC3\xB2\xC3\xB9\xC3\xBF\xC4\x80\xC4\x92\xC4\xAA\xC5\x8C', 9999999999.99, " +
                Date("9999-12-31") + ", 1.7976931348623157E308",
            "-2147483648, '" + fourByte + "', -9999999999.99, " + Date("1900-01-01") + ", -2.2250738585072014E-308",
            "3, null, null, null, null",
            "4, '', 0, " + Date("2000-02-29") + ", 0",
            "5, 'a,b \"c\"', 0.01, " + Date("1970-01-01") + ", -0.5",
            "6, ' lead', -0.01, " + Date("2024-12-31") + ", 0.0000001",
            "7, 'trail ', 123.4, " + Date("1999-12-29") + ", 100000000000000000",
            "8, 'two\nlines', 100, " + Date("2038-01-19") + ", 123456789.125",
        };
        std::vector<std::string> script;
        if (is("PostgreSQL")) script.push_back("drop table if exists lc_export");
        script.push_back(std::string("create table lc_export (i integer, s varchar(20), d decimal(12,2), "
                                     "dt date, f ") + dbl + ")");
        for (const std::string& r : rows) script.push_back("insert into lc_export values (" + r + ")");
        script.push_back("select i, s, d, dt, f from lc_export order by i");
        return script;
    }

    // The options that reach the database; false when it cannot be reached here.
    bool Connect(std::vector<std::string>* args) const {
        if (!is("PostgreSQL")) {
            *args = GetParam().connect;
            return true;
        }
        const char* url = std::getenv("LC_PG_URL");
        const char* user = std::getenv("LC_PG_USER");
        if (!url || !user) return false;
        *args = {"--driver", "org.postgresql.Driver", "--url", url, "--user", user, "--password-env",
                 "LC_PG_PASSWORD"};
        return true;
    }
};

TEST_P(Export, CsvIsTheStoredOneByteForByte) {
    std::vector<std::string> args;
    if (!Connect(&args)) GTEST_SKIP() << "no PostgreSQL server (LC_PG_URL unset)";
    args.push_back("--csv");
    for (const std::string& s : Script()) {
        args.push_back("-e");
        args.push_back(s);
    }
    std::string base = std::string(LC_TEST_BINARY_DIR) + "/lcsql_export_" + GetParam().name;
    std::string command = Quoted(LCSQL_PATH);
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " </dev/null >" + Quoted(base + ".out") + " 2>" + Quoted(base + ".err");
    int status = std::system(command.c_str());
    std::string out = Contents(base + ".out");
    std::string err = Contents(base + ".err");
    std::remove((base + ".out").c_str());
    std::remove((base + ".err").c_str());
    ASSERT_EQ(status, 0) << err;
    for (const char* warning : {"WARNING in native method", "JNI local refs", "WARNING: JNI"})
        EXPECT_EQ(err.find(warning), std::string::npos) << err;

    std::string fixture = std::string(LC_TEST_SOURCE_DIR) + "/fixtures/export_" + GetParam().name + ".csv";
    const char* write = std::getenv("LC_WRITE_EXPECTED");
    if (write && std::strcmp(write, "1") == 0) {
        std::ofstream(fixture, std::ios::binary) << out;
        FAIL() << "wrote " << fixture << "; run again without LC_WRITE_EXPECTED to compare";
    }
    std::string expected = Contents(fixture);
    ASSERT_FALSE(expected.empty()) << "no stored CSV at " << fixture;
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(All, Export, ::testing::ValuesIn(kDatabases),
                         [](const ::testing::TestParamInfo<Database>& info) { return info.param.name; });

}  // namespace
