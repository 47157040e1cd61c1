// The extended-attribute catalog in use on H2, HSQLDB, Derby, SQLite,
// PostgreSQL and MariaDB through LC_DB_Rout, with the catalog made by request 67 and no
// catalog owner configured: what request 45 hands over runs through the
// run-time's runner and reads back through 107, 64 and 110; edit styles
// written twice leave the second set; deletes remove exactly what they name;
// names and texts with quotes in them are stored and found as themselves.
#include <cstring>
#include <functional>
#include <set>

#include "attribute_fixture.h"
#include "tests/support/mariadb_client.h"
#include "dbi/core/extension_block.h"
#include "dbi/requests/dispatcher.h"
#include "dbi/schema/catalog_manager.h"
#include "runcore/join_records.h"
#include "runcore/list.h"
#include "runcore/statement_runner.h"

namespace attrtest {
namespace {

// The label that would widen a WHERE clause if it were written as it stands.
const char kInjection[] = "x' or 'a'='a";

class Attributes : public AttributeTest {
protected:
    // Writes the attributes of `table` (request 45) and runs what it hands over.
    void Write(TableEntry* table, size_t statements) {
        b.tb->Argument1 = reinterpret_cast<uintptr_t>(ListOf(table));
        b.tb->Argument5 = 0;
        Request(45);
        EXPECT_EQ(Read(b.tb->ResultValue), statements);
        RunHandedOver();
        b.tb->Argument1 = 0;
    }
    // The table with every attribute set: fonts, comment, two columns.
    TableEntry* Described(const std::string& name) {
        TableEntry* t = Table(name, {"id", "label"});
        t->Fonts[0].Height = -12;
        t->Fonts[0].Weight = 700;
        t->Fonts[0].Italic = 1;
        t->Fonts[0].CharSet = 2;
        t->Fonts[0].PitchAndFamily = 34;
        std::strcpy(t->Fonts[0].FaceName, "Arial");
        t->Fonts[1].Weight = 400;
        t->Fonts[1].Underline = 1;
        std::strcpy(t->Fonts[1].FaceName, "O'Font");
        t->Fonts[2].Height = 9;
        t->Comment = Heap("the orders' table");
        ColumnDescriptor* id = ColumnOf(t, 0);
        id->Label = Heap("Ident");
        id->LabelPosition = -1;  // negative positions are real
        id->Heading = Heap("Id'x");
        id->HeadingPosition = 3;
        id->Justify = 2;
        id->EditMask = Heap("0.00");
        id->Case = 1;
        id->Height = 4;
        id->Width = 40;
        id->ValidationPattern = Heap("id > 0");
        id->Bitmap = 1;
        id->InitialValue = Heap("0");
        id->Comment = Heap("key");
        id->EditStyle = Heap("#####");
        ColumnOf(t, 1)->Label = Heap(kInjection);
        return t;
    }
};

TEST_P(Attributes, WrittenAttributesAreReadBack) {
    ASSERT_EQ(Exec("create table Orders (id integer, label varchar(20))"), "");
    // A mixed-case table name: kept as the DBMS stores its names.
    Write(Described("Orders"), 3);
    EXPECT_EQ(Column("select lct_tnam from lccattbl"), std::vector<std::string>{Stored("Orders")});
    // Written again under another letter case: where the DBMS folds names
    // the rows are updated, not doubled.
    TableEntry* again = Described(T().folds ? (T().upper ? "orders" : "ORDERS") : "Orders");
    ColumnOf(again, 1)->Label = Heap("second");
    Write(again, 3);
    EXPECT_EQ(Column("select lcc_cnam from lccatcol order by lcc_cnam"),
              (std::vector<std::string>{Stored("id"), Stored("label")}));
    EXPECT_EQ(Column("select lcc_labl from lccatcol where lcc_cnam = '" + Stored("label") + "'"),
              std::vector<std::string>{"second"});
    ColumnOf(again, 1)->Label = Heap(kInjection);
    Write(again, 3);

    // 107: fonts, comment and both columns' attributes.
    TableEntry* read = Table("Orders", {"id", "label"});
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(read);
    Request(107);
    EXPECT_EQ(Read(read->Fonts[0].Height), -12);
    EXPECT_EQ(Read(read->Fonts[0].Weight), 700);
    EXPECT_EQ(Read(read->Fonts[0].Italic), 1);
    EXPECT_EQ(Read(read->Fonts[0].Underline), 0);
    EXPECT_EQ(Read(read->Fonts[0].CharSet), 2);
    EXPECT_EQ(Read(read->Fonts[0].PitchAndFamily), 34);
    EXPECT_STREQ(read->Fonts[0].FaceName, "Arial");
    EXPECT_EQ(Read(read->Fonts[1].Weight), 400);
    EXPECT_EQ(Read(read->Fonts[1].Underline), 1);
    EXPECT_STREQ(read->Fonts[1].FaceName, "O'Font");
    EXPECT_EQ(Read(read->Fonts[2].Height), 9);
    ASSERT_NE(read->Comment, nullptr);
    EXPECT_STREQ(read->Comment, "the orders' table");
    const ColumnDescriptor* id = ColumnOf(read, 0);
    ASSERT_NE(id->Label, nullptr);
    EXPECT_STREQ(id->Label, "Ident");
    EXPECT_EQ(Read(id->LabelPosition), -1);
    EXPECT_STREQ(id->Heading, "Id'x");
    EXPECT_EQ(Read(id->HeadingPosition), 3);
    EXPECT_EQ(Read(id->Justify), 2);
    EXPECT_STREQ(id->EditMask, "0.00");
    EXPECT_EQ(Read(id->Case), 1);
    EXPECT_EQ(Read(id->Height), 4);
    EXPECT_EQ(Read(id->Width), 40);
    EXPECT_STREQ(id->ValidationPattern, "id > 0");
    EXPECT_EQ(Read(id->Bitmap), 1);
    EXPECT_STREQ(id->InitialValue, "0");
    EXPECT_STREQ(id->Comment, "key");
    EXPECT_STREQ(id->EditStyle, "#####");
    EXPECT_EQ(std::string(id->TableName), Stored("Orders"));
    ASSERT_NE(ColumnOf(read, 1)->Label, nullptr);
    EXPECT_STREQ(ColumnOf(read, 1)->Label, kInjection);

    // 70: the table list gives its first table the display attributes.
    std::string listed = Stored("Orders"), listOwner = T().owner;
    b.tb->SqlText = &listed[0];
    b.tb->OwnerName = listOwner.empty() ? nullptr : &listOwner[0];
    Request(70);
    auto* tables = reinterpret_cast<RuntimeList*>(Read(b.tb->ResultValue));
    ASSERT_NE(tables, nullptr);
    auto* listedFirst = static_cast<TableEntry*>(lcstg_list_first(tables));
    EXPECT_EQ(Read(listedFirst->Fonts[0].Weight), 700);
    EXPECT_STREQ(listedFirst->Fonts[1].FaceName, "O'Font");
    ASSERT_NE(listedFirst->Comment, nullptr);
    EXPECT_STREQ(listedFirst->Comment, "the orders' table");

    // 64: one column into a copy of its descriptor that shares no text.
    ColumnDescriptor given{};
    std::string labelName = "label", typeName = "varchar";
    given.Name = &labelName[0];
    given.TypeName = &typeName[0];
    std::string table = T().folds ? "ORDERS" : "Orders";
    b.tb->SqlText = &table[0];
    std::string owner = T().owner;
    b.tb->OwnerName = &owner[0];
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(&given);
    Request(64);
    auto* answer = reinterpret_cast<RuntimeList*>(Read(b.tb->ResultValue));
    ASSERT_NE(answer, nullptr);
    auto* copy = static_cast<ColumnDescriptor*>(lcstg_list_first(answer));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->Label, nullptr);
    EXPECT_STREQ(copy->Label, kInjection);
    EXPECT_EQ(std::string(copy->TableName), Stored("Orders")) << "as the catalog keeps it";
    EXPECT_NE(copy->Name, given.Name);
    EXPECT_NE(copy->TypeName, given.TypeName);
    EXPECT_STREQ(copy->TypeName, "varchar");
    EXPECT_TRUE(lcstg_heap_owns(b.tb->HeapHandle, copy->TypeName));
    b.tb->SqlText = nullptr;

