// Serving fetches from packed rows over a fake row set (no VM), also under
// the sanitizers: rows and the end of rows, a failure at stepping or inside
// a row raised again on that row, texts that do not fit, rows too large to
// pack, column types changed between requests, rows packed ahead in the
// forms of an earlier request, the stop of rows packed ahead before other
// calls, and packed data that is cut short or claims more than it holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbi/core/error.h"
#include "dbi/core/fetch_block.h"
#include "dbi/core/rowset.h"
#include "dbi/requests/dispatcher.h"
#include "platform/env.h"
#include "runcore/transaction_block.h"
#include "tests/jni/fake_jni.h"

using fakejni::FakeJni;
using fakejni::FakeRef;

namespace {

// Builds packed rows as the Java side lays them out.
class Packed {
public:
    // The header: the rows were read in `forms` (int, text by default).
    Packed(int rows, int status, int failColumn, const std::string& forms = "eb") {
        Put(rows), Put(status), Put(failColumn), Put(static_cast<int32_t>(forms.size()));
        bytes.insert(bytes.end(), forms.begin(), forms.end());
    }
    template <typename T>
    Packed& Put(T v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
        return *this;
    }
    Packed& Row() {
        rowStart = bytes.size();
        return Put(int32_t{0});
    }
    Packed& Int(int32_t v, bool isNull = false) { return Put(uint8_t{isNull}).Put(v); }
    Packed& Double(double v) { return Put(uint8_t{0}).Put(v); }
    Packed& Text(const std::string& t, bool isNull = false) {
        Put(uint8_t{isNull}).Put(static_cast<int32_t>(t.size()));
        bytes.insert(bytes.end(), t.begin(), t.end());
        return *this;
    }
    Packed& Mark(int32_t mark) { return Put(uint8_t{0}).Put(mark); }
    // Closes the row: its size goes into its first int.
    Packed& End() {
        int32_t size = static_cast<int32_t>(bytes.size() - rowStart);
        std::memcpy(&bytes[rowStart], &size, sizeof size);
        return *this;
    }
    std::vector<unsigned char> bytes;
    std::size_t rowStart = 0;
};

class FakeBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        fake.AddClass(LC_JAVA_CLASS_ROWSET);
        Define("CloseResultSet", "()I", [](FakeRef*, const std::vector<jvalue>&) { return fakejni::Int(0); });
        Define("FetchBlock", "(Ljava/lang/String;[BZ)I", [this](FakeRef*, const std::vector<jvalue>& a) {
            forms_seen.push_back(FakeJni::Ref(a[0].l)->text);
            read_ahead_seen.push_back(a[2].z != 0);
            if (next >= blocks.size()) return fakejni::Int(-1);
            const std::vector<unsigned char>& b = blocks[next++].bytes;
            std::memcpy(FakeJni::Ref(a[1].l)->bytes.data(), b.data(), b.size());
            return fakejni::Int(static_cast<jint>(b.size()));
        });
        Define("StopReading", "()I", [this](FakeRef*, const std::vector<jvalue>&) {
            ++stops;
            return fakejni::Int(0);
        });
        Define("BlockFailure", "()I", [this](FakeRef*, const std::vector<jvalue>&) {
            ++failures_raised;
            if (!raise.empty()) fake.Throw(raise);
            return fakejni::Int(-1);
        });
        rs = new CLCJdbcRowSet(reinterpret_cast<JavaRef>(fake.NewObject(LC_JAVA_CLASS_ROWSET)));
        rs->Block = new dbi::FetchBlockState();
        targets = {dbi::FetchTarget{&number, &numberIndicator, 4, 5},
                   dbi::FetchTarget{text, &textIndicator, static_cast<int32_t>(sizeof text), 2}};
    }
    void TearDown() override {
        delete rs;
        EXPECT_EQ(fake.calls_with_pending, 0);
    }
    void Define(const char* name, const char* desc, fakejni::Method m) {
        fake.Define(LC_JAVA_CLASS_ROWSET, name, desc, std::move(m));
    }
    dbi::BlockStep Next() {
        fault = dbi::FetchFault();
        dbi::BlockStep step = dbi::NextBlockRow(rs, targets, dbi::FetchRules{true}, &fault);
        decimalFailed = fault.kind == dbi::FetchFault::Decimal;
        return step;
    }
    std::string Error() const { return rs->LastExceptionText ? rs->LastExceptionText : ""; }

    FakeJni fake;
    CLCJdbcRowSet* rs = nullptr;
    std::vector<Packed> blocks;          // what FetchBlock answers, one per call
    std::size_t next = 0;                // the next block to answer
    std::vector<std::string> forms_seen; // the forms of every FetchBlock call
    std::vector<bool> read_ahead_seen;   // whether each call let the rows after it be packed ahead
    int stops = 0;                       // StopReading calls
    int failures_raised = 0;             // BlockFailure calls
    std::string raise;                   // what BlockFailure raises ("" nothing)
    std::vector<dbi::FetchTarget> targets;
    int32_t number = 0, numberIndicator = 12345, textIndicator = 12345;
    char text[6] = {};
    bool decimalFailed = false;
    dbi::FetchFault fault;  // what the last Next left
};

