// The primary key and the foreign keys over rows of the test's own: key
// names, owners, columns placed in the column lists, key order, unnamed
// foreign keys, delete rules, and keys the records cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbi/core/metadata.h"
#include "value_rows.h"

namespace {

// One row of getPrimaryKeys.
Row KeyRow(const char* column, int sequence, const char* name = "PK_EMP") {
    return {{"COLUMN_NAME", column}, {"KEY_SEQ", std::to_string(sequence)}, {"PK_NAME", name}};
}

// One row of getImportedKeys; DELETE_RULE 3 is importedKeyNoAction.
Row ForeignRow(const char* name, const char* referenced, const char* column, const char* rule = "3",
               const char* referencedOwner = "") {
    // There is no KEY_SEQ here; tests that need one add it. An empty `referencedOwner` stands for
    // a driver that gives no schema.
    return {{"FK_NAME", name}, {"PKTABLE_NAME", referenced}, {"FKCOLUMN_NAME", column},
            {"DELETE_RULE", rule}, {"PKTABLE_SCHEM", referencedOwner}};
}

// Tests steer the builders through the context: `Owner` and `IdentifierCase` keep their defaults
// until a test sets them, and `UserName` is the owner used when none is given.
class KeyLists : public ::testing::Test {
protected:
    void SetUp() override {
        context.Heap = heap.heap;
        context.Constants = &constants;
        context.Table = &table.entry;
        context.TableName = table.entry.Name;
        // The primary key takes its column numbers from this list, while the foreign keys find
        // theirs through `context.Table`. A test with a wider table has to change the one its
        // builder reads.
        context.KeyColumns = table.columns;
        context.UserName = "me";
    }
    // The first `n` column numbers of a key record (read field by field:
    // the packed array is not aligned).
    template <typename Entry>
    std::vector<int32_t> Numbers(const Entry* entry, int32_t n) {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < n; ++i) out.push_back(Read(entry->ColumnNumbers[i]));
        return out;
    }
    // The key is a single heap record, freed with lcstg_free. Foreign gives a list instead, which
    // is freed with lcstg_list_free_all.
    ColumnListResult Key(std::vector<Row> rows, KeyEntry** key) {
        ValueRows source(std::move(rows));
        return BuildPrimaryKey(source, context, key);
    }
    ColumnListResult Foreign(std::vector<Row> rows, RuntimeList** list) {
        ValueRows source(std::move(rows));
        return BuildForeignKeyList(source, context, list);
    }
    ForeignKeyEntry* At(RuntimeList* list, size_t i) {
        return static_cast<ForeignKeyEntry*>(lcstg_list_at(list, i));
    }

    TestHeap heap;
    StandardConstants constants;
    TestTable table{heap.heap, "emp", {"id", "dept", "name", "boss"}, "app"};
    ColumnListContext context;
};

TEST_F(KeyLists, PrimaryKeyColumnsInKeyOrder) {
    // The driver lists the columns by name; the record has them by KEY_SEQ,
    // as 1-based places in the column list; a name not in it is left out.
    KeyEntry* key = nullptr;
    // Sorted by KEY_SEQ the rows are ID, DEPT, gone. ID is place 1 and DEPT place 2; "gone" is
    // dropped and not counted, which gives a count of 2 and the numbers 1, 2, 0.
    ASSERT_EQ(Key({KeyRow("DEPT", 2), KeyRow("gone", 3), KeyRow("ID", 1)}, &key).Status, kColumnListDone);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(lcstg_heap_owns(heap.heap, key));
    EXPECT_STREQ(key->Name, "PK_EMP");
    EXPECT_STREQ(key->Owner, "me");  // no OwnerName: the user
    // The record points at the caller's table entry and holds no copy, so the entry must outlive
    // the key.
    EXPECT_EQ(Read(key->Table), &table.entry);
    ASSERT_EQ(Read(key->ColumnCount), 2);
    EXPECT_EQ(Numbers(key, 3), (std::vector<int32_t>{1, 2, 0}));
    lcstg_free(heap.heap, key);

    // Without KEY_SEQ the rows' order stands; OwnerName wins over the user.
    context.Owner = "Sales";
    context.IdentifierCase = kIdentifierCaseMixed;
    // Only this row lacks KEY_SEQ, yet boss with its sequence 1 does not move ahead of it: the
    // result is dept (2), then boss (4).
    Row dept = KeyRow("dept", 0, "Pk_Emp");
    dept.erase("KEY_SEQ");
    ASSERT_EQ(Key({dept, KeyRow("boss", 1)}, &key).Status, kColumnListDone);
    EXPECT_STREQ(key->Name, "pk_emp");
    EXPECT_STREQ(key->Owner, "sales");
    EXPECT_EQ(Numbers(key, 2), (std::vector<int32_t>{2, 4}));
    lcstg_free(heap.heap, key);
}