    // The server's own view of the rows, through its command-line client:
    // what 107 and 64 read is what the catalog tables hold.
    if (T().driver.db == &stmttest::kMariaDb) {
        std::vector<std::vector<std::string>> rows;
        std::string why;
        ASSERT_TRUE(connecttest::MariaDbClientRows(
            T().owner, "select lct_tnam, lct_ownr, lct_cmnt, lcd_ffce, lcd_fwgt, lch_ffce from lccattbl", &rows, &why))
            << why;
        EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{listedFirst->Name, T().owner, read->Comment,
                                                                  read->Fonts[0].FaceName, "700",
                                                                  read->Fonts[1].FaceName}}));
        ASSERT_TRUE(connecttest::MariaDbClientRows(
            T().owner,
            "select lcc_cnam, lcc_labl, lcc_hdr, lcc_lpos, lcc_mask, lcc_edit from lccatcol where lcc_cnam = 'id'",
            &rows, &why))
            << why;
        EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                            {id->Name, id->Label, id->Heading, "-1", id->EditMask, id->EditStyle}}));
        ASSERT_TRUE(connecttest::MariaDbClientRows(
            T().owner, "select lcc_tnam, lcc_labl from lccatcol where lcc_cnam = 'label'", &rows, &why))
            << why;
        EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{copy->TableName, copy->Label}}));
    }

    // 110: a table joined with itself fills both uses of each column; the
    // mask is looked up in the display formats of request 89.
    Request(89);
    auto* formats = reinterpret_cast<RuntimeHashList*>(Read(b.tb->ResultValue));
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(lcstg_hash_count(formats), 20u);
    b.tb->MaskLookup = formats;
    JoinTableEntry join{};
    std::strcpy(join.Name, "Orders");
    std::strcpy(join.Owner, T().owner.c_str());
    RuntimeList* joins = lcstg_list_create(b.tb->HeapHandle, 0);
    lcstg_list_append(joins, &join);
    lcstg_list_append(joins, &join);
    ColumnDescriptor first{}, second{};
    RuntimeHashList* records = lcstg_hash_create(259, &CatalogAttributeKey, 1, 0, b.tb->HeapHandle, 0);
    for (ColumnDescriptor* c : {&first, &second}) {
        auto* r = static_cast<CatalogAttributeRecord*>(lcstg_alloc(b.tb->HeapHandle, sizeof(CatalogAttributeRecord), 0));
        std::memset(r, 0, sizeof *r);
        // The run-time keys its records in upper case where names are folded.
        std::strcpy(r->ColumnName, T().folds ? "ID" : "id");
        std::strcpy(r->TableName, "Orders");
        std::strcpy(r->OwnerName, T().owner.c_str());
        r->Column = c;
        lcstg_hash_insert(records, r);
    }
    b.tb->SqlText = reinterpret_cast<char*>(records);
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(joins);
    Request(110);
    for (ColumnDescriptor* c : {&first, &second}) {
        ASSERT_NE(c->Label, nullptr);
        EXPECT_STREQ(c->Label, "Ident");
        ASSERT_NE(c->EditMask, nullptr);
        EXPECT_STREQ(c->EditMask, "0.00") << "the format's text";
    }
    EXPECT_EQ(Read(b.tb->SqlText), nullptr) << "the run-time's collection was taken";
    b.tb->MaskLookup = nullptr;
    b.tb->Argument1 = 0;
}

