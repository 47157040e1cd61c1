// lcsql's own logic without a database: the command line, the DBParm value
// rule, statement splitting and classification, value texts, CSV and the
// aligned table, the class path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "classpath.h"
#include "options.h"
#include "output.h"
#include "row_pipe.h"
#include "runcore/column_records.h"
#include "runcore/decimal.h"
#include "statements.h"

namespace {

using lcsql::Cell;
using lcsql::Options;
using lcsql::ParseResult;

// Lets a test leave out the error: ParseOptions still gets a string to write to, the local one,
// whose text is then dropped.
ParseResult Parse(std::vector<std::string> args, Options* options, std::string* error = nullptr) {
    std::string ignored;
    return lcsql::ParseOptions(args, options, error ? error : &ignored);
}

// With neither a driver nor a URL given, both defaults are filled in. The sources mix -e and -f
// and must stay in command-line order, since that is the order their statements are meant to run
// in.
TEST(LcsqlOptions, WithoutDriverAndUrlUsesTheEmbeddedDatabase) {
    Options o;
    ASSERT_EQ(Parse({"--csv", "-e", "select 1", "-f", "a.sql", "-e", "select 2"}, &o), ParseResult::kRun);
    EXPECT_EQ(o.driver, lcsql::kDefaultDriver);
    EXPECT_EQ(o.url, lcsql::kDefaultUrl);
    EXPECT_TRUE(o.csv);
    // The size is asserted, not just expected, because the lines below index into the vector.
    ASSERT_EQ(o.sources.size(), 3u);
    EXPECT_FALSE(o.sources[0].isFile);
    EXPECT_EQ(o.sources[0].value, "select 1");
    EXPECT_TRUE(o.sources[1].isFile);
    EXPECT_EQ(o.sources[1].value, "a.sql");
    EXPECT_EQ(o.sources[2].value, "select 2");
}

// The password itself is not among the options: passwordEnv holds the name of the variable, "PW",
// and not what the variable contains.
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
    // The two settings keep their order and get different types: 1 is all digits and becomes a
    // number, while no stays text.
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
    // A driver and a URL are valid only as a pair, so either one alone is bad usage. --password is
    // refused both as two arguments and in its = form, and an empty variable name or an empty
    // DBParm name counts as missing.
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
    // Fresh options and a fresh error for each case keep one refusal from hiding behind what an
    // earlier one left.
    for (const auto& args : cases) {
        Options o;
        std::string error;
        EXPECT_EQ(Parse(args, &o, &error), ParseResult::kUsage) << args[0];
        EXPECT_FALSE(error.empty());
    }
    Options o;
    std::string error;
    // The message for a refused password must not repeat its value, since error output may end up
    // in logs.
    Parse({"--password", "secret"}, &o, &error);
    EXPECT_EQ(error.find("secret"), std::string::npos);
    EXPECT_EQ(Parse({"--help"}, &o), ParseResult::kHelp);
}

// Decides the type of a DBParm value from its spelling alone. Quotes force text and are taken off,
// so Async='1' gives the text 1 where Async=1 would give the number.
TEST(LcsqlOptions, DbParmValueIsANumberOnlyWhenDigitsWithAnOptionalMinus) {
    struct Case {
        const char* setting;
        const char* name;
        bool isNumber;
        int number;
        const char* text;
    };
    // A value that looks nearly like a number falls back to text as a whole: 12a, 1.5 and a lone
    // minus keep their spelling. 99999999999 is digits only but exceeds 2147483647, so it stays
    // text instead of being cut or wrapped. An empty value is an empty text, not an error.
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
        // Only the member that goes with the type is compared; the number listed in the text cases
        // is a filler.
        if (c.isNumber) EXPECT_EQ(parm.number, c.number) << c.setting;
        else EXPECT_EQ(parm.text, c.text) << c.setting;
    }
}

// The statements' texts of a whole script, or "ERROR: ..." as the last one
// when the script does not end cleanly.
std::vector<std::string> Texts(const std::string& script, const lcsql::SqlDialect& dialect) {
    // SplitStatements leaves the statements that were complete before an error in the vector, so a
    // failing script gives those first and the error last. Tests rely on this to show that earlier
    // statements survive.
    std::vector<lcsql::Statement> statements;
    std::string error;
    bool ok = lcsql::SplitStatements(script, dialect, &statements, &error);
    std::vector<std::string> texts;
    for (const auto& s : statements) texts.push_back(s.text);
    if (!ok) texts.push_back("ERROR: " + error);
    return texts;
}

// Pg takes its rules from a URL, as a real connection would; Plain is a default-made dialect with
// none of the special quoting forms.
lcsql::SqlDialect Pg() { return lcsql::DialectOfUrl("jdbc:postgresql://h/db"); }
lcsql::SqlDialect Plain() { return lcsql::SqlDialect(); }

// A comment after a semicolon belongs to the statement that follows it, so "-- a comment; not a
// cut" opens the third text. The doubled semicolon makes an empty statement, which is dropped, and
// blanks around a statement are trimmed. The last one needs no semicolon.
TEST(LcsqlStatements, SplitsAtSemicolonsOutsideQuotesAndComments) {
    auto s = Texts(
        "create table t (a varchar(9));\n"
        "insert into t values ('x;y');  -- a comment; not a cut\n"
        "insert into \"odd;name\" values ('it''s;');\n"
        "/* block ; comment */ select 1;;\n"
        "  select 2  ",
        Plain());
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0], "create table t (a varchar(9))");
    EXPECT_EQ(s[1], "insert into t values ('x;y')");
    EXPECT_EQ(s[2], "-- a comment; not a cut\ninsert into \"odd;name\" values ('it''s;')");
    EXPECT_EQ(s[3], "/* block ; comment */ select 1");
    EXPECT_EQ(s[4], "select 2");
}

