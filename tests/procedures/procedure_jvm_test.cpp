// Procedure requests through LC_DB_Rout: argument descriptions (30), EXECUTE
// statements positioned on a result set (75) and calls with in, out and
// in/out arguments and return values (248), on HSQLDB, Derby and the test
// PostgreSQL and MariaDB servers.
#include "../binding/bind_support.h"
#include "runcore/catalog_records.h"
#include "runcore/descriptor_list.h"

namespace {

using lctest::Block;
using lctest::Driver;
using lctest::Read;

// Looks a driver up by exact name and returns a copy. A name that is not in the list gives a
// value-initialized Driver instead of a failure here, so a misspelt name shows only when the
// fixture uses the result.
Driver Find(const char* name) {
    for (const Driver& d : lctest::Drivers())
        if (d.name == name) return d;
    return {};
}

// The arguments of a request 248, as the run-time holds them: records on the
// block's heap, values here.
class Arguments {
public:
    // The block must outlive this object: the list and the records are allocated on its heap, and
    // the destructor goes back to that heap to free them.
    explicit Arguments(TransactionBlock* tb) : tb_(tb), list_(lcstg_list_create(tb->HeapHandle, 0)) {}
    // The return record is never appended to the list, so freeing the list does not reach it and
    // it is freed on its own. The value buffers are not on the block's heap; they go with
    // `values_` after this body has run.
    ~Arguments() {
        lcstg_list_free_all(list_);
        if (return_) lcstg_free(tb_->HeapHandle, return_);
    }
    // An argument of `dbiType` whose value (or out buffer of `size` bytes)
    // starts as `bytes`.
    ProcArgRecord* Add(int32_t dbiType, const std::string& bytes, size_t size, bool out, bool isNull = false) {
        // The order of the Add calls is the order of the arguments, since each record is appended
        // at the end of the list. The returned pointer is good for as long as this object lives,
        // so a test can read the record after the call.
        ProcArgRecord* r = Make(dbiType, bytes, size, out, isNull);
        lcstg_list_append(list_, r);
        return r;
    }
    // Keeps the return value's record apart from the argument list, as an output that starts as
    // not null. There is room for one record only, so call it at most once per object.
    ProcArgRecord* Return(int32_t dbiType, size_t size) {
        return_ = Make(dbiType, "", size, true, false);
        return return_;
    }
    // Argument3 stays zero unless Return was called before, which is how a call without a return
    // value is told from one with it.
    void Set() {
        tb_->Argument1 = reinterpret_cast<uintptr_t>(list_);
        tb_->Argument3 = reinterpret_cast<uintptr_t>(return_);
    }
    // Copies the four bytes out instead of casting the pointer, so the read does not depend on the
    // alignment of a buffer that is a plain character string.
    static int32_t IntOf(const ProcArgRecord* r) {
        int32_t v;
        std::memcpy(&v, r->Value, 4);
        return v;
    }
    // Reads up to the first zero byte. Make fills the buffer with zeros, so an out text that
    // nothing was written to reads as an empty string.
    static std::string TextOf(const ProcArgRecord* r) { return static_cast<const char*>(r->Value); }

private:
    // Builds one record: the record itself comes from the block's heap, while its value lives in a
    // string of `values_`. The caller decides whether the record goes into the list or becomes the
    // return value.
    ProcArgRecord* Make(int32_t dbiType, const std::string& bytes, size_t size, bool out, bool isNull) {
        auto* r = static_cast<ProcArgRecord*>(lcstg_alloc(tb_->HeapHandle, sizeof(ProcArgRecord), 0));
        // Fields that are not set below are zero for the request rather than whatever the heap
        // held.
        std::memset(r, 0, sizeof *r);
        // The buffer has at least one byte more than the initial bytes, so an input text is always
        // terminated. An integer given as 4 bytes with size 4 gets max(4, 5) = 5 bytes; "ab" with
        // size 20 gets 20; an empty start with size 8 gets exactly 8, which the tests of short
        // buffers count on.
        values_.emplace_back(std::max(size, bytes.size() + 1), '\0');
        std::memcpy(&values_.back()[0], bytes.data(), bytes.size());
        // The record keeps a raw pointer into the string. Adding at the end of a deque leaves the
        // earlier elements where they are, so the pointers of earlier records hold even for short
        // strings that keep their characters inside the object; a vector could move them.
        r->Value = &values_.back()[0];
        // -1 marks a null. The initial bytes are still copied in, so a null argument can carry a
        // value that must be ignored.
        r->Indicator = isNull ? -1 : 0;
        // Length is the size of the whole buffer, not the length of the text in it: "ab" in a
        // buffer of 20 gives 20.
        r->Length = static_cast<int32_t>(values_.back().size());
        r->DbiType = dbiType;
        r->IsOutput = out ? 1 : 0;
        return r;
    }

