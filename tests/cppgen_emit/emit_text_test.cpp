// The emitters' texts compared with golden files, and what they leave
// behind.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "emit_support.h"

using cppgen_test::LiveCounts;
using cppgen_test::MakeEmitterClassNames;
using emit_test::EmitWith;
using emit_test::Ref;
using emit_test::Emitted;

namespace {

// Which text a case writes.
enum class What { kEnumHeader, kClassHeader, kClassSource };

// One golden case.
struct TextCase {
    const char* label;    // test name
    const char* type;     // enumeration or class of proxy.desc
    What what;            // emitter
    bool members;         // class: nodes for every variable and script
    const char* prefix;   // class-name prefix
    const char* golden;   // file under golden/
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing case by its
// label. Without it, the struct would be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.label; }

class GoldenTexts : public ::testing::TestWithParam<TextCase> {};

// Emits one case's text.
Emitted EmitCase(LCIClassLibrary* lib, const TextCase& c, LCGNameValueList& options) {
    // The enumeration branch returns early and never reads `members`. The type reference and the
    // node are locals, so both are gone before the caller compares live counts.
    if (c.what == What::kEnumHeader) {
        Ref<LCITypeDef> type;
        // EXPECT is used here and for the class lookup because the ASSERT macros work only in
        // functions that return void.
        EXPECT_EQ(lib->FindType(c.type, type.out()), 0);
        LCCPPEnumerationDef node(type.get(), 0);
        return EmitWith(node, &LCCPPEnumerationHeaderEmitter::GetEmitterClassName, options);
    }
    Ref<LCIClassDef> cls;
    EXPECT_EQ(lib->FindClass(c.type, cls.out()), 0);
    // Either choice gives an owning pointer, so the node lives through the emitter's run and is
    // destroyed on return.
    auto node = c.members ? emit_test::ClassNode(cls.get()) : std::make_unique<LCCPPClassDef>(cls.get(), 0);
    return EmitWith(*node,
                    c.what == What::kClassHeader ? &LCCPPClassHeaderEmitter::GetEmitterClassName
                                                 : &LCCPPClassSourceEmitter::GetEmitterClassName,
                    options);
}

TEST_P(GoldenTexts, MatchTheGoldenFileAndReleaseEverything) {
    const TextCase& c = GetParam();
    // Runs before the LiveCounts snapshot, so whatever it creates stays outside the final
    // comparison.
    MakeEmitterClassNames();
    auto lib = emit_test::Load("proxy.desc");
    ASSERT_TRUE(lib);
    LCGNameValueList options;
    emit_test::SetPrefix(options, c.prefix);
    // Taken once the library and the options exist, because both outlive the last check and
    // anything they hold would otherwise look like a leak.
    auto before = LiveCounts();
    Emitted run = EmitCase(lib.get(), c, options);
    EXPECT_EQ(run.result, 0);
    std::string want = emit_test::ReadSource(std::string("golden/") + c.golden);
    // An empty golden text ends the case here and names the file, instead of serving as the
    // expected text.
    ASSERT_FALSE(want.empty()) << c.golden;
    EXPECT_EQ(run.text, want);
    // Binary mode keeps the line ends as emitted, so the file can be compared byte for byte. The
    // first case would leave enum_state.h.txt.actual.
    if (run.text != want) {
        // Leaves the text written beside the build for a diff.
        std::ofstream(std::string(LC_TEST_BINARY_DIR) + "/" + c.golden + ".actual", std::ios::binary) << run.text;
    }
    // A text mismatch does not stop the test, so the counts are checked for failing cases too.
    EXPECT_EQ(LiveCounts(), before);
}

// The label becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores. The type is the run-time name, which for a nested class includes the outer class
// and a backquote.
const TextCase kCases[] = {
    {"EnumerationWithNegativeItem", "state", What::kEnumHeader, false, "x_", "enum_state.h.txt"},
    {"EnumerationWithoutItems", "nothing", What::kEnumHeader, false, "x_", "enum_nothing.h.txt"},
    {"ClassHeaderWithEveryKindOfMember", "n_cst", What::kClassHeader, true, "x_", "n_cst.h.txt"},
    {"ClassSourceWithEveryKindOfMember", "n_cst", What::kClassSource, true, "x_", "n_cst.cpp.txt"},
    {"ClassHeaderWithoutMembersOverASystemClass", "n_item", What::kClassHeader, false, "x_", "n_item.h.txt"},
    {"ClassSourceOfANestedNameOverAUserClass", "w_outer`n_inner", What::kClassSource, false, "x_",
     "n_inner.cpp.txt"},
    {"ClassHeaderWithoutPrefix", "n_base", What::kClassHeader, true, "", "n_base.h.txt"},
};

// The lambda replaces the default index in the test name, as in
// Proxy/GoldenTexts.MatchTheGoldenFileAndReleaseEverything/EnumerationWithoutItems.
INSTANTIATE_TEST_SUITE_P(Proxy, GoldenTexts, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.label); });

}  // namespace