TEST_F(FakeBlocks, RowsThenTheEndOfRows) {
    blocks.push_back(Packed(2, 1, 0).Row().Int(7).Text("ab  ").End().Row().Int(0, true).Text("", true).End());
    ASSERT_EQ(Next(), dbi::BlockStep::Row) << Error();
    EXPECT_EQ(number, 7);
    EXPECT_STREQ(text, "ab");  // trimmed
    EXPECT_EQ(numberIndicator, 0);
    ASSERT_EQ(Next(), dbi::BlockStep::Row);
    EXPECT_EQ(numberIndicator, -1);
    EXPECT_EQ(textIndicator, -1);
    EXPECT_EQ(Next(), dbi::BlockStep::End);
    EXPECT_EQ(Next(), dbi::BlockStep::End);
    EXPECT_EQ(forms_seen, std::vector<std::string>{"eb"});  // int, text: one call
}

TEST_F(FakeBlocks, SteppingFailureIsRaisedAfterTheRowsBeforeIt) {
    blocks.push_back(Packed(1, 2, 0).Row().Int(1).Text("a").End());
    blocks.push_back(Packed(1, 1, 0).Row().Int(3).Text("c").End());
    ASSERT_EQ(Next(), dbi::BlockStep::Row);
    EXPECT_EQ(failures_raised, 0);
    EXPECT_EQ(Next(), dbi::BlockStep::Failed);
    EXPECT_EQ(failures_raised, 1);
    EXPECT_EQ(Error(), "");  // stepping fails without an exception
    ASSERT_EQ(Next(), dbi::BlockStep::Row);  // the fetch goes on
    EXPECT_EQ(number, 3);
    EXPECT_EQ(Next(), dbi::BlockStep::End);
}

TEST_F(FakeBlocks, FailureInsideARowStoresTheColumnsBeforeItAndRaisesItsText) {
    raise = "java.sql.SQLException: cannot convert";
    blocks.push_back(Packed(1, 2, 2).Row().Int(1).Text("a").End().Row().Int(2).End());
    ASSERT_EQ(Next(), dbi::BlockStep::Row);
    std::strcpy(text, "keep");
    EXPECT_EQ(Next(), dbi::BlockStep::Failed);
    EXPECT_EQ(number, 2);
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(Error(), raise);
    EXPECT_EQ(failures_raised, 1);
}

TEST_F(FakeBlocks, TextThatDoesNotFitFailsItsRowWithoutJavaAndTheNextRowArrives) {
    blocks.push_back(Packed(3, 1, 0)
                         .Row().Int(1).Text("abcdef").End()  // six bytes: no room for the terminator
                         .Row().Int(2).Mark(-1).End()        // no UTF-8 form
                         .Row().Int(3).Text("abcde").End());
    std::strcpy(text, "keep");
    textIndicator = 12345;
    EXPECT_EQ(Next(), dbi::BlockStep::Failed);
    EXPECT_EQ(number, 1);
    EXPECT_STREQ(text, "keep");
    EXPECT_EQ(textIndicator, 12345);
    EXPECT_EQ(fault.kind, dbi::FetchFault::TextTooLong);  // the fetch names the column and its room
    EXPECT_EQ(fault.column, 2);
    EXPECT_EQ(fault.room, 5);
    EXPECT_EQ(Next(), dbi::BlockStep::Failed);
    EXPECT_EQ(fault.kind, dbi::FetchFault::TextNotUtf8);
    EXPECT_EQ(fault.column, 2);
    EXPECT_EQ(failures_raised, 0);
    EXPECT_EQ(Error(), "");
    ASSERT_EQ(Next(), dbi::BlockStep::Row);
    EXPECT_STREQ(text, "abcde");
}

