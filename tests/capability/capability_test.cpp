// The capability questions through LC_DB_Rout on connections built without
// a database: one table of cases over a few fixtures (DBParms, profile
// overlay, HostObject, application server, the driver's answers); the cases
// of one fixture share its connection.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "capability_fixture.h"
#include "dbi/requests/capability.h"
#include "dbi/requests/dispatcher.h"
#include "runcore/hosting.h"
#include "runcore/registry.h"
#include "runcore/transaction_block.h"

namespace {

using capfix::Connection;
using capfix::Fixture;
using capfix::kThrows;

// Identifier-case answers of the fake driver (capfix::Driver).
constexpr int kSupportsMixed = 0, kStoresUpper = 1, kStoresLower = 2;

// The fixtures, by name.
std::vector<Fixture> MakeFixtures() {
    using namespace capfix;
    std::vector<Fixture> all;

    // A driver of no known product, core grammar: the CORE_SYNTAX templates
    // alone; no DBParms, no overlay, no HostObject.
    Fixture core;
    core.name = "core";
    core.driver = {"jdbc:cap:core", "Cap Driver", "CapDB", 1, 1, 128, 30, kStoresUpper, 0, 1, 1};
    core.types = {{"VARCHAR", kVarchar, 32767, kSearchable},
                  {"INTEGER", kInteger, 10, kPredBasic},
                  {"DECIMAL", kDecimal, 31, kPredBasic},
                  {"NUMERIC", kNumeric, 38, kPredBasic},
                  {"TIMESTAMP", kTimestamp, 26, kPredBasic},
                  {"TIME", kTime, 8, kSearchable}};
    all.push_back(core);

    // The built-in "Velmor SQL Server" section and its template set over the
    // extended level set; DBParms that switch binding and formats off; a
    // HostObject that permits procedures on a driver that has none.
    Fixture velmor;
    velmor.name = "velmor";
    velmor.driver = {"jdbc:cap:velmor", "Velmor JDBC", "Velmor SQL Server", 0, 1, 0, 0,
                     kSupportsMixed, 1, 1, 0};
    velmor.dbparms = {{"DisableBind", "YES", 0},
                      {"StaticBind", "No", 0},
                      {"FormatArgsAsExp", "nO", 0},
                      {"NumericFormat", "#,##0.00", 0}};
    velmor.hostObject = true;
    velmor.hostWord = 1;
    all.push_back(velmor);

    // A registry overlay in the URL's section over the built-in "Velmor SQL
    // Roamwell" values, with a template set of its own; DBParms given as
    // numbers; a driver whose questions raise exceptions.
    Fixture overlay;
    overlay.name = "overlay";
    overlay.driver = {"jdbc:cap:overlay", "Cap Driver", "Velmor SQL Roamwell", kThrows, 1,
                      kThrows, kThrows, kStoresLower, 0, 0, kThrows};
    overlay.dbparms = {{"DisableBind", nullptr, 1},
                       {"StaticBind", nullptr, 0},
                       {"FormatArgsAsExp", "yes", 0}};
    overlay.overlay = {
        {"jdbc:cap:overlay", "LCSyntax", "CAP_SYNTAX"},
        {"jdbc:cap:overlay", "LCPrimaryKeyName", "true"},
        {"jdbc:cap:overlay", "LCDefaultAlter", "no"},
        {"jdbc:cap:overlay", "LCTimeInvalidInSearch", "No"},
        {"jdbc:cap:overlay", "SQLSyntaxQualifiers", "3"},
        {"CAP_SYNTAX", "CreateIndex", "CREATE &Clustered INDEX &IndexName ON &TableName"},
        {"CAP_SYNTAX", "ColumnIndex", "&ColumnName"},
        {"CAP_SYNTAX", "ModifyColumn", "ALTER TABLE &TableName MODIFY &ColumnName"},
        {"CAP_SYNTAX", "AddColumn", " "},
        {"CAP_SYNTAX", "DropPrimaryKey", " "},
        {"CAP_SYNTAX", "DropForeignKey", "ALTER TABLE &TableName DROP FOREIGN KEY &KeyName"},
        {"CAP_SYNTAX", "LCOuterJoin", "&FirstJoin &OuterJoin1&Operator&OuterJoin2 &SecondJoin"},
        {"CAP_SYNTAX", "LCOuterJoinOperator", " "},
    };
    overlay.types = {{"INTEGER", kInteger, 10, kPredBasic}};
    overlay.hostObject = true;
    overlay.hostWord = 5;
    all.push_back(overlay);

    // Inside the application server, with a HostObject that forbids
    // procedures; the built-in "ORACLE" section; no outer joins.
    Fixture server;
    server.name = "server";
    server.driver = {"jdbc:cap:server", "Cap Driver", "ORACLE", 1, 0, 30, 30, kThrows, 0, 0, 1};
    server.dbparms = {{"DisableBind", "no", 0},
                      {"StaticBind", "yes", 0},
                      {"FormatArgsAsExp", "No ", 0}};
    server.types = {{"NUMBER", kNumeric, 38, kPredBasic},
                    {"DECIMAL", kDecimal, 10, kPredBasic},
                    {"TIMESTAMP", kTimestamp, 29, kPredChar}};
    server.hostObject = true;
    server.hostWord = 0xFFFFFFFEu;
    server.hosted = 1;
    all.push_back(server);
    return all;
}

// What Argument1 holds for a case.
enum class Arg {
    kNone,        // 0
    kValue,       // kArgumentValue
    kRecord,      // the address of a record of 16-bit words (not 2-aligned)
    kNullRecord,  // 0 where a record is expected
};
constexpr uintptr_t kArgumentValue = 0x1234ABCDu;

// One capability question and its answer.
struct Case {
    uint32_t code;
    const char* fixture;
    uintptr_t expected;
    Arg arg;
};

const Case kCases[] = {
    // Constants.
    {77, "core", 1, Arg::kNone}, {78, "core", 1, Arg::kNone}, {103, "core", 1, Arg::kNone},
    {105, "core", 1, Arg::kNone}, {109, "core", 1, Arg::kNone}, {112, "core", 1, Arg::kNone},
    {135, "core", 1, Arg::kNone}, {192, "core", 1, Arg::kNone}, {193, "core", 1, Arg::kNone},
    {240, "core", 1, Arg::kNone}, {95, "core", 0, Arg::kNone}, {131, "core", 0, Arg::kNone},
    {146, "core", 0, Arg::kNone}, {126, "core", 254, Arg::kNone},
    {77, "overlay", 1, Arg::kNone}, {126, "server", 254, Arg::kNone},
    // Argument1 comes back.
    {106, "core", kArgumentValue, Arg::kValue}, {106, "velmor", 0, Arg::kNone},
    // Templates that contain a parameter.
    {81, "core", 0, Arg::kNone}, {81, "velmor", 0, Arg::kNone}, {81, "overlay", 1, Arg::kNone},
    {81, "server", 0, Arg::kNone},
    {133, "core", 1, Arg::kNone}, {133, "velmor", 1, Arg::kNone}, {133, "overlay", 0, Arg::kNone},
    {133, "server", 0, Arg::kNone},
    // Identifier case: failure, mixed-case support or lower case give 1.
    {101, "core", 0, Arg::kNone}, {101, "velmor", 1, Arg::kNone}, {101, "overlay", 1, Arg::kNone},
    {101, "server", 1, Arg::kNone},
    // Templates supported.
    {104, "core", 0, Arg::kNone}, {104, "overlay", 1, Arg::kNone}, {104, "server", 1, Arg::kNone},
    {130, "velmor", 0, Arg::kNone}, {130, "overlay", 1, Arg::kNone},
    {127, "core", 0, Arg::kNone}, {127, "velmor", 1, Arg::kNone}, {127, "server", 1, Arg::kNone},
    {128, "velmor", 1, Arg::kNone}, {128, "server", 0, Arg::kNone},
    {129, "velmor", 1, Arg::kNone}, {129, "server", 0, Arg::kNone},
    {195, "core", 0, Arg::kNone}, {195, "velmor", 1, Arg::kNone},
    {196, "velmor", 1, Arg::kNone}, {196, "overlay", 0, Arg::kNone},
    {197, "server", 1, Arg::kNone}, {197, "core", 0, Arg::kNone},
    {198, "server", 1, Arg::kNone}, {198, "overlay", 0, Arg::kNone},
    // Templates whose absence (or single blank) is the answer 1.
    {181, "core", 0, Arg::kNone}, {181, "overlay", 1, Arg::kNone},
    {213, "core", 1, Arg::kNone}, {213, "velmor", 0, Arg::kNone}, {213, "overlay", 1, Arg::kNone},
    {214, "core", 1, Arg::kNone}, {214, "overlay", 0, Arg::kNone},
    // Name lengths, 0 when the driver fails.
    {122, "core", 128, Arg::kNone}, {122, "overlay", 0, Arg::kNone},
    {123, "core", 30, Arg::kNone}, {123, "overlay", 0, Arg::kNone},
    // The first NUMERIC or DECIMAL type's precision.
    {125, "core", 31, Arg::kNone}, {125, "server", 38, Arg::kNone},
    {125, "overlay", 0, Arg::kNone}, {125, "velmor", 0, Arg::kNone},
    // The session's CanCommit.
    {132, "core", 1, Arg::kNone}, {132, "velmor", 0, Arg::kNone}, {132, "overlay", 0, Arg::kNone},
    // Stored procedures: the HostObject's bit, then the driver.
    {136, "core", 1, Arg::kNone}, {136, "velmor", 0, Arg::kNone}, {136, "overlay", 0, Arg::kNone},
    {136, "server", 0, Arg::kNone},
    {249, "core", 1, Arg::kRecord}, {249, "core", 1, Arg::kNullRecord},
    {249, "velmor", 0, Arg::kRecord}, {249, "overlay", 0, Arg::kRecord},
    {249, "server", 0, Arg::kRecord},
    // Outer joins.
    {173, "core", 1, Arg::kNone}, {173, "server", 0, Arg::kNone},
    {183, "core", 1, Arg::kNone}, {183, "velmor", 0, Arg::kNone}, {183, "overlay", 1, Arg::kNone},
    {183, "server", 0, Arg::kNone},
    {207, "core", 1, Arg::kNone}, {207, "velmor", 0, Arg::kNone}, {207, "server", 0, Arg::kNone},
    // Date-time searches: the profile first, else the driver's type.
    {194, "core", 1, Arg::kNone}, {194, "velmor", 1, Arg::kNone}, {194, "overlay", 0, Arg::kNone},
    {194, "server", 0, Arg::kNone},
    {232, "core", 0, Arg::kNone}, {232, "velmor", 1, Arg::kNone}, {232, "overlay", 0, Arg::kNone},
    {232, "server", 1, Arg::kNone},
    // Profile booleans and the integer.
    {212, "core", 0, Arg::kNone}, {212, "overlay", 1, Arg::kNone}, {212, "server", 1, Arg::kNone},
    {280, "core", 0, Arg::kNone}, {280, "overlay", 1, Arg::kNone},
    {281, "overlay", 0, Arg::kNone}, {281, "core", 0, Arg::kNone},
    {282, "overlay", 1, Arg::kNone}, {282, "velmor", 0, Arg::kNone},
    {293, "core", 1, Arg::kNone}, {293, "overlay", 0, Arg::kNone},
    {239, "core", 0, Arg::kNone}, {239, "overlay", 3, Arg::kNone},
    // DBParms.
    {223, "core", 2, Arg::kNone}, {223, "velmor", 0, Arg::kNone}, {223, "overlay", 0, Arg::kNone},
    {223, "server", 2, Arg::kNone},
    {242, "velmor", 0, Arg::kNone}, {242, "server", 2, Arg::kNone},
    {253, "velmor", 0, Arg::kNone}, {253, "core", 2, Arg::kNone},
    {250, "core", 0, Arg::kNone}, {250, "velmor", 1, Arg::kNone},
    {275, "core", 1, Arg::kNone}, {275, "velmor", 0, Arg::kNone}, {275, "overlay", 0, Arg::kNone},
    {275, "server", 1, Arg::kNone},
    {295, "core", 1, Arg::kNone}, {295, "velmor", 0, Arg::kNone}, {295, "overlay", 1, Arg::kNone},
    {295, "server", 1, Arg::kNone},
    // The application server.
    {296, "core", 0, Arg::kNone}, {296, "server", 1, Arg::kNone},
};

// A field's value as a copy: packed fields bind no reference.
template <typename T>
T Read(T value) {
    return value;
}

// The record words of code 249, 12 of them, at an odd address.
constexpr uint16_t kUntouched = 0xA5C3;
struct Record {
    unsigned char bytes[1 + 2 * 12];
    Record() {
        for (int i = 0; i < 12; ++i) Set(i, kUntouched);
    }
    unsigned char* address() { return bytes + 1; }
    uint16_t Get(int i) const {
        uint16_t w;
        std::memcpy(&w, bytes + 1 + 2 * i, sizeof w);
        return w;
    }
    void Set(int i, uint16_t w) { std::memcpy(bytes + 1 + 2 * i, &w, sizeof w); }
};

class Capabilities : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lcreg_use_memory();
        fake_ = new fakejni::FakeJni;
        capfix::PrepareFake(*fake_);
        fixtures_ = new std::vector<Fixture>(MakeFixtures());
        connections_ = new std::map<std::string, std::unique_ptr<Connection>>;
    }
    static void TearDownTestSuite() {
        delete connections_;
        delete fixtures_;
        delete fake_;
        lchost_set_hosted_by_app_server(0);
    }

    // The shared connection of fixture `name`, made on first use.
    static Connection& Of(const std::string& name) {
        auto found = connections_->find(name);
        if (found != connections_->end()) return *found->second;
        for (const Fixture& f : *fixtures_) {
            if (f.name == name) {
                auto& slot = (*connections_)[name];
                slot.reset(new Connection(*fake_, f));
                return *slot;
            }
        }
        ADD_FAILURE() << "no fixture " << name;
        abort();
    }

    static fakejni::FakeJni* fake_;
    static std::vector<Fixture>* fixtures_;
    static std::map<std::string, std::unique_ptr<Connection>>* connections_;
};
fakejni::FakeJni* Capabilities::fake_ = nullptr;
std::vector<Fixture>* Capabilities::fixtures_ = nullptr;
std::map<std::string, std::unique_ptr<Connection>>* Capabilities::connections_ = nullptr;

