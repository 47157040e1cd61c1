// Parameter binding through LC_DB_Rout on H2, HSQLDB, Derby, SQLite and the
// PostgreSQL and MariaDB servers: every DbiType inserted and read back,
// repeated binds that send only what changed, NULLs, binary values with zero
// bytes, values too long, and new statements that get every value. On
// MariaDB the rows bound are also read by the server's own client, so the
// values are checked as the server stores them.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "bind_support.h"
#include "dbi/core/bind.h"
#include "dbi/core/statement.h"
#include "tests/support/mariadb_client.h"

namespace {

using lctest::Block;
using lctest::Driver;
using lctest::Params;
using lctest::Read;

// The Set calls that binding sent, as "index:call".
std::vector<std::string> g_sent;

void RecordSent(void*, int index, const char* call) {
    g_sent.push_back(std::to_string(index) + ":" + call);
}

// The columns of the test table and the DbiType bound to each, in order.
struct Column {
    const char* name;  // column name
    const char* type;  // SQL type ("BIN" and "DBL" stand for the driver's own)
    int32_t dbiType;   // the DbiType bound to it
    char form;         // how it is read back (see Block::Rows)
};

const std::vector<Column>& Columns() {
    static const std::vector<Column> columns = {
        {"id", "INTEGER", 5, 'i'},        {"c1", "VARCHAR(40)", 1, 's'},   {"c2", "VARCHAR(40)", 2, 's'},
        {"f", "DBL", 3, 'f'},             {"d", "DECIMAL(12,2)", 4, 'f'},  {"s", "SMALLINT", 6, 'i'},
        {"dt", "DATE", 7, 'D'},           {"tm", "TIME", 8, 'T'},          {"ts", "TIMESTAMP", 9, 'S'},
        {"lt", "VARCHAR(400)", 14, 's'},  {"b", "BIN", 15, 'b'},           {"u", "SMALLINT", 19, 'i'},
        {"ul", "INTEGER", 20, 'i'},       {"r", "REAL", 21, 'f'},          {"lg", "INTEGER", 22, 'i'},
        {"t18", "VARCHAR(40)", 18, 's'},
        // Tiny integers, bits and money are bound as their texts.
        {"ti", "VARCHAR(20)", 11, 's'},   {"bt", "VARCHAR(20)", 16, 's'},  {"mn", "VARCHAR(20)", 17, 's'},
    };
    return columns;
}

// Bytes with zeros inside and at both ends.
const std::string kBinary("\0\x01\x02\0\xff\0abc\0", 10);

class Binding : public ::testing::TestWithParam<Driver> {
protected:
    void SetUp() override {
        const Driver& d = GetParam();
        LC_SKIP_UNLESS_AVAILABLE(*d.db);
        ASSERT_TRUE(b.Connect(d)) << b.tb->ErrorText;
        table = lctest::Unique("lcbind");
        std::string ddl = "create table " + table + " (";
        std::string insert = "insert into " + table + " values (";
        for (size_t i = 0; i < Columns().size(); ++i) {
            const Column& c = Columns()[i];
            std::string type = c.type;
            if (type == "BIN") type = d.binary;
            if (type == "DBL") type = d.dbl;
            ddl += std::string(i ? ", " : "") + c.name + " " + type;
            insert += i ? ",?" : "?";
            forms += c.form;
            select += std::string(i ? ", " : "select ") + c.name;
        }
        ASSERT_EQ(b.Exec(ddl + ")"), "");
        insertText = insert + ")";
        select += " from " + table + " order by id";
        dbi::SetBindSendObserver(RecordSent, nullptr);
        g_sent.clear();
    }
    void TearDown() override { dbi::SetBindSendObserver(nullptr, nullptr); }

