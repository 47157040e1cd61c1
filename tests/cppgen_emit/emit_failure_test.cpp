// Failure paths of the emitters: missing definitions, a missing prefix
// option, types without a C++ name, failing reflection calls and failing
// writes.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <streambuf>
#include <string>

#include "cppgen/snippets_support.h"
#include "emit_support.h"

using cppgen_test::LiveCounts;
using cppgen_test::MakeEmitterClassNames;
using emit_test::EmitWith;
using emit_test::Emitted;
using emit_test::Ref;

namespace {

constexpr int32_t kBroken = static_cast<int32_t>(0x80040777u);  // what a fake's failing call answers

// Holds the objects of proxy.desc the cases use.
struct Fixture {
    Ref<LCIClassLibrary> lib = emit_test::Load("proxy.desc");
    Ref<LCIClassDef> Class(const char* name) {
        Ref<LCIClassDef> c;
        EXPECT_EQ(lib->FindClass(name, c.out()), 0) << name;
        return c;
    }
};

// An emitter of each kind over nothing.
TEST(EmitterFailures, WithoutDefinitionsAnswerFailureAndWriteNothing) {
    LCGLinkedList none;
    std::unique_ptr<LCGEmitter> emitters[] = {
        std::make_unique<LCCPPEnumerationHeaderEmitter>(nullptr),
        std::make_unique<LCCPPClassHeaderEmitter>(nullptr, &none, &none, &none),
        std::make_unique<LCCPPClassSourceEmitter>(nullptr, &none, &none, &none),
        std::make_unique<LCCPPVariableHeaderEmitter>(nullptr, nullptr),
        std::make_unique<LCCPPVariableSourceEmitter>(nullptr, nullptr),
        std::make_unique<LCCPPScriptHeaderEmitter>(nullptr, nullptr),
        std::make_unique<LCCPPScriptSourceEmitter>(nullptr, nullptr),
    };
    LCGNameValueList options;
    emit_test::SetPrefix(options, "x_");
    for (auto& e : emitters) {
        std::ostringstream stream;
        EXPECT_EQ(e->Emit(stream, options), lcg::kFail);
        EXPECT_EQ(stream.str(), "");
    }
}

// Every emitter of a class or member needs the prefix option: the source
// texts name the proxy class, and the declarations name class-typed values
// by their proxies.
TEST(EmitterFailures, WithoutThePrefixOptionTheProxyTextsAreNotWritten) {
    MakeEmitterClassNames();
    Fixture f;
    auto cls = f.Class("n_cst");
    auto node = emit_test::ClassNode(cls.get());
    LCCPPVariableDef var(emit_test::VariableOf(cls.get(), "il_count").get(), cls.get());
    LCCPPScriptDef script(emit_test::ScriptOf(cls.get(), "of_sum").get(), cls.get());
    LCGNameValueList empty;
    auto before = LiveCounts();
    struct {
        LCGDefinition* node;
        int32_t (*name)(LCIString**);
        bool writes;
    } table[] = {
        {node.get(), &LCCPPClassHeaderEmitter::GetEmitterClassName, false},
        {node.get(), &LCCPPClassSourceEmitter::GetEmitterClassName, false},
        {&var, &LCCPPVariableSourceEmitter::GetEmitterClassName, false},
        {&script, &LCCPPScriptSourceEmitter::GetEmitterClassName, false},
        {&var, &LCCPPVariableHeaderEmitter::GetEmitterClassName, false},
        {&script, &LCCPPScriptHeaderEmitter::GetEmitterClassName, false},
    };
    for (const auto& row : table) {
        Emitted run = EmitWith(*row.node, row.name, empty);
        if (row.writes) {
            EXPECT_EQ(run.result, 0);
            EXPECT_NE(run.text, "");
        } else {
            EXPECT_EQ(run.result, lcg::kFail);
            EXPECT_EQ(run.text, "");
        }
    }
    EXPECT_EQ(LiveCounts(), before);
}

// A variable of a type that C++ has no name for.
TEST(EmitterFailures, AVariableWithoutATypeNameGetsNoAccessors) {
    MakeEmitterClassNames();
    Fixture f;
    auto cls = f.Class("n_odd");
    LCCPPVariableDef var(emit_test::VariableOf(cls.get(), "ia_value").get(), cls.get());
    LCGNameValueList options;
    emit_test::SetPrefix(options, "x_");
    auto before = LiveCounts();
    for (auto name : {&LCCPPVariableHeaderEmitter::GetEmitterClassName, &LCCPPVariableSourceEmitter::GetEmitterClassName}) {
        Emitted run = EmitWith(var, name, options);
        EXPECT_EQ(run.result, lcg::kFail);
        EXPECT_EQ(run.text, "");
    }
    EXPECT_EQ(LiveCounts(), before);
}

// A return type without a C++ name is found before anything is written.
TEST(EmitterFailures, AReturnTypeWithoutANameWritesNoMethod) {
    MakeEmitterClassNames();
    Fixture f;
    auto cls = f.Class("n_odd");
    LCCPPScriptDef script(emit_test::ScriptOf(cls.get(), "of_give").get(), cls.get());
    LCGNameValueList options;
    emit_test::SetPrefix(options, "x_");
    auto before = LiveCounts();
    for (auto name : {&LCCPPScriptHeaderEmitter::GetEmitterClassName, &LCCPPScriptSourceEmitter::GetEmitterClassName}) {
        Emitted run = EmitWith(script, name, options);
        EXPECT_EQ(run.result, lcg::kFail);
        EXPECT_EQ(run.text, "");
    }
    EXPECT_EQ(LiveCounts(), before);
}

// An argument without a type name ends the pass over the arguments where
// it stands; the later passes write nothing for any argument, the rest of
// the method is written and the failure is returned.
TEST(EmitterFailures, AnArgumentWithoutATypeNameEndsTheArgumentPasses) {
    MakeEmitterClassNames();
    Fixture f;
    auto cls = f.Class("n_odd");
    LCCPPScriptDef script(emit_test::ScriptOf(cls.get(), "of_take").get(), cls.get());
    LCGNameValueList options;
    emit_test::SetPrefix(options, "x_");
    auto before = LiveCounts();
    Emitted header = EmitWith(script, &LCCPPScriptHeaderEmitter::GetEmitterClassName, options);
    EXPECT_EQ(header.result, lcg::kFail);
    EXPECT_EQ(header.text, "\n\tvirtual  int of_take( short ai_a, , LCLONG & );");
    Emitted source = EmitWith(script, &LCCPPScriptSourceEmitter::GetEmitterClassName, options);
    EXPECT_EQ(source.result, lcg::kFail);
    EXPECT_EQ(source.text.rfind("\nint x_n_odd::of_take( short ai_a, , LCLONG & lc__result )\n{\n", 0), 0u);
    // No argument of any later pass: group A's conversion of as_b, group B's
    // values and group C's copies are all missing.
    EXPECT_EQ(source.text.find("pas_b"), std::string::npos);
    EXPECT_EQ(source.text.find("pplc__ARGVALUES[0]->"), std::string::npos);
    EXPECT_NE(source.text.find("LCINDEX lc__ARGCOUNT = 3;"), std::string::npos);
    EXPECT_NE(source.text.find("plc__INSTANCE->DoMethod("), std::string::npos);
    const std::string end = "\n\treturn SUCCEEDED(lc__RESULT);\n}\n";
    EXPECT_EQ(source.text.compare(source.text.size() - end.size(), end.size(), end), 0);
    EXPECT_EQ(LiveCounts(), before);
}

// A class whose member text could not be completed answers that member's
// failure, names the member in the record the generation driver reads, and
// still writes the members after it.
TEST(EmitterFailures, AClassWithAFailingMemberAnswersItsFailure) {
    MakeEmitterClassNames();
    Fixture f;
    auto cls = f.Class("n_odd");
    auto node = emit_test::ClassNode(cls.get());
    LCGNameValueList options;
    emit_test::SetPrefix(options, "x_");
    auto before = LiveCounts();
    for (auto name : {&LCCPPClassHeaderEmitter::GetEmitterClassName, &LCCPPClassSourceEmitter::GetEmitterClassName}) {
        lcg::ClearEmitFailure();
        Emitted run = EmitWith(*node, name, options);
        EXPECT_EQ(run.result, lcg::kFail);
        EXPECT_EQ(lcg::LastEmitFailure().result, lcg::kFail);
        EXPECT_EQ(lcg::LastEmitFailure().where, "n_odd.ia_value") << "the first member that failed";
        EXPECT_NE(run.text.find("of_take"), std::string::npos) << "the members after it are written";
    }
    lcg::ClearEmitFailure();
    EXPECT_EQ(lcg::LastEmitFailure().result, 0);
    EXPECT_EQ(LiveCounts(), before);
}

// Counts references of a stack object that forwards to a real one.
class Counted {
public:
    uint32_t refs = 1;  // references held; the object lives on the test's stack
};

// A class definition that answers like `real` except for the call made to
// fail: GetName (`failName`) or GetAncestor (`failAncestor`).
class FakeClass : public LCIClassDef, public Counted {
public:
    explicit FakeClass(LCIClassDef* real) : real_(real) {}
    bool failName = false;      // GetName answers kBroken
    bool failAncestor = false;  // GetAncestor answers kBroken

