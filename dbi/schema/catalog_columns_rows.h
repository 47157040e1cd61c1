// The column, index and key lists of one table, built from the rows of a
// driver's catalog answer.
//
// The builders read their rows through CatalogValueRows, so they work the
// same over a Java result set and over a test's own rows; the driver's
// constants are mapped through CatalogConstantMapper for the same reason.
// They allocate every record, text and list from the run-time's heap; what
// they hand back belongs to the run-time. On any failure everything built so
// far is given back and nothing is handed over.
#ifndef LC_DBI_SCHEMA_CATALOG_COLUMNS_ROWS_H
#define LC_DBI_SCHEMA_CATALOG_COLUMNS_ROWS_H

#include <cstdint>
#include <string>

#include "dbi/schema/catalog_browse_rows.h"
#include "runcore/catalog_records.h"
#include "runcore/column_records.h"
#include "runcore/heap.h"
#include "runcore/index_records.h"
#include "runcore/list.h"

struct ExtensionBlock;

// Internal codes of the driver's index types (tableIndexStatistic, ...).
enum IndexTypeCode : int32_t {
    kIndexTypeStatistic = 0,  // a statistics row, not an index
    kIndexTypeClustered = 1,
    kIndexTypeHashed = 2,
    kIndexTypeOther = 3,
};

// Internal codes of the driver's delete rules (importedKeyNoAction, ...).
enum KeyRuleCode : int32_t {
    kKeyRuleNoAction = 4,
    kKeyRuleCascade = 5,
    kKeyRuleSetNull = 6,
    kKeyRuleRestrict = 7,
    kKeyRuleSetDefault = 8,
};

// The rows of one catalog answer, with typed reads by column name.
class CatalogValueRows : public CatalogRows {
public:
    // The value of column `name` of the current row; E_FAIL when it cannot
    // be read (SQL NULL reads as 0 or false).
    virtual int32_t GetColumnShort(const char* name, int16_t* value) = 0;
    virtual int32_t GetColumnInt(const char* name, int32_t* value) = 0;
    virtual int32_t GetColumnBoolean(const char* name, uint32_t* value) = 0;
};

// Maps the driver's metadata constants to the internal codes above.
class CatalogConstantMapper {
public:
    virtual ~CatalogConstantMapper() = default;
    // The IndexTypeCode of a TYPE value; E_FAIL when it is none of them.
    virtual int32_t MapIndexType(int32_t value, int32_t* code) = 0;
    // The KeyRuleCode of a DELETE_RULE value; E_FAIL when it is none of them.
    virtual int32_t MapKeyRule(int32_t value, int32_t* code) = 0;
};

// What the builders need of the connection and the request.
struct ColumnListContext {
    LCHeap* Heap = nullptr;      // heap of the answer
    unsigned ListTag = 0;        // tag of lists and of the key-column block; records and texts take 0
    int32_t IdentifierCase = 0;  // the driver's LcIdentifierCase, kIdentifierCaseFailed when unknown
    ExtensionBlock* Types = nullptr;               // the connection's type lists (may be null)
    CatalogConstantMapper* Constants = nullptr;    // the driver's constants (required for keys)
    bool TimestampByName = false;  // the profile boolean "SQLSrvrTSName" is present and true
    TableEntry* Table = nullptr;   // the table described (Argument1)
    const char* TableName = nullptr;    // the table's name, for messages
    RuntimeList* KeyColumns = nullptr;  // the column list a primary key is placed in (Argument2)
    const char* Owner = nullptr;        // the block's OwnerName (null when unset)
    const char* UserName = nullptr;     // the block's UserName (null when unset)
    // When set, only column rows of this table name, and of this owner, are
    // kept (compared without regard to ASCII case), for a name sent with
    // its wildcards unescaped.
    const char* OnlyTable = nullptr;
    const char* OnlyOwner = nullptr;
};