    // One value for every column; `id` and `n` vary the values.
    void FillAll(Params& p, int32_t id, int n) {
        p.Int(5, id, "id");
        p.Text(1, "char " + std::to_string(n), "c1");
        p.Text(2, "vchar " + std::to_string(n), "c2");
        p.Double(1.5 + n, "f");
        p.Decimal((std::to_string(12 + n) + ".25").c_str(), "d");
        p.Short(6, static_cast<int16_t>(-7 - n), "s");
        p.Add(7, Params::DateTime(2024, 2, 29, 0, 0, 0), 12, "dt");
        p.Add(8, Params::DateTime(0, 0, 0, 13, 45, 30 + n), 12, "tm");
        p.Add(9, Params::DateTime(1999, 12, 31, 23, 59, 58), 12, "ts");
        p.Text(14, std::string(300, 'L'), "lt");
        p.Add(15, kBinary, static_cast<int32_t>(kBinary.size()), "b");
        p.Short(19, 65, "u");
        p.Int(20, 100000 + n, "ul");
        p.Float(2.5f, "r");
        p.Int(22, -123456, "lg");
        p.Text(18, "ts text", "t18");
        p.Text(11, std::to_string(12 + n), "ti");
        p.Text(16, "1", "bt");
        p.Text(17, "1234.50", "mn");
    }
    // The row FillAll(id, n) reads back as.
    std::vector<std::string> Expected(int32_t id, int n) {
        char f[32];
        std::snprintf(f, sizeof f, "%g", 1.5 + n);
        char d[32];
        std::snprintf(d, sizeof d, "%g", 12 + n + 0.25);
        return {std::to_string(id), "char " + std::to_string(n), "vchar " + std::to_string(n), f, d,
                std::to_string(-7 - n), "2024-02-29", "13:45:" + std::to_string(30 + n), "1999-12-31 23:59:58",
                std::string(300, 'L'), lctest::Hex(kBinary), "65", std::to_string(100000 + n), "2.5", "-123456",
                "ts text", std::to_string(12 + n), "1", "1234.50"};
    }
    // Sends request `code` with the list of `p` (a 244 list is given back here).
    void Bind(uint32_t code, Params& p) {
        RuntimeList* list = p.Make(b.tb);
        b.tb->Argument1 = reinterpret_cast<uintptr_t>(list);
        if (code == 224) {
            b.RunSql(224, insertText);
        } else {
            b.Run(code);
            lcstg_list_free_all(list);
        }
        b.tb->Argument1 = 0;
    }
    void Execute() {
        b.Run(5);
        EXPECT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    }

    Block b;
    std::string table, insertText, select, forms;
};

TEST_P(Binding, EveryTypeIsInsertedAndReadBack) {
    Params p;
    FillAll(p, 1, 0);
    Bind(224, p);
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    EXPECT_EQ(g_sent.size(), Columns().size());
    EXPECT_NE(b.Ext()->RuntimeObject1, nullptr);
    Execute();
    EXPECT_EQ(Read(b.Ext()->AffectedRows), 1);
    // The execute gave the list and the cache back to the run-time.
    EXPECT_EQ(b.Ext()->RuntimeObject1, nullptr);
    EXPECT_EQ(b.Ext()->RuntimeObject2, nullptr);
    auto rows = b.Rows(select, forms);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], Expected(1, 0));
}

TEST_P(Binding, RepeatedBindsSendOnlyWhatChanged) {
    Params p;
    FillAll(p, 1, 0);
    b.RunSql(243, insertText);
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    Bind(244, p);
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    EXPECT_EQ(g_sent.size(), Columns().size());
    Execute();

    // The same values again: nothing goes out, and the statement still runs.
    g_sent.clear();
    Bind(244, p);
    EXPECT_EQ(g_sent, std::vector<std::string>{});
    Execute();

    // Two values change: only they go out.
    g_sent.clear();
    p[0].bytes = Params::Bytes(int32_t{3});
    p[10].bytes = std::string("\0\0", 2);
    p[10].length = 2;
    Bind(244, p);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"1:SetInt", "11:SetStream"}));
    Execute();

    // A NULL goes out once; the value it had before is sent again after it.
    g_sent.clear();
    p[0].bytes = Params::Bytes(int32_t{4});
    p[2].isNull = true;
    Bind(244, p);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"1:SetInt", "3:SetNull"}));
    Execute();
    g_sent.clear();
    p[0].bytes = Params::Bytes(int32_t{5});
    Bind(244, p);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"1:SetInt"}));
    Execute();
    g_sent.clear();
    p[0].bytes = Params::Bytes(int32_t{6});
    p[2].isNull = false;
    Bind(244, p);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"1:SetInt", "3:SetString"}));
    Execute();

    // A longer text than the buffer took grows it and goes out.
    g_sent.clear();
    p[0].bytes = Params::Bytes(int32_t{7});
    p[9].bytes = std::string(399, 'M');
    p[9].length = 399;
    Bind(244, p);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"1:SetInt", "10:SetString"}));
    Execute();

    auto rows = b.Rows(select, forms);
    ASSERT_EQ(rows.size(), 7u);
    std::vector<std::string> first = Expected(1, 0);
    EXPECT_EQ(rows[0], first);
    EXPECT_EQ(rows[1], first);
    std::vector<std::string> third = first;
    third[0] = "3";
    third[10] = "0000";
    EXPECT_EQ(rows[2], third);
    std::vector<std::string> fourth = third;
    fourth[0] = "4";
    fourth[2] = "NULL";
    EXPECT_EQ(rows[3], fourth);
    fourth[0] = "5";
    EXPECT_EQ(rows[4], fourth);
    third[0] = "6";
    EXPECT_EQ(rows[5], third);
    third[0] = "7";
    third[9] = std::string(399, 'M');
    EXPECT_EQ(rows[6], third);
}