// Each dialect's own quoting forms keep their ';' (and only that dialect's).
TEST(LcsqlStatements, DialectQuotingFormsHoldTheirSemicolons) {
    // The URL picks the dialect, so the same characters can be a quote in one case and plain text
    // in another.
    struct Case {
        const char* url;
        const char* script;
        std::vector<std::string> statements;
    };
    // The expected text of the first case: the two semicolons between the $$ marks stay inside it.
    const char* kBody = "create function f() returns void as $$ begin delete from accounts; end; $$ language plpgsql";
    const std::vector<Case> cases = {
        {"jdbc:postgresql://h/d", "select 1; create function f() returns void as $$ begin delete from accounts; end; "
                                  "$$ language plpgsql; select 2;",
         {"select 1", kBody, "select 2"}},
        {"jdbc:postgresql://h/d", "select $fn$ a; $$ b; $fn$; select $x$;$x$",
         {"select $fn$ a; $$ b; $fn$", "select $x$;$x$"}},
        {"jdbc:postgresql://h/d", "select E'it\\'s;'; select e'\\\\'; select 2", {"select E'it\\'s;'", "select e'\\\\'", "select 2"}},
        // A plain string keeps its backslash: the quote after it closes.
        {"jdbc:postgresql://h/d", "select 'a\\'; select 2", {"select 'a\\'", "select 2"}},
        // $1 and a$b are a parameter and a name, not dollar quotes.
        {"jdbc:postgresql://h/d", "select $1; select a$b$c; select 2", {"select $1", "select a$b$c", "select 2"}},
        {"jdbc:postgresql://h/d", "select /* a /* b; */ c; */ 1; select 2", {"select /* a /* b; */ c; */ 1", "select 2"}},
        {"jdbc:h2:mem:x", "select $$a;b$$; select 2", {"select $$a;b$$", "select 2"}},
        {"jdbc:h2:mem:x", "select /* a /* b; */ c; */ 1; select 2", {"select /* a /* b; */ c; */ 1", "select 2"}},
        {"jdbc:hsqldb:mem:x", "values /* a /* b */ 1; values 2", {"values /* a /* b */ 1", "values 2"}},
        {"jdbc:sqlite::memory:", "select /* a /* b */ 1; select 2", {"select /* a /* b */ 1", "select 2"}},
        {"jdbc:sqlite::memory:", "select `a;b`, [c;d] from t; select 2", {"select `a;b`, [c;d] from t", "select 2"}},
        {"jdbc:derby:memory:x", "values /* a /* b; */ c; */ 1; values 2", {"values /* a /* b; */ c; */ 1", "values 2"}},
        // MariaDB: a backslash escapes the next character in both quotes, #
        // comments run to the end of the line, -- is a comment only before
        // a blank or a control character, and /*! */ is SQL.
        {"jdbc:mariadb://h/d", "insert into notes values ('it\\'s; delete from notes; --'); select 2",
         {"insert into notes values ('it\\'s; delete from notes; --')", "select 2"}},
        {"jdbc:mysql://h/d", "select \"a\\\";b\", 'c\\\\'; select 2", {"select \"a\\\";b\", 'c\\\\'", "select 2"}},
        {"jdbc:mariadb://h/d", "# a comment; not a cut\nselect 1 # ; too\n; select 2",
         {"# a comment; not a cut\nselect 1 # ; too", "select 2"}},
        {"jdbc:mariadb://h/d", "select 1--1; select 1 --\t;\n; select 3 --", {"select 1--1", "select 1 --\t;", "select 3 --"}},
        {"jdbc:mariadb://h/d", "/*!40101 SET NAMES utf8mb4 */; /*M!100100 SET @a = 1 */; /* no SQL */; select 2",
         {"/*!40101 SET NAMES utf8mb4 */", "/*M!100100 SET @a = 1 */", "select 2"}},
        // Elsewhere a backslash is a plain character and # no comment.
        {"jdbc:h2:mem:x", "select 'a\\'; select 2 # x; select 3", {"select 'a\\'", "select 2 # x", "select 3"}},
        // Elsewhere backquotes, brackets and dollars are plain characters.
        {"jdbc:hsqldb:mem:x", "select '`'; select [a; select $$; select 2",
         {"select '`'", "select [a", "select $$", "select 2"}},
    };
    // The comparison covers the whole list, so a cut too many, a cut too few and a changed
    // character all fail.
    for (const Case& c : cases)
        EXPECT_EQ(Texts(c.script, lcsql::DialectOfUrl(c.url)), c.statements) << c.url << ": " << c.script;
}

// Checks that `script`, cut anywhere and fed piece by piece, gives `whole`.
void ExpectSameStatementsHoweverCut(const std::string& script, const lcsql::SqlDialect& dialect,
                                    const std::vector<std::string>& whole);

// The body of a routine or trigger written between BEGIN and END keeps its
// semicolons; a BEGIN that starts a statement is a transaction of its own.
TEST(LcsqlStatements, RoutineBodiesHoldTheirSemicolons) {
    struct Case {
        const char* url;
        std::string script;
        std::vector<std::string> statements;
    };
    // The simplest body: its two inner semicolons come between BEGIN and the END that closes it,
    // and the one after END is the cut.
    const char* kMariaProc =
        "CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END";
    // Mixes the block forms that must be counted. END IF, END WHILE, END LOOP, END REPEAT and END
    // CASE close their own openers, while a bare END closes a CASE expression or the inner BEGIN.
    // One miscount makes the cut come too early or leaves the block open. The label before BEGIN
    // and the one after the last END must not disturb the count.
    const char* kMariaLoops =
        "create definer=current_user procedure q(n int)\n"
        "outer_block: begin\n"
        "  declare i int default 0;\n"
        "  if n > 0 then set i = 1; elseif n < 0 then set i = -1; end if;\n"
        "  while i < 3 do set i = i + 1; end while;\n"
        "  lbl: loop leave lbl; end loop lbl;\n"
        "  repeat set i = i - 1; until i = 0 end repeat;\n"
        "  case i when 0 then select 'zero'; else select 'other'; end case;\n"
        "  select case when i = 0 then 'a' else 'b' end;\n"
        "  begin select 'inner'; end;\n"
        "end outer_block";
    // BEGIN ATOMIC comes well after the CREATE and its parameter list, so the splitter has to
    // remember that it is inside a routine until then.
    const char* kHsqlProc =
        "create procedure add2(in k int) modifies sql data begin atomic "
        "insert into t values (k); insert into t values (k + 1); end";
    const char* kPgFunction =
        "create function two() returns int language sql begin atomic select 1; select 2; end";
    // A trigger counts as a routine: its BEGIN follows the event and the table name, and its body
    // holds two statements.
    const char* kSqliteTrigger =
        "create trigger tr after insert on t begin insert into log values (new.a); "
        "update c set n = n + 1; end";
    // The routine cases append a further statement to the body, so a splitter that misses the
    // closing END swallows it and fails. The transaction cases check the other side: a BEGIN that
    // starts a statement is cut at its own semicolon, and so is the END that later commits it.
    const std::vector<Case> cases = {
        {"jdbc:mariadb://h/d", std::string(kMariaProc).append("; select 3"), {kMariaProc, "select 3"}},
        {"jdbc:mariadb://h/d", std::string(kMariaLoops).append(";\nselect 3;"), {kMariaLoops, "select 3"}},
        {"jdbc:hsqldb:mem:x", std::string(kHsqlProc).append(";call add2(1);"), {kHsqlProc, "call add2(1)"}},
        {"jdbc:postgresql://h/d", std::string(kPgFunction).append(";select two()"), {kPgFunction, "select two()"}},
        {"jdbc:sqlite::memory:", std::string(kSqliteTrigger).append("; insert into t values (1)"),
         {kSqliteTrigger, "insert into t values (1)"}},
        // Transactions: BEGIN, END and CASE outside a routine are no blocks.
        {"jdbc:postgresql://h/d", "begin; insert into t values (1); end; select case when 1 = 1 then 2 end; select 3",
         {"begin", "insert into t values (1)", "end", "select case when 1 = 1 then 2 end", "select 3"}},
        {"jdbc:mariadb://h/d", "BEGIN; create table b (a int); begin work; commit",
         {"BEGIN", "create table b (a int)", "begin work", "commit"}},
        // Words in quotes and comments open nothing; names that hold the
        // words are no keywords.
        {"jdbc:mariadb://h/d",
         "create procedure r() begin select 'begin', `case`, begin_at /* begin */ from x; -- case\n end; select 2",
         {"create procedure r() begin select 'begin', `case`, begin_at /* begin */ from x; -- case\n end",
          "select 2"}},
        // A CREATE of no routine is cut as any statement, whatever its names.
        {"jdbc:mariadb://h/d", "create table event (a int); create table t (event text, begin date); select 2",
         {"create table event (a int)", "create table t (event text, begin date)", "select 2"}},
        {"jdbc:mariadb://h/d", "create definer = current_user event e on schedule every 1 day do begin delete from a; "
                               "delete from b; end; select 2",
         {"create definer = current_user event e on schedule every 1 day do begin delete from a; delete from b; end",
          "select 2"}},
        {"jdbc:h2:mem:x", "create table t (a int); create view v as select case when a > 0 then 1 end c from t; select 2",
         {"create table t (a int)", "create view v as select case when a > 0 then 1 end c from t", "select 2"}},
    };
    // First each script is split in one go; the piecewise feeding below then repeats this for the
    // hardest body.
    for (const Case& c : cases)
        EXPECT_EQ(Texts(c.script, lcsql::DialectOfUrl(c.url)), c.statements) << c.url << ": " << c.script;
    // Fed piece by piece, the same statements.
    ExpectSameStatementsHoweverCut(std::string(kMariaLoops) + ";\nbegin; select 3 --", lcsql::DialectOfUrl("jdbc:mariadb://h/d"),
                                   {kMariaLoops, "begin", "select 3 --"});
    // A body whose END is missing is not run.
    auto texts = Texts("select 1; create procedure p() begin select 1; select 2;", lcsql::DialectOfUrl("jdbc:mariadb://h/d"));
    // One complete statement and the error: the unfinished CREATE PROCEDURE itself must not appear
    // in the list, or half a routine would be sent.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "select 1");
    // rfind with position 0 can match at the start only, so this tests a prefix without searching
    // the rest of the text.
    EXPECT_EQ(texts[1].rfind("ERROR: the script ends inside a block of a routine", 0), 0u) << texts[1];
}

