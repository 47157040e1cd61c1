// Where a statement text stops being UTF-8, and the message that says so.
#include <gtest/gtest.h>

#include <string>

#include "dbi/core/utf8_check.h"

namespace {

TEST(Utf8Check, FindsTheFirstByteThatIsNoCharacter) {
    struct Case {
        std::string text;
        long offset;  // -1: valid
    };
    const Case cases[] = {
        {"", -1},
        {"select 1", -1},
        {"\x7f \xc2\x80 \xdf\xbf \xe0\xa0\x80 \xef\xbf\xbf \xf0\x90\x80\x80 \xf4\x8f\xbf\xbf", -1},  // each length's edges
        {"ab\x80", 2},                 // a lone continuation byte
        {"ab\xc3", 2},                 // cut by the end
        {"a\xc3(", 1},                 // cut by another character
        {"a\xc1\xbf", 1},              // overlong two bytes
        {"a\xe0\x9f\xbf", 1},          // overlong three bytes
        {"a\xf0\x8f\xbf\xbf", 1},      // overlong four bytes
        {"a\xed\xa0\x80", 1},          // a surrogate
        {"\xf4\x90\x80\x80", 0},       // past U+10FFFF
        {"\xf8\x88\x80\x80\x80", 0},   // a five-byte form
        {"ok \xc3\xa9 then \xff", 11},  // after valid multi-byte text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dbi::FirstInvalidUtf8(c.text.c_str()), c.offset) << c.text;
    }
    EXPECT_EQ(dbi::FirstInvalidUtf8(nullptr), -1);
}

TEST(Utf8Check, MessageNamesTheByteAndItsOffset) {
    const char text[] = "select '\xfe'";
    EXPECT_EQ(dbi::InvalidStatementTextMessage(text, 8),
              "Loomcraft JDBC Request Error. The statement text is not valid UTF-8: byte 0xFE at offset 8 does not "
              "begin or continue a character.");
}

}  // namespace
