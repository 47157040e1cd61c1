// Lookups over a connection's types: type names, codes, searchability, the
// type of a described column and the data-type list.
#include <cstdio>
#include <cstring>

#include "dbi/core/extension_block.h"
#include "dbi/core/metadata.h"
#include "dbi/core/ptrlist.h"
#include "dbi/core/type_records.h"
#include "dbi/core/type_table.h"
#include "dbi/core/type_table_text.h"
#include "platform/resources.h"
#include "runcore/heap.h"

namespace dbi {

namespace {

// Internal searchability codes that allow LIKE: typePredChar, typeSearchable.
constexpr int32_t kSearchPredChar = 10;
constexpr int32_t kSearchSearchable = 12;
// Longest length a long text column is described with.
constexpr int32_t kLongTextLength = 32767;

// The connection's driver types, in list order.
template <typename Visit>
TypeInfoRecord* FirstTypeInfo(ExtensionBlock* extension, Visit matches) {
    // A null block or a missing TypeInfo list counts as no match, so callers may pass their
    // extension unchecked, and a non-null result proves that the extension is not null.
    if (!extension || !extension->TypeInfo) return nullptr;
    for (PtrListNode* n = extension->TypeInfo->head; n; n = n->next) {
        auto* record = static_cast<TypeInfoRecord*>(n->value);
        if (matches(record)) return record;
    }
    return nullptr;
}

// Cuts `name` in place after its first word.
void CutAfterFirstWord(char* name) {
    // Blanks before the first word do not end it: "INTEGER UNSIGNED" becomes "INTEGER", while "
    // INTEGER" stays as it is.
    bool seen = false;
    for (char* p = name; *p; ++p) {
        if (*p != ' ') {
            seen = true;
        } else if (seen) {
            *p = '\0';
            return;
        }
    }
}

}  // namespace

// `name` must be a writable buffer, because the cut shows in the caller's text even when a special
// or driver type has already matched.
void ResolveTypeName(ExtensionBlock* extension, char* name, int32_t* code, int32_t* dbiType) {
    if (!name || !code || !dbiType) return;
    *dbiType = kDbiTypeChar;
    bool found = false;
    if (extension && extension->SpecialTypes) {
        for (PtrListNode* n = extension->SpecialTypes->head; n && !found; n = n->next) {
            auto* special = static_cast<SpecialTypeRecord*>(n->value);
            // Both list searches compare the whole name, so a type of several words can match
            // here; they must run before the cut.
            if (!EqualsIgnoringCase(special->Name, name)) continue;
            *code = special->JdbcType;
            *dbiType = special->DbiType;
            found = true;
        }
    }
    if (!found) {
        if (TypeInfoRecord* r = FirstTypeInfo(extension, [&](TypeInfoRecord* t) {
                return EqualsIgnoringCase(t->TYPE_NAME, name);
            })) {
            *code = r->DATA_TYPE;
            *dbiType = r->DbiType;
            found = true;
        }
    }
    CutAfterFirstWord(name);
    if (found) return;
    // The table is the last resort for a name with trailing words. A row whose field was not read
    // still matches and hands out kJdbcTypeNotLoaded as the code.
    for (int i = 0; i < kJdbcTypeRowCount; ++i) {
        const JdbcTypeRow* row = JdbcTypeTableRow(i);
        if (!EqualsIgnoringCase(row->TypeName, name)) continue;
        *code = row->JdbcType;
        *dbiType = row->DbiType;
        return;
    }
}

int HasJdbcType(ExtensionBlock* extension, int16_t code) {
    return FirstTypeInfo(extension, [&](TypeInfoRecord* t) { return t->DATA_TYPE == code; }) ? 1 : 0;
}

TypeInfoRecord* FindTypeInfo(ExtensionBlock* extension, int16_t code, int16_t dbiType,
                             int32_t autoIncrement) {
    if (!extension || !extension->Block) return nullptr;
    // Without a session and without FullTypeMatch, `code` and `autoIncrement` are ignored and the
    // first record with the DbiType wins.
    bool full = extension->Block->SessionHandle != nullptr || extension->Block->FullTypeMatch != 0;
    TypeInfoRecord* exact = FirstTypeInfo(extension, [&](TypeInfoRecord* t) {
        if (t->DbiType != dbiType) return false;
        return !full || (t->DATA_TYPE == code && t->AUTO_INCREMENT == autoIncrement);
    });
    // The second search is for plain columns under full matching; an auto-increment column without
    // an exact match gets null.
    if (exact || !full || autoIncrement != 0) return exact;
    // Some drivers list their integer types only as able to auto-increment;
    // the type name alone does not make a column auto-increment there, so a
    // plain column may take such a type when the code has no other.
    return FirstTypeInfo(extension, [&](TypeInfoRecord* t) {
        return t->DbiType == dbiType && t->DATA_TYPE == code;
    });
}

int IsTypeSearchable(ExtensionBlock* extension, int row) {
    int32_t code = GetRowJdbcType(row);
    // Stops a row that has no code before it is compared with the driver's records.
    if (code == kJdbcTypeNotLoaded) return 0;
    // JdbcType holds the code as the driver gave it; a special type may have replaced DATA_TYPE,
    // so a search on that could miss the record.
    TypeInfoRecord* r = FirstTypeInfo(extension, [&](TypeInfoRecord* t) { return t->JdbcType == code; });
    if (!r || !extension->MetaData) return 0;
    int32_t internal = 0;
    if (extension->MetaData->MapSearchable(r->SEARCHABLE, &internal) < 0) return 0;
    return internal == kSearchPredChar || internal == kSearchSearchable ? 1 : 0;
}

void FillColumnType(ExtensionBlock* extension, ColumnDescriptor* descriptor) {
    if (!extension || !descriptor || !extension->Block) return;
    TransactionBlock* block = extension->Block;
    // A code above 99 from a special type sets VendorTypes. Several driver types can then share
    // one code, so the column's type name has to agree too, unless the column has none.
    bool by_name = extension->VendorTypes != 0 || block->ProcArgFlags != 0;
    const char* column_type = descriptor->TypeName;
    TypeInfoRecord* taken = FirstTypeInfo(extension, [&](TypeInfoRecord* t) {
        if (t->JdbcType != descriptor->JdbcType) return false;
        if (!by_name) return true;
        return !column_type || !column_type[0] || EqualsIgnoringCase(column_type, t->TYPE_NAME);
    });
    if (taken) {
        // The match was made on the driver's own code, and DATA_TYPE is written back, so a column
        // of a special type leaves with the code the profile gave it.
        descriptor->DbiType = taken->DbiType;
        descriptor->JdbcType = taken->DATA_TYPE;
        // A fixed length replaces the column's own, for example 11 for a DATE. With 0 the column
        // keeps its length, and a negative one becomes 0.
        if (taken->BufferLength != 0)
            descriptor->Length = taken->BufferLength;
        else if (descriptor->Length < 0)
            descriptor->Length = 0;
    } else {
        // No driver type fits, so the table decides. A code found in no row leaves DbiType and
        // Length as they came, and a negative Length is not raised here.
        for (int i = 0; i < kJdbcTypeRowCount; ++i) {
            const JdbcTypeRow* row = JdbcTypeTableRow(i);
            if (row->JdbcType != descriptor->JdbcType) continue;
            descriptor->DbiType = row->DbiType;
            if (row->BufferLength != 0) descriptor->Length = row->BufferLength;
        }
    }
    int32_t ts_name = 0;
    // This tests the column's name, not its type name, and overrides the choice made above;
    // JdbcType stays.
    if (extension->MetaData && extension->MetaData->GetProfileBoolean("SQLSrvrTSName", &ts_name) >= 0 &&
        ts_name && descriptor->Name && EqualsIgnoringCase(descriptor->Name, "timestamp")) {
        descriptor->DbiType = kDbiTypeTimestamp;
        descriptor->Length = 32;
    }
    // The unsigned comparison also catches a negative length left by the table branch: -1 compares
    // as 4294967295 and becomes 32767.
    if (descriptor->DbiType == kDbiTypeStringLong &&
        static_cast<uint32_t>(descriptor->Length) > static_cast<uint32_t>(kLongTextLength))
        descriptor->Length = kLongTextLength;
    if (descriptor->Scale == -127) {
        // The copy is made before the old name is freed, so a failed allocation leaves the old
        // TypeName valid. The old name must come from the same heap. The other fields change
        // either way.
        char* name = lcstg_copy_text(block->HeapHandle, "FLOAT", block->HeapTag);
        if (name) {
            lcstg_free(block->HeapHandle, descriptor->TypeName);
            descriptor->TypeName = name;
        }
        descriptor->JdbcType = GetRowJdbcType(kRowFloat);
        descriptor->DbiType = kDbiTypeFloat;
        descriptor->Scale = 0;
    }
}

RuntimeList* BuildDataTypeList(ExtensionBlock* extension) {
    if (!extension || !extension->Block) return nullptr;
    TransactionBlock* block = extension->Block;
    RuntimeList* list = lcstg_list_create(block->HeapHandle, block->HeapTag);
    if (!list) return nullptr;
    // Entries follow TypeInfo's canonical order; without that list the result is an empty list,
    // not null.
    for (PtrListNode* n = extension->TypeInfo ? extension->TypeInfo->head : nullptr; n; n = n->next) {
        auto* record = static_cast<TypeInfoRecord*>(n->value);
        auto* entry = static_cast<DataTypeEntry*>(
            lcstg_alloc(block->HeapHandle, sizeof(DataTypeEntry), block->HeapTag));
        if (!entry) {
            lcstg_list_free_all(list);
            return nullptr;
        }
        std::memset(entry, 0, sizeof *entry);
        plat::CopyTextBounded(record->TYPE_NAME, entry->Name, sizeof entry->Name);
        entry->JdbcType = record->DATA_TYPE;
        entry->DbiType = record->DbiType;
        if (record->CREATE_PARAMS[0]) {
            entry->HasLength = 1;
            // A comma means a second parameter: "precision,scale" sets both flags, "length" just
            // HasLength.
            entry->HasScale = std::strchr(record->CREATE_PARAMS, ',') ? 1 : 0;
        } else if (GetDefaultLengthOfJdbcType(record->DATA_TYPE) != 0) {
            // The type takes a length the driver did not describe: the record
            // keeps the table's largest one as its creation parameters.
            int row = FindRowOfJdbcType(record->DATA_TYPE);
            // `row` cannot be -1 here, since a nonzero default length comes from a row found by
            // the same code.
            int32_t max = JdbcTypeTableRow(row)->MaxPrecision;
            entry->HasLength = 1;
            if (row == kRowNumeric || row == kRowDecimal) {
                entry->HasScale = 1;
                // NUMERIC gives "(44,0)" and VARCHAR below "(32767)". The text stays in the
                // connection's record, so a later call takes the CREATE_PARAMS branch and reaches
                // the same flags.
                std::snprintf(record->CREATE_PARAMS, sizeof record->CREATE_PARAMS, "(%d,0)", max);
            } else {
                std::snprintf(record->CREATE_PARAMS, sizeof record->CREATE_PARAMS, "(%d)", max);
            }
        }
        if (lcstg_list_append(list, entry) != 0) {
            // The entry did not get into the list, so it is freed separately.
            lcstg_free(block->HeapHandle, entry);
            lcstg_list_free_all(list);
            return nullptr;
        }
    }
    return list;
}

}  // namespace dbi
