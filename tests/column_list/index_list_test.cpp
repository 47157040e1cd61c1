// The index list and the key-column block over rows of the test's own:
// rows grouped by index name, statistics rows skipped, columns placed by
// position, positions outside the record refused, names that do not fit
// refused rather than cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbi/core/metadata.h"
#include "value_rows.h"

namespace {

// One row of getIndexInfo.
Row IndexRow(const char* index, int position, const char* column, const char* type = "3",
             const char* nonUnique = "false") {
    // All values are text, as the number columns are too. The defaults describe an ascending,
    // unique index that is not clustered, so a test changes, adds or erases just the fields it is
    // about.
    return {{"INDEX_NAME", index}, {"ORDINAL_POSITION", std::to_string(position)}, {"COLUMN_NAME", column},
            {"TYPE", type}, {"NON_UNIQUE", nonUnique}, {"ASC_OR_DESC", "A"}};
}

// The context holds plain pointers into the fixture's other members. Googletest builds a new
// fixture for each test, so a test may change the context without setting it back.
class IndexList : public ::testing::Test {
protected:
    void SetUp() override {
        context.Heap = heap.heap;
        context.Constants = &constants;
        context.Table = &table.entry;
        context.TableName = table.entry.Name;
    }
    IndexEntry* At(RuntimeList* list, size_t i) { return static_cast<IndexEntry*>(lcstg_list_at(list, i)); }
    // The first `n` column numbers of an entry.
    std::vector<int32_t> Numbers(const IndexEntry* e, int n) {
        // The caller chooses how many slots to read instead of taking ColumnCount, so a test can
        // also look at slots that should still be 0. `n` must not go past the 32 slots of the
        // record.
        std::vector<int32_t> out;
        for (int i = 0; i < n; ++i) out.push_back(Read(e->ColumnNumbers[i]));
        return out;
    }
    // The row source lives only for this call, so the tests look at the finished list after its
    // rows are gone.
    ColumnListResult Build(std::vector<Row> rows, RuntimeList** list, int32_t* count) {
        ValueRows source(std::move(rows));
        return BuildIndexList(source, context, list, count);
    }

