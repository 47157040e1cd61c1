/*
 * Five catalog requests about one table are answered here, all along the same path. Each clears
 * ResultValue, checks for a session, gathers the block's heap, names and constants in a
 * RequestContext, and asks the session for a driver row set. An adapter presents that row set to a
 * builder, which reads the rows and makes the heap records. On success the record's or list's
 * address goes into ResultValue, and otherwise the failure is turned into the request's error. The
 * row set has to outlive both the build and the error report, since both may read from it.
 */
#include "dbi/schema/catalog_columns.h"

#include <memory>
#include <string>

#include "dbi/core/block_text.h"
#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/hresult.h"
#include "dbi/core/identifiers.h"
#include "dbi/core/metadata.h"
#include "dbi/core/rowset.h"
#include "dbi/core/session.h"
#include "dbi/resources/strings.h"
#include "dbi/schema/catalog_browse.h"
#include "dbi/schema/catalog_browse_rows.h"
#include "dbi/schema/catalog_columns_rows.h"
#include "platform/resources.h"

namespace {

// First buffer size of a catalog text read.
constexpr int kNameBuffer = 512;
// The column pattern of a column list: every column.
const char kEveryColumn[] = "%";

// The rows of a catalog answer from a driver's result set.
class RowSetValueRows : public CatalogValueRows {
public:
    explicit RowSetValueRows(CLCJdbcRowSet* rowSet) : rowSet_(rowSet) {}
    int32_t FetchNext(int* more) override { return rowSet_->FetchNext(more); }
    int32_t GetColumnText(const char* name, std::string& text) override {
        return ReadWholeColumn(rowSet_, name, kNameBuffer, text);
    }
    int32_t GetColumnShort(const char* name, int16_t* value) override {
        return rowSet_->GetColumnShort(name, value);
    }
    int32_t GetColumnInt(const char* name, int32_t* value) override {
        return rowSet_->GetColumnInt(name, value);
    }
    int32_t GetColumnBoolean(const char* name, uint32_t* value) override {
        return rowSet_->GetColumnBoolean(name, value);
    }

private:
    CLCJdbcRowSet* rowSet_;  // the answer's row set (not owned)
};

// The driver's constants through the connection's metadata.
class MetaDataConstants : public CatalogConstantMapper {
public:
    explicit MetaDataConstants(CLCJdbcDatabaseMetaData* metaData) : metaData_(metaData) {}
    int32_t MapIndexType(int32_t value, int32_t* code) override {
        // Without metadata the mapping fails instead of giving a default code. The index builders
        // take a row with an unmapped type for no index and skip it, so the outcome is an empty
        // answer and not an error.
        return metaData_ != nullptr ? metaData_->MapIndexType(value, code) : kDbiFail;
    }
    int32_t MapKeyRule(int32_t value, int32_t* code) override {
        return metaData_ != nullptr ? metaData_->MapKeyRule(value, code) : kDbiFail;
    }

private:
    CLCJdbcDatabaseMetaData* metaData_;  // the connection's metadata (not owned; may be null)
};

// True when the profile boolean "SQLSrvrTSName" is present and true.
bool TimestampByName(CLCJdbcDatabaseMetaData* metaData) {
    int32_t flag = 0;
    // The order of the tests matters: the pointer is checked before the call, and the flag counts
    // only after a successful read. A missing profile entry therefore means false.
    return metaData != nullptr && metaData->GetProfileBoolean("SQLSrvrTSName", &flag) == kDbiOk &&
           flag != 0;
}

// One request's context: the block's heap, names and the connection's
// types and constants.
struct RequestContext {
    // The extension is dereferenced at once, so HaveSession must have succeeded before this is
    // built. context.Constants points at a member of this same object, so a copy would still refer
    // to the original's constants; keep it as a local that outlives the build. Table, TableName
    // and the other request-specific fields are filled in later by each request.
    RequestContext(ExtensionBlock* extension, TransactionBlock* block) : constants(extension->MetaData) {
        context.Heap = block->HeapHandle;
        context.ListTag = block->HeapTag;
        context.IdentifierCase = IdentifierCaseOf(extension->MetaData);
        context.Types = extension;
        context.Constants = &constants;
        // For a primary key the builder takes OwnerName and turns to UserName only when OwnerName
        // is null; an empty owner name is kept as it is.
        context.Owner = block->OwnerName;
        context.UserName = block->UserName;
    }
    MetaDataConstants constants;  // the connection's constants
    ColumnListContext context;    // what the builders are given
};

// A name as a search argument: a copy, upper-cased when the DBMS stores
// upper case; `has` is false for a null name.
struct SearchName {
    SearchName(const char* name, int32_t identifierCase) : has(name != nullptr) {
        if (has) text = name;
        UpperForDbms(text, identifierCase);
    }
    // Null stays distinct from an empty name all the way to the session. The pointer belongs to
    // `text`, so the SearchName must live until the call has returned.
    const char* get() const { return has ? text.c_str() : nullptr; }
    bool has;          // a name is given
    std::string text;  // the name sent
};

// Fails the request when the connection has no session; true when it has.
bool HaveSession(ExtensionBlock* extension, TransactionBlock* block) {
    if (extension != nullptr && extension->Session != nullptr) return true;
    dbi::FailWithString(block, dbi::kStrNoExtensionBlock);
    return false;
}

// Fails a request that names no table.
void FailWithoutTable(TransactionBlock* block) {
    plat::CopyTextBounded("The request names no table.", block->ErrorText, LC_ERROR_TEXT_SIZE);
    block->ReturnCode = 999;
}

// Reports a build that did not end well: the row set's error, a refused
// name or index, or the internal error when memory ran out.
void ReportFailure(ExtensionBlock* extension, TransactionBlock* block, CLCJdbcRowSet* rowSet,
                   const ColumnListResult& result) {
    // The row set is needed only for a row failure, where the error is fetched from it, so callers
    // must not release it before this call. The default case takes the refusals, such as a name
    // that is too long or an index position outside 1 to 32, whose message is made from the
    // result's own details.
    switch (result.Status) {
    case kColumnListDone:
        return;
    case kColumnListRowsFailed:
        SetErrorFromRowSet(extension, rowSet, nullptr);
        return;
    case kColumnListNoMemory:
        dbi::FailWithString(block, dbi::kStrInternalError);
        return;
    default:
        plat::CopyTextBounded(ColumnListMessage(result).c_str(), block->ErrorText, LC_ERROR_TEXT_SIZE);
        block->ReturnCode = 999;
        return;
    }
}

}  // namespace

