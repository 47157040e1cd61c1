// msbridge with a VM in the process. msbridge never starts one, so the test
// process does, the way the VM's own host would: then every bridge call
// prepares the calling thread and releases it again, a SELECT runs through
// LC_DB_Rout on H2, and the bridge operations answer as the RNI build does.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "connection.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/javabridge.h"
#include "dbi/core/ptrlist.h"
#include "dbi/core/rowset.h"
#include "dbi/core/session.h"
#include "dbi/rni/rni_layer.h"

namespace {

// Starts the process's VM once, with CLASSPATH and LC_JVM_OPTIONS.
void StartVm() {
    static bool started = [] {
        std::vector<std::string> options;
        const char* cp = std::getenv("CLASSPATH");
        options.push_back(std::string("-Djava.class.path=") + (cp ? cp : ""));
        if (const char* extra = std::getenv("LC_JVM_OPTIONS")) {
            std::istringstream words(extra);
            for (std::string w; words >> w;) options.push_back(w);
        }
        std::vector<JavaVMOption> vm_options(options.size());
        for (size_t i = 0; i < options.size(); ++i) {
            vm_options[i].optionString = const_cast<char*>(options[i].c_str());
            vm_options[i].extraInfo = nullptr;
        }
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(vm_options.size());
        args.options = vm_options.data();
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        void* env = nullptr;
        return JNI_CreateJavaVM(&vm, &env, &args) == JNI_OK;
    }();
    ASSERT_TRUE(started);
}

// The guard's counts since the fixture began.
class WithVm : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartVm(); }
    void SetUp() override { before_ = RniGetGuardCounts(); }
    uint64_t Prepared() const { return RniGetGuardCounts().Prepared - before_.Prepared; }
    uint64_t Unprepared() const { return RniGetGuardCounts().Unprepared - before_.Unprepared; }
    uint64_t Refused() const { return RniGetGuardCounts().Refused - before_.Refused; }
    uint64_t Unguarded() const { return RniGetGuardCounts().Unguarded - before_.Unguarded; }
    RniGuardCounts before_{};
};

// The slot's text, freed.
std::string Take(char*& slot) {
    std::string text = slot ? slot : "<none>";
    JavaFreeErrorText(slot);
    slot = nullptr;
    return text;
}

// A 4-byte integer variable's value.
int32_t Int(const stmttest::Bound& b) {
    int32_t v;
    std::memcpy(&v, b.data.data(), sizeof v);
    return v;
}

// A text variable's value.
std::string Text(const stmttest::Bound& b) { return reinterpret_cast<const char*>(b.data.data()); }

using Msbridge = WithVm;

TEST_F(Msbridge, SelectThroughLcDbRoutOnH2WithEveryBridgeCallGuarded) {
    {
        stmttest::Connection conn(stmttest::kDatabases[0], "msbridge_select");
        ASSERT_TRUE(conn.connected()) << conn.Error();
        conn.Exec("create table t (a integer, b varchar(10))");
        conn.Exec("insert into t values (1, 'one'), (2, 'two')");
        std::vector<stmttest::Bound> v;
        ASSERT_EQ(conn.Describe("select a, b from t order by a", &v), 0) << conn.Error();
        ASSERT_EQ(v.size(), 2u);
        ASSERT_EQ(conn.Request(23), 0) << conn.Error();
        EXPECT_EQ(Int(v[0]), 1);
        EXPECT_EQ(Text(v[1]), "one");
        ASSERT_EQ(conn.Request(23), 0) << conn.Error();
        EXPECT_EQ(Int(v[0]), 2);
        EXPECT_EQ(Text(v[1]), "two");
        EXPECT_EQ(conn.Request(23), 1);
        // A table list with a type filter hands Java a String[] whose
        // elements were stored directly.
        ExtensionBlock* ext = ExtensionOf(conn.block());
        ASSERT_TRUE(ext && ext->Session);
        PtrList types;
        char table_type[] = "TABLE";
        types.AddTail(table_type);
        CLCJdbcRowSet* raw = nullptr;
        ASSERT_EQ(ext->Session->GetTableList(&raw, nullptr, "T", &types, nullptr), 0);
        std::unique_ptr<CLCJdbcRowSet> tables(raw);
        int more = 0;
        char name[64] = "";
        ASSERT_EQ(tables->FetchNext(&more), 0);
        ASSERT_EQ(more, 1);
        ASSERT_EQ(tables->GetColumnString("TABLE_NAME", name, sizeof name), 0);
        EXPECT_STREQ(name, "T");
        tables.reset();
        // An error of the driver comes back through the exception text.
        EXPECT_NE(conn.Request(2, "select nothing from nowhere"), 0);
        EXPECT_NE(conn.Error().find("NOWHERE"), std::string::npos) << conn.Error();
    }
    EXPECT_GT(Prepared(), 50u);
    EXPECT_EQ(Prepared(), Unprepared());
    EXPECT_EQ(Refused(), 0u);
    EXPECT_EQ(Unguarded(), 0u);  // no RNI call outside a guard
    EXPECT_EQ(RniPreparedDepth(), 0);
}

