// Date, time and date-time literals (request 49) and the NumericFormat
// rewrite of a decimal literal (request 291).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "dbi/core/literals.h"
#include "runcore/dberror.h"
#include "runcore/decimal.h"
#include "runcore/heap.h"
#include "runcore/transaction_block.h"

namespace {

// Checks how date, time and decimal values become literal text, and how fetched column data
// becomes date-time and decimal records. Small builders make date-time records with the year
// stored as an offset from 1900 and a mark in Hour or Year for a missing part. The marks decide
// which picture is chosen, and the request then writes the literal onto the block's heap. Decimal
// literals are instead rewritten in place inside a buffer of stated size, so those tests put
// filler behind it. Fetched decimals are compared byte by byte, with the text conversion as the
// reference.
DateTimeValue Value(int year, int month, int day, int hour, int minute, int second) {
    DateTimeValue v;
    std::memset(&v, 0, sizeof(v));
    v.Year = static_cast<int16_t>(year - 1900);
    v.Month = static_cast<uint8_t>(month);
    v.Day = static_cast<uint8_t>(day);
    v.Hour = static_cast<uint8_t>(hour);
    v.Minute = static_cast<uint8_t>(minute);
    v.Second = static_cast<uint8_t>(second);
    return v;
}

// The mark in Hour alone says that there is no time; Minute and Second stay 0. A zero hour would
// mean midnight, which is why the mark is needed.
DateTimeValue DateOnly(int year, int month, int day) {
    DateTimeValue v = Value(year, month, day, 0, 0, 0);
    v.Hour = LC_DATETIME_NO_TIME;
    return v;
}

// The mark replaces the year 1900 passed in, while Month and Day keep their 1. Year alone decides
// that the value has no date.
DateTimeValue TimeOnly(int hour, int minute, int second) {
    DateTimeValue v = Value(1900, 1, 1, hour, minute, second);
    v.Year = LC_DATETIME_NO_DATE;
    return v;
}

// Carries both marks, so neither a date nor a time is left to write. The tests use it for the case
// in which no picture applies.
DateTimeValue NoParts() {
    DateTimeValue v = TimeOnly(0, 0, 0);
    v.Hour = LC_DATETIME_NO_TIME;
    return v;
}

// The built-in STANDARD_DATETIME set's pictures.
const DateTimePictures kStandardSet = {nullptr, nullptr, nullptr, "'yyyy-mm-dd'", "'hh:mm:ss'",
                                       "'yyyy-mm-dd hh:mm:ss.ffffff'"};
// The order of the six entries matters in brace lists: the DBParm pictures come as date,
// date-time, time, but those of the set as date, time, date-time. With all of them null the
// built-in pictures remain.
const DateTimePictures kNothing = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

TEST(DateTimePicture, SetNameDefaultsWhenMissingOrEmpty) {
    EXPECT_STREQ(DateTimeSetName("STANDARD_DATETIME"), "STANDARD_DATETIME");
    EXPECT_STREQ(DateTimeSetName(""), "DEFAULT_DATETIME");
    EXPECT_STREQ(DateTimeSetName(nullptr), "DEFAULT_DATETIME");
}

struct ChoiceCase {
    const char* label;
    DateTimeValue value;
    DateTimePictures pictures;
    const char* expected;  // null: no picture
};

class ChooseDateTimePictureTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseDateTimePictureTest, FirstFoundWins) {
    const ChoiceCase& c = GetParam();
    const char* picture = ChooseDateTimePicture(c.value, c.pictures);
    if (!c.expected) {
        EXPECT_EQ(picture, nullptr) << c.label;
    } else {
        ASSERT_NE(picture, nullptr) << c.label;
        EXPECT_STREQ(picture, c.expected) << c.label;
    }
}

