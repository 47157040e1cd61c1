// msbridge without a VM in the process: no thread can be prepared, so every
// bridge operation answers its failure value (and, with a slot, the RNI
// text) and no preparation is left open; argument faults are found before
// the thread is prepared. Also what the build answers differently from
// sunbridge, and the library's exports.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dbi/core/javabridge.h"
#include "dbi/profile/profile_control.h"
#include "dbi/profile/profile_pages.h"
#include "dbi/requests/capability.h"
#include "dbi/requests/dispatcher.h"
#include "dbi/resources/dialogs.h"
#include "dbi/rni/rni_layer.h"
#include "platform/dynlib.h"
#include "runcore/hosting.h"
#include "runcore/transaction_block.h"

namespace {

// A fake reference: never dereferenced, since no operation gets past its guard.
JavaRef Fake(uintptr_t n) { return reinterpret_cast<JavaRef>(n * 16); }

// The slot's text, freed.
std::string Take(char*& slot) {
    std::string text = slot ? slot : "<none>";
    JavaFreeErrorText(slot);
    slot = nullptr;
    return text;
}

// Counts the guard's preparations around one piece of work.
class GuardCount : public ::testing::Test {
protected:
    // The guard's counts run on from test to test, so every figure here is a difference from this
    // snapshot.
    void SetUp() override { before_ = RniGetGuardCounts(); }
    uint64_t Refused() const { return RniGetGuardCounts().Refused - before_.Refused; }
    // Stricter than comparing Prepared with Unprepared: both must stand exactly where SetUp found
    // them, so even a preparation that was properly released fails the check.
    void ExpectNoneLeftOpen() const {
        RniGuardCounts now = RniGetGuardCounts();
        EXPECT_EQ(now.Prepared, before_.Prepared);
        EXPECT_EQ(now.Unprepared, before_.Unprepared);
        EXPECT_EQ(RniPreparedDepth(), 0);
    }
    RniGuardCounts before_{};
};

using NoVm = GuardCount;

TEST_F(NoVm, TypedCallsAnswerTheirFailureValuesWithTheRniText) {
    const std::string no_env = "LCJDBC Exception RNI Environment not available";
    // Both references are non-null, so the calls pass the argument check and get as far as the
    // guard, which refuses them.
    JavaRef c = Fake(1), o = Fake(2);
    char* slot = nullptr;
    EXPECT_EQ(JavaCallIntMethod(&slot, c, o, "m", "()I"), -1001);
    EXPECT_EQ(Take(slot), no_env);
    EXPECT_EQ(JavaCallShortMethod(&slot, c, o, "m", "()S"), -1001);
    EXPECT_EQ(Take(slot), no_env);
    EXPECT_EQ(JavaCallFloatMethod(&slot, c, o, "m", "()F"), -1001.0f);
    EXPECT_EQ(Take(slot), no_env);
    EXPECT_EQ(JavaCallDoubleMethod(&slot, c, o, "m", "()D"), -1001.0);
    EXPECT_EQ(Take(slot), no_env);
    // The byte call fails with the low byte of -1001, not 0.
    EXPECT_EQ(JavaCallByteMethod(&slot, c, o, "m", "()B"), 23);
    // In 16 bits -1001 is 0xFC17; its low byte 0x17 is the 23 expected above.
    EXPECT_EQ(Take(slot), no_env);
    // A boolean or object result has no room for -1001. Failure is 0 or null, which a successful
    // call could also return, so only the slot tells the two apart.
    EXPECT_EQ(JavaCallBooleanMethod(&slot, c, o, "m", "()Z"), 0);
    EXPECT_EQ(Take(slot), no_env);
    EXPECT_EQ(JavaCallObjectMethod(&slot, c, o, "m", "()Ljava/lang/Object;"), nullptr);
    EXPECT_EQ(Take(slot), no_env);
    EXPECT_EQ(JavaCallIntMethodOnLocal(&slot, c, o, "m", "()I"), -1001);
    EXPECT_EQ(Take(slot), no_env);
    EXPECT_EQ(JavaCallObjectMethodOnLocal(&slot, c, o, "m", "()Ljava/lang/Object;"), nullptr);
    EXPECT_EQ(Take(slot), no_env);
    EXPECT_EQ(JavaCallStaticBooleanMethod(&slot, c, "m", "(I)Z", 1), 0);
    EXPECT_EQ(Take(slot), no_env);
    EXPECT_EQ(JavaGetStaticIntField(&slot, c, "F"), -1001);
    EXPECT_EQ(Take(slot), no_env);
    EXPECT_EQ(JavaGetStaticShortField(&slot, c, "F"), -1001);
    EXPECT_EQ(Take(slot), no_env);
    // Without a slot the failure value alone.
    EXPECT_EQ(JavaCallIntMethod(nullptr, c, o, "m", "()I"), -1001);
    // Twelve calls with a slot and one without: each reached the guard once and was refused there.
    EXPECT_EQ(Refused(), 13u);
    ExpectNoneLeftOpen();
}

TEST_F(NoVm, MissingClassObjectOrNameIsAnInternalFaultFoundBeforeThePreparation) {
    struct Case {
        JavaRef cls, object;
        const char* name;
    };
    // Each case leaves out exactly one argument, so a dropped check on any of the three shows up
    // by itself.
    const Case cases[] = {{nullptr, Fake(2), "m"}, {Fake(1), nullptr, "m"}, {Fake(1), Fake(2), nullptr}};
    for (const Case& k : cases) {
        char* slot = nullptr;
        EXPECT_EQ(JavaCallIntMethod(&slot, k.cls, k.object, k.name, "()I"), -1001);
        EXPECT_EQ(Take(slot), "LCJDBC Internal Exception");
        // The byte call keeps its 23 whatever the cause; only the text differs from that of a
        // refused thread.
        EXPECT_EQ(JavaCallByteMethod(&slot, k.cls, k.object, k.name, "()B"), 23);
        EXPECT_EQ(Take(slot), "LCJDBC Internal Exception");
    }
    char* slot = nullptr;
    EXPECT_EQ(JavaGetStaticIntField(&slot, nullptr, "F"), -1001);
    EXPECT_EQ(Take(slot), "LCJDBC Internal Exception");
    // The guard counts a refusal for each call that reaches it without a VM, so zero here proves
    // that the argument check comes first.
    EXPECT_EQ(Refused(), 0u);
    ExpectNoneLeftOpen();
}

// These operations have no error slot, so the return value is the only sign of failure, and it
// differs by kind: null for references, -1 for lengths and copies, 0 for an array store.
TEST_F(NoVm, ReferencesStringsArraysAndBytesFailQuietly) {
    EXPECT_EQ(JavaFindClass("java/lang/String"), nullptr);
    EXPECT_EQ(JavaNewHandle(Fake(3)), nullptr);
    EXPECT_EQ(JavaNewString("text"), nullptr);
    EXPECT_EQ(JavaStringLength(Fake(3)), -1);
    char buffer[8] = "kept";
    // For this call 0 means copied and a positive number is the size needed, so a failure has to
    // be negative.
    EXPECT_EQ(JavaStringToC(Fake(3), buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "kept");  // never emptied
    std::string text = "old";
    EXPECT_EQ(JavaStringToText(Fake(3), text), -1);
    EXPECT_EQ(JavaNewStringArray(3), nullptr);
    // The opposite sense to the string copies: a store answers 1 when done and 0 when it failed.
    EXPECT_EQ(JavaSetArrayElement(Fake(3), 0, nullptr), 0);
    EXPECT_EQ(JavaNewObject(Fake(1)), nullptr);
    EXPECT_EQ(JavaNewObjectV(Fake(1), "(I)", 1), nullptr);
    EXPECT_EQ(GetThreadJniEnv(), nullptr);
    JavaFreeHandle(Fake(3));  // nothing happens
    JavaByteArray bytes(16);
    // The constructor cannot report a failure. A null Handle is its sign, and later copies must
    // fail on it without changing Length.
    EXPECT_EQ(bytes.Handle, nullptr);
    EXPECT_EQ(bytes.CopyIn("abc", 3), kJavaFail);
    EXPECT_EQ(bytes.Length, 0u);
    ExpectNoneLeftOpen();
}

TEST_F(NoVm, ExceptionTextWithoutEnvironmentReportsOne) {
    char* slot = nullptr;
    // The 1 goes together with a filled slot, which the caller then has to free, as Take does.
    EXPECT_EQ(JavaExceptionText(&slot, nullptr), 1);
    EXPECT_EQ(Take(slot), "LCJDBC Exception RNI Environment not available");
}

TEST_F(NoVm, ByteArrayOfCapacityZeroHasNoArrayAndEveryCopyFails) {
    JavaByteArray empty(0);
    EXPECT_EQ(empty.Handle, nullptr);
    // Even a copy of no bytes fails: success depends on there being an array, not on whether the
    // bytes would fit.
    EXPECT_EQ(empty.CopyIn(nullptr, 0), kJavaFail);
    char out[1];
    EXPECT_EQ(empty.CopyOut(out, sizeof out), kJavaFail);
    EXPECT_EQ(Refused(), 0u);  // no array is even tried
}

// Capability 296 goes through LC_DB_Rout without a connection.
uintptr_t Capability296(bool sunbridge_answer) {
    TransactionBlock* tb = lchost_block_create(nullptr);
    tb->RequestCode = 296;
    // A value that is not a possible answer here: a 0 read back after LC_DB_Rout must have been
    // written by the request, not left over.
    tb->ResultValue = 77;
    if (sunbridge_answer) {
        // Starts from 0 for the opposite reason: the 1 expected of sunbridge must have been
        // written by the query.
        tb->ResultValue = 0;
        dbi::QueryCapabilityAs(tb, dbi::CapabilityBuild::kSunbridge);
    } else {
        LC_DB_Rout(tb);
    }
    // Read out before the block is freed, since the value lives inside it.
    uintptr_t value = tb->ResultValue;
    lchost_block_free(tb);
    return value;
}

TEST(MsbridgeBuild, DoesNotAnswerCapability296EvenInsideTheApplicationServer) {
    // Stops the compilation if the test is built for another capability build, where the
    // expectations below would not hold.
    static_assert(dbi::kThisCapabilityBuild == dbi::CapabilityBuild::kMsbridge, "built as msbridge");
    // The flag outlives this test, so it is set back to 0 below. With it on, sunbridge answers 1
    // while msbridge answers 0 either way.
    lchost_set_hosted_by_app_server(1);
    EXPECT_EQ(Capability296(false), 0u);
    EXPECT_EQ(Capability296(true), 1u);  // sunbridge's answer, for contrast
    lchost_set_hosted_by_app_server(0);
    EXPECT_EQ(Capability296(false), 0u);
}

// The library as the run-time and the environment load it.
class Library : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = plat::LoadLibrary(LC_MSBRIDGE_LIBRARY);
        ASSERT_NE(module_, nullptr) << LC_MSBRIDGE_LIBRARY;
    }
    void TearDown() override {
        // TearDown also runs after a fatal failure in SetUp, when there may be no module to free.
        if (module_) plat::FreeLibrary(module_);
    }
    plat::ModuleHandle module_ = nullptr;
};