// Cut anywhere, fed piece by piece, a script gives the same statements.
TEST(LcsqlStatements, SameStatementsHoweverTheScriptIsCut) {
    // The script opens with a UTF-8 byte order mark and then puts semicolons into each construct
    // that can hold them: a line comment, a block comment, a tagged dollar quote, an E string with
    // an escaped quote, a quoted name and a nested comment.
    const std::string script =
        "\xEF\xBB\xBFselect 1; -- c;\n/* x; */ select $t$ ; $t$, E'\\';', '--;' /* ; */;\n"
        "\\tables a%\ninsert into \"q;\" values ($$;$$); /* a /* b */ ; */ select 2\n";
    std::vector<std::string> whole = Texts(script, Pg());
    // Spot checks on the uncut result, which then serves as the reference. That the first text is
    // "select 1" shows the byte order mark is dropped and not glued to the statement.
    ASSERT_EQ(whole.size(), 5u);
    EXPECT_EQ(whole[0], "select 1");
    EXPECT_EQ(whole[2], "\\tables a%");
    ExpectSameStatementsHoweverCut(script, Pg(), whole);
    // Here the splitter must look one character ahead: -- starts a comment only if a blank or
    // control character follows, and a backslash takes the next character with it. A cut right
    // after either one must not change the outcome.
    const std::string mariadb =
        "select 'a\\';b', \"c\\\";\"; # x;\nselect 1--1;\nselect 2 -- y;\n/*!40101 set @a = 1 */;select 3 --";
    ExpectSameStatementsHoweverCut(mariadb, lcsql::DialectOfUrl("jdbc:mariadb://h/d"),
                                   {"select 'a\\';b', \"c\\\";\"", "# x;\nselect 1--1", "select 2 -- y;\n/*!40101 set @a = 1 */",
                                    "select 3 --"});
}

// Splits the script in one go first, then again for each position of the first cut with the rest
// in pieces of one to three bytes. Any token of two or more bytes is thus divided at some point,
// so the splitter has to carry its state from one Feed to the next.
void ExpectSameStatementsHoweverCut(const std::string& script, const lcsql::SqlDialect& dialect,
                                    const std::vector<std::string>& whole) {
    // If the uncut script already gives something else, the many cuts below would only repeat the
    // same failure, so the helper returns here.
    ASSERT_EQ(Texts(script, dialect), whole);
    for (std::size_t piece = 1; piece <= 3; ++piece) {
        for (std::size_t first = 0; first < script.size(); ++first) {
            // A splitter keeps quotes, comments and line counts between calls, so each cut starts
            // with a new one.
            lcsql::StatementSplitter splitter(dialect);
            std::vector<lcsql::Statement> out;
            // With first at 0 this feeds an empty string, which must change nothing.
            splitter.Feed(script.substr(0, first), &out);
            // The last piece may be shorter than the others; substr stops at the end of the
            // script.
            for (std::size_t at = first; at < script.size(); at += piece) splitter.Feed(script.substr(at, piece), &out);
            std::string error;
            // Finish hands over a last statement that has no semicolon. Without this call "select
            // 3 --" and its like would be missing from the list.
            ASSERT_TRUE(splitter.Finish(&out, &error)) << error;
            std::vector<std::string> texts;
            for (const auto& s : out) texts.push_back(s.text);
            ASSERT_EQ(texts, whole) << "cut at " << first << ", pieces of " << piece;
        }
    }
}

// The statements of a script with those lcsql does not send marked
// "REFUSED: ", or "ERROR: ..." as in Texts.
std::vector<std::string> MarkedTexts(const std::string& script, const lcsql::SqlDialect& dialect) {
    // Like Texts, but it also shows the refusal. A refused statement still comes out of the
    // splitter with its text and its place in the order; a non-empty refusal is what tells the
    // caller not to send it.
    std::vector<lcsql::Statement> statements;
    std::string error;
    bool ok = lcsql::SplitStatements(script, dialect, &statements, &error);
    std::vector<std::string> texts;
    for (const auto& s : statements) texts.push_back((s.refusal.empty() ? "" : "REFUSED: ") + s.text);
    if (!ok) texts.push_back("ERROR: " + error);
    return texts;
}

