// The run-time objects of the C++ support library: value conversions and
// refusals, array bounds, sessions that cannot be opened, and script calls
// that go wrong, each leaving no object behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "lcgcpprt.h"

namespace {

// An instance over a library file, with the run-time instance in reach.
class Object : public LCInstance {
public:
    Object(const std::string& library, const char* cls) : LCInstance(LCString(library.c_str()), LCString(cls)) {}
    using LCInstance::GetInstance;
};

// An instance of the application's master session.
class MasterObject : public LCInstance {
public:
    explicit MasterObject(const char* cls) : LCInstance(GetMasterSession(), LCString(cls)) {}
    using LCInstance::GetInstance;
};

// A library file holding `text`, removed at the end.
class Library {
public:
    // The default name is a single path, so libraries that must exist side by side in one test
    // need a name each.
    explicit Library(const std::string& text, const char* name = "support_test.lcd")
        : path_(std::string(LC_TEST_BINARY_DIR) + "/" + name) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a session opens it. Binary mode keeps the line ends as they are given.
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~Library() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Each class serves a check below: n_item is the type of an object variable and n_other a class
// that does not fit it, while n_host declares of_twice, which gets a body in the test, and
// of_nobody, which gets none.
const char* const kDescription =
    "system class nonvisualobject\nend\n"
    "class n_item : nonvisualobject\n  var integer ii_n\nend\n"
    "class n_other : nonvisualobject\nend\n"
    "class n_host : nonvisualobject\n"
    "  var n_item inv_item\n  var integer ii_grid[2]\n"
    "  function long of_twice(integer ai_n, ref long al_out)\n  function long of_nobody()\nend\n";

// A new value of `type`, owned by the caller.
LCIValue* Value(LCValueType type) {
    LCIValue* v = NULL;
    // An ASSERT would not compile here, because it returns without a value and this function
    // returns one.
    EXPECT_EQ(CreateLCIValue(type, NULL, &v), LCRESULT_OK);
    return v;
}

TEST(SupportValues, NumbersConvertAndOtherTypesMustMatch) {
    // Taken before the inner block, in which everything is made. The count must be the same after
    // the block closes, so a missed Release fails the test even when each single check passes. The
    // other tests here use the same frame.
    long before = LCLiveObjectCount();
    {
        LCIValue* v = Value(LCValueTypeShort);
        LCSHORT s = 0;
        // A value has a type from the start but holds nothing until it is set, and reading it then
        // fails instead of giving 0.
        EXPECT_LT(v->GetValueAsShort(&s), 0) << "a null value reads as nothing";
        ASSERT_EQ(v->SetValueFromShort(-3), LCRESULT_OK);
        double d = 0;
        LCLONG l = 0;
        LCBOOL b = 0;
        EXPECT_EQ(v->GetValueAsDouble(&d), LCRESULT_OK);
        EXPECT_EQ(d, -3.0);
        EXPECT_EQ(v->GetValueAsLong(&l), LCRESULT_OK);
        EXPECT_EQ(l, -3);
        // Any number other than zero reads as true, and it comes back as 1, not as the number
        // itself.
        EXPECT_EQ(v->GetValueAsBoolean(&b), LCRESULT_OK);
        EXPECT_EQ(b, 1);
        LCIString* text = NULL;
        EXPECT_LT(v->GetValueAsString(&text), 0) << "a number is no text";
        EXPECT_EQ(text, nullptr);
        LCIInstance* none = NULL;
        EXPECT_LT(v->GetValueAsInstance(&none), 0);
        EXPECT_LT(v->SetValueFromString(NULL), 0) << "a null text is refused";
        // Setting an instance also changes the value's type: the same read failed two steps
        // earlier, while the value was still a short.
        EXPECT_EQ(v->SetValueFromInstance(NULL), LCRESULT_OK) << "a null instance is a value";
        EXPECT_EQ(v->GetValueAsInstance(&none), LCRESULT_OK);
        EXPECT_EQ(none, nullptr);
        // The value changes type once more, now to a double. The next line only asks that the read
        // succeeds and does not fix which integer comes out.
        v->SetValueFromDouble(1e30);
        EXPECT_EQ(v->GetValueAsLong(&l), LCRESULT_OK) << "a real too large for the integer is cut, not undefined";
        v->Release();
    }
    LCIValue* wrong = NULL;
    // 99 is none of the value types. The out pointer must stay null, so a caller has nothing to
    // release after a refusal.
    EXPECT_LT(CreateLCIValue(static_cast<LCValueType>(99), NULL, &wrong), 0);
    EXPECT_EQ(wrong, nullptr);
    // One stray letter makes the whole decimal null; the leading 1 is not kept.
    EXPECT_TRUE(LCDecimal("1x").IsNull());
    EXPECT_FALSE(LCDecimal("-12.50").IsNull());
    EXPECT_TRUE(LCDate(2024, 13, 1).IsNull());
    // Each month has its own last day; February its 29th in leap years only.
    struct {
        LCSHORT year, month, day;
        bool valid;
    } const dates[] = {{2024, 2, 29, true}, {2023, 2, 29, false}, {2023, 2, 30, false}, {1900, 2, 29, false},
                       {2000, 2, 29, true}, {2024, 4, 30, true}, {2024, 4, 31, false}, {2024, 12, 31, true},
                       {1, 1, 1, true}, {0, 1, 1, false}};
    // 1900 and 2000 are the telling pair: a year divisible by 100 has a February 29 only if it is
    // also divisible by 400. Year 0 is refused and year 1 taken, which marks the lower end.
    for (const auto& d : dates) {
        LCDate date(d.year, d.month, d.day);
        EXPECT_EQ(date.IsNull(), !d.valid) << d.year << "-" << d.month << "-" << d.day;
        LCSHORT y = 0, m = 0, day = 0;
        if (d.valid) {
            EXPECT_TRUE(date.Get(&y, &m, &day));
            // The three parts are packed into one number so that a single comparison checks them
            // all: 2024, 2 and 29 give 20240229. Month and day stay under 100, so they cannot run
            // into each other.
            EXPECT_EQ(y * 10000 + m * 100 + day, d.year * 10000 + d.month * 100 + d.day);
        }
    }
    EXPECT_TRUE(LCTime(24, 0, 0).IsNull());
    EXPECT_EQ(LCLiveObjectCount(), before);
}

TEST(SupportArrays, OffsetsStayWithinTheBounds) {
    long before = LCLiveObjectCount();
    {
        // Offsets run from 0 to 1 and from 1 to 3, which makes 2 * 3 = 6 elements. The third Add
        // is refused and leaves the list as it was, or the count would not be 6.
        LCArrayBoundsList bounds;
        EXPECT_TRUE(bounds.Add(0, 1));
        EXPECT_TRUE(bounds.Add(1, 3));
        EXPECT_FALSE(bounds.Add(5, 4)) << "lower above upper";
        LCArray<LCLONG> grid(bounds);
        EXPECT_EQ(grid.GetCount(), 6);
        // The first pair is a corner that is still inside. In outside the first offset, 2, is
        // above its upper bound 1; in low the second offset, 0, is below its lower bound 1.
        LCLONG at[2] = {0, 3}, outside[2] = {2, 1}, low[2] = {1, 0};
        EXPECT_TRUE(grid.SetValueAt(at, 2, 9));
        LCLONG v = 0;
        EXPECT_TRUE(grid.GetValueAt(at, 2, v));
        EXPECT_EQ(v, 9);
        EXPECT_FALSE(grid.SetValueAt(outside, 2, 1));
        EXPECT_FALSE(grid.GetValueAt(low, 2, v));
        EXPECT_FALSE(grid.GetValueAt(at, 1, v)) << "one offset per dimension";
        EXPECT_FALSE(grid.GetValueAt(NULL, 2, v));

        // An array made from an empty bounds list has one dimension, starts without elements and
        // grows when it is set.
        LCArrayBoundsList none;
        LCArray<LCString> texts(none);
        EXPECT_EQ(texts.GetCount(), 0);
        LCString t;
        EXPECT_FALSE(texts.GetAt(1, t)) << "nothing to read yet";
        EXPECT_FALSE(texts.SetAt(0, LCString("x"))) << "offsets start at 1";
        // Setting offset 2 in an empty array makes two elements, so offset 1 exists afterwards
        // although nobody set it.
        EXPECT_TRUE(texts.SetAt(2, LCString("two")));
        EXPECT_EQ(texts.GetCount(), 2);
        EXPECT_TRUE(texts.GetAt(2, t));
        EXPECT_STREQ(t.GetText(), "two");
        // Without a bounds list no array is made at all. That is not the same as the growing array
        // above, which is empty but can be set.
        LCArray<LCString> empty;
        EXPECT_FALSE(empty.SetAt(1, LCString("x"))) << "an array that was never made";
    }
    EXPECT_EQ(LCLiveObjectCount(), before);
}

// An array holds at most 2^20 elements: a bounded one of more is not made,
// whatever the product of its dimensions, and a growing one does not grow
// past it, keeping what it held.
TEST(SupportArrays, AnArrayHoldsAtMostItsLimitOfElements) {
    long before = LCLiveObjectCount();
    {
        // 1024 * 1024 is 1048576, exactly the limit, while 1025 * 1024 is 1049600 and over it. In
        // each refused row every dimension alone is within the limit, so only the product can rule
        // it out. The last two products are 10^12 and 10^18, past 32 bits, so a product that wraps
        // round must not slip under the limit.
        const struct {
            std::vector<std::pair<LCLONG, LCLONG>> bounds;
            bool made;
        } cases[] = {
            {{{1, 1024}, {1, 1024}}, true},
            {{{1, 1025}, {1, 1024}}, false},
            {{{1, 1000}, {1, 1000}, {1, 1000}, {1, 1000}}, false},
            {{{1, 1000000}, {1, 1000000}, {1, 1000000}}, false},
        };
        for (const auto& c : cases) {
            LCArrayBoundsList bounds;
            for (const auto& b : c.bounds) ASSERT_TRUE(bounds.Add(b.first, b.second));
            LCArray<char> array(bounds);
            EXPECT_EQ(!array.IsNull(), c.made) << c.bounds.size() << " dimensions, the first to " << c.bounds[0].second;
        }
        LCArrayBoundsList none;
        LCArray<LCLONG> growing(none);
        // Setting offset 3 brings the count to 3, the state that each refused offset below has to
        // leave untouched.
        ASSERT_TRUE(growing.SetAt(3, 7));
        // 1048577 is the first offset past the limit, and 0x7FFFFFFF is the largest signed 32-bit
        // number, where adding 1 to work out a size would overflow.
        for (LCLONG far : {LCLONG(1048577), LCLONG(2000000000), LCLONG(0x7FFFFFFF)}) {
            EXPECT_FALSE(growing.SetAt(far, 1)) << far;
            EXPECT_EQ(growing.GetCount(), 3) << far;
        }
        LCLONG kept = 0;
        EXPECT_TRUE(growing.GetAt(3, kept));
        EXPECT_EQ(kept, 7);
        EXPECT_TRUE(growing.SetAt(1048576, 8)) << "the last offset within the limit";
        EXPECT_EQ(growing.GetCount(), 1048576);
    }
    EXPECT_EQ(LCLiveObjectCount(), before);
}

// The array that the variable `name` of `self` holds (a copy), or null.
LCIArray* ArrayProperty(LCIInstance* self, const char* name) {
    LCIString* n = NULL;
    LCIValue* v = NULL;
    LCIArray* a = NULL;
    CreateLCIString(name, &n);
    // If the variable cannot be read, v and a both stay null and the caller gets null.
    if (SUCCEEDED(self->GetProperty(n, &v))) v->GetValueAsArray(&a);
    // The value can go here because the array has a reference of its own, which passes to the
    // caller, who must release it.
    if (v) v->Release();
    n->Release();
    return a;
}

LCLONG CountOf(LCIArray* a) {
    // Null gives -1, so a missing array cannot be taken for an empty one, whose count is 0.
    LCLONG count = -1;
    if (a) a->GetCount(&count);
    return count;
}

// An array variable keeps the shape it is declared with: an array of other
// bounds is refused and the variable keeps what it held; one declared
// without bounds takes a one-dimensional array from 1 and grows after.
TEST(SupportArrays, ArrayVariablesKeepTheShapeTheyAreDeclaredWith) {
    long before = LCLiveObjectCount();
    {
        Library lib("system class nonvisualobject\nend\nclass n_shapes : nonvisualobject\n"
                    "  var long il_fixed[3]\n  var long il_grid[2,3]\n  var long il_dyn[]\nend\n");
        Object shapes(lib.Path(), "n_shapes");
        ASSERT_FALSE(shapes.IsNull()) << shapes.LastError();
        // The rows run in order on one object, so the held count of a refused row is what the rows
        // before it left. Shape counts, not size: il_grid refuses [1,6] although it has six
        // elements, and il_fixed refuses [0,2] although it has three. The last row replaces five
        // elements by three, so a variable without bounds can also shrink.
        const struct {
            const char* variable;
            std::vector<std::pair<LCLONG, LCLONG>> bounds;  // of the array given; none: one growing, of 5 elements
            bool taken;
            LCLONG held;  // elements the variable holds afterwards
        } cases[] = {
            {"il_fixed", {{1, 3}}, true, 3},          {"il_fixed", {}, false, 3},
            {"il_fixed", {{1, 4}}, false, 3},         {"il_fixed", {{0, 2}}, false, 3},
            {"il_fixed", {{1, 3}, {1, 1}}, false, 3}, {"il_grid", {{1, 2}, {1, 3}}, true, 6},
            {"il_grid", {{1, 3}, {1, 2}}, false, 6},  {"il_grid", {{1, 6}}, false, 6},
            {"il_dyn", {}, true, 5},                  {"il_dyn", {{0, 2}}, false, 5},
            {"il_dyn", {{1, 2}, {1, 2}}, false, 5},   {"il_dyn", {{1, 3}}, true, 3},
        };
        for (const auto& c : cases) {
            std::string shape;
            for (const auto& b : c.bounds) shape += "[" + std::to_string(b.first) + "," + std::to_string(b.second) + "]";
            SCOPED_TRACE(std::string(c.variable) + " given " + (shape.empty() ? "a growing array" : shape));
            LCArrayBoundsList bounds;
            for (const auto& b : c.bounds) ASSERT_TRUE(bounds.Add(b.first, b.second));
            LCArray<LCLONG> given(bounds);
            // Runs only for a row without bounds: it grows the array to five elements, with the
            // values 41 to 45.
            for (LCLONG i = 1; c.bounds.empty() && i <= 5; ++i) ASSERT_TRUE(given.SetAt(i, 40 + i));
            // Read before the assignment, so that a refused row can be compared with what the
            // variable held until then.
            LCIArray* old = ArrayProperty(shapes.GetInstance(), c.variable);
            LCIValue* v = Value(LCValueTypeArray);
            ASSERT_EQ(v->SetValueFromArray(static_cast<LCIArray*>(GetInterfaceFrom(given))), LCRESULT_OK);
            LCIString* name = NULL;
            CreateLCIString(c.variable, &name);
            EXPECT_EQ(SUCCEEDED(shapes.GetInstance()->SetProperty(name, v)), c.taken);
            LCIArray* now = ArrayProperty(shapes.GetInstance(), c.variable);
            EXPECT_EQ(CountOf(now), c.held);
            if (!c.taken) {
                EXPECT_EQ(CountOf(now), CountOf(old)) << "a refused array leaves the variable as it was";
            }
            // old and now can be null when the variable could not be read, hence the test before
            // each Release.
            for (LCIUnknown* p : std::initializer_list<LCIUnknown*>{old, now, v, name})
                if (p) p->Release();
        }
        // The variable declared without bounds grows after taking [1,3].
        LCIArray* grown = ArrayProperty(shapes.GetInstance(), "il_dyn");
        ASSERT_NE(grown, nullptr);
        LCIValue* element = Value(LCValueTypeLong);
        element->SetValueFromLong(4);
        // One variable serves as both the offset and the value's position: 4 is one past the three
        // elements taken last. The write succeeds only if the array still grows, even though the
        // array it was given had fixed bounds.
        LCLONG fourth = 4;
        EXPECT_EQ(grown->SetValueAt(&fourth, 1, element), LCRESULT_OK);
        EXPECT_EQ(CountOf(grown), 4);
        element->Release();
        grown->Release();
    }
    EXPECT_EQ(LCLiveObjectCount(), before);
}

TEST(SupportSessions, ALibraryThatCannotBeReadOrLoadedIsNamed) {
    long before = LCLiveObjectCount();
    {
        Object missing(std::string(LC_TEST_BINARY_DIR) + "/no such library.lcd", "n_item");
        EXPECT_TRUE(missing.IsNull());
        // A file that cannot be opened and a class that the library does not have give different
        // codes; the last case below expects the other one.
        EXPECT_EQ(missing.LastErrorCode(), LCCPP_ERR_SESSION_FETCH_FAILED);
        EXPECT_NE(std::string(missing.LastError()).find("no such library.lcd"), std::string::npos);
        // The ancestor n_nowhere is declared nowhere. The file can be read but not loaded, and the
        // message has to give the line that is at fault.
        Library broken("class n_x : n_nowhere\nend\n");
        Object bad(broken.Path(), "n_x");
        EXPECT_TRUE(bad.IsNull());
        EXPECT_NE(std::string(bad.LastError()).find("does not load: line 1"), std::string::npos) << bad.LastError();
        // Both libraries use the default name, so this one overwrites the broken file. That works
        // because the broken one has already been read and its error checked.
        Library good(kDescription);
        Object unknown(good.Path(), "n_nothing");
        EXPECT_TRUE(unknown.IsNull());
        EXPECT_EQ(unknown.LastErrorCode(), LCCPP_ERR_INVALID_OBJECT);
        EXPECT_NE(std::string(unknown.LastError()).find("n_nothing"), std::string::npos);
    }
    EXPECT_EQ(LCLiveObjectCount(), before);
}

// The application's libraries may use one another's classes (an ancestor,
// a variable's type), in any order; libraries that each stand alone, each
// declaring the same system class, open as they did; a library that does
// not load is named.
TEST(SupportSessions, TheLibrariesOfAnApplicationUseOneAnothersClasses) {
    long before = LCLiveObjectCount();
    {
        // Only this library declares the system class. The other two build on n_base and cannot
        // load without it.
        Library base("library base.lcl\nsystem class nonvisualobject\nend\n"
                     "class n_base : nonvisualobject\n  var long il_b\nend\n",
                     "support_base.lcd");
        Library parts("library parts.lcl\nclass n_part : n_base\nend\n", "support_parts.lcd");
        // The spaces before the library line and the note after it must not keep the line from
        // being read.
        Library orders("  library orders.lcl # the orders\nclass n_order : n_base\n  var n_part inv_part\nend\n",
                       "support_orders.lcd");
        // The library that needs the other two comes first, so loading strictly from left to right
        // would fail at n_order.
        const std::string list = orders.Path() + ";" + base.Path() + ";" + parts.Path();
        LCSetApplication(NULL, list.c_str(), LCLibraryTypePCode);
        {
            // The objects live in a block of their own so that they are gone before the master
            // session is released.
            MasterObject order("n_order");
            MasterObject part("n_part");
            ASSERT_FALSE(order.IsNull()) << order.LastError() << " / " << LCMasterSessionError();
            ASSERT_FALSE(part.IsNull()) << part.LastError();
            LCIString* name = NULL;
            CreateLCIString("il_b", &name);
            LCIValue* v = Value(LCValueTypeLong);
            v->SetValueFromLong(12);
            EXPECT_EQ(order.GetInstance()->SetProperty(name, v), LCRESULT_OK) << "inherited from another library";
            LCIString* partName = NULL;
            CreateLCIString("inv_part", &partName);
            LCIValue* p = Value(LCValueTypeInstance);
            p->SetValueFromInstance(part.GetInstance());
            EXPECT_EQ(order.GetInstance()->SetProperty(partName, p), LCRESULT_OK) << "a class of a third library";
            for (LCIUnknown* u : std::initializer_list<LCIUnknown*>{name, v, partName, p}) u->Release();
        }
        // The master session has to be released before another list is set, so that the next
        // objects open the new libraries and not the old ones.
        LCReleaseMasterSession();

        Library alone("library alone.lcl\nsystem class nonvisualobject\nend\nclass n_alone : nonvisualobject\nend\n",
                      "support_alone.lcd");
        // Both of these declare nonvisualobject. Declaring it twice must not count as a clash when
        // each library stands alone.
        const std::string standing = base.Path() + ";" + alone.Path();
        LCSetApplication(NULL, standing.c_str(), LCLibraryTypePCode);
        {
            MasterObject a("n_alone"), b("n_base");
            EXPECT_FALSE(a.IsNull()) << a.LastError();
            EXPECT_FALSE(b.IsNull()) << b.LastError();
        }
        LCReleaseMasterSession();

        Library broken("class n_x : n_nowhere\nend\n", "support_broken.lcd");
        const std::string bad = base.Path() + ";" + broken.Path();
        LCSetApplication(NULL, bad.c_str(), LCLibraryTypePCode);
        {
            MasterObject x("n_x");
            EXPECT_TRUE(x.IsNull());
            // The first library in the list is a good one, so the message must pick out the broken
            // one by its path.
            EXPECT_NE(std::string(LCMasterSessionError()).find("the library " + broken.Path() + " does not load: line 1"),
                      std::string::npos)
                << LCMasterSessionError();
        }
        LCReleaseMasterSession();
        LCSetApplication(NULL, "", LCLibraryTypePCode);
    }
    EXPECT_EQ(LCLiveObjectCount(), before);
}

// of_twice(ai_n, ref al_out): al_out = 2 * ai_n, answers ai_n; it also
// changes its by-value argument, which must not reach the caller.
LCRESULT OfTwice(void*, LCIInstance*, LCIValue** args, LCINDEX, LCIValue* result, LCIString**) {
    LCSHORT n = 0;
    args[0]->GetValueAsShort(&n);
    // The number has already been read into n, so this change cannot affect the results. It is
    // there for the caller to check that its own value is still 21 and not 100.
    args[0]->SetValueFromShort(100);
    // The by-reference argument is written in place: with 21 coming in, the caller's value becomes
    // 42, while the script's result stays 21.
    args[1]->SetValueFromLong(2 * n);
    return result->SetValueFromLong(n);
}

// Calls `script` with `args`; the result, the exception's text and the
// refused argument's position.
struct Call {
    LCRESULT result;
    std::string exception;
    LCINDEX bad;
};

Call Do(LCIInstance* self, const char* script, std::vector<LCIArgument*> args, LCIValue** ret) {
    LCIString* name = NULL;
    CreateLCIString(script, &name);
    LCIException* exception = NULL;
    Call c;
    // 99 is a mark that no call here should leave behind: a good call sets -1 and a refused
    // argument sets its position, so a position that was never written would show.
    c.bad = 99;
    // A call without arguments passes null and a count of 0, not the data pointer of an empty
    // vector.
    c.result = self->DoMethod(name, args.empty() ? NULL : args.data(), static_cast<LCINDEX>(args.size()), ret,
                              &exception, &c.bad);
    if (exception) {
        LCIString* text = NULL;
        LCCHAR* chars = NULL;
        // The text is copied into the string before the exception and its text are released, since
        // the characters belong to them. Without an exception the string stays empty.
        if (SUCCEEDED(exception->GetDescription(&text)) && SUCCEEDED(text->GetValue(&chars))) c.exception = chars;
        if (text) text->Release();
        exception->Release();
    }
    name->Release();
    return c;
}

LCIArgument* Arg(LCIValue* v, LCArgCallConvention convention) {
    LCIArgument* a = NULL;
    EXPECT_EQ(CreateLCIArgument(v, convention, &a), LCRESULT_OK);
    return a;
}

TEST(SupportCalls, ArgumentsArePassedAsTheyAreDeclaredAndRefusalsSayWhy) {
    // The body is registered under the names of its class and script, not on one object, so it
    // would outlast this test if it were not taken back at the end.
    LCRegisterScriptBody("n_host", "of_twice", &OfTwice, NULL);
    long before = LCLiveObjectCount();
    {
        Library lib(kDescription);
        Object host(lib.Path(), "n_host");
        ASSERT_FALSE(host.IsNull()) << host.LastError();
        LCIValue* n = Value(LCValueTypeShort);
        LCIValue* out = Value(LCValueTypeLong);
        n->SetValueFromShort(21);
        out->SetValueFromLong(0);
        // The calls match the declaration: ai_n is passed by value and al_out by reference.
        // byValue is used again in the refused calls below.
        LCIArgument* byValue = Arg(n, LCArgCallConventionByValue);
        LCIArgument* byRef = Arg(out, LCArgCallConventionByReference);
        LCIValue* ret = Value(LCValueTypeLong);
        Call c = Do(host.GetInstance(), "of_twice", {byValue, byRef}, &ret);
        EXPECT_EQ(c.result, LCRESULT_OK) << c.exception;
        // The position is -1 when no argument was refused, because 0 would mean the first one.
        EXPECT_EQ(c.bad, -1);
        LCLONG got = 0, answer = 0;
        LCSHORT kept = 0;
        out->GetValueAsLong(&got);
        ret->GetValueAsLong(&answer);
        n->GetValueAsShort(&kept);
        EXPECT_EQ(got, 42) << "the by-reference value comes back";
        EXPECT_EQ(answer, 21);
        EXPECT_EQ(kept, 21) << "the by-value argument is the script's own copy";

        LCIString* text = NULL;
        CreateLCIString("not a number", &text);
        // A string is given where of_twice declares a long. The position in bad counts from 0 and
        // the one in the message from 1, so the same argument is 1 in one and 2 in the other.
        LCIValue* s = Value(LCValueTypeString);
        s->SetValueFromString(text);
        LCIArgument* wrongType = Arg(s, LCArgCallConventionByValue);
        c = Do(host.GetInstance(), "of_twice", {byValue, wrongType}, &ret);
        EXPECT_LT(c.result, 0);
        EXPECT_EQ(c.bad, 1) << "the refused argument's position";
        EXPECT_NE(c.exception.find("argument 2 of of_twice"), std::string::npos) << c.exception;

        // A script is looked up by its name together with its number of arguments, so one argument
        // too few means that no such script is found, not that an argument is bad.
        c = Do(host.GetInstance(), "of_twice", {byValue}, &ret);
        EXPECT_LT(c.result, 0);
        EXPECT_NE(c.exception.find("no script of_twice taking 1 arguments"), std::string::npos) << c.exception;
        // This one is declared in the library, so it is found, but nothing was registered for it.
        // The message must tell that apart from a script that does not exist.
        c = Do(host.GetInstance(), "of_nobody", {}, &ret);
        EXPECT_LT(c.result, 0);
        EXPECT_NE(c.exception.find("has no script body"), std::string::npos) << c.exception;

        // An object variable takes instances of its class only.
        Object other(lib.Path(), "n_other");
        LCIValue* inst = Value(LCValueTypeInstance);
        // n_other and n_item both descend from nonvisualobject, so a shared ancestor is not enough
        // to fit the variable.
        inst->SetValueFromInstance(other.GetInstance());
        LCIString* prop = NULL;
        CreateLCIString("inv_item", &prop);
        EXPECT_LT(host.GetInstance()->SetProperty(prop, inst), 0);
        LCIString* unknownProp = NULL;
        CreateLCIString("no_such_var", &unknownProp);
        // The pointer must still be null after the failed read, so there is nothing to release and
        // read is left out of the list below.
        LCIValue* read = NULL;
        EXPECT_LT(host.GetInstance()->GetProperty(unknownProp, &read), 0);
        EXPECT_EQ(read, nullptr);

        for (LCIUnknown* p : std::initializer_list<LCIUnknown*>{n, out, byValue, byRef, ret, text, s, wrongType, inst,
                                                                 prop, unknownProp})
            p->Release();
    }
    // A null body takes the registration back, so other tests do not find a body for of_twice.
    LCRegisterScriptBody("n_host", "of_twice", NULL, NULL);
    EXPECT_EQ(LCLiveObjectCount(), before);
}

}  // namespace