// Texts of accented and 4-byte characters at their columns' full length (254
// characters; where the DBMS counts UTF-16 units, as the Java ones do, a
// 4-byte character is two of them) are stored and read back whole.
TEST_P(Attributes, TextsAtTheirFullLengthComeBackWhole) {
    std::string label, heading, comment;
    for (int i = 0; i < 254; ++i) {
        if (i % 2 == 0) label += "\xF0\x9F\x98\x80";  // U+1F600
        heading += "\xC3\xA9";                         // é
        comment += "\xE2\x82\xAC";                     // €
    }
    TableEntry* t = Table("wide", {"id"});
    t->Comment = Heap(comment);
    ColumnDescriptor* id = ColumnOf(t, 0);
    id->Label = Heap(label);
    id->Heading = Heap(heading);
    Write(t, 2);
    TableEntry* read = Table("wide", {"id"});
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(read);
    Request(107);
    ASSERT_NE(read->Comment, nullptr);
    EXPECT_EQ(std::string(read->Comment), comment);
    ASSERT_NE(ColumnOf(read, 0)->Label, nullptr);
    EXPECT_EQ(std::string(ColumnOf(read, 0)->Label), label);
    ASSERT_NE(ColumnOf(read, 0)->Heading, nullptr);
    EXPECT_EQ(std::string(ColumnOf(read, 0)->Heading), heading);
    b.tb->Argument1 = 0;
}

