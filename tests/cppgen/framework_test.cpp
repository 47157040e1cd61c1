// The generator framework's containers: linked list, name/value list, name
// table and the node iterators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cppgen/iterators.h"
#include "cppgen/linked_list.h"
#include "cppgen/name_table.h"
#include "cppgen/name_value_list.h"
#include "test_support.h"

using cppgen_test::LiveCounts;
using cppgen_test::Str;
using cppgen_test::Text;

namespace {

// Values of a list from head to tail, and from tail to head.
std::vector<int*> Forward(LCGLinkedList& list) {
    std::vector<int*> out;
    // A null return ends the loop, so a null value stored in the list would cut this walk short.
    // The walk also moves the list's own cursor and leaves it past the end.
    for (void* p = list.GetFirst(); p; p = list.GetNext()) out.push_back(static_cast<int*>(p));
    return out;
}
// The same walk over the back links; comparing it with Forward shows that both link directions
// stay in step after a removal.
std::vector<int*> Backward(LCGLinkedList& list) {
    std::vector<int*> out;
    for (void* p = list.GetLast(); p; p = list.GetPrevious()) out.push_back(static_cast<int*>(p));
    return out;
}

TEST(LinkedList, TraversesBothWaysAndEndsAtTheEnds) {
    int a = 1, b = 2, c = 3;
    LCGLinkedList list;
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
    ASSERT_EQ(list.Add(&a), 0);
    ASSERT_EQ(list.Add(&b), 0);
    ASSERT_EQ(list.Add(&c), 0);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Forward(list), (std::vector<int*>{&a, &b, &c}));
    EXPECT_EQ(Backward(list), (std::vector<int*>{&c, &b, &a}));
    // After the end, GetNext stays at the end.
    EXPECT_EQ(list.GetNext(), nullptr);
}

TEST(LinkedList, AddMovesTheCursorToTheNewTail) {
    int a = 1, b = 2;
    LCGLinkedList list;
    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(list.GetPrevious(), &a);
}