    TransactionBlock* tb_;
    RuntimeList* list_;
    ProcArgRecord* return_ = nullptr;
    std::deque<std::string> values_;  // stable value buffers
};

// The integer in the machine's own byte order. The length is passed explicitly because most small
// integers contain zero bytes, at which a plain C string would end.
std::string IntBytes(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// Calls `name` through request 248; "" when done, else the error.
std::string Call(Block& b, const char* name, Arguments& args) {
    // `args` has to stay alive until the caller has read the results, since the request writes
    // into its records.
    args.Set();
    b.tb->Argument2 = reinterpret_cast<uintptr_t>(name);
    b.Run(248);
    // The three pointers refer to objects of the caller that may be gone before the block runs its
    // next request, so none of them is left behind.
    b.tb->Argument1 = b.tb->Argument2 = b.tb->Argument3 = 0;
    return Read(b.tb->ReturnCode) == 0 ? "" : b.tb->ErrorText;
}

// The first column of every row of the current row set, as integers.
std::vector<int32_t> RowSetInts(Block& b) {
    // Reads forward from the current position and so uses the row set up. Without a row set the
    // result is empty, and a fetch that fails ends the loop just as the last row does.
    std::vector<int32_t> out;
    CLCJdbcRowSet* rs = b.Ext()->RowSet;
    int more = 0;
    while (rs && rs->FetchNext(&more) == kDbiOk && more) {
        // Starts at 0 for each row, so a value that is not delivered cannot pass for the one of
        // the row before.
        int32_t v = 0;
        rs->GetColumnInt(1, &v);
        out.push_back(v);
    }
    return out;
}

// The argument descriptions of request 30 as "name:dbi:out", and the entry.
std::vector<std::string> Describe(Block& b, ProcedureEntry* entry, uint8_t flags) {
    // Runs the request on an entry whose Name the caller has filled in. Each string has four
    // parts, the last being the position: "B:5:1:2" is argument B of type 5, marked as output, in
    // second place. With flags 1 outputs are marked; with 0 they read as 0. The request also
    // writes to the entry itself, where the tests look for the return value.
    b.tb->ProcArgFlags = flags;
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(entry);
    b.Run(30);
    b.tb->Argument1 = 0;
    // An error comes back as a single element, so a comparison with the expected list fails and
    // prints the message.
    if (Read(b.tb->ReturnCode) != 0) return {std::string("<error: ") + b.tb->ErrorText + ">"};
    std::vector<std::string> out;
    RuntimeList* list = b.tb->DescriptorList;
    // A null list counts as no arguments. The walk keeps its position in the list itself, as
    // lcstg_list_next is given nothing but the list.
    for (void* v = list ? lcstg_list_first(list) : nullptr; v; v = lcstg_list_next(list)) {
        auto* d = static_cast<ColumnDescriptor*>(v);
        out.push_back(std::string(d->Name) + ":" + std::to_string(Read(d->DbiType)) + ":" +
                      std::to_string(Read(d->OutArgument)) + ":" + std::to_string(Read(d->Position)));
    }
    // The names have been copied into `out` by now, so the descriptors can be released before
    // returning.
    rtDbFreeDescriptorList(b.tb);
    return out;
}

// Calls `name`(in 21, out, in/out "ab") and checks what comes back: the out
// value 42, "abx", the input untouched.
void ExpectInOutWrittenBack(Block& b, const std::string& name) {
    // A fatal assertion in a helper like this one leaves only the helper; the test that called it
    // goes on with its next statement.
    Arguments args(b.tb);
    ProcArgRecord* a = args.Add(5, IntBytes(21), 4, false);
    // Starts as -1 and null, so both the value 42 and the indicator 0 checked below must have been
    // written by the call.
    ProcArgRecord* out = args.Add(5, IntBytes(-1), 4, true, true);
    // The buffer of 20 leaves room for the text to grow: "abx" needs 4 bytes with its terminator,
    // one more than the input does.
    ProcArgRecord* inout = args.Add(2, "ab", 20, true);
    ASSERT_EQ(Call(b, name.c_str(), args), "");
    EXPECT_EQ(Arguments::IntOf(out), 42);
    EXPECT_EQ(Read(out->Indicator), 0);
    EXPECT_EQ(Arguments::TextOf(inout), "abx");
    EXPECT_EQ(Arguments::IntOf(a), 21);
}

// Calls `name`(in date 2024-02-29, out date, time, timestamp, double,
// smallint, real) of a procedure that answers the next day, 12:34:56,
// 2001-02-03 04:05:06, 2.5, -7 and 0.5, and checks the records.
void ExpectDateTimeAndNumberOuts(Block& b, const std::string& name) {
    DateTimeValue in;
    // The structure is passed on as raw bytes, so the time parts and any padding are set to zero
    // first.
    std::memset(&in, 0, sizeof in);
    // The year is counted from 1900, so 124 is 2024. The month counts from 1: the day after 29
    // February 2024 comes back as month 3, day 1.
    in.Year = 124;
    in.Month = 2;
    in.Day = 29;
    Arguments args(b.tb);
    args.Add(7, std::string(reinterpret_cast<const char*>(&in), sizeof in), sizeof in, false);
    // The outs all start as null with zeroed buffers, and each buffer has the size of the form its
    // type is read in: the whole structure for types 7, 8 and 9, then 8, 2 and 4 bytes for the
    // numbers.
    ProcArgRecord* date = args.Add(7, "", sizeof(DateTimeValue), true, true);
    ProcArgRecord* time = args.Add(8, "", sizeof(DateTimeValue), true, true);
    ProcArgRecord* stamp = args.Add(9, "", sizeof(DateTimeValue), true, true);
    ProcArgRecord* dbl = args.Add(3, "", 8, true, true);
    ProcArgRecord* sh = args.Add(6, "", 2, true, true);
    ProcArgRecord* real = args.Add(21, "", 4, true, true);
    ASSERT_EQ(Call(b, name.c_str(), args), "");
    // Puts all six parts into one string, so that a comparison also covers the parts a date or a
    // time does not have.
    auto text = [](const ProcArgRecord* r) {
        DateTimeValue v;
        std::memcpy(&v, r->Value, sizeof v);
        char out[64];
        std::snprintf(out, sizeof out, "%d %d %d %d %d %d", v.Year, v.Month, v.Day, v.Hour, v.Minute, v.Second);
        return std::string(out);
    };
    // The parts that a value lacks are checked too: a date comes back with 255 as its hour, and a
    // time with -32767 as its year and zeros for month and day. Only the timestamp fills all six.
    EXPECT_EQ(text(date), "124 3 1 255 0 0");
    EXPECT_EQ(text(time), "-32767 0 0 12 34 56");
    EXPECT_EQ(text(stamp), "101 2 3 4 5 6");
    double f = 0;
    std::memcpy(&f, dbl->Value, 8);
    // Exact comparison is sound here because 2.5, like 0.5 below, has an exact binary
    // representation.
    EXPECT_EQ(f, 2.5);
    int16_t s = 0;
    std::memcpy(&s, sh->Value, 2);
    EXPECT_EQ(s, -7);
    float r = 0;
    std::memcpy(&r, real->Value, 4);
    EXPECT_EQ(r, 0.5f);
    EXPECT_EQ(Read(stamp->Indicator), 0);
}

// EXECUTE statements of the procedure `name` (of `owner`) whose first
// result set holds 11 and whose second holds 21 and 22: each positions on
// the set asked, and a set that is not there is an error.
void ExpectExecutePositions(Block& b, const std::string& owner, const std::string& name) {
    // ArgumentValue is the number of the wanted result set, counted from 1, and has to be set
    // before the statement runs. Asking for 2 must skip the set that holds 11.
    b.tb->ArgumentValue = 2;
    b.RunSql(75, "EXECUTE " + owner + "." + name + "()");
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    EXPECT_EQ(RowSetInts(b), (std::vector<int32_t>{21, 22}));
    b.tb->ArgumentValue = 1;
    // The same procedure in another spelling: leading blanks, lower case, no owner, a group
    // number, and a blank before the parentheses.
    b.RunSql(75, "  execute " + name + ";1 ()");
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    EXPECT_EQ(RowSetInts(b), (std::vector<int32_t>{11}));
    // One number past the last set and one below the first. Both must give the error with the
    // number in its text, and must not leave the row set of the preceding successful request in
    // place.
    for (uint32_t wanted : {3u, 0u}) {
        b.tb->ArgumentValue = wanted;
        b.RunSql(75, "EXECUTE " + name + "()");
        EXPECT_EQ(Read(b.tb->ReturnCode), 999);
        EXPECT_EQ(std::string(b.tb->ErrorText), "Requested result set number " + std::to_string(wanted) + " not found");
        EXPECT_EQ(b.Ext()->RowSet, nullptr);
    }
}

// Calls the function `name`(40, 2) that adds its arguments: the return
// value, registered first, is 42.
void ExpectReturnValue(Block& b, const std::string& name) {
    Arguments args(b.tb);
    // The return value has a record of its own, so the argument list holds just the two inputs and
    // 40 + 2 arrives outside it.
    ProcArgRecord* ret = args.Return(5, 4);
    args.Add(5, IntBytes(40), 4, false);
    args.Add(5, IntBytes(2), 4, false);
    ASSERT_EQ(Call(b, name.c_str(), args), "");
    EXPECT_EQ(Arguments::IntOf(ret), 42);
}

class HsqldbProcedures : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // connection and on both procedures.
        ASSERT_TRUE(b.Connect(Find("HSQLDB"))) << b.tb->ErrorText;
        ASSERT_EQ(b.Exec("CREATE PROCEDURE LCP_IO(IN A INTEGER, OUT B INTEGER, INOUT C VARCHAR(20)) "
                         "MODIFIES SQL DATA BEGIN ATOMIC SET B = A * 2; SET C = C || 'x'; END"),
                  "");
            // The result sets are numbered in the order in which the cursors are opened: R1 gives
            // set 1 with 11, R2 gives set 2 with 21 and 22.
            ASSERT_EQ(b.Exec("CREATE PROCEDURE LCP_SETS() READS SQL DATA DYNAMIC RESULT SETS 2 BEGIN ATOMIC "
                         "DECLARE R1 CURSOR WITH RETURN FOR SELECT 11 AS N FROM (VALUES(0)); "
                         "DECLARE R2 CURSOR WITH RETURN FOR SELECT 21 AS N FROM (VALUES(0)) UNION ALL "
                         "SELECT 22 FROM (VALUES(0)); OPEN R1; OPEN R2; END"),
                  "");
    }
    Block b;
};