TEST_P(Binding, ANegativeZeroAfterZeroIsSent) {
    b.RunSql(243, insertText);
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    // The double and the float, each as the one before it and as the next.
    struct Case {
        double f;
        float r;
        std::vector<std::string> sent;  // the calls after the id's
    };
    const Case cases[] = {
        {0.0, 0.0f, {"4:SetDouble", "14:SetFloat"}},  // the first bind sends every value
        {-0.0, -0.0f, {"4:SetDouble", "14:SetFloat"}},
        {-0.0, -0.0f, {}},
        {0.0, -0.0f, {"4:SetDouble"}},
    };
    int32_t id = 0;
    for (const Case& c : cases) {
        Params p;
        FillAll(p, ++id, 0);
        p[3].bytes = Params::Bytes(c.f);
        p[13].bytes = Params::Bytes(c.r);
        g_sent.clear();
        Bind(244, p);
        ASSERT_EQ(Read(b.tb->ReturnCode), 0) << id << ": " << b.tb->ErrorText;
        std::vector<std::string> numbers;
        for (const std::string& call : g_sent)
            if (call == "4:SetDouble" || call == "14:SetFloat") numbers.push_back(call);
        EXPECT_EQ(numbers, c.sent) << id;
    }
}

TEST_P(Binding, EveryParameterMayBeNull) {
    Params p;
    FillAll(p, 1, 0);
    for (size_t i = 1; i < p.size(); ++i) p[i].isNull = true;
    Bind(224, p);
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    Execute();
    auto rows = b.Rows(select, forms);
    ASSERT_EQ(rows.size(), 1u);
    std::vector<std::string> expected(Columns().size(), "NULL");
    expected[0] = "1";
    EXPECT_EQ(rows[0], expected);
}

TEST_P(Binding, ValuesTooLongGive1514) {
    b.RunSql(243, insertText);
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    struct Case {
        int position;         // the parameter made too long (0-based)
        size_t length;        // its length
        uint32_t declared;    // its declared length
        const char* message;  // ErrorText
    };
    const Case cases[] = {
        {9, 70000, 0, "Bind parameter value for 'lt' is too big (70000)"},
        {2, 300, 255, "Bind parameter value for 'c2' is too big (300)"},
        {10, 70000, 0, "Bind parameter value for 'b' is too big (70000)"},
    };
    for (const Case& c : cases) {
        Params p;
        FillAll(p, 1, 0);
        p[c.position].bytes = std::string(c.length, 'x');
        p[c.position].length = static_cast<int32_t>(c.length);
        p[c.position].declared = c.declared;
        Bind(244, p);
        EXPECT_EQ(Read(b.tb->ReturnCode), 999) << c.message;
        EXPECT_STREQ(b.tb->ErrorText, c.message);
    }
    // A new statement's list goes back at once when its binding fails.
    Params p;
    FillAll(p, 1, 0);
    p[2].bytes = std::string(300, 'x');
    p[2].length = 300;
    p[2].declared = 255;
    Bind(224, p);
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    EXPECT_EQ(b.Ext()->RuntimeObject1, nullptr);
    EXPECT_EQ(Read(b.Ext()->ReleasePending), 0u);
}

