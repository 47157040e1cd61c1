// The C++ class-definition parser over the fixture descriptions: the tree
// it builds (kinds, names, levels, member type names), its refusals, its
// options, and that a parse and a reset leave no run-time object behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cppgen/cpp_parser.h"
#include "cppgen/type_names.h"
#include "test_support.h"

using cppgen_test::LiveCounts;
using cppgen_test::LoadFixture;
using cppgen_test::MakeEmitterClassNames;
using cppgen_test::Str;
using cppgen_test::Text;
using lcg::Ref;
using Lines = std::vector<std::string>;

namespace {

// " cpp iface" of a variable or argument.
std::string VariableTypes(LCIVariableDef* var) {
    // For a short variable this gives " short LCSHORT"; the leading space lets callers append the
    // result straight after a name.
    LCCPPTypeNameMapper m;
    Ref<LCIString> cpp, iface;
    m.GetVariableTypeName(var, cpp.out());
    m.GetVariableInterfaceTypeName(var, iface.out());
    return " " + Text(cpp.get()) + " " + Text(iface.get());
}

// " cpp iface" of a type.
std::string TypeTypes(LCITypeDef* type) {
    LCCPPTypeNameMapper m;
    Ref<LCIString> cpp, iface;
    m.GetTypeName(type, cpp.out());
    m.GetInterfaceTypeName(type, iface.out());
    return " " + Text(cpp.get()) + " " + Text(iface.get());
}

// The tree as lines: "enum NAME LEVEL", "class NAME LEVEL", then for a class
// "  var NAME CPP IFACE" and "  script NAME RETURNCPP RETURNIFACE".
Lines Tree(LCGOptions& parser) {
    Lines out;
    // The walk uses the list's own cursor, so nothing else may step through this list inside the
    // loop. The member lists have cursors of their own.
    LCGLinkedList& list = parser.GetDefinitions();
    for (void* p = list.GetFirst(); p; p = list.GetNext()) {
        auto* node = static_cast<LCGTypeDef*>(p);
        out.push_back(std::string(node->GetKind() == 1 ? "enum " : "class ") + Text(node->GetName()) + " " +
                      std::to_string(node->GetLevel()));
        if (node->GetKind() != 2) continue;
        auto* cls = static_cast<LCGClassDef*>(node);
        LCGLinkedList* vars = cls->GetVariableList();
        for (void* v = vars->GetFirst(); v; v = vars->GetNext()) {
            // A void pointer must be cast back to the type it was stored as, here LCGDefinition,
            // and only then down to the real node type. Casting straight to LCGVariableDef could
            // give a wrong address if the base part does not lie first.
            auto* var = static_cast<LCGVariableDef*>(static_cast<LCGDefinition*>(v));
            Ref<LCIString> name;
            var->GetDefinition()->GetName(name.out());
            out.push_back("  var " + Text(name.get()) + VariableTypes(var->GetDefinition()));
        }
        LCGLinkedList* scripts = cls->GetScriptList();
        for (void* s = scripts->GetFirst(); s; s = scripts->GetNext()) {
            auto* script = static_cast<LCGScriptDef*>(static_cast<LCGDefinition*>(s));
            Ref<LCIString> name;
            Ref<LCITypeDef> ret;
            script->GetDefinition()->GetName(name.out());
            script->GetDefinition()->GetReturnType(ret.out());
            out.push_back("  script " + Text(name.get()) + TypeTypes(ret.get()));
        }
    }
    return out;
}

// One parse of classes of a fixture and what it must give.
struct ParseCase {
    // Also the last part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* label;
    const char* fixture;
    std::vector<const char*> classes;  // parsed in order while results are not negative
    int32_t result;                    // result of the last parse
    // This can be above the levels in the tree: SelfReferring expects 2, while its one node is at
    // level 1.
    int32_t maxLevel;
    int32_t repetition;                // repetition flag
    Lines tree;
    const char* errorText;             // null when none is expected
};

// Names a case in test output.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.label; }

class ParserFixtures : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParserFixtures, BuildTheTreeAndLeaveNothingBehind) {
    const ParseCase& c = GetParam();
    MakeEmitterClassNames();
    auto lib = LoadFixture(c.fixture);
    ASSERT_TRUE(lib);
    LCCPPParser parser;
    // Reset comes before the count so that the baseline and the last comparison both look at a
    // freshly reset parser.
    parser.Reset();
    auto before = LiveCounts();
    int32_t r = 0;
    for (const char* name : c.classes) {
        Ref<LCIClassDef> cls;
        ASSERT_EQ(lib->FindClass(name, cls.out()), 0) << name;
        r = parser.Parse(cls.get());
        // A refusal ends the sequence, so r is the refusal's own code and later classes are not
        // parsed.
        if (r < 0) break;
    }
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(parser.GetMaxLevel(), c.maxLevel);
    EXPECT_EQ(parser.GetRepetitionFlag(), c.repetition);
    EXPECT_EQ(Tree(parser), c.tree);
    if (c.errorText) {
        EXPECT_EQ(Text(parser.GetErrorText()), c.errorText);
    }
    parser.Reset();
    EXPECT_EQ(parser.GetDefinitions().GetCount(), 0);
    EXPECT_EQ(parser.GetErrorText(), nullptr);
    EXPECT_EQ(LiveCounts(), before);
}

