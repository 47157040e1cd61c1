// The row-set wrapper over a fake LcjdbcRowSet (no VM): the stream chunk
// sizes the Java side never gives (a length below 1, an exception from
// GetColumnLength), read failures, and the result rules of the wrapper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dbi/core/error.h"
#include "dbi/core/ptrlist.h"
#include "dbi/core/rowset.h"
#include "tests/jni/fake_jni.h"

using fakejni::FakeJni;
using fakejni::FakeRef;

namespace {

class FakeRowSet : public ::testing::Test {
protected:
    void SetUp() override {
        fake.AddClass(LC_JAVA_CLASS_ROWSET);
        fake.AddClass(LC_JAVA_CLASS_ERROR);
        Define("CloseResultSet", "()I", [](FakeRef*, const std::vector<jvalue>&) { return fakejni::Int(0); });
        Define("GetLastError", "()Lcom/velmor/loomcraft/jdbc/LcjdbcError;",
               [](FakeRef*, const std::vector<jvalue>&) { return fakejni::Obj(nullptr); });
        Define("GetBinaryStream", "(I)Ljava/io/InputStream;",
               [this](FakeRef*, const std::vector<jvalue>&) { return fakejni::Obj(fake.NewObject("java/io/InputStream")); });
        Define("GetColumnLength", "(I)I", [this](FakeRef*, const std::vector<jvalue>&) {
            if (length_throws) fake.Throw("java.sql.SQLException: no length");
            return fakejni::Int(length);
        });
        fake.Define("java/io/InputStream", "read", "([B)I", [this](FakeRef*, const std::vector<jvalue>& a) {
            if (reads_before_failure-- == 0) {
                fake.Throw("java.io.IOException: stream closed");
                return fakejni::Int(0);
            }
            FakeRef* array = FakeJni::Ref(a[0].l);
            size_t n = std::min(array->bytes.size(), data_left);
            if (n == 0) return fakejni::Int(-1);
            std::fill(array->bytes.begin(), array->bytes.begin() + static_cast<long>(n), static_cast<jbyte>(0x5A));
            data_left -= n;
            return fakejni::Int(static_cast<jint>(n));
        });
        rs = new CLCJdbcRowSet(reinterpret_cast<JavaRef>(fake.NewObject(LC_JAVA_CLASS_ROWSET)));
    }
    void TearDown() override {
        delete rs;
        EXPECT_EQ(fake.calls_with_pending, 0);
    }
    void Define(const char* name, const char* desc, fakejni::Method m) {
        fake.Define(LC_JAVA_CLASS_ROWSET, name, desc, std::move(m));
    }
    // Reads column 1 as a binary stream; the chunk capacities, or none on failure.
    std::vector<jsize> ReadCapacities(uint32_t* total, int32_t* rc) {
        PtrList* chunks = nullptr;
        fake.byte_array_sizes.clear();
        *rc = rs->ReadStreamColumn(1, 0, total, &chunks);
        std::vector<jsize> out;
        if (chunks) {
            PtrListIterator it(chunks);
            for (void* v = it.First(); v; v = it.Next())
                out.push_back(static_cast<jsize>(static_cast<JavaByteArray*>(v)->Capacity));
        }
        CLCJdbcRowSet::FreeStreamChunks(&chunks);
        return out;
    }

