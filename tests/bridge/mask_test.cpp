// Masking of passwords in texts that are shown or written.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "dbi/core/error_text.h"

namespace {

struct MaskCase {
    const char* in;
    const char* out;
};

class Mask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(Mask, PasswordsAreMaskedAndTheRestKept) {
    std::string text = GetParam().in;
    MaskPasswords(text);
    EXPECT_EQ(text, GetParam().out);
}

const MaskCase kMaskCases[] = {
    {"jdbc:h2:mem:a;USER=sa;PASSWORD=Sesame42;MODE=x", "jdbc:h2:mem:a;USER=sa;PASSWORD=****;MODE=x"},
    {"jdbc:postgresql://db/x?user=bob&password=Tiger&ssl=true", "jdbc:postgresql://db/x?user=bob&password=****&ssl=true"},
    {"jdbc:mysql://bob:Sesame42@host:3306/db", "jdbc:mysql://bob:****@host:3306/db"},
    {"jdbc:x://bob:p@ss:w0rd@host/db", "jdbc:x://bob:****@host/db"},
    {"user=sa; pwd = s3cret ;x=1", "user=sa; pwd = **** ;x=1"},
    // A comma, a bracket or a parenthesis belongs to the value; ';', '&', a
    // blank or a quote ends it.
    {"keyStorePassword=abc,trustStorePassword=def;x=1", "keyStorePassword=****;x=1"},
    {"jdbc:h2:mem:a;PASSWORD=Kx7,Tail)Q9;X=1", "jdbc:h2:mem:a;PASSWORD=****;X=1"},
    {"getConnection(\"jdbc:h2:mem:a;PASSWORD=Kx7,Tail]}Q9\")", "getConnection(\"jdbc:h2:mem:a;PASSWORD=****\")"},
    {"x?password=a}b&y=1", "x?password=****&y=1"},
    {"pwd='it is';more", "pwd=****;more"},
    {"password=\"never closed", "password=****"},
    {"Password : a b", "Password : **** b"},
    {"password=\"a;b c\" next=1", "password=**** next=1"},
    {"passwd: hunter2", "passwd: ****"},
    {"Table T not found; SQL statement: select * from t", "Table T not found; SQL statement: select * from t"},
    {"http://host:8080/path", "http://host:8080/path"},
    {"password=", "password="},
};
INSTANTIATE_TEST_SUITE_P(Texts, Mask, ::testing::ValuesIn(kMaskCases));

// Texts far longer than any error: long runs, many pairs, many URL parts.
// Each is masked in one pass (a quadratic masker would not finish here).
TEST(MaskLongTexts, EveryPairAndPartIsMaskedAndTheRestKept) {
    const std::string run(1 << 20, 'a');
    std::string text = run;
    MaskPasswords(text);
    EXPECT_EQ(text, run);
    text = "passwd=" + run + ";x";
    MaskPasswords(text);
    EXPECT_EQ(text, "passwd=****;x");
    // 50,000 pieces of the form before, secret, after: each secret masked.
    auto repeated = [](const std::string& before, const std::string& after) {
        std::string text, expected;
        for (int i = 0; i < 50000; ++i) {
            text += before + "v" + std::to_string(i) + after;
            expected += before + LC_SECRET_MASK + after;
        }
        return std::make_pair(text, expected);
    };
    for (auto texts : {repeated("password=", "&"), repeated("x://u:", "@h/ ")}) {
        MaskPasswords(texts.first);
        EXPECT_EQ(texts.first, texts.second);
    }
    std::string chained = "password=" + std::string(200000, '=');
    MaskPasswords(chained);
    EXPECT_EQ(chained, "password=****");
}

}  // namespace
