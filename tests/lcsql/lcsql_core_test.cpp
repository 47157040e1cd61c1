// lcsql's own logic without a database: the command line, the DBParm value
// rule, statement splitting and classification, value texts, CSV and the
// aligned table, the class path.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>

#include "classpath.h"
#include "options.h"
#include "output.h"
#include "runcore/column_records.h"
#include "runcore/decimal.h"
#include "statements.h"

namespace {

using lcsql::Cell;
using lcsql::Options;
using lcsql::ParseResult;

ParseResult Parse(std::vector<std::string> args, Options* options, std::string* error = nullptr) {
    std::string ignored;
    return lcsql::ParseOptions(args, options, error ? error : &ignored);
}

TEST(LcsqlOptions, WithoutDriverAndUrlUsesTheEmbeddedDatabase) {
    Options o;
    ASSERT_EQ(Parse({"--csv", "-e", "select 1", "-f", "a.sql", "-e", "select 2"}, &o), ParseResult::kRun);
    EXPECT_EQ(o.driver, lcsql::kDefaultDriver);
    EXPECT_EQ(o.url, lcsql::kDefaultUrl);
    EXPECT_TRUE(o.csv);
    ASSERT_EQ(o.sources.size(), 3u);
    EXPECT_FALSE(o.sources[0].isFile);
    EXPECT_EQ(o.sources[0].value, "select 1");
    EXPECT_TRUE(o.sources[1].isFile);
    EXPECT_EQ(o.sources[1].value, "a.sql");
    EXPECT_EQ(o.sources[2].value, "select 2");
}

TEST(LcsqlOptions, TakesDriverUrlUserPasswordVariableAndDbParmsInOrder) {
    Options o;
    ASSERT_EQ(Parse({"--driver", "org.x.D", "--url", "jdbc:x:y", "--user", "sa", "--password-env", "PW",
                     "--dbparm", "Async=1", "--dbparm", "TrimSpaces=no"},
                    &o),
              ParseResult::kRun);
    EXPECT_EQ(o.driver, "org.x.D");
    EXPECT_EQ(o.url, "jdbc:x:y");
    EXPECT_EQ(o.user, "sa");
    EXPECT_EQ(o.passwordEnv, "PW");
    ASSERT_EQ(o.dbparms.size(), 2u);
    EXPECT_EQ(o.dbparms[0].name, "Async");
    EXPECT_TRUE(o.dbparms[0].isNumber);
    EXPECT_EQ(o.dbparms[0].number, 1);
    EXPECT_EQ(o.dbparms[1].name, "TrimSpaces");
    EXPECT_FALSE(o.dbparms[1].isNumber);
    EXPECT_EQ(o.dbparms[1].text, "no");
    EXPECT_TRUE(o.sources.empty());  // statements from standard input
}

TEST(LcsqlOptions, BadUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {"--driver", "org.x.D"},               // a driver without a URL
        {"--url", "jdbc:x:y"},                 // a URL without a driver
        {"--password", "secret"},              // never a password on the command line
        {"--password=secret"},
        {"-e"},                                // a missing value
        {"--dbparm", "NoEquals"},
        {"--dbparm", "=1"},
        {"--password-env", ""},
        {"--bogus"},
    };
    for (const auto& args : cases) {
        Options o;
        std::string error;
        EXPECT_EQ(Parse(args, &o, &error), ParseResult::kUsage) << args[0];
        EXPECT_FALSE(error.empty());
    }
    Options o;
    std::string error;
    Parse({"--password", "secret"}, &o, &error);
    EXPECT_EQ(error.find("secret"), std::string::npos);
    EXPECT_EQ(Parse({"--help"}, &o), ParseResult::kHelp);
}

TEST(LcsqlOptions, DbParmValueIsANumberOnlyWhenDigitsWithAnOptionalMinus) {
    struct Case {
        const char* setting;
        const char* name;
        bool isNumber;
        int number;
        const char* text;
    };
    const Case cases[] = {
        {"DBGetTime=30", "DBGetTime", true, 30, ""},
        {"LoginTimeOut=-5", "LoginTimeOut", true, -5, ""},
        {"Async='1'", "Async", false, 0, "1"},          // quoted: text
        {"Date=yyyy-mm-dd", "Date", false, 0, "yyyy-mm-dd"},
        {"X=12a", "X", false, 0, "12a"},
        {"X=-", "X", false, 0, "-"},
        {"X=1.5", "X", false, 0, "1.5"},
        {"X=", "X", false, 0, ""},
        {"X=99999999999", "X", false, 0, "99999999999"},  // does not fit 32 bits
        {"NumericFormat=%s,%s", "NumericFormat", false, 0, "%s,%s"},
        {"Properties=a=b", "Properties", false, 0, "a=b"},  // the first '=' splits
    };
    for (const Case& c : cases) {
        lcsql::DbParmSetting parm;
        ASSERT_TRUE(lcsql::ParseDbParm(c.setting, &parm)) << c.setting;
        EXPECT_EQ(parm.name, c.name) << c.setting;
        EXPECT_EQ(parm.isNumber, c.isNumber) << c.setting;
        if (c.isNumber) EXPECT_EQ(parm.number, c.number) << c.setting;
        else EXPECT_EQ(parm.text, c.text) << c.setting;
    }
}