TEST_F(HsqldbProcedures, InOutAndInOutArgumentsAreWrittenBack) {
    ExpectInOutWrittenBack(b, "LCP_IO");
    // A null input gives a null out value, read back as null.
    Arguments nulls(b.tb);
    // The bytes of 1 are in the buffer, but the indicator says null. If the bytes were used, B
    // would come back as 2 instead of null.
    nulls.Add(5, IntBytes(1), 4, false, true);
    ProcArgRecord* none = nulls.Add(5, IntBytes(7), 4, true, true);
    // This argument does not depend on A, so it is written back as usual although the other two
    // are null.
    ProcArgRecord* text = nulls.Add(2, "q", 20, true);
    ASSERT_EQ(Call(b, "LCP_IO", nulls), "");
    EXPECT_EQ(Read(none->Indicator), -1);
    EXPECT_EQ(Arguments::TextOf(text), "qx");
    EXPECT_EQ(Read(text->Indicator), 0);
}

TEST_F(HsqldbProcedures, DateTimeAndNumberOutValuesAreReadBack) {
    ASSERT_EQ(b.Exec("CREATE PROCEDURE LCP_DT(IN D DATE, OUT D2 DATE, OUT T TIME, OUT TS TIMESTAMP, "
                     "OUT F DOUBLE, OUT S SMALLINT, OUT R REAL) MODIFIES SQL DATA BEGIN ATOMIC "
                     "SET D2 = D + INTERVAL '1' DAY; SET T = TIME '12:34:56'; "
                     "SET TS = TIMESTAMP '2001-02-03 04:05:06'; SET F = 2.5; SET S = -7; SET R = 0.5; END"),
              "");
    ExpectDateTimeAndNumberOuts(b, "LCP_DT");
}