TEST_F(Capabilities, EachCodeAnswersAsItsFixtureSays) {
    for (const Case& c : kCases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " on " + c.fixture);
        Connection& connection = Of(c.fixture);
        TransactionBlock* tb = connection.block();
        Record record;
        uintptr_t argument = 0;
        if (c.arg == Arg::kValue) argument = kArgumentValue;
        if (c.arg == Arg::kRecord) argument = reinterpret_cast<uintptr_t>(record.address());
        tb->SqlCode = 12345;
        EXPECT_EQ(connection.Run(c.code, argument), 0);
        EXPECT_EQ(Read(tb->ResultValue), c.expected);
        EXPECT_EQ(Read(tb->ReturnCode), 0);
        EXPECT_STREQ(tb->ErrorText, "");
        EXPECT_EQ(Read(tb->SqlCode), 0);
        if (c.arg == Arg::kRecord) {
            // Words 6 and 7 are never the interface's; the rest is filled
            // only with the answer 1.
            const uint16_t filled[12] = {0, 0, 0, 1, 1, 1, kUntouched, kUntouched, 32767, 0, 0, 0};
            for (int i = 0; i < 12; ++i)
                EXPECT_EQ(record.Get(i), c.expected == 1 ? filled[i] : kUntouched) << "word " << i;
        }
    }
}