TEST_F(Msbridge, TheLayerRefusesCallsOnAThreadThatIsNotPrepared) {
    EXPECT_EQ(FindClass(nullptr, "java/lang/String", 0), nullptr);
    EXPECT_EQ(makeJavaString("x", 1), nullptr);
    EXPECT_EQ(Unguarded(), 2u);
    char frame[kRniThreadFrameSize];
    ASSERT_TRUE(PrepareThreadForJava(frame));
    EXPECT_NE(FindClass(nullptr, "java/lang/String", 0), nullptr);
    UnprepareThreadForJava(frame);
    EXPECT_EQ(Unguarded(), 2u);
}

TEST_F(Msbridge, EachOperationPreparesTheThreadAndInnerOperationsPrepareAgain) {
    JavaRef s = JavaNewString("0123456789");
    EXPECT_EQ(Prepared(), 1u);
    char small[10];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(JavaStringToC(s, small, sizeof small), 11);  // the length only
    EXPECT_EQ(small[0], 'x');                                // untouched
    EXPECT_EQ(Prepared(), 2u);
    char fits[11];
    EXPECT_EQ(JavaStringToC(s, fits, sizeof fits), 0);  // the length, then the text
    EXPECT_STREQ(fits, "0123456789");
    EXPECT_EQ(Prepared(), 4u);
    JavaReleaseLocal(s);  // nothing to do, nothing prepared
    EXPECT_EQ(Prepared(), 4u);
    EXPECT_EQ(Unprepared(), 4u);
}

TEST_F(Msbridge, OtherThreadsArePreparedPerCallToo) {
    JavaRef cls = JavaFindClass("java/lang/String");
    JavaRef held = JavaNewHandle(cls);
    ASSERT_NE(held, nullptr);
    int length = -2;
    std::thread other([&] {
        JavaRef s = JavaNewString("abc");
        // The held class only has to be there: the VM uses the object's own.
        length = JavaCallIntMethodOnLocal(nullptr, held, s, "length", "()I");
        EXPECT_EQ(RniPreparedDepth(), 0);
    });
    other.join();
    EXPECT_EQ(length, 3);
    JavaFreeHandle(held);
    EXPECT_EQ(Prepared(), Unprepared());
}

// A probe object held as the wrappers hold theirs.
class Probe : public WithVm {
protected:
    void SetUp() override {
        WithVm::SetUp();
        JavaRef local_class = JavaFindClass("com/velmor/loomcraft/jdbc/test/BridgeProbe");
        ASSERT_NE(local_class, nullptr);
        cls_ = JavaNewHandle(local_class);
        obj_ = JavaNewHandle(JavaNewObjectV(local_class, "(I)", 40));
        ASSERT_NE(obj_, nullptr);
    }
    void TearDown() override {
        JavaFreeHandle(obj_);
        JavaFreeHandle(cls_);
        EXPECT_EQ(Prepared(), Unprepared());
        EXPECT_EQ(Unguarded(), 0u);
    }
    JavaRef cls_ = nullptr, obj_ = nullptr;
};