// Ancestors and variable types are one level further than the class that needs them, script types
// two: in ScriptsOfADescendant n_calc2 is at 0, its ancestor n_calc at 1 and n_result, used by
// n_calc, at 3. Plain types count toward the highest level too: in ChainThreeDeep n_a is at 2 and
// its LCLONG variable makes the maximum 3, while ChainWithoutMembers stays at 1. Apart from
// circular references, needed types come before the class. In the mutual cases the class selected
// first is met again at 2 and keeps that level.
const ParseCase kCases[] = {
    {"ChainThreeDeep", "chain.desc", {"n_c"}, 0, 3, 0,
     {"class n_a 2", "  var il_a LCLONG LCLONG", "class n_b 1", "  var is_b LCString LCIString", "class n_c 0",
      "  var ii_c short LCSHORT", "  var il_ro LCLONG LCLONG"},
     nullptr},
    {"ChainWithoutMembers", "chain.desc", {"n_plain2"}, 0, 1, 0, {"class n_plain 1", "class n_plain2 0"}, nullptr},
    {"SystemClassWithoutAncestorAsType", "chain.desc", {"n_uses_system"}, 0, 2, 0,
     {"class powerobject 1", "  var handle LCLONG LCLONG", "class n_uses_system 0",
      "  var ipo_base powerobject LCIInstance"},
     nullptr},
    {"EnumerationUsedTwice", "enums.desc", {"n_layout"}, 0, 1, 0,
     {"enum alignment 1", "class n_layout 0", "  var ie_align alignment LCIInstance",
      "  var ie_other alignment LCIInstance", "  var il_width LCLONG LCLONG"},
     nullptr},
    {"Arrays", "arrays.desc", {"n_store"}, 0, 1, 0,
     {"class n_item 1", "class n_store 0", "  var ii_fixed LCArray<short> LCIArray",
      "  var is_grid LCArray<LCString> LCIArray", "  var il_dyn LCArray<LCLONG> LCIArray",
      "  var inv_items LCArray<n_item> LCIArray"},
     nullptr},
    {"ScriptsAndEvents", "scripts.desc", {"n_calc"}, 0, 2, 0,
     {"class n_result 2", "class n_arg 2", "enum state 2", "class n_calc 0", "  script of_sum LCLONG LCLONG",
      "  script of_reset void LCVOID", "  script of_make n_result LCIInstance"},
     nullptr},
    {"ScriptsOfADescendant", "scripts.desc", {"n_calc2"}, 0, 3, 0,
     {"class n_result 3", "class n_arg 3", "enum state 3", "class n_calc 1", "  script of_sum LCLONG LCLONG",
      "  script of_reset void LCVOID", "  script of_make n_result LCIInstance", "class n_calc2 0",
      "  script of_sum LCLONG LCLONG", "  script of_declared LCLONG LCLONG"},
     nullptr},
    {"SelfReferring", "selfref.desc", {"n_node"}, 0, 2, 1,
     {"class n_node 1", "  var inv_next n_node LCIInstance", "  var il_value LCLONG LCLONG"}, nullptr},
    {"MutuallyReferring", "mutual.desc", {"n_left"}, 0, 3, 1,
     {"class n_left 2", "  var inv_right n_right LCIInstance", "class n_right 1", "  var inv_left n_left LCIInstance"},
     nullptr},
    {"MutuallyReferringBothSelected", "mutual.desc", {"n_left", "n_right"}, 0, 3, 1,
     {"class n_left 2", "  var inv_right n_right LCIInstance", "class n_right 1", "  var inv_left n_left LCIInstance"},
     nullptr},
    {"MutuallyReferringOtherOrder", "mutual.desc", {"n_right", "n_left"}, 0, 3, 1,
     {"class n_right 2", "  var inv_left n_left LCIInstance", "class n_left 1", "  var inv_right n_right LCIInstance"},
     nullptr},
    {"SameCppNameOnce", "nested.desc", {"n_user"}, 0, 1, 0,
     {"class n_helper 1", "class d 1", "class n_user 0", "  var inv_one n_helper LCIInstance",
      "  var inv_two n_helper LCIInstance", "  var inv_odd d LCIInstance"},
     nullptr},
    {"SystemClass", "refused.desc", {"nonvisualobject"}, lcg::kSystemType, 0, 0, {}, "System object"},
    {"SystemDescendant", "refused.desc", {"datastore"}, lcg::kSystemType, 0, 0, {}, "System object"},
    {"SystemVisualClass", "refused.desc", {"window"}, lcg::kSystemType, 0, 0, {}, "System object"},
    {"VisualClass", "refused.desc", {"w_main"}, lcg::kVisualType, 0, 0, {}, "Visual object"},
    {"VisualDescendant", "refused.desc", {"w_child"}, lcg::kVisualType, 0, 0, {}, "Visual object"},
    {"HoldsAVisualType", "refused.desc", {"n_holder"}, lcg::kVisualType, 1, 0, {}, "Visual object"},
    {"RefusalAfterAGoodClassKeepsIt", "refused.desc", {"n_plain", "n_holder"}, lcg::kVisualType, 1, 0,
     {"class n_plain 0"}, "Visual object"},
};

