// The column list over rows of the test's own: types through the
// connection's type lists, lengths, nullability, scale, defaults, the
// catalog-column marks, name case, and failures that give everything back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../types/type_support.h"
#include "dbi/core/metadata.h"
#include "dbi/schema/catalog_names.h"
#include "value_rows.h"

namespace {

using typetest::DriverType;

// A connection with the driver types the rows below name.
class ColumnList : public ::testing::Test {
protected:
    void SetUp() override {
        connection.Load({DriverType("VARCHAR", 12, 32767), DriverType("INTEGER", 4, 10),
                         DriverType("DECIMAL", 3, 38), DriverType("CHAR", 1, 255),
                         DriverType("LONGVARCHAR", -1, 2147483647), DriverType("TIMESTAMP", 93, 29)});
        connection.Special("money=DBI_TYPEMONEY=101");
        context.Heap = heap.heap;
        context.Types = connection.ext;
        context.Table = &table.entry;
    }

    // Builds the list of `rows`; the test owns the list.
    RuntimeList* Build(std::vector<Row> rows, ColumnListStatus expected = kColumnListDone) {
        ValueRows source(std::move(rows));
        RuntimeList* list = nullptr;
        const ColumnListResult result = BuildColumnList(source, context, &list);
        EXPECT_EQ(result.Status, expected);
        return list;
    }
    ColumnDescriptor* At(RuntimeList* list, size_t i) {
        return static_cast<ColumnDescriptor*>(lcstg_list_at(list, i));
    }