TEST(LinkedList, RemovingTheHeadUnderTheCursorMakesTheSecondCursorAndHead) {
    int a = 1, b = 2, c = 3;
    LCGLinkedList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    ASSERT_EQ(list.GetFirst(), &a);
    EXPECT_EQ(list.Remove(&a), &a);
    // The cursor moved to b: the next step gives c.
    EXPECT_EQ(list.GetNext(), &c);
    EXPECT_EQ(list.GetFirst(), &b);
    // The backward walk has to stop at b, so the new head may not keep a link to the removed node.
    EXPECT_EQ(Backward(list), (std::vector<int*>{&c, &b}));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(LinkedList, RemovingTheTailUnderTheCursorEndsTheTraversal) {
    int a = 1, b = 2;
    LCGLinkedList list;
    list.Add(&a);
    list.Add(&b);
    ASSERT_EQ(list.GetLast(), &b);
    list.Remove(&b);
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_EQ(Forward(list), (std::vector<int*>{&a}));
}

TEST(LinkedList, RemoveTakesOnlyTheFirstOfTwoEqualValues) {
    int a = 1, b = 2;
    LCGLinkedList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    // Values match by address. With a, b, a in the list, the search takes the a nearest the head
    // and leaves b, a.
    EXPECT_EQ(list.Remove(&a), &a);
    EXPECT_EQ(Forward(list), (std::vector<int*>{&b, &a}));
    int missing = 0;
    EXPECT_EQ(list.Remove(&missing), nullptr);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(LinkedList, RemovingTheOnlyNodeEmptiesTheList) {
    int a = 1;
    LCGLinkedList list;
    list.Add(&a);
    EXPECT_EQ(list.Remove(&a), &a);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.Remove(&a), nullptr);
    list.Add(&a);  // usable again
    EXPECT_EQ(Forward(list), (std::vector<int*>{&a}));
}

// A value object holding a number.
lcg::Ref<LCIValue> Number(int32_t n) {
    lcg::Ref<LCIValue> v;
    CreateLCIValue(kLcValueLong, nullptr, v.out());
    v->SetValueFromLong(n);
    return v;
}

int32_t NumberOf(LCIValue* v) {
    int32_t n = -99;
    v->GetValueAsLong(&n);
    return n;
}

TEST(NameValueList, FindGivesTheFirstPairOfAName) {
    auto before = LiveCounts();
    {
        LCGNameValueList list;
        auto one = Number(1), two = Number(2);
        // The Str temporaries die at the end of each statement, so the list has to keep the name
        // by itself for the later Find to work.
        ASSERT_EQ(list.Add(Str("Opt").get(), one.get()), 0);
        ASSERT_EQ(list.Add(Str("Opt").get(), two.get()), 0);
        lcg::Ref<LCIValue> found;
        ASSERT_EQ(list.Find(Str("Opt").get(), found.out()), 0);
        EXPECT_EQ(NumberOf(found.get()), 1);
        // Names compare with letter case.
        lcg::Ref<LCIValue> none;
        EXPECT_EQ(list.Find(Str("opt").get(), none.out()), lcg::kFail);
        EXPECT_FALSE(none);
        EXPECT_EQ(list.Find(nullptr, none.out()), lcg::kFail);
        EXPECT_EQ(list.Add(nullptr, one.get()), lcg::kFail);
        EXPECT_EQ(list.Add(Str("x").get(), nullptr), lcg::kFail);
    }
    EXPECT_EQ(LiveCounts(), before);
}

TEST(NameValueList, CopiesHoldTheirOwnReferences) {
    auto before = LiveCounts();
    {
        LCGNameValueList a;
        a.Add(Str("A").get(), Number(1).get());
        a.Add(Str("B").get(), Number(2).get());
        LCGNameValueList b(a);
        LCGNameValueList c;
        c.Add(Str("C").get(), Number(3).get());
        // c held the pair C until now; assignment replaces its pairs rather than adding to them,
        // which the failing Find of C below checks.
        c = a;
        c = c;  // assignment to itself keeps the pairs
        // Emptying the source must leave b and c whole, which holds only when each copy has
        // references of its own.
        a.RemoveAll();
        for (LCGNameValueList* list : {&b, &c}) {
            lcg::Ref<LCIValue> v;
            ASSERT_EQ(list->Find(Str("B").get(), v.out()), 0);
            EXPECT_EQ(NumberOf(v.get()), 2);
            EXPECT_EQ(list->Find(Str("C").get(), v.out()), lcg::kFail);
        }
        lcg::Ref<LCIValue> v;
        EXPECT_EQ(a.Find(Str("A").get(), v.out()), lcg::kFail);
    }
    EXPECT_EQ(LiveCounts(), before);
}

TEST(NameTable, GrowsByTenAndFindsWithoutRegardToCase) {
    LCGNameTable table;
    table.SetBlockSize(160);
    EXPECT_EQ(table.GetCapacity(), 10);
    EXPECT_EQ(table.Find("x"), -1);
    // Indexes 0 to 9 fill the first ten slots; the eleventh name, index 10, makes the table grow
    // by ten to 20.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(table.Add(("Name" + std::to_string(i)).c_str()), i);
    EXPECT_EQ(table.GetCapacity(), 20);
    EXPECT_EQ(table.GetCount(), 11);
    EXPECT_EQ(table.Find("nAME7"), 7);
    EXPECT_EQ(table.Find("Name77"), -1);
    EXPECT_EQ(table.Find(nullptr), -1);
    EXPECT_STREQ(table.GetAt(10), "Name10");
    // Index 11 is below the capacity of 20 but not below the count of 11, so it gives null.
    EXPECT_EQ(table.GetAt(11), nullptr);
    LCGNameTable copy(table);
    EXPECT_EQ(copy.GetCapacity(), 20);
    EXPECT_EQ(copy.GetBlockSize(), 160);
    EXPECT_STREQ(copy.GetAt(3), "Name3");
    table.Reset();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetCapacity(), 10);
    // The table was reset after the copy was made, so this text comes from storage of the copy's
    // own.
    EXPECT_STREQ(copy.GetAt(3), "Name3");
    // Reset goes back to ten empty slots, while Clear gives up the slots as well; the Add after it
    // has to allocate anew and starts at index 0.
    table.Clear();
    EXPECT_EQ(table.GetCapacity(), 0);
    EXPECT_EQ(table.Add("again"), 0);
}

