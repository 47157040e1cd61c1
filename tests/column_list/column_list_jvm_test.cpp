// Columns, indexes and keys through LC_DB_Rout on the drivers of the
// machine: H2, HSQLDB, Derby and SQLite in-process, and the test PostgreSQL
// and MariaDB servers when their variables are set (MariaDB's owners are its
// databases; the tests make their own). Each table is found by request 7 first, as
// the run-time finds it, and its column list attached to the TableEntry
// before the index and key requests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "connection.h"
#include "tests/support/mariadb_client.h"
#include "tests/support/block.h"
#include "dbi/core/command.h"
#include "dbi/core/error.h"
#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/metadata.h"
#include "dbi/core/session.h"
#include "dbi/requests/dispatcher.h"
#include "dbi/schema/catalog_browse_rows.h"
#include "dbi/schema/catalog_columns_rows.h"
#include "platform/tempfile.h"
#include "runcore/catalog_records.h"
#include "runcore/column_records.h"
#include "runcore/dbparm.h"
#include "runcore/index_records.h"
#include "runcore/list.h"
#include "runcore/transaction_block.h"

namespace {

template <typename T>
T Read(T value) {
    return value;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// One database of the shared table and what the tests expect of it.
struct Driver {
    std::string name;              // for messages: the database's name
    const stmttest::Database* db;  // driver class, URL and login
    const char* login;             // a login id of this test's own ("" for none); null: the database's
    bool upper;                    // stores identifiers in upper case
    bool schemas;                  // has owners
    const char* primaryKey;        // the name the DBMS gives the primary key pk_dept
};

// The databases of the shared table in its order; H2 logs in with no login id.
std::vector<Driver> Drivers() {
    const stmttest::Database* db = stmttest::kDatabases;
    std::vector<Driver> drivers = {
        {db[0].name, &db[0], "", true, true, "PK_DEPT"},
        {db[1].name, &db[1], nullptr, true, true, "PK_DEPT"},
        {db[2].name, &db[2], nullptr, true, true, "PK_DEPT"},
        {db[3].name, &db[3], nullptr, false, false, "PK_DEPT"},
        {db[4].name, &db[4], nullptr, false, true, "PK_DEPT"},
        // MariaDB names every primary key PRIMARY, whatever it was declared as.
        {db[5].name, &db[5], nullptr, false, true, "PRIMARY"},
    };
    return drivers;
}

using connecttest::Unique;
using connecttest::WithDatabase;

// The URL of a database of its own for `d` (SQLite: a fresh file).
std::string UrlOf(const Driver& d) { return connecttest::OwnUrl(*d.db, "lcc"); }

// A block that connects through LC_DB_Rout and disconnects at its end.
struct Block : connecttest::Block {
    bool Connect(const Driver& d, const std::string& url) { return connecttest::Block::Connect(*d.db, url, d.login); }
};

// A table as the run-time holds it: the entry of request 7 and the column
// list of request 9 attached to it. Gives both back at its end.
struct Table {
    Block& b;
    RuntimeList* tables = nullptr;   // the answer of request 7
    TableEntry* entry = nullptr;     // its first entry
    RuntimeList* columns = nullptr;  // the answer of request 9

    Table(Block& block, const std::string& name, const char* owner) : b(block) {
        b.Names(name.c_str(), owner);
        EXPECT_EQ(b.Run(7), 0);
        tables = reinterpret_cast<RuntimeList*>(Read(b.tb->ResultValue));
        b.tb->ResultValue = 0;
        if (tables == nullptr) return;
        entry = static_cast<TableEntry*>(lcstg_list_first(tables));
        b.tb->Argument1 = reinterpret_cast<uintptr_t>(entry);
        EXPECT_EQ(b.Run(9), 0);
        columns = reinterpret_cast<RuntimeList*>(Read(b.tb->ResultValue));
        b.tb->ResultValue = 0;
        entry->Columns = columns;
    }
    ~Table() {
        if (entry != nullptr) entry->Columns = nullptr;
        FreeColumnList(b.tb->HeapHandle, columns);
        FreeTableList(b.tb->HeapHandle, tables);
        b.tb->Argument1 = 0;
        b.tb->Argument2 = 0;
    }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // The column at place `i` (0-based) of the column list.
    ColumnDescriptor* Column(size_t i) const { return static_cast<ColumnDescriptor*>(lcstg_list_at(columns, i)); }
    // The 1-based place of the column named `name` (any case), 0 when none.
    int32_t Place(const std::string& name) const {
        for (size_t i = 0; i < lcstg_list_count(columns); ++i) {
            if (Upper(Column(i)->Name) == Upper(name)) return static_cast<int32_t>(i + 1);
        }
        return 0;
    }
    // Sends `code` for this table; the answer is the caller's.
    uintptr_t Ask(uint32_t code) {
        b.tb->Argument1 = reinterpret_cast<uintptr_t>(entry);
        b.tb->Argument2 = reinterpret_cast<uintptr_t>(columns);
        EXPECT_EQ(b.Run(code), 0);
        const uintptr_t answer = Read(b.tb->ResultValue);
        b.tb->ResultValue = 0;
        return answer;
    }
};

// The names of a key-column block, in order.
std::vector<std::string> BlockNames(const char* block) {
    std::vector<std::string> names;
    for (const char* p = block; p != nullptr && *p != '\0'; p += std::strlen(p) + 1) names.push_back(p);
    return names;
}

// The first `n` column numbers of a record (read field by field: the
// packed array is not aligned).
template <typename Entry>
std::vector<int32_t> Numbers(const Entry* entry, int32_t n) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < n && i < LC_INDEX_MAX_COLUMNS; ++i) out.push_back(Read(entry->ColumnNumbers[i]));
    return out;
}

