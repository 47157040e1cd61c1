// libsunbridge exports ProfileControlInfo by its plain name.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "dbi/profile/profile_records.h"
#include "platform/dynlib.h"

namespace {

typedef int32_t(LC_CALL* ProfileControlInfoEntry)(int32_t request, ProfileControlInfoRecord* info);

TEST(ProfileControlExport, TheLibraryAnswersThroughItsExport) {
    plat::ModuleHandle module = plat::LoadLibrary(SUNBRIDGE_PATH);
    ASSERT_NE(module, nullptr) << SUNBRIDGE_PATH;
    auto entry = reinterpret_cast<ProfileControlInfoEntry>(plat::GetProcAddress(module, "ProfileControlInfo"));
    ASSERT_NE(entry, nullptr);
    ProfileControlInfoRecord info;
    std::memset(&info, 0, sizeof info);
    EXPECT_EQ(entry(6, &info), 1510);
    info.Index = 2;
    EXPECT_EQ(entry(3, &info), 2);
    int32_t dialog = info.Answer;
    EXPECT_EQ(dialog, 1003);
    EXPECT_EQ(entry(42, &info), -1);
    // Left loaded: the VM library it brings allocates in its initializers
    // and keeps that to the end of the process, which the leak checker
    // names only while the library is still mapped (see lsan_libjvm.supp).
}

}  // namespace
