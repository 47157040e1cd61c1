// The column list of one table, built from the rows of getColumns.
#include <cstring>
#include <vector>

#include "dbi/core/hresult.h"
#include "dbi/core/type_table.h"
#include "dbi/schema/catalog_names.h"
#include "dbi/schema/catalog_columns_rows.h"
#include "dbi/schema/catalog_columns_support.h"

namespace {

using catalog_columns::Failed;
using catalog_columns::NewRecord;
using catalog_columns::SameName;

// The DBI codes the column list gives special treatment.
constexpr int32_t kDbiTypeStringLong = 14;
// A column whose resolved DbiType equals kDbiTypeStringLong has its length capped further down.
// kDbiTypeTimestamp is set only by the test on the column's name.
constexpr int32_t kDbiTypeTimestamp = 18;
// Length of a column named timestamp on a DBMS that names its row-version
// type so, and the longest length of a long text column.
constexpr int32_t kTimestampLength = 32;
constexpr int32_t kLongestStringLength = 32767;
// NullFlag values.
constexpr int32_t kNullable = 20;
constexpr int32_t kNotNull = 21;

// Ends a build: hands over a non-empty list when it succeeded, else gives
// everything back.
ColumnListResult Finish(LCHeap* heap, RuntimeList* built, ColumnListResult result,
                        RuntimeList** list) {
    // A successful build that kept no row also goes down the freeing path. Its status stays
    // kColumnListDone and *list keeps the null that BuildColumnList stored at its start, so a
    // caller must test the pointer as well as the status.
    if (result.Status == kColumnListDone && lcstg_list_first(built) != nullptr) {
        *list = built;
        return result;
    }
    FreeColumnList(heap, built);
    return result;
}

// Fills the type fields of `column` from the current row: JdbcType and
// DbiType through the connection's types, Length and HasLength by the
// type's default length and COLUMN_SIZE.
void FillType(CatalogValueRows& rows, const ColumnListContext& context, ColumnDescriptor* column) {
    int16_t dataType = 0;
    // Only a failed read of DATA_TYPE takes the row's fallback code; a value that was read, zero
    // included, is used as it is.
    int32_t jdbcType = rows.GetColumnShort("DATA_TYPE", &dataType) == kDbiOk
                           ? static_cast<int32_t>(dataType)
                           : dbi::GetRowJdbcType(0);

    std::string typeName;
    if (rows.GetColumnText("TYPE_NAME", typeName) != kDbiOk) {
        char charName[32] = {0};
        dbi::GetRowTypeName(0, charName, sizeof charName);
        typeName = charName;
    }
    // ResolveTypeName takes a writable, null-terminated buffer, so the name is copied out of the
    // string. jdbcType goes in by address and may come back changed, which is why the column's
    // fields and the default length below are set only after the call.
    std::vector<char> name(typeName.begin(), typeName.end());
    name.push_back('\0');
    int32_t dbiType = 1;
    dbi::ResolveTypeName(context.Types, name.data(), &jdbcType, &dbiType);
    column->JdbcType = jdbcType;
    column->DbiType = dbiType;

    // A default length of 0 marks a type without a length, and COLUMN_SIZE is then not read at
    // all. Otherwise a positive COLUMN_SIZE replaces the default: with a default of 255, a size of
    // 40 gives 40, while a size of 0, which is also how SQL NULL reads, leaves 255.
    int32_t length = dbi::GetDefaultLengthOfJdbcType(jdbcType);
    if (length == 0) {
        column->HasLength = 0;
    } else {
        column->HasLength = 1;
        int32_t size = 0;
        if (rows.GetColumnInt("COLUMN_SIZE", &size) == kDbiOk && size > 0) length = size;
    }
    column->Length = length;
}

}  // namespace

std::string ColumnListMessage(const ColumnListResult& result) {
    switch (result.Status) {
    case kColumnListNameTooLong:
        return "The name of the " + result.What + " does not fit the run-time's record: " +
               result.Name;
    case kColumnListTooManyColumns:
        return "The " + result.What + " " + result.Name + " has more than " +
               std::to_string(LC_INDEX_MAX_COLUMNS) + " columns, more than the run-time's record holds.";
    case kColumnListBadPosition:
        return "The " + result.What + " " + result.Name + " gives column position " +
               std::to_string(result.Position) + "; the run-time's record holds positions 1 to " +
               std::to_string(LC_INDEX_MAX_COLUMNS) + ".";
    default:
        return std::string();
    }
}

