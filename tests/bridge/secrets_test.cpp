// A password given to CreateSession, inside a URL or inside the Properties
// text appears in no trace file, no error text and nothing written to the
// error stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dbi/core/error.h"
#include "dbi/core/error_text.h"
#include "runcore/transaction_block.h"
#include "tests/bridge/java_objects.h"

using bridgetest::Session;

namespace {

std::string ErrorTextOf(CLCJdbcError* error) {
    TransactionBlock block;
    std::memset(&block, 0, sizeof block);
    BuildErrorTextIn(&block, "yes", error);
    return block.ErrorText;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Secrets, PasswordsReachNoTraceErrorTextOrErrorStream) {
    const char* driver = "org.h2.Driver";
    const std::string trace = std::string(LC_TEST_BINARY_DIR) + "/secrets-trace.log";
    std::remove(trace.c_str());
    const std::vector<std::string> secrets = {"Sesame42x", "WrongPw99", "UrlSecret7", "UrlWrong88", "PropPw33",
                                              "Kx7", "Tail)Q9"};
    std::vector<std::string> texts;

    testing::internal::CaptureStderr();
    {
        Session owner;  // makes the database with its password
        ASSERT_EQ(owner.SetLogStream(trace.c_str()), 0);
        ASSERT_EQ(owner.Create(driver, "jdbc:h2:mem:sec1", "sa", "Sesame42x"), 0);

        Session wrong;
        ASSERT_EQ(wrong.SetLogStream(trace.c_str()), 0);
        ASSERT_NE(wrong.Create(driver, "jdbc:h2:mem:sec1", "sa", "WrongPw99"), 0);
        texts.push_back(ErrorTextOf(wrong.Error().get()));

        Session by_url;
        ASSERT_EQ(by_url.SetLogStream(trace.c_str()), 0);
        ASSERT_EQ(by_url.Create(driver, "jdbc:h2:mem:sec2;USER=sa;PASSWORD=UrlSecret7"), 0);

        // A URL password holding what other syntaxes would take as its end.
        Session punctuated;
        ASSERT_EQ(punctuated.SetLogStream(trace.c_str()), 0);
        ASSERT_EQ(punctuated.Create(driver, "jdbc:h2:mem:sec3;USER=sa;PASSWORD=Kx7,Tail)Q9"), 0);

        Session wrong_url;
        ASSERT_EQ(wrong_url.SetLogStream(trace.c_str()), 0);
        ASSERT_NE(wrong_url.Create(driver, "jdbc:h2:mem:sec2;USER=sa;PASSWORD=UrlWrong88"), 0);
        texts.push_back(ErrorTextOf(wrong_url.Error().get()));

        Session by_properties;
        ASSERT_EQ(by_properties.SetLogStream(trace.c_str()), 0);
        ASSERT_NE(by_properties.Create(driver, "jdbc:h2:mem:sec1", "user=sa; password=PropPw33"), 0);
        texts.push_back(ErrorTextOf(by_properties.Error().get()));

        // A missing driver class with the password in the URL: a Java exception.
        Session bad_driver;
        ASSERT_NE(bad_driver.Create("no.Driver", "jdbc:h2:mem:x;PASSWORD=UrlSecret7"), 0);
        texts.push_back(ErrorTextOf(bad_driver.Error().get()));
    }
    std::string err = testing::internal::GetCapturedStderr();
    std::string log = ReadFile(trace);

    // The trace is written, and what the driver manager logs of the URLs is masked.
    EXPECT_NE(log.find("getConnection"), std::string::npos) << log;
    EXPECT_NE(log.find("PASSWORD=****"), std::string::npos) << log;
    EXPECT_NE(log.find("sec3;USER=sa;PASSWORD=****\")"), std::string::npos) << log;
    for (const std::string& t : texts) {
        EXPECT_FALSE(t.empty());
        EXPECT_NE(t.find("Wrong user name or password"), t.find("no.Driver")) << t;
    }
    for (const std::string& secret : secrets) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in the trace:\n" << log;
        EXPECT_EQ(err.find(secret), std::string::npos) << secret << " on the error stream:\n" << err;
        for (const std::string& t : texts) EXPECT_EQ(t.find(secret), std::string::npos) << secret << " in " << t;
    }
}