TEST_F(KeyLists, NoRowsIsNoKey) {
    // The address is only a marker that is not null and is never read through. It shows that
    // BuildPrimaryKey sets the pointer to null when there are no rows.
    KeyEntry* key = reinterpret_cast<KeyEntry*>(1);
    const size_t before = heap.Live();
    ASSERT_EQ(Key({}, &key).Status, kColumnListDone);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(heap.Live(), before);
}

TEST_F(KeyLists, PrimaryKeysTheRecordCannotHoldAreRefused) {
    std::vector<std::string> names;
    std::vector<Row> rows;
    for (int i = 1; i <= 33; ++i) names.push_back("c" + std::to_string(i));
    TestTable wide(heap.heap, "wide", names);
    // Only the column list is exchanged; `context.Table` still points at emp, and the numbers
    // below come from the wide list.
    context.KeyColumns = wide.columns;
    for (int i = 1; i <= 32; ++i) rows.push_back(KeyRow(names[i - 1].c_str(), i));
    KeyEntry* key = nullptr;
    ASSERT_EQ(Key(rows, &key).Status, kColumnListDone);
    EXPECT_EQ(Read(key->ColumnCount), 32);
    // A key record holds the column's place, so c32 gives 32; an index entry would hold its
    // Position instead.
    EXPECT_EQ(Read(key->ColumnNumbers[31]), 32);
    lcstg_free(heap.heap, key);

    // Taken after the wide table is built and the good key is freed, so whatever the refusals
    // below leave behind would show up as a difference.
    const size_t before = heap.Live();
    rows.push_back(KeyRow("c33", 33));
    ColumnListResult result = Key(rows, &key);
    EXPECT_EQ(result.Status, kColumnListTooManyColumns);
    EXPECT_EQ(key, nullptr);
    EXPECT_NE(ColumnListMessage(result).find("primary key PK_EMP has more than 32 columns"), std::string::npos)
        << ColumnListMessage(result);

    const std::string longName(LC_INDEX_NAME_MAX + 1, 'k');
    EXPECT_EQ(Key({KeyRow("id", 1, longName.c_str())}, &key).Status, kColumnListNameTooLong);
    const std::string longOwner(LC_INDEX_NAME_MAX + 1, 'o');
    // The context borrows the characters of `longOwner`, so the string has to stay alive while the
    // context points at it.
    context.Owner = longOwner.c_str();
    EXPECT_EQ(Key({KeyRow("id", 1)}, &key).Status, kColumnListNameTooLong);
    // Without this reset the next cases would still carry the long owner, and could be refused for
    // that instead of for their own fault.
    context.Owner = nullptr;
    // A driver that names no key, or a row without its column, fails.
    EXPECT_EQ(Key({KeyRow("id", 1, "")}, &key).Status, kColumnListRowsFailed);
    // The first row is good, so this failure comes after the key has been started.
    EXPECT_EQ(Key({KeyRow("id", 1), KeyRow("", 2)}, &key).Status, kColumnListRowsFailed);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(heap.Live(), before);
}