// For each kind of value the DBParm picture comes first, then the set's, then the built-in one,
// and an empty entry counts as missing. The DBParm rows fill the other entries with different
// texts, so taking the wrong entry shows up in the comparison.
INSTANTIATE_TEST_SUITE_P(
    Choices, ChooseDateTimePictureTest,
    ::testing::Values(
        ChoiceCase{"date from the set", DateOnly(1999, 12, 29), kStandardSet, "'yyyy-mm-dd'"},
        ChoiceCase{"date DBParm wins", DateOnly(1999, 12, 29),
                   {"dd.mm.yyyy", "x", "y", "'yyyy-mm-dd'", "'hh:mm:ss'", "z"}, "dd.mm.yyyy"},
        ChoiceCase{"date built in", DateOnly(1999, 12, 29), kNothing, kDefaultDatePicture},
        ChoiceCase{"empty set entry falls through", DateOnly(1999, 12, 29),
                   {nullptr, nullptr, nullptr, "", "", ""}, kDefaultDatePicture},
        ChoiceCase{"time from the set", TimeOnly(1, 2, 3), kStandardSet, "'hh:mm:ss'"},
        ChoiceCase{"time DBParm wins", TimeOnly(1, 2, 3), {"a", "b", "hh.mi", "c", "d", "e"}, "hh.mi"},
        ChoiceCase{"time built in", TimeOnly(1, 2, 3), kNothing, kDefaultTimePicture},
        ChoiceCase{"date-time from the set", Value(2000, 1, 2, 3, 4, 5), kStandardSet,
                   "'yyyy-mm-dd hh:mm:ss.ffffff'"},
        ChoiceCase{"date-time DBParm wins", Value(2000, 1, 2, 3, 4, 5), {"a", "yyyymmddhhmiss", "c", "d", "e", "f"},
                   "yyyymmddhhmiss"},
        ChoiceCase{"date-time built in", Value(2000, 1, 2, 3, 4, 5), kNothing, kDefaultDateTimePicture},
        ChoiceCase{"both marks", NoParts(), kStandardSet, nullptr}));

// A block on a heap of its own, for request 49.
class DateTimeLiteralTest : public ::testing::Test {
protected:
    // The heap comes first because the block is created on it; TearDown releases them in the
    // opposite order.
    void SetUp() override {
        heap_ = lcstg_heap_create();
        block_ = lchost_block_create(heap_);
        ASSERT_NE(block_, nullptr);
        block_->HeapTag = 7;
    }
    void TearDown() override {
        lchost_block_free(block_);
        lcstg_heap_destroy(heap_);
    }

    // Runs request 49 on `value`; the literal, or "" when there is none.
    std::string Run(const DateTimeValue& value, const DateTimePictures& pictures) {
        // The block holds just an address, so the value is copied into the fixture, where it
        // outlives this call.
        value_ = value;
        block_->Argument1 = reinterpret_cast<uintptr_t>(&value_);
        // Code and message are reset because a test may call Run several times, and an earlier
        // failure must not pass for the current one.
        block_->ReturnCode = 0;
        block_->ErrorText[0] = '\0';
        DateTimeLiteralRequest(block_, pictures);
        const char* literal = reinterpret_cast<const char*>(block_->ResultValue);
        if (!literal) return std::string();
        // The literal has to lie on the heap the block was created with. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(lcstg_heap_owns(heap_, literal));
        return literal;
    }
    int32_t ReturnCode() const { return block_->ReturnCode; }

    LCHeap* heap_ = nullptr;
    TransactionBlock* block_ = nullptr;
    DateTimeValue value_;
};

// The blank before the closing brace belongs to the date form alone. The fraction comes out as
// 000000 because the builder zeroes the whole record first.
TEST_F(DateTimeLiteralTest, WritesTheBuiltInEscapeForms) {
    EXPECT_EQ(Run(DateOnly(1999, 12, 29), kNothing), "{d '1999-12-29' }");
    EXPECT_EQ(ReturnCode(), 0);
    EXPECT_EQ(Run(TimeOnly(23, 59, 1), kNothing), "{t '23:59:01'}");
    EXPECT_EQ(Run(Value(2024, 2, 29, 12, 30, 45), kNothing), "{ts '2024-02-29 12:30:45.000000'}");
    EXPECT_EQ(ReturnCode(), 0);
}

