// The run-time's decimal: text in, text out, 18 digits, rounding and
// overflow, and refused texts that leave the value alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runcore/decimal.h"

namespace {

// Converts `text` and writes the result back as text; "<refused>" when the
// conversion fails.
std::string RoundTrip(const char* text) {
    RuntimeDecimal d;
    std::memset(&d, 0, sizeof(d));
    if (rtDecimalFromText(&d, text) != &d) return "<refused>";
    char buffer[LC_DECIMAL_TEXT_SIZE];
    if (rtDecimalToText(buffer, &d) != buffer) return "<bad record>";
    return buffer;
}

struct DecimalCase {
    const char* text;
    const char* expected;
};

class DecimalTextTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalTextTest, ConvertsAsDocumented) {
    EXPECT_EQ(RoundTrip(GetParam().text), GetParam().expected) << "text: \"" << GetParam().text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Values, DecimalTextTest,
    ::testing::Values(
        // Plain values keep their scale.
        DecimalCase{"0", "0"}, DecimalCase{"12.50", "12.50"}, DecimalCase{"-12.50", "-12.50"},
        DecimalCase{"+7", "7"}, DecimalCase{"  42  ", "42"}, DecimalCase{"\t-3.25\r\n", "-3.25"},
        DecimalCase{".5", "0.5"}, DecimalCase{"5.", "5"}, DecimalCase{"-0.001", "-0.001"},
        DecimalCase{"000123.4500", "123.4500"},
        // Zero is never negative and keeps its scale.
        DecimalCase{"-0", "0"}, DecimalCase{"-0.00", "0.00"}, DecimalCase{"0E-30", "0.000000000000000000"},
        // Eighteen digits fit, on either side of the point.
        DecimalCase{"999999999999999999", "999999999999999999"},
        DecimalCase{"-999999999999999999", "-999999999999999999"},
        DecimalCase{"0.999999999999999999", "0.999999999999999999"},
        DecimalCase{"123456789.123456789", "123456789.123456789"},
        DecimalCase{"0.000000000000000001", "0.000000000000000001"},
        // Exponent forms, as a driver's text may give them.
        DecimalCase{"1E+3", "1000"}, DecimalCase{"1.5e2", "150"}, DecimalCase{"12345E-2", "123.45"},
        DecimalCase{"-2.5E-3", "-0.0025"},
        // Too many digits after the point: trailing zeros go first, then
        // the fraction is rounded half away from zero.
        DecimalCase{"1.000000000000000000000", "1.00000000000000000"},
        DecimalCase{"123456789012345678.4", "123456789012345678"},
        DecimalCase{"123456789012345678.5", "123456789012345679"},
        DecimalCase{"-123456789012345678.5", "-123456789012345679"},
        DecimalCase{"1.23456789012345678949", "1.23456789012345679"},
        DecimalCase{"0.0000000000000000004", "0.000000000000000000"},
        DecimalCase{"0.0000000000000000005", "0.000000000000000001"},
        // A carry to a 19th digit gives up one more place, exactly.
        DecimalCase{"0.9999999999999999999", "1.00000000000000000"},
        DecimalCase{"99999999999999999.99", "100000000000000000"},
        // More than 18 digits before the point: overflow.
        DecimalCase{"1000000000000000000", "<refused>"}, DecimalCase{"-1000000000000000000", "<refused>"},
        DecimalCase{"999999999999999999.5", "<refused>"}, DecimalCase{"1E18", "<refused>"},
        DecimalCase{"1E99999", "<refused>"},
        // Texts that are no decimal.
        DecimalCase{"", "<refused>"}, DecimalCase{"   ", "<refused>"}, DecimalCase{".", "<refused>"},
        DecimalCase{"-", "<refused>"}, DecimalCase{"1,5", "<refused>"}, DecimalCase{"1.2.3", "<refused>"},
        DecimalCase{"12a", "<refused>"}, DecimalCase{"NaN", "<refused>"}, DecimalCase{"Infinity", "<refused>"},
        DecimalCase{"1E", "<refused>"}, DecimalCase{"1E+", "<refused>"}, DecimalCase{"--1", "<refused>"},
        DecimalCase{"1 2", "<refused>"}, DecimalCase{"0x10", "<refused>"}));

