// The per-connection type records: one TypeInfoRecord per type the driver
// reports, one SpecialTypeRecord per special type named in the driver
// profile; and the run-time's DataTypeEntry of the data-type list.
//
// TypeInfoRecord and SpecialTypeRecord are heap objects (new) owned by the
// ExtensionBlock's lists TypeInfo and SpecialTypes; the ExtensionBlock
// deletes every record with its list. Texts longer than their field are cut
// to the field size less one and always end with a zero.
#ifndef LC_DBI_CORE_TYPE_RECORDS_H
#define LC_DBI_CORE_TYPE_RECORDS_H

#include <cstddef>
#include <cstdint>

// One special type of the driver profile, in the order of the profile text.
struct SpecialTypeRecord {
    char Name[130];    // the type name, at most 129 characters
    int16_t JdbcType;  // the code the entry gives; above 99 a vendor code
    uint16_t DbiType;  // the run-time's data type of the entry
    int32_t Length;    // the entry's length, -1 when not given
};

// One type of the driver's getTypeInfo, in list order after ordering.
struct TypeInfoRecord {
    char TYPE_NAME[130];          // the DBMS's type name
    int16_t DATA_TYPE;            // the code used: the special entry's when special, else the driver's
    int32_t PRECISION;            // the driver's precision
    char CREATE_PARAMS[64];       // the driver's creation parameters text
    uint16_t SEARCHABLE;          // the driver's searchability constant
    uint16_t FIXED_PREC_SCALE;    // 0/1, kept but drives nothing
    uint16_t UNSIGNED_ATTRIBUTE;  // 0/1, kept but drives nothing
    char LOCAL_TYPE_NAME[130];    // kept but drives nothing
    int32_t Length;               // default length
    int32_t BufferLength;         // fixed length the run-time needs, 0 = the column's own
    int16_t DbiType;              // the run-time's data type
    int16_t JdbcType;             // the driver's DATA_TYPE as read, never replaced
    int32_t Order;                // place of the type in the data-type list
    int32_t AUTO_INCREMENT;       // 0/1
};

#pragma pack(push, 1)
// One data type in the answer of the data-type list request: a run-time
// record of 157 bytes taken from the run-time's heap.
struct DataTypeEntry {
    char Name[129];     // the type name, at most 128 characters
    int32_t JdbcType;   // the type's code (its DATA_TYPE)
    int32_t DbiType;    // the run-time's data type
    int32_t HasLength;  // 1 when the type takes a length
    int32_t HasScale;   // 1 when the type takes a scale
    uint8_t Reserved091[12];  // the run-time's; the interface writes nothing here
};
#pragma pack(pop)

static_assert(sizeof(DataTypeEntry) == 157, "DataTypeEntry is 157 bytes");
static_assert(offsetof(DataTypeEntry, JdbcType) == 0x81, "DataTypeEntry.JdbcType at 0x81");
static_assert(offsetof(DataTypeEntry, DbiType) == 0x85, "DataTypeEntry.DbiType at 0x85");
static_assert(offsetof(DataTypeEntry, HasLength) == 0x89, "DataTypeEntry.HasLength at 0x89");
static_assert(offsetof(DataTypeEntry, HasScale) == 0x8d, "DataTypeEntry.HasScale at 0x8d");

#endif
