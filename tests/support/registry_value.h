// Writes one value into the in-memory registry for a test: the key is opened
// (made when missing) under the current user's hive. Header-only, so tests
// that start no VM can use it without the JVM support library.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runcore/lcikey.h"
#include "runcore/lcitext.h"
#include "runcore/registry.h"

namespace lctest {

inline void WriteRegistryValue(const std::string& keyPath, const char* key, const char* value) {
    LCIText* text = nullptr;
    ASSERT_GE(CreateLCIText(keyPath.c_str(), &text), 0);
    LCIKey* opened = nullptr;
    int32_t hr = OpenLCIRegistryKey(kLciHkeyCurrentUser, text, kLciKeyAllAccess, &opened);
    text->Release();
    ASSERT_GE(hr, 0) << keyPath;
    LCIText* name = nullptr;
    LCIText* data = nullptr;
    CreateLCIText(key, &name);
    CreateLCIText(value, &data);
    EXPECT_GE(opened->SetValue(name, data), 0) << key;
    name->Release();
    data->Release();
    opened->Release();
}

}  // namespace lctest