TEST_F(FakeBlocks, RowTooLargeToPackIsReadColumnByColumn) {
    blocks.push_back(Packed(0, 3, 0));
    blocks.push_back(Packed(0, 1, 0));
    EXPECT_EQ(Next(), dbi::BlockStep::Direct);
    EXPECT_EQ(Next(), dbi::BlockStep::End);
}

TEST_F(FakeBlocks, ColumnTypesChangedWhileRowsWaitFailTheFetch) {
    blocks.push_back(Packed(2, 1, 0).Row().Int(1).Text("a").End().Row().Int(2).Text("b").End());
    ASSERT_EQ(Next(), dbi::BlockStep::Row);
    targets[0].dbiType = 3;  // now a double
    EXPECT_EQ(Next(), dbi::BlockStep::Failed);
    EXPECT_NE(Error().find("changed"), std::string::npos) << Error();
}

// Rows packed ahead arrive in the forms of the request that started them:
// each block is served in the forms its header names, whatever the request
// that takes it asked for.
TEST_F(FakeBlocks, EachBlockIsServedInTheFormsItsHeaderNames) {
    blocks.push_back(Packed(1, 0, 0).Row().Int(1).Text("a").End());
    blocks.push_back(Packed(1, 0, 0).Row().Int(2).Text("b").End());
    blocks.push_back(Packed(1, 0, 0, "cb").Row().Double(2.5).Text("c").End());
    blocks.push_back(Packed(0, 1, 0, "cb"));
    ASSERT_EQ(Next(), dbi::BlockStep::Row) << Error();
    targets[0].dbiType = 3;  // now a double, while the next rows were read as ints
    EXPECT_EQ(Next(), dbi::BlockStep::Failed);
    EXPECT_NE(Error().find("changed"), std::string::npos) << Error();
    targets[0].dbiType = 5;  // the int row still waits
    ASSERT_EQ(Next(), dbi::BlockStep::Row) << Error();
    EXPECT_EQ(number, 2);
    targets[0].dbiType = 3;
    double value = 0;
    targets[0].data = &value;
    ASSERT_EQ(Next(), dbi::BlockStep::Row) << Error();
    EXPECT_EQ(value, 2.5);
    EXPECT_STREQ(text, "c");
    EXPECT_EQ(Next(), dbi::BlockStep::End);
    // The second block was asked for in the new forms, and came in the old.
    EXPECT_EQ(forms_seen, (std::vector<std::string>{"eb", "cb", "cb", "cb"}));
}

// The first block lets no rows be packed ahead, the later ones do; while
// they may be, any other call stops them first, and the row set's own next
// block does not.
TEST_F(FakeBlocks, RowsPackedAheadStopBeforeAnyOtherCall) {
    for (int i = 0; i < 3; ++i) blocks.push_back(Packed(1, 0, 0).Row().Int(i).Text("x").End());
    blocks.push_back(Packed(0, 1, 0));
    ASSERT_EQ(Next(), dbi::BlockStep::Row);
    dbi::StopReadingAhead();
    EXPECT_EQ(stops, 0);  // nothing packs ahead after the first block
    ASSERT_EQ(Next(), dbi::BlockStep::Row);
    dbi::StopReadingAhead(rs);
    EXPECT_EQ(stops, 0);  // its own rows go on
    dbi::StopReadingAhead();
    EXPECT_EQ(stops, 1);
    dbi::StopReadingAhead();
    EXPECT_EQ(stops, 1);  // stopped once
    ASSERT_EQ(Next(), dbi::BlockStep::Row);
    EXPECT_EQ(Next(), dbi::BlockStep::End);
    dbi::StopReadingAhead();
    EXPECT_EQ(stops, 1);  // the end of rows ends the packing ahead
    EXPECT_EQ(read_ahead_seen, (std::vector<bool>{false, true, true, true}));
    ASSERT_EQ(Next(), dbi::BlockStep::End);
}

