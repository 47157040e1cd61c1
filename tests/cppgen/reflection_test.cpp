// The run-time stand-in: strings, values, and reflection over loaded class
// descriptions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runcore/lcivalue.h"
#include "test_support.h"

using cppgen_test::LiveCounts;
using cppgen_test::LoadFixture;
using cppgen_test::Str;
using cppgen_test::Text;
using lcg::Ref;

namespace {

// The counters are read before the inner block and again after it, so each holder inside has given
// up its object by then and a leaked string shows as a difference.
TEST(RuntimeString, ComparesAndDerivesNewStrings) {
    auto before = LiveCounts();
    {
        auto a = Str("Alpha"), b = Str("alpha");
        int32_t order = 0;
        ASSERT_EQ(a->CompareTo(b.get(), &order), 0);
        // Only the sign is checked. 'A' (65) sorts below 'a' (97), so "Alpha" comes before "alpha"
        // when case counts.
        EXPECT_LT(order, 0);
        ASSERT_EQ(a->CompareToNoCase(b.get(), &order), 0);
        EXPECT_EQ(order, 0);
        // A null argument is an error result, not an ordering.
        EXPECT_EQ(a->CompareTo(nullptr, &order), kLciFail);
        Ref<LCIString> joined, part;
        ASSERT_EQ(a->Concat(b.get(), joined.out()), 0);
        EXPECT_EQ(Text(joined.get()), "Alphaalpha");
        // Positions count from 0: in "Alphaalpha" position 3 is 'h', and four characters from
        // there give "haal".
        ASSERT_EQ(joined->Substring(3, 4, part.out()), 0);
        EXPECT_EQ(Text(part.get()), "haal");
        // The text has 10 characters, so a start of 11 lies past its end and is refused instead of
        // giving an empty string.
        EXPECT_EQ(joined->Substring(11, 1, part.out()), kLciFail);
        int32_t length = 0;
        joined->GetLength(&length);
        EXPECT_EQ(length, 10);
        // The three are a, b and joined. The refused Substring left part empty, so its earlier
        // "haal" no longer counts.
        EXPECT_EQ(lcobj_live_count(kLcObjString) - before[kLcObjString], 3);
    }
    EXPECT_EQ(LiveCounts(), before);
}

// One value object goes through null, number and text, because what a getter accepts depends on
// what the value holds at that moment.
TEST(RuntimeValue, NumbersConvertTextsAndObjectsDoNot) {
    auto before = LiveCounts();
    {
        Ref<LCIValue> v;
        ASSERT_EQ(CreateLCIValue(kLcValueLong, nullptr, v.out()), 0);
        int32_t n = 0;
        EXPECT_EQ(v->GetValueAsLong(&n), kLciFail);  // null so far
        v->SetValueFromDouble(41.9);
        EXPECT_EQ(v->GetValueAsLong(&n), 0);
        // The fraction is cut off, not rounded: 41.9 reads as 41 where rounding would give 42.
        EXPECT_EQ(n, 41);
        Ref<LCIString> text;
        // A number is not turned into text on request; the caller gets a failure and no string.
        EXPECT_EQ(v->GetValueAsString(text.out()), kLciFail);
        auto prefix = Str("x_");
        // Setting a text replaces the number and changes the type of the value, although it was
        // created as a long.
        ASSERT_EQ(v->SetValueFromString(prefix.get()), 0);
        ASSERT_EQ(v->GetValueAsString(text.out()), 0);
        EXPECT_EQ(Text(text.get()), "x_");
        EXPECT_EQ(v->GetValueAsLong(&n), kLciFail);
        Ref<LCIValue> copy;
        // The second argument is the session the value keeps. Any object serves here, so the
        // string already at hand is passed.
        CreateLCIValue(kLcValueAny, prefix.get(), copy.out());
        ASSERT_EQ(copy->CopyFrom(v.get()), 0);
        int32_t type = 0;
        copy->GetValueType(&type);
        // CopyFrom takes over the type along with the content: copy began as kLcValueAny and now
        // reports kLcValueString.
        EXPECT_EQ(type, kLcValueString);
        Ref<LCIUnknown> session;
        copy->GetSession(session.out());
        // The session survives CopyFrom, even though v was created with none. The two pointers
        // have different interface types, so they are compared as plain addresses.
        EXPECT_EQ(static_cast<void*>(session.get()), static_cast<void*>(prefix.get()));
        EXPECT_EQ(CreateLCIValue(99, nullptr, copy.out()), kLciFail);
        // The refused creation also empties the holder, which still held the previous value when
        // the call was made.
        EXPECT_FALSE(copy);
    }
    EXPECT_EQ(LiveCounts(), before);
}

// Names of every variable of a list, in order.
std::vector<std::string> VariableNames(LCIVariableDefList* list) {
    std::vector<std::string> out;
    Ref<LCIVariableDef> v;
    // GetNext takes no position, so the list itself keeps the place and GetFirst sets it back to
    // the start. The loop ends when a call leaves v empty; result codes are not looked at.
    for (list->GetFirst(v.out()); v; list->GetNext(v.out())) {
        Ref<LCIString> name;
        v->GetName(name.out());
        out.push_back(Text(name.get()));
    }
    return out;
}

// Checks one class from three sides: its flat variable list, the walk up its ancestors and the
// separate read and write access of a variable.
TEST(ClassDescription, ClassesListInheritedVariablesAndReachASystemTop) {
    auto before = LiveCounts();
    {
        auto lib = LoadFixture("chain.desc");
        ASSERT_TRUE(lib);
        Ref<LCIClassDef> cls;
        ASSERT_EQ(lib->FindClass("N_C", cls.out()), 0);  // names without regard to case
        Ref<LCIVariableDefList> vars;
        ASSERT_EQ(cls->GetVariableList(vars.out()), 0);
        // The order matters as well as the names, since GetAt below picks a variable by its place
        // in this list.
        EXPECT_EQ(VariableNames(vars.get()),
                  (std::vector<std::string>{"handle", "systemcount", "il_a", "is_b", "ii_c", "il_ro", "il_prot"}));
        // Walk up: n_b, n_a, then the system classes, then nothing.
        std::vector<std::string> chain;
        // Filled in step with chain, so entry i of both vectors describes the same class.
        std::vector<int32_t> system;
        Ref<LCIClassDef> up;
        cls->GetAncestor(up.out());
        while (up) {
            Ref<LCIString> name;
            up->GetName(name.out());
            chain.push_back(Text(name.get()));
            // Starting from -1 tells a flag that was never written apart from a real 0.
            int32_t flag = -1;
            up->GetIsSystemType(&flag);
            system.push_back(flag);
            // The ancestor goes into a holder of its own, because up has to keep its object alive
            // while GetAncestor runs on it.
            Ref<LCIClassDef> next;
            up->GetAncestor(next.out());
            // Hands the reference over from next to up, so the object ends with one holder and the
            // counters still balance at the end.
            up.Attach(next.Detach());
        }
        // The walk began at the ancestor of n_c, so n_c itself is not in the chain.
        EXPECT_EQ(chain, (std::vector<std::string>{"n_b", "n_a", "nonvisualobject", "powerobject"}));
        EXPECT_EQ(system, (std::vector<int32_t>{0, 0, 1, 1}));
        Ref<LCIString> library;
        cls->GetLibraryName(library.out());
        EXPECT_EQ(Text(library.get()), "chain.lcl");
        Ref<LCIVariableDef> ro;
        // Index 5, counted from 0, is il_ro in the list checked above.
        vars->GetAt(5, ro.out());
        int32_t read = 0, write = 0;
        ro->GetReadAccess(&read);
        ro->GetWriteAccess(&write);
        EXPECT_EQ(read, kLcAccessPublic);
        EXPECT_EQ(write, kLcAccessPrivate);
    }
    EXPECT_EQ(LiveCounts(), before);
}

// One script entry as a class's list shows it.
struct ScriptView {
    std::string name;
    int32_t kind;
    int32_t local;
    // EXPECT_EQ on two vectors of this type compares element by element and needs this operator.
    bool operator==(const ScriptView& o) const { return name == o.name && kind == o.kind && local == o.local; }
};

std::vector<ScriptView> Scripts(LCIClassLibrary* lib, const char* cls) {
    std::vector<ScriptView> out;
    Ref<LCIClassDef> c;
    Ref<LCIScriptDefList> list;
    // A class or list that cannot be fetched gives an empty result, so the comparison in the test
    // fails instead of a null pointer being used.
    if (lib->FindClass(cls, c.out()) < 0 || c->GetScriptList(list.out()) < 0) return out;
    Ref<LCIScriptDef> s;
    for (list->GetFirst(s.out()); s; list->GetNext(s.out())) {
        Ref<LCIString> name;
        ScriptView v{"", 0, 0};
        s->GetName(name.out());
        v.name = Text(name.get());
        s->GetKind(&v.kind);
        s->GetIsLocallyScripted(&v.local);
        out.push_back(v);
    }
    return out;
}

// A class lists inherited scripts beside its own, and the local flag tells which ones it scripts
// itself. The same library is then used to look into single entries.
TEST(ClassDescription, ScriptsAreLocallyScriptedOnlyWhereScripted) {
    auto before = LiveCounts();
    {
        auto lib = LoadFixture("scripts.desc");
        ASSERT_TRUE(lib);
        // A script can be listed without being scripted here: destroy and of_declared carry 0.
        EXPECT_EQ(Scripts(lib.get(), "n_calc"),
                  (std::vector<ScriptView>{{"create", 2, 1}, {"destroy", 2, 0}, {"of_sum", 1, 1},
                                           {"of_reset", 1, 1}, {"of_make", 1, 1}, {"of_hidden", 1, 1},
                                           {"of_declared", 1, 0}, {"ue_clicked", 2, 1}, {"ue_notify", 2, 1}}));
        // The descendant has the same nine scripts in the same order, but only of_sum and
        // of_declared are its own. of_declared turns from 0 in n_calc to 1 here.
        EXPECT_EQ(Scripts(lib.get(), "n_calc2"),
                  (std::vector<ScriptView>{{"create", 2, 0}, {"destroy", 2, 0}, {"of_sum", 1, 1},
                                           {"of_reset", 1, 0}, {"of_make", 1, 0}, {"of_hidden", 1, 0},
                                           {"of_declared", 1, 1}, {"ue_clicked", 2, 0}, {"ue_notify", 2, 0}}));

        Ref<LCIClassDef> calc2;
        Ref<LCIScriptDefList> list;
        Ref<LCIScriptDef> sum;
        lib->FindClass("n_calc2", calc2.out());
        calc2->GetScriptList(list.out());
        // Index 2 is of_sum, after create and destroy.
        ASSERT_EQ(list->GetAt(2, sum.out()), 0);
        Ref<LCIString> signature, ownerName, declaringName;
        sum->GetSignature(signature.out());
        // The signature holds the argument types with their passing words and then the return
        // type, without argument names.
        EXPECT_EQ(Text(signature.get()), "(integer,readonly string)long");
        Ref<LCIClassDef> owner, declaring;
        sum->GetOwner(owner.out());
        sum->GetDeclaringClass(declaring.out());
        owner->GetName(ownerName.out());
        declaring->GetName(declaringName.out());
        // For an overridden script the owner is the class whose list was asked, while the
        // declaring class is the ancestor n_calc.
        EXPECT_EQ(Text(ownerName.get()), "n_calc2");
        EXPECT_EQ(Text(declaringName.get()), "n_calc");

        // of_make: arguments with passing modes; of_reset returns the
        // empty-named simple type.
        Ref<LCIScriptDef> make, reset;
        // Indexes follow the nine entries above: 3 is of_reset and 4 is of_make.
        list->GetAt(4, make.out());
        list->GetAt(3, reset.out());
        Ref<LCIVariableDefList> args;
        ASSERT_EQ(make->GetArgumentList(args.out()), 0);
        EXPECT_EQ(VariableNames(args.get()), (std::vector<std::string>{"anv_in", "ae_state"}));
        Ref<LCIVariableDef> first;
        args->GetAt(0, first.out());
        int32_t mode = -1;
        first->GetPassingMode(&mode);
        EXPECT_EQ(mode, kLcPassByReference);
        Ref<LCITypeDef> none;
        // A script without a return value still yields a type object, so success with a non-null
        // type does not mean that something is returned.
        ASSERT_EQ(reset->GetReturnType(none.out()), 0);
        Ref<LCIString> noneName;
        none->GetName(noneName.out());
        int32_t category = -1;
        none->GetCategory(&category);
        EXPECT_EQ(Text(noneName.get()), "");
        EXPECT_EQ(category, 0);
    }
    EXPECT_EQ(LiveCounts(), before);
}

TEST(ClassDescription, EnumeratedTypesAnswerAsEnumerations) {
    auto before = LiveCounts();
    {
        auto lib = LoadFixture("enums.desc");
        ASSERT_TRUE(lib);
        Ref<LCITypeDef> type;
        ASSERT_EQ(lib->FindType("alignment", type.out()), 0);
        int32_t category = 0;
        type->GetCategory(&category);
        EXPECT_EQ(category, 1);
        Ref<LCIEnumerationDef> e;
        // The cast is needed because QueryInterface writes through a void**, while the holder
        // offers the address of a typed pointer.
        ASSERT_EQ(type->QueryInterface(IID_LCIEnumerationDef, reinterpret_cast<void**>(e.out())), 0);
        // Both interfaces stand at one address, so the enumeration is the type object itself and
        // not a separate wrapper.
        EXPECT_EQ(static_cast<void*>(e.get()), static_cast<void*>(type.get()));
        int32_t count = 0, value = 0;
        e->GetItemCount(&count);
        EXPECT_EQ(count, 3);
        e->GetItemValue(2, &value);
        // Item values are signed and need not follow the item's index: index 2 holds -1.
        EXPECT_EQ(value, -1);
        Ref<LCIString> item;
        e->GetItemName(1, item.out());
        EXPECT_EQ(Text(item.get()), "center");
        // With three items the valid indexes are 0 to 2, so 3 is the first one refused.
        EXPECT_EQ(e->GetItemValue(3, &value), kLciFail);

        Ref<LCITypeDef> simple;
        ASSERT_EQ(lib->FindType("long", simple.out()), 0);
        Ref<LCIEnumerationDef> notEnum;
        EXPECT_EQ(simple->QueryInterface(IID_LCIEnumerationDef, reinterpret_cast<void**>(notEnum.out())),
                  kLciNoInterface);
        Ref<LCITypeDef> cls;
        // FindType also finds classes. The object then answers for the class interface and refuses
        // the enumeration one.
        lib->FindType("n_layout", cls.out());
        EXPECT_EQ(cls->QueryInterface(IID_LCIEnumerationDef, reinterpret_cast<void**>(notEnum.out())),
                  kLciNoInterface);
        Ref<LCIClassDef> asClass;
        EXPECT_EQ(cls->QueryInterface(IID_LCIClassDef, reinterpret_cast<void**>(asClass.out())), 0);
        // FindClass is narrower than FindType: the enumeration found above by name is a failure
        // here.
        EXPECT_EQ(lib->FindClass("alignment", asClass.out()), kLciFail);
    }
    EXPECT_EQ(LiveCounts(), before);
}

TEST(ClassDescription, DescendantsOfVisualClassesAreVisual) {
    auto lib = LoadFixture("refused.desc");
    ASSERT_TRUE(lib);
    Ref<LCIClassDef> child;
    ASSERT_EQ(lib->FindClass("w_child", child.out()), 0);
    int32_t visual = 0;
    child->GetIsVisualType(&visual);
    EXPECT_EQ(visual, 1);
}

// A malformed description, the line of its first error and a piece of the message.
struct BadCase {
    const char* text;
    // Looked for anywhere in the message, so a case may give just a part, such as "loops" without
    // a line number.
    const char* expected;
};

class MalformedDescription : public ::testing::TestWithParam<BadCase> {};

// Each case must leave no library, give a message and release whatever was built before the error
// was met.
TEST_P(MalformedDescription, FailsWithLineAndMessageAndKeepsNothing) {
    const std::string sys = "system class nonvisualobject\nend\n";  // lines 1-2
    auto before = LiveCounts();
    {
        Ref<LCIClassLibrary> lib;
        Ref<LCIString> error;
        std::string text = sys + GetParam().text;
        EXPECT_EQ(LoadLCIClassLibrary(text.c_str(), lib.out(), error.out()), kLciFail);
        EXPECT_FALSE(lib);
        // Stops the test here when there is no message, since the next check reads it.
        ASSERT_TRUE(error);
        EXPECT_NE(Text(error.get()).find(GetParam().expected), std::string::npos)
            << "got: " << Text(error.get());
    }
    EXPECT_EQ(LiveCounts(), before);
}

// Blank lines count towards the line number, and a class without an end is reported where it
// opened. Names clash regardless of case, as N_X and n_x do, also with variables of an ancestor.
// The value 99999999999 is refused because it exceeds the 32-bit maximum of 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDescription,
    ::testing::Values(
        BadCase{"class n_x : nonvisualobject\n  var long\nend\n", "line 4: expected a variable name"},
        BadCase{"class n_x : nonvisualobject\n\n  var nosuch iv\nend\n", "line 5: unknown type 'nosuch'"},
        BadCase{"class n_x : nosuch\nend\n", "line 3: unknown ancestor 'nosuch'"},
        BadCase{"class n_x : nonvisualobject\n  var long il\n", "line 3: class 'n_x' has no end"},
        BadCase{"class n_x\nend\n", "line 3: class 'n_x' has no ancestor"},
        BadCase{"class N_X : nonvisualobject\nend\nenum n_x\nend\n", "line 5: type 'n_x' is already declared on line 3"},
        BadCase{"enum e\n  item a = 99999999999\nend\n", "line 4: item value '99999999999'"},
        BadCase{"enum e\n  item a = 1\n  item A = 2\nend\n", "line 5: item 'A' is already"},
        BadCase{"class a : b\nend\nclass b : a\nend\n", "loops"},
        BadCase{"class u : nonvisualobject\nend\nsystem class s : u\nend\n", "line 5: system class 's' derives from user class"},
        BadCase{"class a : nonvisualobject\n  var long x\nend\nclass b : a\n  var long X\nend\n", "line 7: variable 'X' is already declared by an ancestor"},
        BadCase{"frobnicate\n", "line 3: unknown keyword 'frobnicate'"},
        BadCase{"end\n", "line 3: end without a block"},
        BadCase{"class a : nonvisualobject\n  function long f(integer x\nend\n", "line 4: expected ')'"},
        BadCase{"class a : nonvisualobject\n  var long x[0]\nend\n", "line 4: array bound '0'"},
        BadCase{"class a : nonvisualobject\n  var long x sometimes\nend\n", "line 4: unknown variable option 'sometimes'"},
        BadCase{"class a : nonvisualobject\n  function long f()\n  function long F()\nend\n", "line 5: script 'F' is declared twice"},
        BadCase{"class a : long\nend\n", "line 3: ancestor 'long' is not a class"},
        BadCase{"var long x\n", "line 3: var outside a class"}));