// How a build ended.
enum ColumnListStatus : int {
    kColumnListDone = 0,            // built; the answer is null when there is nothing to answer
    kColumnListRowsFailed = 1,      // a row could not be read or lacks a required value
    kColumnListNameTooLong = 2,     // a name does not fit its record (the detail names it)
    kColumnListTooManyColumns = 3,  // an index or key has more columns than a record holds
    kColumnListBadPosition = 4,     // an index column position outside 1 to 32 (the detail gives it)
    kColumnListNoMemory = 5,        // a record, text or list could not be allocated
};

// The outcome of a build: its status and, for a refused name or index,
// what it was ("index", "primary key", ...) and its name.
struct ColumnListResult {
    ColumnListStatus Status = kColumnListDone;
    std::string What;    // the kind of object refused
    std::string Name;    // the name refused, or the object that has too many columns
    int32_t Position = 0;  // the refused index column position
};

// The message a failed result gives the run-time ("" for kColumnListDone,
// kColumnListRowsFailed and kColumnListNoMemory, whose text is the row set's
// or the internal one).
std::string ColumnListMessage(const ColumnListResult& result);

// ---- Columns -----------------------------------------------------------------

// Builds a RuntimeList of ColumnDescriptors from rows of getColumns: name,
// position, JDBC and DBI type through the connection's types, length,
// nullability, scale, default text and the catalog-column mark; each points
// at the context's Table. Null in `*list` when no row was kept.
ColumnListResult BuildColumnList(CatalogValueRows& rows, const ColumnListContext& context,
                                 RuntimeList** list);

// Gives back a column list that was not handed over: every descriptor's
// Name and DefaultValue, then the list with its descriptors. Null is ignored.
void FreeColumnList(LCHeap* heap, RuntimeList* list);

// ---- Indexes and keys -------------------------------------------------------------

// Builds a RuntimeList of IndexEntry from rows of getIndexInfo: one entry
// per index name (statistics rows skipped), its columns placed by
// ORDINAL_POSITION with the Position of the table column of that name in the
// context Table's Columns. `*count` receives the number of indexes.
ColumnListResult BuildIndexList(CatalogValueRows& rows, const ColumnListContext& context,
                                RuntimeList** list, int32_t* count);

// Builds the KeyEntry of rows of getPrimaryKeys: the key's name from the
// first row (required), its columns in key order (KEY_SEQ, else row order)
// as 1-based places in the context's KeyColumns. Null when there is no row.
ColumnListResult BuildPrimaryKey(CatalogValueRows& rows, const ColumnListContext& context,
                                 KeyEntry** key);

// Builds a RuntimeList of ForeignKeyEntry from rows of getImportedKeys: one
// entry per key name, or per referenced table for keys without a name
// (named "foreign_key_1", "foreign_key_2", ... afterwards), its columns as
// 1-based places in the context Table's Columns.
ColumnListResult BuildForeignKeyList(CatalogValueRows& rows, const ColumnListContext& context,
                                     RuntimeList** list);

// The key-column block of request 61 while it is being filled.
class KeyColumnBlock {
public:
    explicit KeyColumnBlock(const ColumnListContext& context) : context_(context) {}
    ~KeyColumnBlock();
    KeyColumnBlock(const KeyColumnBlock&) = delete;
    KeyColumnBlock& operator=(const KeyColumnBlock&) = delete;

    // Fills the block from rows of getIndexInfo with the columns of the
    // first index the rows give (statistics rows skipped). `*found` is set
    // when an index was found.
    ColumnListResult AddFirstIndex(CatalogValueRows& rows, bool* found);
    // Fills the block from rows of getPrimaryKeys, in key order.
    ColumnListResult AddPrimaryKey(CatalogValueRows& rows);
    // Hands over the block (null when no name was added); it belongs to the
    // caller from then on.
    char* Release();

private:
    // Appends one name; the block is made on the first.
    ColumnListResult Append(const std::string& name);

    const ColumnListContext& context_;  // the request's context
    char* block_ = nullptr;             // the block, from the context's heap; owned until released
    std::size_t used_ = 0;              // bytes of names written so far
    int names_ = 0;                     // names written so far
};

#endif
