// Date pictures: compiling the run-time's picture language and writing
// DateTimeValues with it, and the run-time's messages for its errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runcore/datefmt.h"
#include "runcore/dberror.h"
#include "runcore/transaction_block.h"

namespace {

// A value with both parts; the marks are set by the cases that need them.
DateTimeValue MakeValue(int year, int month, int day, int hour, int minute, int second) {
    DateTimeValue v;
    // Clears the whole struct first, so fields not set below hold zero instead of stack contents.
    std::memset(&v, 0, sizeof(v));
    // The year is stored as an offset from 1900: 1999 becomes 99 and -5 becomes -1905.
    v.Year = static_cast<int16_t>(year - 1900);
    // The casts check nothing, so a month of 13 or a day of 0 reaches the formatter as given. The
    // out-of-range cases depend on that.
    v.Month = static_cast<uint8_t>(month);
    v.Day = static_cast<uint8_t>(day);
    v.Hour = static_cast<uint8_t>(hour);
    v.Minute = static_cast<uint8_t>(minute);
    v.Second = static_cast<uint8_t>(second);
    return v;
}

DateTimeValue DateOnly(int year, int month, int day) {
    DateTimeValue v = MakeValue(year, month, day, 0, 0, 0);
    // The missing time is marked in the hour itself. Minute and second stay zero, so the hour
    // alone tells this value from midnight.
    v.Hour = LC_DATETIME_NO_TIME;
    return v;
}

DateTimeValue TimeOnly(int hour, int minute, int second) {
    DateTimeValue v = MakeValue(1900, 0, 0, hour, minute, second);
    // Must follow MakeValue, which has just stored 0 for the year 1900. The mark replaces it, so
    // the value has no date instead of one in 1900.
    v.Year = LC_DATETIME_NO_DATE;
    return v;
}

// Compiles `picture` and writes `value` with it: the text, or "error N".
std::string Format(const char* picture, const DateTimeValue& value) {
    char compiled[512];
    int rc = rtDateFormatCompile(compiled, picture, sizeof(compiled));
    // Errors of compiling and of writing come back in the same form, so a case states the code it
    // expects and not the step that gives it.
    if (rc != 0) return "error " + std::to_string(rc);
    char out[512];
    rc = rtDateFormatValue(out, sizeof(out), compiled, &value, 0);
    if (rc != 0) return "error " + std::to_string(rc);
    return out;
}

// Builds the same text as Format does on failure, so an expected error compares as an ordinary
// string.
std::string Error(int value) { return "error " + std::to_string(value); }

// One row of the table below. The expected text is either the written date or the result of
// Error().
struct PictureCase {
    const char* picture;
    DateTimeValue value;
    std::string expected;
};

class DatePictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(DatePictureTest, WritesTheValue) {
    EXPECT_EQ(Format(GetParam().picture, GetParam().value), GetParam().expected)
        << "picture: " << GetParam().picture;
}

// Unquoted letters must form a known field, and the length of the run counts: yy and yyyy are
// fields, yyy is refused. In "dd/mm hh:mm" the first mm is the month and the second the minute,
// giving "01/04 10:45". A doubled quote inside quoted text is one quote, but outside it is an
// empty quoted text that writes nothing. The expected text with \xA9 is split in two literals
// because the hex escape would otherwise take in the digits 05.
INSTANTIATE_TEST_SUITE_P(
    Pictures, DatePictureTest,
    ::testing::Values(
        // The built-in escape forms.
        PictureCase{"'{d '\\'yyyy-mm-dd\\'' }'", DateOnly(1999, 12, 29), "{d '1999-12-29' }"},
        PictureCase{"'{t '\\'hh:mm:ss\\''}'", TimeOnly(8, 5, 9), "{t '08:05:09'}"},
        PictureCase{"'{ts '\\'yyyy-mm-dd hh:mm:ss.ffffff\\''}'", MakeValue(2024, 2, 29, 23, 59, 58),
                    "{ts '2024-02-29 23:59:58.000000'}"},
        PictureCase{"'{ts '\\'yyyy-mm-dd hh:mm:ss\\''}'", MakeValue(1900, 1, 1, 0, 0, 0),
                    "{ts '1900-01-01 00:00:00'}"},
        // Quoted text is literal, letters included.
        PictureCase{"'yyyy-mm-dd'", DateOnly(1999, 12, 29), "yyyy-mm-dd"},
        PictureCase{"\\'yyyy-mm-dd\\'", DateOnly(1999, 12, 29), "'1999-12-29'"},
        PictureCase{"'Date: 'dd.mm.yyyy", DateOnly(2001, 3, 4), "Date: 04.03.2001"},
        // Fields in any case, unquoted punctuation and digits literal.
        PictureCase{"YYYY/MM/DD", DateOnly(1987, 6, 5), "1987/06/05"},
        PictureCase{"yyyymmdd", DateOnly(2010, 11, 7), "20101107"},
        PictureCase{"yy", DateOnly(2005, 1, 1), "05"},
        // mm is the minute next to hours or seconds; mi always is.
        PictureCase{"mm:ss", TimeOnly(1, 2, 3), "02:03"},
        PictureCase{"hh.mi", TimeOnly(14, 30, 0), "14.30"},
        PictureCase{"hhmiss", TimeOnly(7, 8, 9), "070809"},
        PictureCase{"dd/mm hh:mm", MakeValue(2020, 4, 1, 10, 45, 0), "01/04 10:45"},
        // Fractions: whole seconds only, so zeros.
        PictureCase{"ss.fff", TimeOnly(0, 0, 7), "07.000"},
        PictureCase{"f", TimeOnly(0, 0, 7), "0"},
        // Escapes and multi-byte text.
        PictureCase{"\\\\yyyy", DateOnly(2000, 1, 1), "\\2000"},
        PictureCase{"'it''s' yyyy", DateOnly(2000, 1, 1), "it's 2000"},
        PictureCase{"yyyy''mm", DateOnly(2000, 7, 1), "200007"},
        PictureCase{"yyyy\xC3\xA9mm", DateOnly(2000, 5, 1), "2000\xC3\xA9" "05"},
        PictureCase{"", DateOnly(2000, 1, 1), ""},
        // Rejected pictures.
        PictureCase{"yyyy-mm-dd day", DateOnly(2000, 1, 1), Error(LC_RTERR_DATEFMT_UNKNOWN_FIELD)},
        PictureCase{"yyy", DateOnly(2000, 1, 1), Error(LC_RTERR_DATEFMT_UNKNOWN_FIELD)},
        PictureCase{"mmm", DateOnly(2000, 1, 1), Error(LC_RTERR_DATEFMT_UNKNOWN_FIELD)},
        PictureCase{"fffffff", TimeOnly(0, 0, 0), Error(LC_RTERR_DATEFMT_UNKNOWN_FIELD)},
        PictureCase{"%s", DateOnly(2000, 1, 1), Error(LC_RTERR_DATEFMT_UNKNOWN_FIELD)},
        PictureCase{"'open yyyy", DateOnly(2000, 1, 1), Error(LC_RTERR_DATEFMT_OPEN_QUOTE)},
        PictureCase{"yyyy\\", DateOnly(2000, 1, 1), Error(LC_RTERR_DATEFMT_TRAILING_ESCAPE)},
        // Values that lack the part the picture asks for, or are out of range.
        PictureCase{"hh:mm", DateOnly(2000, 1, 1), Error(LC_RTERR_DATEFMT_MISSING_PART)},
        PictureCase{"yyyy", TimeOnly(1, 1, 1), Error(LC_RTERR_DATEFMT_MISSING_PART)},
        PictureCase{"mm", DateOnly(2000, 13, 1), Error(LC_RTERR_DATEFMT_OUT_OF_RANGE)},
        PictureCase{"dd", DateOnly(2000, 1, 0), Error(LC_RTERR_DATEFMT_OUT_OF_RANGE)},
        PictureCase{"hh", TimeOnly(24, 0, 0), Error(LC_RTERR_DATEFMT_OUT_OF_RANGE)},
        PictureCase{"yyyy", DateOnly(10000, 1, 1), Error(LC_RTERR_DATEFMT_OUT_OF_RANGE)},
        PictureCase{"yyyy", DateOnly(-5, 1, 1), Error(LC_RTERR_DATEFMT_OUT_OF_RANGE)}));

TEST(DatePicture, CompiledFormIsBoundedByItsBuffer) {
    char compiled[16];
    // Filled with a visible byte so that the empty string after the refusal must have been written
    // by the call.
    std::memset(compiled, '#', sizeof(compiled));
    // Marker, four fields and four literals: 17 bytes and the zero.
    EXPECT_EQ(rtDateFormatCompile(compiled, "yyyy-mm-dd hh:", 16), LC_RTERR_DATEFMT_TOO_LONG);
    EXPECT_STREQ(compiled, "");
    // A field takes one byte and a literal two. The marker's 5 bytes, 4 fields and 3 literals make
    // 15, and the zero makes 16. The colon in the picture above adds two more.
    EXPECT_EQ(rtDateFormatCompile(compiled, "yyyy-mm-dd hh", 16), 0);  // exactly 16 with its zero
    // With no room at all, even a short picture is reported as too long.
    EXPECT_EQ(rtDateFormatCompile(compiled, "yyyy", 0), LC_RTERR_DATEFMT_TOO_LONG);
    EXPECT_EQ(rtDateFormatCompile(compiled, nullptr, 16), LC_RTERR_DATEFMT_NO_PICTURE);
}

TEST(DatePicture, LongLiteralPictureFitsOrIsRefused) {
    // 300 literals need 600 bytes, more than the 512 available. The 200 used further down need 400
    // plus marker and zero, which fits.
    std::string picture(300, 'x');
    picture = "'" + picture + "'";
    char compiled[512];
    // Each literal byte takes two bytes compiled.
    EXPECT_EQ(rtDateFormatCompile(compiled, picture.c_str(), sizeof(compiled)), LC_RTERR_DATEFMT_TOO_LONG);
    picture = "'" + std::string(200, 'x') + "'";
    ASSERT_EQ(rtDateFormatCompile(compiled, picture.c_str(), sizeof(compiled)), 0);
    char out[512];
    DateTimeValue v = DateOnly(2000, 1, 1);
    ASSERT_EQ(rtDateFormatValue(out, sizeof(out), compiled, &v, 0), 0);
    EXPECT_EQ(std::string(out), std::string(200, 'x'));
}

TEST(DatePicture, WrittenTextIsBoundedByItsBuffer) {
    char compiled[64];
    ASSERT_EQ(rtDateFormatCompile(compiled, "yyyy-mm-dd", sizeof(compiled)), 0);
    DateTimeValue v = DateOnly(1999, 12, 29);
    char out[16];
    std::memset(out, '#', sizeof(out));
    // The text has 10 characters and needs 11 bytes with its zero. Given 10, the call refuses,
    // leaves an empty text instead of a cut one, and does not touch the byte after its limit.
    EXPECT_EQ(rtDateFormatValue(out, 10, compiled, &v, 0), LC_RTERR_DATEFMT_TEXT_TOO_LONG);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(out[10], '#');
    EXPECT_EQ(rtDateFormatValue(out, 11, compiled, &v, 0), 0);
    EXPECT_STREQ(out, "1999-12-29");
}

TEST(DatePicture, RefusesWhatIsNoCompiledForm) {
    DateTimeValue v = DateOnly(1999, 12, 29);
    char out[64];
    // A plain picture is not accepted in place of its compiled form, so compiling cannot be
    // skipped.
    EXPECT_EQ(rtDateFormatValue(out, sizeof(out), "yyyy-mm-dd", &v, 0), LC_RTERR_DATEFMT_NOT_COMPILED);
    EXPECT_EQ(rtDateFormatValue(out, sizeof(out), nullptr, &v, 0), LC_RTERR_DATEFMT_NOT_COMPILED);
    // A compiled form cut inside a literal pair.
    EXPECT_EQ(rtDateFormatValue(out, sizeof(out), "LCDF1\x10", &v, 0), LC_RTERR_DATEFMT_NOT_COMPILED);
    char compiled[64];
    // A valid form is needed from here on, so that the flags and then the null value are the sole
    // reason for refusal.
    ASSERT_EQ(rtDateFormatCompile(compiled, "yyyy", sizeof(compiled)), 0);
    EXPECT_EQ(rtDateFormatValue(out, sizeof(out), compiled, &v, 1), LC_RTERR_DATEFMT_BAD_FLAGS);
    // A null value gives the same error as a value without the part asked for.
    EXPECT_EQ(rtDateFormatValue(out, sizeof(out), compiled, nullptr, 0), LC_RTERR_DATEFMT_MISSING_PART);
}

// Writing takes the compiled form as input and leaves it usable, so a picture can be compiled once
// and applied to value after value.
TEST(DatePicture, OneCompiledFormServesManyValues) {
    char compiled[64];
    ASSERT_EQ(rtDateFormatCompile(compiled, "dd.mm.yyyy", sizeof(compiled)), 0);
    char out[64];
    DateTimeValue a = DateOnly(1970, 1, 1);
    DateTimeValue b = DateOnly(2038, 1, 19);
    ASSERT_EQ(rtDateFormatValue(out, sizeof(out), compiled, &a, 0), 0);
    EXPECT_STREQ(out, "01.01.1970");
    ASSERT_EQ(rtDateFormatValue(out, sizeof(out), compiled, &b, 0), 0);
    EXPECT_STREQ(out, "19.01.2038");
}

TEST(RunTimeError, MessageGoesIntoErrorTextOnly) {
    TransactionBlock* block = lchost_block_create(nullptr);
    ASSERT_NE(block, nullptr);
    // An arbitrary nonzero code, set beforehand to show that reporting an error leaves it alone.
    block->ReturnCode = 7;
    char compiled[512];
    int rc = rtDateFormatCompile(compiled, "yyyy-xx", sizeof(compiled));
    ASSERT_NE(rc, 0);
    // Turns the error number into its message in the block. Callers that need ReturnCode to change
    // must set it themselves.
    rtDbSetError(block, rc);
    EXPECT_STREQ(block->ErrorText, lchost_error_message(LC_RTERR_DATEFMT_UNKNOWN_FIELD));
    EXPECT_NE(std::string(block->ErrorText).find("Date format error"), std::string::npos);
    int32_t returnCode = block->ReturnCode;  // packed field: read it by value
    EXPECT_EQ(returnCode, 7);
    // A number without a message of its own still gives a readable text that contains the number.
    rtDbSetError(block, 123456);
    EXPECT_STREQ(block->ErrorText, "Run-time error 123456.");
    // A null block is tolerated, so the call needs no check before it.
    rtDbSetError(nullptr, rc);
    lchost_block_free(block);
}

TEST(RunTimeError, EveryDatePictureErrorHasItsOwnMessage) {
    // Walks the codes as one unbroken range, so each number between the two ends needs a message.
    // A code added outside these ends would not be checked here.
    for (int e = LC_RTERR_DATEFMT_NO_PICTURE; e <= LC_RTERR_DATEFMT_BAD_FLAGS; ++e) {
        const char* text = lchost_error_message(e);
        ASSERT_NE(text, nullptr) << e;
        // Strictly shorter, which leaves room for the terminating zero when the message is copied
        // into ErrorText.
        EXPECT_LT(std::strlen(text), static_cast<size_t>(LC_ERROR_TEXT_SIZE)) << e;
        // Compares with the earlier codes alone, so each pair is checked once and no message is
        // compared with itself.
        for (int other = LC_RTERR_DATEFMT_NO_PICTURE; other < e; ++other) {
            EXPECT_STRNE(text, lchost_error_message(other)) << e << " " << other;
        }
    }
}

}  // namespace