class ColumnLists : public ::testing::TestWithParam<Driver> {
protected:
    Driver d = GetParam();
    std::string url;  // the database's URL, set when the test starts
    Block b;
    std::string own;  // the test's owner in the driver's case ("" without owners)

    // The driver-case form of a name the tests write in lower case.
    std::string Cased(const std::string& s) const { return d.upper ? Upper(s) : s; }
    // "owner." before a table name, "" without owners.
    std::string Q() const { return d.schemas ? own + "." : ""; }
    const char* Owner() const { return d.schemas ? own.c_str() : nullptr; }
    // The qualifier of an index name: PostgreSQL and MariaDB put an index in
    // its table's schema and take no qualifier.
    std::string QI() const { return d.name == "PostgreSQL" || d.name == "MariaDB" ? "" : Q(); }
    // A type for a long text column on this driver.
    std::string LongText() const {
        if (d.name == "Derby") return "long varchar";
        if (d.name == "PostgreSQL" || d.name == "SQLite" || d.name == "MariaDB") return "text";
        return "longvarchar";
    }
    // `name` between the driver's identifier quotes.
    std::string Quoted(const std::string& name) const {
        char quote[129] = {0};
        EXPECT_GE(b.Ext()->MetaData->GetIdentifierQuoteString(quote, sizeof quote), 0);
        return quote + name + quote;
    }

    void SetUp() override {
        LC_SKIP_UNLESS_AVAILABLE(*d.db);
        url = UrlOf(d);
        ASSERT_TRUE(b.Connect(d, url)) << d.name << ": " << b.tb->ErrorText;
        if (d.schemas) {
            own = Cased(Unique(connecttest::OwnerStem(*d.db, "lcc_own").c_str()));
            ASSERT_EQ(b.Exec("create schema " + own), "");
        }
        if (d.name == "MariaDB") {
            // The tests work in a database of their own, their current one.
            url = WithDatabase(url, own);
            b.Run(4);
            ASSERT_TRUE(b.Connect(d, url)) << d.name << ": " << b.tb->ErrorText;
        }
        ASSERT_EQ(b.Exec("create table " + Q() +
                         "dept (site_no int not null, dept_no int not null, title varchar(30), "
                         "constraint pk_dept primary key (site_no, dept_no))"),
                  "");
        ASSERT_EQ(b.Exec("create table " + Q() +
                         "emp (id int not null, name varchar(40) default 'nobody', pay decimal(12,2), "
                         "hired date, notes " + LongText() + ", dept_no int, site_no int, boss int, "
                         "constraint pk_emp primary key (id), "
                         "constraint fk_emp_dept foreign key (site_no, dept_no) references " + Q() +
                         "dept (site_no, dept_no) on delete set null, "
                         "constraint fk_emp_boss foreign key (boss) references " + Q() +
                         "emp (id) on delete cascade)"),
                  "");
        ASSERT_EQ(b.Exec("create unique index " + QI() + "emp_name_x on " + Q() + "emp (name, id)"), "");
        ASSERT_EQ(b.Exec("create index " + QI() + "emp_pay_x on " + Q() + "emp (pay)"), "");
    }
    // The owner made on a server outlives the connection: it is dropped.
    void TearDown() override {
        b.Names(nullptr, nullptr);
        if (b.Ext() == nullptr || own.empty() || d.db->server == nullptr) return;
        EXPECT_EQ(b.Exec(d.name == "MariaDB" ? "drop database " + own : "drop schema " + own + " cascade"), "");
    }
};