namespace {

// The proxy class name is cut to 511 bytes, never inside a character.
TEST(ProxyNames, AreCutAt511BytesOnACharacterBoundary) {
    MakeEmitterClassNames();
    auto lib = emit_test::Load("proxy.desc");
    ASSERT_TRUE(lib);
    Ref<LCIClassDef> cls;
    ASSERT_EQ(lib->FindClass("n_item", cls.out()), 0);
    // With 509 blanks the prefix is exactly 511 bytes, so it fits and nothing of n_item remains.
    // With 510 it is 512 bytes and a cut at 511 would split the character, so the whole character
    // goes and 510 bytes stay. With 400 the name has 408 bytes and is not cut.
    struct {
        size_t blanks;     // 'a's before the two-byte character in the prefix
        size_t fullBytes;  // length of FULL
    } table[] = {{509, 511}, {510, 510}, {400, 400 + 2 + 6}};
    for (const auto& row : table) {
        std::string prefix = std::string(row.blanks, 'a') + "\xC3\xA9";
        LCGNameValueList options;
        emit_test::SetPrefix(options, prefix.c_str());
        LCCPPClassDef node(cls.get(), 0);
        Emitted run = EmitWith(node, &LCCPPClassHeaderEmitter::GetEmitterClassName, options);
        EXPECT_EQ(run.result, 0);
        // substr counts bytes, not characters, so the expected cut comes from the table and not
        // from any character logic here.
        std::string full = (prefix + "n_item").substr(0, row.fullBytes);
        // rfind with position 0 can match only at the start of the text, so this is a prefix test.
        // The newline after the name rules out a longer one.
        EXPECT_EQ(run.text.rfind("//\n//\tclass " + full + "\n", 0), 0u) << row.blanks;
        EXPECT_NE(run.text.find("\nclass " + full + " : public LCInstance\n"), std::string::npos) << row.blanks;
    }
}

}  // namespace

namespace {

// A proxy derives from its ancestor's proxy, which is named by the
// ancestor's C++ class name: the part after a backquote.
TEST(ProxyNames, TheBaseOfANestedAncestorIsItsProxyName) {
    MakeEmitterClassNames();
    auto lib = emit_test::Load("proxy.desc");
    ASSERT_TRUE(lib);
    Ref<LCIClassDef> cls;
    ASSERT_EQ(lib->FindClass("n_deep", cls.out()), 0);
    for (const char* prefix : {"", "x_"}) {
        LCGNameValueList options;
        emit_test::SetPrefix(options, prefix);
        LCCPPClassDef node(cls.get(), 0);
        Emitted header = EmitWith(node, &LCCPPClassHeaderEmitter::GetEmitterClassName, options);
        Emitted source = EmitWith(node, &LCCPPClassSourceEmitter::GetEmitterClassName, options);
        // The ancestor's run-time name has an outer part before the backquote. Only n_inner is
        // kept and the prefix goes in front, which gives x_n_inner for the prefix x_.
        const std::string full = std::string(prefix) + "n_deep", base = std::string(prefix) + "n_inner";
        EXPECT_EQ(header.result, 0);
        EXPECT_NE(header.text.find("\nclass " + full + " : public " + base + "\n"), std::string::npos) << header.text;
        EXPECT_NE(source.text.find("\n\t\t" + base + "::operator = (other);\n"), std::string::npos);
        // Searches the whole source text, so a backquote in a comment or a string literal would
        // fail as well.
        EXPECT_EQ(source.text.find('`'), std::string::npos) << "no run-time name with its backquote";
    }
}

}  // namespace