TEST_F(DateTimeLiteralTest, DBParmPictureWins) {
    DateTimePictures pictures = kStandardSet;
    // In the picture itself this is a backslash followed by a quote, and the pair puts one quote
    // into the literal.
    pictures.dbparmDate = "\\'dd.mm.yyyy\\'";
    EXPECT_EQ(Run(DateOnly(2001, 3, 4), pictures), "'04.03.2001'");
    EXPECT_EQ(ReturnCode(), 0);
}

TEST_F(DateTimeLiteralTest, RejectedPictureGivesTheRunTimesMessage) {
    DateTimePictures pictures = kNothing;
    pictures.dbparmDate = "yyyy-mm-dd day";
    EXPECT_EQ(Run(DateOnly(2001, 3, 4), pictures), "");
    EXPECT_EQ(ReturnCode(), 999);
    EXPECT_STREQ(block_->ErrorText, lchost_error_message(LC_RTERR_DATEFMT_UNKNOWN_FIELD));
    // A rejected picture must leave nothing allocated. The block is still alive at this point, so
    // the 0 also shows that it is not counted among the live blocks.
    EXPECT_EQ(lcstg_heap_live_blocks(heap_), 0u);
}

// Choosing a picture looks at the marks and not at the ranges, so month 13 gets as far as the
// writing and fails there.
TEST_F(DateTimeLiteralTest, ValueThePictureCannotWriteFails) {
    // A date-time picture chosen for a full value whose month is broken.
    EXPECT_EQ(Run(Value(2001, 13, 4, 1, 2, 3), kNothing), "");
    EXPECT_EQ(ReturnCode(), 999);
    EXPECT_STREQ(block_->ErrorText, lchost_error_message(LC_RTERR_DATEFMT_OUT_OF_RANGE));
    // A DBParm date picture that asks for the hour of a date-only value.
    DateTimePictures pictures = kNothing;
    // Hour holds the no-time mark here, and the error is a missing part rather than a value out of
    // range.
    pictures.dbparmDate = "yyyy hh";
    EXPECT_EQ(Run(DateOnly(2001, 1, 4), pictures), "");
    EXPECT_EQ(ReturnCode(), 999);
    EXPECT_STREQ(block_->ErrorText, lchost_error_message(LC_RTERR_DATEFMT_MISSING_PART));
}

// This fails at the choice of a picture, before any writing, and has an error text of its own.
TEST_F(DateTimeLiteralTest, ValueWithBothMarksHasNoPicture) {
    EXPECT_EQ(Run(NoParts(), kStandardSet), "");
    EXPECT_EQ(ReturnCode(), 999);
    EXPECT_STREQ(block_->ErrorText, lchost_error_message(LC_RTERR_DATEFMT_NO_PICTURE));
}

TEST_F(DateTimeLiteralTest, NoValueDoesNothing) {
    block_->Argument1 = 0;
    // A leftover value is planted so that the 0 expected below proves the request clears the
    // result even without an input. Run is not used, since it would set the argument.
    block_->ResultValue = 12345;
    block_->ReturnCode = 0;
    DateTimeLiteralRequest(block_, kNothing);
    // EXPECT_EQ binds references to its arguments; the local gives it one that does not point into
    // the block.
    uintptr_t result = block_->ResultValue;
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(ReturnCode(), 0);
}

// ---- NumericFormat ------------------------------------------------------

struct PictureCase {
    const char* picture;
    bool usable;
};

class NumericFormatPictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(NumericFormatPictureTest, OnlyTextAndTwoTextArguments) {
    EXPECT_EQ(NumericFormatIsUsable(GetParam().picture), GetParam().usable) << GetParam().picture;
}

