// The index list, the primary key, the foreign keys and the key-column
// block of one table, built from the rows of getIndexInfo, getPrimaryKeys
// and getImportedKeys.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dbi/core/hresult.h"
#include "dbi/core/metadata.h"
#include "dbi/schema/catalog_columns_rows.h"
#include "dbi/schema/catalog_columns_support.h"

namespace {

using catalog_columns::Failed;
using catalog_columns::FindColumn;
using catalog_columns::NewRecord;
using catalog_columns::PlaceInColumns;
using catalog_columns::PutName;
using catalog_columns::Refused;
using catalog_columns::SameName;

// The format of the name given to a foreign key the driver names not.
const char kUnnamedForeignKey[] = "foreign_key_%d";

// Ends a list build: hands over a non-empty list when it succeeded, else
// gives it back with its records (which own no texts).
ColumnListResult Finish(RuntimeList* built, ColumnListResult result, RuntimeList** list) {
    if (result.Status == kColumnListDone && lcstg_list_first(built) != nullptr) {
        *list = built;
        return result;
    }
    lcstg_list_free_all(built);
    return result;
}

// True when the driver's names `a` and `b` name one object: the rows of an
// object carry its name exactly, and on a DBMS that keeps names as written
// two quoted names may differ in letter case alone; a mixed-case DBMS takes
// names in any case as one.
bool SameObject(const std::string& a, const std::string& b, int32_t identifierCase) {
    return identifierCase == kIdentifierCaseMixed ? SameName(a.c_str(), b.c_str()) : a == b;
}

// The internal index-type code of the current row; false for a row that is
// no index (a statistics row, or a type that cannot be read or mapped).
bool IndexRow(CatalogValueRows& rows, const ColumnListContext& context, int32_t* code) {
    int16_t type = 0;
    if (rows.GetColumnShort("TYPE", &type) != kDbiOk || context.Constants == nullptr) return false;
    if (context.Constants->MapIndexType(type, code) != kDbiOk) return false;
    return *code != kIndexTypeStatistic;
}

// Reads the required text column `name` of the current row: false when it
// cannot be read or is empty.
bool ReadRequired(CatalogValueRows& rows, const char* name, std::string& text) {
    return rows.GetColumnText(name, text) == kDbiOk && !text.empty();
}

// Reads the index column position of the current row into `position`: a
// failed read is a row failure, a position outside 1 to 32 a refusal.
ColumnListResult ReadIndexPosition(CatalogValueRows& rows, const std::string& index,
                                   int16_t* position) {
    if (rows.GetColumnShort("ORDINAL_POSITION", position) != kDbiOk) {
        return Failed(kColumnListRowsFailed);
    }
    if (*position < 1 || *position > LC_INDEX_MAX_COLUMNS) {
        ColumnListResult result = Refused(kColumnListBadPosition, "index", index);
        result.Position = *position;
        return result;
    }
    return ColumnListResult();
}

// One key column as the rows give it: its place in the column list and its
// sequence number in the key.
struct KeyColumn {
    int32_t Place = 0;      // 1-based place in the column list (0 when not in it)
    int16_t Sequence = 0;   // KEY_SEQ
    std::string Name;       // the column's name
};

// Puts key columns into key order when every row gave its KEY_SEQ (the
// driver lists primary-key columns by name); else keeps row order.
void IntoKeyOrder(std::vector<KeyColumn>& columns, bool allSequenced) {
    if (!allSequenced) return;
    std::stable_sort(columns.begin(), columns.end(),
                     [](const KeyColumn& a, const KeyColumn& b) { return a.Sequence < b.Sequence; });
}

// Reads the column of the current primary-key row: COLUMN_NAME is
// required, KEY_SEQ read when the driver gives it (`*sequenced`).
ColumnListResult ReadKeyColumn(CatalogValueRows& rows, KeyColumn* column, bool* sequenced) {
    if (!ReadRequired(rows, "COLUMN_NAME", column->Name)) return Failed(kColumnListRowsFailed);
    *sequenced = rows.GetColumnShort("KEY_SEQ", &column->Sequence) == kDbiOk;
    return ColumnListResult();
}

// The text of the context's owner, or else of its user name; "" for none.
std::string OwnerOr(const char* owner, const char* fallback) {
    if (owner != nullptr) return owner;
    return fallback != nullptr ? fallback : "";
}

}  // namespace