TEST_P(Binding, NumberTextsAndUnsignedValuesKeepTheirEdges) {
    // A tiny integer's text with its sign, and unsigned values past the
    // signed range of their width, into columns wide enough for them.
    std::string wide = lctest::Unique("lcbu");
    ASSERT_EQ(b.Exec("create table " + wide + " (id INTEGER, ti VARCHAR(20), u BIGINT, ul BIGINT)"), "");
    b.RunSql(243, "insert into " + wide + " values (?, ?, ?, ?)");
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    struct Case {
        std::string tiny;        // DbiType 11, as text
        uint16_t u;              // DbiType 19
        uint32_t ul;             // DbiType 20
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"-128", 65535, 4294967295u, {"1:SetInt", "2:SetString", "3:SetInt", "4:SetDecimal"}},
        {"127", 32768, 2147483648u, {"1:SetInt", "2:SetString", "3:SetInt", "4:SetDecimal"}},
        {"0", 1, 2147483647u, {"1:SetInt", "2:SetString", "3:SetInt", "4:SetInt"}},
    };
    int32_t id = 0;
    for (const Case& c : cases) {
        Params p;
        p.Int(5, ++id, "id");
        p.Text(11, c.tiny, "ti");
        p.Add(19, Params::Bytes(c.u), 2, "u");
        p.Add(20, Params::Bytes(c.ul), 4, "ul");
        g_sent.clear();
        Bind(244, p);
        ASSERT_EQ(Read(b.tb->ReturnCode), 0) << c.tiny << ": " << b.tb->ErrorText;
        EXPECT_EQ(g_sent, c.sent) << c.tiny;
        Execute();
    }
    auto rows = b.Rows("select ti, u, ul from " + wide + " order by id", "sss");
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"-128", "65535", "4294967295"}, {"127", "32768", "2147483648"}, {"0", "1", "2147483647"}}));
}

TEST_P(Binding, ATextThatIsNotUtf8IsRefusedAndNothingIsLost) {
    b.RunSql(243, insertText);
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    Params p;
    FillAll(p, 1, 0);
    p[2].bytes = "ab\xc3(";  // a character cut short
    p[2].length = 4;
    Bind(244, p);
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    EXPECT_STREQ(b.tb->ErrorText,
                 "Loomcraft JDBC Request Error. The value of bind parameter 'c2' is not valid UTF-8: byte 0xC3 at "
                 "offset 2 does not begin or continue a character.");
    // The same statement takes the value once it is mended, and it goes out.
    p[2].bytes = "ab\xc3\xa9";
    g_sent.clear();
    Bind(244, p);
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    EXPECT_NE(std::find(g_sent.begin(), g_sent.end(), "3:SetString"), g_sent.end());
    Execute();
    auto rows = b.Rows("select id, c2 from " + table, "is");
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"1", "ab\xc3\xa9"}}));
}

TEST_P(Binding, ATextWithANulInsideIsRefusedAndNothingIsCut) {
    b.RunSql(243, insertText);
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    struct Case {
        std::string bytes;    // the value of c2, Length bytes
        const char* stored;   // what c2 then holds; null when the value is refused
    };
    const Case cases[] = {
        {"ab", "ab"},
        // The text sent before, followed by a NUL and more: not the same value.
        {std::string("ab\0cd", 5), nullptr},
        {std::string("\0b", 2), nullptr},
        {std::string("ab\0\0\0x", 6), nullptr},
        // NULs that only end the text are no part of it.
        {std::string("ab\0\0", 4), "ab"},
        {std::string("\xc3\xa9\xf0\x9f\x98\x80\0", 7), "\xc3\xa9\xf0\x9f\x98\x80"},
    };
    int32_t id = 0;
    std::vector<std::vector<std::string>> expected;
    for (const Case& c : cases) {
        Params p;
        FillAll(p, ++id, 0);
        p[2].bytes = c.bytes;
        p[2].length = static_cast<int32_t>(c.bytes.size());
        Bind(244, p);
        if (!c.stored) {
            EXPECT_EQ(Read(b.tb->ReturnCode), 999) << id;
            const std::string message = "Loomcraft JDBC Request Error. The value of bind parameter 'c2' holds a NUL "
                                        "byte at offset " + std::to_string(c.bytes.find('\0')) + " of its " +
                                        std::to_string(c.bytes.size()) + " bytes, which would cut the text short.";
            EXPECT_EQ(std::string(b.tb->ErrorText), message);
            continue;
        }
        ASSERT_EQ(Read(b.tb->ReturnCode), 0) << id << ": " << b.tb->ErrorText;
        Execute();
        expected.push_back({std::to_string(id), c.stored});
    }
    EXPECT_EQ(b.Rows("select id, c2 from " + table + " order by id", "is"), expected);
}