// A usable picture takes at most two arguments, both as a bare %s. "%%s%%s%%s" takes none, because
// each %% is a literal percent sign followed by a plain s. A third %s would read an argument that
// is not passed, and a width, flag, length or lone % is refused.
INSTANTIATE_TEST_SUITE_P(
    Pictures, NumericFormatPictureTest,
    ::testing::Values(PictureCase{"%s,%s", true}, PictureCase{"%s", true}, PictureCase{"", true},
                      PictureCase{"abc", true}, PictureCase{"%s.%s %%", true}, PictureCase{"''%s,%s''", true},
                      PictureCase{"%%s%%s%%s", true}, PictureCase{"%n", false}, PictureCase{"%s%s%s", false},
                      PictureCase{"%d", false}, PictureCase{"%x%s", false}, PictureCase{"%5s", false},
                      PictureCase{"%-s", false}, PictureCase{"%ls", false}, PictureCase{"%S", false},
                      PictureCase{"100%", false}, PictureCase{"%", false}, PictureCase{"%p", false}));

TEST(NumericFormatPicture, NullIsNotUsable) { EXPECT_FALSE(NumericFormatIsUsable(nullptr)); }

struct RewriteCase {
    const char* text;
    // Bytes the buffer is said to hold, terminator included.
    std::size_t size;
    const char* picture;
    const char* expected;
    bool rewritten;
};

class ApplyNumericFormatTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(ApplyNumericFormatTest, RewritesOrKeepsTheText) {
    const RewriteCase& c = GetParam();
    char buffer[128];
    std::memset(buffer, '#', sizeof(buffer));
    // Strictly less, because the byte at index c.size is read at the end as the guard.
    ASSERT_LT(c.size, sizeof(buffer));
    std::memcpy(buffer, c.text, std::strlen(c.text) + 1);
    EXPECT_EQ(ApplyNumericFormat(buffer, c.size, c.picture), c.rewritten) << c.picture;
    EXPECT_STREQ(buffer, c.expected) << c.picture;
    // Nothing written past the buffer's size.
    EXPECT_EQ(buffer[c.size], '#');
}

// The text is split at its first '.', so "1.2.3" gives "1" and "2.3". A picture with one %s drops
// the second part. With 6 bytes "12,50" just fits with its terminator, while "12,,50" would need 7
// and the literal stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Texts, ApplyNumericFormatTest,
    ::testing::Values(
        RewriteCase{"12.50", 32, "%s,%s", "12,50", true},
        RewriteCase{"-0.5", 32, "%s,%s", "-0,5", true},
        RewriteCase{"12.50", 32, "%s", "12", true},
        RewriteCase{"12.50", 32, "%%%s,%s%%", "%12,50%", true},
        RewriteCase{"12.50", 32, "'%s,%s'", "'12,50'", true},
        RewriteCase{"1.2.3", 32, "%s|%s", "1|2.3", true},
        // No '.': nothing happens.
        RewriteCase{"1250", 32, "%s,%s", "1250", false},
        // The result must have fewer characters than the buffer holds.
        RewriteCase{"12.50", 6, "%s,%s", "12,50", true},
        RewriteCase{"12.50", 6, "%s,,%s", "12.50", false},
        // Hostile pictures leave the literal as it was.
        RewriteCase{"12.50", 32, "%n", "12.50", false}, RewriteCase{"12.50", 32, "%s%s%s", "12.50", false},
        RewriteCase{"12.50", 32, "%d", "12.50", false}, RewriteCase{"12.50", 32, "%s,%x", "12.50", false},
        RewriteCase{"12.50", 32, "%s,%s%", "12.50", false}));

// The limit holds whatever the buffer's size: the first result would have 1 + 1 + 520 + 1 = 523
// characters, and 1024 bytes do not help. The refusal leaves "1.5" in place, so the second call
// starts from the same text.
TEST(ApplyNumericFormat, ResultLongerThan511IsRefused) {
    std::string picture = "%s," + std::string(520, 'x') + "%s";
    std::string big(1024, '\0');
    std::strcpy(&big[0], "1.5");
    EXPECT_FALSE(ApplyNumericFormat(&big[0], big.size(), picture.c_str()));
    EXPECT_STREQ(big.c_str(), "1.5");
    picture = "%s," + std::string(500, 'x') + "%s";
    EXPECT_TRUE(ApplyNumericFormat(&big[0], big.size(), picture.c_str()));
    EXPECT_EQ(std::strlen(big.c_str()), 503u);  // "1," + 500 + "5"
}