// A text longer than its catalog column (one character more than the
// column holds, accented) fails request 45 with a message that names it,
// and nothing is handed over: the rows written before stay as they were.
TEST_P(Attributes, TextsLongerThanTheirColumnsAreRefusedAndNothingChanges) {
    const auto repeated = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += "\xC3\xA9";  // é
        return text;
    };
    Write(Described("kept"), 3);
    const std::string tableRow = "select lct_cmnt, lcd_ffce from lccattbl";
    const std::string columnRows = "select lcc_labl, lcc_hdr, lcc_mask, lcc_ptrn, lcc_init, lcc_cmnt, lcc_edit from "
                                   "lccatcol order by lcc_cnam";
    const std::vector<std::string> tableBefore = Column(tableRow), columnsBefore = Column(columnRows);
    struct Case {
        const char* named;  // in the message
        std::function<void(TableEntry*)> set;
    };
    const std::vector<Case> cases = {
        {"lct_cmnt", [&](TableEntry* t) { t->Comment = Heap(repeated(255)); }},
        // 19 characters in 31 bytes: the face-name field holds it, the catalog not.
        {"lcd_ffce", [&](TableEntry* t) { std::strcpy(t->Fonts[0].FaceName, (repeated(12) + "Regular").c_str()); }},
        {"lcl_ffce", [&](TableEntry* t) { std::strcpy(t->Fonts[2].FaceName, "Segoe UI Semibold Italic"); }},
        {"lcc_labl", [&](TableEntry* t) { ColumnOf(t, 1)->Label = Heap(repeated(255)); }},
        {"lcc_hdr", [&](TableEntry* t) { ColumnOf(t, 0)->Heading = Heap(repeated(255)); }},
        {"lcc_mask", [&](TableEntry* t) { ColumnOf(t, 0)->EditMask = Heap(repeated(32)); }},
        {"lcc_ptrn", [&](TableEntry* t) { ColumnOf(t, 0)->ValidationPattern = Heap(repeated(32)); }},
        {"lcc_init", [&](TableEntry* t) { ColumnOf(t, 1)->InitialValue = Heap(repeated(255)); }},
        {"lcc_cmnt", [&](TableEntry* t) { ColumnOf(t, 1)->Comment = Heap(repeated(255)); }},
        {"lcc_edit", [&](TableEntry* t) { ColumnOf(t, 0)->EditStyle = Heap(repeated(32)); }},
    };
    for (const Case& c : cases) {
        TableEntry* t = Described("kept");
        ColumnOf(t, 1)->Label = Heap("changed");
        c.set(t);
        b.tb->Argument1 = reinterpret_cast<uintptr_t>(ListOf(t));
        b.tb->Argument5 = 0;
        b.tb->SqlCode = 0;
        b.Run(45);
        b.tb->Argument1 = 0;
        EXPECT_EQ(b.ReturnCode(), 999) << c.named;
        const std::string error = b.tb->ErrorText;
        EXPECT_NE(error.find(std::string("catalog's ") + c.named + " holds"), std::string::npos) << c.named << ": " << error;
        EXPECT_EQ(Read(b.tb->StatementList), nullptr) << c.named;
        EXPECT_EQ(lchost_run_statements(b.tb, &LC_DB_Rout), 0) << c.named;
        EXPECT_EQ(Column(tableRow), tableBefore) << c.named;
        EXPECT_EQ(Column(columnRows), columnsBefore) << c.named;
    }
}