TEST_P(ColumnLists, ColumnsWithTypesNullabilityAndDefaults) {
    Table emp(b, Cased("emp"), Owner());
    ASSERT_NE(emp.entry, nullptr) << d.name << ": " << b.tb->ErrorText;
    ASSERT_NE(emp.columns, nullptr) << d.name << ": " << b.tb->ErrorText;
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);
    const std::vector<std::string> names = {"id", "name", "pay", "hired", "notes", "dept_no", "site_no", "boss"};
    ASSERT_EQ(lcstg_list_count(emp.columns), names.size()) << d.name;
    EXPECT_EQ(Read(emp.entry->ColumnCount), static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        ColumnDescriptor* c = emp.Column(i);
        EXPECT_STREQ(c->Name, Cased(names[i]).c_str()) << d.name;
        EXPECT_EQ(Read(c->Position), static_cast<int32_t>(i + 1)) << names[i];
        EXPECT_EQ(Read(c->Table), static_cast<void*>(emp.entry));
        EXPECT_EQ(Read(c->NullFlag), i == 0 ? 21 : 20) << names[i];
        EXPECT_EQ(Read(c->CatalogColumn), 0);
    }
    // SQLite reports the declared type texts (INT, VARCHAR(40),
    // DECIMAL(12,2)), which name none of its types: they resolve to DBI
    // type 1, the driver's code kept.
    const bool namedTypes = d.name != "SQLite";
    ColumnDescriptor* id = emp.Column(0);
    EXPECT_EQ(Read(id->JdbcType), 4) << d.name;
    EXPECT_EQ(Read(id->DbiType), namedTypes ? 5 : 1) << d.name;
    EXPECT_EQ(Read(id->HasLength), 0);
    EXPECT_EQ(Read(id->DefaultValue), nullptr);

    ColumnDescriptor* name = emp.Column(1);
    EXPECT_EQ(Read(name->JdbcType), 12) << d.name;
    EXPECT_EQ(Read(name->DbiType), namedTypes ? 2 : 1) << d.name;
    EXPECT_EQ(Read(name->Length), 40) << d.name;
    EXPECT_EQ(Read(name->HasLength), 1);
    const char* def = name->DefaultValue;
    ASSERT_NE(def, nullptr) << d.name;
    EXPECT_NE(std::string(def).find("nobody"), std::string::npos) << def;

    ColumnDescriptor* pay = emp.Column(2);
    if (namedTypes) {
        EXPECT_EQ(Read(pay->DbiType), 4) << d.name;
        EXPECT_EQ(Read(pay->Length), 12) << d.name;
    }
    EXPECT_EQ(Read(pay->Scale), 2) << d.name;

    ColumnDescriptor* hired = emp.Column(3);
    EXPECT_EQ(Read(hired->DbiType), 7) << d.name;
    EXPECT_EQ(Read(hired->JdbcType), 91) << d.name;

    // A long text column is never longer than 32767 to the run-time.
    ColumnDescriptor* notes = emp.Column(4);
    const int32_t notesLength = Read(notes->Length);
    EXPECT_GT(notesLength, 0) << d.name;
    if (Read(notes->DbiType) == 14) {
        EXPECT_LE(notesLength, 32767) << d.name;
    }
    EXPECT_EQ(lcstg_heap_owns(b.tb->HeapHandle, name->Name), 1);
}

// Derby gives no search escape: a name with an underscore would match
// other tables; only the named table's columns are listed.
TEST_P(ColumnLists, ColumnsOfTheNamedTableOnly) {
    ASSERT_EQ(b.Exec("create table " + Q() + "t_x (a int)"), "");
    ASSERT_EQ(b.Exec("create table " + Q() + "tyx (b int, c int)"), "");
    Table t(b, Cased("t_x"), Owner());
    ASSERT_NE(t.columns, nullptr) << d.name << ": " << b.tb->ErrorText;
    ASSERT_EQ(lcstg_list_count(t.columns), 1u) << d.name;
    EXPECT_STREQ(t.Column(0)->Name, Cased("a").c_str());
}

// Of a catalog table only its catalog columns are marked; of another
// system table every column. Upper-case drivers are left out: the run-time's
// lower-case catalog names are sent upper-cased to them.
TEST_P(ColumnLists, CatalogColumnsOfSystemTablesAreMarked) {
    if (d.upper) GTEST_SKIP() << d.name << " stores upper case";
    ASSERT_EQ(b.Exec("create table " + Q() + "lccatcol (lcc_tnam varchar(10), lcc_cnam varchar(10), other int)"), "");
    {
        Table catalog(b, "lccatcol", Owner());
        ASSERT_NE(catalog.entry, nullptr) << b.tb->ErrorText;
        EXPECT_EQ(Read(catalog.entry->IsSystem), 1u);
        ASSERT_NE(catalog.columns, nullptr) << b.tb->ErrorText;
        ASSERT_EQ(lcstg_list_count(catalog.columns), 3u);
        EXPECT_EQ(Read(catalog.Column(0)->CatalogColumn), 1);
        EXPECT_EQ(Read(catalog.Column(1)->CatalogColumn), 1);
        EXPECT_EQ(Read(catalog.Column(2)->CatalogColumn), 0);
    }
    if (d.db->server == nullptr) return;
    // A system view of the server: every column is marked.
    const bool pg = d.name == "PostgreSQL";
    Table system(b, pg ? "pg_class" : "TABLES", pg ? "pg_catalog" : "information_schema");
    ASSERT_NE(system.entry, nullptr) << b.tb->ErrorText;
    ASSERT_EQ(Read(system.entry->IsSystem), 1u);
    ASSERT_NE(system.columns, nullptr) << b.tb->ErrorText;
    for (size_t i = 0; i < lcstg_list_count(system.columns); ++i) {
        EXPECT_EQ(Read(system.Column(i)->CatalogColumn), 1) << system.Column(i)->Name;
    }
}