// The clients' own script forms: PostgreSQL's COPY ... FROM STDIN with its
// data lines, which are never statements, and the MariaDB and MySQL
// clients' DELIMITER lines, under which a routine's body holds its ';'s
// whatever words it uses.
TEST(LcsqlStatements, CopyDataAndDelimiterLinesAreNoStatements) {
    // Expected texts carry the REFUSED mark, so a case tells both where the cut fell and whether
    // the statement would be sent.
    struct Case {
        const char* url;
        const char* script;
        std::vector<std::string> statements;
    };
    // The text expected under DELIMITER //: the blank before // is trimmed, and the semicolons
    // after the two DELETEs stay.
    const char* kProc = "CREATE PROCEDURE cleanup() BEGIN\n  DELETE FROM audit WHERE old = 1;\n  DELETE FROM log;\nEND";
    const char* kDumpTrigger =
        "/*!50003 CREATE*/ /*!50017 DEFINER=`u`@`h`*/ /*!50003 trigger trg after insert on `t` for each row begin\n"
        "  insert into log values (concat('ins;', new.`a`));\nend */";
    // Data lines after COPY ... FROM STDIN are skipped up to a line that is exactly \. with LF or
    // CRLF after it, so "\.x" and " \." are still data and the DROP TABLE below them does not run.
    // The words must belong to the COPY itself: "from stdin" inside the parentheses of a query, or
    // a file called stdin, leaves an ordinary statement.
    const std::vector<Case> cases = {
        {"jdbc:postgresql://h/d", "copy public.\"Café\" (a, b) from stdin;\n1\tdelete from t;\n2\t\\N\n\\.\nselect 2;",
         {"REFUSED: copy public.\"Café\" (a, b) from stdin", "select 2"}},
        {"jdbc:postgresql://h/d", "COPY t FROM STDIN WITH (FORMAT csv);\r\nx;y\r\n\\.\r\nselect 2;",
         {"REFUSED: COPY t FROM STDIN WITH (FORMAT csv)", "select 2"}},
        // Only a line that is "\." ends the data; the end of the script does too.
        {"jdbc:postgresql://h/d", "copy t from stdin;\n\\.x\n \\.\ndrop table t;\n\\.\nselect 2", {"REFUSED: copy t from stdin", "select 2"}},
        {"jdbc:postgresql://h/d", "select 1; copy t from stdin;\ndrop table t;\n", {"select 1", "REFUSED: copy t from stdin"}},
        // The rest of the COPY's line comes before its rows: none of it runs.
        {"jdbc:postgresql://h/d", "copy t from stdin; drop table t;\n\\.\nselect 2", {"REFUSED: copy t from stdin", "select 2"}},
        // Other COPYs are sent as they are.
        {"jdbc:postgresql://h/d", "copy t to stdout; copy (select a from stdin) to stdout; copy t from '/tmp/stdin'; select 2",
         {"copy t to stdout", "copy (select a from stdin) to stdout", "copy t from '/tmp/stdin'", "select 2"}},
        {"jdbc:mariadb://h/d", "DELIMITER //\n" "CREATE PROCEDURE cleanup() BEGIN\n  DELETE FROM audit WHERE old = 1;\n"
                               "  DELETE FROM log;\nEND //\nDELIMITER ;\nselect 2;",
         {kProc, "select 2"}},
        {"jdbc:mariadb://h/d", "DELIMITER ;;\n/*!50003 CREATE*/ /*!50017 DEFINER=`u`@`h`*/ /*!50003 trigger trg after insert "
                               "on `t` for each row begin\n  insert into log values (concat('ins;', new.`a`));\nend */;;\n"
                               "DELIMITER ;\nselect 2;",
         {kDumpTrigger, "select 2"}},
        {"jdbc:mysql://h/d", "delimiter $$\nselect 1; select 2$$ select 3$$\ndelimiter ;\nselect 4",
         {"select 1; select 2", "select 3", "select 4"}},
        // The delimiter ends a word it follows, though '$' may continue a name.
        {"jdbc:mariadb://h/d", "DELIMITER $$\nCREATE PROCEDURE p() BEGIN SELECT 1; END$$\n"
                               "CREATE FUNCTION f() RETURNS INT BEGIN RETURN 1; END$$\nDELIMITER ;\nselect a$b;",
         {"CREATE PROCEDURE p() BEGIN SELECT 1; END", "CREATE FUNCTION f() RETURNS INT BEGIN RETURN 1; END", "select a$b"}},
        // Quotes and comments hold the delimiter; the last statement needs none.
        {"jdbc:mariadb://h/d", "delimiter //\nselect '//', `a//b` /* // */ // select 2", {"select '//', `a//b` /* // */", "select 2"}},
        // A DELIMITER without a text, or with a backslash, is refused and changes nothing.
        {"jdbc:mariadb://h/d", "DELIMITER\nselect 1; delimiter \\\\\nselect 2;",
         {"REFUSED: DELIMITER", "select 1", "REFUSED: delimiter \\\\", "select 2"}},
        // Only where a statement starts, and only on these servers.
        {"jdbc:mariadb://h/d", "select delimiter from t; delimiters;", {"select delimiter from t", "delimiters"}},
        {"jdbc:postgresql://h/d", "delimiter //\nselect 1;", {"delimiter //\nselect 1"}},
        {"jdbc:h2:mem:x", "copy t from stdin;\nselect 2;", {"copy t from stdin", "select 2"}},
    };
    // On servers outside the MySQL family DELIMITER is an ordinary word, so PostgreSQL gets
    // "delimiter //" as part of the SELECT's text; H2 in turn gets the COPY as a plain statement
    // without data lines.
    for (const Case& c : cases)
        EXPECT_EQ(MarkedTexts(c.script, lcsql::DialectOfUrl(c.url)), c.statements) << c.url << ": " << c.script;
    // Fed piece by piece, the same statements.
    ExpectSameStatementsHoweverCut("copy t from stdin;\n1\tx;\n\\.\r\nselect 2;", Pg(), {"copy t from stdin", "select 2"});
    // Pieces of one byte split the $$ delimiter in two and spread the DELIMITER lines themselves
    // over many calls, so neither may be judged before it is complete.
    ExpectSameStatementsHoweverCut("delimiter $$\ncreate procedure p() begin select 1; end$$\nDELIMITER ;\nselect 3",
                                   lcsql::DialectOfUrl("jdbc:mariadb://h/d"),
                                   {"create procedure p() begin select 1; end", "select 3"});
}

TEST(LcsqlStatements, StatementsKnowTheirLineAndNumber) {
    std::vector<lcsql::Statement> out;
    std::string error;
    ASSERT_TRUE(lcsql::SplitStatements("\n\nselect 1;\n-- only a comment;\n  select\n 2;\\tables\n", Plain(), &out,
                                       &error));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].line, 3);
    EXPECT_EQ(out[0].number, 1);
    EXPECT_EQ(out[1].text, "-- only a comment;\n  select\n 2");
    EXPECT_EQ(out[1].line, 4);
    // Commands are numbered along with the statements: \tables starts right after a semicolon on
    // the same line and is number 3.
    EXPECT_EQ(out[2].number, 3);
    EXPECT_TRUE(out[2].isCommand);
    EXPECT_FALSE(out[1].isCommand);
}

// A \tables line inside a script is a command of its own: the next
// statement is not swallowed, and text after it on the line belongs to it.
TEST(LcsqlStatements, BackslashCommandEndsAtItsLine) {
    // The end of the line closes a command that has no semicolon, and the blanks before
    // \procedures are trimmed.
    EXPECT_EQ(Texts("\\tables\nselect 1;\n  \\procedures p%\nselect 2", Plain()),
              (std::vector<std::string>{"\\tables", "select 1", "\\procedures p%", "select 2"}));
    // A semicolon closes a command as well, so two of them and a statement can share a line.
    EXPECT_EQ(Texts("\\tables a%; \\tables b%; select 1", Plain()),
              (std::vector<std::string>{"\\tables a%", "\\tables b%", "select 1"}));
    // Inside a statement a backslash is the statement's.
    EXPECT_EQ(Texts("select '\\x',\n\\y;", Plain()), (std::vector<std::string>{"select '\\x',\n\\y"}));
}

TEST(LcsqlStatements, ScriptEndingInsideAQuoteOrCommentIsAnError) {
    const std::vector<std::pair<std::string, lcsql::SqlDialect>> cases = {
        {"select 1; /* never closed; select 2;", Plain()},
        {"select 1; select 'open; select 2;", Plain()},
        {"select 1; select \"open; select 2;", Plain()},
        {"select 1; select $$ open; select 2;", Pg()},
        {"select 1; select E'\\'; select 2;", Pg()},
        {"select 1; /* /* */ still open; select 2;", Pg()},
        {"select 1; select `open;", lcsql::DialectOfUrl("jdbc:sqlite:x")},
    };
    for (const auto& c : cases) {
        auto texts = Texts(c.first, c.second);
        // Two entries mean that "select 2" was not cut out of the open quote or comment.
        ASSERT_EQ(texts.size(), 2u) << c.first;
        EXPECT_EQ(texts[0], "select 1") << c.first;
        // The kind of quote or comment follows this prefix and differs by case, so the test checks
        // only the shared start and, below, the line.
        EXPECT_EQ(texts[1].rfind("ERROR: the script ends inside ", 0), 0u) << texts[1];
        EXPECT_NE(texts[1].find("line 1"), std::string::npos) << texts[1];
    }
    // A line comment may end the script.
    EXPECT_EQ(Texts("select 1 -- done", Plain()), (std::vector<std::string>{"select 1 -- done"}));
}

// Feed appends to the vector and does not clear it, so the sizes below are running totals: one
// after the first statement, two at the end.
TEST(LcsqlStatements, FeedingLineByLineGivesStatementsWhenTheyEnd) {
    lcsql::StatementSplitter splitter;
    std::vector<lcsql::Statement> out;
    splitter.Feed("select 'a\n", &out);
    EXPECT_TRUE(out.empty());
    // An open quote holds the statement across the line end; a prompt can use this to ask for a
    // continuation line.
    EXPECT_TRUE(splitter.InStatement());
    splitter.Feed("b;' from t;\n", &out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, "select 'a\nb;' from t");
    EXPECT_FALSE(splitter.InStatement());
    splitter.Feed("-- only a comment\n", &out);
    // Comments alone do not count as a statement being typed, so the prompt does not appear to
    // wait for more.
    EXPECT_FALSE(splitter.InStatement());
    splitter.Feed("select 'dropped\n", &out);
    // Discarding must also forget the open quote. If it did not, "select 3;" would be read as part
    // of the quoted text and would not come out.
    splitter.DiscardPending();  // Ctrl+C at the prompt
    EXPECT_FALSE(splitter.InStatement());
    splitter.Feed("select 3;\n", &out);
    std::string error;
    EXPECT_TRUE(splitter.Finish(&out, &error));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].text, "select 3");
}