TEST_F(Capabilities, ExactlyTheTableCodesAreAnswered) {
    std::set<uint32_t> expected;
    for (const Case& c : kCases) expected.insert(c.code);
    EXPECT_EQ(expected.size(), 54u);
    size_t rows = 0;
    dbi::CapabilityTable(&rows);
    EXPECT_EQ(rows, 54u);
    // Every code of a wide range straight to the capability entry: an
    // answered code overwrites the sentinel, any other leaves it.
    TransactionBlock* tb = Of("core").block();
    Record record;  // Argument1 of every code: 249 fills it, 106 answers its address
    for (dbi::CapabilityBuild build : {dbi::CapabilityBuild::kSunbridge, dbi::CapabilityBuild::kMsbridge}) {
        std::set<uint32_t> answered;
        for (uint32_t code = 0; code <= 1100; ++code) {
            tb->RequestCode = code;
            tb->Argument1 = reinterpret_cast<uintptr_t>(record.address());
            tb->ResultValue = 0xDEAD;
            dbi::QueryCapabilityAs(tb, build);
            EXPECT_EQ(Read(tb->ReturnCode), 0) << code;
            if (Read(tb->ResultValue) != 0xDEAD) answered.insert(code);
        }
        std::set<uint32_t> want = expected;
        if (build == dbi::CapabilityBuild::kMsbridge) want.erase(296);
        EXPECT_EQ(answered, want);
    }
    tb->Argument1 = 0;
}