    // The order of these members matters: `table` is built from `heap.heap`, so the heap must be
    // declared first, and it is then destroyed after the table.
    TestHeap heap;
    StandardConstants constants;
    TestTable table{heap.heap, "emp", {"id", "dept", "name", "boss"}, "app"};
    ColumnListContext context;
};

TEST_F(IndexList, RowsOfOneIndexMakeOneEntry) {
    // This row has an empty index name and no column name, which would fail the list in an
    // ordinary row. The type must therefore be looked at before the names.
    Row statistics = {{"TYPE", "0"}, {"INDEX_NAME", ""}, {"ORDINAL_POSITION", "0"}};
    Row descending = IndexRow("emp_name", 1, "NAME", "3", "true");
    descending["ASC_OR_DESC"] = "D";
    descending["INDEX_QUALIFIER"] = "idxowner";
    RuntimeList* list = nullptr;
    int32_t count = -1;
    // Entries come out in the order in which their names first appear: PK_EMP, emp_dept, emp_name,
    // EMP_DEPT. The emp_dept rows are out of order on purpose, and "ID" and "Name" show that
    // columns are matched without regard to letter case.
    ColumnListResult result = Build({statistics, IndexRow("PK_EMP", 1, "ID", "1"),
                                     IndexRow("emp_dept", 2, "Name"), IndexRow("emp_dept", 1, "dept"),
                                     IndexRow("emp_dept", 3, "no_such_column"), IndexRow("emp_dept", 4, "boss"),
                                     descending, IndexRow("EMP_DEPT", 1, "boss")},
                                    &list, &count);
    ASSERT_EQ(result.Status, kColumnListDone);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(lcstg_list_count(list), 4u);
    EXPECT_EQ(count, 4);

    IndexEntry* pk = At(list, 0);
    EXPECT_STREQ(pk->Name, "PK_EMP");
    EXPECT_STREQ(pk->Owner, "app");  // the table's owner
    EXPECT_EQ(Read(pk->Clustered), 1u);
    EXPECT_EQ(Read(pk->Unique), 1u);
    EXPECT_EQ(Read(pk->Ascending), 1u);
    EXPECT_EQ(Read(pk->ColumnCount), 1);
    // The test table's columns have Positions 10, 20, 30 and 40, so a Position cannot be mistaken
    // for a column's place in the table. Here id gives 10.
    EXPECT_EQ(Numbers(pk, 2), (std::vector<int32_t>{10, 0}));

    // Placed by ORDINAL_POSITION with the table column's Position; a column
    // not in the table's list is not counted and leaves its slot empty.
    IndexEntry* dept = At(list, 1);
    EXPECT_STREQ(dept->Name, "emp_dept");
    // The count is the number of columns found, not the last slot in use. Three were found, yet
    // boss sits in the fourth slot, so reading only ColumnCount slots would miss it.
    EXPECT_EQ(Read(dept->ColumnCount), 3);
    // Position 1 is dept (20), position 2 is name (30), position 3 is the unknown column (0) and
    // position 4 is boss (40); the fifth slot was never filled.
    EXPECT_EQ(Numbers(dept, 5), (std::vector<int32_t>{20, 30, 0, 40, 0}));
    EXPECT_EQ(Read(dept->Clustered), 0u);

    IndexEntry* name = At(list, 2);
    EXPECT_STREQ(name->Owner, "idxowner");
    EXPECT_EQ(Read(name->Unique), 0u);
    EXPECT_EQ(Read(name->Ascending), 0u);

    // A name that differs in letter case alone is another index (quoted
    // names on a DBMS that keeps them as written).
    IndexEntry* other = At(list, 3);
    EXPECT_STREQ(other->Name, "EMP_DEPT");
    EXPECT_EQ(Numbers(other, Read(other->ColumnCount)), (std::vector<int32_t>{40}));
    // A finished list belongs to the caller, who has to free it.
    lcstg_list_free_all(list);
}

TEST_F(IndexList, UnreadableTypesAndStatisticsAreSkipped) {
    // A type that is missing or unknown drops the row without failing the list, while a missing
    // NON_UNIQUE keeps the row and falls back to a unique index. Of the four rows, z alone is
    // left.
    Row noType = IndexRow("x", 1, "id");
    noType.erase("TYPE");
    Row unknownType = IndexRow("y", 1, "id", "9");
    Row noUnique = IndexRow("z", 1, "id");
    noUnique.erase("NON_UNIQUE");
    RuntimeList* list = nullptr;
    int32_t count = 0;
    ASSERT_EQ(Build({noType, unknownType, IndexRow("s", 1, "id", "0"), noUnique}, &list, &count).Status,
              kColumnListDone);
    ASSERT_EQ(lcstg_list_count(list), 1u);
    EXPECT_STREQ(At(list, 0)->Name, "z");
    EXPECT_EQ(Read(At(list, 0)->Unique), 1u);  // unreadable NON_UNIQUE: unique
    lcstg_list_free_all(list);

    // Only statistics: no list, and the count is not given.
    ASSERT_EQ(Build({IndexRow("s", 1, "id", "0")}, &list, &count).Status, kColumnListDone);
    // The test does not reset `list` after the first build, so the null has to come from
    // BuildIndexList itself.
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(IndexList, NamesAreLowerCasedForAMixedCaseDbms) {
    // With this setting names are lowered before rows are grouped. Emp_X and EMP_X both become
    // emp_x and share one entry with two columns, where the default setting would make two
    // entries.
    context.IdentifierCase = kIdentifierCaseMixed;
    Row row = IndexRow("Emp_X", 1, "ID");
    row["INDEX_QUALIFIER"] = "App";
    RuntimeList* list = nullptr;
    int32_t count = 0;
    ASSERT_EQ(Build({row, IndexRow("EMP_X", 2, "dept")}, &list, &count).Status, kColumnListDone);
    ASSERT_EQ(lcstg_list_count(list), 1u);
    EXPECT_STREQ(At(list, 0)->Name, "emp_x");
    EXPECT_STREQ(At(list, 0)->Owner, "app");
    EXPECT_EQ(Read(At(list, 0)->ColumnCount), 2);
    lcstg_list_free_all(list);
}

// Every refusal: nothing handed over, nothing left on the heap.
TEST_F(IndexList, BadRowsFailTheListAndGiveEverythingBack) {
    // The type is still 3, so this is no statistics row and the empty name counts as a fault.
    Row noName = IndexRow("", 1, "id");
    Row noColumn = IndexRow("i", 1, "");
    Row noPosition = IndexRow("i", 1, "id");
    // Erasing the field differs from giving position 0: a missing position fails as an unreadable
    // row, while 0 is read and then refused as out of range.
    noPosition.erase("ORDINAL_POSITION");
    const std::string longName(LC_INDEX_NAME_MAX + 1, 'x');
    Row longOwner = IndexRow("i", 1, "id");
    longOwner["INDEX_QUALIFIER"] = longName;
    struct BadCase {
        const char* what;
        std::vector<Row> rows;
        ColumnListStatus status;
        std::string message;  // part of the message, "" for the row set's
    };
    // Some cases begin with a good row, so an entry already exists when the bad row arrives and
    // has to be freed again. Positions run from 1 to 32; position 33 would land in slot index 32,
    // one past the end of the array.
    const std::vector<BadCase> cases = {
        {"no index name", {IndexRow("i", 1, "id"), noName}, kColumnListRowsFailed, ""},
        {"no column name", {noColumn}, kColumnListRowsFailed, ""},
        {"no position", {noPosition}, kColumnListRowsFailed, ""},
        {"position 33", {IndexRow("i", 1, "id"), IndexRow("i", 33, "dept")}, kColumnListBadPosition,
         "index i gives column position 33"},
        {"position 0", {IndexRow("i", 0, "id")}, kColumnListBadPosition, "position 0"},
        {"long name", {IndexRow(longName.c_str(), 1, "id")}, kColumnListNameTooLong, longName},
        {"long owner", {longOwner}, kColumnListNameTooLong, "owner of the index"},
    };
    // The baseline is taken once the fixture stands, so anything its table keeps on the heap
    // cancels out.
    const size_t before = heap.Live();
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        RuntimeList* list = nullptr;
        // A start value other than 0 shows that a failed build sets the count itself.
        int32_t count = 5;
        ColumnListResult result = Build(c.rows, &list, &count);
        EXPECT_EQ(result.Status, c.status);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(heap.Live(), before);
        // An empty `message` is found in any text, so those cases check the status alone.
        EXPECT_NE(ColumnListMessage(result).find(c.message), std::string::npos) << ColumnListMessage(result);
    }
    // A name of exactly 128 characters fits.
    RuntimeList* list = nullptr;
    int32_t count = 0;
    const std::string fits(LC_INDEX_NAME_MAX, 'f');
    ASSERT_EQ(Build({IndexRow(fits.c_str(), 1, "id")}, &list, &count).Status, kColumnListDone);
    // The string is built up to the first zero byte, so equality also shows that the terminator
    // directly follows the last character.
    EXPECT_EQ(std::string(At(list, 0)->Name), fits);
    lcstg_list_free_all(list);
}

TEST_F(IndexList, AnIndexOfThirtyTwoColumnsFitsAndMoreRowsAreRefused) {
    std::vector<std::string> names;
    for (int i = 1; i <= 33; ++i) names.push_back("c" + std::to_string(i));
    TestTable wide(heap.heap, "wide", names);
    context.Table = &wide.entry;
    std::vector<Row> rows;
    for (int i = 1; i <= 32; ++i) rows.push_back(IndexRow("w", i, names[i - 1].c_str()));
    RuntimeList* list = nullptr;
    int32_t count = 0;
    ASSERT_EQ(Build(rows, &list, &count).Status, kColumnListDone);
    EXPECT_EQ(Read(At(list, 0)->ColumnCount), 32);
    // Column c32 is the 32nd of the table, so its Position is 32 * 10 = 320.
    EXPECT_EQ(Read(At(list, 0)->ColumnNumbers[31]), 320);
    lcstg_list_free_all(list);

    // A 33rd row for the same index (a position given twice) would count
    // past the record.
    rows.push_back(IndexRow("w", 5, "c33"));
    ColumnListResult result = Build(rows, &list, &count);
    EXPECT_EQ(result.Status, kColumnListTooManyColumns);
    EXPECT_EQ(list, nullptr);
    EXPECT_NE(ColumnListMessage(result).find("more than 32 columns"), std::string::npos);
}

TEST_F(IndexList, AFailingFetchGivesEverythingBack) {
    const size_t before = heap.Live();
    // The row source is made here rather than through Build because the failure must be set on it
    // before the list is built.
    ValueRows rows({IndexRow("i", 1, "id"), IndexRow("i", 2, "dept")});
    rows.FailAt(1);
    RuntimeList* list = nullptr;
    int32_t count = 0;
    EXPECT_EQ(BuildIndexList(rows, context, &list, &count).Status, kColumnListRowsFailed);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(heap.Live(), before);
}

// ---- Key-column block ------------------------------------------------------

// The names of a key-column block, in order.
std::vector<std::string> BlockNames(const char* block) {
    std::vector<std::string> names;
    // Names lie end to end, each with its own terminator, and an empty name closes the block.
    // "B\0a\0D\0\0" gives B, a and D. The block must not be null.
    for (const char* p = block; *p != '\0'; p += std::strlen(p) + 1) names.push_back(p);
    return names;
}

// One row of getPrimaryKeys.
Row KeyRow(const char* column, int sequence, const char* name = "pk") {
    return {{"COLUMN_NAME", column}, {"KEY_SEQ", std::to_string(sequence)}, {"PK_NAME", name}};
}

TEST_F(IndexList, KeyColumnsOfTheFirstIndex) {
    KeyColumnBlock names(context);
    // The statistics row is passed over, which makes UX the first index. Its third row is still
    // taken after rows of other indexes, and "ux" counts as another index. Names keep the driver's
    // letter case and need not be columns of the table.
    ValueRows rows({IndexRow("s", 0, "x", "0"), IndexRow("UX", 1, "B"), IndexRow("UX", 2, "a"),
                    IndexRow("other", 1, "C"), IndexRow("ux", 1, "E"), IndexRow("UX", 3, "D")});
    bool found = false;
    ASSERT_EQ(names.AddFirstIndex(rows, &found).Status, kColumnListDone);
    EXPECT_TRUE(found);
    char* block = names.Release();
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(lcstg_heap_owns(heap.heap, block));
    EXPECT_EQ(BlockNames(block), (std::vector<std::string>{"B", "a", "D"}));
    lcstg_free(heap.heap, block);
}

TEST_F(IndexList, KeyColumnsOfThePrimaryKeyInKeyOrder) {
    KeyColumnBlock names(context);
    ValueRows none({IndexRow("s", 0, "x", "0")});
    // Starting from true shows that AddFirstIndex writes false when it finds no index. The same
    // block can then still take the primary key.
    bool found = true;
    ASSERT_EQ(names.AddFirstIndex(none, &found).Status, kColumnListDone);
    EXPECT_FALSE(found);
    // The driver lists key columns by name; the block gives them in key order.
    ValueRows key({KeyRow("A", 2), KeyRow("B", 1)});
    ASSERT_EQ(names.AddPrimaryKey(key).Status, kColumnListDone);
    char* block = names.Release();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(BlockNames(block), (std::vector<std::string>{"B", "A"}));
    lcstg_free(heap.heap, block);

    KeyColumnBlock empty(context);
    ValueRows noRows({});
    ASSERT_EQ(empty.AddPrimaryKey(noRows).Status, kColumnListDone);
    // With no names added there is no block at all, so a caller must expect null from Release.
    EXPECT_EQ(empty.Release(), nullptr);
}

TEST_F(IndexList, KeyColumnBlockHoldsThirtyTwoNamesOf129Characters) {
    std::vector<Row> rows;
    std::vector<std::string> expected;
    for (int i = 0; i < 32; ++i) {
        // The letters repeat after 26 names, so names 27 to 32 equal names 1 to 6. The block keeps
        // such duplicates.
        std::string name(LC_KEY_COLUMN_NAME_MAX, static_cast<char>('a' + i % 26));
        expected.push_back(name);
        rows.push_back(KeyRow(name.c_str(), i + 1));
    }
    {
        KeyColumnBlock names(context);
        ValueRows key(rows);
        ASSERT_EQ(names.AddPrimaryKey(key).Status, kColumnListDone);
        char* block = names.Release();
        EXPECT_EQ(BlockNames(block), expected);
        // The names fill 32 * (129 + 1) = 4160 bytes, and the empty name that closes the block
        // needs one byte more.
        EXPECT_EQ(block[LC_KEY_COLUMN_BLOCK_SIZE - 1], '\0');
        lcstg_free(heap.heap, block);
    }
    // Each refused block below has a scope of its own and is never released to the caller, so it
    // is destroyed before the heap is compared at the end.
    const size_t before = heap.Live();
    {
        rows.push_back(KeyRow("one_more", 33));
        KeyColumnBlock names(context);
        ValueRows key(rows);
        ColumnListResult result = names.AddPrimaryKey(key);
        EXPECT_EQ(result.Status, kColumnListTooManyColumns);
        EXPECT_NE(ColumnListMessage(result).find("emp"), std::string::npos) << ColumnListMessage(result);
    }
    {
        const std::string tooLong(LC_KEY_COLUMN_NAME_MAX + 1, 'n');
        KeyColumnBlock names(context);
        ValueRows key({KeyRow("a", 1), KeyRow(tooLong.c_str(), 2)});
        EXPECT_EQ(names.AddPrimaryKey(key).Status, kColumnListNameTooLong);
    }
    {
        KeyColumnBlock names(context);
        ValueRows index({IndexRow("i", 1, "a"), IndexRow("i", 40, "b")});
        bool found = false;
        EXPECT_EQ(names.AddFirstIndex(index, &found).Status, kColumnListBadPosition);
    }
    EXPECT_EQ(heap.Live(), before);  // a failed block is given back
}

}  // namespace
