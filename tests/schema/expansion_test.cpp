// Template lookup and expansion over the built-in template sets and over
// tables of a test's own.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "dbi/core/hresult.h"
#include "dbi/core/profile.h"
#include "runcore/registry.h"
#include "syntax_support.h"
#include "../profile/key_support.h"

namespace {

// An engine over the built-in profile (and an in-memory registry) for one
// product and grammar level.
class BuiltIn {
public:
    // Each object is built on the one before: the profile from the key, the source from the
    // profile, the engine from the source. The key reference obtained here is released once the
    // profile has been constructed, and a null key is tolerated.
    BuiltIn(const char* product, const char* levelSet, const char* url = "") {
        LCIKey* key = CLCJdbcProfile::BuildKey("Host");
        profile_.reset(new CLCJdbcProfile(url, "", product, key));
        if (key != nullptr) key->Release();
        source_.reset(new ProfileTemplateSource(*profile_));
        engine_.reset(new SyntaxEngine(source_.get(), levelSet));
    }
    SyntaxEngine& operator*() { return *engine_; }
    SyntaxEngine* operator->() { return engine_.get(); }

private:
    // Members are destroyed in reverse order, so the engine goes before the source it points to,
    // and the source before the profile it was built on. Keep this declaration order.
    std::unique_ptr<CLCJdbcProfile> profile_;
    std::unique_ptr<ProfileTemplateSource> source_;
    std::unique_ptr<SyntaxEngine> engine_;
};

// Sets a registry value of the section `section` under "Host\lcjdbc".
void SetRegistry(const char* section, const char* key, const char* value) {
    Ref<LCIKey> sub;
    std::string path = std::string("Host\\lcjdbc\\") + section;
    // An ASSERT leaves only this helper, not the calling test, which would then run on without the
    // registry value.
    ASSERT_EQ(OpenLCIRegistryKey(kLciHkeyCurrentUser, Text(path.c_str()), kLciKeyAllAccess,
                                 sub.out()),
              kLciOk);
    ASSERT_EQ(sub->SetValue(Text(key), Text(value)), kLciOk);
}

// Expands flat (or nested) into a buffer of `size`; "<E_FAIL>" on failure
// (the buffer must then be empty).
std::string Flat(SyntaxEngine& e, const char* key, Params& p, int32_t size = 512) {
    // Filled with 'x' so that the empty-buffer check after a failure proves the engine wrote the
    // terminator itself.
    std::string buffer(static_cast<size_t>(size), 'x');
    if (e.ExpandSyntax(key, &buffer[0], size, p.List()) < 0) {
        EXPECT_EQ(buffer[0], '\0');
        return "<E_FAIL>";
    }
    // A successful text is at most size - 2 characters long: the engine keeps one byte more than
    // the terminator needs. A buffer of 512 therefore holds up to 510 characters.
    EXPECT_LE(std::strlen(buffer.c_str()), static_cast<size_t>(size - 2));
    return buffer.c_str();
}
// Same contract as Flat, but through ExpandSyntaxNested, which follows "::" elements and refuses
// repeated parameters.
std::string Nested(SyntaxEngine& e, const char* key, Params& p, int32_t size = 512) {
    std::string buffer(static_cast<size_t>(size), 'x');
    if (e.ExpandSyntaxNested(key, &buffer[0], size, p.List()) < 0) {
        EXPECT_EQ(buffer[0], '\0');
        return "<E_FAIL>";
    }
    EXPECT_LE(std::strlen(buffer.c_str()), static_cast<size_t>(size - 2));
    return buffer.c_str();
}

// Puts the registry in memory around each test. Tests that call SetRegistry belong under this
// fixture, because that helper writes below the current user's key.
class BuiltInSets : public ::testing::Test {
protected:
    void SetUp() override { lcreg_use_memory(); }
    void TearDown() override { lcreg_use_memory(); }
};

// Two privileges and two users exercise the repetition marks, while owner and table have one value
// each and are joined by the template's dot.
TEST_F(BuiltInSets, VelmorGrantJoinsPrivilegesWithACommaAndABlank) {
    BuiltIn e("Velmor SQL Server", "CORE_SYNTAX");
    Params p;
    p.Add("&Privilege", {"SELECT", "INSERT"})
        .Add("&TableOwner", {"dbo"})
        .Add("&TableName", {"orders"})
        .Add("&UserName", {"ann", "bob"});
    EXPECT_EQ(Flat(*e, "GrantTablePrivilege", p), "GRANT SELECT, INSERT ON dbo.orders TO ann, bob");
    EXPECT_EQ(Flat(*e, "RevokeTablePrivilege", p),
              "REVOKE SELECT, INSERT ON dbo.orders FROM ann, bob");
    // A repeated parameter has no place in a nested expansion.
    EXPECT_EQ(Nested(*e, "GrantTablePrivilege", p), "<E_FAIL>");
}

// A flat expansion turns each doubled quote of the template into one; a nested expansion keeps the
// pair. The parameter values are the same in both, so only the template's own quotes differ.
TEST_F(BuiltInSets, DoubledQuotesFlatAndNested) {
    BuiltIn e("Velmor SQL Roamwell", "EXTENDED_SYNTAX");
    Params p;
    p.Add("&ObjectName", {"payroll"}).Add("&ObjectOwner", {"dba"});
    EXPECT_EQ(Flat(*e, "LCSelectProcSyntax", p),
              "select proc_defn from SYS.SYSPROCEDURE JOIN SYS.SYSUSERPERMS where proc_name = "
              "'payroll' and user_name = 'dba'");
    EXPECT_EQ(Nested(*e, "LCSelectProcSyntax", p),
              "select proc_defn from SYS.SYSPROCEDURE JOIN SYS.SYSUSERPERMS where proc_name = "
              "''payroll'' and user_name = ''dba''");
    EXPECT_EQ(Flat(*e, "LCSelectViewSyntax", p),
              "select view_def from SYS.SYSTABLE where table_name = 'payroll' and table_type = "
              "'VIEW' ");
    // The same key under another product gives a different query, with owner and name joined
    // inside one object_id argument.
    BuiltIn v("Velmor SQL Server", "CORE_SYNTAX");
    EXPECT_EQ(Flat(*v, "LCSelectProcSyntax", p),
              "select text from dbo.syscomments where id = object_id('dba.payroll')");
}

TEST_F(BuiltInSets, NestedTemplatesOfEachSet) {
    // One parameter list serves every row, so parameters a template does not mention must be
    // ignored. "&Null" has one empty value, which counts as given: in the first row the blank
    // before it and the blank after it both remain, hence the two blanks in "integer  NOT NULL".
    Params p;
    p.Add("&TableOwner", {"sa"})
        .Add("&TableName", {"emp"})
        .Add("&ColumnName", {"id"})
        .Add("&DataType", {"integer"})
        .Add("&Null", {""})
        .Add("&NotNull", {"NOT NULL"})
        .Add("&Default", {"0"})
        .Add("&OldColumnName", {"old_c"})
        .Add("&NewColumnName", {"new_c"})
        .Add("&OldTableName", {"emp"})
        .Add("&NewTableName", {"staff"})
        .Add("&KeyName", {"pk_emp"});
    // A row names everything that decides the text. Nested CreateTable rows write a repeated
    // element such as ::ColumnElement once, without its separator, unlike a repeated parameter,
    // which makes a nested expansion fail.
    struct Golden {
        const char* Product;   // the database product name
        const char* Level;     // the level set
        const char* Key;       // the template
        bool Nested;           // nested (else flat) expansion
        const char* Expected;  // the text worked out by hand
    } cases[] = {
        {"Velmor SQL Roamwell", "EXTENDED_SYNTAX", "CreateTable", true,
         "CREATE TABLE sa.emp (id integer  NOT NULL DEFAULT 0)"},
        {"Velmor SQL Roamwell", "EXTENDED_SYNTAX", "AddColumn", true,
         "ALTER TABLE sa.emp ADD id integer DEFAULT 0"},
        {"Velmor SQL Roamwell", "EXTENDED_SYNTAX", "RenameColumn", true,
         "ALTER TABLE emp RENAME old_c TO new_c"},
        {"Velmor SQL Roamwell", "EXTENDED_SYNTAX", "DeleteColumn", true,
         "ALTER TABLE sa.emp DELETE id"},
        {"Ductile Server Roamwell", "MINIMUM_SYNTAX", "DropPrimaryKey", false,
         "ALTER TABLE sa.emp DELETE PRIMARY KEY"},
        {"Velmor SQL Server", "CORE_SYNTAX", "CreateTable", true, "CREATE TABLE sa.emp (id integer )"},
        {"Velmor SQL Server", "CORE_SYNTAX", "RenameColumn", true,
         "EXECUTE sp_rename \"emp.old_c\", new_c"},
        {"Velmor SQL Server", "CORE_SYNTAX", "DropPrimaryKey", false,
         "ALTER TABLE emp DROP CONSTRAINT pk_emp"},
        {"ORACLE", "CORE_SYNTAX", "RenameTable", false, "RENAME emp TO staff"},
        {"ORACLE", "CORE_SYNTAX", "AddColumn", true, "ALTER TABLE sa.emp ADD (id integer)"},
        {"ORACLE", "CORE_SYNTAX", "ModifyColumn", true, "ALTER TABLE sa.emp MODIFY (id integer)"},
        {"ORACLE", "CORE_SYNTAX", "CreateTable", true, "CREATE TABLE sa.emp (id integer NOT NULL)"},
        {"ORACLE", "CORE_SYNTAX", "DropIndex", false, "<E_FAIL>"},  // no &IndexName given
        {"SQLite", "MINIMUM_SYNTAX", "CreateTable", true, "CREATE TABLE sa.emp (id integer NOT NULL)"},
        {"SQLite", "MINIMUM_SYNTAX", "DropTable", false, "DROP TABLE sa.emp"},
        {"SQLite", "MINIMUM_SYNTAX", "DropView", false, "<E_FAIL>"},
        {"SQLite", "CORE_SYNTAX", "AddColumn", true, "ALTER TABLE sa.emp ADD id integer "},
        {"SQLite", "CORE_SYNTAX", "DropView", false, "DROP VIEW sa.emp"},
        {"SQLite", "EXTENDED_SYNTAX", "DeleteColumn", true, "ALTER TABLE sa.emp DROP id"},
        {"SQLite", "EXTENDED_SYNTAX", "CreateTable", false, "<E_FAIL>"},  // an element, flat
    };
    for (const Golden& g : cases) {
        SCOPED_TRACE(std::string(g.Product) + " " + g.Level + " " + g.Key);
        // Product and level set are fixed when the engine is built, so each row needs an engine of
        // its own.
        BuiltIn e(g.Product, g.Level);
        EXPECT_EQ(g.Nested ? Nested(*e, g.Key, p) : Flat(*e, g.Key, p), g.Expected);
    }
}

TEST_F(BuiltInSets, OuterJoinAndTheThreeByteBudget) {
    BuiltIn e("Velmor SQL Server", "CORE_SYNTAX");
    Params p;
    p.Add("&FirstJoin", {"a.x"})
        .Add("&OuterJoin1", {"a.k"})
        .Add("&Operator", {"*="})
        .Add("&OuterJoin2", {"b.k"})
        .Add("&SecondJoin", {"b.y"});
    EXPECT_EQ(Flat(*e, "LCOuterJoin", p), "a.x a.k*=b.k b.y");
    // One character plus the two reserved bytes needs exactly 3, so a size of 2 fails on the next
    // line.
    EXPECT_EQ(Flat(*e, "LCOuterJoinOperator", p, 3), "*");
    EXPECT_EQ(Flat(*e, "LCOuterJoinOperator", p, 2), "<E_FAIL>");
    // The registry value replaces the built-in "*" with two characters, which moves the smallest
    // working size from 3 to 2 + 2 = 4.
    SetRegistry("VELMOR_SYNTAX", "LCOuterJoinOperator", "*=");
    BuiltIn r("Velmor SQL Server", "CORE_SYNTAX");  // a connection made after the change
    EXPECT_EQ(Flat(*r, "LCOuterJoinOperator", p, 3), "<E_FAIL>");
    EXPECT_EQ(Flat(*r, "LCOuterJoinOperator", p, 4), "*=");
    BuiltIn o("ORACLE", "EXTENDED_SYNTAX");
    // Starts at 1 so that the zero checked below must have been written by the failing call.
    int32_t flag = 1;
    EXPECT_EQ(o->IsSyntaxSupported("LCOuterJoin", &flag), kDbiFail);
    EXPECT_EQ(flag, 0);
}

// A template is looked up in the set of the DBMS first and in the grammar level's set second. A
// key found in neither gives kDbiFail, with flags zeroed and token lists set to null.
TEST_F(BuiltInSets, DbmsSetFirstLevelSetSecond) {
    BuiltIn m("Velmor SQL Roamwell", "EXTENDED_SYNTAX");
    std::string text;
    ASSERT_EQ(m->FindTemplate("CreateIndex", text), kDbiOk);  // the DBMS set has none
    EXPECT_EQ(text, "CREATE &UNIQUE INDEX &IndexName ON &TableOwner.&TableName "
                    "(::ColumnIndex[, ::ColumnIndex]...)");
    ASSERT_EQ(m->FindTemplate("ColumnElement", text), kDbiOk);
    EXPECT_EQ(text, "&ColumnName &DataType &Null &NotNull ::Default");  // MORVEK50's own

    BuiltIn o("ORACLE", "CORE_SYNTAX");
    ASSERT_EQ(o->FindTemplate("RenameTable", text), kDbiOk);
    EXPECT_EQ(text, "RENAME &OldTableName TO &NewTableName");
    ASSERT_EQ(o->FindTemplate("CreateTable", text), kDbiOk);
    int32_t flag = 1;
    EXPECT_EQ(o->IsSyntaxSupported("DeleteColumn", &flag), kDbiFail);
    EXPECT_EQ(flag, 0);
    // A pointer value that is never followed; it only shows that ParseSyntax stores null when it
    // fails.
    PtrList* tokens = reinterpret_cast<PtrList*>(1);
    EXPECT_EQ(o->ParseSyntax("DeleteColumn", &tokens), kDbiFail);
    EXPECT_EQ(tokens, nullptr);

    // No DBMS set belongs to this product name, so the answers come from the level set alone and
    // show what MINIMUM_SYNTAX holds and lacks.
    BuiltIn none("Nameless DBMS", "MINIMUM_SYNTAX");
    for (const char* key : {"CreateTable", "ColumnElement", "DropTable"}) {
        EXPECT_EQ(none->IsSyntaxSupported(key, &flag), kDbiOk) << key;
        EXPECT_EQ(flag, 1);
    }
    for (const char* key : {"DropView", "CreateIndex", "GrantTablePrivilege", "AddColumn"}) {
        EXPECT_EQ(none->IsSyntaxSupported(key, &flag), kDbiFail) << key;
        EXPECT_EQ(flag, 0);
    }
    // The same unknown product at a higher level now has the grant template that was missing
    // above.
    BuiltIn cat("Nameless DBMS", "CORE_SYNTAX");
    EXPECT_EQ(cat->IsSyntaxSupported("grantTablePrivilege", &flag), kDbiOk);  // keys ignore case
    EXPECT_EQ(flag, 1);
}

// The interface's own additions for the drivers of the machine: index
// templates where the grammar level has none, no GRANT where the DBMS has no
// privileges; the user's registry still wins over them.
TEST_F(BuiltInSets, AdditionsFillWhatTheLevelSetsLack) {
    // The expected text is the one CORE_SYNTAX supplies for CreateIndex, but the engines below run
    // at MINIMUM_SYNTAX, where an unknown product has no such template.
    const std::string index =
        "CREATE &UNIQUE INDEX &IndexName ON &TableOwner.&TableName (::ColumnIndex[, ::ColumnIndex]...)";
    for (const char* product : {"Apache Derby", "PostgreSQL"}) {
        SCOPED_TRACE(product);
        BuiltIn e(product, "MINIMUM_SYNTAX");
        std::string text;
        ASSERT_EQ(e->FindTemplate("CreateIndex", text), kDbiOk);
        EXPECT_EQ(text, index);
        ASSERT_EQ(e->FindTemplate("ColumnIndex", text), kDbiOk);
        EXPECT_EQ(text, "&ColumnName &Descending");
        ASSERT_EQ(e->FindTemplate("CreateTable", text), kDbiOk) << "the level set still serves the rest";
        // An addition does not raise the grammar level: AddColumn stays missing.
        EXPECT_EQ(e->FindTemplate("AddColumn", text), kDbiFail);
    }
    int32_t flag = 1;
    BuiltIn lite("SQLite", "CORE_SYNTAX");
    // kDbiOk with a flag of 0 means the key was found but marked unsupported, whereas a key found
    // nowhere returns kDbiFail. Callers have to look at both.
    EXPECT_EQ(lite->IsSyntaxSupported("GrantTablePrivilege", &flag), kDbiOk);
    EXPECT_EQ(flag, 0) << "SQLite has no privileges to grant";
    EXPECT_EQ(lite->IsSyntaxSupported("CreateIndex", &flag), kDbiOk);
    EXPECT_EQ(flag, 1);
    SetRegistry("LCJDBC_SQLITE_SYNTAX", "GrantTablePrivilege", "GRANT &Privilege ON &TableName TO &UserName");
    // A new engine is made after the registry write, as the one above was built from the earlier
    // settings.
    BuiltIn changed("SQLite", "CORE_SYNTAX");
    EXPECT_EQ(changed->IsSyntaxSupported("GrantTablePrivilege", &flag), kDbiOk);
    EXPECT_EQ(flag, 1) << "the registry replaces an addition";
}

// The two lookups treat a single blank differently. IsSyntaxSupported stops at it and reports 0,
// while FindTemplate and ParseSyntax pass over it and use the level set's text.
TEST_F(BuiltInSets, OneBlankDbmsTemplateMeansUnsupportedButParsesTheLevelSet) {
    SetRegistry("MORVEK50_SYNTAX", "CreateTable", " ");
    BuiltIn e("Velmor SQL Roamwell", "CORE_SYNTAX");
    int32_t flag = 1;
    EXPECT_EQ(e->IsSyntaxSupported("CreateTable", &flag), kDbiOk);
    EXPECT_EQ(flag, 0);
    std::string text;
    ASSERT_EQ(e->FindTemplate("CreateTable", text), kDbiOk);
    EXPECT_EQ(text, "CREATE TABLE &TableOwner.&TableName (::ColumnElement[, ::ColumnElement]...)");
    PtrList* tokens = nullptr;
    ASSERT_EQ(e->ParseSyntax("CreateTable", &tokens), kDbiOk);
    ASSERT_NE(tokens, nullptr);
    // The eight are CREATE, TABLE, &TableOwner, the dot, &TableName, the opening parenthesis,
    // ColumnElement and the closing parenthesis. The "[, ::ColumnElement]..." mark is folded into
    // its element and adds no token.
    EXPECT_EQ(tokens->GetCount(), 8);
    PtrListIterator it(tokens);
    SyntaxToken* first = static_cast<SyntaxToken*>(it.First());
    EXPECT_STREQ(first->Text, "CREATE");
    EXPECT_EQ(first->SpaceAfter, 1u);
    // The list and its tokens belong to the caller after a successful ParseSyntax.
    DeleteSyntaxTokens(tokens);

    // One blank in the level set too: nothing to parse.
    SetRegistry("CORE_SYNTAX", "DropTable", " ");
    BuiltIn s("SQLite", "CORE_SYNTAX");
    EXPECT_EQ(s->IsSyntaxSupported("DropTable", &flag), kDbiOk);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(s->FindTemplate("DropTable", text), kDbiFail);
}

// Template keys ignore letter case, but the search within the text does not. A word that is absent
// gives kDbiOk with 0; a template that is absent gives kDbiFail, also with 0.
TEST_F(BuiltInSets, SyntaxContainsIsCaseSensitive) {
    BuiltIn e("Velmor SQL Server", "CORE_SYNTAX");
    int32_t flag = 0;
    EXPECT_EQ(e->SyntaxContains("AlterForeignKey", "CONSTRAINT", &flag), kDbiOk);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(e->SyntaxContains("AlterForeignKey", "constraint", &flag), kDbiOk);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(e->SyntaxContains("DeleteColumn", "DROP", &flag), kDbiFail);
    EXPECT_EQ(flag, 0);
}

// A null source is a permitted argument: every call must fail cleanly, zero its flag or empty its
// buffer, and never reach through the pointer.
TEST(EngineWithoutSource, FailsEverything) {
    SyntaxEngine e(nullptr, "MINIMUM_SYNTAX");
    int32_t flag = 1;
    EXPECT_EQ(e.IsSyntaxSupported("CreateTable", &flag), kDbiFail);
    EXPECT_EQ(flag, 0);
    // Set again because the call before has just zeroed it.
    flag = 1;
    EXPECT_EQ(e.SyntaxContains("CreateTable", "CREATE", &flag), kDbiFail);
    EXPECT_EQ(flag, 0);
    Params p;
    EXPECT_EQ(Flat(e, "CreateTable", p), "<E_FAIL>");
    EXPECT_EQ(Nested(e, "CreateTable", p), "<E_FAIL>");
}

// The arguments are two pairs of "was it answered" and "the answer", the first for extended and
// the second for core grammar. A pair counts only if both are true, and extended is tried first,
// so (false, 1, true, 1) falls to CORE_SYNTAX.
TEST(LevelSetChoice, FollowsTheGrammarAnswers) {
    EXPECT_STREQ(ChooseLevelSet(true, 1, true, 1), "EXTENDED_SYNTAX");
    EXPECT_STREQ(ChooseLevelSet(true, 0, true, 1), "CORE_SYNTAX");
    EXPECT_STREQ(ChooseLevelSet(false, 1, true, 1), "CORE_SYNTAX");  // a failed question
    EXPECT_STREQ(ChooseLevelSet(true, 0, true, 0), "MINIMUM_SYNTAX");
    EXPECT_STREQ(ChooseLevelSet(false, 0, false, 0), "MINIMUM_SYNTAX");
}

// Templates of a test's own table.
class OwnTable : public ::testing::Test {
protected:
    // The engine keeps the address of source_, so source_ must stay declared before it. DbmsSet is
    // filled in after the engine exists, which works because the engine asks for the set name at
    // lookup.
    OwnTable() : engine_(&source_, "LEVEL") { source_.DbmsSet = "DBMS"; }
    void Set(const char* key, const char* text) { source_.Sets["DBMS"][key] = text; }
    TableSource source_;
    SyntaxEngine engine_;
};

TEST_F(OwnTable, ValuesStayWholeAndTheBudgetDecides) {
    Set("Drop", "DROP TABLE &T");
    const std::string longName(60, 'n');  // a legal name on every DBMS here
    Params p;
    p.Add("&T", {longName});
    EXPECT_EQ(Flat(engine_, "Drop", p), "DROP TABLE " + longName);
    // "DROP TABLE " has 11 characters and the name 60; with the two reserved bytes that makes 73.
    // At 72 the expansion fails as a whole and never returns a shortened name.
    const int32_t exact = static_cast<int32_t>(11 + longName.size() + 2);
    EXPECT_EQ(Flat(engine_, "Drop", p, exact), "DROP TABLE " + longName);
    EXPECT_EQ(Flat(engine_, "Drop", p, exact - 1), "<E_FAIL>");
    EXPECT_EQ(Nested(engine_, "Drop", p, exact), "DROP TABLE " + longName);
    EXPECT_EQ(Nested(engine_, "Drop", p, exact - 1), "<E_FAIL>");
    Params big;
    big.Add("&T", {std::string(600, 'b')});
    EXPECT_EQ(Flat(engine_, "Drop", big), "<E_FAIL>");  // past the 512-byte budget
}

// Parameter names are compared with letter case, unlike template keys. A parameter with no values
// fails like a missing one, which is not the same as having one empty value.
TEST_F(OwnTable, ParametersMatchExactlyAndNeedValues) {
    Set("T", "A &Name B");
    Params other;
    other.Add("&name", {"x"});
    EXPECT_EQ(Flat(engine_, "T", other), "<E_FAIL>");
    Params empty;
    empty.Add("&Name", {});
    EXPECT_EQ(Flat(engine_, "T", empty), "<E_FAIL>");
    Params twice;
    // With a duplicate name the first entry wins, and without a repetition mark only its first
    // value is used.
    twice.Add("&Name", {"first", "ignored"}).Add("&Name", {"second"});
    EXPECT_EQ(Flat(engine_, "T", twice), "A first B");
    EXPECT_EQ(Nested(engine_, "T", twice), "A first B");
    Params none;
    // A null buffer and a size of zero both end in kDbiFail.
    EXPECT_EQ(engine_.ExpandSyntax("T", nullptr, 10, none.List()), kDbiFail);
    char one[1] = {'x'};
    EXPECT_EQ(engine_.ExpandSyntax("T", one, 0, none.List()), kDbiFail);
}

TEST_F(OwnTable, RepeatedParameterSeparatorsFollowTheBudgetRule) {
    // The mark holds a bare comma, yet the values are joined by a comma and a blank, so each
    // further value costs two bytes besides its own text.
    Set("L", "&V[,&V]...");
    struct Case {
        std::vector<std::string> values;
        int32_t size;
        const char* expected;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, 512, "a, b, c"},
        // "a" leaves room 5, ", " room 3, "b" room 2: the end fits.
        {{"a", "b"}, 6, "a, b"},
        // "a" leaves room 5, ", b" room 2: the next separator does not fit.
        {{"a", "b", "c"}, 6, "<E_FAIL>"},
        // An empty value still needs its separator: "a, " takes 3 + the end.
        {{"a", ""}, 512, "a, "},
        {{"a", ""}, 5, "a, "},
        {{"a", ""}, 4, "<E_FAIL>"},
        {{"a", ""}, 3, "<E_FAIL>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.values.size() << " values, size " << c.size);
        Params p;
        p.Add("&V", c.values);
        EXPECT_EQ(Flat(engine_, "L", p, c.size), c.expected);
    }
}

// A literal is stored as written in the template, with its doubled quotes, and flat expansion
// measures room against that stored length even though it writes fewer characters.
TEST_F(OwnTable, FlatLiteralNeedsRoomForItsWholeText) {
    Set("Q", "'it''s'");
    Params p;
    EXPECT_EQ(Flat(engine_, "Q", p), "'it's'");
    EXPECT_EQ(Nested(engine_, "Q", p), "'it''s'");
    // Seven characters stored, six written: each needs room above seven.
    EXPECT_EQ(Flat(engine_, "Q", p, 9), "<E_FAIL>");
    // Before the sixth and last character five are written, leaving 13 - 5 = 8, still above seven.
    // With size 9 the third character already finds only 7 left.
    EXPECT_EQ(Flat(engine_, "Q", p, 13), "'it's'");
}

TEST_F(OwnTable, MalformedTemplatesFail) {
    const char* malformed[] = {
        "SELECT a : b", ":", "&A[&A]...", "&A[,&B]...", "::E[,::F]...", "::E[,::E]", "&A[,&A]..",
    };
    // "&A" has a value, so a lone "&A" would expand and the failures point to the marks around it.
    Params p;
    p.Add("&A", {"1"});
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        Set("M", text);
        EXPECT_EQ(Flat(engine_, "M", p), "<E_FAIL>");
        EXPECT_EQ(Nested(engine_, "M", p), "<E_FAIL>");
        // Parsing takes no parameters, so its failure comes from the template text alone; the fake
        // pointer must be replaced by null.
        PtrList* tokens = reinterpret_cast<PtrList*>(1);
        EXPECT_EQ(engine_.ParseSyntax("M", &tokens), kDbiFail);
        EXPECT_EQ(tokens, nullptr);
    }
}