TEST_F(Capabilities, CodesWithoutAnAnswerLeaveZero) {
    Connection& connection = Of("core");
    TransactionBlock* tb = connection.block();
    for (uint32_t code : {300u, 50u, 219u, 0u, 292u, 297u, 4000000000u}) {
        EXPECT_EQ(connection.Run(code, kArgumentValue), 0) << code;
        EXPECT_EQ(Read(tb->ResultValue), 0u) << code;
        EXPECT_EQ(Read(tb->ReturnCode), 0) << code;
        EXPECT_EQ(Read(tb->SqlCode), 0) << code;
    }
}

TEST_F(Capabilities, MsbridgeLeavesTheApplicationServerQuestionUnanswered) {
    EXPECT_EQ(dbi::FindCapability(296, dbi::CapabilityBuild::kMsbridge), nullptr);
    ASSERT_NE(dbi::FindCapability(295, dbi::CapabilityBuild::kMsbridge), nullptr);
    Connection& server = Of("server");
    TransactionBlock* tb = server.block();
    lchost_set_hosted_by_app_server(1);
    tb->RequestCode = 296;
    tb->ResultValue = 0;
    dbi::QueryCapabilityAs(tb, dbi::CapabilityBuild::kMsbridge);
    EXPECT_EQ(Read(tb->ResultValue), 0u);
    dbi::QueryCapabilityAs(tb, dbi::CapabilityBuild::kSunbridge);
    EXPECT_EQ(Read(tb->ResultValue), 1u);
    EXPECT_EQ(dbi::kThisCapabilityBuild, dbi::CapabilityBuild::kSunbridge);
    lchost_set_hosted_by_app_server(0);
}

