// Generated code compiled: fixture classes are parsed, the header and the
// source are written as the generation driver writes them (enumerations,
// then classes from the deepest level up, each file's emitted text in its
// order) and the compiler checks both against the stand-in interfaces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cppgen/cpp_parser.h"
#include "emit_support.h"

using cppgen_test::LiveCounts;
using cppgen_test::MakeEmitterClassNames;
using emit_test::Ref;

namespace {

// One generation: the classes parsed from a fixture.
struct CompileCase {
    const char* label;                 // test name
    const char* fixture;               // path under this test's folder
    std::vector<const char*> classes;  // classes selected, in order
};

void PrintTo(const CompileCase& c, std::ostream* os) { *os << c.label; }

// Runs the emitter named by `accessor` on a type-level node; checks its result.
void EmitNode(LCGTypeDef* node, int32_t (*accessor)(LCIString**), std::ostream& out, LCGNameValueList& options) {
    Ref<LCIString> name;
    accessor(name.out());
    LCGEmitter* emitter = nullptr;
    ASSERT_EQ(node->GetEmitter(name.get(), &emitter), 0);
    EXPECT_EQ(emitter->Emit(out, options), 0) << cppgen_test::Text(node->GetName());
    delete emitter;
}

// The class pass: from the deepest level to 0, the class nodes in list order.
void ClassPass(LCCPPParser& parser, int32_t (*accessor)(LCIString**), std::ostream& out,
               LCGNameValueList& options) {
    for (int32_t level = parser.GetMaxLevel(); level >= 0; --level)
        for (void* p = parser.GetDefinitions().GetFirst(); p; p = parser.GetDefinitions().GetNext()) {
            auto* node = static_cast<LCGTypeDef*>(p);
            if (node->GetKind() == 2 && node->GetLevel() == level) EmitNode(node, accessor, out, options);
        }
}

// The proxy class names, each as the header declares it.
std::vector<std::string> ClassNames(LCCPPParser& parser) {
    std::vector<std::string> names;
    for (void* p = parser.GetDefinitions().GetFirst(); p; p = parser.GetDefinitions().GetNext()) {
        auto* node = static_cast<LCGTypeDef*>(p);
        if (node->GetKind() == 2) names.push_back(cppgen_test::Text(node->GetName()));
    }
    return names;
}

class GeneratedCode : public ::testing::TestWithParam<CompileCase> {};

TEST_P(GeneratedCode, CompilesAgainstTheSupportInterfaces) {
    const CompileCase& c = GetParam();
    MakeEmitterClassNames();
    Ref<LCIClassLibrary> lib;
    Ref<LCIString> error;
    ASSERT_GE(LoadLCIClassLibrary(emit_test::ReadSource(c.fixture).c_str(), lib.out(), error.out()), 0)
        << cppgen_test::Text(error.get());
    LCGNameValueList options;
    // Types of variables and arguments are named without the prefix, so the
    // proxies are declared under their own names for the code to compile.
    emit_test::SetPrefix(options, "");
    auto before = LiveCounts();
    std::ostringstream header, source;
    {
        LCCPPParser parser;
        parser.Reset();
        for (const char* name : c.classes) {
            Ref<LCIClassDef> cls;
            ASSERT_EQ(lib->FindClass(name, cls.out()), 0) << name;
            ASSERT_EQ(parser.Parse(cls.get()), 0) << name;
        }
        header << "#include \"lcgstandin.h\"\n";
        for (void* p = parser.GetDefinitions().GetFirst(); p; p = parser.GetDefinitions().GetNext()) {
            auto* node = static_cast<LCGTypeDef*>(p);
            if (node->GetKind() == 1)
                EmitNode(node, &LCCPPEnumerationHeaderEmitter::GetEmitterClassName, header, options);
        }
        ClassPass(parser, &LCCPPClassHeaderEmitter::GetEmitterClassName, header, options);
        source << "#include \"gen.h\"\n";
        for (const std::string& name : ClassNames(parser)) source << "LCGEN_ARRAY_OF_PROXY(" << name << ")\n";
        ClassPass(parser, &LCCPPClassSourceEmitter::GetEmitterClassName, source, options);
        parser.Reset();
    }
    EXPECT_EQ(LiveCounts(), before);

    const std::string dir = std::string(LC_TEST_BINARY_DIR) + "/generated_" + c.label;
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    std::ofstream(dir + "/gen.h", std::ios::binary) << header.str();
    std::ofstream(dir + "/gen.cpp", std::ios::binary) << source.str();
    const std::string command = std::string("'") + LC_EMIT_CXX + "' -std=c++17 -fsyntax-only -Wall -I'" +
                                LC_TEST_SOURCE_DIR + "/standin' -I'" + dir + "' '" + dir + "/gen.cpp' > '" + dir +
                                "/compile.log' 2>&1";
    int status = std::system(command.c_str());
    std::ifstream log(dir + "/compile.log");
    std::stringstream messages;
    messages << log.rdbuf();
    EXPECT_EQ(status, 0) << messages.str();
    EXPECT_EQ(messages.str(), "");  // no warning either
}

const CompileCase kCases[] = {
    {"Proxy", "fixtures/proxy.desc", {"n_cst", "w_outer`n_inner"}},
    {"Scripts", "../cppgen/fixtures/scripts.desc", {"n_calc", "n_calc2"}},
    {"Chain", "../cppgen/fixtures/chain.desc", {"n_c", "n_plain2"}},
    {"Arrays", "../cppgen/fixtures/arrays.desc", {"n_store"}},
    {"Enums", "../cppgen/fixtures/enums.desc", {"n_layout"}},
    {"SelfReference", "../cppgen/fixtures/selfref.desc", {"n_node"}},
    {"EveryType", "fixtures/types.desc", {"n_types"}},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, GeneratedCode, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CompileCase>& info) { return std::string(info.param.label); });

}  // namespace