TEST(DecimalRecord, SixteenZeroBytesAreZero) {
    RuntimeDecimal d;
    std::memset(&d, 0, sizeof(d));
    char buffer[LC_DECIMAL_TEXT_SIZE];
    ASSERT_EQ(rtDecimalToText(buffer, &d), buffer);
    EXPECT_STREQ(buffer, "0");
}

TEST(DecimalRecord, LayoutIsDigitsScaleSign) {
    RuntimeDecimal d;
    ASSERT_EQ(rtDecimalFromText(&d, "-12.50"), &d);
    EXPECT_EQ(d.Digits, 1250u);
    EXPECT_EQ(d.Scale, 2);
    EXPECT_EQ(d.Negative, 1);
    for (uint8_t b : d.Reserved) EXPECT_EQ(b, 0);
}

TEST(DecimalRecord, RefusedTextLeavesTheValueAlone) {
    RuntimeDecimal d;
    ASSERT_EQ(rtDecimalFromText(&d, "3.14"), &d);
    unsigned char before[sizeof(d)];
    std::memcpy(before, &d, sizeof(d));
    EXPECT_EQ(rtDecimalFromText(&d, "1234567890123456789"), nullptr);
    EXPECT_EQ(rtDecimalFromText(&d, "abc"), nullptr);
    EXPECT_EQ(std::memcmp(before, &d, sizeof(d)), 0);
}

TEST(DecimalRecord, NullArgumentsAreRefused) {
    RuntimeDecimal d;
    EXPECT_EQ(rtDecimalFromText(nullptr, "1"), nullptr);
    EXPECT_EQ(rtDecimalFromText(&d, nullptr), nullptr);
    EXPECT_EQ(rtDecimalToText(nullptr, &d), nullptr);
    char buffer[LC_DECIMAL_TEXT_SIZE] = "x";
    EXPECT_EQ(rtDecimalToText(buffer, nullptr), nullptr);
    EXPECT_STREQ(buffer, "");
}

TEST(DecimalRecord, InvalidRecordGivesEmptyText) {
    RuntimeDecimal d;
    std::memset(&d, 0, sizeof(d));
    char buffer[LC_DECIMAL_TEXT_SIZE];
    d.Digits = 1000000000000000000ULL;  // 19 digits
    EXPECT_EQ(rtDecimalToText(buffer, &d), nullptr);
    EXPECT_STREQ(buffer, "");
    d.Digits = 1;
    d.Scale = 19;
    EXPECT_EQ(rtDecimalToText(buffer, &d), nullptr);
    d.Scale = 0;
    d.Reserved[3] = 1;
    EXPECT_EQ(rtDecimalToText(buffer, &d), nullptr);
}

TEST(DecimalRecord, LongestTextFitsTheDocumentedRoom) {
    RuntimeDecimal d;
    ASSERT_EQ(rtDecimalFromText(&d, "-0.999999999999999999"), &d);
    // One byte more than needed, filled, so an overrun shows.
    char buffer[LC_DECIMAL_TEXT_SIZE + 1];
    std::memset(buffer, '#', sizeof(buffer));
    ASSERT_EQ(rtDecimalToText(buffer, &d), buffer);
    EXPECT_STREQ(buffer, "-0.999999999999999999");
    EXPECT_EQ(std::strlen(buffer) + 1, static_cast<size_t>(LC_DECIMAL_TEXT_SIZE));
    EXPECT_EQ(buffer[LC_DECIMAL_TEXT_SIZE], '#');
}

TEST(DecimalRecord, UnalignedRecordConverts) {
    // A run-time variable need not be aligned.
    alignas(8) unsigned char storage[sizeof(RuntimeDecimal) + 1];
    auto* d = reinterpret_cast<RuntimeDecimal*>(storage + 1);
    ASSERT_EQ(rtDecimalFromText(d, "-98765.4321"), d);
    char buffer[LC_DECIMAL_TEXT_SIZE];
    ASSERT_EQ(rtDecimalToText(buffer, d), buffer);
    EXPECT_STREQ(buffer, "-98765.4321");
}

}  // namespace
