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
    const std::vector<std::string> secrets = {"Sesame42x", "WrongPw99", "UrlSecret7", "UrlWrong88", "PropPw33"};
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

}  // namespace