    int32_t LC_CALL QueryInterface(const LCIID&, void** out) override {
        *out = nullptr;
        return static_cast<int32_t>(0x80004002u);
    }
    uint32_t LC_CALL AddRef() override { return ++refs; }
    uint32_t LC_CALL Release() override { return --refs; }
    int32_t GetName(LCIString** name) override { return failName ? kBroken : real_->GetName(name); }
    int32_t GetLibraryName(LCIString** name) override { return real_->GetLibraryName(name); }
    int32_t Reserved5() override { return kLciNotImplemented; }
    int32_t GetCategory(int32_t* category) override { return real_->GetCategory(category); }
    int32_t Reserved7() override { return kLciNotImplemented; }
    int32_t GetIsSystemType(int32_t* flag) override { return real_->GetIsSystemType(flag); }
    int32_t GetIsVisualType(int32_t* flag) override { return real_->GetIsVisualType(flag); }
    int32_t Reserved10() override { return kLciNotImplemented; }
    int32_t GetAncestor(LCIClassDef** ancestor) override {
        if (failAncestor) {
            *ancestor = nullptr;
            return kBroken;
        }
        return real_->GetAncestor(ancestor);
    }
    int32_t Reserved12() override { return kLciNotImplemented; }
    int32_t Reserved13() override { return kLciNotImplemented; }
    int32_t Reserved14() override { return kLciNotImplemented; }
    int32_t Reserved15() override { return kLciNotImplemented; }
    int32_t GetVariableCount(int32_t* count) override { return real_->GetVariableCount(count); }
    int32_t GetVariableList(LCIVariableDefList** list) override { return real_->GetVariableList(list); }
    int32_t GetScriptCount(int32_t* count) override { return real_->GetScriptCount(count); }
    int32_t GetScriptList(LCIScriptDefList** list) override { return real_->GetScriptList(list); }

private:
    LCIClassDef* real_;  // the class answered for, borrowed
};

// An enumeration that answers like `real` except for the call made to fail.
class FakeEnumeration : public LCIEnumerationDef, public Counted {
public:
    explicit FakeEnumeration(LCIEnumerationDef* real) : real_(real) {}
    bool failName = false;   // GetName answers kBroken
    bool failCount = false;  // GetItemCount answers kBroken
    int32_t failItem = -1;   // GetItemName of this index answers kBroken

