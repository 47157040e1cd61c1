// ErrorText and ReturnCode from an error, by its kind, over a fake
// LcjdbcError (no VM): the prefixes, MsgTerse, the driver codes 1 and 3,
// long texts cut at a character boundary, masked passwords, and the
// fallbacks when a getter fails.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dbi/core/dbparm_list.h"
#include "dbi/core/error.h"
#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/rowset.h"
#include "runcore/dbparm.h"
#include "runcore/transaction_block.h"
#include "tests/jni/fake_jni.h"

using fakejni::FakeJni;
using fakejni::FakeRef;

namespace {

// What the fake LcjdbcError answers; a null text answers a null string.
struct ErrorValues {
    // Selects the prefix: in the cases below 0 gives the bare driver text, 1, 2, 3 and -1 each
    // give a prefix of their own, and 7, a kind with no case, gives one fixed text without the
    // message.
    int kind;
    int code;
    const char* state;
    const char* message;
    // Raises a Java exception inside GetErrorCode, which still returns `kind`, so a test can tell
    // a noticed failure from a used return value.
    bool kind_throws = false;
};

// The fake methods read `values` when they are called, not when they are defined, so a test can
// set it at any point after SetUp and before the getter runs.
class ErrorText : public ::testing::Test {
protected:
    void SetUp() override {
        fake.AddClass(LC_JAVA_CLASS_ERROR);
        // Makes one getter body for either text field. The member pointer is captured by value
        // because the returned lambda outlives this call.
        auto text = [this](const char* ErrorValues::*field) {
            return [this, field](FakeRef*, const std::vector<jvalue>&) {
                const char* t = values.*field;
                return fakejni::Obj(t ? fake.NewString(t) : nullptr);
            };
        };
        fake.Define(LC_JAVA_CLASS_ERROR, "GetErrorCode", "()I", [this](FakeRef*, const std::vector<jvalue>&) {
            if (values.kind_throws) fake.Throw("java.lang.IllegalStateException: gone");
            return fakejni::Int(values.kind);
        });
        fake.Define(LC_JAVA_CLASS_ERROR, "GetSQLErrorCode", "()I",
                    [this](FakeRef*, const std::vector<jvalue>&) { return fakejni::Int(values.code); });
        fake.Define(LC_JAVA_CLASS_ERROR, "GetSQLState", "()Ljava/lang/String;", text(&ErrorValues::state));
        fake.Define(LC_JAVA_CLASS_ERROR, "GetError", "()Ljava/lang/String;", text(&ErrorValues::message));
        // Both message getters answer the same field, so these tests cannot show which of the two
        // was called.
        fake.Define(LC_JAVA_CLASS_ERROR, "GetSQLError", "()Ljava/lang/String;", text(&ErrorValues::message));
        // The block has no initializer, so it is cleared here; otherwise a test could read
        // leftover bytes as text or return code.
        std::memset(&block, 0, sizeof block);
    }
    void TearDown() override { EXPECT_EQ(fake.calls_with_pending, 0); }

    // Builds the text of a Java-backed error with `v`.
    void Build(const ErrorValues& v, const char* terse = nullptr) {
        // Has to come before the build, because the fake getters answer from this member and not
        // from `v`.
        values = v;
        // The error dies at the end of Build while the tests read the block later, so the finished
        // text has to be in the block itself.
        CLCJdbcError error(reinterpret_cast<JavaRef>(fake.NewObject(LC_JAVA_CLASS_ERROR)));
        BuildErrorTextIn(&block, terse, &error);
    }
    std::string Text() const { return block.ErrorText; }