TEST_F(HsqldbProcedures, AnOutValueItsRecordCannotHoldWholeIsRefused) {
    // T steers both outs: B is T read as a number, and U is T twice, so one input text picks the
    // number to fit and a text of double its length.
    ASSERT_EQ(b.Exec("CREATE PROCEDURE LCP_W(IN T VARCHAR(100), OUT B BIGINT, OUT U VARCHAR(200)) "
                     "MODIFIES SQL DATA BEGIN ATOMIC SET B = CAST(T AS BIGINT); SET U = T || T; END"),
              "");
    const std::string e3 = "\xc3\xa9\xc3\xa9\xc3\xa9";  // three accented letters, 6 bytes
    struct Case {
        std::string in;      // T
        int32_t dbiType;     // the form B is read in: 19 or 20
        size_t textSize;     // the buffer of U
        const char* error;   // the message; null when both values come back
        uint32_t number;     // B as read, when it comes back
    };
    // The messages go on with the argument's position, counted from 1: B is 2 and U is 3.
    const char* prefix = "Loomcraft JDBC Request Error. The out value of procedure argument ";
    // A negative number comes back as its unsigned pattern, so -1 in 16 bits reads as 65535, while
    // 70000 and -40000 have no 16-bit form and are refused. In the last two cases U is "12341234":
    // its 8 bytes and the terminator fit a buffer of 9 but not one of 8.
    const Case cases[] = {
        {"65535", 19, 20, nullptr, 65535},
        {"-1", 19, 20, nullptr, 65535},
        {"70000", 19, 20, "2 (70000) does not fit a 16-bit integer.", 0},
        {"-40000", 19, 20, "2 (-40000) does not fit a 16-bit integer.", 0},
        {"4294967295", 20, 30, nullptr, 4294967295u},
        {"4294967296", 20, 30, "2 (4294967296) does not fit a 32-bit integer.", 0},
        {"-2147483649", 20, 30, "2 (-2147483649) does not fit a 32-bit integer.", 0},
        // The text fits with its terminator, or does not come back at all.
        {"1234", 20, 9, nullptr, 1234},
        {"1234", 20, 8, "3 is 8 bytes long; its buffer of 8 bytes holds 7 and the terminator.", 1234},
    };
    for (const Case& c : cases) {
        Arguments args(b.tb);
        args.Add(2, c.in, 40, false);
        // The buffer has the exact width of the form, 2 bytes for type 19 and 4 for type 20.
        ProcArgRecord* number = args.Add(c.dbiType, "", c.dbiType == 19 ? 2 : 4, true, true);
        ProcArgRecord* text = args.Add(2, "", c.textSize, true, true);
        const std::string error = Call(b, "LCP_W", args);
        if (c.error) {
            EXPECT_EQ(error, prefix + std::string(c.error)) << c.in;
            EXPECT_EQ(Read(b.tb->ReturnCode), 999) << c.in;
            // The text stays empty whichever argument was refused: after a number that does not
            // fit, and also when the text itself is too long, where no shortened part may appear.
            EXPECT_EQ(Arguments::TextOf(text), "") << c.in;
            continue;
        }
        ASSERT_EQ(error, "") << c.in;
        // Both widths end up in 32 bits, so a single comparison serves both; the 16-bit value is
        // widened without a sign.
        uint32_t v = 0;
        if (c.dbiType == 19) {
            uint16_t v16 = 0;
            std::memcpy(&v16, number->Value, 2);
            v = v16;
        } else {
            std::memcpy(&v, number->Value, 4);
        }
        EXPECT_EQ(v, c.number) << c.in;
        EXPECT_EQ(Arguments::TextOf(text), c.in + c.in);
    }
    // Accented letters: the buffer holds all of them or none, never a part.
    for (size_t size : {size_t{12}, size_t{13}}) {
        // Both procedures are created on the same connection, so the size is made part of the name
        // to keep them apart.
        ASSERT_EQ(b.Exec("CREATE PROCEDURE LCP_E" + std::to_string(size) +
                         "(IN T VARCHAR(100), OUT U VARCHAR(200)) MODIFIES SQL DATA BEGIN ATOMIC SET U = T || T; END"),
                  "");
        Arguments args(b.tb);
        args.Add(2, e3, 40, false);
        ProcArgRecord* text = args.Add(2, "", size, true, true);
        const std::string error = Call(b, ("LCP_E" + std::to_string(size)).c_str(), args);
        if (size == 12) {
            EXPECT_EQ(error, prefix + std::string("2 is 12 bytes long; its buffer of 12 bytes holds 11 and the terminator."));
            EXPECT_EQ(Arguments::TextOf(text), "");
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(Arguments::TextOf(text), e3 + e3);
        }
    }
}

