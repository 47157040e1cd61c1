// Connect without a VM: the refusals that come before any Java call, the
// host key, the quote character's rules over the profile, the message of
// unavailable catalog tables, and the transaction requests over stand-in
// sessions.
#include <gtest/gtest.h>

#include <jni.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbi/core/connect_info.h"
#include "dbi/core/dbparm_list.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/metadata.h"
#include "dbi/core/session.h"
#include "dbi/requests/connect.h"
#include "dbi/requests/dispatcher.h"
#include "dbi/schema/syntax.h"
#include "platform/msgbox.h"
#include "runcore/dbparm.h"
#include "runcore/hosting.h"
#include "runcore/lcikey.h"
#include "runcore/transaction_block.h"

namespace {

// Returns a copy, so the EXPECT macros, which take their arguments by reference, bind to a
// temporary and not to the field of the block itself.
template <typename T>
T Read(T value) {
    return value;
}

// Number of VMs in the process: stays 0 when no Java call was made.
int VmCount() {
    // One slot is enough because only the count is used: JNI writes the total number of VMs to n,
    // and n starts at 0 in case the call leaves it alone.
    JavaVM* vms[1];
    jsize n = 0;
    JNI_GetCreatedJavaVMs(vms, 1, &n);
    return static_cast<int>(n);
}

const char kDriverAndUrl[] = "Loomcraft JDBC Connection Error. Driver and the Url have to be filled in.";

// Owns one transaction block for the length of a scope. The destructor sends request 4 only while
// Extension is set, so a block whose connect was refused is simply freed. The request has to come
// first because it still works on tb.
struct Block {
    TransactionBlock* tb = lchost_block_create(nullptr);
    ~Block() {
        if (tb->Extension) Run(4);
        lchost_block_free(tb);
    }
    int32_t Run(uint32_t code) {
        tb->RequestCode = code;
        return LC_DB_Rout(tb);
    }
    void Parm(const char* name, const char* value) { lchost_block_add_dbparm(tb, name, value, 0); }
};

// The hosted setting is global to the process, so it is put back to 0 on scope exit, even when an
// assertion leaves the test early. It goes back to 0 and not to an earlier value, so these objects
// should not be nested.
struct Hosting {
    explicit Hosting(int hosted) { lchost_set_hosted_by_app_server(hosted); }
    ~Hosting() { lchost_set_hosted_by_app_server(0); }
};

// A null entry means the parameter is not added at all, while "" adds it with an empty value. Both
// must be refused in the same way.
TEST(ConnectRefusals, MissingDriverOrUrlMakesNoJavaCall) {
    struct Case {
        const char* driver;
        const char* url;
    } cases[] = {{nullptr, "jdbc:h2:mem:x"}, {"", "jdbc:h2:mem:x"}, {"org.h2.Driver", nullptr},
                 {"org.h2.Driver", ""}, {nullptr, nullptr}};
    for (const Case& c : cases) {
        Block b;
        if (c.driver) b.Parm("Driver", c.driver);
        if (c.url) b.Parm("URL", c.url);
        // A starting value that differs from the expected -1 proves that the refusal writes
        // SqlCode.
        b.tb->SqlCode = 5;
        // The dispatcher returns 0 even for a refused connect. The failure shows only in the
        // block's ReturnCode, SqlCode and ErrorText.
        EXPECT_EQ(b.Run(35), 0);
        EXPECT_STREQ(b.tb->ErrorText, kDriverAndUrl);
        EXPECT_EQ(Read(b.tb->ReturnCode), 999);
        EXPECT_EQ(Read(b.tb->SqlCode), -1);
        EXPECT_EQ(Read(b.tb->Extension), nullptr);
        EXPECT_EQ(Read(b.tb->SessionHandle), nullptr);
    }
    // The count covers the whole process, so this holds only while no earlier test in the same run
    // has started a VM.
    EXPECT_EQ(VmCount(), 0);
}

TEST(ConnectRefusals, HostedWithoutCacheNameOrUrlAndLogin) {
    // Declared before any Block, so the hosted setting is still on when each Block is destroyed.
    Hosting hosted(1);
    char login[] = "scott";
    struct Case {
        const char* url;
        char* login;
    } cases[] = {{nullptr, nullptr}, {"jdbc:h2:mem:x", nullptr}, {nullptr, login}};
    // Each case lacks the URL, the login or both; one of the two alone is not enough.
    for (const Case& c : cases) {
        Block b;
        b.Parm("Driver", "org.h2.Driver");  // not needed inside the server, and not enough
        if (c.url) b.Parm("URL", c.url);
        b.tb->LogId = c.login;
        EXPECT_EQ(b.Run(67), 0);
        EXPECT_STREQ(b.tb->ErrorText, "NULL Parameters for connection !");
        EXPECT_EQ(Read(b.tb->ReturnCode), 999);
        EXPECT_EQ(Read(b.tb->Extension), nullptr);
    }
    EXPECT_EQ(VmCount(), 0);
}

TEST(ConnectRefusals, LoginTimeOutBelowOneSecondMakesNoCall) {
    CLCJdbcConnectInfo info("org.h2.Driver", "jdbc:h2:mem:x", nullptr);
    // Results below zero are failures, as with an HRESULT. Both 0 and a negative time have to be
    // turned down.
    EXPECT_LT(info.SetLoginTimeOut(0), 0);
    EXPECT_LT(info.SetLoginTimeOut(-3), 0);
    EXPECT_EQ(VmCount(), 0);
}

TEST(ConnectInfo, KeepsCopiesAndNoneForEmptyTexts) {
    std::string url = "jdbc:h2:mem:copy";
    CLCJdbcConnectInfo info("", url.c_str(), "Software\\Velmor\\Loomcraft\\7.0");
    // Changes the caller's buffer after construction. Url still reads "jdbc:h2:mem:copy" below
    // only if the constructor copied the text and did not keep the pointer.
    url[0] = 'X';
    EXPECT_EQ(info.Driver, nullptr);
    ASSERT_NE(info.Url, nullptr);
    EXPECT_STREQ(info.Url, "jdbc:h2:mem:copy");
    EXPECT_STREQ(info.RegistryPath, "Software\\Velmor\\Loomcraft\\7.0");
    EXPECT_EQ(info.MetaData, nullptr);
}

// Any of the bits 0x02, 0x04 and 0x08 selects the Sheetwright key, also in combination, as 0x06
// shows. No flags, 0x01 or 0x10 give the Loomcraft key.
TEST(ConnectSteps, HostKeyByHostFlags) {
    struct { uint32_t flags; const char* key; } cases[] = {
        {0x00, "Software\\Velmor\\Loomcraft\\7.0"},  {0x01, "Software\\Velmor\\Loomcraft\\7.0"},
        {0x02, "Software\\Velmor\\Sheetwright\\7.0"}, {0x04, "Software\\Velmor\\Sheetwright\\7.0"},
        {0x08, "Software\\Velmor\\Sheetwright\\7.0"}, {0x10, "Software\\Velmor\\Loomcraft\\7.0"},
        {0x06, "Software\\Velmor\\Sheetwright\\7.0"},
    };
    for (auto c : cases) EXPECT_STREQ(dbi::HostRegistryKey(c.flags), c.key) << c.flags;
}

// A profile whose sections are named by product: "Quoted" delimits with a
// back quote, "Delimits" delimits without a quote character of its own,
// "Plain" says nothing.
const ProfileEntry kQuoteProfile[] = {
    {kProfileOpenKey, "Quoted", nullptr, 0, 0},
    {kProfileValue, "DelimitIdentifier", "YES", 0, 0},
    {kProfileValue, "IdentifierQuoteChar", "`x", 0, 0},
    {kProfileCloseKey, nullptr, nullptr, 0, 0},
    {kProfileOpenKey, "Delimits", nullptr, 0, 0},
    {kProfileValue, "DelimitIdentifier", "yes", 0, 0},
    {kProfileCloseKey, nullptr, nullptr, 0, 0},
    {kProfileOpenKey, "Plain", nullptr, 0, 0},
    {kProfileValue, "LCSyntax", "CORE_SYNTAX", 0, 0},
    {kProfileCloseKey, nullptr, nullptr, 0, 0},
    {kProfileEnd, nullptr, nullptr, 0, 0},
};

// Builds metadata for one product over kQuoteProfile, adds the DBParms to a fresh block and
// returns the chosen character, 0 meaning none. The product name decides which profile section
// applies.
char QuoteFor(const char* product, std::vector<std::pair<const char*, const char*>> parms) {
    LCIKey* key = nullptr;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_GE(CreateLCIKeyTree(kQuoteProfile, &key), 0);
    CLCJdbcDatabaseMetaData* meta = (new CLCJdbcDatabaseMetaData("jdbc:q", "q driver", product, key))->AddRef();
    // Gives up only the reference held here. The profile is still consulted through meta in
    // ChooseQuoteChar below.
    key->Release();
    Block b;
    for (auto& p : parms) b.Parm(p.first, p.second);
    // Built after the parameters have been added, and destroyed before the block it was made from.
    DBParmList list(b.tb);
    char quote = dbi::ChooseQuoteChar(&list, meta);
    meta->Release();
    return quote;
}

// The order of precedence is: an IdentifierQuoteChar DBParm decides first, even when empty; then a
// DelimitIdentifier DBParm, where yes in any case counts and other text means no; then the
// profile's own boolean. Only the first character of a quote text is used, so "[x" gives '[' and
// the profile's "`x" gives '`'.
TEST(ConnectSteps, QuoteCharBranches) {
    struct Case {
        const char* what;
        const char* product;
        std::vector<std::pair<const char*, const char*>> parms;
        char want;
    } cases[] = {
        {"the DBParm's first character", "Plain", {{"IdentifierQuoteChar", "[x"}}, '['},
        {"the DBParm wins over DelimitIdentifier no", "Quoted",
         {{"IdentifierQuoteChar", "["}, {"DelimitIdentifier", "no"}}, '['},
        {"an empty DBParm gives none", "Quoted", {{"IdentifierQuoteChar", ""}}, 0},
        {"DelimitIdentifier yes, no character anywhere", "Plain", {{"DelimitIdentifier", "YeS"}}, 0},
        {"DelimitIdentifier yes with the profile's character", "Quoted", {{"DelimitIdentifier", "yes"}}, '`'},
        {"DelimitIdentifier no over a profile YES", "Quoted", {{"DelimitIdentifier", "no"}}, 0},
        {"DelimitIdentifier other text is no", "Quoted", {{"DelimitIdentifier", "true"}}, 0},
        {"absent: the profile boolean and string", "Quoted", {}, '`'},
        {"absent: the profile boolean, no string, no metadata answer", "Delimits", {}, 0},
        {"absent and a profile without the boolean", "Plain", {}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteFor(c.product, c.parms), c.want) << c.what;
    // With neither a parameter list nor metadata the answer is also no quote character.
    EXPECT_EQ(dbi::ChooseQuoteChar(nullptr, nullptr), 0);
}

// Messages that reached the platform's sink.
struct Shown {
    // Only compared, never dereferenced, so a made-up value such as 0x1234 will do. The texts are
    // copied into strings and stay valid after the sink returns.
    void* owner;
    std::string text, caption;
    unsigned style;
};
std::vector<Shown>& ShownMessages() {
    // Lives for the whole process, so a test has to clear it before it counts messages.
    static std::vector<Shown> shown;
    return shown;
}
int RecordMessage(void*, void* owner, const char* text, const char* caption, unsigned style) {
    // Building a std::string from null is not allowed, so text and caption must arrive non-null,
    // even when the record has no caption.
    ShownMessages().push_back({owner, text, caption, style});
    return plat::kIdOk;
}

// Runs three arguments: a record with caption and owner, a zeroed record, and no record at all.
// The last two must still show the message, without an owner window.
TEST(ConnectSteps, CatalogUnavailableMessage) {
    plat::MessageSink previous = plat::SetMessageSink(&RecordMessage, nullptr);
    ShownMessages().clear();
    dbi::ConnectMessageRecord record;
    std::memset(&record, 0, sizeof record);
    record.Caption = "My Application";
    record.OwnerWindow = 0x1234;
    dbi::ConnectMessageRecord windowless;
    std::memset(&windowless, 0, sizeof windowless);

    for (uintptr_t argument : {reinterpret_cast<uintptr_t>(&record), reinterpret_cast<uintptr_t>(&windowless),
                               uintptr_t{0}}) {
        Block b;
        // The record travels as an integer holding its address; 0 stands for no record.
        b.tb->Argument1 = argument;
        // ReturnCode and ErrorText start out as a failure, so the checks below prove that both are
        // reset while NoCatalog is set.
        b.tb->ReturnCode = 42;
        std::strcpy(b.tb->ErrorText, "could not create lccattbl");
        dbi::ShowCatalogUnavailable(b.tb);
        EXPECT_EQ(Read(b.tb->NoCatalog), 1);
        EXPECT_EQ(Read(b.tb->ReturnCode), 0);
        EXPECT_STREQ(b.tb->ErrorText, "");
    }
    // Restored before the ASSERT, which would otherwise leave the test with the recording sink
    // still installed.
    plat::SetMessageSink(previous, nullptr);
    ASSERT_EQ(ShownMessages().size(), 3u);
    const char* text = "Catalog tables could not be created and are not available for use.";
    EXPECT_EQ(ShownMessages()[0].owner, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(ShownMessages()[0].caption, "My Application");
    EXPECT_EQ(ShownMessages()[0].text, text);
    EXPECT_EQ(ShownMessages()[0].style, 0x30u);
    EXPECT_EQ(ShownMessages()[1].owner, nullptr);
    EXPECT_EQ(ShownMessages()[1].caption, "");
    EXPECT_EQ(ShownMessages()[2].owner, nullptr);
    EXPECT_EQ(ShownMessages()[2].text, text);
}

// A session that records the transaction calls and answers as told.
struct ScriptedSession : CLCJdbcSession {
    std::vector<std::string>* log;
    int32_t can_commit_result = 0;  // S_OK or E_FAIL of CanCommit
    int32_t can_commit = 1;         // the flag it answers
    int32_t commit_result = 0;
    explicit ScriptedSession(std::vector<std::string>* l) : log(l) {}
    int32_t StartTransaction() override { log->push_back("Start"); return 0; }
    int32_t Commit() override { log->push_back("Commit"); return commit_result; }
    int32_t Rollback() override { log->push_back("Rollback"); return 0; }
    // Answers in two ways, the return value and the flag, so a test can make the question itself
    // fail while the flag still says yes.
    int32_t CanCommit(int32_t* flag) override {
        log->push_back("CanCommit");
        *flag = can_commit;
        return can_commit_result;
    }
    // Leaves no entry in the log, unlike the transaction calls.
    int32_t EndSession() override { return 0; }
};

struct Scripted : ::testing::Test {
    Block b;
    std::vector<std::string> log;
    ScriptedSession* session = nullptr;
    // Puts the block into a connected state by hand, with no connect request and no Java object.
    // The session is set both in the extension and as the block's handle. A set Extension also
    // makes the Block destructor send request 4.
    void SetUp() override {
        auto* ext = new ExtensionBlock(b.tb);
        session = new ScriptedSession(&log);
        ext->Session = session;
        ext->Syntax = new CLCJdbcSyntax(ext, nullptr);
        b.tb->Extension = ext;
        b.tb->SessionHandle = session;
    }
};

// Commit is called only if CanCommit succeeds and its flag is set. In the third case the flag is 1
// but the result 0x80004005 is negative as an int32_t, so Commit is skipped. Neither skipped
// commit is reported as an error.
TEST_F(Scripted, CommitOnlyWhenItHasAMeaning) {
    struct Case {
        int32_t can_result, can;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 1, {"CanCommit", "Commit"}},
        {0, 0, {"CanCommit"}},
        {static_cast<int32_t>(0x80004005u), 1, {"CanCommit"}},
    };
    for (const Case& c : cases) {
        // The cases share one session and one log, so entries of the previous case have to go
        // first.
        log.clear();
        session->can_commit_result = c.can_result;
        session->can_commit = c.can;
        EXPECT_EQ(b.Run(1), 0);
        EXPECT_EQ(log, c.calls);
        EXPECT_EQ(Read(b.tb->ReturnCode), 0);
        EXPECT_STREQ(b.tb->ErrorText, "");
    }
}

TEST_F(Scripted, FailedCommitReportsTheSessionsError) {
    // CanCommit keeps its defaults, success and flag 1, so the request gets as far as the failing
    // Commit.
    session->commit_result = static_cast<int32_t>(0x80004005u);
    EXPECT_EQ(b.Run(1), 0);
    // A session over no Java object has no error to give: string 1500.
    EXPECT_STREQ(b.tb->ErrorText, "Loomcraft JDBC Internal Error");
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    EXPECT_EQ(Read(b.tb->SqlCode), -1);
}

// Request 58 reaches StartTransaction and request 6 reaches Rollback. The exact log also shows
// that a rollback, unlike a commit, does not ask CanCommit first.
TEST_F(Scripted, BeginAndRollback) {
    EXPECT_EQ(b.Run(58), 0);
    EXPECT_EQ(b.Run(6), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"Start", "Rollback"}));
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);
}

}  // namespace
