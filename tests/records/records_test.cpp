// The run-time's record layouts as bytes: fields land at the run-time's
// offsets (widened by four bytes per address field before them on a 64-bit
// target), and blocks made by the host side start zeroed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runcore/column_records.h"
#include "runcore/transaction_block.h"

namespace {

// A field's value as a copy: the test macros take their arguments by
// reference, which a field of a packed record may not be bound to.
template <typename T>
T Read(T value) {
    return value;
}

// The offset a field has on this target: the run-time's 32-bit offset plus
// the widening of every address field that lies before it.
size_t OnThisTarget(size_t offset32, int address_fields_before) {
    return offset32 + static_cast<size_t>(address_fields_before) * (sizeof(void*) - 4);
}

// A value of type T whose bytes are 0xA1, 0xA2, ... in memory.
template <typename T>
T Pattern() {
    unsigned char bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(0xA1 + i);
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// After one field of a zeroed record was written, its bytes are found at
// `offset` of the record's raw image and nowhere else.
template <typename Record>
void ExpectWrittenAt(const Record& record, size_t offset, size_t width, const char* name) {
    const auto* raw = reinterpret_cast<const unsigned char*>(&record);
    ASSERT_LE(offset + width, sizeof record) << name;
    for (size_t i = 0; i < sizeof record; ++i) {
        bool inside = i >= offset && i < offset + width;
        unsigned char expected = inside ? static_cast<unsigned char>(0xA1 + (i - offset)) : 0;
        ASSERT_EQ(raw[i], expected) << name << " at byte " << i;
    }
}

// Writes a pattern through field `f` of a zeroed record `r` (assignment, as
// code reaches the fields) and checks where its bytes went.
#define CHECK_FIELD(r, f, at, name)                          \
    do {                                                     \
        std::memset(&(r), 0, sizeof(r));                     \
        (r).f = Pattern<decltype((r).f)>();                  \
        ExpectWrittenAt((r), (at), sizeof((r).f), (name));   \
    } while (0)

TEST(TransactionBlockLayout, FieldsSitAtTheRunTimeOffsets) {
    TransactionBlock b;
    struct Row { const char* name; size_t off32; int before; void (*check)(TransactionBlock&, size_t, const char*); };
#define ROW(f, off32, before) \
    {#f, off32, before, [](TransactionBlock& r, size_t at, const char* n) { CHECK_FIELD(r, f, at, n); }}
    const Row rows[] = {
        ROW(RequestCode, 0x0FF, 0),      ROW(ReturnCode, 0x103, 0),    ROW(SessionHandle, 0x107, 0),
        ROW(ResultValue, 0x10B, 1),      ROW(LogId, 0x197, 2),         ROW(LogPass, 0x19F, 3),
        ROW(SqlText, 0x1A3, 4),          ROW(DatabaseName, 0x1A7, 5),  ROW(UserName, 0x1AF, 6),
        ROW(IsolationText, 0x1B3, 7),    ROW(ArgumentValue, 0x1BB, 8), ROW(Argument1, 0x1BF, 8),
        ROW(Argument4, 0x1CB, 11),       ROW(Argument5, 0x1CF, 12),    ROW(DescriptorList, 0x1D7, 13),
        ROW(ColumnCount, 0x1DB, 14),     ROW(ColumnArray, 0x1DF, 14),  ROW(OwnerName, 0x1E7, 15),
        ROW(MaskLookup, 0x1EB, 16),      ROW(EditStyleRows, 0x1F3, 17), ROW(SqlCode, 0x1F7, 18),
        ROW(HeapHandle, 0x1FB, 18),      ROW(Extension, 0x1FF, 19),    ROW(StatementList, 0x203, 20),
        ROW(AsyncAllowed, 0x20B, 21),    ROW(AsyncState, 0x20F, 21),   ROW(FullTypeMatch, 0x213, 21),
        ROW(CatalogCreateRefused, 0x226, 21), ROW(NoCatalog, 0x227, 21), ROW(HostFlags, 0x228, 21),
        ROW(HeapTag, 0x22C, 21),         ROW(ProcArgFlags, 0x23C, 21), ROW(SegmentFlag, 0x23E, 21),
        ROW(QuoteChar, 0x242, 21),       ROW(HostObject, 0x24F, 21),   ROW(PendingCreateStatement, 0x25B, 22),
        ROW(PendingCreateCount, 0x25F, 23),
    };
#undef ROW
    for (const Row& row : rows) row.check(b, OnThisTarget(row.off32, row.before), row.name);
    EXPECT_EQ(sizeof(TransactionBlock), OnThisTarget(0x261, 23));
}

TEST(ColumnRecordsLayout, OddOffsetsAndSizesHold) {
    ColumnDescriptor d;
    struct Row { const char* name; size_t off32; int before; void (*check)(ColumnDescriptor&, size_t, const char*); };
#define ROW(f, off32, before) \
    {#f, off32, before, [](ColumnDescriptor& r, size_t at, const char* n) { CHECK_FIELD(r, f, at, n); }}
    const Row rows[] = {
        ROW(Name, 0x000, 0),        ROW(Comment, 0x008, 1),     ROW(TypeName, 0x00C, 2),
        ROW(Length, 0x010, 3),      ROW(DbiType, 0x018, 3),     ROW(NullFlag, 0x028, 3),
        ROW(Label, 0x02C, 3),       ROW(Width, 0x04C, 6),       ROW(InitialValue, 0x054, 7),
        ROW(Table, 0x064, 8),       ROW(IndicatorAddress, 0x06C, 10), ROW(ResultColumnMark2, 0x074, 11),
        ROW(Precision, 0x07A, 11),  ROW(CatalogColumn, 0x0FF, 11),
        ROW(OldName, 0x103, 11),    ROW(EditStyle, 0x10F, 12),  ROW(OutArgument, 0x123, 13),
        ROW(AutoIncrement, 0x127, 13), ROW(DefaultValue, 0x12F, 13),
    };
#undef ROW
    for (const Row& row : rows) row.check(d, OnThisTarget(row.off32, row.before), row.name);
    // The 129-byte name at its odd offset.
    std::memset(&d, 0, sizeof d);
    for (size_t i = 0; i < sizeof d.TableName; ++i) d.TableName[i] = static_cast<char>(0xA1 + i);
    ExpectWrittenAt(d, OnThisTarget(0x07E, 11), sizeof d.TableName, "TableName");
    EXPECT_EQ(sizeof(ColumnDescriptor), OnThisTarget(361, 14));

    ColumnRecord c;
    CHECK_FIELD(c, IndicatorAddress, OnThisTarget(0x04, 1), "ColumnRecord.IndicatorAddress");
    CHECK_FIELD(c, Length, OnThisTarget(0x08, 2), "ColumnRecord.Length");
    CHECK_FIELD(c, JdbcType, OnThisTarget(0x10, 2), "ColumnRecord.JdbcType");
    EXPECT_EQ(sizeof(ColumnRecord), OnThisTarget(68, 2));

    DateTimeValue v;
    CHECK_FIELD(v, Year, 0x04, "DateTimeValue.Year");
    CHECK_FIELD(v, Month, 0x06, "DateTimeValue.Month");
    CHECK_FIELD(v, Hour, 0x08, "DateTimeValue.Hour");
    CHECK_FIELD(v, Second, 0x0A, "DateTimeValue.Second");
    EXPECT_EQ(sizeof(DateTimeValue), 12u);
}

TEST(HostBlocks, StartZeroedWithTheirHeapAndFreeOnce) {
    LCHeap* heap = lcstg_heap_create();
    TransactionBlock* given = lchost_block_create(heap);
    TransactionBlock* own = lchost_block_create(nullptr);
    ASSERT_NE(given, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Read(given->HeapHandle), heap);
    EXPECT_NE(Read(own->HeapHandle), nullptr);
    EXPECT_NE(Read(own->HeapHandle), heap);

    TransactionBlock zero;
    std::memset(&zero, 0, sizeof zero);
    given->HeapHandle = nullptr;
    EXPECT_EQ(std::memcmp(given, &zero, sizeof zero), 0);
    given->HeapHandle = heap;

    EXPECT_TRUE(lchost_block_is_live(given));
    lchost_block_free(given);
    EXPECT_FALSE(lchost_block_is_live(given));
    lchost_block_free(given);  // a second free is ignored
    lchost_block_free(own);
    lchost_block_free(nullptr);
    // The given heap outlives its block.
    void* p = lcstg_alloc(heap, 4, 0);
    EXPECT_TRUE(lcstg_heap_owns(heap, p));
    lcstg_heap_destroy(heap);
}

}  // namespace