TEST_F(HsqldbProcedures, AFailedCallReportsTheDriversError) {
    Arguments args(b.tb);
    args.Add(5, IntBytes(1), 4, false);
    // Only the presence of a message is checked, since its wording is the driver's.
    EXPECT_NE(Call(b, "LCP_MISSING", args), "");
    EXPECT_NE(Read(b.tb->ReturnCode), 0);
}

TEST_F(HsqldbProcedures, AnArgumentTextThatIsNotUtf8IsRefused) {
    Arguments args(b.tb);
    args.Add(5, IntBytes(21), 4, false);
    args.Add(5, IntBytes(-1), 4, true, true);
    // 0xE2 opens a sequence of three bytes and only one more follows. It stands after "ab", which
    // gives the zero-based offset 2 in the message; the argument is the third, counted from 1.
    args.Add(2, "ab\xe2\x82", 20, true);  // a character cut short
    EXPECT_EQ(Call(b, "LCP_IO", args),
              "Loomcraft JDBC Request Error. The value of procedure argument 3 is not valid UTF-8: byte 0xE2 at "
              "offset 2 does not begin or continue a character.");
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    // The connection goes on: the next call with a text that is UTF-8 runs.
    ExpectInOutWrittenBack(b, "LCP_IO");
}

TEST_F(HsqldbProcedures, ExecutePositionsOnTheResultSetAsked) { ExpectExecutePositions(b, "PUBLIC", "LCP_SETS"); }

TEST_F(HsqldbProcedures, ArgumentsAreDescribed) {
    ProcedureEntry entry;
    // Only the name is filled in; the rest of the entry is zero, so the procedure is looked up
    // without an owner.
    std::memset(&entry, 0, sizeof entry);
    std::strcpy(entry.Name, "LCP_IO");
    // An in/out argument is marked as output just as an out argument is: B and C both show 1.
    EXPECT_EQ(Describe(b, &entry, 1), (std::vector<std::string>{"A:5:0:1", "B:5:1:2", "C:2:1:3"}));
    // Without the flags no argument is marked.
    EXPECT_EQ(Describe(b, &entry, 0), (std::vector<std::string>{"A:5:0:1", "B:5:0:2", "C:2:0:3"}));
}