// An element may be used several times, but not inside its own expansion, whether it returns to
// itself directly or through others.
TEST_F(OwnTable, CyclesFailInsteadOfRecursing) {
    Set("Self", "A ::Self");
    Set("One", "1 ::Two");
    Set("Two", "2 ::Three");
    Set("Three", "3 ::one");  // back to the first, in other letter case
    Set("Diamond", "::Leaf ::Leaf");
    Set("Leaf", "x");
    Params p;
    EXPECT_EQ(Nested(engine_, "Self", p), "<E_FAIL>");
    EXPECT_EQ(Nested(engine_, "One", p), "<E_FAIL>");
    EXPECT_EQ(Nested(engine_, "Two", p), "<E_FAIL>");
    // Used twice, not a cycle; an element's own blank is not written.
    EXPECT_EQ(Nested(engine_, "Diamond", p), "xx");
    // A long chain without a cycle is bounded too.
    for (int i = 0; i < 40; ++i)
        Set(("C" + std::to_string(i)).c_str(), ("c ::C" + std::to_string(i + 1)).c_str());
    Set("C40", "end");
    // C30 to C39 give ten times "c" and C40 the end. Starting at C0 would pass through 41
    // templates, which is beyond the nesting the engine allows.
    EXPECT_EQ(Nested(engine_, "C30", p), "c c c c c c c c c c end");
    EXPECT_EQ(Nested(engine_, "C0", p), "<E_FAIL>");
}