// Labels replace the default numbers in the test names, so a failing case can be found and run by
// name.
INSTANTIATE_TEST_SUITE_P(Fixtures, ParserFixtures, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.label); });

// A number option list of one pair.
LCGNameValueList Option(const char* name, int32_t value) {
    LCGNameValueList list;
    Ref<LCIValue> v;
    CreateLCIValue(kLcValueLong, nullptr, v.out());
    v->SetValueFromLong(value);
    list.Add(Str(name).get(), v.get());
    return list;
}

// Parses one class of a fixture with options and gives the tree.
Lines ParseWith(const char* fixture, const char* cls, const char* option, int32_t* result) {
    auto lib = LoadFixture(fixture);
    LCCPPParser parser;
    parser.Reset();
    // Options go in after Reset, which would turn them off again.
    if (option) parser.SetOptions(Option(option, 1));
    Ref<LCIClassDef> c;
    lib->FindClass(cls, c.out());
    *result = parser.Parse(c.get());
    // The lines are plain strings, so they stay valid when the parser is destroyed on return. lib
    // was declared before the parser and therefore outlives its nodes.
    return Tree(parser);
}

TEST(ParserOptions, CollapsedHierarchyKeepsInheritedVariablesInOneNode) {
    int32_t r = -1;
    // n_a and n_b get no nodes. Their variables move into n_c, starting with the furthest
    // ancestor: il_a of n_a, is_b of n_b, then those of n_c itself.
    EXPECT_EQ(ParseWith("chain.desc", "n_c", "CollapseClassHierarchy", &r),
              (Lines{"class n_c 0", "  var il_a LCLONG LCLONG", "  var is_b LCString LCIString", "  var ii_c short LCSHORT",
                     "  var il_ro LCLONG LCLONG"}));
    EXPECT_EQ(r, 0);
}