TEST(LcsqlStatements, SplitsAtSemicolonsOutsideQuotesAndComments) {
    auto s = lcsql::SplitStatements(
        "create table t (a varchar(9));\n"
        "insert into t values ('x;y');  -- a comment; not a cut\n"
        "insert into \"odd;name\" values ('it''s;');\n"
        "/* block ; comment */ select 1;;\n"
        "  select 2  ");
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0], "create table t (a varchar(9))");
    EXPECT_EQ(s[1], "insert into t values ('x;y')");
    EXPECT_EQ(s[2], "-- a comment; not a cut\ninsert into \"odd;name\" values ('it''s;')");
    EXPECT_EQ(s[3], "/* block ; comment */ select 1");
    EXPECT_EQ(s[4], "select 2");
}

TEST(LcsqlStatements, FeedingLineByLineGivesStatementsWhenTheyEnd) {
    lcsql::StatementSplitter splitter;
    std::vector<std::string> out;
    splitter.Feed("select 'a\n", &out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(splitter.InStatement());
    splitter.Feed("b;' from t;\n", &out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], "select 'a\nb;' from t");
    EXPECT_FALSE(splitter.InStatement());
    splitter.Feed("-- only a comment\n", &out);
    splitter.Finish(&out);
    EXPECT_EQ(out.size(), 1u);
}

TEST(LcsqlStatements, QueriesByFirstWordOrProcedureCall) {
    const std::set<std::string> queries = {
        "select 1", "SELECT*from t", "  with x as (select 1) select * from x", "values (1)",
        "table t", "-- c\nselect 1", "/* c */ Values 1", "{call p(1)}", "{?=call f()}", "execute p 1",
    };
    const std::set<std::string> others = {
        "insert into t values (1)", "create table selected (a int)", "update t set a = 1",
        "selection", "delete from t", "call p()",
    };
    for (const auto& q : queries) EXPECT_TRUE(lcsql::IsQueryStatement(q)) << q;
    for (const auto& o : others) EXPECT_FALSE(lcsql::IsQueryStatement(o)) << o;
}

TEST(LcsqlOutput, ValuesPrintByTheirType) {
    int32_t i = -42;
    int16_t s = -7;
    uint16_t us = 65535;
    int8_t tiny = -3;
    double d = 0.1;
    float f = 0.1f;
    EXPECT_EQ(lcsql::FormatValue(5, 0, &i, 4), "-42");
    EXPECT_EQ(lcsql::FormatValue(22, 0, &i, 4), "-42");
    EXPECT_EQ(lcsql::FormatValue(6, 0, &s, 2), "-7");
    EXPECT_EQ(lcsql::FormatValue(19, 0, &us, 2), "65535");
    EXPECT_EQ(lcsql::FormatValue(11, 0, &tiny, 1), "-3");
    EXPECT_EQ(lcsql::FormatValue(3, 0, &d, 8), "0.1");
    EXPECT_EQ(lcsql::FormatValue(21, 0, &f, 4), "0.1");
    char text[8] = {'a', 'b', 0, 'x', 'x', 'x', 'x', 'x'};  // bytes after the terminator are not printed
    EXPECT_EQ(lcsql::FormatValue(1, 0, text, 8), "ab");
    char full[3] = {'a', 'b', 'c'};  // no terminator within the variable: the variable's bytes
    EXPECT_EQ(lcsql::FormatValue(2, 0, full, 3), "abc");

    DateTimeValue date = {};
    date.Year = 99;
    date.Month = 12;
    date.Day = 29;
    date.Hour = LC_DATETIME_NO_TIME;
    EXPECT_EQ(lcsql::FormatValue(7, 0, &date, 12), "1999-12-29");
    DateTimeValue time = {};
    time.Year = LC_DATETIME_NO_DATE;
    time.Hour = 8;
    time.Minute = 5;
    time.Second = 9;
    EXPECT_EQ(lcsql::FormatValue(8, 0, &time, 12), "08:05:09");
    DateTimeValue both = {};
    both.Year = 124;
    both.Month = 2;
    both.Day = 29;
    both.Hour = 23;
    both.Minute = 59;
    both.Second = 1;
    EXPECT_EQ(lcsql::FormatValue(9, 0, &both, 12), "2024-02-29 23:59:01");

    for (int notRead : {14, 15, 16, 17, 10, 12, 13})
        EXPECT_EQ(lcsql::FormatValue(notRead, 0, text, 8), lcsql::kNotFetched) << notRead;
}