// Checks a statement's bytes before it is sent: a NUL could end the text early on the way to the
// database, so that a DELETE loses its WHERE, and malformed UTF-8 has no certain meaning as
// characters.
TEST(LcsqlStatements, TextWithNulOrInvalidUtf8IsRefused) {
    // The NUL case gives its length, since a std::string made from a plain literal would stop at
    // the NUL and the case would pass as valid text. The first case has characters of two, four
    // and three bytes, all well formed.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"select 'caf\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x82\xAC'", true},
        {std::string("delete from nt\0 where id = 2", 29), false},
        {"select '\xC3'", false},            // a lead byte without its continuation
        {"select '\x80'", false},            // a stray continuation byte
        {"select '\xC0\xAF'", false},        // an overlong form
        {"select '\xED\xA0\x80'", false},    // a surrogate
        {"select '\xF4\x90\x80\x80'", false},  // above U+10FFFF
        {"select '\xF0\x9F\x98'", false},    // cut short
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(lcsql::CheckStatementText(c.first, &why), c.second) << c.first;
        // The reason is filled in exactly when the text is refused: for a valid text both sides
        // are true.
        EXPECT_EQ(why.empty(), c.second) << why;
    }
    std::string why;
    lcsql::CheckStatementText(std::string("ab\0c", 4), &why);
    EXPECT_NE(why.find("NUL"), std::string::npos);
}

// The second argument is the most words to return, not a number that must be reached. Words come
// back in lower case, so callers can compare them directly.
TEST(LcsqlStatements, LeadingWordsSkipCommentsAndParentheses) {
    using W = std::vector<std::string>;
    // Two opening parentheses are passed over like comments. One word is there to be found, so the
    // result is shorter than the limit.
    EXPECT_EQ(lcsql::LeadingWords("-- c\n /* d */ ((SELECT 1", 2), (W{"select"}));
    EXPECT_EQ(lcsql::LeadingWords("Rollback  To s", 2), (W{"rollback", "to"}));
    EXPECT_EQ(lcsql::LeadingWords("start transaction read only", 2), (W{"start", "transaction"}));
    EXPECT_EQ(lcsql::LeadingWords("  ", 2), W{});
}

// Shortens a statement for messages: leading comments are skipped and the first line is kept, with
// "..." when more text follows. The limit counts bytes but does not divide a character: at 3 bytes
// the second two-byte letter would be cut in half, so only the first one stays.
TEST(LcsqlStatements, HeadlineIsTheFirstLineAfterComments) {
    EXPECT_EQ(lcsql::StatementHeadline("-- note\n/* x */ select a,\n  b from t"), "select a, ...");
    EXPECT_EQ(lcsql::StatementHeadline("select 1"), "select 1");
    // Only leading comments are skipped. "# and" stands after the SELECT on its line and therefore
    // stays in the headline.
    EXPECT_EQ(lcsql::StatementHeadline("# note; more\nselect 2 # and\n"), "select 2 # and");
    EXPECT_EQ(lcsql::LeadingWords("# x\n-- y\n begin work", 2), (std::vector<std::string>{"begin", "work"}));
    EXPECT_EQ(lcsql::StatementHeadline(std::string(70, 'x'), 60), std::string(60, 'x') + "...");
    // Cut at a character boundary.
    EXPECT_EQ(lcsql::StatementHeadline("\xC3\xA9\xC3\xA9", 3), "\xC3\xA9...");
}

// FormatValue gets a type number, a scale, a pointer and a size, and the type number alone decides
// how the bytes are read. The same four bytes serve for 5 and 22.
TEST(LcsqlOutput, ValuesPrintByTheirType) {
    int32_t i = -42;
    int16_t s = -7;
    // 65535 shows that type 19 is read as unsigned; read as a signed 16-bit value it would print
    // -1.
    uint16_t us = 65535;
    int8_t tiny = -3;
    double d = 0.1;
    // The float must be shortened as a float. Widened to double first, 0.1f is 0.10000000149...,
    // and the text would show those digits.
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
    // The size is the only bound here: reading on for a terminator would run past the array.
    char full[3] = {'a', 'b', 'c'};  // no terminator within the variable: the variable's bytes
    EXPECT_EQ(lcsql::FormatValue(2, 0, full, 3), "abc");

    // Years are held as an offset from 1900, so 99 is 1999. The marker in Hour says that there is
    // no time part, and the text then ends after the day.
    DateTimeValue date = {};
    date.Year = 99;
    date.Month = 12;
    date.Day = 29;
    date.Hour = LC_DATETIME_NO_TIME;
    EXPECT_EQ(lcsql::FormatValue(7, 0, &date, 12), "1999-12-29");
    DateTimeValue time = {};
    // The marker for a missing date sits in Year, so a time prints without any date; single digits
    // are padded to two.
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
    // The year is printed as 1900 plus the field, with at least four digits after any minus sign.
    // Year 0 stands for 1 BC, so 44 BC is -43 and prints as -0043. The last two cases reach the
    // ends of the range, fields of -32768 and 30867.
    struct YearCase {
        int year;  // as the record holds it: years since 1900
        const char* text;
    } years[] = {
        {-1900 - 43, "-0043-03-15"},  // 44 BC
        {-1900, "0000-03-15"},        // 1 BC
        {-1900 + 1, "0001-03-15"},
        {-1900 - 30868, "-30868-03-15"},
        {32767 - 1900, "32767-03-15"},
    };
    for (const YearCase& c : years) {
        DateTimeValue v = {};
        // The cast to the field's own type avoids a narrowing warning without the test having to
        // name that type.
        v.Year = static_cast<decltype(v.Year)>(c.year);
        v.Month = 3;
        v.Day = 15;
        v.Hour = LC_DATETIME_NO_TIME;
        EXPECT_EQ(lcsql::FormatValue(7, 0, &v, 12), c.text) << c.year;
    }

    // These types give a fixed text whatever the data holds; the text buffer is passed just to
    // have a valid pointer.
    for (int notRead : {14, 15, 16, 17, 10, 12, 13}) {
        EXPECT_EQ(lcsql::FormatValue(notRead, 0, text, 8), lcsql::kNotFetched) << notRead;
        EXPECT_FALSE(lcsql::IsFetchedType(notRead)) << notRead;
    }
    // Together with the list above this covers the numbers 1 to 22 once each, so a type moved from
    // one group to the other fails here.
    for (int read : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 18, 19, 20, 21, 22}) EXPECT_TRUE(lcsql::IsFetchedType(read)) << read;
}

// The scale is the least number of places, not a limit. Missing zeros are added, 12.5 at scale 2
// becoming 12.50, and extra zeros are dropped down to the scale, 3.000 at scale 1 becoming 3.0.
// Digits that carry value are kept: 12.50 at scale 0 gives 12.5, not 13.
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
        // A null result means the text could not be converted; checking it keeps a zero decimal
        // from being formatted by mistake.
        ASSERT_NE(rtDecimalFromText(&decimal, c.text), nullptr) << c.text;
        EXPECT_EQ(lcsql::FormatValue(4, c.scale, &decimal, 16), c.printed) << c.text;
    }
}