ColumnListResult BuildColumnList(CatalogValueRows& rows, const ColumnListContext& context,
                                 RuntimeList** list) {
    *list = nullptr;
    RuntimeList* built = lcstg_list_create(context.Heap, context.ListTag);
    if (built == nullptr) return Failed(kColumnListNoMemory);

    const TableEntry* table = context.Table;
    // Without a table entry both flags are false, and every column's mark stays 0.
    const bool systemTable = table != nullptr && table->IsSystem != 0;
    const bool catalogTable = systemTable && std::strncmp(table->Name, "lc", 2) == 0;

    std::string text;
    for (;;) {
        int more = 0;
        if (rows.FetchNext(&more) != kDbiOk) {
            return Finish(context.Heap, built, Failed(kColumnListRowsFailed), list);
        }
        if (more != 1) break;

        // A row whose TABLE_NAME cannot be read is dropped like one that does not match. With an
        // unescaped wildcard, a request for my_table may also bring rows of myxtable, and those
        // end here.
        if (context.OnlyTable != nullptr &&
            (rows.GetColumnText("TABLE_NAME", text) != kDbiOk || !SameName(text.c_str(), context.OnlyTable))) {
            continue;
        }
        if (context.OnlyOwner != nullptr &&
            (rows.GetColumnText("TABLE_SCHEM", text) != kDbiOk || !SameName(text.c_str(), context.OnlyOwner))) {
            continue;
        }

        auto* column = static_cast<ColumnDescriptor*>(NewRecord(context.Heap, sizeof(ColumnDescriptor)));
        if (column == nullptr) return Finish(context.Heap, built, Failed(kColumnListNoMemory), list);
        // The record joins the list before any text is allocated for it. From then on Finish can
        // free it with its texts through the list; if the append itself fails, only the bare
        // record has to be freed.
        if (lcstg_list_append(built, column) != 0) {
            lcstg_free(context.Heap, column);
            return Finish(context.Heap, built, Failed(kColumnListNoMemory), list);
        }
        column->Table = context.Table;

        if (rows.GetColumnText("COLUMN_NAME", text) == kDbiOk) {
            // The text is copied because the same string is reused by the reads that follow. If
            // COLUMN_NAME cannot be read, the row is still kept, with the null Name of its zeroed
            // record.
            column->Name = lcstg_copy_text(context.Heap, text.c_str(), 0);
            if (column->Name == nullptr) return Finish(context.Heap, built, Failed(kColumnListNoMemory), list);
        }
        int32_t position = 0;
        if (rows.GetColumnInt("ORDINAL_POSITION", &position) == kDbiOk) column->Position = position;

        FillType(rows, context, column);

        const char* name = column->Name;
        // The name is compared exactly as the driver spelled it, before LowerForDbms runs. The
        // override must follow FillType, which would otherwise overwrite DbiType and Length.
        if (context.TimestampByName && name != nullptr && std::strcmp(name, "timestamp") == 0) {
            column->DbiType = kDbiTypeTimestamp;
            column->Length = kTimestampLength;
        }
        const int32_t length = column->Length;
        // Both an unknown length and one beyond the limit become 32767: 0 and 2147483647 end
        // there, while 4000 is kept.
        if (column->DbiType == kDbiTypeStringLong && (length == 0 || length > kLongestStringLength)) {
            column->Length = kLongestStringLength;
        }

        // Only a readable NO makes the column not null; an empty answer or a failed read counts as
        // nullable.
        column->NullFlag =
            rows.GetColumnText("IS_NULLABLE", text) == kDbiOk && SameName(text.c_str(), "NO") ? kNotNull
                                                                                             : kNullable;
        int32_t scale = 0;
        column->Scale = rows.GetColumnInt("DECIMAL_DIGITS", &scale) == kDbiOk ? scale : 0;

        LowerForDbms(column->Name, context.IdentifierCase);

        // An empty default text is not stored, so a null DefaultValue stands for both no default
        // and an empty one.
        if (rows.GetColumnText("COLUMN_DEF", text) == kDbiOk && !text.empty()) {
            column->DefaultValue = lcstg_copy_text(context.Heap, text.c_str(), 0);
            if (column->DefaultValue == nullptr) {
                return Finish(context.Heap, built, Failed(kColumnListNoMemory), list);
            }
        }

        // Every column of a system table is marked; of the catalog's own
        // tables only the catalog's columns.
        column->CatalogColumn = 0;
        if (systemTable) {
            column->CatalogColumn = catalogTable ? IsCatalogColumn(table->Name, column->Name) : 1;
        }
    }
    return Finish(context.Heap, built, ColumnListResult(), list);
}

void FreeColumnList(LCHeap* heap, RuntimeList* list) {
    if (list == nullptr) return;
    // The list keeps the walk's position itself, as lcstg_list_next takes only the list, so
    // nothing inside the loop may start another walk over it. Each descriptor's pointers are
    // cleared before their texts are freed, and the descriptors go last, since the texts are
    // reached through them.
    for (void* r = lcstg_list_first(list); r != nullptr; r = lcstg_list_next(list)) {
        auto* column = static_cast<ColumnDescriptor*>(r);
        char* name = column->Name;
        char* defaultValue = column->DefaultValue;
        column->Name = nullptr;
        column->DefaultValue = nullptr;
        lcstg_free(heap, name);
        lcstg_free(heap, defaultValue);
    }
    lcstg_list_free_all(list);
}