ColumnListResult BuildIndexList(CatalogValueRows& rows, const ColumnListContext& context,
                                RuntimeList** list, int32_t* count) {
    *list = nullptr;
    *count = 0;
    RuntimeList* built = lcstg_list_create(context.Heap, context.ListTag);
    if (built == nullptr) return Failed(kColumnListNoMemory);

    const char* tableOwner = context.Table != nullptr ? context.Table->Owner : nullptr;
    RuntimeList* columns = context.Table != nullptr ? context.Table->Columns : nullptr;
    int32_t indexes = 0;
    // The indexes made so far under the names the driver gave them.
    std::vector<std::pair<std::string, IndexEntry*>> made;
    std::string name;
    std::string text;
    for (;;) {
        int more = 0;
        if (rows.FetchNext(&more) != kDbiOk) return Finish(built, Failed(kColumnListRowsFailed), list);
        if (more != 1) break;

        int32_t code = 0;
        if (!IndexRow(rows, context, &code)) continue;
        if (!ReadRequired(rows, "INDEX_NAME", name)) return Finish(built, Failed(kColumnListRowsFailed), list);

        IndexEntry* entry = nullptr;
        for (const auto& m : made) {
            if (entry == nullptr && SameObject(m.first, name, context.IdentifierCase)) entry = m.second;
        }
        if (entry == nullptr) {
            std::string owner = OwnerOr(tableOwner, nullptr);
            if (rows.GetColumnText("INDEX_QUALIFIER", text) == kDbiOk && !text.empty()) owner = text;
            if (name.size() > LC_INDEX_NAME_MAX) {
                return Finish(built, Refused(kColumnListNameTooLong, "index", name), list);
            }
            if (owner.size() > LC_INDEX_NAME_MAX) {
                return Finish(built, Refused(kColumnListNameTooLong, "owner of the index", owner), list);
            }
            entry = static_cast<IndexEntry*>(NewRecord(context.Heap, sizeof(IndexEntry)));
            if (entry == nullptr) return Finish(built, Failed(kColumnListNoMemory), list);
            if (lcstg_list_append(built, entry) != 0) {
                lcstg_free(context.Heap, entry);
                return Finish(built, Failed(kColumnListNoMemory), list);
            }
            made.emplace_back(name, entry);
            PutName(entry->Name, name);
            PutName(entry->Owner, owner);
            LowerForDbms(entry->Name, context.IdentifierCase);
            LowerForDbms(entry->Owner, context.IdentifierCase);
            uint32_t nonUnique = 0;
            entry->Unique = rows.GetColumnBoolean("NON_UNIQUE", &nonUnique) == kDbiOk && nonUnique != 0 ? 0 : 1;
            entry->Clustered = code == kIndexTypeClustered ? 1 : 0;
            entry->Ascending =
                rows.GetColumnText("ASC_OR_DESC", text) == kDbiOk && SameName(text.c_str(), "A") ? 1 : 0;
            ++indexes;
        }

        int16_t position = 0;
        ColumnListResult read = ReadIndexPosition(rows, name, &position);
        if (read.Status != kColumnListDone) return Finish(built, read, list);
        if (!ReadRequired(rows, "COLUMN_NAME", text)) return Finish(built, Failed(kColumnListRowsFailed), list);

        const ColumnDescriptor* column = FindColumn(columns, text);
        if (column == nullptr) continue;  // a column the table's list does not hold is not recorded
        const int32_t found = entry->ColumnCount;
        if (found >= LC_INDEX_MAX_COLUMNS) {
            return Finish(built, Refused(kColumnListTooManyColumns, "index", name), list);
        }
        entry->ColumnCount = found + 1;
        entry->ColumnNumbers[position - 1] = column->Position;
    }
    ColumnListResult result = Finish(built, ColumnListResult(), list);
    if (*list != nullptr) *count = indexes;
    return result;
}