TEST(LcsqlOutput, DecimalsPrintWithTheColumnsScale) {
    struct Case {
        const char* text;
        int scale;
        const char* printed;
    };
    const Case cases[] = {
        {"12.5", 2, "12.50"}, {"7", 2, "7.00"},      {"-0.001", 3, "-0.001"},
        {"12.50", 0, "12.5"}, {"3.000", 1, "3.0"},   {"123456789012345678", 0, "123456789012345678"},
        {"-5", 0, "-5"},      {"0.0", 0, "0"},
    };
    for (const Case& c : cases) {
        RuntimeDecimal decimal = {};
        ASSERT_NE(rtDecimalFromText(&decimal, c.text), nullptr) << c.text;
        EXPECT_EQ(lcsql::FormatValue(4, c.scale, &decimal, 16), c.printed) << c.text;
    }
}

TEST(LcsqlOutput, FloatingValuesReadBackToTheSameValue) {
    const double doubles[] = {0.1, 1.0 / 3, 1e300, -2.5e-308, 123456789.125, 5e-324, 100.0};
    for (double d : doubles) {
        std::string text = lcsql::ShortestDouble(d);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
        // One place fewer no longer reads back (or the text is already minimal).
        EXPECT_LE(text.size(), 24u);
    }
    EXPECT_EQ(lcsql::ShortestDouble(100.0), "100");
    EXPECT_EQ(lcsql::ShortestDouble(0.001), "0.001");
    EXPECT_EQ(lcsql::ShortestDouble(123456789.125), "123456789.125");
    EXPECT_EQ(lcsql::ShortestDouble(1e300), "1e+300");
    EXPECT_EQ(lcsql::ShortestDouble(-2.5), "-2.5");
    EXPECT_EQ(lcsql::ShortestDouble(0.0), "0");
    EXPECT_EQ(lcsql::ShortestDouble(1.0 / 3), "0.3333333333333333");
    const float floats[] = {0.1f, 1.0f / 3, 3.4e38f, 16777217.0f};
    for (float f : floats) {
        std::string text = lcsql::ShortestFloat(f);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
    }
    EXPECT_EQ(lcsql::ShortestFloat(1.0f / 3), "0.33333334");
}

TEST(LcsqlOutput, CsvFollowsRfc4180) {
    EXPECT_EQ(lcsql::CsvField("plain"), "plain");
    EXPECT_EQ(lcsql::CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(lcsql::CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(lcsql::CsvField("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(lcsql::CsvField(" padded"), "\" padded\"");

    std::ostringstream out;
    lcsql::CsvPrinter printer(out);
    printer.Begin({{"id", true}, {"name, full", false}});
    printer.Row({Cell("1"), Cell()});           // NULL: an empty field
    printer.Row({Cell("2"), Cell("")});         // an empty text: a quoted empty field
    printer.Row({Cell("3"), Cell("\xC3\xA9t\xC3\xA9")});
    printer.End();
    EXPECT_EQ(out.str(), "id,\"name, full\"\r\n1,\r\n2,\"\"\r\n3,\xC3\xA9t\xC3\xA9\r\n");
}

TEST(LcsqlOutput, TableAlignsByCharactersAndCountsRows) {
    std::ostringstream out;
    lcsql::TablePrinter printer(out);
    printer.Begin({{"id", true}, {"name", false}});
    printer.Row({Cell("1"), Cell("\xC3\xA9t\xC3\xA9")});  // three characters, five bytes
    printer.Row({Cell("100"), Cell()});
    printer.End();
    EXPECT_EQ(out.str(),
              " id | name\n"
              "----+-----\n"
              "  1 | \xC3\xA9t\xC3\xA9\n"
              "100 | NULL\n"
              "(2 rows)\n");
}

TEST(LcsqlOutput, ErrorLineKeepsOneLine) {
    EXPECT_EQ(lcsql::ErrorLine("Table \"X\" not found;\r\nSQL statement:\nselect", -1, 42102),
              "error: Table \"X\" not found;  SQL statement: select [SqlCode -1, ReturnCode 42102]");
}

std::set<std::string> g_files;
bool Exists(const char* path) { return g_files.count(path) != 0; }

TEST(LcsqlClassPath, FindsTheJarBesideTheProgramOrInstalledAndAddsExistingDrivers) {
    g_files = {"/opt/x/bin/lcjdbc.jar", "/usr/share/java/h2.jar"};
    EXPECT_EQ(lcsql::BuildClassPath("/opt/x/bin/lcsql", {"/usr/share/java/h2.jar", "/usr/share/java/gone.jar"},
                                    &Exists),
              "/opt/x/bin/lcjdbc.jar:/usr/share/java/h2.jar");
    g_files = {"/opt/x/share/lcjdbc/lcjdbc.jar"};
    EXPECT_EQ(lcsql::BuildClassPath("/opt/x/bin/lcsql", {}, &Exists), "/opt/x/share/lcjdbc/lcjdbc.jar");
    g_files = {};
    EXPECT_EQ(lcsql::BuildClassPath("/opt/x/bin/lcsql", {"/usr/share/java/h2.jar"}, &Exists), "");
    EXPECT_EQ(lcsql::BuildClassPath("", {}, &Exists), "");
}

}  // namespace