// Exact equality is meant here: the text must give back the same double, not one close to it. The
// values include the smallest positive double, 5e-324, and a subnormal one, where few significant
// bits are left.
TEST(LcsqlOutput, FloatingValuesReadBackToTheSameValue) {
    const double doubles[] = {0.1, 1.0 / 3, 1e300, -2.5e-308, 123456789.125, 5e-324, 100.0};
    for (double d : doubles) {
        std::string text = lcsql::ShortestDouble(d);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
        // 24 characters is the longest case: a sign, 17 digits, a point and an exponent such as
        // e-308.
        EXPECT_LE(text.size(), 24u);
    }
    EXPECT_EQ(lcsql::ShortestDouble(100.0), "100");
    EXPECT_EQ(lcsql::ShortestDouble(0.001), "0.001");
    EXPECT_EQ(lcsql::ShortestDouble(123456789.125), "123456789.125");
    EXPECT_EQ(lcsql::ShortestDouble(1e300), "1e+300");
    EXPECT_EQ(lcsql::ShortestDouble(-2.5), "-2.5");
    EXPECT_EQ(lcsql::ShortestDouble(0.0), "0");
    EXPECT_EQ(lcsql::ShortestDouble(1.0 / 3), "0.3333333333333333");
    // 16777217 is 2^24 + 1 and has no float of its own, so the array already holds 16777216. The
    // check compares against that stored value.
    const float floats[] = {0.1f, 1.0f / 3, 3.4e38f, 16777217.0f};
    for (float f : floats) {
        std::string text = lcsql::ShortestFloat(f);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
    }
    // Eight digits are enough to single out this float among its neighbours; the double above
    // needs sixteen.
    EXPECT_EQ(lcsql::ShortestFloat(1.0f / 3), "0.33333334");
    // NaN and the infinities as the databases write them.
    EXPECT_EQ(lcsql::ShortestDouble(std::nan("")), "NaN");
    EXPECT_EQ(lcsql::ShortestDouble(HUGE_VAL), "Infinity");
    EXPECT_EQ(lcsql::ShortestDouble(-HUGE_VAL), "-Infinity");
    EXPECT_EQ(lcsql::ShortestFloat(std::nanf("")), "NaN");
    EXPECT_EQ(lcsql::ShortestFloat(-HUGE_VALF), "-Infinity");
}

// The texts as lcsql wrote them before it used the standard library's
// shortest conversion: the fewest %e digits that read back, then %f or %g.
template <typename T>
std::string OldShortest(T value, int maxDigits, T (*parse)(const char*)) {
    char text[64];
    int digits = 1;
    // %.*e writes one digit before the point, so digits - 1 places make `digits` significant ones.
    // The first count whose text reads back wins: 0.1 stops at one digit, 1.0 / 3 at sixteen.
    for (; digits <= maxDigits; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
        if (parse(text) == value) break;
    }
    // When the loop ends without a match, digits is one past the limit and is brought back before
    // the text is written again.
    if (digits > maxDigits) digits = maxDigits;
    std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
    const char* e = std::strchr(text, 'e');
    // A text without an e is an infinity or a NaN, which has no exponent to work with.
    if (!e) return text;
    int exponent = std::atoi(e + 1);
    // Exponents from -5 to 16 are written out in full, so 1e16 becomes 10000000000000000 and 1e17
    // stays 1e+17. Since digits is at most 17, %g picks its exponent form for everything outside
    // that range.
    if (exponent < -5 || exponent > 16) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        return text;
    }
    // Places left after the point: 123456.789 has nine digits and exponent 5, so 9 - 1 - 5 = 3.
    // For 1e16 the result is -16, which is raised to 0 because a negative precision would mean the
    // default of six places.
    int places = digits - 1 - exponent;
    std::snprintf(text, sizeof text, "%.*f", places > 0 ? places : 0, static_cast<double>(value));
    return text;
}

// Wrappers with a single parameter, as the search expects. ParseF reads straight to float: going
// through double would round twice and could accept or reject a text wrongly.
double ParseD(const char* t) { return std::strtod(t, nullptr); }
float ParseF(const char* t) { return std::strtof(t, nullptr); }

// Holds the present conversion to the texts of the search above, character by character, so that a
// change of algorithm does not alter what users see or compare in saved output.
TEST(LcsqlOutput, ShortestFormsAreTheTextsOfTheEarlierSearch) {
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(20240229);
    // Zero is listed with both signs because 0.0 == -0.0: only the comparison of texts can tell
    // whether the minus sign is kept.
    std::vector<double> doubles = {0.0, -0.0, 1e16, 9999999999999998.0, 1e17, 1e-5, 1.5e-6, 123456.789,
                                   5e-324, 1.7976931348623157e308, 0.30000000000000004, 2.0 / 3};
    std::vector<float> floats = {0.0f, 1e16f, 1e-5f, 3.4028235e38f, 1.17549435e-38f, 0.3f, 7.0f / 3};
    // Where the form changes (beside 1e-5 and 1e17) and where the gaps
    // between neighbouring values change (beside every power of two written
    // without an exponent), on both signs. Outside that range a few powers
    // of two have a shorter text that reads back than the search above
    // finds (it rounds to the nearer side, whose gap is the smaller one).
    for (double edge : {1e-5, 1e17}) {
        // For each edge this adds the nearest value on either side and the negated edge, so that
        // an error in the choice between the two forms shows at the exact value where it changes.
        doubles.insert(doubles.end(), {std::nextafter(edge, 0.0), std::nextafter(edge, HUGE_VAL), -edge});
        floats.insert(floats.end(), {std::nextafter(static_cast<float>(edge), 0.0f),
                                     std::nextafter(static_cast<float>(edge), HUGE_VALF), -static_cast<float>(edge)});
    }
    // 2^-16 is about 1.5e-5 and 2^56 about 7.2e16, the outermost powers written without an
    // exponent; 2^-17 goes one step beyond at the low end.
    for (int e = -17; e <= 56; ++e) {
        double p = std::ldexp(1.0, e);
        doubles.insert(doubles.end(), {p, -p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL)});
        float f = static_cast<float>(p);
        floats.insert(floats.end(), {f, -f, std::nextafter(f, 0.0f), std::nextafter(f, HUGE_VALF)});
    }
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns spread over all exponents, which random numbers from a plain range
        // would not. memcpy turns the bits into a double without breaking the aliasing rules.
        uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // NaN and the infinities are left out: the old search would give printf's "nan" and "inf",
        // where the present functions write "NaN" and "Infinity". They have their own checks in
        // the test above.
        if (std::isfinite(d)) doubles.push_back(d);
        // Values of every magnitude as data holds them, too.
        doubles.push_back(static_cast<double>(random() % 100000000) / std::pow(10.0, static_cast<int>(random() % 12)));
        // A float needs its own 32 random bits; converting the random double would mostly give
        // infinity or zero.
        uint32_t fbits = static_cast<uint32_t>(random());
        float f;
        std::memcpy(&f, &fbits, sizeof f);
        if (std::isfinite(f)) floats.push_back(f);
    }
    // ASSERT stops at the first difference, as one algorithm error could otherwise print thousands
    // of lines.
    for (double d : doubles) ASSERT_EQ(lcsql::ShortestDouble(d), OldShortest<double>(d, 17, &ParseD)) << d;
    for (float f : floats) ASSERT_EQ(lcsql::ShortestFloat(f), OldShortest<float>(f, 9, &ParseF)) << f;
}