TEST(ApplyNumericFormat, UnterminatedBufferIsLeftAlone) {
    // Four characters fill the array and leave no terminator, so the end of the text must be
    // looked for within the given size. The check uses memcmp because a string comparison would
    // read past the array.
    char buffer[4] = {'1', '.', '5', '0'};
    EXPECT_FALSE(ApplyNumericFormat(buffer, sizeof(buffer), "%s,%s"));
    EXPECT_EQ(std::memcmp(buffer, "1.50", 4), 0);
    EXPECT_FALSE(ApplyNumericFormat(nullptr, 8, "%s,%s"));
    EXPECT_FALSE(ApplyNumericFormat(buffer, 0, "%s,%s"));
    EXPECT_FALSE(ApplyNumericFormat(buffer, sizeof(buffer), nullptr));
}

TEST(NumericFormatRequest, RewritesArgument1WithinArgument5) {
    TransactionBlock* block = lchost_block_create(nullptr);
    ASSERT_NE(block, nullptr);
    char literal[16] = "1234.56";
    block->Argument1 = reinterpret_cast<uintptr_t>(literal);
    block->Argument5 = sizeof(literal);
    NumericFormatRequest(block, nullptr);  // no NumericFormat: nothing happens
    EXPECT_STREQ(literal, "1234.56");
    NumericFormatRequest(block, "%s,%s");
    EXPECT_STREQ(literal, "1234,56");
    // The literal is restored because the previous request has already replaced its point.
    std::strcpy(literal, "1234.56");
    block->Argument5 = 7;  // the result would need 8 bytes
    NumericFormatRequest(block, "%s,%s");
    EXPECT_STREQ(literal, "1234.56");
    block->Argument1 = 0;
    NumericFormatRequest(block, "%s,%s");
    // Read after all four requests: neither the result that did not fit nor the missing literal is
    // reported as an error.
    int32_t rc = block->ReturnCode;
    EXPECT_EQ(rc, 0);
    lchost_block_free(block);
}

}  // namespace

namespace {

// ---- Fetched values ------------------------------------------------------

TEST(FetchedValue, DecimalColumnText) {
    // The decimal goes to bytes 1 to 16. Byte 0 keeps its 0xAA unless something is written in
    // front of the target, and the target has no promised alignment.
    unsigned char variable[17];
    std::memset(variable, 0xAA, sizeof(variable));
    // An empty text is zero, written as 16 zero bytes.
    ASSERT_TRUE(DecimalFromColumnText("", variable + 1));
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(variable[i], 0) << i;
    EXPECT_EQ(variable[0], 0xAA);
    // 18 digits fit; the value reads back through the run-time.
    ASSERT_TRUE(DecimalFromColumnText("-1234567890123456.78", variable + 1));
    RuntimeDecimal d;
    // Copied into a real RuntimeDecimal, because the bytes in the array may not be aligned for
    // reading as one.
    std::memcpy(&d, variable + 1, sizeof(d));
    char text[LC_DECIMAL_TEXT_SIZE];
    ASSERT_NE(rtDecimalToText(text, &d), nullptr);
    EXPECT_STREQ(text, "-1234567890123456.78");
    // 19 digits before the point: refused, the variable keeps its value.
    unsigned char before[17];
    // Taken after the successful conversion, so the refused texts must leave -1234567890123456.78
    // in place byte for byte.
    std::memcpy(before, variable, sizeof(before));
    EXPECT_FALSE(DecimalFromColumnText("1234567890123456789", variable + 1));
    EXPECT_FALSE(DecimalFromColumnText("12x", variable + 1));
    EXPECT_FALSE(DecimalFromColumnText(nullptr, variable + 1));
    EXPECT_EQ(std::memcmp(before, variable, sizeof(before)), 0);
}

// The plain text of unscaled/10^scale as the Java side writes a decimal
// (BigDecimal.toPlainString): a '-', the digits with the point `scale`
// places from the end, a zero before the point when none stands there.
std::string PlainText(int64_t unscaled, int scale) {
    // The magnitude is formed in unsigned arithmetic, where negation wraps. Negating INT64_MIN as
    // a signed number would overflow.
    std::string digits = std::to_string(unscaled < 0 ? 0 - static_cast<uint64_t>(unscaled)
                                                     : static_cast<uint64_t>(unscaled));
    if (scale > 0) {
        // Pads until one digit stands before the point. For 5 with scale 2, two zeros make "005",
        // and the point placed two from the end gives "0.05".
        if (digits.size() <= static_cast<std::size_t>(scale))
            digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale), ".");
    }
    return (unscaled < 0 ? "-" : "") + digits;
}