ColumnListResult BuildPrimaryKey(CatalogValueRows& rows, const ColumnListContext& context,
                                 KeyEntry** key) {
    *key = nullptr;
    std::string name;
    bool haveName = false;
    std::vector<KeyColumn> columns;
    bool allSequenced = true;
    for (;;) {
        int more = 0;
        if (rows.FetchNext(&more) != kDbiOk) return Failed(kColumnListRowsFailed);
        if (more != 1) break;
        // A driver that names no primary key fails the list.
        if (!haveName) {
            if (!ReadRequired(rows, "PK_NAME", name)) return Failed(kColumnListRowsFailed);
            haveName = true;
        }
        KeyColumn column;
        bool sequenced = false;
        ColumnListResult read = ReadKeyColumn(rows, &column, &sequenced);
        if (read.Status != kColumnListDone) return read;
        allSequenced = allSequenced && sequenced;
        column.Place = PlaceInColumns(context.KeyColumns, column.Name);
        if (column.Place != 0) columns.push_back(column);  // a name not in the list is not recorded
    }
    if (!haveName) return ColumnListResult();  // the table has no primary key

    const std::string owner = OwnerOr(context.Owner, context.UserName);
    if (name.size() > LC_INDEX_NAME_MAX) return Refused(kColumnListNameTooLong, "primary key", name);
    if (owner.size() > LC_INDEX_NAME_MAX) {
        return Refused(kColumnListNameTooLong, "owner of the primary key", owner);
    }
    if (columns.size() > LC_INDEX_MAX_COLUMNS) {
        return Refused(kColumnListTooManyColumns, "primary key", name);
    }
    IntoKeyOrder(columns, allSequenced);

    auto* entry = static_cast<KeyEntry*>(NewRecord(context.Heap, sizeof(KeyEntry)));
    if (entry == nullptr) return Failed(kColumnListNoMemory);
    PutName(entry->Name, name);
    PutName(entry->Owner, owner);
    LowerForDbms(entry->Name, context.IdentifierCase);
    LowerForDbms(entry->Owner, context.IdentifierCase);
    entry->Table = context.Table;
    entry->ColumnCount = static_cast<int32_t>(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) entry->ColumnNumbers[i] = columns[i].Place;
    *key = entry;
    return ColumnListResult();
}

