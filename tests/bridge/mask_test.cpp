// Masking of passwords in texts that are shown or written.
#include <gtest/gtest.h>

#include <string>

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
    {"keyStorePassword=abc,trustStorePassword=def", "keyStorePassword=****,trustStorePassword=****"},
    {"password=\"a;b c\" next=1", "password=**** next=1"},
    {"passwd: hunter2", "passwd: ****"},
    {"Table T not found; SQL statement: select * from t", "Table T not found; SQL statement: select * from t"},
    {"http://host:8080/path", "http://host:8080/path"},
    {"password=", "password="},
};
INSTANTIATE_TEST_SUITE_P(Texts, Mask, ::testing::ValuesIn(kMaskCases));

}  // namespace
