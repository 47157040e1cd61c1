// A metadata wrapper over no Java object whose profile has values of the
// test's own, set in the in-memory registry under "Host\lcjdbc\<product>".
#ifndef LC_TESTS_CATALOG_LIST_META_SUPPORT_H
#define LC_TESTS_CATALOG_LIST_META_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../profile/key_support.h"
#include "dbi/core/metadata.h"
#include "runcore/registry.h"

// One profile value: section, key and text.
struct ProfileValue {
    std::string Section;  // "" for the product's own section
    std::string Key;      // the value's name
    std::string Text;     // the value
};

// Owns one reference to a VM-less metadata wrapper of product `product`
// whose profile holds `values` (in a fresh in-memory registry).
class ProfiledMetaData {
public:
    ProfiledMetaData(const char* product, const std::vector<ProfileValue>& values) {
        lcreg_use_memory();
        for (const ProfileValue& v : values) {
            const std::string path =
                std::string("Host\\lcjdbc\\") + (v.Section.empty() ? product : v.Section.c_str());
            Ref<LCIKey> section;
            EXPECT_EQ(OpenLCIRegistryKey(kLciHkeyCurrentUser, Text(path.c_str()), kLciKeyAllAccess,
                                         section.out()),
                      kLciOk);
            EXPECT_EQ(section->SetValue(Text(v.Key.c_str()), Text(v.Text.c_str())), kLciOk);
        }
        Ref<LCIKey> lcjdbc;
        EXPECT_EQ(OpenLCIRegistryKey(kLciHkeyCurrentUser, Text("Host\\lcjdbc"), kLciKeyAllAccess,
                                     lcjdbc.out()),
                  kLciOk);
        meta_ = (new CLCJdbcDatabaseMetaData("jdbc:test:", "test.Driver", product, lcjdbc.get()))
                    ->AddRef();
    }
    ~ProfiledMetaData() { meta_->Release(); }
    ProfiledMetaData(const ProfiledMetaData&) = delete;
    ProfiledMetaData& operator=(const ProfiledMetaData&) = delete;

    CLCJdbcDatabaseMetaData* get() const { return meta_; }

private:
    CLCJdbcDatabaseMetaData* meta_;  // one reference
};

#endif