TEST_P(Binding, DatesKeepTheirDayAcrossTheCalendarsEdges) {
    const Driver& d = GetParam();
    // MariaDB's TIMESTAMP holds the years 1970 to 2038 only.
    const std::string stamp = d.name == "MariaDB" ? "DATETIME" : "TIMESTAMP";
    std::string dates = lctest::Unique("lcbd");
    ASSERT_EQ(b.Exec("create table " + dates + " (id INTEGER, dt DATE, ts " + stamp + ")"), "");
    b.RunSql(243, "insert into " + dates + " values (?, ?, ?)");
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    // The driver that counts the older date types' days through their instant
    // is given java.time values: it keeps every day of the calendar.
    const bool javaTime = d.name == "H2";
    struct Case {
        int year, month, day;  // bound as the date, and with 23:59:59 as the timestamp
        int refused;           // 0 stored; 1 the date, 2 the timestamp refused by the older types
    };
    const Case cases[] = {
        {1, 1, 1, 0},       {1000, 3, 1, 0},    {1582, 10, 4, 0},  {1582, 10, 15, 0},
        {2000, 2, 29, 0},   {9999, 12, 31, 0},  {1582, 10, 5, 1},  {1582, 10, 14, 2},
    };
    int32_t id = 0;
    std::vector<std::vector<std::string>> expected;
    for (const Case& c : cases) {
        char day[16];
        std::snprintf(day, sizeof day, "%04d-%02d-%02d", c.year, c.month, c.day);
        Params p;
        p.Int(5, ++id, "id");
        p.Add(7, Params::DateTime(c.refused == 2 ? 2000 : c.year, c.month, c.day, 0, 0, 0), 12, "dt");
        p.Add(9, Params::DateTime(c.year, c.month, c.day, 23, 59, 59), 12, "ts");
        Bind(244, p);
        if (c.refused && !javaTime) {
            EXPECT_EQ(Read(b.tb->ReturnCode), 999) << day;
            const std::string what = c.refused == 1 ? std::string("date the driver can be given: ") + day
                                                    : std::string("timestamp the driver can be given: ") + day +
                                                          " 23:59:59";
            EXPECT_NE(std::string(b.tb->ErrorText).find(what), std::string::npos) << b.tb->ErrorText;
            continue;
        }
        ASSERT_EQ(Read(b.tb->ReturnCode), 0) << day << ": " << b.tb->ErrorText;
        Execute();
        char stored[16];
        std::snprintf(stored, sizeof stored, "%04d-%02d-%02d", c.refused == 2 ? 2000 : c.year, c.month, c.day);
        expected.push_back({std::to_string(id), stored, std::string(day) + " 23:59:59"});
    }
    EXPECT_EQ(b.Rows("select id, dt, ts from " + dates + " order by id", "iDS"), expected);
}

TEST_P(Binding, ANewStatementGetsEveryValue) {
    Params p;
    FillAll(p, 1, 0);
    b.RunSql(2, insertText);
    Bind(244, p);
    Execute();
    // The same values for a statement prepared anew: all go out again.
    for (uint32_t prepare : {2u, 243u}) {
        g_sent.clear();
        p[0].bytes = Params::Bytes(int32_t{static_cast<int32_t>(prepare)});
        b.RunSql(prepare, insertText);
        Bind(244, p);
        EXPECT_EQ(g_sent.size(), Columns().size()) << prepare;
        Execute();
    }
    auto rows = b.Rows(select, forms);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2][0], "243");
    EXPECT_EQ(rows[1], [&] {
        auto e = Expected(1, 0);
        e[0] = "2";
        return e;
    }());
}