TEST_P(ColumnLists, IndexesWithTheirColumns) {
    Table emp(b, Cased("emp"), Owner());
    ASSERT_NE(emp.columns, nullptr) << b.tb->ErrorText;
    auto* list = reinterpret_cast<RuntimeList*>(emp.Ask(10));
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << d.name << ": " << b.tb->ErrorText;
    ASSERT_NE(list, nullptr) << d.name;
    EXPECT_EQ(Read(emp.entry->IndexCount), static_cast<int32_t>(lcstg_list_count(list)));
    const IndexEntry* byName = nullptr;
    const IndexEntry* byPay = nullptr;
    for (void* r = lcstg_list_first(list); r != nullptr; r = lcstg_list_next(list)) {
        auto* e = static_cast<IndexEntry*>(r);
        if (Upper(e->Name) == "EMP_NAME_X") byName = e;
        if (Upper(e->Name) == "EMP_PAY_X") byPay = e;
    }
    ASSERT_NE(byName, nullptr) << d.name;
    ASSERT_NE(byPay, nullptr) << d.name;
    EXPECT_EQ(Read(byName->Unique), 1u);
    ASSERT_EQ(Read(byName->ColumnCount), 2) << d.name;
    EXPECT_EQ(Numbers(byName, 3), (std::vector<int32_t>{2, 1, 0})) << d.name;
    if (d.name != "SQLite") {  // SQLite gives no sort order
        EXPECT_EQ(Read(byName->Ascending), 1u) << d.name;
    }
    EXPECT_EQ(Read(byPay->Unique), 0u);
    EXPECT_EQ(Numbers(byPay, Read(byPay->ColumnCount)), (std::vector<int32_t>{3}));
    EXPECT_TRUE(lcstg_heap_owns(b.tb->HeapHandle, list));
    lcstg_list_free_all(list);
}

TEST_P(ColumnLists, PrimaryKeysInKeyOrder) {
    Table dept(b, Cased("dept"), Owner());
    ASSERT_NE(dept.columns, nullptr) << b.tb->ErrorText;
    auto* key = reinterpret_cast<KeyEntry*>(dept.Ask(199));
    if (d.name == "SQLite" && key == nullptr && Read(b.tb->ReturnCode) != 0) {
        // A driver that names no primary key fails the list.
        GTEST_SKIP() << "SQLite names no primary key: " << b.tb->ErrorText;
    }
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << d.name << ": " << b.tb->ErrorText;
    ASSERT_NE(key, nullptr) << d.name;
    EXPECT_EQ(Upper(key->Name), d.primaryKey) << d.name;
    EXPECT_EQ(Read(key->Table), dept.entry);
    // Declared as (site_no, dept_no): the key's order, not the names' order.
    EXPECT_EQ(Numbers(key, Read(key->ColumnCount)), (std::vector<int32_t>{1, 2})) << d.name;
    lcstg_free(b.tb->HeapHandle, key);

    // A table without a primary key: no answer, no error.
    ASSERT_EQ(b.Exec("create table " + Q() + "nokey (a int)"), "");
    Table nokey(b, Cased("nokey"), Owner());
    EXPECT_EQ(nokey.Ask(199), 0u);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
}