TEST(ParserOptions, CollapsedHierarchyTakesAncestorScriptsNotScriptedAgain) {
    int32_t r = -1;
    // The class's own scripts come first, then those of n_calc. Its of_sum is left out because
    // n_calc2 has one; of_reset and of_make are added. The script types are at level 2 instead of
    // 3, since n_calc no longer takes a level between them and n_calc2.
    EXPECT_EQ(ParseWith("scripts.desc", "n_calc2", "CollapseClassHierarchy", &r),
              (Lines{"class n_result 2", "class n_arg 2", "enum state 2", "class n_calc2 0",
                     "  script of_sum LCLONG LCLONG", "  script of_declared LCLONG LCLONG", "  script of_reset void LCVOID",
                     "  script of_make n_result LCIInstance"}));
    EXPECT_EQ(r, 0);
}

TEST(ParserOptions, EventsCanBeIncluded) {
    int32_t r = -1;
    // Events follow the functions, and their types are walked as well: n_event_only enters the
    // tree at level 2 as the return type of ue_notify. Without the option, ScriptsAndEvents above
    // expects neither.
    EXPECT_EQ(ParseWith("scripts.desc", "n_calc", "IncludeEventsInScriptList", &r),
              (Lines{"class n_result 2", "class n_arg 2", "enum state 2", "class n_event_only 2", "class n_calc 0",
                     "  script of_sum LCLONG LCLONG", "  script of_reset void LCVOID",
                     "  script of_make n_result LCIInstance", "  script ue_clicked void LCVOID",
                     "  script ue_notify n_event_only LCIInstance"}));
    EXPECT_EQ(r, 0);
}

TEST(ParserOptions, VisualTypesCanBeAllowedInsideButNotSelected) {
    int32_t r = -1;
    EXPECT_EQ(ParseWith("refused.desc", "n_holder", "AllowVisualTypes", &r),
              (Lines{"class w_main 1", "class n_holder 0", "  var il_count LCLONG LCLONG",
                     "  var iw_main w_main LCIInstance"}));
    EXPECT_EQ(r, 0);
    // Selecting w_main itself is still refused, so the option matters only for types met inside a
    // class. r is overwritten by this second parse.
    ParseWith("refused.desc", "w_main", "AllowVisualTypes", &r);
    EXPECT_EQ(r, lcg::kVisualType);
}

TEST(ParserOptions, ResetTurnsTheOptionsOffAgain) {
    auto lib = LoadFixture("chain.desc");
    LCCPPParser parser;
    parser.SetOptions(Option("CollapseClassHierarchy", 1));
    parser.Reset();
    Ref<LCIClassDef> c;
    lib->FindClass("n_c", c.out());
    ASSERT_EQ(parser.Parse(c.get()), 0);
    // A collapsed parse of n_c would give one node; three nodes, for n_a, n_b and n_c, show that
    // the option set before Reset is off.
    EXPECT_EQ(parser.GetDefinitions().GetCount(), 3);
}

