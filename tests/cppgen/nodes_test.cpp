// Definition nodes, the C++ nodes' emitters and what the emitters hold.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cppgen/cpp_emitters.h"
#include "cppgen/cpp_nodes.h"
#include "cppgen/definitions.h"
#include "test_support.h"

using cppgen_test::LiveCounts;
using cppgen_test::LoadFixture;
using cppgen_test::MakeEmitterClassNames;
using cppgen_test::Str;
using cppgen_test::Text;
using lcg::Ref;

namespace {

// Number of references an object holds now.
uint32_t RefsOf(LCIUnknown* p) {
    // Release returns the count that is left, so the pair reads the number without changing it. p
    // must not be null.
    p->AddRef();
    return p->Release();
}

// The fixture objects the node tests use.
struct Objects {
    Ref<LCIClassLibrary> lib;
    Ref<LCIClassDef> cls;       // n_calc
    Ref<LCITypeDef> enumType;   // state
    Ref<LCIVariableDef> var;    // an argument of of_make
    Ref<LCIScriptDef> script;   // of_sum
};

// Positions 2 and 4 are the places of of_sum and of_make in the script list of scripts.desc, so
// reordering that fixture changes what the tests get. The lists and of_make are released on
// return; the members of o keep references of their own.
Objects Load() {
    Objects o;
    o.lib = LoadFixture("scripts.desc");
    o.lib->FindClass("n_calc", o.cls.out());
    o.lib->FindType("state", o.enumType.out());
    Ref<LCIScriptDefList> scripts;
    o.cls->GetScriptList(scripts.out());
    scripts->GetAt(2, o.script.out());
    Ref<LCIScriptDef> make;
    scripts->GetAt(4, make.out());
    Ref<LCIVariableDefList> args;
    make->GetArgumentList(args.out());
    args->GetAt(0, o.var.out());
    return o;
}

TEST(Nodes, KindLevelAndNamesComeFromConstruction) {
    auto o = Load();
    LCGEnumerationDef e(o.enumType.get(), 3);
    LCGClassDef c(o.cls.get(), 1);
    EXPECT_EQ(e.GetKind(), 1);
    EXPECT_EQ(e.GetLevel(), 3);
    EXPECT_EQ(c.GetKind(), 2);
    EXPECT_EQ(c.GetLevel(), 1);
    EXPECT_EQ(Text(e.GetName()), "state");
    EXPECT_EQ(Text(e.GetAlternateName()), "state");
    EXPECT_EQ(e.GetEnumerationDefinition(), o.enumType.get());
    EXPECT_EQ(static_cast<void*>(c.GetClassDefinition()), static_cast<void*>(o.cls.get()));
    // SetName replaces just the name; the alternate name keeps the one from the definition.
    c.SetName(Str("other").get());
    EXPECT_EQ(Text(c.GetName()), "other");
    EXPECT_EQ(Text(c.GetAlternateName()), "n_calc");
    // Assign with no definition leaves both names null.
    c.Assign(nullptr, 4, 2);
    EXPECT_EQ(c.GetName(), nullptr);
    EXPECT_EQ(c.GetAlternateName(), nullptr);
    // The level is taken over even when there is no definition.
    EXPECT_EQ(c.GetLevel(), 4);
}

TEST(Nodes, HoldOneReferenceAndReleaseItWhenDestroyed) {
    auto o = Load();
    // The library may hold references too, so the test compares with the starting counts instead
    // of fixed numbers.
    uint32_t clsRefs = RefsOf(o.cls.get()), varRefs = RefsOf(o.var.get());
    {
        LCGVariableDef v(o.var.get(), o.cls.get());
        EXPECT_EQ(RefsOf(o.cls.get()), clsRefs + 1);
        EXPECT_EQ(RefsOf(o.var.get()), varRefs + 1);
        // Assigning the same variable with a null owner has to give back the class reference. The
        // owner is then set again so that the destructor has both references to release.
        v.Assign(o.var.get(), nullptr);
        EXPECT_EQ(RefsOf(o.cls.get()), clsRefs);
        EXPECT_EQ(v.GetOwnerDefinition(), nullptr);
        v.Assign(o.var.get(), o.cls.get());
    }
    EXPECT_EQ(RefsOf(o.cls.get()), clsRefs);
    EXPECT_EQ(RefsOf(o.var.get()), varRefs);
}

TEST(Nodes, DeletingAClassNodeDeletesItsMembers) {
    auto o = Load();
    auto before = LiveCounts();
    uint32_t clsRefs = RefsOf(o.cls.get());
    // The node is allocated with new because the test deletes it. The members given to it become
    // its own and are deleted with it, so the test keeps no pointer to them.
    auto* node = new LCGClassDef(o.cls.get(), 0);
    for (int i = 0; i < 2; ++i) {
        Ref<LCIVariableDef> var;
        Ref<LCIVariableDefList> list;
        o.script->GetArgumentList(list.out());
        list->GetAt(i, var.out());
        ASSERT_EQ(node->AddVariable(new LCGVariableDef(var.get(), o.cls.get())), 0);
    }
    ASSERT_EQ(node->AddScript(new LCGScriptDef(o.script.get(), o.cls.get())), 0);
    EXPECT_EQ(node->GetVariableList()->GetCount(), 2);
    // The Refs of the loop are gone, so the two argument definitions counted here live through the
    // nodes.
    EXPECT_EQ(LiveCounts()[kLcObjVariable], before[kLcObjVariable] + 2);
    delete node;
    EXPECT_EQ(LiveCounts(), before);
    EXPECT_EQ(RefsOf(o.cls.get()), clsRefs);
}

TEST(Nodes, FrameworkNodesAndEmittersAnswerNothing) {
    auto o = Load();
    LCGClassDef c(o.cls.get(), 0);
    // A non-null marker that is compared but not used as an emitter. It shows that a refused
    // request leaves the out parameter as it was.
    LCGEmitter* untouched = reinterpret_cast<LCGEmitter*>(&c);
    LCGEmitter* out = untouched;
    EXPECT_EQ(c.GetEmitter(Str("LCCPPClassHeaderEmitter").get(), &out), lcg::kFail);
    EXPECT_EQ(out, untouched);
    LCGEmitter base;
    std::ostringstream stream;
    LCGNameValueList options;
    EXPECT_EQ(base.Emit(stream, options), lcg::kFail);
    EXPECT_TRUE(stream.str().empty());
}

// Which emitter, if any, a node hands out for a name.
enum Want { kNone, kEnumHeader, kClassHeader, kClassSource, kVarHeader, kVarSource, kScriptHeader, kScriptSource };

// dynamic_cast tells the emitters apart by their real type, as GetEmitter hands them out through
// the common base.
bool Is(LCGEmitter* e, Want w) {
    switch (w) {
    case kEnumHeader: return dynamic_cast<LCCPPEnumerationHeaderEmitter*>(e) != nullptr;
    case kClassHeader: return dynamic_cast<LCCPPClassHeaderEmitter*>(e) != nullptr;
    case kClassSource: return dynamic_cast<LCCPPClassSourceEmitter*>(e) != nullptr;
    case kVarHeader: return dynamic_cast<LCCPPVariableHeaderEmitter*>(e) != nullptr;
    case kVarSource: return dynamic_cast<LCCPPVariableSourceEmitter*>(e) != nullptr;
    case kScriptHeader: return dynamic_cast<LCCPPScriptHeaderEmitter*>(e) != nullptr;
    case kScriptSource: return dynamic_cast<LCCPPScriptSourceEmitter*>(e) != nullptr;
    default: return false;
    }
}

TEST(CppNodes, HandOutTheEmitterOfEachClassName) {
    auto o = Load();
    // The emitter class names stay with the module once made. Making them before the first count
    // keeps them from looking like a leak in the last comparison.
    MakeEmitterClassNames();
    // The lower-case spelling near the end has kNone in each row of the table, so names match with
    // letter case.
    const char* names[] = {"LCCPPEnumerationHeaderEmitter", "LCCPPClassHeaderEmitter", "LCCPPClassSourceEmitter",
                           "LCCPPVariableHeaderEmitter",    "LCCPPVariableSourceEmitter", "LCCPPScriptHeaderEmitter",
                           "LCCPPScriptSourceEmitter",      "lccppclassheaderemitter",    ""};
    // Expected emitter per node (rows) and name (columns).
    const Want table[4][9] = {
        {kEnumHeader, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone},
        {kNone, kClassHeader, kClassSource, kNone, kNone, kNone, kNone, kNone, kNone},
        {kNone, kNone, kNone, kVarHeader, kVarSource, kNone, kNone, kNone, kNone},
        {kNone, kNone, kNone, kNone, kNone, kScriptHeader, kScriptSource, kNone, kNone},
    };
    auto before = LiveCounts();
    {
        LCCPPEnumerationDef e(o.enumType.get(), 1);
        LCCPPClassDef c(o.cls.get(), 0);
        LCCPPVariableDef v(o.var.get(), o.cls.get());
        LCCPPScriptDef s(o.script.get(), o.cls.get());
        // The order has to match the rows of table, since n indexes both.
        LCGDefinition* nodes[4] = {&e, &c, &v, &s};
        for (int n = 0; n < 4; ++n) {
            for (int k = 0; k < 9; ++k) {
                LCGEmitter* sentinel = reinterpret_cast<LCGEmitter*>(nodes[n]);
                LCGEmitter* emitter = sentinel;
                int32_t r = nodes[n]->GetEmitter(Str(names[k]).get(), &emitter);
                if (table[n][k] == kNone) {
                    EXPECT_EQ(r, lcg::kFail) << n << " " << names[k];
                    EXPECT_EQ(emitter, sentinel) << n << " " << names[k];
                    continue;
                }
                // ASSERT leaves the test on failure, before the marker could be used and deleted
                // as an emitter.
                ASSERT_EQ(r, 0) << n << " " << names[k];
                EXPECT_TRUE(Is(emitter, table[n][k])) << n << " " << names[k];
                // A returned emitter belongs to the caller, who deletes it through the base
                // pointer.
                delete emitter;
            }
            LCGEmitter* out = nullptr;
            EXPECT_EQ(nodes[n]->GetEmitter(nullptr, &out), lcg::kFail);
        }
    }
    EXPECT_EQ(LiveCounts(), before);
}

TEST(CppNodes, EmittersHoldTheirDefinitionsUntilDeleted) {
    auto o = Load();
    LCCPPClassDef c(o.cls.get(), 0);
    LCCPPVariableDef v(o.var.get(), o.cls.get());
    LCCPPEnumerationDef e(o.enumType.get(), 1);
    // Counted after the nodes were made, so their own references are included and the differences
    // below come from the emitters alone.
    uint32_t clsRefs = RefsOf(o.cls.get()), varRefs = RefsOf(o.var.get()), enumRefs = RefsOf(o.enumType.get());
    LCGEmitter* header = nullptr;
    LCGEmitter* source = nullptr;
    LCGEmitter* enumHeader = nullptr;
    ASSERT_EQ(c.GetEmitter(Str("LCCPPClassHeaderEmitter").get(), &header), 0);
    ASSERT_EQ(v.GetEmitter(Str("LCCPPVariableSourceEmitter").get(), &source), 0);
    ASSERT_EQ(e.GetEmitter(Str("LCCPPEnumerationHeaderEmitter").get(), &enumHeader), 0);
    EXPECT_EQ(RefsOf(o.cls.get()), clsRefs + 2);  // the class emitter and the variable emitter's owner
    EXPECT_EQ(RefsOf(o.var.get()), varRefs + 1);
    EXPECT_EQ(RefsOf(o.enumType.get()), enumRefs + 1);
    // The emitters go while the nodes live on, so the counts fall back to the level with the
    // nodes, not to that of the bare fixture.
    delete header;
    delete source;
    delete enumHeader;
    EXPECT_EQ(RefsOf(o.cls.get()), clsRefs);
    EXPECT_EQ(RefsOf(o.var.get()), varRefs);
    EXPECT_EQ(RefsOf(o.enumType.get()), enumRefs);
}

TEST(CppNodes, EmitterClassNamesAreKeptAndHandedOutWithANewReference) {
    Ref<LCIString> a, b;
    ASSERT_EQ(LCCPPScriptSourceEmitter::GetEmitterClassName(a.out()), 0);
    ASSERT_EQ(LCCPPScriptSourceEmitter::GetEmitterClassName(b.out()), 0);
    // Equal addresses show that both calls handed out one kept string instead of making a new one
    // each time.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(Text(a.get()), "LCCPPScriptSourceEmitter");
    // The count is taken while a and b still hold the string; had they been the last holders, it
    // would drop after the two resets.
    auto before = LiveCounts();
    a.Reset();
    b.Reset();
    EXPECT_EQ(LiveCounts(), before);  // the module still holds it
}

}  // namespace