    typetest::Connection connection;
    TestHeap heap;
    TestTable table{heap.heap, "emp", {}};
    ColumnListContext context;
};

// One column row and what its descriptor holds.
struct ColumnCase {
    Row row;
    int32_t jdbcType, dbiType, length, hasLength, scale, nullFlag;
    const char* defaultValue;  // null for none
};

TEST_F(ColumnList, RowsGiveTypesLengthsNullabilityAndDefaults) {
    const std::vector<ColumnCase> cases = {
        {{{"COLUMN_NAME", "ID"}, {"ORDINAL_POSITION", "1"}, {"DATA_TYPE", "4"}, {"TYPE_NAME", "INTEGER"},
          {"COLUMN_SIZE", "10"}, {"IS_NULLABLE", "NO"}, {"DECIMAL_DIGITS", "0"}},
         4, 5, 0, 0, 0, 21, nullptr},
        {{{"COLUMN_NAME", "NAME"}, {"ORDINAL_POSITION", "2"}, {"DATA_TYPE", "12"}, {"TYPE_NAME", "VARCHAR"},
          {"COLUMN_SIZE", "40"}, {"IS_NULLABLE", "YES"}, {"COLUMN_DEF", "'nobody'"}},
         12, 2, 40, 1, 0, 20, "'nobody'"},
        {{{"COLUMN_NAME", "PAY"}, {"DATA_TYPE", "3"}, {"TYPE_NAME", "DECIMAL"}, {"COLUMN_SIZE", "12"},
          {"DECIMAL_DIGITS", "2"}, {"IS_NULLABLE", "no"}, {"COLUMN_DEF", ""}},
         3, 4, 12, 1, 2, 21, nullptr},
        // A long text reported with the largest size, and one with none.
        {{{"COLUMN_NAME", "NOTES"}, {"DATA_TYPE", "-1"}, {"TYPE_NAME", "LONGVARCHAR"},
          {"COLUMN_SIZE", "2147483647"}, {"IS_NULLABLE", ""}},
         -1, 14, 32767, 0, 0, 20, nullptr},
        // A CHAR of size 0 keeps the CHAR row's default length.
        {{{"COLUMN_NAME", "CODE"}, {"DATA_TYPE", "1"}, {"TYPE_NAME", "CHAR"}, {"COLUMN_SIZE", "0"}},
         1, 1, 10, 1, 0, 20, nullptr},
        // Neither type column readable: the CHAR row.
        {{{"COLUMN_NAME", "ODD"}, {"COLUMN_SIZE", "3"}}, 1, 1, 3, 1, 0, 20, nullptr},
        // A type name of two words is matched by its first word.
        {{{"COLUMN_NAME", "N"}, {"DATA_TYPE", "4"}, {"TYPE_NAME", "INTEGER UNSIGNED"}}, 4, 5, 0, 0, 0, 20,
         nullptr},
        // A special type gives its own code; an unknown one keeps the driver's.
        {{{"COLUMN_NAME", "M"}, {"DATA_TYPE", "3"}, {"TYPE_NAME", "MONEY"}}, 101, 17, 0, 0, 0, 20, nullptr},
        {{{"COLUMN_NAME", "G"}, {"DATA_TYPE", "1111"}, {"TYPE_NAME", "GEOMETRY"}, {"COLUMN_SIZE", "9"}},
         1111, 1, 0, 0, 0, 20, nullptr},
    };
    std::vector<Row> rows;
    for (const ColumnCase& c : cases) rows.push_back(c.row);
    RuntimeList* list = Build(rows);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(lcstg_list_count(list), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const ColumnCase& c = cases[i];
        ColumnDescriptor* d = At(list, i);
        SCOPED_TRACE(c.row.at("COLUMN_NAME"));
        EXPECT_STREQ(d->Name, c.row.at("COLUMN_NAME").c_str());
        EXPECT_EQ(Read(d->JdbcType), c.jdbcType);
        EXPECT_EQ(Read(d->DbiType), c.dbiType);
        EXPECT_EQ(Read(d->Length), c.length);
        EXPECT_EQ(Read(d->HasLength), c.hasLength);
        EXPECT_EQ(Read(d->Scale), c.scale);
        EXPECT_EQ(Read(d->NullFlag), c.nullFlag);
        const char* def = d->DefaultValue;
        if (c.defaultValue == nullptr) {
            EXPECT_EQ(def, nullptr);
        } else {
            ASSERT_NE(def, nullptr);
            EXPECT_STREQ(def, c.defaultValue);
        }
        EXPECT_EQ(Read(d->Table), static_cast<void*>(&table.entry));
        EXPECT_EQ(Read(d->CatalogColumn), 0);
    }
    EXPECT_EQ(Read(At(list, 0)->Position), 1);
    EXPECT_EQ(Read(At(list, 1)->Position), 2);
    EXPECT_EQ(Read(At(list, 2)->Position), 0);  // not reported
    // Nothing beyond the documented fields is written.
    ColumnDescriptor* d = At(list, 0);
    EXPECT_EQ(Read(d->TypeName), nullptr);
    EXPECT_EQ(Read(d->Label), nullptr);
    EXPECT_EQ(Read(d->Precision), 0);
    EXPECT_EQ(d->TableName[0], '\0');
    FreeColumnList(heap.heap, list);
}

TEST_F(ColumnList, TimestampByNameOnlyForTheExactLowerCaseName) {
    context.TimestampByName = true;
    RuntimeList* list = Build({{{"COLUMN_NAME", "timestamp"}, {"DATA_TYPE", "-2"}, {"TYPE_NAME", "BINARY"}},
                               {{"COLUMN_NAME", "TIMESTAMP"}, {"DATA_TYPE", "93"}, {"TYPE_NAME", "TIMESTAMP"}}});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Read(At(list, 0)->DbiType), 18);
    EXPECT_EQ(Read(At(list, 0)->Length), 32);
    EXPECT_EQ(Read(At(list, 1)->DbiType), 9);
    EXPECT_EQ(Read(At(list, 1)->Length), 0);
    FreeColumnList(heap.heap, list);

    context.TimestampByName = false;
    list = Build({{{"COLUMN_NAME", "timestamp"}, {"DATA_TYPE", "-2"}, {"TYPE_NAME", "BINARY"}}});
    EXPECT_EQ(Read(At(list, 0)->DbiType), 15);
    FreeColumnList(heap.heap, list);
}

TEST_F(ColumnList, NamesAreLowerCasedOnlyForAMixedCaseDbms) {
    for (int32_t identifierCase : {kIdentifierCaseUpper, kIdentifierCaseMixed, kIdentifierCaseFailed}) {
        context.IdentifierCase = identifierCase;
        RuntimeList* list = Build({{{"COLUMN_NAME", "EmpNo"}, {"TYPE_NAME", "INTEGER"}}});
        ASSERT_NE(list, nullptr);
        EXPECT_STREQ(At(list, 0)->Name, identifierCase == kIdentifierCaseMixed ? "empno" : "EmpNo");
        FreeColumnList(heap.heap, list);
    }
}

