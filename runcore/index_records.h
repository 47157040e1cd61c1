// The run-time's index and key records: IndexEntry (one index of a table),
// KeyEntry (a table's primary key) and ForeignKeyEntry (one foreign key),
// each with up to 32 column numbers, and the sizes of the key-column block
// that names the columns of a table's first index or primary key.
//
// The catalog lists fill these records and the DDL generators receive them
// back from the run-time. Their layouts belong to the run-time: the records
// are byte-packed, fields keep their order and width, and the bytes between
// documented fields are kept as reserved arrays. A field that holds an
// address is pointer-wide, so on a 64-bit target the key records widen by
// four bytes after their Table field; both sets of offsets are pinned below.
// Code reaches the fields by name only and sizes records with sizeof.
// Records are taken from the run-time's heap and zeroed whole before use.
#ifndef LC_RUNCORE_INDEX_RECORDS_H
#define LC_RUNCORE_INDEX_RECORDS_H

#include <stddef.h>
#include <stdint.h>

// Room of every name field of these records: at most LC_INDEX_NAME_MAX
// characters and a terminating zero.
#define LC_INDEX_NAME_SIZE 129
#define LC_INDEX_NAME_MAX 128
// Column numbers an index or key record holds.
#define LC_INDEX_MAX_COLUMNS 32

// The key-column block: names one after another, each ending in a zero
// byte, the end marked by the first empty name; at most 32 names of at most
// 129 characters (32 x 130 + 1 bytes).
#define LC_KEY_COLUMN_BLOCK_SIZE 4161
#define LC_KEY_COLUMN_BLOCK_NAMES 32
#define LC_KEY_COLUMN_NAME_MAX 129

struct TableEntry;

#pragma pack(push, 1)

// One index of a table, with the positions of its columns.
typedef struct IndexEntry {
    char Name[LC_INDEX_NAME_SIZE];  // index name
    int32_t ColumnCount;            // index columns found in the table's column list
    // Slot k holds the Position of the table column that is the index's
    // column k + 1 (0 for a column not found in the table's list).
    int32_t ColumnNumbers[LC_INDEX_MAX_COLUMNS];
    uint32_t Ascending;             // 1 when the driver gives the order "A", else 0
    uint32_t Unique;                // 1 unique, 0 not unique
    uint32_t Clustered;             // 1 for a clustered index
    uint8_t Reserved111[8];         // not used by the interface
    char Owner[LC_INDEX_NAME_SIZE]; // index qualifier, else the table's owner
    uint8_t Reserved19A[65];        // the rest of the run-time's record
} IndexEntry;

// A table's primary key.
typedef struct KeyEntry {
    char Name[LC_INDEX_NAME_SIZE];  // key name
    int32_t ColumnCount;            // key columns found in the column list
    // In key order, the 1-based place of each key column in the column list
    // the key was listed against.
    int32_t ColumnNumbers[LC_INDEX_MAX_COLUMNS];
    struct TableEntry* Table;       // the table the key belongs to
    char Owner[LC_INDEX_NAME_SIZE]; // the key's owner
    uint8_t Reserved18A[32];        // the rest of the run-time's record
} KeyEntry;

// One foreign key of a table: laid out as KeyEntry up to Owner, then the
// table it refers to and its delete rule.
typedef struct ForeignKeyEntry {
    char Name[LC_INDEX_NAME_SIZE];  // key name, or one made up for a key without a name
    int32_t ColumnCount;            // key columns found in the table's column list
    // In row order, the 1-based place of each key column in the table's
    // column list.
    int32_t ColumnNumbers[LC_INDEX_MAX_COLUMNS];
    struct TableEntry* Table;       // the table the key belongs to
    char Owner[LC_INDEX_NAME_SIZE]; // the key's owner ("" when none)
    char ReferencedTable[LC_INDEX_NAME_SIZE];  // the table the key refers to
    char ReferencedOwner[LC_INDEX_NAME_SIZE];  // that table's owner
    uint8_t Restrict;               // 1 when deleting a referenced row is refused
    uint8_t Cascade;                // 1 when deleting a referenced row deletes the dependent rows
    uint8_t SetNull;                // 1 when deleting a referenced row sets the key columns to NULL
    uint8_t Reserved28F[33];        // the rest of the run-time's record
} ForeignKeyEntry;

#pragma pack(pop)

// The layouts are fixed by the run-time: pin every documented offset, the
// run-time's own on a 32-bit target and the widened ones on a 64-bit target.
#if UINTPTR_MAX == 0xFFFFFFFFu
#define LC_KE_AT(record, field, off32, off64) \
    static_assert(offsetof(record, field) == (off32), #record "." #field)
#else
#define LC_KE_AT(record, field, off32, off64) \
    static_assert(offsetof(record, field) == (off64), #record "." #field)
#endif
LC_KE_AT(IndexEntry, Name, 0x000, 0x000);
LC_KE_AT(IndexEntry, ColumnCount, 0x081, 0x081);
LC_KE_AT(IndexEntry, ColumnNumbers, 0x085, 0x085);
LC_KE_AT(IndexEntry, Ascending, 0x105, 0x105);
LC_KE_AT(IndexEntry, Unique, 0x109, 0x109);
LC_KE_AT(IndexEntry, Clustered, 0x10D, 0x10D);
LC_KE_AT(IndexEntry, Owner, 0x119, 0x119);
LC_KE_AT(KeyEntry, Name, 0x000, 0x000);
LC_KE_AT(KeyEntry, ColumnCount, 0x081, 0x081);
LC_KE_AT(KeyEntry, ColumnNumbers, 0x085, 0x085);
LC_KE_AT(KeyEntry, Table, 0x105, 0x105);
LC_KE_AT(KeyEntry, Owner, 0x109, 0x10D);
LC_KE_AT(ForeignKeyEntry, Name, 0x000, 0x000);
LC_KE_AT(ForeignKeyEntry, ColumnCount, 0x081, 0x081);
LC_KE_AT(ForeignKeyEntry, ColumnNumbers, 0x085, 0x085);
LC_KE_AT(ForeignKeyEntry, Table, 0x105, 0x105);
LC_KE_AT(ForeignKeyEntry, Owner, 0x109, 0x10D);
LC_KE_AT(ForeignKeyEntry, ReferencedTable, 0x18A, 0x18E);
LC_KE_AT(ForeignKeyEntry, ReferencedOwner, 0x20B, 0x20F);
LC_KE_AT(ForeignKeyEntry, Restrict, 0x28C, 0x290);
LC_KE_AT(ForeignKeyEntry, Cascade, 0x28D, 0x291);
LC_KE_AT(ForeignKeyEntry, SetNull, 0x28E, 0x292);
#undef LC_KE_AT

static_assert(sizeof(IndexEntry) == 475, "IndexEntry size");
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(KeyEntry) == 426, "KeyEntry size");
static_assert(sizeof(ForeignKeyEntry) == 688, "ForeignKeyEntry size");
#else
static_assert(sizeof(KeyEntry) == 430, "KeyEntry size");
static_assert(sizeof(ForeignKeyEntry) == 692, "ForeignKeyEntry size");
#endif
static_assert(LC_KEY_COLUMN_BLOCK_SIZE ==
                  LC_KEY_COLUMN_BLOCK_NAMES * (LC_KEY_COLUMN_NAME_MAX + 1) + 1,
              "key-column block size");

#endif