TEST_P(Binding, TypeChangesListLengthsAndReleasesResendValues) {
    std::string small = lctest::Unique("lcbs");
    ASSERT_EQ(b.Exec("create table " + small + " (id INTEGER, v VARCHAR(20), b " + GetParam().binary + ")"), "");
    b.RunSql(243, "insert into " + small + " values (?, ?, ?)");
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    Params p;
    p.Int(5, 1, "id");
    p.Int(5, 7, "v");
    p.Add(15, std::string("\0\0", 2), 2, "b");
    struct Step {
        const char* what;                 // what the step changes
        std::function<void()> change;     // the change, before the bind
        std::vector<std::string> sent;    // the Set calls expected
    };
    const std::vector<Step> steps = {
        {"first bind", [] {}, {"1:SetInt", "2:SetInt", "3:SetStream"}},
        {"a new DbiType at one position", [&] { p[1] = {2, "7", 1, false, "v", 0}; }, {"2:SetString"}},
        {"shorter bytes with the same start", [&] { p[2].length = 1; }, {"3:SetStream"}},
        {"the release of the cache",
         [&] {
             b.Run(246);
         },
         {"1:SetInt", "2:SetString", "3:SetStream"}},
    };
    int id = 0;
    for (const Step& step : steps) {
        step.change();
        g_sent.clear();
        p[0].bytes = Params::Bytes(int32_t{++id});
        Bind(244, p);
        ASSERT_EQ(Read(b.tb->ReturnCode), 0) << step.what << ": " << b.tb->ErrorText;
        if (id == 1) {
            EXPECT_EQ(g_sent, step.sent) << step.what;
        } else {
            // The id changes at every step and goes out with the step's changes.
            std::vector<std::string> expected = step.sent;
            if (expected.empty() || expected[0] != "1:SetInt") expected.insert(expected.begin(), "1:SetInt");
            EXPECT_EQ(g_sent, expected) << step.what;
        }
        Execute();
    }
    // A list of another length replaces the whole cache: every value goes out.
    Params shorter;
    shorter.Int(5, 9, "id");
    shorter.Text(2, "7", "v");
    g_sent.clear();
    Bind(244, shorter);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"1:SetInt", "2:SetString"}));
    Execute();
    auto rows = b.Rows("select id, v, b from " + small + " order by id", "isb");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "7", "0000"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"3", "7", "00"}));
    // The position the shorter list leaves out keeps its earlier value.
    EXPECT_EQ(rows[4], (std::vector<std::string>{"9", "7", "00"}));
}

TEST_P(Binding, BindWithoutAStatementGives1513) {
    Params p;
    p.Int(5, 1, "id");
    dbi::DeleteCommand(b.Ext());
    Bind(244, p);
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    EXPECT_STREQ(b.tb->ErrorText, "Loomcraft JDBC Internal Error. Extension block is not allocated.");
}

// ---- MariaDB: what the server stores, read by its own client ----------------

// One value bound into a column of its own, and the server's text of it.
struct ServerCase {
    const char* column;    // the column's name
    const char* type;      // its MariaDB type
    int32_t dbiType;       // the DbiType bound
    std::string bytes;     // the value as the run-time holds it; empty with isNull
    bool isNull;           // bound as NULL
    std::string expected;  // what the server's client prints
};