// Any request but a fetch stops the packing ahead before it is served, also
// one the interface then refuses; a fetch leaves it to the row set's own.
TEST_F(FakeBlocks, RequestsOtherThanAFetchStopThePackingAhead) {
    for (int i = 0; i < 3; ++i) blocks.push_back(Packed(1, 0, 0).Row().Int(i).Text("x").End());
    ASSERT_EQ(Next(), dbi::BlockStep::Row);
    ASSERT_EQ(Next(), dbi::BlockStep::Row);
    for (uint32_t code : {23u, 56u, 88u}) {
        TransactionBlock request{};
        request.RequestCode = code;
        LC_DB_Rout(&request);  // no connection: refused
        EXPECT_EQ(stops, code == 88u ? 1 : 0) << code;
    }
}

// A row set that goes while it may pack rows ahead is forgotten: no later
// stop reaches it.
TEST_F(FakeBlocks, ARowSetThatGoesIsForgottenByTheStop) {
    for (int i = 0; i < 3; ++i) blocks.push_back(Packed(1, 0, 0).Row().Int(i).Text("x").End());
    ASSERT_EQ(Next(), dbi::BlockStep::Row);
    ASSERT_EQ(Next(), dbi::BlockStep::Row);
    delete rs;
    rs = nullptr;
    dbi::StopReadingAhead();
    EXPECT_EQ(stops, 0);
}

TEST_F(FakeBlocks, PackedDataCutShortOrOverlongFailsWithoutReadingPastIt) {
    struct Case {
        const char* what;
        Packed packed;
    };
    std::vector<Case> cases;
    {
        Packed p(1, 1, 0);
        p.Row().Int(1).End();  // the text cell is missing
        cases.push_back({"missing cell", p});
    }
    {
        Packed p(1, 1, 0);
        p.Row().Int(1).Text("abc").End();
        int32_t size = 1000;  // claims more than there is
        std::memcpy(&p.bytes[p.rowStart], &size, sizeof size);
        cases.push_back({"row size past the end", p});
    }
    {
        Packed p(2, 1, 0);
        p.Row().Int(1).Text("a").End();  // one row where two are announced
        cases.push_back({"rows missing", p});
    }
    {
        Packed p(1, 1, 0);
        p.Row().Int(1).Put(uint8_t{0}).Put(int32_t{-7}).End();  // no such length mark
        cases.push_back({"bad length mark", p});
    }
    cases.push_back({"no header", Packed(0, 0, 0)});
    cases.back().packed.bytes.resize(8);
    {
        Packed p(1, 1, 0);
        p.Row().Int(1).Text("a").End();
        int32_t columns = 5000;  // more forms than the block holds
        std::memcpy(&p.bytes[12], &columns, sizeof columns);
        cases.push_back({"forms past the end", p});
    }
    for (const Case& c : cases) {
        delete rs->Block;
        rs->Block = new dbi::FetchBlockState();
        blocks.assign(1, c.packed);
        next = 0;
        dbi::BlockStep s = Next();
        if (std::string(c.what) == "rows missing") {
            ASSERT_EQ(s, dbi::BlockStep::Row) << c.what;
            s = Next();
        }
        EXPECT_EQ(s, dbi::BlockStep::Failed) << c.what;
        EXPECT_NE(Error().find("could not be read"), std::string::npos) << c.what << ": " << Error();
    }
}

TEST(FetchPath, RowsMoveInBlocksUnlessThePerColumnFetchIsAskedFor) {
    std::string before;
    bool had = plat::GetEnv(LC_FETCH_PATH_VARIABLE, before);
    struct Case {
        const char* value;
        bool perColumn;
    };
    for (const Case& c : {Case{"columns", true}, Case{"blocks", false}, Case{"", false}, Case{"Columns", false}}) {
        plat::SetEnv(LC_FETCH_PATH_VARIABLE, c.value);
        EXPECT_EQ(dbi::FetchBlockState().perColumn, c.perColumn) << c.value;
    }
    plat::SetEnv(LC_FETCH_PATH_VARIABLE, had ? before.c_str() : nullptr);
}

}  // namespace