// The virtual-table slot of a member function (g++'s pointer-to-member
// form: one more than the slot's byte offset).
template <class F>
std::size_t SlotOf(F member) {
    // The copy below reads a whole uintptr_t out of the member pointer, so the pointer must be at
    // least that large.
    static_assert(sizeof(F) >= sizeof(std::uintptr_t), "pointer to member");
    std::uintptr_t raw = 0;
    // A pointer to member cannot be cast to an integer, so its first bytes are copied out.
    std::memcpy(&raw, &member, sizeof raw);
    // With 8-byte pointers a raw value of 25 means byte offset 24, which is slot 3. This holds for
    // virtual functions only; for others the raw value is an address.
    return (raw - 1) / sizeof(void*);
}

// Adding, removing or moving a virtual function shifts every later slot of its interface, and
// these numbers then stop matching. Such a change has to go together with the code that calls by
// slot.
TEST(InterfaceLayout, SlotsStandWhereTheGeneratorCallsThem) {
    EXPECT_EQ(SlotOf(&LCIUnknown::QueryInterface), 0u);
    EXPECT_EQ(SlotOf(&LCIUnknown::Release), 2u);
    // Slots 0 to 2 belong to LCIUnknown, so the first function an interface adds stands at 3.
    EXPECT_EQ(SlotOf(&LCIString::GetValue), 3u);
    EXPECT_EQ(SlotOf(&LCIString::CompareTo), 11u);
    EXPECT_EQ(SlotOf(&LCIValue::GetValueAsLong), 16u);
    EXPECT_EQ(SlotOf(&LCIValue::GetValueAsString), 20u);
    EXPECT_EQ(SlotOf(&LCIValue::SetValueFromString), 38u);
    EXPECT_EQ(SlotOf(&LCITypeDef::GetName), 3u);
    EXPECT_EQ(SlotOf(&LCITypeDef::GetCategory), 6u);
    EXPECT_EQ(SlotOf(&LCITypeDef::GetIsSystemType), 8u);
    EXPECT_EQ(SlotOf(&LCITypeDef::GetIsVisualType), 9u);
    EXPECT_EQ(SlotOf(&LCIClassDef::GetAncestor), 11u);
    EXPECT_EQ(SlotOf(&LCIClassDef::GetVariableList), 17u);
    EXPECT_EQ(SlotOf(&LCIClassDef::GetScriptList), 19u);
    // Slot 11 is GetAncestor in LCIClassDef but GetItemValue here, so a call by slot is right only
    // on a pointer of the matching interface.
    EXPECT_EQ(SlotOf(&LCIEnumerationDef::GetItemValue), 11u);
    EXPECT_EQ(SlotOf(&LCIEnumerationDef::GetItemName), 12u);
    EXPECT_EQ(SlotOf(&LCIEnumerationDef::GetItemCount), 13u);
    EXPECT_EQ(SlotOf(&LCIVariableDef::GetName), 3u);
    EXPECT_EQ(SlotOf(&LCIVariableDef::GetTypeInfo), 4u);
    EXPECT_EQ(SlotOf(&LCIVariableDef::GetArrayKind), 5u);
    EXPECT_EQ(SlotOf(&LCIVariableDef::GetReadAccess), 9u);
    EXPECT_EQ(SlotOf(&LCIVariableDef::GetWriteAccess), 10u);
    EXPECT_EQ(SlotOf(&LCIVariableDef::GetPassingMode), 12u);
    EXPECT_EQ(SlotOf(&LCIScriptDef::GetSignature), 4u);
    EXPECT_EQ(SlotOf(&LCIScriptDef::GetKind), 5u);
    EXPECT_EQ(SlotOf(&LCIScriptDef::GetReturnType), 6u);
    EXPECT_EQ(SlotOf(&LCIScriptDef::GetIsLocallyScripted), 12u);
    EXPECT_EQ(SlotOf(&LCIScriptDef::GetSystemFunction), 14u);
    EXPECT_EQ(SlotOf(&LCIScriptDef::GetArgumentCount), 20u);
    EXPECT_EQ(SlotOf(&LCIScriptDef::GetArgumentList), 22u);
    EXPECT_EQ(SlotOf(&LCIScriptDef::GetAccess), 26u);
    EXPECT_EQ(SlotOf(&LCIVariableDefList::Add), 3u);
    EXPECT_EQ(SlotOf(&LCIVariableDefList::GetFirst), 6u);
    EXPECT_EQ(SlotOf(&LCIScriptDefList::GetNext), 7u);
}

}  // namespace