TEST(FetchedValue, DecimalFromUnscaledIsDecimalFromItsText) {
    const int64_t kMost = 999999999999999999;  // 18 digits
    // Values with trailing zeros are included because 1250 with scale 2 must match the record of
    // "12.50", not merely equal it in value.
    const int64_t values[] = {0, 1, -1, 5, -5, 1250, -1250, 100, 123456789, -987654321012, kMost, -kMost,
                              kMost / 10, 100000000000000000, -100000000000000000};
    for (int64_t v : values) {
        // Scale 18 with 18 digits gives "0.999999999999999999". The zero before the point does not
        // count against the 18 digits.
        for (int scale : {0, 1, 2, 4, 9, 17, 18}) {
            std::string text = PlainText(v, scale);
            unsigned char fromText[16], fromUnscaled[16];
            // Filled with a pattern so that a byte the conversion leaves unwritten shows up in the
            // comparison.
            std::memset(fromUnscaled, 0xAA, sizeof fromUnscaled);
            ASSERT_TRUE(DecimalFromColumnText(text.c_str(), fromText)) << text;
            ASSERT_TRUE(DecimalFromUnscaled(v, scale, fromUnscaled)) << text;
            EXPECT_EQ(std::memcmp(fromText, fromUnscaled, sizeof fromText), 0) << text;
        }
    }
    // Beyond 18 digits, or a scale the record cannot keep: refused, the
    // variable untouched (the fetch then sends the text).
    unsigned char variable[16];
    std::memset(variable, 0xAA, sizeof variable);
    // The first two have 19 digits, one over the limit, and the INT64 bounds have 19 as well. The
    // two rows with 5 fail on the scale alone, at 19 and at -1.
    const struct { int64_t unscaled; int scale; } refused[] = {
        {kMost + 1, 0}, {-kMost - 1, 2}, {INT64_MIN, 0}, {INT64_MAX, 18}, {5, 19}, {5, -1}};
    for (const auto& r : refused) EXPECT_FALSE(DecimalFromUnscaled(r.unscaled, r.scale, variable)) << r.unscaled;
    // One variable serves all the refused calls, so a single check afterwards covers any write
    // among them.
    for (unsigned char b : variable) EXPECT_EQ(b, 0xAA);
}

// The values come from the Make functions rather than this file's builders, and DateTimePartsOf
// must recognize the parts from the marks they set.
TEST(FetchedValue, DateTimeValuesCarryTheirMarks) {
    // Fields are read by value (unary +): the record is byte-packed.
    DateTimeValue date = MakeDateValue(1999, 12, 29);
    EXPECT_EQ(+date.Year, 99);
    EXPECT_EQ(+date.Month, 12);
    EXPECT_EQ(+date.Day, 29);
    EXPECT_EQ(+date.Hour, LC_DATETIME_NO_TIME);
    EXPECT_EQ(DateTimePartsOf(date), kPartsDateOnly);
    DateTimeValue time = MakeTimeValue(13, 14, 15);
    EXPECT_EQ(+time.Year, LC_DATETIME_NO_DATE);
    EXPECT_EQ(+time.Hour, 13);
    EXPECT_EQ(DateTimePartsOf(time), kPartsTimeOnly);
    DateTimeValue both = MakeDateTimeValue(2000, 1, 2, 3, 4, 5);
    EXPECT_EQ(DateTimePartsOf(both), kPartsDateAndTime);
    // The bytes that carry no field are 0.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&time);
    for (int i : {0, 1, 2, 3, 11}) EXPECT_EQ(bytes[i], 0) << i;
}

}  // namespace