TEST(NameTable, LongTextsMoveToLargerBlocks) {
    struct Case {
        size_t length;   // text length
        int32_t block;   // block size afterwards
    };
    // With its terminator, a text of 158 characters needs 159 bytes and stays in the 160-byte
    // block. A text of 159 needs exactly 160 and already moves to 321, which is 2 * 160 + 1. The
    // text of 400 gets 481, which is 3 * 160 + 1, so the steps follow the table's block size.
    for (Case c : {Case{158, 160}, Case{159, 321}, Case{200, 321}, Case{400, 481}}) {
        LCGNameTable table;
        table.SetBlockSize(160);
        std::string text(c.length, 'x');
        ASSERT_EQ(table.Add("short"), 0);
        ASSERT_EQ(table.SetAt(0, text.c_str()), 0);
        EXPECT_EQ(table.GetBlockSizeAt(0), c.block) << c.length;
        EXPECT_EQ(table.GetAt(0), text) << c.length;
    }
}

TEST(NameTable, SetAtRefusesBadIndexAndNullText) {
    LCGNameTable table;
    table.Add("a");
    EXPECT_EQ(table.SetAt(1, "b"), -1);
    EXPECT_EQ(table.SetAt(-1, "b"), -1);
    // A null text has its own code, and the refusals leave the old text in place.
    EXPECT_EQ(table.SetAt(0, nullptr), -2);
    EXPECT_STREQ(table.GetAt(0), "a");
}

// A type-level node over no definition, for the iterators.
struct Node : LCGTypeDef {
    Node(int32_t level, int32_t kind) : LCGTypeDef(nullptr, level, kind) {}
};

TEST(Iterators, SelectByKindAndLevel) {
    LCGLinkedList list;
    LCGEnumerationIterator none(list);
    EXPECT_EQ(none.First(), nullptr);
    EXPECT_EQ(LCGClassIterator(list).First(), nullptr);
    EXPECT_EQ(LCGClassLevelIterator(list, 0).First(), nullptr);

    // The arguments are level, then kind: the enumeration iterator picks kind 1 and the class
    // iterators kind 2. The nodes are not sorted by level, so the results below also show that
    // list order is kept.
    Node e1(1, 1), c2(2, 2), c0(0, 2), e0(0, 1), c2b(2, 2);
    // The list stores void pointers, so the cast to LCGTypeDef fixes the address that is stored; a
    // reader has to cast back to that same type.
    for (Node* n : {&e1, &c2, &c0, &e0, &c2b}) list.Add(static_cast<LCGTypeDef*>(n));
    auto collect = [](LCGDefinitionIterator& it) {
        std::vector<LCGTypeDef*> out;
        for (LCGTypeDef* n = it.First(); n; n = it.Next()) out.push_back(n);
        return out;
    };
    LCGEnumerationIterator enums(list);
    LCGClassIterator classes(list);
    LCGClassLevelIterator level2(list, 2), level1(list, 1);
    EXPECT_EQ(collect(enums), (std::vector<LCGTypeDef*>{&e1, &e0}));
    EXPECT_EQ(collect(classes), (std::vector<LCGTypeDef*>{&c2, &c0, &c2b}));
    EXPECT_EQ(collect(level2), (std::vector<LCGTypeDef*>{&c2, &c2b}));
    // The one node at level 1 is e1, an enumeration, so a class iterator for that level finds
    // nothing.
    EXPECT_TRUE(collect(level1).empty());
}

}  // namespace