TEST_P(ColumnLists, ForeignKeysWithRulesAndColumns) {
    Table emp(b, Cased("emp"), Owner());
    ASSERT_NE(emp.columns, nullptr) << b.tb->ErrorText;
    auto* list = reinterpret_cast<RuntimeList*>(emp.Ask(200));
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << d.name << ": " << b.tb->ErrorText;
    ASSERT_NE(list, nullptr) << d.name;
    ASSERT_EQ(lcstg_list_count(list), 2u) << d.name;
    const ForeignKeyEntry* toDept = nullptr;
    const ForeignKeyEntry* toEmp = nullptr;
    for (void* r = lcstg_list_first(list); r != nullptr; r = lcstg_list_next(list)) {
        auto* e = static_cast<ForeignKeyEntry*>(r);
        if (Upper(e->ReferencedTable) == "DEPT") toDept = e;
        if (Upper(e->ReferencedTable) == "EMP") toEmp = e;
        EXPECT_EQ(Read(e->Table), emp.entry);
        if (d.schemas) {
            EXPECT_EQ(std::string(e->ReferencedOwner), own);
        }
    }
    ASSERT_NE(toDept, nullptr) << d.name;
    ASSERT_NE(toEmp, nullptr) << d.name;
    EXPECT_EQ(Upper(toDept->Name), "FK_EMP_DEPT");
    EXPECT_EQ(Upper(toEmp->Name), "FK_EMP_BOSS");
    EXPECT_EQ(Numbers(toDept, Read(toDept->ColumnCount)),
              (std::vector<int32_t>{emp.Place("site_no"), emp.Place("dept_no")}))
        << d.name;
    EXPECT_EQ(Read(toDept->SetNull), 1) << d.name;
    EXPECT_EQ(Read(toDept->Restrict) + Read(toDept->Cascade), 0);
    EXPECT_EQ(Numbers(toEmp, Read(toEmp->ColumnCount)), (std::vector<int32_t>{emp.Place("boss")}));
    EXPECT_EQ(Read(toEmp->Cascade), 1) << d.name;
    EXPECT_EQ(Read(toEmp->Restrict) + Read(toEmp->SetNull), 0) << d.name;
    lcstg_list_free_all(list);

    // A table without foreign keys: no answer, no error.
    Table dept(b, Cased("dept"), Owner());
    EXPECT_EQ(dept.Ask(200), 0u);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
}

// Keys declared without a name: the drivers that name them themselves give
// those names; SQLite gives none, so the foreign keys are named in list
// order and the primary key cannot be listed (a key without a name fails).
TEST_P(ColumnLists, KeysWithoutNames) {
    ASSERT_EQ(b.Exec("create table " + Q() + "child (id int not null primary key, boss int references " + Q() +
                     "emp (id), site_no int, dept_no int, foreign key (site_no, dept_no) references " + Q() +
                     "dept (site_no, dept_no))"),
              "");
    Table child(b, Cased("child"), Owner());
    ASSERT_NE(child.columns, nullptr) << b.tb->ErrorText;
    auto* list = reinterpret_cast<RuntimeList*>(child.Ask(200));
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << d.name << ": " << b.tb->ErrorText;
    ASSERT_NE(list, nullptr) << d.name;
    ASSERT_EQ(lcstg_list_count(list), 2u) << d.name;
    std::vector<std::string> names;
    for (void* r = lcstg_list_first(list); r != nullptr; r = lcstg_list_next(list)) {
        auto* e = static_cast<ForeignKeyEntry*>(r);
        names.push_back(e->Name);
        const int32_t count = Read(e->ColumnCount);
        EXPECT_EQ(count, Upper(e->ReferencedTable) == "DEPT" ? 2 : 1) << d.name << " " << e->Name;
    }
    lcstg_list_free_all(list);

    auto* key = reinterpret_cast<KeyEntry*>(child.Ask(199));
    if (d.name == "SQLite") {
        EXPECT_EQ(names, (std::vector<std::string>{"foreign_key_1", "foreign_key_2"}));
        EXPECT_EQ(key, nullptr);
        EXPECT_EQ(Read(b.tb->ReturnCode), 999);
        return;
    }
    for (const std::string& n : names) EXPECT_EQ(n.rfind("foreign_key_", 0), std::string::npos) << n;
    ASSERT_NE(key, nullptr) << d.name << ": " << b.tb->ErrorText;
    EXPECT_NE(key->Name[0], '\0');
    EXPECT_EQ(Numbers(key, Read(key->ColumnCount)), (std::vector<int32_t>{1}));
    lcstg_free(b.tb->HeapHandle, key);
}

TEST_P(ColumnLists, KeyColumnsOfTheFirstIndexOrThePrimaryKey) {
    ASSERT_EQ(b.Exec("create table " + Q() + "kp (a int not null, b int not null, primary key (b, a))"), "");
    ASSERT_EQ(b.Exec("create table " + Q() + "solo (a int, b int)"), "");
    ASSERT_EQ(b.Exec("create index " + QI() + "solo_x on " + Q() + "solo (b, a)"), "");
    ASSERT_EQ(b.Exec("create table " + Q() + "bare (a int)"), "");
    struct KeyCase {
        const char* table;
        std::vector<std::string> names;
    };
    for (const KeyCase& c : {KeyCase{"kp", {"b", "a"}}, KeyCase{"solo", {"b", "a"}}, KeyCase{"bare", {}}}) {
        b.Names(Cased(c.table).c_str(), Owner());
        EXPECT_EQ(b.Run(61), 0);
        EXPECT_EQ(Read(b.tb->ReturnCode), 0) << d.name << " " << c.table << ": " << b.tb->ErrorText;
        auto* block = reinterpret_cast<char*>(Read(b.tb->ResultValue));
        b.tb->ResultValue = 0;
        std::vector<std::string> expected;
        for (const std::string& n : c.names) expected.push_back(Cased(n));
        EXPECT_EQ(BlockNames(block), expected) << d.name << " " << c.table;
        if (block != nullptr) lcstg_free(b.tb->HeapHandle, block);
    }
    EXPECT_EQ(lcstg_heap_live_blocks(b.tb->HeapHandle), 0u);
}

