// The catalog tables' formats, the choice of types, the column and index
// records, the default rows, and the CREATE statements the templates make of
// them. No VM.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../ddl/ddl_support.h"
#include "dbi/schema/catalog_defaults.h"
#include "dbi/schema/catalog_manager.h"
#include "dbi/schema/catalog_names.h"
#include "dbi/schema/catalog_tables.h"
#include "runcore/column_records.h"
#include "runcore/heap.h"
#include "runcore/index_records.h"

namespace {

// Runs the pure builders for the catalog tables on fixed inputs and compares the records and SQL
// texts they give. The path starts with a set of type codes: ChooseCatalogTypes turns it into a
// CatalogTypeChoice, BuildCatalogColumns combines that with a table format and name lengths into
// column records on a TableEntry, and BuildCatalogIndex puts an index record and its key columns
// on such an entry. The last test sends both results through the DDL generators. Entry owns the
// record lists, and the tests share only constants.
const char* kVelmor = "Velmor SQL Server";  // its own syntax set, owners "dbo"

// These are the java.sql.Types codes, the same numbers that a driver reports as DATA_TYPE.
constexpr int16_t kChar = 1, kNumeric = 2, kDecimal = 3, kInt = 4, kSmall = 5, kDouble = 8, kVarChar = 12;
// The members are filled by position and have the same type, so two codes in the wrong order would
// still compile. The order is text, integers, double, then decimal before numeric, not the numeric
// order of the codes.
const CatalogTypeCodes kCodes = {kChar, kVarChar, kSmall, kInt, kDouble, kDecimal, kNumeric};

// An availability test over a set of codes.
std::function<bool(int16_t)> Listing(std::set<int16_t> codes) {
    // The set is captured by value because the returned function outlives the parameter.
    return [codes](int16_t c) { return codes.count(c) != 0; };
}

// A TableEntry of the test's own whose records are given back at its end.
struct Entry {
    // Zeroed at the start, so an entry that a failed build leaves without lists still reaches the
    // destructor with null pointers and not with garbage.
    TableEntry table{};
    ~Entry() { FreeTableRecordLists(&table); }
    // The pointers stay the property of the table's list. They are valid only until the lists are
    // freed or the Entry ends.
    std::vector<ColumnDescriptor*> Columns() {
        std::vector<ColumnDescriptor*> out;
        for (size_t i = 0; i < lcstg_list_count(table.Columns); ++i)
            out.push_back(static_cast<ColumnDescriptor*>(lcstg_list_at(table.Columns, i)));
        return out;
    }
};

TEST(Formats, MatchTheRegistryAndTheColumnList) {
    size_t total = 0;
    // The three arrays are parallel: index t must mean the same table in the formats, the names
    // and the descriptors.
    for (size_t t = 0; t < 5; ++t) {
        const CatalogTableFormat& f = kCatalogTableFormats[t];
        EXPECT_STREQ(f.Name, kCatalogTableNames[t]);
        EXPECT_STREQ(kCatalogTableDescriptors[t].Name, f.Name);
        // Compares addresses: the lookup returns the element of the array itself, not a copy.
        EXPECT_EQ(FindCatalogTableFormat(f.Name), &f);
        for (size_t c = 0; c < f.ColumnCount; ++c)
            EXPECT_EQ(IsCatalogColumn(f.Name, f.Columns[c].Name), 1) << f.Name << "." << f.Columns[c].Name;
        total += f.ColumnCount;
    }
    // The loop shows that the format columns are in the column list. The equal total covers the
    // other direction, so a column added to one side alone fails here.
    EXPECT_EQ(total, kCatalogColumnCount);
    EXPECT_EQ(kCatalogTableFormats[0].ColumnCount, 25u);
    EXPECT_EQ(kCatalogTableFormats[4].ColumnCount, 7u);
    // Neither an upper-case spelling nor a null name finds a format; both give nullptr.
    EXPECT_EQ(FindCatalogTableFormat("LCCATTBL"), nullptr);
    EXPECT_EQ(FindCatalogTableFormat(nullptr), nullptr);
}

TEST(Types, FirstListedChoiceAndUntestedLast) {
    struct Case {
        const char* what;
        std::set<int16_t> listed;
        // In order: the fixed text type with its DBI type, the same for variable text, then type,
        // DBI type and precision for the small and the full integer. An unlisted CHAR falls back
        // to VARCHAR and the reverse. Integers end at NUMERIC, taken without a test when nothing
        // is listed. Only DECIMAL and NUMERIC carry a precision, 5 for the small integer and 10
        // for the full one.
        CatalogTypeChoice expected;
    } cases[] = {
        {"everything", {kChar, kVarChar, kSmall, kInt, kDouble, kDecimal, kNumeric},
         {kChar, 1, kVarChar, 2, kSmall, 6, 0, kInt, 5, 0}},
        {"CHAR but no VARCHAR", {kChar, kInt}, {kChar, 1, kChar, 1, kInt, 5, 0, kInt, 5, 0}},
        {"VARCHAR but no CHAR", {kVarChar, kDouble}, {kVarChar, 2, kVarChar, 2, kDouble, 3, 0, kDouble, 3, 0}},
        {"DECIMAL only", {kDecimal}, {kVarChar, 2, kChar, 1, kDecimal, 4, 5, kDecimal, 4, 10}},
        {"nothing", {}, {kVarChar, 2, kChar, 1, kNumeric, 4, 5, kNumeric, 4, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatalogTypeChoice got;
        // Fills the result with a pattern that matches no expected value, so a member the function
        // leaves unset fails, even one expected to be 0.
        std::memset(&got, 0xAB, sizeof got);
        ChooseCatalogTypes(kCodes, Listing(c.listed), &got);
        EXPECT_EQ(got.FixedTextType, c.expected.FixedTextType);
        EXPECT_EQ(got.FixedTextDbiType, c.expected.FixedTextDbiType);
        EXPECT_EQ(got.VariableTextType, c.expected.VariableTextType);
        EXPECT_EQ(got.VariableTextDbiType, c.expected.VariableTextDbiType);
        EXPECT_EQ(got.SmallIntType, c.expected.SmallIntType);
        EXPECT_EQ(got.SmallIntDbiType, c.expected.SmallIntDbiType);
        EXPECT_EQ(got.SmallIntPrecision, c.expected.SmallIntPrecision);
        EXPECT_EQ(got.IntegerType, c.expected.IntegerType);
        EXPECT_EQ(got.IntegerDbiType, c.expected.IntegerDbiType);
        EXPECT_EQ(got.IntegerPrecision, c.expected.IntegerPrecision);
    }
}

TEST(Lengths, FollowTheDriversMaxima) {
    struct Case {
        int32_t table, owner, column;
        // A reported maximum gains one: 128, 63 and 30 become 129, 64 and 31. A 0 means the driver
        // reported nothing; with all three at 0 the results are 129, 31 and 129.
        CatalogLengths expected;
    } cases[] = {
        {0, 0, 0, {129, 31, 129}},      // nothing reported
        {30, 0, 0, {31, 31, 129}},      // no owners: the table-name length
        {128, 63, 30, {129, 64, 31}},   // all reported
        {0, 30, 1, {129, 31, 2}},
    };
    for (const Case& c : cases) {
        const CatalogLengths got = ComputeCatalogLengths(c.table, c.owner, c.column);
        EXPECT_EQ(got.TableName, c.expected.TableName) << c.table << "," << c.owner << "," << c.column;
        EXPECT_EQ(got.Owner, c.expected.Owner) << c.table << "," << c.owner << "," << c.column;
        EXPECT_EQ(got.ColumnName, c.expected.ColumnName) << c.table << "," << c.owner << "," << c.column;
    }
}

TEST(Columns, TypesLengthsAndRequiredFlags) {
    const auto all = Listing({kChar, kVarChar, kSmall, kInt, kDouble, kDecimal, kNumeric});
    CatalogTypeChoice choice;
    ChooseCatalogTypes(kCodes, all, &choice);
    // Three different lengths, so a name column that took the length of another would show.
    const CatalogLengths lengths = {65, 31, 41};
    Entry col;
    ASSERT_TRUE(BuildCatalogColumns(kCatalogTableFormats[1], choice, lengths, false, all, &col.table));
    std::vector<ColumnDescriptor*> c = col.Columns();
    // Must stop the test on a mismatch, since the table below indexes up to column 19.
    ASSERT_EQ(c.size(), 20u);
    struct Expect {
        size_t index;
        const char* name;
        // A nullFlag of 21 marks a required column and 20 a nullable one. Integer columns have
        // length 0 here because the chosen types have no precision.
        int32_t jdbc, length, nullFlag;
    } expects[] = {
        {0, "lcc_tnam", kChar, 65, 21},  {1, "lcc_tid", kInt, 0, 20},       {2, "lcc_ownr", kChar, 31, 21},
        {3, "lcc_cnam", kChar, 41, 21},  {4, "lcc_cid", kSmall, 0, 20},     {5, "lcc_labl", kVarChar, 254, 20},
        {10, "lcc_mask", kVarChar, 31, 20}, {15, "lcc_bmap", kChar, 1, 20}, {19, "lcc_tag", kVarChar, 254, 20},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(c[e.index]->Name, e.name);
        EXPECT_EQ(V(c[e.index]->JdbcType), e.jdbc);
        EXPECT_EQ(V(c[e.index]->Length), e.length);
        EXPECT_EQ(V(c[e.index]->NullFlag), e.nullFlag);
    }

    // Without required fields every column is nullable; DECIMAL carries its precision.
    const auto decimalOnly = Listing({kVarChar, kDecimal});
    // The same choice is used again; the call overwrites the result of the first one. With neither
    // SMALLINT nor INTEGER listed, both integer kinds become DECIMAL, which gives the lengths 5
    // and 10 below.
    ChooseCatalogTypes(kCodes, decimalOnly, &choice);
    Entry fmt;
    ASSERT_TRUE(BuildCatalogColumns(kCatalogTableFormats[2], choice, lengths, true, decimalOnly, &fmt.table));
    c = fmt.Columns();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(V(c[0]->NullFlag), 20);
    EXPECT_EQ(V(c[2]->JdbcType), kDecimal);
    EXPECT_EQ(V(c[2]->Length), 5);
    EXPECT_EQ(V(c[3]->Length), 10);
    EXPECT_EQ(V(c[3]->DbiType), 4);
}

TEST(Columns, TableAttributesEndAtAnUnlistedType) {
    // No integer type at all: lct_tid's last-choice NUMERIC is not listed.
    const auto textOnly = Listing({kChar, kVarChar});
    CatalogTypeChoice choice;
    ChooseCatalogTypes(kCodes, textOnly, &choice);
    Entry tbl;
    ASSERT_TRUE(BuildCatalogColumns(kCatalogTableFormats[0], choice, {129, 31, 129}, false, textOnly, &tbl.table));
    std::vector<ColumnDescriptor*> c = tbl.Columns();
    // Stopping at the unlisted type is not a failure: the build returns true and keeps the column
    // before it.
    ASSERT_EQ(c.size(), 1u);
    EXPECT_STREQ(c[0]->Name, "lct_tnam");
    // The other tables keep every column, as NUMERIC.
    Entry vld;
    ASSERT_TRUE(BuildCatalogColumns(kCatalogTableFormats[3], choice, {129, 31, 129}, false, textOnly, &vld.table));
    c = vld.Columns();
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(V(c[2]->JdbcType), kNumeric);
}

TEST(Indexes, ConcatenatedSingleAndNamedAfterTheTable) {
    struct Case {
        size_t table;
        bool separate, tableName, fileManager;
        // The name is the table's own name when tableName is set, otherwise its first six letters
        // and "_x": lccatcol gives lccatc_x.
        const char* name;
        std::vector<std::string> columns;
        // The concatenated form is unique. A single column is unique when it is the whole key, as
        // lcf_name is, and for lct_tnam with fileManager set; lce_name stays non-unique even then,
        // as lce_seqn completes its key.
        uint32_t unique;
    } cases[] = {
        {0, false, false, false, "lccatt_x", {"lct_tnam", "lct_ownr"}, 1},
        {0, true, false, false, "lccatt_x", {"lct_tnam"}, 0},
        {0, true, false, true, "lccatt_x", {"lct_tnam"}, 1},
        {1, false, false, false, "lccatc_x", {"lcc_tnam", "lcc_ownr", "lcc_cnam"}, 1},
        {1, true, true, false, "lccatcol", {"lcc_tnam"}, 0},
        {2, true, false, false, "lccatf_x", {"lcf_name"}, 1},
        {3, false, true, false, "lccatvld", {"lcv_name"}, 1},
        {4, false, false, false, "lccate_x", {"lce_name", "lce_seqn"}, 1},
        {4, true, false, true, "lccate_x", {"lce_name"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kCatalogTableFormats[c.table].Name) + (c.separate ? " single" : " concat"));
        Entry e;
        ASSERT_TRUE(BuildCatalogIndex(kCatalogTableFormats[c.table], c.separate, c.tableName, c.fileManager, "dbo",
                                      &e.table));
        ASSERT_EQ(lcstg_list_count(e.table.Indexes), 1u);
        const auto* index = static_cast<const IndexEntry*>(lcstg_list_at(e.table.Indexes, 0));
        EXPECT_STREQ(index->Name, c.name);
        EXPECT_STREQ(index->Owner, "dbo");
        EXPECT_EQ(V(index->Unique), c.unique);
        EXPECT_EQ(V(index->Ascending), 1u);
        EXPECT_EQ(V(index->ColumnCount), static_cast<int32_t>(c.columns.size()));
        std::vector<std::string> names;
        // The key columns are in the table's own Columns list, the one BuildCatalogColumns fills
        // too, and not in the index record.
        for (ColumnDescriptor* column : e.Columns()) names.push_back(column->Name);
        EXPECT_EQ(names, c.columns);
    }
}

TEST(DefaultRows, StatementTexts) {
    EXPECT_EQ(CatalogInsertTableText("dbo", true, "lccatfmt", true), "DBO.LCCATFMT");
    EXPECT_EQ(CatalogInsertTableText("\"cats\"", true, "lccatfmt", true), "\"cats\".LCCATFMT")
        << "a quoted owner keeps its letters";
    // With the first flag false the owner is left out, and with the second false the letters keep
    // their case.
    EXPECT_EQ(CatalogInsertTableText("dbo", false, "lccatfmt", false), "lccatfmt");
    // An empty or null owner also drops the dot, even when an owner is asked for.
    EXPECT_EQ(CatalogInsertTableText("", true, "lccatedt", false), "lccatedt");
    EXPECT_EQ(CatalogInsertTableText(nullptr, true, "lccatedt", false), "lccatedt");
    EXPECT_EQ(CatalogFormatInsert("DBO.LCCATFMT", 0),
              "insert into DBO.LCCATFMT values ('[General]', '[General]', 81, 0)");
    EXPECT_EQ(CatalogFormatInsert("lccatfmt", 8),
              "insert into lccatfmt values ('$#,##0.00;[RED]($#,##0.00)', '$#,##0.00;[RED]($#,##0.00)', 81, 0)");
    EXPECT_EQ(CatalogFormatInsert("lccatfmt", 19), "insert into lccatfmt values ('m/d/yy h:mm', 'm/d/yy h:mm', 84, 0)");
    // Row numbers count from 0, so 19 is the last format and 20 gives an empty text instead of a
    // statement.
    EXPECT_EQ(CatalogFormatInsert("lccatfmt", 20), "");
    EXPECT_EQ(CatalogEditStyleInsert("lccatedt", 2),
              "insert into lccatedt values ('###-##-####', '###-##-####', 90, 1, 1, 32, '00')");
    // The table text goes in as given, so a qualifier must already be part of it.
    EXPECT_EQ(CatalogEditStyleInsert("x.lccatedt", 20),
              "insert into x.lccatedt values ('DD/MM/YY HH:MM:SS:FFFFFF', 'DD/MM/YY HH:MM:SS:FFFFFF', 90, 1, 1, 32, '40')");
    EXPECT_EQ(CatalogEditStyleInsert("lccatedt", 21), "");
    // No default value may break out of its quotes.
    for (const CatalogFormatRow& r : kCatalogFormatRows) EXPECT_EQ(std::strchr(r.Format, '\''), nullptr);
    for (const CatalogEditStyleRow& r : kCatalogEditStyleRows) EXPECT_EQ(std::strchr(r.Edit, '\''), nullptr);
}

// The records above, handed to the DDL generators of the built-in set.
TEST(Ddl, CreateStatementsFromTheTemplates) {
    DdlScene s(kVelmor);
    // Without a quote character the names come out bare; the quotes round dbo in the statements
    // come from the owner text itself.
    s.block->QuoteChar = 0;
    std::set<int16_t> listed;
    for (const TypeInfoRecord& t : s.services.types) listed.insert(t.DATA_TYPE);  // INTEGER, VARCHAR, DECIMAL
    CatalogTypeChoice choice;
    // CHAR and SMALLINT are not listed, so text becomes VARCHAR and both integer kinds become
    // INTEGER, ahead of the DECIMAL that is listed as well.
    ChooseCatalogTypes(kCodes, Listing(listed), &choice);
    Entry fmt;
    std::strcpy(fmt.table.Name, "lccatfmt");
    // A writable array, because Owner is a pointer to non-const char and cannot take a string
    // literal.
    char owner[] = "\"dbo\"";
    fmt.table.Owner = owner;
    ASSERT_TRUE(BuildCatalogColumns(kCatalogTableFormats[2], choice, {129, 31, 129}, false, Listing(listed), &fmt.table));
    s.Ddl().CreateTable(&fmt.table);
    ASSERT_EQ(V(s.block->ReturnCode), 0) << s.Error();
    // The column list must be emptied first, since the index build puts its key columns there and
    // CREATE INDEX must name lcf_name alone. Name and Owner stay in place for the second
    // statement.
    FreeTableRecordLists(&fmt.table);
    ASSERT_TRUE(BuildCatalogIndex(kCatalogTableFormats[2], false, false, false, "dbo", &fmt.table));
    s.Ddl().CreateIndex(&fmt.table);
    ASSERT_EQ(V(s.block->ReturnCode), 0) << s.Error();
    // Both statements are collected in the order of the calls. The required lcf_name gets no NULL
    // after its type, while the nullable columns do.
    EXPECT_EQ(s.Statements(),
              (std::vector<std::string>{
                  "CREATE TABLE \"dbo\".lccatfmt (lcf_name VARCHAR(30) ,lcf_frmt VARCHAR(254) NULL,"
                  "lcf_type INTEGER NULL,lcf_cntr INTEGER NULL)",
                  "CREATE UNIQUE INDEX lccatf_x ON \"dbo\".lccatfmt (lcf_name )"}));
    // The owner array is declared after fmt and so ends before it; clearing the pointer keeps the
    // destructor of Entry from seeing a dead address.
    fmt.table.Owner = nullptr;
}

}  // namespace
