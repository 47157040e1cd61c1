// Helpers shared by the generator tests: fixture descriptions, texts of
// run-time strings and snapshots of the live-object counters.
#ifndef LC_TESTS_CPPGEN_TEST_SUPPORT_H
#define LC_TESTS_CPPGEN_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include "cppgen/cpp_emitters.h"
#include "cppgen/results.h"
#include "runcore/reflection.h"

namespace cppgen_test {

// Text of a fixture description.
inline std::string FixtureText(const std::string& name) {
    std::ifstream in(std::string(LC_TEST_SOURCE_DIR) + "/fixtures/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads a fixture; fails the test when it does not load.
inline lcg::Ref<LCIClassLibrary> LoadFixture(const std::string& name) {
    lcg::Ref<LCIClassLibrary> lib;
    lcg::Ref<LCIString> error;
    int32_t r = LoadLCIClassLibrary(FixtureText(name).c_str(), lib.out(), error.out());
    const char* text = "";
    if (error) error->GetValue(&text);
    EXPECT_GE(r, 0) << name << ": " << text;
    return lib;
}

// Text of a string the caller keeps; "<null>" for none.
inline std::string Text(LCIString* s) {
    const char* text = nullptr;
    if (!s || s->GetValue(&text) < 0 || !text) return "<null>";
    return text;
}

// A new string of `text` (owned by the holder).
inline lcg::Ref<LCIString> Str(const char* text) {
    lcg::Ref<LCIString> s;
    CreateLCIString(text, s.out());
    return s;
}

// The live-object counters of every kind.
using Counts = std::array<long, kLcObjKindCount>;

inline Counts LiveCounts() {
    Counts c{};
    for (int k = 0; k < kLcObjKindCount; ++k) c[k] = lcobj_live_count(k);
    return c;
}

// Makes every emitter class name, which lives until the module unloads, so
// that it does not count as left over by the code under test.
inline void MakeEmitterClassNames() {
    int32_t (*accessors[])(LCIString**) = {
        &LCCPPEnumerationHeaderEmitter::GetEmitterClassName, &LCCPPClassHeaderEmitter::GetEmitterClassName,
        &LCCPPClassSourceEmitter::GetEmitterClassName,       &LCCPPVariableHeaderEmitter::GetEmitterClassName,
        &LCCPPVariableSourceEmitter::GetEmitterClassName,    &LCCPPScriptHeaderEmitter::GetEmitterClassName,
        &LCCPPScriptSourceEmitter::GetEmitterClassName};
    for (auto accessor : accessors) {
        lcg::Ref<LCIString> name;
        accessor(name.out());
    }
}

}  // namespace cppgen_test

#endif