    int32_t LC_CALL QueryInterface(const LCIID&, void** out) override {
        *out = nullptr;
        return static_cast<int32_t>(0x80004002u);
    }
    uint32_t LC_CALL AddRef() override { return ++refs; }
    uint32_t LC_CALL Release() override { return --refs; }
    int32_t GetName(LCIString** name) override { return failName ? kBroken : real_->GetName(name); }
    int32_t GetLibraryName(LCIString** name) override { return real_->GetLibraryName(name); }
    int32_t Reserved5() override { return kLciNotImplemented; }
    int32_t GetCategory(int32_t* category) override { return real_->GetCategory(category); }
    int32_t Reserved7() override { return kLciNotImplemented; }
    int32_t GetIsSystemType(int32_t* flag) override { return real_->GetIsSystemType(flag); }
    int32_t GetIsVisualType(int32_t* flag) override { return real_->GetIsVisualType(flag); }
    int32_t Reserved10() override { return kLciNotImplemented; }
    int32_t GetItemValue(int32_t index, int32_t* value) override { return real_->GetItemValue(index, value); }
    int32_t GetItemName(int32_t index, LCIString** name) override {
        return index == failItem ? kBroken : real_->GetItemName(index, name);
    }
    int32_t GetItemCount(int32_t* count) override { return failCount ? kBroken : real_->GetItemCount(count); }

private:
    LCIEnumerationDef* real_;  // the enumeration answered for, borrowed
};

// The enumeration `state` of proxy.desc.
Ref<LCIEnumerationDef> State(Fixture& f) {
    Ref<LCITypeDef> type;
    EXPECT_EQ(f.lib->FindType("state", type.out()), 0);
    Ref<LCIEnumerationDef> e;
    EXPECT_EQ(type->QueryInterface(IID_LCIEnumerationDef, reinterpret_cast<void**>(e.out())), 0);
    return e;
}

TEST(EmitterFailures, AnEnumerationKeepsTheRowsWrittenAndIsClosed) {
    Fixture f;
    auto state = State(f);
    LCGNameValueList options;
    struct {
        const char* label;
        bool failName, failCount;
        int32_t failItem;
        const char* text;
    } table[] = {
        {"name", true, false, -1, ""},
        {"count", false, true, -1, "\nenum state\n{\n};\n"},
        {"first item", false, false, 0, "\nenum state\n{\n};\n"},
        {"last item", false, false, 2, "\nenum state\n{\n\toff=0,\n\ton=1,\n};\n"},
    };
    auto before = LiveCounts();
    for (const auto& row : table) {
        FakeEnumeration fake(state.get());
        fake.failName = row.failName;
        fake.failCount = row.failCount;
        fake.failItem = row.failItem;
        std::ostringstream stream;
        {
            LCCPPEnumerationHeaderEmitter emitter(&fake);
            EXPECT_EQ(emitter.Emit(stream, options), kBroken) << row.label;
        }
        EXPECT_EQ(stream.str(), row.text) << row.label;
        EXPECT_EQ(fake.refs, 1u) << row.label;
    }
    EXPECT_EQ(LiveCounts(), before);
}

TEST(EmitterFailures, AClassWhoseNameFailsIsNotWritten) {
    Fixture f;
    auto cls = f.Class("n_cst");
    FakeClass fake(cls.get());
    fake.failName = true;
    LCGLinkedList none;
    LCGNameValueList options;
    emit_test::SetPrefix(options, "x_");
    for (int source = 0; source < 2; ++source) {
        std::ostringstream stream;
        std::unique_ptr<LCGEmitter> e;
        if (source)
            e = std::make_unique<LCCPPClassSourceEmitter>(&fake, &none, &none, &none);
        else
            e = std::make_unique<LCCPPClassHeaderEmitter>(&fake, &none, &none, &none);
        EXPECT_EQ(e->Emit(stream, options), kBroken);
        EXPECT_EQ(stream.str(), "");
    }
    EXPECT_EQ(fake.refs, 1u);
}

// A failing ancestor lookup leaves the base LCInstance; the text is still
// written and the failure returned.
TEST(EmitterFailures, AFailingAncestorFallsBackToLCInstance) {
    Fixture f;
    auto cls = f.Class("n_cst");
    FakeClass fake(cls.get());
    fake.failAncestor = true;
    LCGLinkedList none;
    LCGNameValueList options;
    emit_test::SetPrefix(options, "x_");
    auto before = LiveCounts();
    std::ostringstream header, source;
    {
        LCCPPClassHeaderEmitter h(&fake, &none, &none, &none);
        LCCPPClassSourceEmitter s(&fake, &none, &none, &none);
        EXPECT_EQ(h.Emit(header, options), kBroken);
        EXPECT_EQ(s.Emit(source, options), kBroken);
    }
    EXPECT_NE(header.str().find("\nclass x_n_cst : public LCInstance\n"), std::string::npos);
    EXPECT_NE(source.str().find("\n\tLCInstance(GetMasterSession( ), Getx_n_cstClassName( ))\n"), std::string::npos);
    EXPECT_EQ(fake.refs, 1u);
    EXPECT_EQ(LiveCounts(), before);
}

// A stream buffer that takes `room` characters and then refuses.
class ShortBuffer : public std::streambuf {
public:
    explicit ShortBuffer(size_t room) : room_(room) {}
    std::string taken;  // the characters accepted

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (taken.size() >= room_) return traits_type::eof();
        taken.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    size_t room_;  // characters accepted before the writes fail
};

// Every emitter reports a write that fails part way, and one on a stream
// that has already failed.
TEST(EmitterFailures, AFailingWriteIsReported) {
    MakeEmitterClassNames();
    Fixture f;
    auto cls = f.Class("n_cst");
    auto node = emit_test::ClassNode(cls.get());
    Ref<LCITypeDef> stateType;
    f.lib->FindType("state", stateType.out());
    LCCPPEnumerationDef enumNode(stateType.get(), 0);
    LCCPPVariableDef var(emit_test::VariableOf(cls.get(), "is_name").get(), cls.get());
    LCCPPScriptDef script(emit_test::ScriptOf(cls.get(), "of_make").get(), cls.get());
    LCGNameValueList options;
    emit_test::SetPrefix(options, "x_");
    struct {
        LCGDefinition* node;
        int32_t (*name)(LCIString**);
    } table[] = {
        {&enumNode, &LCCPPEnumerationHeaderEmitter::GetEmitterClassName},
        {node.get(), &LCCPPClassHeaderEmitter::GetEmitterClassName},
        {node.get(), &LCCPPClassSourceEmitter::GetEmitterClassName},
        {&var, &LCCPPVariableHeaderEmitter::GetEmitterClassName},
        {&var, &LCCPPVariableSourceEmitter::GetEmitterClassName},
        {&script, &LCCPPScriptHeaderEmitter::GetEmitterClassName},
        {&script, &LCCPPScriptSourceEmitter::GetEmitterClassName},
    };
    auto before = LiveCounts();
    for (size_t i = 0; i < sizeof(table) / sizeof(table[0]); ++i) {
        Ref<LCIString> name;
        table[i].name(name.out());
        for (size_t room : {size_t{0}, size_t{8}}) {
            ShortBuffer buffer(room);
            std::ostream stream(&buffer);
            LCGEmitter* emitter = nullptr;
            ASSERT_EQ(table[i].node->GetEmitter(name.get(), &emitter), 0);
            EXPECT_EQ(emitter->Emit(stream, options), lcg::kFail) << i << " room " << room;
            EXPECT_LE(buffer.taken.size(), room);
            delete emitter;
        }
    }
    EXPECT_EQ(LiveCounts(), before);
}

}  // namespace