// The catalog marks by table: of the catalog's own tables only their
// columns, of other system tables every column, of user tables none.
TEST_F(ColumnList, CatalogColumnsAreMarkedBySystemTable) {
    struct MarkCase {
        const char* table;
        uint32_t isSystem;
        std::vector<int32_t> marks;  // for lcc_tnam, LCC_CNAM, other
    };
    const std::vector<MarkCase> cases = {
        {"lccatcol", 1, {1, 1, 0}},
        {"lccattbl", 1, {0, 0, 0}},  // its columns are not lccatcol's
        {"LCCATCOL", 1, {1, 1, 1}},  // not a catalog table name: an ordinary system table
        {"sys_tables", 1, {1, 1, 1}},
        {"lccatcol", 0, {0, 0, 0}},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " system " + std::to_string(c.isSystem));
        std::strcpy(table.entry.Name, c.table);
        table.entry.IsSystem = c.isSystem;
        RuntimeList* list = Build({{{"COLUMN_NAME", "lcc_tnam"}}, {{"COLUMN_NAME", "LCC_CNAM"}},
                                   {{"COLUMN_NAME", "other"}}});
        ASSERT_NE(list, nullptr);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Read(At(list, i)->CatalogColumn), c.marks[i]) << i;
        FreeColumnList(heap.heap, list);
    }
}

TEST(CatalogColumnNames, EveryCatalogColumnAndNoOther) {
    EXPECT_EQ(IsCatalogColumn("lccattbl", "lct_tnam"), 1);
    EXPECT_EQ(IsCatalogColumn("lccattbl", "lct_cmnt"), 1);
    EXPECT_EQ(IsCatalogColumn("LCCATCOL", "LCC_TNAM"), 1);
    EXPECT_EQ(IsCatalogColumn("lccatcol", "lcc_tag"), 1);
    EXPECT_EQ(IsCatalogColumn("lccatedt", "lce_work"), 1);
    EXPECT_EQ(IsCatalogColumn("lccatvld", "lcv_msg"), 1);
    EXPECT_EQ(IsCatalogColumn("lccatfmt", "lcf_cntr"), 1);
    EXPECT_EQ(IsCatalogColumn("lccatfmt", "lcv_name"), 0);  // another table's column
    EXPECT_EQ(IsCatalogColumn("lccatcol", "lcc_tnam2"), 0);
    EXPECT_EQ(IsCatalogColumn("lccatcol", nullptr), 0);
    EXPECT_EQ(IsCatalogColumn(nullptr, "lcc_tnam"), 0);
}

TEST_F(ColumnList, AFailedRowGivesEverythingBack) {
    const size_t before = heap.Live();
    ValueRows rows({{{"COLUMN_NAME", "A"}, {"COLUMN_DEF", "1"}}, {{"COLUMN_NAME", "B"}}, {{"COLUMN_NAME", "C"}}});
    rows.FailAt(2);
    RuntimeList* list = nullptr;
    EXPECT_EQ(BuildColumnList(rows, context, &list).Status, kColumnListRowsFailed);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(heap.Live(), before);
    EXPECT_EQ(heap.BadFrees(), 0u);
}

TEST_F(ColumnList, NoRowsGiveNoList) {
    const size_t before = heap.Live();
    EXPECT_EQ(Build({}), nullptr);
    EXPECT_EQ(heap.Live(), before);
}

// A table name sent with its wildcards unescaped keeps only its own rows.
TEST_F(ColumnList, OnlyTheNamedTablesRowsWhenTheNameIsLiteral) {
    context.OnlyTable = "EMP_ONE";
    context.OnlyOwner = "APP";
    RuntimeList* list = Build({{{"TABLE_NAME", "EMP_ONE"}, {"TABLE_SCHEM", "APP"}, {"COLUMN_NAME", "A"}},
                               {{"TABLE_NAME", "EMPXONE"}, {"TABLE_SCHEM", "APP"}, {"COLUMN_NAME", "B"}},
                               {{"TABLE_NAME", "emp_one"}, {"TABLE_SCHEM", "OTHER"}, {"COLUMN_NAME", "C"}},
                               {{"TABLE_NAME", "emp_one"}, {"TABLE_SCHEM", "app"}, {"COLUMN_NAME", "D"}}});
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(lcstg_list_count(list), 2u);
    EXPECT_STREQ(At(list, 0)->Name, "A");
    EXPECT_STREQ(At(list, 1)->Name, "D");
    FreeColumnList(heap.heap, list);
}

}  // namespace