// A field is quoted if it holds a comma, a quote, a line break or an outer blank, and quotes
// inside are doubled. Rows end with CRLF, the heading included.
TEST(LcsqlOutput, CsvFollowsRfc4180) {
    EXPECT_EQ(lcsql::CsvField("plain"), "plain");
    EXPECT_EQ(lcsql::CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(lcsql::CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(lcsql::CsvField("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(lcsql::CsvField(" padded"), "\" padded\"");

    lcsql::StringSink out;
    lcsql::CsvPrinter printer(out);
    printer.Begin({{"id", true}, {"name, full", false}});
    // NULL and the empty text must stay apart in the file: the first ends the line right after the
    // comma, the second writes "".
    printer.Row({Cell("1"), Cell()});           // NULL: an empty field
    printer.Row({Cell("2"), Cell("")});         // an empty text: a quoted empty field
    printer.Row({Cell("3"), Cell("\xC3\xA9t\xC3\xA9")});
    printer.End(true);
    EXPECT_EQ(out.text, "id,\"name, full\"\r\n1,\r\n2,\"\"\r\n3,\xC3\xA9t\xC3\xA9\r\n");
}

// A row of fetched values prints as the row of their texts would, in both
// forms: each text quoted where it needs it, a NULL empty, an empty text "".
TEST(LcsqlOutput, FetchedValuesPrintAsTheirTexts) {
    // The sizes include the terminator except in "cut here", where 3 leaves just "cut". In the
    // last text the comma stands behind the NUL, so it must be neither printed nor taken as a
    // reason for quotes.
    struct Text {
        const char* bytes;  // the variable, without its terminator when `size` ends before it
        int size;
    } texts[] = {
        {"plain", 6},          {"a,b", 4},    {"say \"hi\"", 9},       {"two\r\nlines", 11},
        {" lead", 6},          {"trail ", 7}, {"", 1},                  {"\xC3\xA9t\xC3\xA9\xF0\x9F\x98\x80", 10},
        {"cut here", 3},       {"x\0,hidden", 10},
    };
    int32_t number = -12;
    double fraction = 2.5e-7;  // printed with an exponent
    DateTimeValue date = {};
    date.Year = 124;
    date.Month = 2;
    date.Day = 29;
    date.Hour = LC_DATETIME_NO_TIME;
    RuntimeDecimal decimal = {};
    ASSERT_NE(rtDecimalFromText(&decimal, "-3.5"), nullptr);
    for (const Text& t : texts) {
        // One value of each main kind stands beside the text under test, and a null pointer at the
        // end means NULL. Its type and size are given but have nothing to read.
        std::vector<lcsql::FetchedValue> values = {
            {5, 0, &number, 4}, {2, 0, t.bytes, t.size}, {3, 0, &fraction, 8}, {7, 0, &date, 12},
            {4, 2, &decimal, 16}, {2, 0, nullptr, 8},
        };
        std::vector<Cell> cells;
        // Builds the same row the slow way, each value formatted to its own string, which makes
        // Row the reference for FetchedRow.
        for (const lcsql::FetchedValue& v : values)
            cells.push_back(v.data ? Cell(lcsql::FormatValue(v.dbiType, v.scale, v.data, v.size)) : Cell());
        for (bool csv : {true, false}) {
            // The sinks are declared before the printers that write to them, so they are destroyed
            // after them.
            lcsql::StringSink fetched, printed;
            std::unique_ptr<lcsql::ResultPrinter> a, b;
            if (csv) {
                a = std::make_unique<lcsql::CsvPrinter>(fetched);
                b = std::make_unique<lcsql::CsvPrinter>(printed);
            } else {
                a = std::make_unique<lcsql::TablePrinter>(fetched);
                b = std::make_unique<lcsql::TablePrinter>(printed);
            }
            // The flag marks columns set to the right in the table form, as numbers are; it
            // matches the kinds of values in the row.
            std::vector<lcsql::ResultColumn> headings = {{"n", true}, {"t", false}, {"f", true},
                                                         {"d", false}, {"m", true}, {"z", false}};
            a->Begin(headings);
            b->Begin(headings);
            std::size_t bytes = a->FetchedRow(values);
            b->Row(cells);
            a->End(true);
            b->End(true);
            EXPECT_EQ(fetched.text, printed.text) << t.bytes << (csv ? " as CSV" : " as a table");
            // The returned count is the size of the texts themselves: quotes, separators and
            // padding are left out, and a NULL adds nothing.
            std::size_t expected = 0;
            for (const Cell& c : cells) expected += c ? c->size() : 0;
            EXPECT_EQ(bytes, expected) << t.bytes;
        }
    }
    lcsql::StringSink out;
    lcsql::CsvPrinter printer(out);
    // No Begin comes first, so the row stands alone without a heading. Nothing has been flushed
    // either, and the bytes are still in the buffer, not in the sink's text.
    printer.FetchedRow({{2, 0, "a \"b\"", 7}, {2, 0, "", 1}, {2, 0, nullptr, 1}});
    EXPECT_EQ(out.Buffer(), "\"a \"\"b\"\"\",\"\",\r\n");
}

// Widths count characters, not bytes. The first column is three wide because of 100, though its
// heading has two letters, and the second is four wide from both "name" and NULL. The last column
// gets no trailing blanks, so the accented name ends its line at once.
TEST(LcsqlOutput, TableAlignsByCharactersAndCountsRows) {
    lcsql::StringSink out;
    lcsql::TablePrinter printer(out);
    printer.Begin({{"id", true}, {"name", false}});
    printer.Row({Cell("1"), Cell("\xC3\xA9t\xC3\xA9")});  // three characters, five bytes
    printer.Row({Cell("100"), Cell()});
    printer.End(true);
    EXPECT_EQ(out.text,
              " id | name\n"
              "----+-----\n"
              "  1 | \xC3\xA9t\xC3\xA9\n"
              "100 | NULL\n"
              "(2 rows)\n");
}

// Widths come from the first rows only; later rows stream out with them,
// and a result cut short says so in its count.
TEST(LcsqlOutput, TableMeasuresTheFirstBlockAndSaysWhenIncomplete) {
    lcsql::StringSink out;
    // The second argument sets how many rows are measured before anything is printed.
    lcsql::TablePrinter printer(out, 2);
    printer.Begin({{"n", true}, {"text", false}, {"last", false}});
    printer.Row({Cell("1"), Cell("ab"), Cell("x")});
    // Both places are looked at, since bytes could wait in the buffer without having reached the
    // text.
    EXPECT_EQ(out.Buffer() + out.text, "");  // still measuring
    // The second row fills the block: the widths are now fixed, and the heading and both rows come
    // out together.
    printer.Row({Cell("22"), Cell(), Cell("y")});
    EXPECT_EQ(out.text + out.Buffer(), " n | text | last\n---+------+-----\n 1 | ab   | x\n22 | NULL | y\n");
    // 333 and "wider" exceed the fixed widths. They are printed in full and push their line out of
    // step, as cutting them would lose data.
    printer.Row({Cell("333"), Cell("wider"), Cell("z")});
    // false says that the fetch stopped early, and the count line then adds "incomplete".
    printer.End(false);
    EXPECT_EQ(out.text.substr(out.text.find("22 |")),
              "22 | NULL | y\n333 | wider | z\n(3 rows, incomplete)\n");
}

// A sink whose writes fail from the second on, as a full disk does.
class FailingSink : public lcsql::OutputSink {
public:
    // Counts attempts, the failed ones included, so a test can tell that nothing was tried after a
    // failure.
    int writes = 0;

protected:
    // True for the first call and false from then on; the bytes are not kept.
    bool WriteBytes(const char*, std::size_t) override { return ++writes == 1; }
};

TEST(LcsqlOutput, AFailedWriteIsKeptAndNothingMoreIsWritten) {
    FailingSink sink;
    lcsql::CsvPrinter printer(sink);
    printer.Begin({{"v", false}});
    // A field of a full block makes each row large enough to force a write, so the tests know
    // which row meets which write.
    std::string big(lcsql::OutputSink::kBlockBytes, 'x');
    printer.Row({Cell(big)});  // the first block: written
    EXPECT_FALSE(sink.Failed());
    printer.Row({Cell(big)});  // the second: fails
    EXPECT_TRUE(sink.Failed());
    printer.Row({Cell("late")});
    printer.End(true);
    // The late row and the closing End made no further attempt: the failure is remembered and
    // later output is dropped.
    EXPECT_EQ(sink.writes, 2);
    // The failure stays after the sink has stopped writing, so a caller that checks only at the
    // end still learns of it.
    EXPECT_FALSE(sink.Flush());
}

// Rows printed through the pipe's thread come out as printing them at once
// does, in order, across many batches, a change of column types and the
// waits for a full queue; after Finish everything added is in the sink.
TEST(LcsqlRowPipe, PrintsWhatDirectPrintingPrints) {
    lcsql::StringSink piped, direct;
    // Two printers of the same kind, one fed through the pipe and one called directly; the direct
    // one gives the expected text.
    lcsql::CsvPrinter toPipe(piped), toDirect(direct);
    std::size_t pipedBytes = 0, directBytes = 0;
    {
        // The inner block ends the pipe, and with it its use of the sink, before the sink is
        // flushed and compared.
        lcsql::RowPipe pipe(toPipe, piped);
        for (int n = 0; n < 60000; ++n) {
            // A comma in every seventh row mixes quoted with unquoted fields.
            std::string text = "row " + std::to_string(n) + (n % 7 == 0 ? ", with a comma" : "");
            char cut[4] = {'a', 'b', 'c', 'd'};  // no terminator within the variable
            // The values live only for one turn of the loop while their row may be printed later,
            // so the test holds only if Add has taken its own copy of the bytes.
            double d = n / 7.0;
            int32_t i = n;
            std::vector<lcsql::FetchedValue> values = {
                {5, 0, &i, 4}, {2, 0, text.c_str(), static_cast<int>(text.size()) + 1},
                {2, 0, n % 5 == 0 ? nullptr : cut, 4}, {3, 0, &d, 8}};
            // Halfway the second column turns into a number, as a new block of rows may.
            if (n >= 30000) values[1] = {5, 0, &i, 4};
            pipedBytes += pipe.Add(values);
            directBytes += toDirect.FetchedRow(values);
            // Finish waits for the rows added so far but does not close the pipe, as the loop goes
            // on adding. It has to come before the flush, since until then the pipe may still be
            // writing to the same sink.
            if (n == 20000) {
                pipe.Finish();
                direct.Flush();
                piped.Flush();
                ASSERT_EQ(piped.text, direct.text) << "after Finish the rows so far are printed";
            }
        }
        pipe.Finish();
        EXPECT_FALSE(pipe.Failed());
    }
    piped.Flush();
    direct.Flush();
    // Makes sure the test is large enough to mean something: with less than a few batches of
    // output, the handover between batches would hardly be tried.
    EXPECT_GT(direct.text.size(), 4 * lcsql::RowPipe::kBatchBytes);
    EXPECT_EQ(piped.text, direct.text);
    EXPECT_GT(pipedBytes, 0u);
}

TEST(LcsqlRowPipe, AFailedWriteIsToldAndLaterRowsAreDropped) {
    FailingSink sink;
    lcsql::CsvPrinter printer(sink);
    lcsql::RowPipe pipe(printer, sink);
    std::string big(lcsql::OutputSink::kBlockBytes, 'x');
    std::vector<lcsql::FetchedValue> row = {{2, 0, big.c_str(), static_cast<int>(big.size()) + 1}};
    // Rows are printed apart from this loop, so the failure may show some rows after the one that
    // caused it. The bound of 40 keeps the loop finite should it never show.
    for (int n = 0; n < 40 && !pipe.Failed(); ++n) {
        pipe.Add(row);
        // Waiting after every fourth row lets the printing catch up. Four rows hold at least four
        // blocks, so the failing second write has happened by the first wait.
        if (n % 4 == 3) pipe.Finish();
    }
    pipe.Finish();
    EXPECT_TRUE(pipe.Failed());
    EXPECT_TRUE(sink.Failed());
    // One good write and one failed one: rows still queued or added later caused no further
    // attempt.
    EXPECT_EQ(sink.writes, 2);
}

TEST(LcsqlOutput, ErrorLineKeepsOneLine) {
    // CR and LF are each replaced by a blank, so the CRLF leaves two blanks after "found;" and the
    // lone LF leaves one. The message thus stays on one line for tools that read line by line.
    EXPECT_EQ(lcsql::ErrorLine("Table \"X\" not found;\r\nSQL statement:\nselect", -1, 42102),
              "error: Table \"X\" not found;  SQL statement: select [SqlCode -1, ReturnCode 42102]");
    EXPECT_EQ(lcsql::ErrorLine("bad", -1, 999, "a.sql:3: statement 2 (select x)"),
              "error: a.sql:3: statement 2 (select x): bad [SqlCode -1, ReturnCode 999]");
}

// The result names the argument that holds a password, not the password, so it can be shown in a
// warning.
TEST(LcsqlOptions, PasswordsInTheArgumentsAreFound) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> found;
    };
    // The key is matched as a whole word, in any case and with blanks before the =, so "PASSWORD =
    // s" is found and "passwordless=1" is not. In the u:secret@h form the colon must come before
    // the @; the colon in h:5432 is a port. For a DBParm the result adds the setting's name.
    const std::vector<Case> cases = {
        {{"--driver", "d", "--url", "jdbc:postgresql://h/db?user=u&password=secret"}, {"--url"}},
        {{"--driver", "d", "--url", "jdbc:x://u:secret@h/db"}, {"--url"}},
        {{"--driver", "d", "--url", "jdbc:h2:mem:x;PASSWORD = s"}, {"--url"}},
        {{"--dbparm", "Properties='user=u;pwd=s'"}, {"--dbparm Properties"}},
        {{"--dbparm", "Properties=password=s"}, {"--dbparm Properties"}},
        {{"--driver", "d", "--url", "jdbc:x://u@h/db?passwordless=1"}, {}},
        {{"--driver", "d", "--url", "jdbc:postgresql://h:5432/db", "--password-env", "PW"}, {}},
    };
    for (const Case& c : cases) {
        Options o;
        // These arguments parse normally: unlike --password, a password inside a URL or a DBParm
        // is not bad usage.
        ASSERT_EQ(Parse(c.args, &o), ParseResult::kRun);
        EXPECT_EQ(lcsql::PasswordArguments(o), c.found) << c.args.back();
    }
}

TEST(LcsqlOptions, UsageTellsExitCodesEnvironmentAndPasswords) {
    // Looks for key phrases and not the whole text, so the wording can change as long as these
    // facts remain in it.
    std::string usage = lcsql::UsageText();
    for (const char* part : {"--password-env", "process list", "0 when every statement succeeded", "1 when",
                             "2 for bad usage", "CLASSPATH", "LC_JVM_OPTIONS", "LC_REGISTRY_FILE"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}

// Stands in for the file system. Exists takes nothing but a path, so the set of files it answers
// from has to be global, and each step of the test assigns it anew.
std::set<std::string> g_files;
bool Exists(const char* path) { return g_files.count(path) != 0; }

TEST(LcsqlClassPath, FindsTheJarBesideTheProgramOrInstalledAndAddsExistingDrivers) {
    // The bridge's jar lies beside the program and comes first in the result. Of the two drivers
    // only h2.jar exists, so gone.jar is left out instead of making a dead entry.
    g_files = {"/opt/x/bin/lcjdbc.jar", "/usr/share/java/h2.jar"};
    EXPECT_EQ(lcsql::BuildClassPath("/opt/x/bin/lcsql", {"/usr/share/java/h2.jar", "/usr/share/java/gone.jar"},
                                    &Exists),
              "/opt/x/bin/lcjdbc.jar:/usr/share/java/h2.jar");
    // With no jar in bin, the installed place is tried: from /opt/x/bin it is one directory up and
    // then share/lcjdbc.
    g_files = {"/opt/x/share/lcjdbc/lcjdbc.jar"};
    EXPECT_EQ(lcsql::BuildClassPath("/opt/x/bin/lcsql", {}, &Exists), "/opt/x/share/lcjdbc/lcjdbc.jar");
    // With no files at all the result is an empty string, without a stray colon; an unknown
    // program path, given as "", ends the same way.
    g_files = {};
    EXPECT_EQ(lcsql::BuildClassPath("/opt/x/bin/lcsql", {"/usr/share/java/h2.jar"}, &Exists), "");
    EXPECT_EQ(lcsql::BuildClassPath("", {}, &Exists), "");
}

}  // namespace