// Keys of more columns than the records hold fail with a clear message
// and hand nothing over.
TEST_P(ColumnLists, KeysOfMoreThan32ColumnsFailClearly) {
    std::string columns;
    std::string key;
    for (int i = 1; i <= 33; ++i) {
        columns += "c" + std::to_string(i) + " int not null, ";
        key += (i > 1 ? ", c" : "c") + std::to_string(i);
    }
    const std::string created =
        b.Exec("create table " + Q() + "wide (" + columns + "constraint pk_wide primary key (" + key + "))");
    if (d.name == "MariaDB") {
        // Its keys end at 32 columns: the server refuses the table, and a
        // key of 32, which fills the record, is listed whole.
        EXPECT_NE(created.find("max 32 parts"), std::string::npos) << created;
        const std::string key32 = key.substr(0, key.rfind(", c33"));
        ASSERT_EQ(b.Exec("create table " + Q() + "wide (" + columns + "primary key (" + key32 + "))"), "");
        Table wide(b, "wide", Owner());
        ASSERT_NE(wide.columns, nullptr) << b.tb->ErrorText;
        auto* entry = reinterpret_cast<KeyEntry*>(wide.Ask(199));
        ASSERT_NE(entry, nullptr) << b.tb->ErrorText;
        std::vector<int32_t> all;
        for (int32_t i = 1; i <= 32; ++i) all.push_back(i);
        EXPECT_EQ(Numbers(entry, Read(entry->ColumnCount)), all);
        lcstg_free(b.tb->HeapHandle, entry);
        return;
    }
    if (created != "") {
        GTEST_SKIP() << d.name << " takes no primary key of 33 columns";
    }
    Table wide(b, Cased("wide"), Owner());
    ASSERT_NE(wide.columns, nullptr) << b.tb->ErrorText;
    const size_t before = lcstg_heap_live_blocks(b.tb->HeapHandle);
    for (uint32_t code : {199u, 10u, 61u}) {
        b.Names(Cased("wide").c_str(), Owner());
        EXPECT_EQ(wide.Ask(code), 0u) << code;
        EXPECT_EQ(Read(b.tb->ReturnCode), 999) << d.name << " " << code;
        EXPECT_EQ(Read(b.tb->SqlCode), -1);
        const std::string text = b.tb->ErrorText;
        EXPECT_TRUE(text.find("more than 32 columns") != std::string::npos ||
                    text.find("column position 33") != std::string::npos)
            << d.name << " " << code << ": " << text;
        EXPECT_EQ(lcstg_heap_live_blocks(b.tb->HeapHandle), before) << code;
    }
}

// An index name that does not fit the record fails the list rather than
// appear under a cut name.
TEST_P(ColumnLists, AnIndexNameLongerThanTheRecordFailsTheList) {
    const std::string longName = "x" + std::string(LC_INDEX_NAME_MAX, 'i');
    const std::string created = b.Exec("create index " + QI() + Quoted(Cased(longName)) + " on " + Q() + "emp (hired)");
    if (d.name == "MariaDB") {
        // Its names end at 64 characters: the server refuses the index.
        EXPECT_NE(created.find("is too long"), std::string::npos) << created;
        return;
    }
    if (created != "") {
        GTEST_SKIP() << d.name << " takes no index name of " << longName.size() << " characters";
    }
    Table emp(b, Cased("emp"), Owner());
    ASSERT_NE(emp.columns, nullptr) << b.tb->ErrorText;
    if (d.name == "PostgreSQL") GTEST_SKIP() << "PostgreSQL cuts names to 63 bytes itself";
    emp.entry->IndexCount = 77;
    EXPECT_EQ(emp.Ask(10), 0u);
    EXPECT_EQ(Read(b.tb->ReturnCode), 999) << d.name;
    EXPECT_NE(std::string(b.tb->ErrorText).find("does not fit"), std::string::npos) << b.tb->ErrorText;
    EXPECT_EQ(Read(emp.entry->IndexCount), 77);
}