TEST(Parser, RepetitionTableNamesTheWalkThatMetAClassAgain) {
    auto lib = LoadFixture("mutual.desc");
    LCCPPParser parser;
    parser.Reset();
    Ref<LCIClassDef> c;
    lib->FindClass("n_left", c.out());
    ASSERT_EQ(parser.Parse(c.get()), 0);
    ASSERT_EQ(parser.GetRepetitionTable().GetCount(), 1);
    // The entry is n_right although n_left was the class parsed: the table records where within
    // the walk the repeat was met, not which class was selected.
    EXPECT_STREQ(parser.GetRepetitionTable().GetAt(0), "n_right");
    parser.ClearRepetitionFlag();
    EXPECT_EQ(parser.GetRepetitionFlag(), 0);
}

TEST(Parser, IsDefinedLooksAtNameAndCategory) {
    auto lib = LoadFixture("enums.desc");
    LCCPPParser parser;
    Ref<LCIClassDef> c;
    lib->FindClass("n_layout", c.out());
    ASSERT_EQ(parser.Parse(c.get()), 0);
    // The second argument is the category, 1 for an enumeration and 2 for a class. A name in the
    // tree counts only with its own category.
    EXPECT_EQ(parser.IsDefined(Str("alignment").get(), 1), 1);
    EXPECT_EQ(parser.IsDefined(Str("alignment").get(), 2), 0);
    EXPECT_EQ(parser.IsDefined(Str("n_layout").get(), 2), 1);
    // Letter case matters here, unlike in LCGNameTable::Find.
    EXPECT_EQ(parser.IsDefined(Str("N_LAYOUT").get(), 2), 0);
    EXPECT_EQ(parser.IsDefined(nullptr, 2), 0);
}

TEST(Parser, DestroyingAParserReleasesItsTree) {
    MakeEmitterClassNames();
    auto lib = LoadFixture("scripts.desc");
    auto before = LiveCounts();
    {
        LCCPPParser parser;
        Ref<LCIClassDef> c;
        lib->FindClass("n_calc2", c.out());
        ASSERT_EQ(parser.Parse(c.get()), 0);
        // This shows that the tree holds script objects at all, so that the comparison after the
        // block proves their release.
        EXPECT_GT(LiveCounts()[kLcObjScript], before[kLcObjScript]);
    }
    // No Reset was called; the destructor alone has to release the nodes.
    EXPECT_EQ(LiveCounts(), before);
}