    FakeJni fake;
    ErrorValues values{};
    TransactionBlock block;
};

struct Case {
    const char* name;
    ErrorValues values;
    const char* terse;
    int return_code;
    const char* text;
};

// For kind 0 the driver's code becomes the ReturnCode, as with 42102, except that 0, 1 and 3
// become 999; 1 and 3 then show up as a suffix of the text. The other kinds give 999. MsgTerse
// counts in any letter case, "yes" as well as "YES", and an empty or unreadable message gives a
// fixed text with no SQLSTATE line even when it is on.
const Case kCases[] = {
    {"SqlWithoutCode", {0, 0, "42S02", "Table T not found"}, nullptr, 999, "Table T not found"},
    {"SqlKeepsDriverCode", {0, 42102, "42S02", "Table T not found"}, nullptr, 42102, "Table T not found"},
    {"TerseAddsState", {0, 42102, "42S02", "Table T not found"}, "yes", 42102,
     "SQLSTATE = 42S02\r\nTable T not found"},
    {"TerseNoDoesNot", {0, 5, "42S02", "m"}, "No", 5, "m"},
    {"TerseWithoutState", {0, 5, nullptr, "m"}, "YES", 5, "SQLSTATE = UNKNOWN\r\nm"},
    {"DriverCodeOne", {0, 1, "HY000", "no such table: t"}, nullptr, 999, "no such table: t (driver code 1)"},
    {"DriverCodeThree", {0, 3, "HY000", "m"}, "yes", 999, "SQLSTATE = HY000\r\nm (driver code 3)"},
    {"EmptyMessage", {0, 7, "X", ""}, "YES", 7,
     "An error occurred, yet no message was returned by the database driver."},
    {"UnreadableMessage", {0, 7, "X", nullptr}, "YES", 7, "UNKNOWN ERROR"},
    {"NonSql", {1, 0, nullptr, "bad text"}, nullptr, 999, "Non SQL Error : bad text"},
    {"Internal", {2, 0, nullptr, "closed"}, nullptr, 999, "Internal Error : closed"},
    {"Warning", {3, 0, nullptr, "late"}, nullptr, 999, "Internal Warning : late"},
    {"JavaException", {-1, 0, nullptr, "java.lang.X"}, nullptr, 999, "Java Exception : java.lang.X"},
    {"NonSqlUnreadable", {1, 0, nullptr, nullptr}, nullptr, 999, "Non SQL Error : UNKNOWN"},
    {"UnknownKind", {7, 0, nullptr, "x"}, nullptr, 999, "Loomcraft JDBC Internal Error"},
    {"PasswordMasked", {0, 9, nullptr, "login failed for url jdbc:h2:mem:x;PASSWORD=Sesame42"}, nullptr, 9,
     "login failed for url jdbc:h2:mem:x;PASSWORD=****"},
};

// Inherits the fixture, so each row runs with a fresh fake and a cleared block.
class ErrorTextCases : public ErrorText, public ::testing::WithParamInterface<Case> {};

TEST_P(ErrorTextCases, TextAndReturnCode) {
    const Case& c = GetParam();
    Build(c.values, c.terse);
    EXPECT_EQ(static_cast<int>(block.ReturnCode), c.return_code);
    EXPECT_EQ(Text(), c.text);
}

// The row's name becomes the end of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ErrorTextCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST_F(ErrorText, FailedKindCallGivesTheInternalErrorText) {
    // Kind 0 would give the plain text "x" if the value returned beside the exception were used,
    // so the fixed text proves that the exception was noticed.
    ErrorValues v{0, 0, nullptr, "x"};
    v.kind_throws = true;
    Build(v);
    EXPECT_EQ(static_cast<int>(block.ReturnCode), 999);
    EXPECT_EQ(Text(), "Loomcraft JDBC Internal Error");
}

TEST_F(ErrorText, NonSqlMessageOf300CharactersKeepsItsFirst238) {
    std::string m(300, 'a');
    // A repeating alphabet instead of one letter makes a shifted or wrongly started copy visible.
    for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<char>('a' + i % 26);
    Build({1, 0, nullptr, m.c_str()});
    EXPECT_EQ(Text(), "Non SQL Error : " + m.substr(0, 238));
    // The prefix takes 16 bytes, and 16 + 238 = 254, the longest text the block gets in these
    // tests.
    EXPECT_EQ(Text().size(), 254u);
}

TEST_F(ErrorText, LongDriverMessageIsCutAtACharacterBoundary) {
    std::string m;
    while (m.size() < 600) m += "\xE2\x82\xAC";  // €, three bytes
    Build({0, 42, nullptr, m.c_str()});
    std::string t = Text();
    EXPECT_EQ(static_cast<int>(block.ReturnCode), 42);
    EXPECT_EQ(t.size(), 252u);  // 84 whole characters; a 85th would pass 254 bytes
    // Comparing with the start of the input also rules out a stray part of the 85th character at
    // the end.
    EXPECT_EQ(t, m.substr(0, t.size()));
}

TEST_F(ErrorText, LongTextWithDriverCodeOneKeepsItsSuffix) {
    std::string m(600, 'q');
    Build({0, 1, nullptr, m.c_str()}, "yes");
    std::string t = Text();
    const std::string suffix = " (driver code 1)";
    EXPECT_EQ(static_cast<int>(block.ReturnCode), 999);
    // The message gives way, not the additions: 20 bytes of SQLSTATE line and 16 of suffix leave
    // 218 of the 600 letters.
    EXPECT_EQ(t.size(), 254u);
    EXPECT_EQ(t.substr(t.size() - suffix.size()), suffix);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(t.rfind("SQLSTATE = UNKNOWN\r\nqqq", 0), 0u);
}

TEST_F(ErrorText, MessageOnlyErrorKeepsItsFirst511Bytes) {
    std::string m(600, 'm');
    // Built from plain text, with no Java object behind it: its kind is -1, and the getters for
    // SQL code and state fail below.
    CLCJdbcError error(m.c_str());
    int kind = 0;
    ASSERT_EQ(error.GetErrorCode(&kind), 0);
    EXPECT_EQ(kind, -1);
    std::string kept;
    ASSERT_EQ(error.GetErrorText(kept), 0);
    EXPECT_EQ(kept, m.substr(0, 511));
    char small[10];
    ASSERT_EQ(error.GetError(small, sizeof small), 0);
    // A short buffer is no failure for this kind of error: ten bytes take nine letters and the
    // terminator. The Java-backed getters in the next test refuse instead.
    EXPECT_STREQ(small, "mmmmmmmmm");
    int code = 0;
    EXPECT_LT(error.GetSQLErrorCode(&code), 0);
    EXPECT_LT(error.GetSQLState(small, sizeof small), 0);
    BuildErrorTextIn(&block, nullptr, &error);
    // The prefix is 17 bytes here, one more than for a non-SQL error, so 237 letters fit.
    EXPECT_EQ(Text(), "Java Exception : " + m.substr(0, 237));
}