// Indexes, foreign keys and columns that are different objects stay apart
// in the lists: names that differ only in letter case (quoted), and foreign
// keys without names (SQLite's) that refer to the same table.
TEST_P(ColumnLists, KeysThatAreDifferentObjectsStayApart) {
    // SQLite and MariaDB take names in any case as one name.
    const bool casedNames = d.name != "SQLite" && d.name != "MariaDB";
    const std::string twin = Q() + "twin";
    // The column named as c but in the other letter case.
    const std::string otherC = d.upper ? "c" : "C";
    if (casedNames) {
        ASSERT_EQ(b.Exec("create table " + twin + " (a int not null unique, b int not null unique, c int, d int, " +
                         Quoted(otherC) + " int, constraint " + Quoted("Fk_twin") + " foreign key (c) references " +
                         twin + " (a), constraint " + Quoted("FK_TWIN") + " foreign key (d) references " + twin +
                         " (b))"),
                  "");
        ASSERT_EQ(b.Exec("create index " + QI() + Quoted("Twin_x") + " on " + twin + " (" + Quoted(otherC) + ", d)"),
                  "");
        ASSERT_EQ(b.Exec("create index " + QI() + Quoted("TWIN_X") + " on " + twin + " (d, c)"), "");
    } else {
        ASSERT_EQ(b.Exec("create table " + twin + " (a int not null unique, b int not null unique, c int references " +
                         twin + " (a), d int references " + twin + " (b))"),
                  "");
    }
    Table t(b, Cased("twin"), Owner());
    ASSERT_NE(t.columns, nullptr) << b.tb->ErrorText;
    // Places by the exact name.
    const auto place = [&t](const std::string& name) {
        for (size_t i = 0; i < lcstg_list_count(t.columns); ++i)
            if (t.Column(i)->Name == name) return static_cast<int32_t>(i + 1);
        return 0;
    };
    const int32_t c = place(Cased("c")), dd = place(Cased("d"));
    ASSERT_NE(c, 0);
    ASSERT_NE(dd, 0);

    auto* keys = reinterpret_cast<RuntimeList*>(t.Ask(200));
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << d.name << ": " << b.tb->ErrorText;
    ASSERT_NE(keys, nullptr) << d.name;
    std::set<std::vector<int32_t>> keyColumns;
    for (void* r = lcstg_list_first(keys); r != nullptr; r = lcstg_list_next(keys)) {
        auto* e = static_cast<ForeignKeyEntry*>(r);
        keyColumns.insert(Numbers(e, Read(e->ColumnCount)));
    }
    EXPECT_EQ(lcstg_list_count(keys), 2u) << d.name;
    EXPECT_EQ(keyColumns, (std::set<std::vector<int32_t>>{{c}, {dd}})) << d.name;
    lcstg_list_free_all(keys);

    if (!casedNames) return;
    const int32_t other = place(otherC);
    ASSERT_NE(other, 0);
    auto* indexes = reinterpret_cast<RuntimeList*>(t.Ask(10));
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << d.name << ": " << b.tb->ErrorText;
    ASSERT_NE(indexes, nullptr) << d.name;
    std::set<std::pair<std::string, std::vector<int32_t>>> twins;
    for (void* r = lcstg_list_first(indexes); r != nullptr; r = lcstg_list_next(indexes)) {
        auto* e = static_cast<IndexEntry*>(r);
        if (Upper(e->Name) == "TWIN_X") twins.insert({e->Name, Numbers(e, Read(e->ColumnCount))});
    }
    EXPECT_EQ(twins, (std::set<std::pair<std::string, std::vector<int32_t>>>{{"Twin_x", {other, dd}},
                                                                              {"TWIN_X", {dd, c}}}))
        << d.name;
    lcstg_list_free_all(indexes);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ColumnLists, ::testing::ValuesIn(Drivers()),
                         [](const ::testing::TestParamInfo<Driver>& info) { return info.param.name; });

// The MariaDB command-line client on the test server: the rows of `sql`,
// each a line of tab-separated values. The test fails when the client does.
struct MariaDbClient {
    std::vector<std::string> Run(const std::string& sql) const {
        std::string output, why;
        EXPECT_TRUE(connecttest::MariaDbClientText("", sql, &output, &why)) << why;
        std::vector<std::string> rows;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) rows.push_back(line);
        return rows;
    }
};

