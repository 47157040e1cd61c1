// The run-time's catalog-list records: TableEntry (one table of a table list)
// and ProcedureEntry (one stored procedure of a procedure list), with the
// font block that a TableEntry carries three times.
//
// Their layouts belong to the run-time: the records are byte-packed, fields
// keep their order and width, and the bytes between documented fields are
// kept as reserved arrays. A field that holds an address is pointer-wide, so
// on a 64-bit target each address field widens the record by four bytes;
// both sets of offsets are pinned below. Code reaches the fields by name only
// and sizes records with sizeof. Records are taken from the run-time's heap
// and zeroed whole before any field is set.
#ifndef LC_RUNCORE_CATALOG_RECORDS_H
#define LC_RUNCORE_CATALOG_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include "runcore/list.h"

// Room of a TableEntry's name: 129 characters; the four bytes after it stay
// zero, so even a name that fills the field is terminated.
#define LC_TABLE_NAME_SIZE 129
// Room of a ProcedureEntry's name; at most LC_PROCEDURE_NAME_MAX characters
// are stored, so the text is always terminated.
#define LC_PROCEDURE_NAME_SIZE 260
#define LC_PROCEDURE_NAME_MAX 256
// Room of a font block's face name: 31 characters and a zero.
#define LC_FONT_FACE_SIZE 32

#pragma pack(push, 1)

// One display font of a table (the layout of a Windows logical font).
typedef struct TableFont {
    int32_t Height;            // character height
    int32_t Width;             // average character width (not used by the interface)
    int32_t Escapement;        // angle of the text line (not used by the interface)
    int32_t Orientation;       // angle of each character (not used by the interface)
    int32_t Weight;            // stroke weight, 0 for the default
    uint8_t Italic;            // 1 for italic
    uint8_t Underline;         // 1 for underlined
    uint8_t StrikeOut;         // 1 for struck out (not used by the interface)
    uint8_t CharSet;           // character set
    uint8_t OutPrecision;      // output precision (not used by the interface)
    uint8_t ClipPrecision;     // clipping precision (not used by the interface)
    uint8_t Quality;           // output quality (not used by the interface)
    uint8_t PitchAndFamily;    // pitch and family
    char FaceName[LC_FONT_FACE_SIZE];  // typeface name, terminated
} TableFont;

// One table of a table list; the column, index and key lists take it back
// as the table they describe.
typedef struct TableEntry {
    char Name[LC_TABLE_NAME_SIZE];  // table name as the answer gives it
    uint8_t Reserved081[4];         // stays zero: ends a name that fills Name
    char* Owner;                    // table owner, a run-time heap copy ("" when the driver gives none)
    uint8_t Reserved089[4];         // not used by the interface
    char* Comment;                  // table comment from the attribute catalog
    int32_t ColumnCount;            // number of columns last listed for this table
    int32_t IndexCount;             // number of indexes last listed for this table
    TableFont Fonts[3];             // data, heading and label font from the attribute catalog
    RuntimeList* Columns;           // the table's ColumnDescriptors, attached by the run-time
    RuntimeList* Indexes;           // the table's index records, attached by the run-time
    char* OldName;                  // previous name of a table being renamed (set by the run-time)
    uint8_t Reserved159[142];       // not used by the interface
    uint32_t IsView;                // 1 for a view
    uint32_t IsSystem;              // 1 for a system table or view, and for the attribute catalog's tables
    uint8_t Reserved1EF[64];        // the rest of the run-time's record
} TableEntry;

// One stored procedure of a procedure list; the procedure requests take it
// back as the procedure they describe.
typedef struct ProcedureEntry {
    char Name[LC_PROCEDURE_NAME_SIZE];  // procedure name, without a ";n" group-number suffix
    char* Owner;                        // procedure owner, a run-time heap copy
    uint8_t Reserved108[4];             // not used by the interface
    uint32_t HasGroupNumber;            // 1 when the driver's name carried a ";" suffix (cut off)
    uint8_t Reserved110[4];             // not used by the interface
    int32_t ReturnDbiType;              // DbiType of the return value (argument description)
    uint32_t HasReturnValue;            // 1 when the procedure reports a return value
    uint8_t Reserved11C[64];            // the rest of the run-time's record
} ProcedureEntry;

#pragma pack(pop)

// The layouts are fixed by the run-time: pin every documented offset, the
// run-time's own on a 32-bit target and the widened ones on a 64-bit target.
#if UINTPTR_MAX == 0xFFFFFFFFu
#define LC_TE_AT(field, off32, off64) \
    static_assert(offsetof(TableEntry, field) == (off32), "TableEntry." #field)
#define LC_PE_AT(field, off32, off64) \
    static_assert(offsetof(ProcedureEntry, field) == (off32), "ProcedureEntry." #field)
#else
#define LC_TE_AT(field, off32, off64) \
    static_assert(offsetof(TableEntry, field) == (off64), "TableEntry." #field)
#define LC_PE_AT(field, off32, off64) \
    static_assert(offsetof(ProcedureEntry, field) == (off64), "ProcedureEntry." #field)
#endif
LC_TE_AT(Name, 0x000, 0x000);
LC_TE_AT(Owner, 0x085, 0x085);
LC_TE_AT(Comment, 0x08D, 0x091);
LC_TE_AT(ColumnCount, 0x091, 0x099);
LC_TE_AT(IndexCount, 0x095, 0x09D);
LC_TE_AT(Fonts, 0x099, 0x0A1);
LC_TE_AT(Columns, 0x14D, 0x155);
LC_TE_AT(Indexes, 0x151, 0x15D);
LC_TE_AT(OldName, 0x155, 0x165);
LC_TE_AT(IsView, 0x1E7, 0x1FB);
LC_TE_AT(IsSystem, 0x1EB, 0x1FF);
LC_PE_AT(Name, 0x000, 0x000);
LC_PE_AT(Owner, 0x104, 0x104);
LC_PE_AT(HasGroupNumber, 0x10C, 0x110);
LC_PE_AT(ReturnDbiType, 0x114, 0x118);
LC_PE_AT(HasReturnValue, 0x118, 0x11C);
#undef LC_TE_AT
#undef LC_PE_AT

// The three font blocks sit back to back: data, heading, label.
static_assert(sizeof(TableFont) == 60, "TableFont size");
static_assert(offsetof(TableFont, Weight) == 0x10, "TableFont.Weight");
static_assert(offsetof(TableFont, Italic) == 0x14, "TableFont.Italic");
static_assert(offsetof(TableFont, Underline) == 0x15, "TableFont.Underline");
static_assert(offsetof(TableFont, CharSet) == 0x17, "TableFont.CharSet");
static_assert(offsetof(TableFont, PitchAndFamily) == 0x1B, "TableFont.PitchAndFamily");
static_assert(offsetof(TableFont, FaceName) == 0x1C, "TableFont.FaceName");

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(TableEntry, Fonts) + sizeof(TableFont) == 0x0D5, "TableEntry heading font");
static_assert(offsetof(TableEntry, Fonts) + 2 * sizeof(TableFont) == 0x111, "TableEntry label font");
static_assert(sizeof(TableEntry) == 559, "TableEntry size");
static_assert(sizeof(ProcedureEntry) == 348, "ProcedureEntry size");
#else
static_assert(sizeof(TableEntry) == 579, "TableEntry size");
static_assert(sizeof(ProcedureEntry) == 352, "ProcedureEntry size");
#endif

#endif