void ListColumns(ExtensionBlock* extension, TransactionBlock* block) {
    block->ResultValue = 0;
    if (!HaveSession(extension, block)) return;
    auto* table = reinterpret_cast<TableEntry*>(block->Argument1);
    if (table == nullptr) {
        FailWithoutTable(block);
        return;
    }
    // Cleared before the driver is asked, so that every later exit without a list leaves 0 here
    // and not a number from an earlier request.
    table->ColumnCount = 0;

    // The names are matched literally: their wildcards are escaped.
    RequestContext request(extension, block);
    const std::string escape = SearchEscapeOf(extension->MetaData);
    const TableListArguments arguments = TableArgumentsFromNames(
        table->Name, block->OwnerName, escape.c_str(), request.context.IdentifierCase);

    CLCJdbcRowSet* listed = nullptr;
    const int32_t asked = extension->Session->GetColumnList(
        &listed, arguments.HasOwner ? arguments.Owner.c_str() : nullptr,
        arguments.HasTable ? arguments.Table.c_str() : nullptr, kEveryColumn);
    // Ownership is taken before `asked` is tested, so a row set that comes back along with a
    // failure code is still deleted. The other requests follow the same order.
    std::unique_ptr<CLCJdbcRowSet> rowSet(listed);
    if (asked != kDbiOk || !rowSet) {
        SetErrorFromSession(extension, extension->Session, nullptr);
        return;
    }

    request.context.Table = table;
    request.context.TableName = table->Name;
    request.context.TimestampByName = TimestampByName(extension->MetaData);
    // Both pointers borrow from `arguments`, which must stay alive and unchanged until
    // BuildColumnList returns. They are set only when the name sent is literal.
    if (arguments.TableIsLiteral) request.context.OnlyTable = arguments.Table.c_str();
    if (arguments.OwnerIsLiteral) request.context.OnlyOwner = arguments.Owner.c_str();
    RowSetValueRows rows(rowSet.get());
    RuntimeList* list = nullptr;
    const ColumnListResult result = BuildColumnList(rows, request.context, &list);
    if (result.Status != kColumnListDone) {
        ReportFailure(extension, block, rowSet.get(), result);
        return;
    }
    // A successful build may yield no list. ResultValue and ColumnCount then keep the zeros set
    // above.
    if (list == nullptr) return;
    table->ColumnCount = static_cast<int32_t>(lcstg_list_count(list));
    block->ResultValue = reinterpret_cast<uintptr_t>(list);
}