// Tables, keys and indexes made by the server's own client, with names in
// accented and three-byte text (the server takes no four-byte characters in
// names), listed through the interface as its information schema shows them.
TEST(ServerView, MariaDbIndexesAndKeysAsTheServerShowsThem) {
    LC_SKIP_UNLESS_AVAILABLE(stmttest::kMariaDb);
    const Driver d = Drivers()[5];
    ASSERT_EQ(d.name, "MariaDB");
    MariaDbClient client;
    const std::string db = Unique("lctest_view");
    client.Run("create database " + db + " character set utf8mb4 collate utf8mb4_bin");
    client.Run("use " + db +
               "; create table parent (a int not null, `straße` varchar(20) not null, primary key (`straße`, a))"
               "; create table child (id int not null primary key, `prénom名` varchar(40),"
               " pa int, pb varchar(20), boss int,"
               " unique index `índice_ñ` (`prénom名`, id), index boss_x (boss),"
               " constraint `fk_père` foreign key (pb, pa) references parent (`straße`, a) on delete cascade,"
               " constraint fk_boss foreign key (boss) references child (id) on delete set null)");

    Block b;
    ASSERT_TRUE(b.Connect(d, WithDatabase(stmttest::UrlOf(stmttest::kMariaDb, ""), db))) << b.tb->ErrorText;
    {
        Table child(b, "child", db.c_str());
        ASSERT_NE(child.columns, nullptr) << b.tb->ErrorText;
        EXPECT_EQ(std::string(child.entry->Owner), db);
        auto name = [&](int32_t place) { return std::string(child.Column(static_cast<size_t>(place - 1))->Name); };

        // Indexes: "name unique: columns" from the interface and from the server.
        auto* indexes = reinterpret_cast<RuntimeList*>(child.Ask(10));
        ASSERT_NE(indexes, nullptr) << b.tb->ErrorText;
        std::map<std::string, std::string> listed;
        for (void* r = lcstg_list_first(indexes); r != nullptr; r = lcstg_list_next(indexes)) {
            auto* e = static_cast<IndexEntry*>(r);
            std::string text = std::to_string(Read(e->Unique)) + ":";
            for (int32_t n : Numbers(e, Read(e->ColumnCount))) text += " " + name(n);
            listed[e->Name] = text;
        }
        lcstg_list_free_all(indexes);
        std::map<std::string, std::string> shown;
        for (const std::string& row :
             client.Run("select index_name, 1 - non_unique, column_name from information_schema.statistics"
                        " where table_schema = '" + db + "' and table_name = 'child'"
                        " order by index_name, seq_in_index")) {
            std::istringstream fields(row);
            std::string index, unique, column;
            std::getline(fields, index, '\t');
            std::getline(fields, unique, '\t');
            std::getline(fields, column, '\t');
            if (shown.count(index) == 0) shown[index] = unique + ":";
            shown[index] += " " + column;
        }
        // PRIMARY, the two declared, and one for fk_père; fk_boss uses boss_x.
        EXPECT_EQ(shown.size(), 4u);
        EXPECT_EQ(listed, shown);

        // The primary key, in key order.
        auto* key = reinterpret_cast<KeyEntry*>(child.Ask(199));
        ASSERT_NE(key, nullptr) << b.tb->ErrorText;
        std::string keyText = key->Name;
        for (int32_t n : Numbers(key, Read(key->ColumnCount))) keyText += " " + name(n);
        lcstg_free(b.tb->HeapHandle, key);
        std::string shownKey = "PRIMARY";
        for (const std::string& column :
             client.Run("select column_name from information_schema.key_column_usage where table_schema = '" + db +
                        "' and table_name = 'child' and constraint_name = 'PRIMARY' order by ordinal_position")) {
            shownKey += " " + column;
        }
        EXPECT_EQ(keyText, shownKey);

        // Foreign keys: "name -> owner.table rule: columns".
        auto* foreign = reinterpret_cast<RuntimeList*>(child.Ask(200));
        ASSERT_NE(foreign, nullptr) << b.tb->ErrorText;
        std::map<std::string, std::string> keys;
        for (void* r = lcstg_list_first(foreign); r != nullptr; r = lcstg_list_next(foreign)) {
            auto* e = static_cast<ForeignKeyEntry*>(r);
            const char* rule = Read(e->Cascade) ? "CASCADE" : Read(e->SetNull) ? "SET NULL" : Read(e->Restrict) ? "RESTRICT" : "-";
            std::string text = std::string(e->ReferencedOwner) + "." + e->ReferencedTable + " " + rule + ":";
            for (int32_t n : Numbers(e, Read(e->ColumnCount))) text += " " + name(n);
            keys[e->Name] = text;
        }
        lcstg_list_free_all(foreign);
        std::map<std::string, std::string> shownKeys;
        for (const std::string& row : client.Run(
                 "select k.constraint_name, k.referenced_table_schema, k.referenced_table_name, r.delete_rule,"
                 " k.column_name from information_schema.key_column_usage k join"
                 " information_schema.referential_constraints r on r.constraint_schema = k.constraint_schema"
                 " and r.constraint_name = k.constraint_name where k.table_schema = '" + db +
                 "' and k.table_name = 'child' order by k.constraint_name, k.ordinal_position")) {
            std::istringstream fields(row);
            std::string constraint, schema, table, rule, column;
            for (std::string* f : {&constraint, &schema, &table, &rule, &column}) std::getline(fields, *f, '\t');
            if (shownKeys.count(constraint) == 0) shownKeys[constraint] = schema + "." + table + " " + rule + ":";
            shownKeys[constraint] += " " + column;
        }
        EXPECT_EQ(shownKeys.size(), 2u);
        EXPECT_EQ(keys, shownKeys);
    }
    client.Run("drop database " + db);
    EXPECT_EQ(lcstg_heap_live_blocks(b.tb->HeapHandle), 0u);
}

}  // namespace
