// Helpers of the emitter tests: generation options, fixture classes made
// into C++ nodes, emitter runs and golden files.
#ifndef LC_TESTS_CPPGEN_EMIT_SUPPORT_H
#define LC_TESTS_CPPGEN_EMIT_SUPPORT_H

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "cppgen/cpp_emitters.h"
#include "cppgen/cpp_nodes.h"
#include "cppgen/name_value_list.h"
#include "cppgen/results.h"
#include "runcore/lcivalue.h"
#include "runcore/reflection.h"
#include "../cppgen/test_support.h"

namespace emit_test {

using lcg::Ref;

// The generation options as the driver builds them: "UserObjectPrefix"
// with a text value.
inline void SetPrefix(LCGNameValueList& options, const char* prefix) {
    Ref<LCIString> name, text;
    Ref<LCIValue> value;
    CreateLCIString("UserObjectPrefix", name.out());
    CreateLCIString(prefix, text.out());
    CreateLCIValue(kLcValueString, nullptr, value.out());
    value->SetValueFromString(text.get());
    options.Add(name.get(), value.get());
}

// Text of a file under this test's folder.
inline std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(LC_TEST_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads a fixture of this folder; fails the test when it does not load.
inline Ref<LCIClassLibrary> Load(const std::string& name) {
    Ref<LCIClassLibrary> lib;
    Ref<LCIString> error;
    int32_t r = LoadLCIClassLibrary(ReadSource("fixtures/" + name).c_str(), lib.out(), error.out());
    EXPECT_GE(r, 0) << name << ": " << cppgen_test::Text(error.get());
    return lib;
}

// A class node with a node for every variable and script of the class's
// lists, in list order (what a collapsed parse would give).
inline std::unique_ptr<LCCPPClassDef> ClassNode(LCIClassDef* cls) {
    auto node = std::make_unique<LCCPPClassDef>(cls, 0);
    Ref<LCIVariableDefList> vars;
    cls->GetVariableList(vars.out());
    Ref<LCIVariableDef> v;
    for (vars->GetFirst(v.out()); v; vars->GetNext(v.out())) node->AddVariable(new LCCPPVariableDef(v.get(), cls));
    Ref<LCIScriptDefList> scripts;
    cls->GetScriptList(scripts.out());
    Ref<LCIScriptDef> s;
    for (scripts->GetFirst(s.out()); s; scripts->GetNext(s.out())) node->AddScript(new LCCPPScriptDef(s.get(), cls));
    return node;
}

// One emitter run: the result and the text written.
struct Emitted {
    int32_t result = 0;
    std::string text;
};

// Asks `node` for the emitter named by `accessor`, runs it and deletes it.
inline Emitted EmitWith(LCGDefinition& node, int32_t (*accessor)(LCIString**), LCGNameValueList& options) {
    Emitted run;
    Ref<LCIString> name;
    accessor(name.out());
    LCGEmitter* emitter = nullptr;
    EXPECT_EQ(node.GetEmitter(name.get(), &emitter), 0);
    if (!emitter) return run;
    std::ostringstream stream;
    run.result = emitter->Emit(stream, options);
    run.text = stream.str();
    delete emitter;
    return run;
}

// The variable named `name` of `cls`.
inline Ref<LCIVariableDef> VariableOf(LCIClassDef* cls, const std::string& name) {
    Ref<LCIVariableDefList> vars;
    cls->GetVariableList(vars.out());
    Ref<LCIVariableDef> v;
    for (vars->GetFirst(v.out()); v; vars->GetNext(v.out())) {
        Ref<LCIString> n;
        v->GetName(n.out());
        if (cppgen_test::Text(n.get()) == name) return v;
    }
    ADD_FAILURE() << "no variable " << name;
    return v;
}

// The script named `name` of `cls`.
inline Ref<LCIScriptDef> ScriptOf(LCIClassDef* cls, const std::string& name) {
    Ref<LCIScriptDefList> scripts;
    cls->GetScriptList(scripts.out());
    Ref<LCIScriptDef> s;
    for (scripts->GetFirst(s.out()); s; scripts->GetNext(s.out())) {
        Ref<LCIString> n;
        s->GetName(n.out());
        if (cppgen_test::Text(n.get()) == name) return s;
    }
    ADD_FAILURE() << "no script " << name;
    return s;
}

}  // namespace emit_test

#endif