TEST_F(Library, ExportsTheRequestRoutineAndTheProfileEntry) {
    EXPECT_NE(plat::GetProcAddress(module_, "LC_DB_Rout"), nullptr);
    EXPECT_NE(plat::GetProcAddress(module_, "ProfileControlInfo"), nullptr);
    // The bridge itself stays inside.
    EXPECT_EQ(plat::GetProcAddress(module_, "JavaCallIntMethod"), nullptr);
    EXPECT_EQ(plat::GetProcAddress(module_, "PrepareThreadForJava"), nullptr);
}

TEST_F(Library, ProfileEntryNamesTheMsVmAndHasSixPages) {
    using Entry = int32_t(LC_CALL*)(int32_t, ProfileControlInfoRecord*);
    // The pointer is valid only while the module stays loaded, which the fixture ensures until the
    // test body has ended.
    auto entry = reinterpret_cast<Entry>(plat::GetProcAddress(module_, "ProfileControlInfo"));
    ASSERT_NE(entry, nullptr);
    // Request 6 is answered without a record, so null is accepted here.
    EXPECT_EQ(entry(6, nullptr), 1511);
    ProfileControlInfoRecord info;
    std::memset(&info, 0, sizeof info);
    // Pages count from zero, so 5 is the sixth and last. Request 3 answers the index of a page
    // that exists and -1 for one that does not.
    info.Index = 5;
    EXPECT_EQ(entry(3, &info), 5);
    std::memset(&info, 0, sizeof info);
    info.Index = 6;
    EXPECT_EQ(entry(3, &info), -1);
}