TEST_P(Attributes, EditStylesWrittenTwiceLeaveExactlyTheSecondSet) {
    LCHeap* heap = b.tb->HeapHandle;
    const auto row = [&](int16_t sequence, const std::string& text, const std::string& name = "it's mine") {
        auto* e = static_cast<CatalogListEntry*>(lcstg_alloc(heap, sizeof(CatalogListEntry), 0));
        std::memset(e, 0, sizeof *e);
        e->Name = Heap(name);
        e->Text = Heap(text);
        e->Type = 90;
        e->Sequence = sequence;
        e->Flag = 32;
        e->Detail = Heap("10");
        return e;
    };
    const auto write = [&](const std::vector<CatalogListEntry*>& rows, size_t statements) {
        Request(215);
        b.tb->EditStyleRows = reinterpret_cast<void*>(Read(b.tb->ResultValue));
        RuntimeList* list = lcstg_list_create(heap, 0);
        for (CatalogListEntry* e : rows) lcstg_list_append(list, e);
        b.tb->Argument1 = reinterpret_cast<uintptr_t>(list);
        Request(217);
        EXPECT_EQ(Read(b.tb->ResultValue), statements);
        RunHandedOver();
        b.tb->Argument1 = 0;
    };
    const std::string mine = "select lce_edit from lccatedt where lce_name = 'it''s mine' order by lce_seqn";
    write({row(1, "a"), row(2, "b"), row(3, "c")}, 3);
    EXPECT_EQ(Column(mine), (std::vector<std::string>{"a", "b", "c"}));
    // Changed, kept, added and removed rows; a quote in a text.
    write({row(1, "a'1"), row(3, "c"), row(4, "d")}, 4);
    EXPECT_EQ(Column(mine), (std::vector<std::string>{"a'1", "c", "d"}));
    EXPECT_EQ(Column("select lce_cntr from lccatedt where lce_name = 'it''s mine' order by lce_seqn"),
              (std::vector<std::string>{"1", "1", "0"}));
    EXPECT_EQ(Column("select count(*) from lccatedt"), std::vector<std::string>{"24"}) << "the other styles stay";

    // 218 deletes that style alone, inside the application's transaction.
    ASSERT_EQ(Exec("create table approws (n integer)"), "");
    Request(58);
    std::string insert = "insert into approws values (1)";
    b.tb->SqlText = &insert[0];
    Request(88);
    std::string name = "it's mine";
    b.tb->SqlText = &name[0];
    Request(218);
    b.tb->SqlText = nullptr;
    EXPECT_TRUE(Column(mine).empty());
    EXPECT_EQ(Column("select count(*) from lccatedt"), std::vector<std::string>{"21"});
    EXPECT_EQ(Column("select count(*) from approws"), std::vector<std::string>{"1"}) << "still pending";
    Request(6);
    EXPECT_EQ(Column("select count(*) from approws"), std::vector<std::string>{"0"}) << "rolled back";
}

