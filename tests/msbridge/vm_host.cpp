// The test process as the VM's host: msbridge never starts a VM, so a test
// that runs other folders' JVM tests through msbridge starts one first, and
// checks at the end that every call into the VM was guarded.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "dbi/rni/rni_layer.h"

namespace {

// Starts the VM with CLASSPATH and LC_JVM_OPTIONS before the first test.
class VmHost : public ::testing::Environment {
public:
    void SetUp() override {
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
        ASSERT_EQ(JNI_CreateJavaVM(&vm, &env, &args), JNI_OK);
    }
    // Every call into the VM was made inside a bridge operation's guard, and
    // every preparation was released.
    void TearDown() override {
        RniGuardCounts counts = RniGetGuardCounts();
        EXPECT_GT(counts.Prepared, 0u);
        EXPECT_EQ(counts.Prepared, counts.Unprepared);
        EXPECT_EQ(counts.Unguarded, 0u);
        EXPECT_EQ(counts.Refused, 0u);
    }
};

const auto* const kVmHost = ::testing::AddGlobalTestEnvironment(new VmHost);

}  // namespace
