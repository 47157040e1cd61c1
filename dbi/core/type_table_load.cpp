// The driver's types of one connection: read from getTypeInfo, mapped onto
// the table and kept in canonical order.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/metadata.h"
#include "dbi/core/ptrlist.h"
#include "dbi/core/rowset.h"
#include "dbi/core/type_records.h"
#include "dbi/core/type_table.h"
#include "dbi/core/type_table_text.h"
#include "platform/resources.h"

namespace dbi {

namespace {

// First running order of the types that take no canonical place.
constexpr int32_t kFirstRunningOrder = 1000;
// Size of the buffer a text column is read through.
constexpr int kReadBufferSize = 512;

// The first special type named `name` (ignoring case), or null.
const SpecialTypeRecord* FindSpecialType(ExtensionBlock* extension, const char* name) {
    if (!extension->SpecialTypes) return nullptr;
    for (PtrListNode* n = extension->SpecialTypes->head; n; n = n->next) {
        auto* special = static_cast<const SpecialTypeRecord*>(n->value);
        if (EqualsIgnoringCase(special->Name, name)) return special;
    }
    return nullptr;
}

// True when the connection's TypeInfo already holds a type named like `record`.
bool IsTypeListed(ExtensionBlock* extension, const TypeInfoRecord* record) {
    for (PtrListNode* n = extension->TypeInfo->head; n; n = n->next)
        if (EqualsIgnoringCase(static_cast<TypeInfoRecord*>(n->value)->TYPE_NAME, record->TYPE_NAME))
            return true;
    return false;
}

// Reads one text column into a record's field (cut to the field).
bool ReadText(CLCJdbcRowSet* rows, const char* column, char* field, int size) {
    char buffer[kReadBufferSize];
    if (rows->GetColumnString(column, buffer, sizeof buffer) < 0) return false;
    plat::CopyTextBounded(buffer, field, size);
    return true;
}

// Reads a boolean column as 0/1.
template <typename T>
bool ReadFlag(CLCJdbcRowSet* rows, const char* column, T* field) {
    uint32_t value = 0;
    if (rows->GetColumnBoolean(column, &value) < 0) return false;
    *field = value ? 1 : 0;
    return true;
}

// Reads the current row of getTypeInfo into `record`; false on a failed read.
bool ReadTypeRow(CLCJdbcRowSet* rows, TypeInfoRecord* record) {
    int16_t data_type = 0;
    int16_t searchable = 0;
    int32_t precision = 0;
    if (!ReadText(rows, "TYPE_NAME", record->TYPE_NAME, sizeof record->TYPE_NAME)) return false;
    if (rows->GetColumnShort("DATA_TYPE", &data_type) < 0) return false;
    record->DATA_TYPE = data_type;
    if (rows->GetColumnInt("PRECISION", &precision) < 0) return false;
    record->PRECISION = precision;
    if (!ReadText(rows, "CREATE_PARAMS", record->CREATE_PARAMS, sizeof record->CREATE_PARAMS)) return false;
    if (rows->GetColumnShort("SEARCHABLE", &searchable) < 0) return false;
    record->SEARCHABLE = static_cast<uint16_t>(searchable);
    if (!ReadFlag(rows, "UNSIGNED_ATTRIBUTE", &record->UNSIGNED_ATTRIBUTE)) return false;
    if (!ReadFlag(rows, "FIXED_PREC_SCALE", &record->FIXED_PREC_SCALE)) return false;
    if (!ReadFlag(rows, "AUTO_INCREMENT", &record->AUTO_INCREMENT)) return false;
    return ReadText(rows, "LOCAL_TYPE_NAME", record->LOCAL_TYPE_NAME, sizeof record->LOCAL_TYPE_NAME);
}

// Deletes every record of a local list (the list itself stays).
void FreeLocal(PtrList* local) {
    while (void* r = local->RemoveHead()) delete static_cast<TypeInfoRecord*>(r);
}

}  // namespace

void MapTypeInfo(ExtensionBlock* extension, TypeInfoRecord* record, int32_t order) {
    if (!extension || !record) return;
    record->DbiType = kDbiTypeChar;
    if (const SpecialTypeRecord* special = FindSpecialType(extension, record->TYPE_NAME)) {
        record->DbiType = static_cast<int16_t>(special->DbiType);
        record->DATA_TYPE = special->JdbcType;
        for (int i = 0; i < kJdbcTypeRowCount; ++i) {
            const JdbcTypeRow* row = JdbcTypeTableRow(i);
            if (row->DbiType != special->DbiType) continue;
            record->Length = special->Length >= 0 ? special->Length : row->DefaultLength;
            record->BufferLength = row->BufferLength;
        }
        if (record->DATA_TYPE > 99) extension->VendorTypes = 1;
        record->Order = order;
        return;
    }
    int index = FindRowOfJdbcType(record->DATA_TYPE);
    if (index < 0) return;  // Order stays 0: the type is left out
    const JdbcTypeRow* row = JdbcTypeTableRow(index);
    record->DbiType = static_cast<int16_t>(row->DbiType);
    record->Length = row->DefaultLength;
    if (record->PRECISION < record->Length) record->Length = record->PRECISION;
    record->BufferLength = row->BufferLength;
    size_t n = std::min(std::strlen(row->TypeName), std::strlen(record->TYPE_NAME));
    record->Order = EqualsIgnoringCaseN(row->TypeName, record->TYPE_NAME, n) ? row->Order : order;
}

void OrderTypeInfo(ExtensionBlock* extension, PtrList* local) {
    if (!extension || !extension->TypeInfo || !local) return;
    // A table type that the driver gives exactly once takes the table's place
    // whatever the driver calls it.
    for (int i = 0; i < kJdbcTypeRowCount; ++i) {
        const JdbcTypeRow* row = JdbcTypeTableRow(i);
        TypeInfoRecord* only = nullptr;
        int count = 0;
        for (PtrListNode* n = local->head; n; n = n->next) {
            auto* record = static_cast<TypeInfoRecord*>(n->value);
            if (record->DATA_TYPE != row->JdbcType) continue;
            ++count;
            only = record;
        }
        if (count == 1) only->Order = row->Order;
    }
    // Then the records by rising order; of equal orders the first in driver
    // order, of equal names the first chosen.
    int32_t previous = 0;
    for (;;) {
        TypeInfoRecord* next = nullptr;
        for (PtrListNode* n = local->head; n; n = n->next) {
            auto* record = static_cast<TypeInfoRecord*>(n->value);
            if (record->Order <= previous || record->Order >= INT32_MAX) continue;
            if (!next || record->Order < next->Order) next = record;
        }
        if (!next) break;
        if (!IsTypeListed(extension, next)) {
            std::unique_ptr<TypeInfoRecord> copy(new TypeInfoRecord(*next));
            if (extension->TypeInfo->AddTail(copy.get())) copy.release();
        }
        previous = next->Order;
    }
}

void LoadTypeInfo(ExtensionBlock* extension) {
    if (!extension || !extension->MetaData || !extension->TypeInfo) return;
    LoadJdbcTypeCodes(extension);
    CLCJdbcRowSet* raw = nullptr;
    if (extension->MetaData->GetTypeInfo(&raw) < 0 || !raw) {
        delete raw;
        SetErrorFromMetaData(extension, extension->MetaData, nullptr);
        return;
    }
    std::unique_ptr<CLCJdbcRowSet> rows(raw);
    PtrList local;
    int32_t order = kFirstRunningOrder;
    try {
        for (;;) {
            int more = 0;
            if (rows->FetchNext(&more) < 0) {
                SetErrorFromRowSet(extension, rows.get(), nullptr);
                break;
            }
            if (!more) break;
            std::unique_ptr<TypeInfoRecord> record(new TypeInfoRecord());
            std::memset(record.get(), 0, sizeof *record);
            if (!ReadTypeRow(rows.get(), record.get())) {
                SetErrorFromRowSet(extension, rows.get(), nullptr);
                break;
            }
            record->JdbcType = record->DATA_TYPE;
            MapTypeInfo(extension, record.get(), order++);
            if (local.AddTail(record.get())) record.release();
        }
        OrderTypeInfo(extension, &local);
    } catch (...) {
        FreeLocal(&local);
        throw;
    }
    rows.reset();
    FreeLocal(&local);
}

}  // namespace dbi