// The session's password registry and masking, reached the way a session
// registers what it is given.
class JavaMasking : public ::testing::Test {
protected:
    void SetUp() override {
        cls_.Reset(JavaFindClass("com/velmor/loomcraft/jdbc/SecretsProbe"));
        ASSERT_NE(cls_.get(), nullptr);
        probe_.Reset(JavaNewObject(cls_.get()));
        ASSERT_NE(probe_.get(), nullptr);
    }
    void Register(const char* member, const char* text) {
        bridgetest::JString s(text);
        EXPECT_NE(JavaCallIntMethod(nullptr, cls_.get(), probe_.get(), member, "(Ljava/lang/String;)I", s.get()),
                  kJavaIntFailure)
            << member;
    }
    std::string Mask(const std::string& text) {
        bridgetest::JString s(text.c_str());
        char* slot = nullptr;
        JavaRef masked = JavaCallObjectMethod(&slot, cls_.get(), probe_.get(), "Mask",
                                              "(Ljava/lang/String;)Ljava/lang/String;", s.get());
        std::string error = slot ? slot : "";
        JavaFreeErrorText(slot);
        EXPECT_EQ(error, "");
        if (!masked) return "<null>";
        std::vector<char> buffer(text.size() * 4 + 64);
        int rc = JavaStringToC(masked, buffer.data(), static_cast<int>(buffer.size()));
        JavaReleaseLocal(masked);
        return rc == 0 ? std::string(buffer.data()) : "<unconvertible>";
    }
    bridgetest::Held cls_;
    bridgetest::Held probe_;
};

TEST_F(JavaMasking, WholeValuesByTheirSyntaxAndBarePasswordsAsTokens) {
    Register("RegisterUrl", "jdbc:h2:mem:m1;USER=sa;PASSWORD=Kx7,Tail)Q9");
    Register("RegisterUrl", "jdbc:postgresql://h/db?user=u&password=a;b c}d&ssl=true");
    Register("RegisterUrl", "jdbc:postgresql://h/db2?password=p%40ss%C3%A9");
    Register("RegisterPassword", "e");
    Register("RegisterPassword", "Tiger9");
    Register("RegisterPassword", "\xF0\x9F\x98\x80p\xC3\xA4ssw\xC3\xB6rd");
    Register("RegisterProperties", "user=sa; password = \"semi;colon\" ;x=1");
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"DriverManager.getConnection(\"jdbc:h2:mem:m1;USER=sa;PASSWORD=Kx7,Tail)Q9\")",
         "DriverManager.getConnection(\"jdbc:h2:mem:m1;USER=sa;PASSWORD=****\")"},
        {"jdbc:postgresql://h/db?user=u&password=a;b c}d&ssl=true", "jdbc:postgresql://h/db?user=u&password=****&ssl=true"},
        {"jdbc:postgresql://h/db2?password=p%40ss%C3%A9", "jdbc:postgresql://h/db2?password=****"},
        {"authentication failed for p@ss\xC3\xA9.", "authentication failed for ****."},
        {"Hello there, these were the errors: e", "Hello there, these were the errors: ****"},
        {"Tiger9 and Tiger99 and xTiger9 and (Tiger9)", "**** and Tiger99 and xTiger9 and (****)"},
        {"x \xF0\x9F\x98\x80p\xC3\xA4ssw\xC3\xB6rd y", "x **** y"},
        {"pw semi;colon end", "pw **** end"},
        {"user=sa; password = \"semi;colon\" ;x=1", "user=sa; password = **** ;x=1"},
        // A password never registered: masked up to the syntax's separators.
        {"password=Unreg1,Tail)Q9;next=1", "password=****;next=1"},
        {"jdbc:mysql://bob:p@ss:w0rd@host:3306/db", "jdbc:mysql://bob:****@host:3306/db"},
        {"no secret here", "no secret here"},
    };
    for (const Case& c : cases) EXPECT_EQ(Mask(c.in), c.out) << c.in;
}

TEST_F(JavaMasking, LongRunsOfLettersAndManyPairsAreMaskedWhole) {
    const std::string run(300000, 'a');
    EXPECT_EQ(Mask(run), run);
    EXPECT_EQ(Mask("Password=" + run + " tail"), "Password=**** tail");
    std::string pairs;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        pairs += "pwd=x" + std::to_string(i) + ";";
        expected += "pwd=****;";
    }
    EXPECT_EQ(Mask(pairs), expected);
    EXPECT_EQ(Mask(std::string(100000, '=') + "password"), std::string(100000, '=') + "password");
}

}  // namespace