void ListIndexes(ExtensionBlock* extension, TransactionBlock* block) {
    block->ResultValue = 0;
    if (!HaveSession(extension, block)) return;
    auto* table = reinterpret_cast<TableEntry*>(block->Argument1);
    if (table == nullptr) {
        FailWithoutTable(block);
        return;
    }

    RequestContext request(extension, block);
    // Names are upper-cased where the DBMS needs it, but not escaped as in ListColumns: the JDBC
    // index and key calls take plain names, not patterns, and an added escape character would
    // become part of the name.
    const SearchName owner(block->OwnerName, request.context.IdentifierCase);
    const SearchName name(table->Name, request.context.IdentifierCase);
    CLCJdbcRowSet* listed = nullptr;
    const int32_t asked = extension->Session->GetIndexList(&listed, owner.get(), name.get());
    std::unique_ptr<CLCJdbcRowSet> rowSet(listed);
    if (asked != kDbiOk || !rowSet) {
        SetErrorFromSession(extension, extension->Session, nullptr);
        return;
    }

    request.context.Table = table;
    request.context.TableName = table->Name;
    RowSetValueRows rows(rowSet.get());
    RuntimeList* list = nullptr;
    int32_t count = 0;
    // Index columns are looked up in table->Columns, and those not found there are left out. For
    // example, an index whose rows give positions 1 and 2 for columns with Position 3 and 5 gets
    // ColumnNumbers 3, 5 and a ColumnCount of 2.
    const ColumnListResult result = BuildIndexList(rows, request.context, &list, &count);
    if (result.Status != kColumnListDone) {
        ReportFailure(extension, block, rowSet.get(), result);
        return;
    }
    if (list == nullptr) return;
    // `count` is the number of distinct indexes, not of rows: three rows that belong to two
    // indexes give 2.
    table->IndexCount = count;
    block->ResultValue = reinterpret_cast<uintptr_t>(list);
}

void ListPrimaryKey(ExtensionBlock* extension, TransactionBlock* block) {
    block->ResultValue = 0;
    if (!HaveSession(extension, block)) return;
    auto* table = reinterpret_cast<TableEntry*>(block->Argument1);

    RequestContext request(extension, block);
    const SearchName owner(block->OwnerName, request.context.IdentifierCase);
    // A missing TableEntry is accepted here, unlike in the column, index and foreign key requests,
    // and a null name is sent.
    const SearchName name(table != nullptr ? table->Name : nullptr, request.context.IdentifierCase);
    CLCJdbcRowSet* listed = nullptr;
    const int32_t asked = extension->Session->GetPrimaryKeys(&listed, owner.get(), name.get());
    std::unique_ptr<CLCJdbcRowSet> rowSet(listed);
    if (asked != kDbiOk || !rowSet) {
        SetErrorFromSession(extension, extension->Session, nullptr);
        return;
    }

    request.context.Table = table;
    request.context.TableName = table != nullptr ? table->Name : nullptr;
    request.context.KeyColumns = reinterpret_cast<RuntimeList*>(block->Argument2);
    RowSetValueRows rows(rowSet.get());
    KeyEntry* key = nullptr;
    // Columns are put in KEY_SEQ order if every row gives one, else they stay in row order. With
    // rows AREA (sequence 2, place 4) and ZIP (sequence 1, place 1), ColumnNumbers becomes 1, 4.
    // When there are no rows `key` stays null, which makes ResultValue 0.
    const ColumnListResult result = BuildPrimaryKey(rows, request.context, &key);
    if (result.Status != kColumnListDone) {
        ReportFailure(extension, block, rowSet.get(), result);
        return;
    }
    block->ResultValue = reinterpret_cast<uintptr_t>(key);
}

