// The run-time's SQL command buffer and the statement records it hands over.
//
// A generator opens a buffer, copies statement text to its write position
// (advancing it itself), closes segments as it goes and finally closes and
// submits the statement; the run-time then appends a SqlStatementRecord to
// the TransactionBlock's StatementList. Both records are byte-packed with
// pinned offsets; an address field is pointer-wide, so on a 64-bit target
// the fields after it move by four bytes.
#ifndef LC_RUNCORE_SQLCOMMAND_RECORDS_H
#define LC_RUNCORE_SQLCOMMAND_RECORDS_H

#include <stddef.h>
#include <stdint.h>

// Characters of one segment of statement text.
#define LC_SQL_SEGMENT_CHARS 120

#pragma pack(push, 1)

typedef struct SqlCommandBuffer {
    char* TextStart;           // start of the text area
    char* WritePos;            // where the next text goes; generators advance it themselves
    char* TextEnd;             // one past the last byte of the text area
    char* SegmentEnd;          // end of the current segment (start + 120 on reuse)
    char* SegmentStart;        // start of the current segment
    uint32_t ArgumentValue;    // statement handle given at open (0: a new statement)
    uint16_t Argument4;        // statement number given at open
    uint16_t SegmentCount;     // segments the buffer was opened for
    uint16_t SegmentsClosed;   // segments closed in the current statement
    uint8_t StatementClosed;   // 1 once the current statement was closed
    uint8_t Aborted;           // 1 after rtDbCommandAbort: nothing more is handed over
    uint16_t Reserved20;       // not used
    int16_t StatementCount;    // statements handed over through this buffer
    uint16_t Reserved24;       // not used
    uint32_t StatementHandle;  // handle of the statements handed over
} SqlCommandBuffer;

// One statement handed over; the StatementList holds these.
typedef struct SqlStatementRecord {
    char* Text;         // the statement text, a heap copy owned by the record
    uint32_t Handle;    // the buffer's statement handle at hand-over
    uint16_t Number;    // place in its buffer's hand-overs, from 1
    uint16_t Segments;  // segments closed in the statement (the last one included)
} SqlStatementRecord;

#pragma pack(pop)

#if UINTPTR_MAX == 0xFFFFFFFFu
#define LC_SCB_AT(field, off32, off64) \
    static_assert(offsetof(SqlCommandBuffer, field) == (off32), "SqlCommandBuffer." #field)
#define LC_SSR_AT(field, off32, off64) \
    static_assert(offsetof(SqlStatementRecord, field) == (off32), "SqlStatementRecord." #field)
#else
#define LC_SCB_AT(field, off32, off64) \
    static_assert(offsetof(SqlCommandBuffer, field) == (off64), "SqlCommandBuffer." #field)
#define LC_SSR_AT(field, off32, off64) \
    static_assert(offsetof(SqlStatementRecord, field) == (off64), "SqlStatementRecord." #field)
#endif
LC_SCB_AT(TextStart, 0x00, 0x00);
LC_SCB_AT(WritePos, 0x04, 0x08);
LC_SCB_AT(TextEnd, 0x08, 0x10);
LC_SCB_AT(SegmentEnd, 0x0C, 0x18);
LC_SCB_AT(SegmentStart, 0x10, 0x20);
LC_SCB_AT(ArgumentValue, 0x14, 0x28);
LC_SCB_AT(Argument4, 0x18, 0x2C);
LC_SCB_AT(SegmentCount, 0x1A, 0x2E);
LC_SCB_AT(SegmentsClosed, 0x1C, 0x30);
LC_SCB_AT(StatementClosed, 0x1E, 0x32);
LC_SCB_AT(Aborted, 0x1F, 0x33);
LC_SCB_AT(StatementCount, 0x22, 0x36);
LC_SCB_AT(StatementHandle, 0x26, 0x3A);
LC_SSR_AT(Text, 0x00, 0x00);
LC_SSR_AT(Handle, 0x04, 0x08);
LC_SSR_AT(Number, 0x08, 0x0C);
LC_SSR_AT(Segments, 0x0A, 0x0E);
#undef LC_SCB_AT
#undef LC_SSR_AT
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(SqlCommandBuffer) == 0x2A, "SqlCommandBuffer size");
static_assert(sizeof(SqlStatementRecord) == 0x0C, "SqlStatementRecord size");
#else
static_assert(sizeof(SqlCommandBuffer) == 0x3E, "SqlCommandBuffer size");
static_assert(sizeof(SqlStatementRecord) == 0x10, "SqlStatementRecord size");
#endif

#endif