std::vector<ServerCase> ServerCases() {
    using P = Params;
    std::string char20, varchar40, longText, allBytes;
    for (int i = 0; i < 10; ++i) char20 += "\xc3\xa9\xf0\x9f\x98\x80";          // é and a 4-byte emoji
    for (int i = 0; i < 10; ++i) varchar40 += "\xc3\x87" "a\xf0\x9f\x98\x80\xc3\xbc";  // Ç a emoji ü
    // TEXT at its full length: 65535 bytes, 4-byte characters included.
    while (longText.size() + 7 <= 65535) longText += "\xc3\xa9\xf0\x9f\x98\x80z";
    longText.append(65535 - longText.size(), 'q');
    for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
    return {
        {"c_char", "CHAR(20)", 1, char20, false, char20},
        {"c_vchar", "VARCHAR(40)", 2, varchar40, false, varchar40},
        {"c_vchar_null", "VARCHAR(40)", 2, "", true, "NULL"},
        {"c_float_max", "DOUBLE", 3, P::Bytes(DBL_MAX), false, "1.7976931348623157e308"},
        {"c_float_min", "DOUBLE", 3, P::Bytes(-DBL_MIN), false, "-2.2250738585072014e-308"},
        {"c_decimal", "DECIMAL(18,4)", 4, P::DecimalBytes("-99999999999999.9999"), false, "-99999999999999.9999"},
        {"c_int", "INT", 5, P::Bytes(INT32_MIN), false, "-2147483648"},
        {"c_sint", "SMALLINT", 6, P::Bytes(int16_t{INT16_MIN}), false, "-32768"},
        {"c_date_first", "DATE", 7, P::DateTime(1000, 1, 1, 0, 0, 0), false, "1000-01-01"},
        {"c_date_last", "DATE", 7, P::DateTime(9999, 12, 31, 0, 0, 0), false, "9999-12-31"},
        {"c_time", "TIME", 8, P::DateTime(0, 0, 0, 23, 59, 59), false, "23:59:59"},
        {"c_datetime_first", "DATETIME", 9, P::DateTime(1000, 1, 1, 0, 0, 0), false, "1000-01-01 00:00:00"},
        {"c_datetime_last", "DATETIME", 9, P::DateTime(9999, 12, 31, 23, 59, 59), false, "9999-12-31 23:59:59"},
        {"c_tiny", "TINYINT", 11, "-128", false, "-128"},
        {"c_long_text", "TEXT", 14, longText, false, longText},
        {"c_blob", "BLOB", 15, allBytes, false, allBytes},
        {"c_bit", "BOOLEAN", 16, "1", false, "1"},
        {"c_money", "DECIMAL(19,4)", 17, "1234.50", false, "1234.5000"},
        {"c_timestamp", "TIMESTAMP NULL", 18, "2038-01-19 03:14:07", false, "2038-01-19 03:14:07"},
        {"c_uint", "SMALLINT UNSIGNED", 19, P::Bytes(uint16_t{65535}), false, "65535"},
        {"c_ulong", "INT UNSIGNED", 20, P::Bytes(UINT32_MAX), false, "4294967295"},
        {"c_float4", "FLOAT", 21, P::Bytes(3.14159274f), false, "3.14159"},
        {"c_long", "INT", 22, P::Bytes(INT32_MAX), false, "2147483647"},
    };
}

TEST(BindingOnTheMariaDbServer, EveryDbiTypeIsStoredAsTheServersText) {
    LC_SKIP_UNLESS_AVAILABLE(stmttest::kMariaDb);
    Driver d;
    for (const Driver& each : lctest::Drivers())
        if (each.db == &stmttest::kMariaDb) d = each;
    Block b;
    ASSERT_TRUE(b.Connect(d)) << b.tb->ErrorText;
    const std::vector<ServerCase> cases = ServerCases();
    const std::string table = lctest::Unique("lcbindsrv");
    std::string ddl = "create table " + table + " (id INTEGER";
    std::string insert = "insert into " + table + " values (?";
    Params p;
    p.Int(5, 1, "id");
    for (const ServerCase& c : cases) {
        ddl += std::string(", ") + c.column + " " + c.type;
        insert += ",?";
        p.Add(c.dbiType, c.bytes, static_cast<int32_t>(c.bytes.size()), c.column).isNull = c.isNull;
    }
    ASSERT_EQ(b.Exec(ddl + ")"), "");
    RuntimeList* list = p.Make(b.tb);
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(list);
    b.RunSql(224, insert + ")");
    b.tb->Argument1 = 0;
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    b.Run(5);
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    ASSERT_EQ(Read(b.Ext()->AffectedRows), 1);
    for (const ServerCase& c : cases) {
        std::string text, why;
        EXPECT_TRUE(connecttest::MariaDbClientText(stmttest::ServerSetting(stmttest::kMariaDb, "DATABASE"),
                                                   std::string("select ") + c.column + " from " + table, &text,
                                                   &why))
            << why;
        EXPECT_EQ(text, c.expected + "\n") << c.column << " " << c.type << " (DbiType " << c.dbiType << ")";
    }
    EXPECT_EQ(b.Exec("drop table " + table), "");
}

std::string DriverName(const ::testing::TestParamInfo<Driver>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Drivers, Binding, ::testing::ValuesIn(lctest::Drivers()), DriverName);

}  // namespace