void ListForeignKeys(ExtensionBlock* extension, TransactionBlock* block) {
    block->ResultValue = 0;
    if (!HaveSession(extension, block)) return;
    auto* table = reinterpret_cast<TableEntry*>(block->Argument1);
    if (table == nullptr) {
        FailWithoutTable(block);
        return;
    }

    RequestContext request(extension, block);
    const SearchName owner(block->OwnerName, request.context.IdentifierCase);
    const SearchName name(table->Name, request.context.IdentifierCase);
    CLCJdbcRowSet* listed = nullptr;
    const int32_t asked = extension->Session->GetImportedKeys(&listed, owner.get(), name.get());
    std::unique_ptr<CLCJdbcRowSet> rowSet(listed);
    // A driver that cannot list foreign keys has none to show.
    if (asked != kDbiOk || !rowSet) return;

    request.context.Table = table;
    request.context.TableName = table->Name;
    RowSetValueRows rows(rowSet.get());
    RuntimeList* list = nullptr;
    // Only the refusal to list is silent; a failure while reading rows or building is reported.
    // Rows without a key name are split by KEY_SEQ: the sequence 1, 2, 1 to one referenced table
    // makes two keys, named foreign_key_1 and foreign_key_2.
    const ColumnListResult result = BuildForeignKeyList(rows, request.context, &list);
    if (result.Status != kColumnListDone) {
        ReportFailure(extension, block, rowSet.get(), result);
        return;
    }
    block->ResultValue = reinterpret_cast<uintptr_t>(list);
}

void ListKeyColumns(ExtensionBlock* extension, TransactionBlock* block) {
    block->ResultValue = 0;
    if (!HaveSession(extension, block)) return;
    if (block->SqlText == nullptr || block->SqlText[0] == '\0') {
        FailWithoutTable(block);
        return;
    }

    RequestContext request(extension, block);
    const SearchName owner(block->OwnerName, request.context.IdentifierCase);
    const SearchName name(block->SqlText, request.context.IdentifierCase);
    // The name goes in as the caller wrote it, not upper-cased, because it serves the text of a
    // refusal and not the search.
    request.context.TableName = block->SqlText;
    // This object owns the heap block until Release, so an early return after some names were
    // added frees it. `request` is declared first and so is destroyed later, which keeps the heap
    // handle usable in that destructor.
    KeyColumnBlock names(request.context);

    CLCJdbcRowSet* listed = nullptr;
    int32_t asked = extension->Session->GetIndexList(&listed, owner.get(), name.get());
    std::unique_ptr<CLCJdbcRowSet> indexRows(listed);
    if (asked != kDbiOk || !indexRows) {
        SetErrorFromSession(extension, extension->Session, nullptr);
        return;
    }
    RowSetValueRows rows(indexRows.get());
    bool found = false;
    // The first row that is a real index decides which index is used; statistics rows are passed
    // over, and rows of other indexes are read but ignored. Names are added in row order.
    ColumnListResult result = names.AddFirstIndex(rows, &found);
    if (result.Status != kColumnListDone) {
        ReportFailure(extension, block, indexRows.get(), result);
        return;
    }
    // The index rows are finished with before the next catalog call. `rows` still holds the old
    // pointer and must not be used from here on.
    indexRows.reset();

    if (!found) {
        // `listed` still holds the address of the row set just deleted. If the next call failed
        // without writing to it, keyRows would delete that object a second time.
        listed = nullptr;
        asked = extension->Session->GetPrimaryKeys(&listed, owner.get(), name.get());
        std::unique_ptr<CLCJdbcRowSet> keyRows(listed);
        if (asked != kDbiOk || !keyRows) {
            SetErrorFromSession(extension, extension->Session, nullptr);
            return;
        }
        RowSetValueRows key(keyRows.get());
        result = names.AddPrimaryKey(key);
        if (result.Status != kColumnListDone) {
            ReportFailure(extension, block, keyRows.get(), result);
            return;
        }
    }
    // Release also clears the object's own pointer, so its destructor no longer frees what the
    // run-time now owns. The names lie one after another, each ended by a zero: ID and AREA take 3
    // + 5 = 8 bytes, and the rest of the block is zero. When no name was added the pointer is null
    // and the answer 0.
    block->ResultValue = reinterpret_cast<uintptr_t>(names.Release());
}
