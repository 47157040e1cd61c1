// Where the user's registry lives when no host chose a store: the process
// environment decides, and the current folder is never used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "key_support.h"
#include "runcore/registry.h"

namespace {

TEST(RegistryDefault, FollowsTheEnvironment) {
    const char* expected = std::getenv("LC_EXPECTED_REGISTRY_FILE");
    ASSERT_NE(expected, nullptr);
    std::string file(expected);
    unlink(file.c_str());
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
    EXPECT_EQ(access(file.c_str(), R_OK), 0);
    EXPECT_EQ(access("registry.lcreg", F_OK), -1);
    unlink(file.c_str());
}

}  // namespace