TEST_P(Attributes, DeletesRemoveExactlyWhatTheyName) {
    Write(Described("o'brien"), 3);
    Write(Described("other"), 3);
    const auto columnsOf = [&](const std::string& table) {
        return Column("select lcc_cnam from lccatcol where lcc_tnam = '" + table + "' order by lcc_cnam");
    };
    const std::string obrien = Stored("o''brien");
    // Read back under its own name.
    TableEntry* read = Table("o'brien", {"label"});
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(read);
    Request(107);
    ASSERT_NE(read->Comment, nullptr);
    EXPECT_STREQ(read->Comment, "the orders' table");
    ASSERT_NE(ColumnOf(read, 0)->Label, nullptr);
    EXPECT_STREQ(ColumnOf(read, 0)->Label, kInjection);
    // 151: the named column of the table only.
    TableEntry* t = Table("o'brien", {"label"});
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(ListOf(t));
    Request(151);
    EXPECT_EQ(Read(b.tb->ResultValue), 1u);
    RunHandedOver();
    EXPECT_EQ(columnsOf(obrien), std::vector<std::string>{Stored("id")});
    EXPECT_EQ(columnsOf(Stored("other")).size(), 2u);
    // 149: by the previous name of a column.
    ColumnOf(t, 0)->OldName = Heap("id");
    Request(149);
    RunHandedOver();
    EXPECT_TRUE(columnsOf(obrien).empty());
    // 150 without a previous name does nothing; with one, deletes its rows.
    TableEntry* renamed = Table("brand new", {});
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(ListOf(renamed));
    Request(150);
    EXPECT_EQ(lcstg_list_count(b.tb->StatementList), 0u);
    renamed->OldName = Heap("o'brien");
    Request(150);
    EXPECT_EQ(Read(b.tb->ResultValue), 2u);
    RunHandedOver();
    EXPECT_EQ(Column("select lct_tnam from lccattbl"), std::vector<std::string>{Stored("other")});
    // 60 with an injection-shaped name deletes nothing of the other table.
    TableEntry* shaped = Table(kInjection, {});
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(ListOf(shaped));
    Request(60);
    RunHandedOver();
    EXPECT_EQ(Column("select lct_tnam from lccattbl"), std::vector<std::string>{Stored("other")});
    EXPECT_EQ(columnsOf(Stored("other")).size(), 2u);
    // 60 by the current name.
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(ListOf(Table("other", {})));
    Request(60);
    RunHandedOver();
    EXPECT_TRUE(Column("select lct_tnam from lccattbl").empty());
    EXPECT_TRUE(Column("select lcc_cnam from lccatcol").empty());
    b.tb->Argument1 = 0;
}

TEST_P(Attributes, PurgeKeepsTablesThatExistUnderAnyLetterCase) {
    ASSERT_EQ(Exec("create table keepme (id integer, label varchar(10))"), "");
    ASSERT_EQ(Exec("create table dropme (id integer)"), "");
    Write(Described("keepme"), 3);
    Write(Described("dropme"), 3);
    // A row of the table written in the other letter case than the DBMS's.
    const std::string other = T().upper ? "keepme" : "KEEPME";
    ASSERT_EQ(Exec("insert into lccattbl (lct_tnam, lct_ownr) values ('" + other + "', '" + T().owner + "')"), "");
    ASSERT_EQ(Exec("drop table dropme"), "");
    Request(153);
    RunHandedOver();
    std::vector<std::string> tables = Column("select lct_tnam from lccattbl order by lct_tnam");
    EXPECT_EQ(std::set<std::string>(tables.begin(), tables.end()),
              (std::set<std::string>{Stored("keepme"), other}));
    EXPECT_EQ(Column("select lcc_cnam from lccatcol where lcc_tnam = '" + Stored("keepme") + "' order by lcc_cnam"),
              (std::vector<std::string>{Stored("id"), Stored("label")}));
    EXPECT_TRUE(Column("select lcc_cnam from lccatcol where lcc_tnam = '" + Stored("dropme") + "'").empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, Attributes, ::testing::ValuesIn(Targets()),
                         [](const ::testing::TestParamInfo<Target>& info) { return info.param.name; });

}  // namespace
}  // namespace attrtest