// An element is expanded in a buffer of its own before it is copied out, so a 511-character value
// fails even though the outer 1024 bytes could hold it. In the passing case the blank after
// ::Inner is dropped, hence the ")" directly behind the text.
TEST_F(OwnTable, NestedElementTextMustFitItsWorkBuffer) {
    Set("Outer", "( ::Inner )");
    Params p;
    p.Add("&X", {std::string(505, 'x')});
    Set("Inner", "&X");
    EXPECT_EQ(Nested(engine_, "Outer", p, 1024), "( " + std::string(505, 'x') + ")");
    Params q;
    q.Add("&X", {std::string(511, 'x')});
    EXPECT_EQ(Nested(engine_, "Outer", q, 1024), "<E_FAIL>");
}

TEST_F(OwnTable, DbmsAndLevelSetsOfTheTable) {
    source_.Sets["LEVEL"]["OnlyLevel"] = "L";
    Set("OnlyLevel", "");  // empty counts as missing
    Params p;
    EXPECT_EQ(Flat(engine_, "OnlyLevel", p), "L");
    // With no DBMS set name the engine no longer looks in the "DBMS" table, although its entry is
    // still there, and "LEVEL" has no such key.
    source_.DbmsSet.clear();
    Set("OnlyDbms", "D");
    EXPECT_EQ(Flat(engine_, "OnlyDbms", p), "<E_FAIL>");
}

}  // namespace
