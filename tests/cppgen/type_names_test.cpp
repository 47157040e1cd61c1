// C++ type names of types, variables and arguments.
#include <gtest/gtest.h>

#include <string>

#include "cppgen/type_names.h"
#include "test_support.h"

using cppgen_test::LiveCounts;
using cppgen_test::LoadFixture;
using cppgen_test::Text;
using lcg::Ref;

namespace {

// Every name the mappers give for one type or variable.
struct Names {
    std::string cpp, iface, suffix;
    // Starts at -1 so that an answer that was never written differs from both 0 and 1.
    int32_t held = -1;  // IsInterfaceType
    // In call order: C++ name, interface name, value suffix, interface question. A test can thus
    // expect one call to fail while another succeeds.
    int32_t r[4] = {};  // results of the four calls
};

// Asks all four questions without asserting, so the failing cases can use it too. Each name has
// its own holder, and one that stays empty comes back as "<null>". The result keeps plain strings
// and no references.
Names OfType(LCITypeDef* type) {
    LCCPPTypeNameMapper m;
    Names n;
    Ref<LCIString> a, b, c;
    n.r[0] = m.GetTypeName(type, a.out());
    n.r[1] = m.GetInterfaceTypeName(type, b.out());
    n.r[2] = m.GetValueTypeSuffix(type, c.out());
    n.r[3] = m.IsInterfaceType(type, &n.held);
    n.cpp = Text(a.get());
    n.iface = Text(b.get());
    n.suffix = Text(c.get());
    return n;
}

// Asks the same four questions of a variable, where being an array counts as well as the type.
Names OfVariable(LCIVariableDef* var) {
    LCCPPTypeNameMapper m;
    Names n;
    Ref<LCIString> a, b, c;
    n.r[0] = m.GetVariableTypeName(var, a.out());
    n.r[1] = m.GetVariableInterfaceTypeName(var, b.out());
    n.r[2] = m.GetVariableValueTypeSuffix(var, c.out());
    n.r[3] = m.IsVariableInterfaceType(var, &n.held);
    n.cpp = Text(a.get());
    n.iface = Text(b.get());
    n.suffix = Text(c.get());
    return n;
}

// The variable `name` of class `cls`.
Ref<LCIVariableDef> Variable(LCIClassLibrary* lib, const char* cls, const char* name) {
    Ref<LCIClassDef> c;
    Ref<LCIVariableDefList> list;
    Ref<LCIVariableDef> v;
    // Returns an empty holder when the class or its list is missing, which callers check before
    // using the variable.
    if (lib->FindClass(cls, c.out()) < 0 || c->GetVariableList(list.out()) < 0) return v;
    for (list->GetFirst(v.out()); v; list->GetNext(v.out())) {
        Ref<LCIString> n;
        v->GetName(n.out());
        // Leaving the loop here keeps the match in v. Running off the end leaves v empty, so one
        // return serves both outcomes. The comparison is exact, including case.
        if (Text(n.get()) == name) break;
    }
    return v;
}

struct SimpleCase {
    const char* type;
    const char* cpp;
    const char* iface;
    const char* suffix;
    // 1 when values of the type are held through an interface pointer, 0 when they are plain
    // values.
    int32_t held;
};

TEST(TypeNames, SimpleTypesFollowTheTable) {
    // The C++ name and the interface name differ for most rows: boolean is int in one and LCBOOL
    // in the other. From decimal on, the types are objects and are marked as held.
    const SimpleCase cases[] = {
        {"boolean", "int", "LCBOOL", "Boolean", 0},
        {"character", "char", "LCCHAR", "Char", 0},
        {"integer", "short", "LCSHORT", "Short", 0},
        {"unsignedinteger", "unsigned short", "LCUSHORT", "UShort", 0},
        {"long", "LCLONG", "LCLONG", "Long", 0},
        {"unsignedlong", "LCULONG", "LCULONG", "ULong", 0},
        {"real", "float", "LCFLOAT", "Float", 0},
        {"double", "double", "LCDOUBLE", "Double", 0},
        {"decimal", "LCDecimal", "LCIDecimal", "Decimal", 1},
        {"string", "LCString", "LCIString", "String", 1},
        {"date", "LCDate", "LCIDate", "Date", 1},
        {"time", "LCTime", "LCITime", "Time", 1},
        {"datetime", "LCDateTime", "LCIDateTime", "DateTime", 1},
        {"blob", "LCBlob", "LCIBlob", "Blob", 1},
    };
    auto before = LiveCounts();
    {
        auto lib = LoadFixture("chain.desc");
        ASSERT_TRUE(lib);
        for (const SimpleCase& c : cases) {
            Ref<LCITypeDef> t;
            // The type's name is added to the message because all rows share these lines, and this
            // check ends the whole test at the first unknown type.
            ASSERT_EQ(lib->FindType(c.type, t.out()), 0) << c.type;
            Names n = OfType(t.get());
            EXPECT_EQ(n.cpp, c.cpp) << c.type;
            EXPECT_EQ(n.iface, c.iface) << c.type;
            EXPECT_EQ(n.suffix, c.suffix) << c.type;
            EXPECT_EQ(n.held, c.held) << c.type;
        }
    }
    EXPECT_EQ(LiveCounts(), before);
}

TEST(TypeNames, NoReturnValueIsVoidWithoutSuffix) {
    auto lib = LoadFixture("scripts.desc");
    ASSERT_TRUE(lib);
    Ref<LCIClassDef> c;
    Ref<LCIScriptDefList> list;
    Ref<LCIScriptDef> reset;
    Ref<LCITypeDef> none;
    lib->FindClass("n_calc", c.out());
    c->GetScriptList(list.out());
    // Index 3 is of_reset, whose return type has an empty name.
    list->GetAt(3, reset.out());
    reset->GetReturnType(none.out());
    Names n = OfType(none.get());
    EXPECT_EQ(n.cpp, "void");
    EXPECT_EQ(n.iface, "LCVOID");
    // The call succeeds although there is no suffix, so a caller has to look at the string as well
    // as at the result.
    EXPECT_EQ(n.r[2], 0);
    EXPECT_EQ(n.suffix, "<null>");  // out address left unwritten
    EXPECT_EQ(n.held, 0);
}

TEST(TypeNames, ASimpleTypeOutsideTheTableFailsTheCppName) {
    auto lib = LoadFixture("chain.desc");
    Ref<LCITypeDef> any;
    ASSERT_EQ(lib->FindType("any", any.out()), 0);
    // Taken after the library and the type exist, so only objects made by the mapper can change
    // the counters while lib and any stay alive.
    auto before = LiveCounts();
    Names n = OfType(any.get());
    EXPECT_EQ(n.r[0], lcg::kFail);
    EXPECT_EQ(n.cpp, "<null>");
    EXPECT_EQ(n.r[1], lcg::kFail);
    // Unlike the two names, the missing suffix is no failure: the call returns 0 and writes
    // nothing.
    EXPECT_EQ(n.r[2], 0);
    EXPECT_EQ(n.suffix, "<null>");
    // A simple type that the table does not know still counts as held through an interface.
    EXPECT_EQ(n.held, 1);
    EXPECT_EQ(LiveCounts(), before);
}

struct VariableCase {
    const char* fixture;
    const char* cls;
    const char* var;
    const char* cpp;
    const char* iface;
    const char* suffix;
    int32_t held;
};

TEST(TypeNames, VariablesOfEnumerationsClassesAndArrays) {
    // Being an array outweighs the element type: ii_fixed has short elements, yet its interface is
    // LCIArray and its suffix Array. An enumeration shares the interface name LCIInstance with
    // classes but is passed as ULong and not held, so the interface name alone does not settle how
    // a value is kept.
    const VariableCase cases[] = {
        {"enums.desc", "n_layout", "ie_align", "alignment", "LCIInstance", "ULong", 0},
        {"selfref.desc", "n_node", "inv_next", "n_node", "LCIInstance", "Instance", 1},
        {"arrays.desc", "n_store", "ii_fixed", "LCArray<short>", "LCIArray", "Array", 1},
        {"arrays.desc", "n_store", "is_grid", "LCArray<LCString>", "LCIArray", "Array", 1},
        {"arrays.desc", "n_store", "il_dyn", "LCArray<LCLONG>", "LCIArray", "Array", 1},
        {"arrays.desc", "n_store", "inv_items", "LCArray<n_item>", "LCIArray", "Array", 1},
        {"nested.desc", "n_user", "inv_one", "n_helper", "LCIInstance", "Instance", 1},
        {"nested.desc", "n_user", "inv_odd", "d", "LCIInstance", "Instance", 1},
        {"chain.desc", "n_c", "ii_c", "short", "LCSHORT", "Short", 0},
    };
    auto before = LiveCounts();
    for (const VariableCase& c : cases) {
        // Each pass loads its own library and releases it at the end of the pass, so the counters
        // can be compared right after the loop.
        auto lib = LoadFixture(c.fixture);
        ASSERT_TRUE(lib);
        auto var = Variable(lib.get(), c.cls, c.var);
        ASSERT_TRUE(var) << c.var;
        Names n = OfVariable(var.get());
        EXPECT_EQ(n.cpp, c.cpp) << c.var;
        EXPECT_EQ(n.iface, c.iface) << c.var;
        EXPECT_EQ(n.suffix, c.suffix) << c.var;
        EXPECT_EQ(n.held, c.held) << c.var;
    }
    EXPECT_EQ(LiveCounts(), before);
}

// Generated text names a class-typed value by its proxy class, which
// carries the project's prefix; enumerations, simple types and the class
// name itself stay unprefixed.
TEST(TypeNames, AMapperWithAPrefixNamesClassTypedValuesByTheirProxy) {
    struct Case {
        const char* fixture;
        const char* cls;
        const char* var;
        const char* cpp;
    };
    // For an array the prefix goes to the element inside the brackets, giving LCArray<x_n_item>,
    // and a short element gets none.
    const Case cases[] = {
        {"selfref.desc", "n_node", "inv_next", "x_n_node"},
        {"arrays.desc", "n_store", "inv_items", "LCArray<x_n_item>"},
        {"nested.desc", "n_user", "inv_odd", "x_d"},
        {"enums.desc", "n_layout", "ie_align", "alignment"},
        {"arrays.desc", "n_store", "ii_fixed", "LCArray<short>"},
    };
    auto before = LiveCounts();
    for (const Case& c : cases) {
        auto lib = LoadFixture(c.fixture);
        ASSERT_TRUE(lib);
        auto var = Variable(lib.get(), c.cls, c.var);
        ASSERT_TRUE(var) << c.var;
        LCCPPTypeNameMapper mapper("x_");
        Ref<LCIString> name;
        ASSERT_EQ(mapper.GetVariableTypeName(var.get(), name.out()), 0) << c.var;
        EXPECT_EQ(Text(name.get()), c.cpp) << c.var;
    }
    auto lib = LoadFixture("selfref.desc");
    Ref<LCITypeDef> node;
    ASSERT_EQ(lib->FindType("n_node", node.out()), 0);
    Ref<LCIString> name;
    // The same mapper gives two answers for one class: GetClassName keeps n_node, while
    // GetTypeName adds the prefix.
    ASSERT_EQ(LCCPPTypeNameMapper("x_").GetClassName(node.get(), name.out()), 0);
    EXPECT_EQ(Text(name.get()), "n_node");
    ASSERT_EQ(LCCPPTypeNameMapper("x_").GetTypeName(node.get(), name.out()), 0);
    EXPECT_EQ(Text(name.get()), "x_n_node");
    // These holders live in the test's outer scope, so they are emptied by hand before the
    // counters are compared; otherwise their objects would count as left over.
    name.Reset();
    node.Reset();
    lib.Reset();
    EXPECT_EQ(LiveCounts(), before);
}

TEST(TypeNames, ClassNamesDropWhatComesBeforeABackquoteAndAfterQuotes) {
    struct Case {
        const char* runtime;
        const char* cpp;
    };
    auto lib = LoadFixture("nested.desc");
    ASSERT_TRUE(lib);
    // In a`b'c'd the part up to the backquote goes first, leaving b'c'd, and then what stands up
    // to the last quote, leaving d. The quote in n_q'uote, a name without a backquote, cuts
    // nothing.
    for (Case c : {Case{"w_one`n_helper", "n_helper"}, Case{"a`b'c'd", "d"}, Case{"n_q'uote", "n_q'uote"},
                   Case{"n_user", "n_user"}}) {
        Ref<LCITypeDef> t;
        ASSERT_EQ(lib->FindType(c.runtime, t.out()), 0) << c.runtime;
        Ref<LCIString> name;
        ASSERT_EQ(LCCPPTypeNameMapper().GetClassName(t.get(), name.out()), 0);
        EXPECT_EQ(Text(name.get()), c.cpp);
        // Without a prefix, the type name of a class equals its class name.
        EXPECT_EQ(OfType(t.get()).cpp, c.cpp);
    }
}

TEST(TypeNames, LongElementNamesAreNotCut) {
    // Long enough to overrun a small fixed buffer: the expected result has 8 + 600 + 1 = 609
    // characters.
    std::string longName(600, 'n');
    std::string text = "system class nonvisualobject\nend\nclass " + longName +
                       " : nonvisualobject\nend\nclass n_x : nonvisualobject\n  var " + longName + " items[]\nend\n";
    Ref<LCIClassLibrary> lib;
    // The error holder may be left out by passing null.
    ASSERT_EQ(LoadLCIClassLibrary(text.c_str(), lib.out(), nullptr), 0);
    auto var = Variable(lib.get(), "n_x", "items");
    ASSERT_TRUE(var);
    EXPECT_EQ(OfVariable(var.get()).cpp, "LCArray<" + longName + ">");
}

// The base mapper fails every question whose answer is a C++ name and leaves the out holder empty,
// while interface names do not depend on the target language.
TEST(TypeNames, TheFrameworkMapperLeavesLanguageNamesAlone) {
    auto lib = LoadFixture("chain.desc");
    Ref<LCITypeDef> t;
    lib->FindType("string", t.out());
    auto var = Variable(lib.get(), "n_c", "ii_c");
    LCGTypeNameMapper base;
    Ref<LCIString> out;
    EXPECT_EQ(base.GetClassName(t.get(), out.out()), lcg::kFail);
    EXPECT_EQ(base.GetTypeName(t.get(), out.out()), lcg::kFail);
    EXPECT_EQ(base.GetVariableTypeName(var.get(), out.out()), lcg::kFail);
    EXPECT_FALSE(out);
    // The neutral questions are answered by the base too.
    ASSERT_EQ(base.GetInterfaceTypeName(t.get(), out.out()), 0);
    EXPECT_EQ(Text(out.get()), "LCIString");
    LCCPPTypeNameMapper cpp;
    // A missing input and a missing out address both end in kFail, with no pointer followed.
    EXPECT_EQ(cpp.GetTypeName(nullptr, out.out()), lcg::kFail);
    EXPECT_EQ(cpp.GetVariableTypeName(var.get(), nullptr), lcg::kFail);
}

}  // namespace
