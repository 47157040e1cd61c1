// The run-time's column records: ColumnDescriptor, ColumnRecord and
// DateTimeValue.
//
// Their layouts belong to the run-time, so every field sits at the run-time's
// offset: the records are byte-packed, fields keep their order and width, and
// the bytes between documented fields are kept as reserved arrays. A field
// that holds an address is pointer-wide, so on a 64-bit target each address
// field widens the record by four bytes; both sets of offsets are pinned
// below. Code reaches the fields by name only and sizes records with sizeof.
#ifndef LC_RUNCORE_COLUMN_RECORDS_H
#define LC_RUNCORE_COLUMN_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)

// One column of a result, one procedure argument or one catalog column, as
// the run-time describes it. Taken from the run-time's heap and zeroed whole
// before any field is set; it belongs to the run-time once appended to its
// list.
typedef struct ColumnDescriptor {
    char* Name;                      // column or argument name (heap copy)
    uint8_t Reserved004[4];          // not used by the interface
    char* Comment;                   // catalog comment
    char* TypeName;                  // the DBMS's type name (heap copy)
    int32_t Length;                  // length
    int32_t JdbcType;                // java.sql.Types code or special code
    int32_t DbiType;                 // the run-time's data type
    uint8_t Reserved01C[4];          // not used by the interface
    int32_t Scale;                   // scale
    int32_t Position;                // 1-based position
    int32_t NullFlag;                // 20 nullable, 21 NOT NULL
    char* Label;                     // catalog label text
    int32_t LabelPosition;           // catalog label position
    char* Heading;                   // catalog heading text
    int32_t HeadingPosition;         // catalog heading position
    int32_t Justify;                 // catalog justification
    char* EditMask;                  // catalog edit mask
    int32_t Case;                    // catalog case setting
    int32_t Height;                  // catalog display height
    int32_t Width;                   // catalog display width
    char* ValidationPattern;         // catalog validation rule
    char* InitialValue;              // catalog initial value
    int32_t NeedsQuoting;            // 1 when the name needs quoting
    int32_t HasLength;               // 1 when the type takes a length
    int32_t Bitmap;                  // catalog bitmap flag
    void* Table;                     // the TableEntry the column belongs to
    void* DataAddress;               // the run-time's variable (set by the run-time)
    int32_t* IndicatorAddress;       // the run-time's indicator (set by the run-time)
    int32_t ResultColumnMark1;       // 4 for a described result column
    int32_t ResultColumnMark2;       // 5 for a described result column
    uint8_t Reserved078[2];          // not used by the interface
    int32_t Precision;               // precision, 0 when above 32767
    char TableName[129];             // catalog table name
    int32_t CatalogColumn;           // catalog column flag
    char* OldName;                   // previous name during a rename (set by the run-time)
    uint8_t Reserved107[8];          // not used by the interface
    char* EditStyle;                 // catalog edit style name
    uint8_t Reserved113[16];         // not used by the interface
    int32_t OutArgument;             // procedure argument direction
    int32_t AutoIncrement;           // 1 for an auto-increment column
    uint8_t Reserved12B[4];          // not used by the interface
    char* DefaultValue;              // default text
    uint8_t Reserved133[54];         // the rest of the run-time's record
} ColumnDescriptor;

// One result column as the run-time receives fetched values; ColumnArray of
// the TransactionBlock addresses ColumnCount of them back to back.
typedef struct ColumnRecord {
    void* DataAddress;               // the run-time's variable
    int32_t* IndicatorAddress;       // the run-time's indicator
    int32_t Length;                  // length (written by the interface)
    int32_t DbiType;                 // run-time data type (written by the interface)
    int32_t JdbcType;                // java.sql.Types code (written by the interface)
    uint8_t Reserved014[48];         // the rest of the run-time's record
} ColumnRecord;

// The run-time's date and time value. The interface writes the reserved
// bytes as 0.
typedef struct DateTimeValue {
    uint8_t Reserved000[4];          // written as 0
    int16_t Year;                    // years since 1900; -32767 marks no date part
    uint8_t Month;                   // 1..12
    uint8_t Day;                     // 1..31
    uint8_t Hour;                    // 0..23; 0xFF marks no time part
    uint8_t Minute;                  // 0..59
    uint8_t Second;                  // 0..59
    uint8_t Reserved00B[1];          // written as 0
} DateTimeValue;

#pragma pack(pop)

// Value of Year that marks a value without a date part.
#define LC_DATETIME_NO_DATE ((int16_t)-32767)
// Value of Hour that marks a value without a time part.
#define LC_DATETIME_NO_TIME ((uint8_t)0xFF)