TEST_F(Library, ProfileEntryDoesNotFindTheKeysOfTheApplicationServerPage) {
    using Entry = int32_t(LC_CALL*)(int32_t, ProfileControlInfoRecord*);
    auto entry = reinterpret_cast<Entry>(plat::GetProcAddress(module_, "ProfileControlInfo"));
    ASSERT_NE(entry, nullptr);
    for (const char* key : {"CacheName", "UseContextObject"}) {
        ProfileControlRow row;
        std::memset(&row, 0, sizeof row);
        // Copies at most one byte less than the field, so the zero from the memset above always
        // ends the key.
        std::strncpy(row.Key, key, sizeof row.Key - 1);
        ProfileControlInfoRecord info;
        std::memset(&info, 0, sizeof info);
        // The search reads the key from this row and writes the control's number back into it.
        info.Rows = &row;
        EXPECT_EQ(entry(5, &info), 6) << key;  // six pages searched
        // Copied to a local first, because the macro would bind a reference to the packed field.
        // The row was zeroed, so the all-ones value was written by the search.
        uint32_t control = row.ControlId;
        EXPECT_EQ(control, 0xFFFFFFFFu) << key;
    }
    // A key of the first page is found.
    ProfileControlRow row;
    std::memset(&row, 0, sizeof row);
    std::strncpy(row.Key, "AutoCommit", sizeof row.Key - 1);
    ProfileControlInfoRecord info;
    std::memset(&info, 0, sizeof info);
    info.Rows = &row;
    // For request 5, -1 means found, and a miss gives the number of pages searched. In request 3
    // the same -1 means there is no such page.
    EXPECT_EQ(entry(5, &info), -1);
    uint32_t control = row.ControlId;
    EXPECT_EQ(control, 1057u);
}

// The build holds no application-server page at all: no dialog template
// 1007, no seventh page, not even when asked as sunbridge would be.
TEST(Build, HoldsNoApplicationServerPage) {
    // Shows that the lookup itself works, so the null for the next template means it is absent.
    EXPECT_NE(dbi::FindDialogTemplate(dbi::kDlgOptions), nullptr);
    EXPECT_EQ(dbi::FindDialogTemplate(dbi::kDlgAppServer), nullptr);
    EXPECT_NE(dbi::ProfilePage(5), nullptr);
    EXPECT_EQ(dbi::ProfilePage(6), nullptr);
    // The search is given sunbridge's larger page count, so the key is missing because no page
    // holds it, not because the search stopped early.
    EXPECT_EQ(dbi::FindProfileRowByKey("ReleaseConnectionOption", dbi::kSunbridgePageCount), nullptr);
    ProfileControlInfoRecord info;
    std::memset(&info, 0, sizeof info);
    info.Index = 6;
    EXPECT_EQ(dbi::ProfileControlInfoAs(dbi::ProfileBuild::kSunbridge, 3, &info), -1);
    const ProfileControlRow* rows = info.Rows;  // a packed field, read by value
    EXPECT_EQ(rows, nullptr);
}

}  // namespace