TEST_F(KeyLists, ForeignKeysByNameAndUnnamedByReferencedTable) {
    context.Owner = "app";
    // DELETE_RULE: 0 cascade, 1 restrict, 2 set null, 3 no action.
    RuntimeList* list = nullptr;
    // The third row joins the first key, as unnamed rows go by referenced table and "DEPT" differs
    // from "dept" in letter case alone. The fifth and sixth rows join FK_BOSS, where "not_here"
    // matches no column. That leaves three keys: dept, FK_BOSS and site.
    ASSERT_EQ(Foreign({ForeignRow("", "dept", "DEPT", "0"), ForeignRow("FK_BOSS", "emp", "boss", "2", "hr"),
                       ForeignRow("", "DEPT", "name"), ForeignRow("", "site", "id", "1"),
                       ForeignRow("FK_BOSS", "emp", "id"), ForeignRow("FK_BOSS", "emp", "not_here")},
                      &list)
                  .Status,
              kColumnListDone);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(lcstg_list_count(list), 3u);

    // Unnamed keys are numbered in list order; the named key between them
    // keeps its name and takes no number.
    ForeignKeyEntry* dept = At(list, 0);
    EXPECT_STREQ(dept->Name, "foreign_key_1");
    EXPECT_STREQ(dept->ReferencedTable, "dept");
    EXPECT_STREQ(dept->ReferencedOwner, "me");  // no PKTABLE_SCHEM: the user
    EXPECT_STREQ(dept->Owner, "app");
    EXPECT_EQ(Read(dept->Table), &table.entry);
    EXPECT_EQ(Numbers(dept, Read(dept->ColumnCount)), (std::vector<int32_t>{2, 3}));
    // The key's first row gave rule 0 and its second row rule 3. The flag from the first row
    // stands.
    EXPECT_EQ(Read(dept->Cascade), 1);
    EXPECT_EQ(Read(dept->Restrict), 0);
    EXPECT_EQ(Read(dept->SetNull), 0);

    ForeignKeyEntry* boss = At(list, 1);
    EXPECT_STREQ(boss->Name, "FK_BOSS");
    // Only the first FK_BOSS row names an owner; the later rows without one do not replace it with
    // the user.
    EXPECT_STREQ(boss->ReferencedOwner, "hr");
    // With no KEY_SEQ the columns stay in row order, boss (4) before id (1). The unknown column
    // leaves no gap, unlike in an index entry, where it keeps an empty slot.
    EXPECT_EQ(Numbers(boss, Read(boss->ColumnCount)), (std::vector<int32_t>{4, 1}));
    EXPECT_EQ(Read(boss->SetNull), 1);
    EXPECT_EQ(Read(boss->Cascade), 0);

    ForeignKeyEntry* site = At(list, 2);
    // The number counts unnamed keys, not places in the list: site is the third entry but the
    // second without a name.
    EXPECT_STREQ(site->Name, "foreign_key_2");
    EXPECT_EQ(Read(site->Restrict), 1);
    lcstg_list_free_all(list);
}

// Keys that are different objects stay apart: named keys whose names
// differ in letter case alone (quoted), and keys without a name to one
// table, told apart by KEY_SEQ starting again (in either order of rows).
TEST_F(KeyLists, ForeignKeysThatAreDifferentObjectsStayApart) {
    const auto sequenced = [](const char* name, const char* column, int sequence) {
        Row row = ForeignRow(name, "emp", column);
        row["KEY_SEQ"] = std::to_string(sequence);
        return row;
    };
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::vector<std::vector<int32_t>> keys;  // the columns of each key, in list order
    };
    // In the second case the sequences run 1, 2, 1, 2, and the second 1 opens a new key. In the
    // third they run 1, 1, 2, 2: each 1 opens a key, the first 2 goes to the first key and the
    // second 2 to the second. Both orders give {1, 2} and {3, 4}.
    const std::vector<Case> cases = {
        {"names in two letter cases", {sequenced("Fk_x", "id", 1), sequenced("FK_X", "dept", 1)}, {{1}, {2}}},
        {"unnamed, one key after the other",
         {sequenced("", "id", 1), sequenced("", "dept", 2), sequenced("", "name", 1), sequenced("", "boss", 2)},
         {{1, 2}, {3, 4}}},
        {"unnamed, rows in KEY_SEQ order",
         {sequenced("", "id", 1), sequenced("", "name", 1), sequenced("", "dept", 2), sequenced("", "boss", 2)},
         {{1, 2}, {3, 4}}},
        {"unnamed, single columns", {sequenced("", "boss", 1), sequenced("", "id", 1)}, {{4}, {1}}},
    };
    for (const Case& c : cases) {
        RuntimeList* list = nullptr;
        ASSERT_EQ(Foreign(c.rows, &list).Status, kColumnListDone) << c.what;
        ASSERT_NE(list, nullptr) << c.what;
        std::vector<std::vector<int32_t>> keys;
        // Keys are collected in list order, so the comparison checks the order of the keys as well
        // as their columns.
        for (size_t i = 0; i < lcstg_list_count(list); ++i)
            keys.push_back(Numbers(At(list, i), Read(At(list, i)->ColumnCount)));
        EXPECT_EQ(keys, c.keys) << c.what;
        lcstg_list_free_all(list);
    }
}