// The layouts are fixed by the run-time: pin every documented offset.
#if UINTPTR_MAX == 0xFFFFFFFFu
#define LC_CR_AT(field, off32, off64) \
    static_assert(offsetof(ColumnDescriptor, field) == (off32), "ColumnDescriptor." #field)
#else
#define LC_CR_AT(field, off32, off64) \
    static_assert(offsetof(ColumnDescriptor, field) == (off64), "ColumnDescriptor." #field)
#endif
LC_CR_AT(Name, 0x000, 0x000);
LC_CR_AT(Comment, 0x008, 0x00C);
LC_CR_AT(TypeName, 0x00C, 0x014);
LC_CR_AT(Length, 0x010, 0x01C);
LC_CR_AT(JdbcType, 0x014, 0x020);
LC_CR_AT(DbiType, 0x018, 0x024);
LC_CR_AT(Scale, 0x020, 0x02C);
LC_CR_AT(Position, 0x024, 0x030);
LC_CR_AT(NullFlag, 0x028, 0x034);
LC_CR_AT(Label, 0x02C, 0x038);
LC_CR_AT(LabelPosition, 0x030, 0x040);
LC_CR_AT(Heading, 0x034, 0x044);
LC_CR_AT(HeadingPosition, 0x038, 0x04C);
LC_CR_AT(Justify, 0x03C, 0x050);
LC_CR_AT(EditMask, 0x040, 0x054);
LC_CR_AT(Case, 0x044, 0x05C);
LC_CR_AT(Height, 0x048, 0x060);
LC_CR_AT(Width, 0x04C, 0x064);
LC_CR_AT(ValidationPattern, 0x050, 0x068);
LC_CR_AT(InitialValue, 0x054, 0x070);
LC_CR_AT(NeedsQuoting, 0x058, 0x078);
LC_CR_AT(HasLength, 0x05C, 0x07C);
LC_CR_AT(Bitmap, 0x060, 0x080);
LC_CR_AT(Table, 0x064, 0x084);
LC_CR_AT(DataAddress, 0x068, 0x08C);
LC_CR_AT(IndicatorAddress, 0x06C, 0x094);
LC_CR_AT(ResultColumnMark1, 0x070, 0x09C);
LC_CR_AT(ResultColumnMark2, 0x074, 0x0A0);
LC_CR_AT(Precision, 0x07A, 0x0A6);
LC_CR_AT(TableName, 0x07E, 0x0AA);
LC_CR_AT(CatalogColumn, 0x0FF, 0x12B);
LC_CR_AT(OldName, 0x103, 0x12F);
LC_CR_AT(EditStyle, 0x10F, 0x13F);
LC_CR_AT(OutArgument, 0x123, 0x157);
LC_CR_AT(AutoIncrement, 0x127, 0x15B);
LC_CR_AT(DefaultValue, 0x12F, 0x163);
#undef LC_CR_AT

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(ColumnDescriptor) == 361, "ColumnDescriptor size");
static_assert(offsetof(ColumnRecord, IndicatorAddress) == 0x04, "ColumnRecord.IndicatorAddress");
static_assert(offsetof(ColumnRecord, Length) == 0x08, "ColumnRecord.Length");
static_assert(offsetof(ColumnRecord, DbiType) == 0x0C, "ColumnRecord.DbiType");
static_assert(offsetof(ColumnRecord, JdbcType) == 0x10, "ColumnRecord.JdbcType");
static_assert(sizeof(ColumnRecord) == 68, "ColumnRecord size");
#else
static_assert(sizeof(ColumnDescriptor) == 417, "ColumnDescriptor size");
static_assert(offsetof(ColumnRecord, IndicatorAddress) == 0x08, "ColumnRecord.IndicatorAddress");
static_assert(offsetof(ColumnRecord, Length) == 0x10, "ColumnRecord.Length");
static_assert(offsetof(ColumnRecord, DbiType) == 0x14, "ColumnRecord.DbiType");
static_assert(offsetof(ColumnRecord, JdbcType) == 0x18, "ColumnRecord.JdbcType");
static_assert(sizeof(ColumnRecord) == 76, "ColumnRecord size");
#endif
static_assert(offsetof(ColumnRecord, DataAddress) == 0x00, "ColumnRecord.DataAddress");
static_assert(offsetof(DateTimeValue, Year) == 0x04, "DateTimeValue.Year");
static_assert(offsetof(DateTimeValue, Month) == 0x06, "DateTimeValue.Month");
static_assert(offsetof(DateTimeValue, Day) == 0x07, "DateTimeValue.Day");
static_assert(offsetof(DateTimeValue, Hour) == 0x08, "DateTimeValue.Hour");
static_assert(offsetof(DateTimeValue, Minute) == 0x09, "DateTimeValue.Minute");
static_assert(offsetof(DateTimeValue, Second) == 0x0A, "DateTimeValue.Second");
static_assert(sizeof(DateTimeValue) == 12, "DateTimeValue size");

#endif
