// Allocation failures of the generator's own objects: the no-throw
// allocation of this test program can be told to fail.
#include <gtest/gtest.h>

#include <new>

#include "cppgen/cpp_nodes.h"
#include "cppgen/cpp_parser.h"
#include "test_support.h"

namespace {

bool g_failNoThrow = false;  // no-throw allocations answer null while set

// Makes no-throw allocations fail while it lives.
struct FailingAllocations {
    FailingAllocations() { g_failNoThrow = true; }
    ~FailingAllocations() { g_failNoThrow = false; }
};

}  // namespace

// The no-throw allocation of the whole program (it also serves the
// libraries it loads): null while failures are asked for.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_failNoThrow) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

using cppgen_test::LiveCounts;
using cppgen_test::LoadFixture;
using cppgen_test::MakeEmitterClassNames;
using cppgen_test::Str;
using lcg::Ref;

TEST(AllocationFailure, AnEmitterThatCannotBeMadeIsAFailure) {
    MakeEmitterClassNames();
    auto lib = LoadFixture("chain.desc");
    Ref<LCIClassDef> cls;
    lib->FindClass("n_c", cls.out());
    LCCPPClassDef node(cls.get(), 0);
    auto name = Str("LCCPPClassSourceEmitter");
    LCGEmitter* emitter = reinterpret_cast<LCGEmitter*>(&node);
    int32_t r;
    {
        FailingAllocations failing;
        r = node.GetEmitter(name.get(), &emitter);
    }
    EXPECT_EQ(r, lcg::kFail);
    EXPECT_EQ(emitter, nullptr);
}

TEST(AllocationFailure, FactoriesAnswerFailureWithNull) {
    auto lib = LoadFixture("chain.desc");
    Ref<LCIClassDef> cls;
    lib->FindClass("n_c", cls.out());
    auto before = LiveCounts();
    LCCPPParser parser;
    LCGClassDef* node = reinterpret_cast<LCGClassDef*>(&parser);
    int32_t r;
    {
        FailingAllocations failing;
        r = parser.CreateClassNode(cls.get(), 0, &node);
    }
    EXPECT_EQ(r, lcg::kFail);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(LiveCounts(), before);
}

}  // namespace