TEST_F(KeyLists, ForeignKeyNamesAreLowerCasedForAMixedCaseDbms) {
    // The setting reaches all four names of the record: the key, its owner, the referenced table
    // and the referenced owner.
    context.IdentifierCase = kIdentifierCaseMixed;
    context.Owner = "App";
    RuntimeList* list = nullptr;
    ASSERT_EQ(Foreign({ForeignRow("FK_X", "Dept", "id", "3", "HR")}, &list).Status, kColumnListDone);
    ForeignKeyEntry* e = At(list, 0);
    EXPECT_STREQ(e->Name, "fk_x");
    EXPECT_STREQ(e->Owner, "app");
    EXPECT_STREQ(e->ReferencedTable, "dept");
    EXPECT_STREQ(e->ReferencedOwner, "hr");
    // Rule 3, no action, has no flag of its own and is shown by all three being 0.
    EXPECT_EQ(Read(e->Restrict) + Read(e->Cascade) + Read(e->SetNull), 0);
    lcstg_list_free_all(list);
}

TEST_F(KeyLists, BadForeignKeyRowsFailTheList) {
    Row noName = ForeignRow("", "dept", "id");
    // An empty FK_NAME is a valid unnamed key, so the field has to be erased to make the name
    // unreadable.
    noName.erase("FK_NAME");
    const std::string longName(LC_INDEX_NAME_MAX + 1, 'f');
    std::vector<std::string> names;
    for (int i = 1; i <= 33; ++i) names.push_back("c" + std::to_string(i));
    TestTable wide(heap.heap, "wide", names);
    std::vector<Row> wideRows;
    // All 33 rows share one key name and so ask for 33 columns in a single record.
    for (const std::string& n : names) wideRows.push_back(ForeignRow("fk_w", "other", n.c_str()));

    struct BadCase {
        const char* what;
        std::vector<Row> rows;
        ColumnListStatus status;
        // Each case names the table its columns are looked up in, since c1 to c33 exist only in
        // the wide one.
        TableEntry* table;
    };
    // The first case has a good row before the bad one, so a key already made must be given back.
    // In the second there is neither a key name nor a referenced table to group the row by.
    const std::vector<BadCase> cases = {
        {"unreadable key name", {ForeignRow("a", "dept", "id"), noName}, kColumnListRowsFailed, &table.entry},
        {"unnamed without referenced table", {ForeignRow("", "", "id")}, kColumnListRowsFailed, &table.entry},
        {"no column", {ForeignRow("a", "dept", "")}, kColumnListRowsFailed, &table.entry},
        {"long key name", {ForeignRow(longName.c_str(), "dept", "id")}, kColumnListNameTooLong, &table.entry},
        {"long referenced table", {ForeignRow("a", longName.c_str(), "id")}, kColumnListNameTooLong,
         &table.entry},
        {"long referenced owner", {ForeignRow("a", "dept", "id", "3", longName.c_str())},
         kColumnListNameTooLong, &table.entry},
        {"33 columns", wideRows, kColumnListTooManyColumns, &wide.entry},
    };
    const size_t before = heap.Live();
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        context.Table = c.table;
        RuntimeList* list = nullptr;
        EXPECT_EQ(Foreign(c.rows, &list).Status, c.status);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(heap.Live(), before);
    }
    // Thirty-two columns fit.
    context.Table = &wide.entry;
    // `cases` holds its own copy of these rows, so dropping c33 here does not touch the case with
    // 33 columns.
    wideRows.pop_back();
    RuntimeList* list = nullptr;
    ASSERT_EQ(Foreign(wideRows, &list).Status, kColumnListDone);
    EXPECT_EQ(Read(At(list, 0)->ColumnCount), 32);
    EXPECT_EQ(Read(At(list, 0)->ColumnNumbers[31]), 32);
    lcstg_list_free_all(list);
}

}  // namespace