class DerbyProcedures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(b.Connect(Find("Derby"))) << b.tb->ErrorText;
        // Binds the function to a method of the Java library, so the test needs no class of its
        // own on the class path.
        ASSERT_EQ(b.Exec("CREATE FUNCTION LCABS(A INTEGER) RETURNS INTEGER PARAMETER STYLE JAVA NO SQL "
                         "LANGUAGE JAVA EXTERNAL NAME 'java.lang.Math.abs'"),
                  "");
    }
    Block b;
};

TEST_F(DerbyProcedures, AJavaFunctionGivesItsReturnValue) {
    Arguments args(b.tb);
    // The result is expected in the return record; the only argument in the list is the input -17.
    ProcArgRecord* ret = args.Return(5, 4);
    args.Add(5, IntBytes(-17), 4, false);
    ASSERT_EQ(Call(b, "LCABS", args), "");
    EXPECT_EQ(Arguments::IntOf(ret), 17);
}

class PostgresProcedures : public ::testing::Test {
protected:
    void SetUp() override {
        Driver d = Find("PostgreSQL");
        // Comes before the connection attempt, so that a server that is not available skips the
        // tests instead of failing them.
        LC_SKIP_UNLESS_AVAILABLE(*d.db);
        ASSERT_TRUE(b.Connect(d)) << b.tb->ErrorText;
        // The functions live on a server that outlasts the test, so their names get a suffix that
        // keeps them apart from those of other runs.
        suffix = lctest::Unique("");
        ASSERT_EQ(b.Exec("CREATE FUNCTION lcf_add" + suffix +
                         "(a integer, b integer) RETURNS integer AS $$ SELECT a + b $$ LANGUAGE sql"),
                  "");
        // A function with out arguments and no RETURNS clause: its single row supplies b and c in
        // the order of their declaration.
        ASSERT_EQ(b.Exec("CREATE FUNCTION lcf_io" + suffix +
                         "(IN a integer, OUT b integer, INOUT c varchar) AS $$ SELECT a * 2, c || 'x' $$ "
                         "LANGUAGE sql"),
                  "");
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when SetUp failed or skipped, so there may be no
        // connection to drop anything on.
        if (b.Ext()) {
            b.Exec("DROP FUNCTION lcf_add" + suffix);
            b.Exec("DROP FUNCTION lcf_io" + suffix);
            // Only one of the tests creates this function, hence IF EXISTS. The results of the
            // drops are not checked.
            b.Exec("DROP FUNCTION IF EXISTS lcf_at" + suffix);
        }
    }
    Block b;
    std::string suffix;
};

TEST_F(PostgresProcedures, InOutAndInOutArgumentsAreWrittenBack) { ExpectInOutWrittenBack(b, "lcf_io" + suffix); }

TEST_F(PostgresProcedures, AReturnValueComesBackFirst) {
    ExpectReturnValue(b, "lcf_add" + suffix);
}

TEST_F(PostgresProcedures, ExecuteRunsTheFunctionAndDescribeSeesTheReturnValue) {
    b.tb->ArgumentValue = 1;
    // The arguments follow the name without parentheses. The function's value arrives as a row set
    // with one row, 2 + 3 = 5, and not through a return record.
    b.RunSql(75, "EXECUTE public.lcf_add" + suffix + " 2, 3");
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    EXPECT_EQ(RowSetInts(b), (std::vector<int32_t>{5}));

    ProcedureEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::string name = "lcf_add" + suffix;
    std::strcpy(entry.Name, name.c_str());
    // The return value is not listed among the arguments; it is reported in the entry, which is
    // checked next.
    EXPECT_EQ(Describe(b, &entry, 1), (std::vector<std::string>{"a:5:0:1", "b:5:0:2"}));
    EXPECT_EQ(Read(entry.HasReturnValue), 1u);
    EXPECT_EQ(Read(entry.ReturnDbiType), 5);
    // An argument named with a leading at sign loses it when the flags are set.
    ASSERT_EQ(b.Exec("CREATE FUNCTION lcf_at" + suffix +
                     "(\"@id\" integer) RETURNS integer AS $$ SELECT 1 $$ LANGUAGE sql"),
              "");
    std::string at = "lcf_at" + suffix;
    // The entry is used again with a new name. The fields written by the earlier request are still
    // in it, so they say nothing about this function until a new request has run.
    std::strcpy(entry.Name, at.c_str());
    EXPECT_EQ(Describe(b, &entry, 1), (std::vector<std::string>{"id:5:0:1"}));
    EXPECT_EQ(Describe(b, &entry, 0), (std::vector<std::string>{"@id:5:0:1"}));
    std::string io = "lcf_io" + suffix;
    std::strcpy(entry.Name, io.c_str());
    EXPECT_EQ(Describe(b, &entry, 1), (std::vector<std::string>{"a:5:0:1", "b:5:1:2", "c:2:1:3"}));
}