TEST_F(Capabilities, UnconnectedBlockAnswersOnlyTheApplicationServerQuestion) {
    TransactionBlock* tb = lchost_block_create(nullptr);
    for (int hosted : {1, 0}) {
        lchost_set_hosted_by_app_server(hosted);
        tb->RequestCode = 296;
        EXPECT_EQ(LC_DB_Rout(tb), 0);
        EXPECT_EQ(Read(tb->ResultValue), static_cast<uintptr_t>(hosted));
        EXPECT_EQ(Read(tb->ReturnCode), 0);
        EXPECT_EQ(Read(tb->SqlCode), 0);
    }
    lchost_set_hosted_by_app_server(1);
    tb->RequestCode = 219;
    EXPECT_EQ(LC_DB_Rout(tb), 0);
    EXPECT_EQ(Read(tb->ResultValue), 0u);
    EXPECT_EQ(Read(tb->ReturnCode), 0);
    // Straight to the capability entry (the dispatcher refuses it first): a
    // question that needs the connection gets no answer and no failure.
    tb->RequestCode = 77;
    tb->ResultValue = 0;
    dbi::QueryCapability(tb);
    EXPECT_EQ(Read(tb->ResultValue), 0u);
    EXPECT_EQ(Read(tb->ReturnCode), 0);
    lchost_set_hosted_by_app_server(0);
    lchost_block_free(tb);
}

TEST_F(Capabilities, ConnectionWithoutDBParmsFailsEveryQuestion) {
    Fixture broken = (*fixtures_)[0];
    broken.name = "without-dbparms";
    broken.withoutDBParms = true;
    Connection connection(*fake_, broken);
    TransactionBlock* tb = connection.block();
    for (uint32_t code : {77u, 296u, 300u}) {
        EXPECT_EQ(connection.Run(code), 0) << code;
        EXPECT_STREQ(tb->ErrorText,
                     "Loomcraft JDBC Internal Error. Extension block is not allocated.");
        EXPECT_EQ(Read(tb->ReturnCode), 999) << code;
        EXPECT_EQ(Read(tb->ResultValue), 0u) << code;
        EXPECT_EQ(Read(tb->SqlCode), -1) << code;
    }
}

}  // namespace
