// Where the user's registry lives when no host chose a store: the process
// environment decides, and the current folder is never used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "key_support.h"
#include "platform/env.h"
#include "runcore/registry.h"

namespace {

TEST(RegistryDefault, FollowsTheEnvironment) {
    // A configuration folder that the system sets at process start (wine
    // sets APPDATA) is named to the test instead, and set here.
    std::string variable, folder;
    if (plat::GetEnv("LC_TEST_CONFIG_VARIABLE", variable) && plat::GetEnv("LC_TEST_CONFIG_FOLDER", folder)) {
        ASSERT_TRUE(plat::SetEnv(variable.c_str(), folder.c_str()));
    }
    const char* expected = std::getenv("LC_EXPECTED_REGISTRY_FILE");
    ASSERT_NE(expected, nullptr);
    std::string file(expected);
    std::filesystem::remove(file);
    {
        Ref<LCIKey> key;
        ASSERT_EQ(OpenLCIRegistryKey(kLciHkeyCurrentUser, Text("Software\\Test"), kLciKeyAllAccess,
                                     key.out()),
                  kLciOk);
        ASSERT_EQ(key->SetValue(Text("Where"), Text("here")), kLciOk);
    }
    char path[4096];
    lcreg_file_path(path, sizeof path);
    EXPECT_EQ(std::string(path), file);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    EXPECT_FALSE(std::filesystem::exists("registry.lcreg"));
    std::filesystem::remove(file);
}

}  // namespace