// MariaDB: procedures with in, out and in/out arguments, several result sets,
// and a stored function; the server's database holds them under names of
// this process.
class MariaDbProcedures : public ::testing::Test {
protected:
    void SetUp() override {
        Driver d = Find("MariaDB");
        LC_SKIP_UNLESS_AVAILABLE(*d.db);
        ASSERT_TRUE(b.Connect(d)) << b.tb->ErrorText;
        suffix = lctest::Unique("");
        // The same behavior as the procedures of the other servers, so that the shared checks
        // apply unchanged.
        ASSERT_EQ(b.Exec("CREATE PROCEDURE lcp_io" + suffix +
                         "(IN a INT, OUT b INT, INOUT c VARCHAR(20)) BEGIN SET b = a * 2; "
                         "SET c = CONCAT(c, 'x'); END"),
                  "");
        // Each SELECT in the body that is not stored anywhere becomes a result set, in the order
        // of execution: 11 first, then 21 and 22.
        ASSERT_EQ(b.Exec("CREATE PROCEDURE lcp_sets" + suffix +
                         "() BEGIN SELECT 11 AS n; SELECT 21 AS n UNION ALL SELECT 22; END"),
                  "");
        ASSERT_EQ(b.Exec("CREATE FUNCTION lcf_add" + suffix + "(a INT, b INT) RETURNS INT DETERMINISTIC RETURN a + b"),
                  "");
    }
    void TearDown() override {
        if (b.Ext()) {
            b.Exec("DROP PROCEDURE IF EXISTS lcp_io" + suffix);
            b.Exec("DROP PROCEDURE IF EXISTS lcp_sets" + suffix);
            // Created by one test only and dropped here, so that test need not clean up itself.
            b.Exec("DROP PROCEDURE IF EXISTS lcp_dt" + suffix);
            b.Exec("DROP FUNCTION IF EXISTS lcf_add" + suffix);
        }
    }
    Block b;
    std::string suffix;
};

TEST_F(MariaDbProcedures, InOutAndInOutArgumentsAreWrittenBack) {
    std::string name = "lcp_io" + suffix;
    ExpectInOutWrittenBack(b, name);
    // A null input gives a null out value; the in/out text at its full
    // length, accented and 4-byte characters included, comes back whole.
    Arguments nulls(b.tb);
    nulls.Add(5, IntBytes(1), 4, false, true);
    ProcArgRecord* none = nulls.Add(5, IntBytes(7), 4, true, true);
    // The literal is split before the "d" because a hex escape takes in every hex digit that
    // follows, and "d" would be read as part of it. The 18 characters take 28 bytes; with the "x"
    // added they are 19 characters, within the 20 of the argument, and 29 bytes, well within the
    // buffer of 80.
    const std::string wide = "\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80 caf\xc3\xa9 \xc3\xbc\xc3\xb1ic\xc3\xb8" "d\xc3\xa8";  // 18 characters
    ProcArgRecord* text = nulls.Add(2, wide, 80, true);
    ASSERT_EQ(Call(b, name.c_str(), nulls), "");
    EXPECT_EQ(Read(none->Indicator), -1);
    EXPECT_EQ(Arguments::TextOf(text), wide + "x");
    EXPECT_EQ(Read(text->Indicator), 0);
    // One character more than the argument holds is the server's error.
    Arguments tooLong(b.tb);
    tooLong.Add(5, IntBytes(1), 4, false);
    tooLong.Add(5, IntBytes(0), 4, true, true);
    // With "yz" the input has exactly 20 characters and is itself acceptable. It is the "x" added
    // by the procedure that makes 21 and fails the assignment.
    tooLong.Add(2, wide + "yz", 80, true);
    EXPECT_NE(Call(b, name.c_str(), tooLong), "");
}

TEST_F(MariaDbProcedures, DateTimeAndNumberOutValuesAreReadBack) {
    ASSERT_EQ(b.Exec("CREATE PROCEDURE lcp_dt" + suffix +
                     "(IN d DATE, OUT d2 DATE, OUT t TIME, OUT ts DATETIME, OUT f DOUBLE, OUT s SMALLINT, "
                     "OUT r FLOAT) BEGIN SET d2 = d + INTERVAL 1 DAY; SET t = TIME '12:34:56'; "
                     "SET ts = TIMESTAMP '2001-02-03 04:05:06'; SET f = 2.5; SET s = -7; SET r = 0.5; END"),
              "");
    ExpectDateTimeAndNumberOuts(b, "lcp_dt" + suffix);
}