ColumnListResult BuildForeignKeyList(CatalogValueRows& rows, const ColumnListContext& context,
                                     RuntimeList** list) {
    *list = nullptr;
    RuntimeList* built = lcstg_list_create(context.Heap, context.ListTag);
    if (built == nullptr) return Failed(kColumnListNoMemory);

    RuntimeList* columns = context.Table != nullptr ? context.Table->Columns : nullptr;
    // The keys made so far, as the driver named them and their table.
    struct MadeKey {
        std::string Name;        // FK_NAME ("" for none)
        std::string Referenced;  // PKTABLE_NAME
        int16_t LastSequence;    // KEY_SEQ of its last row (0 when not given)
        ForeignKeyEntry* Entry;
    };
    std::vector<MadeKey> made;
    std::string name;
    std::string referenced;
    std::string text;
    for (;;) {
        int more = 0;
        if (rows.FetchNext(&more) != kDbiOk) return Finish(built, Failed(kColumnListRowsFailed), list);
        if (more != 1) break;

        // A named key is found by its name (SameObject). Rows without a name
        // to one referenced table continue a key while their KEY_SEQ goes up;
        // a row that starts again at or below the last one begins another key
        // to the same table.
        if (rows.GetColumnText("FK_NAME", name) != kDbiOk) {
            return Finish(built, Failed(kColumnListRowsFailed), list);
        }
        const bool named = !name.empty();
        bool haveReferenced = rows.GetColumnText("PKTABLE_NAME", referenced) == kDbiOk;
        if (!haveReferenced) referenced.clear();
        if (!named && referenced.empty()) return Finish(built, Failed(kColumnListRowsFailed), list);
        int16_t sequence = 0;
        if (rows.GetColumnShort("KEY_SEQ", &sequence) != kDbiOk) sequence = 0;

        ForeignKeyEntry* entry = nullptr;
        MadeKey* key = nullptr;
        for (MadeKey& m : made) {
            const bool match = named ? SameObject(m.Name, name, context.IdentifierCase)
                                     : m.Name.empty() && SameName(m.Referenced.c_str(), referenced.c_str()) &&
                                           (sequence == 0 || m.LastSequence == 0 || sequence > m.LastSequence);
            if (match && key == nullptr) key = &m;
        }
        if (key != nullptr) {
            entry = key->Entry;
            key->LastSequence = sequence;
        }
        if (entry == nullptr) {
            const std::string owner = OwnerOr(context.Owner, nullptr);
            std::string referencedOwner = OwnerOr(nullptr, context.UserName);
            if (rows.GetColumnText("PKTABLE_SCHEM", text) == kDbiOk && !text.empty()) referencedOwner = text;
            if (name.size() > LC_INDEX_NAME_MAX) {
                return Finish(built, Refused(kColumnListNameTooLong, "foreign key", name), list);
            }
            if (referenced.size() > LC_INDEX_NAME_MAX) {
                return Finish(built, Refused(kColumnListNameTooLong, "table a foreign key refers to", referenced),
                              list);
            }
            if (owner.size() > LC_INDEX_NAME_MAX) {
                return Finish(built, Refused(kColumnListNameTooLong, "owner of the foreign key", owner), list);
            }
            if (referencedOwner.size() > LC_INDEX_NAME_MAX) {
                return Finish(built,
                              Refused(kColumnListNameTooLong, "owner of the table a foreign key refers to",
                                      referencedOwner),
                              list);
            }
            entry = static_cast<ForeignKeyEntry*>(NewRecord(context.Heap, sizeof(ForeignKeyEntry)));
            if (entry == nullptr) return Finish(built, Failed(kColumnListNoMemory), list);
            if (lcstg_list_append(built, entry) != 0) {
                lcstg_free(context.Heap, entry);
                return Finish(built, Failed(kColumnListNoMemory), list);
            }
            made.push_back(MadeKey{name, referenced, sequence, entry});
            PutName(entry->Name, name);
            PutName(entry->Owner, owner);
            PutName(entry->ReferencedTable, referenced);
            PutName(entry->ReferencedOwner, referencedOwner);
            entry->Table = context.Table;
            LowerForDbms(entry->Name, context.IdentifierCase);
            LowerForDbms(entry->Owner, context.IdentifierCase);
            LowerForDbms(entry->ReferencedTable, context.IdentifierCase);
            LowerForDbms(entry->ReferencedOwner, context.IdentifierCase);
            int16_t rule = 0;
            int32_t code = 0;
            if (rows.GetColumnShort("DELETE_RULE", &rule) == kDbiOk && context.Constants != nullptr &&
                context.Constants->MapKeyRule(rule, &code) == kDbiOk) {
                entry->Cascade = code == kKeyRuleCascade ? 1 : 0;
                entry->SetNull = code == kKeyRuleSetNull ? 1 : 0;
                entry->Restrict = code == kKeyRuleRestrict ? 1 : 0;
            }
        }

        if (!ReadRequired(rows, "FKCOLUMN_NAME", text)) return Finish(built, Failed(kColumnListRowsFailed), list);
        const int32_t place = PlaceInColumns(columns, text);
        if (place == 0) continue;  // a column the table's list does not hold is not recorded
        const int32_t found = entry->ColumnCount;
        if (found >= LC_INDEX_MAX_COLUMNS) {
            const std::string key = named ? name : "to " + referenced;
            return Finish(built, Refused(kColumnListTooManyColumns, "foreign key", key), list);
        }
        entry->ColumnNumbers[found] = place;
        entry->ColumnCount = found + 1;
    }

    int unnamed = 0;
    for (void* r = lcstg_list_first(built); r != nullptr; r = lcstg_list_next(built)) {
        auto* e = static_cast<ForeignKeyEntry*>(r);
        if (e->Name[0] != '\0') continue;
        std::snprintf(e->Name, sizeof e->Name, kUnnamedForeignKey, ++unnamed);
    }
    return Finish(built, ColumnListResult(), list);
}