// A class whose calls forward to a real class, except that its ancestor
// (also forwarded) cannot give its variable list, and that it may call
// itself visual.
class BrokenAncestorClass final : public LCIClassDef {
public:
    // real is shared, not taken over: the object adds a reference of its own and the caller keeps
    // the one it has. failVariables applies to this object; the ancestors it hands out fail in any
    // case.
    BrokenAncestorClass(LCIClassDef* real, bool failVariables, bool visual = false)
        : real_(real), failVariables_(failVariables), visual_(visual) {
        real_->AddRef();
    }
    // For one of the three identifiers the caller gets this object with a new reference to
    // release. Otherwise out is set to null, so a caller that ignores the result has no stale
    // pointer.
    int32_t LC_CALL QueryInterface(const LCIID& iid, void** out) override {
        if (LcSameIID(iid, IID_LCIClassDef) || LcSameIID(iid, IID_LCITypeDef) || LcSameIID(iid, IID_LCIUnknown)) {
            *out = this;
            AddRef();
            return 0;
        }
        *out = nullptr;
        return kLciNoInterface;
    }
    uint32_t LC_CALL AddRef() override { return ++refs_; }
    uint32_t LC_CALL Release() override {
        // The count is copied first because refs_ is gone once delete this has run.
        uint32_t left = --refs_;
        if (!left) {
            real_->Release();
            delete this;
        }
        return left;
    }
    int32_t GetName(LCIString** n) override { return real_->GetName(n); }
    int32_t GetLibraryName(LCIString** n) override { return real_->GetLibraryName(n); }
    int32_t Reserved5() override { return kLciNotImplemented; }
    int32_t GetCategory(int32_t* c) override { return real_->GetCategory(c); }
    int32_t Reserved7() override { return kLciNotImplemented; }
    int32_t GetIsSystemType(int32_t* f) override { return real_->GetIsSystemType(f); }
    int32_t GetIsVisualType(int32_t* f) override {
        if (!visual_) return real_->GetIsVisualType(f);
        *f = 1;
        return 0;
    }
    int32_t Reserved10() override { return kLciNotImplemented; }
    // The real ancestor is wrapped with failVariables set, so a walk fails at the first ancestor
    // while the selected class itself can still give its list. The wrapper leaves here with the
    // one reference it starts with, which passes to the caller. With no ancestor the result is
    // null.
    int32_t GetAncestor(LCIClassDef** a) override {
        LCIClassDef* up = nullptr;
        int32_t r = real_->GetAncestor(&up);
        *a = up ? new BrokenAncestorClass(up, true) : nullptr;
        // The wrapper has added its own reference to up, so the one from GetAncestor is given back
        // here.
        if (up) up->Release();
        return r;
    }
    int32_t Reserved12() override { return kLciNotImplemented; }
    int32_t Reserved13() override { return kLciNotImplemented; }
    int32_t Reserved14() override { return kLciNotImplemented; }
    int32_t Reserved15() override { return kLciNotImplemented; }
    int32_t GetVariableCount(int32_t* c) override { return real_->GetVariableCount(c); }
    int32_t GetVariableList(LCIVariableDefList** l) override {
        if (failVariables_) {
            *l = nullptr;
            return kLciFail;
        }
        return real_->GetVariableList(l);
    }
    int32_t GetScriptCount(int32_t* c) override { return real_->GetScriptCount(c); }
    int32_t GetScriptList(LCIScriptDefList** l) override { return real_->GetScriptList(l); }

private:
    // Private, so the object has to live on the heap and go through Release.
    ~BrokenAncestorClass() = default;
    LCIClassDef* real_;    // the class forwarded to, one reference
    bool failVariables_;   // GetVariableList fails
    bool visual_;          // answers visual whatever the real class says
    uint32_t refs_ = 1;    // references held
};

TEST(Parser, AnAncestorWithoutVariableListFailsTheParse) {
    auto lib = LoadFixture("chain.desc");
    Ref<LCIClassDef> real;
    lib->FindClass("n_plain", real.out());
    auto before = LiveCounts();
    {
        // The object itself is told not to fail, so the error expected below has to come up from
        // its ancestor to the result of Parse.
        Ref<LCIClassDef> broken(new BrokenAncestorClass(real.get(), false));
        LCCPPParser parser;
        EXPECT_EQ(parser.Parse(broken.get()), lcg::kFail);
        EXPECT_EQ(Text(parser.GetErrorText()), "LCIClassDef::GetVariableList( ) failed");
        EXPECT_EQ(parser.GetDefinitions().GetCount(), 0);
    }
    EXPECT_EQ(LiveCounts(), before);
}

TEST(Parser, AVisualClassIsNotWalkedPastItsAncestors) {
    auto lib = LoadFixture("chain.desc");
    Ref<LCIClassDef> real;
    lib->FindClass("n_b", real.out());
    // The third argument makes just this object visual; the ancestor it hands out asks the real
    // class, because GetAncestor leaves visual at its default of false.
    Ref<LCIClassDef> visual(new BrokenAncestorClass(real.get(), false, true));
    LCCPPParser parser;
    // Met as a member's type (not selected): the visual check refuses it even
    // though its ancestor is an acceptable class.
    EXPECT_EQ(parser.AddClassType(1, visual.get()), lcg::kVisualType);
    EXPECT_EQ(parser.GetDefinitions().GetCount(), 0);
    EXPECT_EQ(Text(parser.GetErrorText()), "Visual object");
}

}  // namespace
