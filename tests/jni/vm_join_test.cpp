// A process whose VM was made before the bridge's first call: the bridge
// joins it by attaching and starts none of its own.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <thread>

#include "dbi/core/javabridge.h"
#include "dbi/jni/jni_env.h"
#include "platform/env.h"

namespace {

TEST(VmJoin, BridgeJoinsAVmMadeBeforeItsFirstCall) {
    std::string cp;
    ASSERT_TRUE(plat::GetEnv("CLASSPATH", cp));
    std::string option = "-Djava.class.path=" + cp;
    JavaVMOption options[1];
    options[0].optionString = const_cast<char*>(option.c_str());
    options[0].extraInfo = nullptr;
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = 1;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    void* own_env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&vm, &own_env, &args), JNI_OK);

    JavaEnv env = GetThreadJniEnv();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(env), own_env);  // the same thread's environment
    EXPECT_FALSE(lcjni::LastVmStart().attempted);       // no start was tried

    JavaRef cls = JavaFindClass("com/velmor/loomcraft/jdbc/LcjdbcSession");
    EXPECT_NE(cls, nullptr);
    JavaReleaseLocal(cls);

    std::thread([&] {
        JNIEnv* other = reinterpret_cast<JNIEnv*>(GetThreadJniEnv());
        ASSERT_NE(other, nullptr);
        JavaVM* joined = nullptr;
        other->GetJavaVM(&joined);
        EXPECT_EQ(joined, vm);
    }).join();
    EXPECT_FALSE(lcjni::LastVmStart().attempted);
}

}  // namespace
