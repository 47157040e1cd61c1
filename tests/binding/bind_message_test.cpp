// Message 1514 of a parameter value too long: the parameter's name read no
// further than its field, the length, and the whole cut to the ErrorText.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dbi/core/bind.h"
#include "runcore/bind_records.h"
#include "runcore/transaction_block.h"

namespace {

struct Case {
    std::string name;      // the bytes of the name field (no terminator when full)
    size_t nameSize;       // the field's size
    int32_t length;        // the value's length
    std::string expected;  // ErrorText
};

TEST(BindMessage, NameAndLengthAreFilledInWithinBounds) {
    const std::string full(LC_BIND_NAME_SIZE, 'n');
    const Case cases[] = {
        {"amount", LC_BIND_NAME_SIZE, 70000, "Bind parameter value for 'amount' is too big (70000)"},
        {"", LC_BIND_NAME_SIZE, 300, "Bind parameter value for '' is too big (300)"},
        // A name that fills its field is read up to the field's end only.
        {full + "GARBAGE", LC_BIND_NAME_SIZE, 65536,
         "Bind parameter value for '" + full + "' is too big (65536)"},
        // Format characters in a name are shown, never interpreted.
        {"%s%ld%n", LC_BIND_NAME_SIZE, 1, "Bind parameter value for '%s%ld%n' is too big (1)"},
    };
    for (const Case& c : cases) {
        TransactionBlock tb;
        std::memset(&tb, 0, sizeof tb);
        dbi::FailBindValueTooBig(&tb, c.name.c_str(), c.nameSize, c.length);
        EXPECT_EQ(std::string(tb.ErrorText), c.expected);
        int32_t rc = tb.ReturnCode;
        EXPECT_EQ(rc, 999);
    }
}

TEST(BindMessage, ALongNameIsCutToTheErrorText) {
    const std::string name(600, 'z');
    TransactionBlock tb;
    std::memset(&tb, 0, sizeof tb);
    std::memset(tb.ErrorText + 0, 0, sizeof tb.ErrorText);
    dbi::FailBindValueTooBig(&tb, name.c_str(), name.size(), 70000);
    EXPECT_EQ(std::strlen(tb.ErrorText), static_cast<size_t>(LC_ERROR_TEXT_SIZE - 1));
    EXPECT_EQ(std::string(tb.ErrorText).substr(0, 26), "Bind parameter value for '");
}

}  // namespace