// ---- Key-column block ---------------------------------------------------------

KeyColumnBlock::~KeyColumnBlock() {
    if (block_ != nullptr) lcstg_free(context_.Heap, block_);
}

char* KeyColumnBlock::Release() {
    char* block = block_;
    block_ = nullptr;
    return block;
}

ColumnListResult KeyColumnBlock::Append(const std::string& name) {
    const std::string table = context_.TableName != nullptr ? context_.TableName : "";
    if (name.size() > LC_KEY_COLUMN_NAME_MAX) return Refused(kColumnListNameTooLong, "key column", name);
    if (names_ >= LC_KEY_COLUMN_BLOCK_NAMES) return Refused(kColumnListTooManyColumns, "key of table", table);
    if (block_ == nullptr) {
        block_ = static_cast<char*>(lcstg_alloc(context_.Heap, LC_KEY_COLUMN_BLOCK_SIZE, context_.ListTag));
        if (block_ == nullptr) return Failed(kColumnListNoMemory);
        std::memset(block_, 0, LC_KEY_COLUMN_BLOCK_SIZE);
    }
    char* at = block_ + used_;
    std::memcpy(at, name.data(), name.size());
    at[name.size()] = '\0';
    LowerForDbms(at, context_.IdentifierCase);
    used_ += name.size() + 1;
    ++names_;
    return ColumnListResult();
}

ColumnListResult KeyColumnBlock::AddFirstIndex(CatalogValueRows& rows, bool* found) {
    *found = false;
    std::string kept;
    std::string name;
    std::string column;
    for (;;) {
        int more = 0;
        if (rows.FetchNext(&more) != kDbiOk) return Failed(kColumnListRowsFailed);
        if (more != 1) break;
        int32_t code = 0;
        if (!IndexRow(rows, context_, &code)) continue;
        if (!ReadRequired(rows, "INDEX_NAME", name)) return Failed(kColumnListRowsFailed);
        if (!*found) {
            kept = name;
            *found = true;
        } else if (!SameObject(name, kept, context_.IdentifierCase)) {
            continue;  // rows of the other indexes
        }
        int16_t position = 0;
        ColumnListResult read = ReadIndexPosition(rows, kept, &position);
        if (read.Status != kColumnListDone) return read;
        if (!ReadRequired(rows, "COLUMN_NAME", column)) return Failed(kColumnListRowsFailed);
        ColumnListResult added = Append(column);
        if (added.Status != kColumnListDone) return added;
    }
    return ColumnListResult();
}

ColumnListResult KeyColumnBlock::AddPrimaryKey(CatalogValueRows& rows) {
    std::vector<KeyColumn> columns;
    bool allSequenced = true;
    for (;;) {
        int more = 0;
        if (rows.FetchNext(&more) != kDbiOk) return Failed(kColumnListRowsFailed);
        if (more != 1) break;
        KeyColumn column;
        bool sequenced = false;
        ColumnListResult read = ReadKeyColumn(rows, &column, &sequenced);
        if (read.Status != kColumnListDone) return read;
        allSequenced = allSequenced && sequenced;
        columns.push_back(column);
    }
    IntoKeyOrder(columns, allSequenced);
    for (const KeyColumn& column : columns) {
        ColumnListResult added = Append(column.Name);
        if (added.Status != kColumnListDone) return added;
    }
    return ColumnListResult();
}