TEST_F(Probe, TypedResultsComeFromTheWideResult) {
    char* slot = nullptr;
    EXPECT_EQ(JavaCallIntMethod(&slot, cls_, obj_, "Int", "(I)I", 2), 42);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(JavaCallShortMethod(&slot, cls_, obj_, "Short", "(S)S", -7), -14);
    EXPECT_EQ(JavaCallFloatMethod(&slot, cls_, obj_, "Float", "(F)F", 5.0), 2.5f);
    EXPECT_EQ(JavaCallDoubleMethod(&slot, cls_, obj_, "Double", "(D)D", 1.5), 4.5);
    EXPECT_EQ(JavaCallByteMethod(&slot, cls_, obj_, "Byte", "(I)B", -3), -3);
    EXPECT_EQ(JavaCallBooleanMethod(&slot, cls_, obj_, "Boolean", "(I)Z", 9), 1);
    JavaRef echoed = JavaCallObjectMethod(&slot, cls_, obj_, "Echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                          JavaNewString("h\xC3\xA9llo"));
    std::string text;
    EXPECT_EQ(JavaStringToText(echoed, text), 0);
    EXPECT_EQ(text, "h\xC3\xA9llo");
    EXPECT_EQ(JavaStringLength(echoed), 5);
    EXPECT_EQ(JavaCallStaticBooleanMethod(&slot, cls_, "IsPositive", "(I)Z", 3), 1);
    EXPECT_EQ(JavaGetStaticIntField(&slot, cls_, "INT_FIELD"), 4711);
    EXPECT_EQ(JavaGetStaticShortField(&slot, cls_, "SHORT_FIELD"), -12);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(Probe, StringsAreNeverCutAndKeepTheirZeroCharacters) {
    // Two characters of two bytes each: short in characters, long in bytes.
    JavaRef wide = JavaNewString("\xC3\xA9\xC3\xA9");
    char four[4];
    std::memset(four, 'x', sizeof four);
    EXPECT_EQ(JavaStringToC(wide, four, sizeof four), 5);  // the size it needs
    EXPECT_EQ(four[0], '\0');                               // nothing of it written
    char five[5];
    EXPECT_EQ(JavaStringToC(wide, five, sizeof five), 0);
    EXPECT_STREQ(five, "\xC3\xA9\xC3\xA9");
    char* slot = nullptr;
    JavaRef joined = JavaCallObjectMethod(&slot, cls_, obj_, "Joined",
                                          "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                                          JavaNewString("ab"), JavaNewString("\xC3\xA9"));
    ASSERT_EQ(slot, nullptr);
    std::string text;
    EXPECT_EQ(JavaStringToText(joined, text), 0);
    EXPECT_EQ(text, std::string("ab\0\xC3\xA9", 5));
    char room[6];
    std::memset(room, 'x', sizeof room);
    EXPECT_EQ(JavaStringToC(joined, room, sizeof room), 0);
    EXPECT_EQ(std::string(room, 6), std::string("ab\0\xC3\xA9\0", 6));
    EXPECT_EQ(JavaStringToC(joined, room, 5), 6);  // four units fit, five bytes do not
}

TEST_F(Probe, ExceptionsGiveTheirTextAndTheFailureValue) {
    char* slot = nullptr;
    // The byte call fails with 23, as the RNI build always has.
    EXPECT_EQ(JavaCallByteMethod(&slot, cls_, obj_, "NoSuchByte", "(I)B", 1), 23);
    EXPECT_NE(Take(slot).find("NoSuchMethodError"), std::string::npos);
    EXPECT_EQ(JavaCallIntMethod(&slot, cls_, obj_, "Throw", "(Ljava/lang/String;)I", JavaNewString("bad thing")),
              -1001);
    EXPECT_EQ(Take(slot), "java.lang.IllegalArgumentException: bad thing");
    EXPECT_EQ(JavaCallIntMethod(&slot, cls_, obj_, "ThrowWithBadToString", "()I"), -1001);
    EXPECT_EQ(Take(slot), "LCJDBC Unknown Exception");
    // A slotless failure leaves the exception pending; the next call with a
    // slot clears it before its own work.
    EXPECT_EQ(JavaCallIntMethod(nullptr, cls_, obj_, "Throw", "(Ljava/lang/String;)I", JavaNewString("x")), 0);
    EXPECT_EQ(JavaCallIntMethod(&slot, cls_, obj_, "Int", "(I)I", 1), 41);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(JavaGetStaticIntField(&slot, cls_, "NO_FIELD"), -1001);
    EXPECT_EQ(Take(slot), "LCJDBC Internal Exception");
}

TEST_F(Probe, StringArraysStartNullAndCheckTheirIndex) {
    JavaRef array = JavaNewStringArray(3);
    ASSERT_NE(array, nullptr);
    const auto* head = reinterpret_cast<const RniArrayHeader*>(array);
    uint32_t count = head->Count;
    EXPECT_EQ(count, 3u);
    auto* elements = static_cast<RniObject*>(RniArrayElements(reinterpret_cast<RniObject>(array)));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(elements[i], nullptr);
    JavaRef value = JavaNewString("v");
    EXPECT_EQ(JavaSetArrayElement(array, 3, value), 0);
    EXPECT_EQ(JavaSetArrayElement(array, -1, value), 0);
    EXPECT_EQ(JavaSetArrayElement(array, 2, value), 1);
    EXPECT_EQ(elements[2], reinterpret_cast<RniObject>(value));
}

TEST_F(Probe, ByteArraysCopyBothWaysAndThroughJava) {
    JavaByteArray bytes(4);
    ASSERT_NE(bytes.Handle, nullptr);
    EXPECT_EQ(bytes.CopyIn("wxyz", 5), kJavaFail);  // more than the capacity
    ASSERT_EQ(bytes.CopyIn("abcd", 4), kJavaOk);
    EXPECT_EQ(bytes.Length, 4u);
    // Read by Java through a stream, as a bound stream would be.
    JavaRef stream_class = JavaFindClass("java/io/ByteArrayInputStream");
    JavaRef stream = JavaNewObjectV(stream_class, "([B)", bytes.Handle);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(JavaCallIntMethodOnLocal(nullptr, stream_class, stream, "read", "()I"), 'a');
    // Written by Java into the array, as a fetch block is.
    JavaByteArray target(4);
    EXPECT_EQ(JavaCallIntMethodOnLocal(nullptr, stream_class, stream, "read", "([B)I", target.Handle), 3);
    target.Length = 3;
    char out[4] = {};
    EXPECT_EQ(target.CopyOut(out, 2), kJavaFail);  // no room
    ASSERT_EQ(target.CopyOut(out, sizeof out), kJavaOk);
    EXPECT_EQ(std::string(out, 3), "bcd");
}

}  // namespace
