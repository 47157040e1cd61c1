// The run-time's records of statement parameters: BindRecord (one input
// parameter of a binding request), BindCacheEntry (what the interface last
// sent at one parameter position, kept in the connection's bind cache) and
// ProcArgRecord (one argument or the return value of a procedure call).
//
// Their layouts belong to the run-time: the records are byte-packed, fields
// keep their order and width, and the bytes between documented fields are
// kept as reserved arrays. The address field at the start is pointer-wide, so
// on a 64-bit target every later offset moves by four bytes; both sets of
// offsets are pinned below. Code reaches the fields by name only and sizes
// records with sizeof.
#ifndef LC_RUNCORE_BIND_RECORDS_H
#define LC_RUNCORE_BIND_RECORDS_H

#include <stddef.h>
#include <stdint.h>

// Room of a BindRecord's Name (the bytes up to DeclaredLength); a name that
// fills it is not terminated, so it is always read bounded.
#define LC_BIND_NAME_SIZE 58

#pragma pack(push, 1)

// One input parameter of a statement, an element of the run-time's list of
// parameters; parameters are numbered 1, 2, ... in list order.
typedef struct BindRecord {
    void* Value;                     // the value: binary by DbiType, or a text of Length bytes
    int32_t Indicator;               // negative: the value is null
    int32_t Length;                  // length of a text or binary value in bytes
    uint8_t Reserved00C[4];          // not used by the interface
    int32_t DbiType;                 // the value's run-time data type
    uint8_t Reserved014[4];          // not used by the interface
    char Name[LC_BIND_NAME_SIZE];    // the parameter's name (shown in messages)
    uint32_t DeclaredLength;         // declared length of the variable, 0 when none
    uint8_t Reserved056[12];         // the rest of the run-time's record
} BindRecord;

// What was last sent at one parameter position: a block of the BindRecord's
// size, zeroed, with the BindRecord's layout; only the fields below are
// written.
typedef struct BindCacheEntry {
    void* Buffer;                    // holds the last value sent (in place of Value)
    uint8_t Reserved004[4];          // stays 0
    int32_t SentLength;              // 8, 4, 0 or the text length last sent (in place of Length)
    uint8_t Reserved00C[4];          // stays 0
    int32_t DbiType;                 // the data type last bound at this position; 0 forces a resend
    int32_t JdbcType;                // the code passed when the value is null
    uint8_t Reserved018[46];         // stays 0
    int32_t MaxLength;               // the largest length of the type
    uint8_t Reserved04A[4];          // stays 0
    int32_t BufferSize;              // the size of Buffer in bytes
    uint8_t Reserved052[16];         // stays 0
} BindCacheEntry;

// One argument of a procedure call (an element of the call's argument list),
// or the record that receives the return value. The interface uses the
// first 48 bytes (32-bit offsets); the run-time's record may be longer.
typedef struct ProcArgRecord {
    void* Value;                     // the value (binary by DbiType) or the text buffer
    int32_t Indicator;               // -1: the input value is null; written 0 or -1 on read back
    int32_t Length;                  // size of the text buffer that receives an out text
    uint8_t Reserved00C[4];          // not used by the interface
    int32_t DbiType;                 // the argument's run-time data type
    int32_t JdbcType;                // written by the interface: the parameter's code
    uint8_t Reserved018[16];         // not used by the interface
    uint16_t IsOutput;               // nonzero: an out argument
    uint8_t Reserved02A[4];          // not used by the interface
    uint16_t IsDecimalText;          // nonzero: a DbiType 2 value is a decimal carried as text
} ProcArgRecord;

#pragma pack(pop)

// The layouts are fixed by the run-time: pin every documented offset.
#if UINTPTR_MAX == 0xFFFFFFFFu
#define LC_BR_AT(type, field, off32, off64) static_assert(offsetof(type, field) == (off32), #type "." #field)
#else
#define LC_BR_AT(type, field, off32, off64) static_assert(offsetof(type, field) == (off64), #type "." #field)
#endif
LC_BR_AT(BindRecord, Value, 0x00, 0x00);
LC_BR_AT(BindRecord, Indicator, 0x04, 0x08);
LC_BR_AT(BindRecord, Length, 0x08, 0x0C);
LC_BR_AT(BindRecord, DbiType, 0x10, 0x14);
LC_BR_AT(BindRecord, Name, 0x18, 0x1C);
LC_BR_AT(BindRecord, DeclaredLength, 0x52, 0x56);
LC_BR_AT(BindCacheEntry, Buffer, 0x00, 0x00);
LC_BR_AT(BindCacheEntry, SentLength, 0x08, 0x0C);
LC_BR_AT(BindCacheEntry, DbiType, 0x10, 0x14);
LC_BR_AT(BindCacheEntry, JdbcType, 0x14, 0x18);
LC_BR_AT(BindCacheEntry, MaxLength, 0x46, 0x4A);
LC_BR_AT(BindCacheEntry, BufferSize, 0x4E, 0x52);
LC_BR_AT(ProcArgRecord, Value, 0x00, 0x00);
LC_BR_AT(ProcArgRecord, Indicator, 0x04, 0x08);
LC_BR_AT(ProcArgRecord, Length, 0x08, 0x0C);
LC_BR_AT(ProcArgRecord, DbiType, 0x10, 0x14);
LC_BR_AT(ProcArgRecord, JdbcType, 0x14, 0x18);
LC_BR_AT(ProcArgRecord, IsOutput, 0x28, 0x2C);
LC_BR_AT(ProcArgRecord, IsDecimalText, 0x2E, 0x32);
#undef LC_BR_AT

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(BindRecord) == 98, "BindRecord size");
static_assert(sizeof(BindCacheEntry) == 98, "BindCacheEntry size");
static_assert(sizeof(ProcArgRecord) == 48, "ProcArgRecord size");
#else
static_assert(sizeof(BindRecord) == 102, "BindRecord size");
static_assert(sizeof(BindCacheEntry) == 102, "BindCacheEntry size");
static_assert(sizeof(ProcArgRecord) == 52, "ProcArgRecord size");
#endif

#endif