TEST_F(MariaDbProcedures, UnsignedArgumentsKeepTheirValues) {
    ASSERT_EQ(b.Exec("CREATE PROCEDURE lcp_u" + suffix +
                     "(IN a SMALLINT UNSIGNED, IN c INT UNSIGNED, OUT b SMALLINT UNSIGNED, OUT d INT UNSIGNED) "
                     "BEGIN SET b = a - 1; SET d = c - 1; END"),
              "");
    const std::string name = "lcp_u" + suffix;
    struct Case {
        uint16_t in16;  // DbiType 19 in; its out is one less
        uint32_t in32;  // DbiType 20 in; its out is one less
    };
    // The largest values, then values that stay above the signed range even after the subtraction
    // (32768 and 2147483648), then 1, which gives 0. A conversion through a signed type of the
    // same width would show in the first two.
    for (const Case& c : {Case{65535, 4294967295u}, Case{32769, 2147483649u}, Case{1, 1}}) {
        Arguments args(b.tb);
        args.Add(19, std::string(reinterpret_cast<const char*>(&c.in16), 2), 2, false);
        args.Add(20, std::string(reinterpret_cast<const char*>(&c.in32), 4), 4, false);
        ProcArgRecord* out16 = args.Add(19, "", 2, true, true);
        ProcArgRecord* out32 = args.Add(20, "", 4, true, true);
        ASSERT_EQ(Call(b, name.c_str(), args), "") << c.in16;
        uint16_t v16 = 0;
        uint32_t v32 = 0;
        std::memcpy(&v16, out16->Value, 2);
        std::memcpy(&v32, out32->Value, 4);
        // The 1u keeps the subtraction unsigned, like the value it is compared with.
        EXPECT_EQ(v16, c.in16 - 1u);
        EXPECT_EQ(v32, c.in32 - 1u);
    }
    // An out value read in a form it does not fit fails with the driver's
    // own text, not a bare internal error.
    uint16_t big = 40000;
    uint32_t any = 5;
    Arguments narrow(b.tb);
    narrow.Add(19, std::string(reinterpret_cast<const char*>(&big), 2), 2, false);
    narrow.Add(20, std::string(reinterpret_cast<const char*>(&any), 4), 4, false);
    narrow.Add(6, "", 2, true, true);
    narrow.Add(20, "", 4, true, true);
    std::string error = Call(b, name.c_str(), narrow);
    // Looks only for the value inside the message, since the rest of the wording belongs to the
    // driver.
    EXPECT_NE(error.find("39999"), std::string::npos) << error;
    b.Exec("DROP PROCEDURE lcp_u" + suffix);
}

TEST_F(MariaDbProcedures, AReturnValueComesBackFirst) {
    ExpectReturnValue(b, "lcf_add" + suffix);
}

TEST_F(MariaDbProcedures, AFailedCallReportsTheDriversError) {
    Arguments args(b.tb);
    args.Add(5, IntBytes(1), 4, false);
    std::string error = Call(b, ("lcp_missing" + suffix).c_str(), args);
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
    EXPECT_NE(Read(b.tb->ReturnCode), 0);
}

TEST_F(MariaDbProcedures, ExecutePositionsOnTheResultSetAsked) {
    // The qualifier in front of the procedure is the server's database, which takes the place of
    // an owner here.
    ExpectExecutePositions(b, "lctest", "lcp_sets" + suffix);
    // The connection goes on after the procedure's last answer.
    b.tb->ArgumentValue = 1;
    // The statement has no parentheses this time, and must still run the procedure and stop at its
    // first set.
    b.RunSql(75, "EXECUTE lcp_sets" + suffix);
    ASSERT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    EXPECT_EQ(RowSetInts(b), (std::vector<int32_t>{11}));
}

TEST_F(MariaDbProcedures, ArgumentsAndTheReturnValueAreDescribed) {
    ProcedureEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::string io = "lcp_io" + suffix;
    std::strcpy(entry.Name, io.c_str());
    EXPECT_EQ(Describe(b, &entry, 1), (std::vector<std::string>{"a:5:0:1", "b:5:1:2", "c:2:1:3"}));
    EXPECT_EQ(Describe(b, &entry, 0), (std::vector<std::string>{"a:5:0:1", "b:5:0:2", "c:2:0:3"}));
    // The entry was zeroed and a procedure has no return value, so this stays 0. The function
    // described next on the same entry must turn it into 1 and give the type.
    EXPECT_EQ(Read(entry.HasReturnValue), 0u);
    std::string add = "lcf_add" + suffix;
    std::strcpy(entry.Name, add.c_str());
    EXPECT_EQ(Describe(b, &entry, 1), (std::vector<std::string>{"a:5:0:1", "b:5:0:2"}));
    EXPECT_EQ(Read(entry.HasReturnValue), 1u);
    EXPECT_EQ(Read(entry.ReturnDbiType), 5);
}

}  // namespace