    FakeJni fake;
    CLCJdbcRowSet* rs = nullptr;
    int length = 0;
    bool length_throws = false;
    size_t data_left = 10000;
    int reads_before_failure = -1;
};

struct ChunkCase {
    const char* name;
    int length;
    bool throws;
    jsize chunk;
};

class ChunkSizes : public FakeRowSet, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ChunkSizes, ChunkSizeFollowsTheColumnLengthWithinBounds) {
    length = GetParam().length;
    length_throws = GetParam().throws;
    uint32_t total = 0;
    int32_t rc = 0;
    std::vector<jsize> caps = ReadCapacities(&total, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(total, 10000u);
    jsize c = GetParam().chunk;
    size_t expected_chunks = (10000 + static_cast<size_t>(c) - 1) / static_cast<size_t>(c);
    EXPECT_EQ(caps, std::vector<jsize>(expected_chunks, c));
    // One more array was made for the read that answered -1, then deleted.
    EXPECT_EQ(fake.byte_array_sizes.size(), expected_chunks + 1);
    EXPECT_EQ(rs->LastExceptionText, nullptr);  // the length's exception text was freed
}

const ChunkCase kChunkCases[] = {
    {"Zero", 0, false, 4096},
    {"Negative", -5, false, 4096},
    {"LengthThrows", 100, true, 4096},
    {"Small", 100, false, 100},
    {"Large", 40000, false, 32767},
};
INSTANTIATE_TEST_SUITE_P(Lengths, ChunkSizes, ::testing::ValuesIn(kChunkCases),
                         [](const ::testing::TestParamInfo<ChunkCase>& i) { return std::string(i.param.name); });

TEST_F(FakeRowSet, ReadFailureFreesEveryChunkAndKeepsTheText) {
    length = 1000;
    reads_before_failure = 3;
    uint32_t total = 5;
    int32_t rc = 0;
    std::vector<jsize> caps = ReadCapacities(&total, &rc);
    EXPECT_LT(rc, 0);
    EXPECT_TRUE(caps.empty());
    EXPECT_EQ(total, 0u);
    ASSERT_NE(rs->LastExceptionText, nullptr);
    EXPECT_STREQ(rs->LastExceptionText, "java.io.IOException: stream closed");
    EXPECT_EQ(fake.global_news, fake.global_deletes + 2);  // only the row set's class and object stay held
}

TEST_F(FakeRowSet, FetchNextOtherThanOneOrZeroFails) {
    int answer = 2;
    Define("FetchNext", "()I", [&](FakeRef*, const std::vector<jvalue>&) { return fakejni::Int(answer); });
    int more = 9;
    EXPECT_LT(rs->FetchNext(&more), 0);
    EXPECT_EQ(more, 0);
    answer = 1;
    EXPECT_EQ(rs->FetchNext(&more), 0);
    EXPECT_EQ(more, 1);
    answer = 0;
    EXPECT_EQ(rs->FetchNext(&more), 0);
    EXPECT_EQ(more, 0);
}

TEST_F(FakeRowSet, NullTextIsAFailureForNamesAndTheEmptyTextForValues) {
    Define("GetColumnName", "(I)Ljava/lang/String;", [](FakeRef*, const std::vector<jvalue>&) { return fakejni::Obj(nullptr); });
    Define("GetColumnString", "(I)Ljava/lang/String;", [](FakeRef*, const std::vector<jvalue>&) { return fakejni::Obj(nullptr); });
    char buffer[16] = "junk";
    EXPECT_LT(rs->GetColumnName(1, buffer, sizeof buffer), 0);
    std::strcpy(buffer, "junk");
    EXPECT_EQ(rs->GetColumnString(1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(FakeRowSet, DateStopsAtTheFirstFailureWithoutWritingAnything) {
    Define("GetYear", "(I)S", [](FakeRef*, const std::vector<jvalue>&) { jvalue v; v.s = 2024; return v; });
    Define("GetMonth", "(I)B", [this](FakeRef*, const std::vector<jvalue>&) {
        fake.Throw("java.lang.IllegalStateException: The row set has no current row");
        jvalue v;
        v.b = 0;
        return v;
    });
    int16_t year = -1;
    uint8_t month = 99, day = 99;
    EXPECT_LT(rs->GetDate(1, &year, &month, &day), 0);
    EXPECT_EQ(year, -1);
    EXPECT_EQ(month, 99);
    EXPECT_EQ(day, 99);
    CLCJdbcError* error = nullptr;
    ASSERT_EQ(rs->GetLastError(&error), 0);
    std::string text;
    ASSERT_EQ(error->GetErrorText(text), 0);
    EXPECT_EQ(text, "java.lang.IllegalStateException: The row set has no current row");
    delete error;
}

TEST(FakeRowSetOverNone, WithoutObjectTheDescriptionFailsWithoutCallAndValuesGetTheInternalText) {
    FakeJni fake;
    CLCJdbcRowSet rs(nullptr);
    int n = 5;
    EXPECT_LT(rs.GetColumnCount(&n), 0);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(rs.LastExceptionText, nullptr);
    int32_t v = 0;
    EXPECT_LT(rs.GetColumnInt(1, &v), 0);
    ASSERT_NE(rs.LastExceptionText, nullptr);
    EXPECT_STREQ(rs.LastExceptionText, LC_JAVA_TEXT_INTERNAL);
    CLCJdbcError* error = nullptr;
    ASSERT_EQ(rs.GetLastError(&error), 0);
    delete error;
}

}  // namespace