TEST_F(ErrorText, JavaGettersIntoBuffersFailWhenTheTextDoesNotFit) {
    values = {0, 0, "42S02", "a message"};
    CLCJdbcError error(reinterpret_cast<JavaRef>(fake.NewObject(LC_JAVA_CLASS_ERROR)));
    char buffer[64];
    EXPECT_EQ(error.GetSQLError(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "a message");
    // "a message" has nine characters and needs ten bytes with its terminator. The failed call
    // also empties the buffer, so the text of the successful call before it does not survive.
    EXPECT_LT(error.GetSQLError(buffer, 9), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(error.GetSQLState(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "42S02");
}

// The SetErrorFrom helpers over an ExtensionBlock.
class ErrorHelpers : public ErrorText {
protected:
    void SetUp() override {
        // The base sets up the fake classes and getters that the errors in these tests answer
        // from.
        ErrorText::SetUp();
        tb = lchost_block_create(nullptr);
        ASSERT_NE(tb, nullptr);
        ext = new ExtensionBlock(tb);
    }
    void TearDown() override {
        // Goes before the block it was built over, the reverse of the order in SetUp.
        delete ext;
        lchost_block_free(tb);
        ErrorText::TearDown();
    }
    TransactionBlock* tb = nullptr;
    ExtensionBlock* ext = nullptr;
};

TEST_F(ErrorHelpers, WithoutSourceOrErrorGiveTheInternalErrorText) {
    SetErrorFromCommand(ext, nullptr, nullptr);
    EXPECT_EQ(static_cast<int>(tb->ReturnCode), 999);
    EXPECT_STREQ(tb->ErrorText, "Loomcraft JDBC Internal Error");
    // Reset so that the second 999 must come from SetErrorFromSession and is not left from the
    // call before.
    tb->ReturnCode = 0;
    SetErrorFromSession(ext, nullptr, nullptr);
    EXPECT_EQ(static_cast<int>(tb->ReturnCode), 999);
}

TEST_F(ErrorHelpers, GivenErrorIsUsedWithTheConnectionsMsgTerse) {
    // Added before the list is made from the block, so that the helper finds it through `ext`.
    ASSERT_EQ(lchost_block_add_dbparm(tb, "MsgTerse", "Yes", 0), 0);
    ext->DBParms = new DBParmList(tb);
    values = {0, 77, "08001", "refused"};
    auto* error = new CLCJdbcError(reinterpret_cast<JavaRef>(fake.NewObject(LC_JAVA_CLASS_ERROR)));
    SetErrorFromSession(ext, nullptr, error);  // deleted by the helper
    EXPECT_EQ(static_cast<int>(tb->ReturnCode), 77);
    EXPECT_STREQ(tb->ErrorText, "SQLSTATE = 08001\r\nrefused");
}

TEST_F(ErrorHelpers, RowSetWithoutJavaErrorReportsItsExceptionText) {
    fake.AddClass(LC_JAVA_CLASS_ROWSET);
    fake.Define(LC_JAVA_CLASS_ROWSET, "GetLastError", "()Lcom/velmor/loomcraft/jdbc/LcjdbcError;",
                [](FakeRef*, const std::vector<jvalue>&) { return fakejni::Obj(nullptr); });
    // Returns 0 along with the exception, so the failure can be seen only from the exception and
    // not from the value.
    fake.Define(LC_JAVA_CLASS_ROWSET, "GetColumnInt", "(I)I", [this](FakeRef*, const std::vector<jvalue>&) {
        fake.Throw("java.sql.SQLException: Invalid column index");
        return fakejni::Int(0);
    });
    fake.Define(LC_JAVA_CLASS_ROWSET, "CloseResultSet", "()I",
                [](FakeRef*, const std::vector<jvalue>&) { return fakejni::Int(0); });
    CLCJdbcRowSet rs(reinterpret_cast<JavaRef>(fake.NewObject(LC_JAVA_CLASS_ROWSET)));
    // A value the fake never returns, to show that a failed read leaves the caller's variable
    // alone.
    int32_t v = 123;
    EXPECT_LT(rs.GetColumnInt(9, &v), 0);
    EXPECT_EQ(v, 123);
    // GetLastError answers null, so the text has to come from the exception of the failed
    // GetColumnInt, which must therefore run first.
    SetErrorFromRowSet(ext, &rs, nullptr);
    EXPECT_EQ(static_cast<int>(tb->ReturnCode), 999);
    EXPECT_STREQ(tb->ErrorText, "Java Exception : java.sql.SQLException: Invalid column index");
}

}  // namespace
