// The run-time's records of the extended-attribute catalog's reads and
// writes: CatalogAttributeRecord ties a catalog row to the ColumnDescriptor
// it fills; CatalogListEntry is one row of the display-format, validation-rule
// or edit-style list.
//
// Their layouts belong to the run-time: byte-packed, fields in order and
// width, unused bytes kept as reserved arrays. An address field is
// pointer-wide, so on a 64-bit target the fields after it move by four bytes;
// both sets of offsets are pinned below. Both records come from the run-time's
// heap, zeroed whole before any field is set.
#ifndef LC_RUNCORE_CATALOG_ATTRIBUTE_RECORDS_H
#define LC_RUNCORE_CATALOG_ATTRIBUTE_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include "runcore/column_records.h"

// Room of each name of a CatalogAttributeRecord: 128 characters and a zero.
#define LC_CATALOG_NAME_SIZE 129

#pragma pack(push, 1)

// One column whose catalog attributes are asked for; the keyed collection of
// the reads holds these under ColumnName.
typedef struct CatalogAttributeRecord {
    char ColumnName[LC_CATALOG_NAME_SIZE];  // the column's name: the record's key
    char TableName[LC_CATALOG_NAME_SIZE];   // its table; empty matches any table
    char OwnerName[LC_CATALOG_NAME_SIZE];   // the table's owner
    ColumnDescriptor* Column;               // receives the attributes
    uint8_t Reserved187[63];                // not used by the interface
} CatalogAttributeRecord;

// One row of lccatfmt, lccatvld or lccatedt.
typedef struct CatalogListEntry {
    char* Name;              // format, rule or style name (heap copy)
    char* Text;              // format text, rule text or edit text (heap copy), or null
    int32_t Type;            // data type or style type
    int32_t Counter;         // row version
    int32_t Flag;            // edit-style flags (0 for the other lists)
    int16_t Sequence;        // sequence number within an edit style (0 for the other lists)
    char* Detail;            // the rule's message or the style's work code (heap copy), or null
    uint8_t Reserved01A[32]; // zero
} CatalogListEntry;

#pragma pack(pop)

#if UINTPTR_MAX == 0xFFFFFFFFu
#define LC_CAR_AT(field, off32, off64) \
    static_assert(offsetof(CatalogAttributeRecord, field) == (off32), "CatalogAttributeRecord." #field)
#define LC_CLE_AT(field, off32, off64) \
    static_assert(offsetof(CatalogListEntry, field) == (off32), "CatalogListEntry." #field)
#else
#define LC_CAR_AT(field, off32, off64) \
    static_assert(offsetof(CatalogAttributeRecord, field) == (off64), "CatalogAttributeRecord." #field)
#define LC_CLE_AT(field, off32, off64) \
    static_assert(offsetof(CatalogListEntry, field) == (off64), "CatalogListEntry." #field)
#endif
LC_CAR_AT(ColumnName, 0x000, 0x000);
LC_CAR_AT(TableName, 0x081, 0x081);
LC_CAR_AT(OwnerName, 0x102, 0x102);
LC_CAR_AT(Column, 0x183, 0x183);
LC_CAR_AT(Reserved187, 0x187, 0x18B);
LC_CLE_AT(Name, 0x00, 0x00);
LC_CLE_AT(Text, 0x04, 0x08);
LC_CLE_AT(Type, 0x08, 0x10);
LC_CLE_AT(Counter, 0x0C, 0x14);
LC_CLE_AT(Flag, 0x10, 0x18);
LC_CLE_AT(Sequence, 0x14, 0x1C);
LC_CLE_AT(Detail, 0x16, 0x1E);
LC_CLE_AT(Reserved01A, 0x1A, 0x26);
#undef LC_CAR_AT
#undef LC_CLE_AT
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(CatalogAttributeRecord) == 454, "CatalogAttributeRecord size");
static_assert(sizeof(CatalogListEntry) == 58, "CatalogListEntry size");
#else
static_assert(sizeof(CatalogAttributeRecord) == 458, "CatalogAttributeRecord size");
static_assert(sizeof(CatalogListEntry) == 70, "CatalogListEntry size");
#endif

#endif
