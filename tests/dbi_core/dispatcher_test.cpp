// LC_DB_Rout on blocks made through the run-time's host side: the entry
// check, routing, the common end and the requests the dispatcher answers
// itself, without a database.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "block_fixture.h"
#include "dbi/requests/dispatcher.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/metadata.h"
#include "dbi/schema/catalog_manager.h"
#include "runcore/catalog_attribute_records.h"
#include "runcore/column_records.h"
#include "runcore/hash.h"
#include "runcore/join_records.h"
#include "runcore/sqlcommand.h"
#include "runcore/list.h"

namespace {

using testing_blocks::Block;
using testing_blocks::Read;
using testing_blocks::ConnectOk;
using testing_blocks::ConnectStepScope;

// Given in two ways: by the entry check, which makes LC_DB_Rout return 999, and by single handlers
// such as 29 and 116, where LC_DB_Rout returns 0 and only ReturnCode is 999.
const char kNoExtension[] = "Loomcraft JDBC Internal Error. Extension block is not allocated.";
// The beginning of the text above without its second sentence. EXPECT_STREQ compares whole texts,
// so the two are not taken for each other.
const char kInternal[] = "Loomcraft JDBC Internal Error";

// Codes the capability entry saw, while a test observes it.
std::vector<uint32_t>& CapabilityCalls() {
    // RecordCapability receives nothing but the block, so the codes it sees are kept in this one
    // shared list.
    static std::vector<uint32_t> calls;
    return calls;
}
void RecordCapability(TransactionBlock* block) {
    uint32_t code = block->RequestCode;  // a copy: a packed field binds no reference
    CapabilityCalls().push_back(code);
    // A marker. Without the recorder code 219 leaves ResultValue at 0 on an unconnected block, so
    // reading 77 proves that the recorder was reached.
    block->ResultValue = 77;
}
// Puts the recorder in place for one test. The destructor takes it out even when an ASSERT leaves
// the test early, so later tests meet the usual entry again.
struct CapabilityScope {
    CapabilityScope() {
        // The list outlives the tests, so codes from an earlier one must go before the new
        // comparison.
        CapabilityCalls().clear();
        dbi::SetCapabilityEntryForTesting(&RecordCapability);
    }
    ~CapabilityScope() { dbi::SetCapabilityEntryForTesting(nullptr); }
};

// Leaves answers in the result fields, as a previous request would.
void Dirty(TransactionBlock* tb) {
    std::strcpy(tb->ErrorText, "previous");
    tb->ReturnCode = 5;
    tb->ResultValue = 9;
    // SqlCodeFromReturnCode gives 0, 100 or -1 in the rows tested below, never 12345. A request
    // after which 12345 is still there has therefore not gone through the common end.
    tb->SqlCode = 12345;
}

TEST(Dispatcher, NullBlockAnswersZero) { EXPECT_EQ(LC_DB_Rout(nullptr), 0); }

// ReturnCode 0 becomes 0, 1 and 3 become 100, and the other rows become -1. The rows 2 and 100
// guard the edges: 2 lies between the two codes that give 100, and a ReturnCode of 100 is not
// passed through as SqlCode 100.
TEST(Dispatcher, SqlCodeRule) {
    struct { int32_t rc; int32_t sql; } rows[] = {
        {0, 0}, {1, 100}, {3, 100}, {999, -1}, {-5501, -1}, {42104, -1}, {2, -1}, {100, -1}, {-1, -1},
    };
    for (auto r : rows) EXPECT_EQ(dbi::SqlCodeFromReturnCode(r.rc), r.sql) << "ReturnCode " << r.rc;
}

TEST(Dispatcher, UnconnectedRequestsAreRefused) {
    // Everything but the connect and two capability codes needs an ExtensionBlock.
    for (uint32_t code : {9u, 1u, 4u, 38u, 116u, 246u, 247u, 97u, 0u, 292u, 18u}) {
        // A new block for each code, so that no refusal can lean on what the one before left.
        Block b;
        Dirty(b.tb);
        // The refusal shows both in the return value and in ReturnCode. A handler that fails later
        // still lets LC_DB_Rout return 0 and reports through the block alone.
        EXPECT_EQ(b.Run(code), 999) << code;
        EXPECT_STREQ(b.tb->ErrorText, kNoExtension) << code;
        // Read is needed for the packed fields: EXPECT_EQ takes its arguments by reference, and a
        // packed field binds none. ErrorText is used directly.
        EXPECT_EQ(Read(b.tb->ReturnCode), 999) << code;
        EXPECT_EQ(Read(b.tb->SqlCode), 12345) << "no common end for " << code;
        EXPECT_EQ(Read(b.tb->Extension), nullptr);
    }
}

// 219 and 296 pass the entry check without an ExtensionBlock. The earlier answer is cleared before
// the entry runs, since the recorder sets only ResultValue, and the common end then turns
// ReturnCode 0 into SqlCode 0.
TEST(Dispatcher, UnconnectedCapabilityCodesReachTheCapabilityEntry) {
    CapabilityScope observe;
    for (uint32_t code : {219u, 296u}) {
        Block b;
        Dirty(b.tb);
        EXPECT_EQ(b.Run(code), 0);
        EXPECT_EQ(Read(b.tb->ResultValue), 77u);
        EXPECT_EQ(Read(b.tb->ReturnCode), 0);
        EXPECT_STREQ(b.tb->ErrorText, "");
        EXPECT_EQ(Read(b.tb->SqlCode), 0);
    }
    EXPECT_EQ(CapabilityCalls(), (std::vector<uint32_t>{219, 296}));
}

// The same request without the recorder. ResultValue goes from the 9 left by Dirty to 0, so a
// caller never reads a stale answer as a capability.
TEST(Dispatcher, UnconnectedCode219ReachesTheCapabilitiesAndGetsNoAnswer) {
    Block b;
    Dirty(b.tb);
    EXPECT_EQ(b.Run(219), 0);
    EXPECT_STREQ(b.tb->ErrorText, "");
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);
    EXPECT_EQ(Read(b.tb->ResultValue), 0u);
    EXPECT_EQ(Read(b.tb->SqlCode), 0);
}

TEST(Dispatcher, RequestTableHasItsCodesOnce) {
    size_t count = 0;
    const dbi::RequestEntry* table = dbi::RequestTable(&count);
    // A fixed number: adding or removing a request has to change it here as well.
    ASSERT_EQ(count, 130u);
    std::set<uint32_t> codes;
    for (size_t i = 0; i < count; ++i) {
        // insert reports false in second when the code is already in the set, which is how a
        // doubled entry is found.
        EXPECT_TRUE(codes.insert(table[i].code).second) << "code twice: " << table[i].code;
        EXPECT_GE(table[i].code, 1u);
        EXPECT_LE(table[i].code, dbi::kHighestTableCode);
        // The lookup must lead to the same handler as the table row. With a doubled code only one
        // of the two rows could pass this.
        EXPECT_EQ(dbi::FindRequest(table[i].code), table[i].handler);
    }
    // Codes without a table row have no handler. On a connected block they go to the capability
    // entry, as the test over codes without an entry shows for five of these six.
    for (uint32_t code : {0u, 18u, 219u, 292u, 296u, 100000u}) EXPECT_EQ(dbi::FindRequest(code), nullptr) << code;
}

TEST(Dispatcher, ConnectWithoutDriverAndUrlStaysUnconnected) {
    Block b;
    EXPECT_EQ(b.Run(35), 0);
    EXPECT_EQ(Read(b.tb->Extension), nullptr);
    EXPECT_EQ(Read(b.tb->SessionHandle), nullptr);
    EXPECT_STREQ(b.tb->ErrorText, "Loomcraft JDBC Connection Error. Driver and the Url have to be filled in.");
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    EXPECT_EQ(Read(b.tb->SqlCode), -1);
    // What the attempt had allocated by the time it failed is given back.
    EXPECT_EQ(b.LiveHeapBlocks(), 0u);
}

// A block connected through the stand-in connect step.
struct Connected : ::testing::Test {
    ConnectStepScope step{&ConnectOk};
    Block b;
    // The connect is done here and not in a constructor because the ASSERT macros return from the
    // function, which a constructor does not allow.
    void SetUp() override {
        testing_blocks::EndLog().clear();
        // 67 is a connect code like 35.
        ASSERT_EQ(b.Run(67), 0);
        ASSERT_NE(b.Ext(), nullptr);
        ASSERT_EQ(Read(b.tb->ReturnCode), 0);
        // The block's handle and the extension's session must be one and the same object, since
        // both are used to reach it.
        ASSERT_EQ(Read(b.tb->SessionHandle), b.Ext()->Session);
    }
};

TEST_F(Connected, CodesWithoutEntryReachTheCapabilityEntry) {
    CapabilityScope observe;
    for (uint32_t code : {0u, 18u, 219u, 292u, 296u, 5000u}) {
        // The recorder does not touch ReturnCode. If the dispatcher did not clear it first, this 7
        // would reach the common end and give SqlCode -1 instead of 0.
        b.tb->ReturnCode = 7;
        EXPECT_EQ(b.Run(code), 0);
        EXPECT_EQ(Read(b.tb->ResultValue), 77u);
        EXPECT_EQ(Read(b.tb->SqlCode), 0);
    }
    EXPECT_EQ(CapabilityCalls(), (std::vector<uint32_t>{0, 18, 219, 292, 296, 5000}));
}

// These codes are in use by callers but need no work here. They must still wipe the answer that
// Dirty left, or the caller would take the previous request's error for its own.
TEST_F(Connected, AcceptedCodesDoNothingAndClearTheAnswer) {
    const uint32_t accepted[] = {3,   11,  12,  13,  14,  15,  16,  28,  42,  47,  55,  71,  72,  85,  86,
                                 94,  98,  108, 111, 118, 119, 137, 156, 157, 164, 165, 168, 170, 182, 187,
                                 210, 226, 227, 231, 233, 234, 235, 236, 271, 276, 283, 289, 290};
    for (uint32_t code : accepted) {
        Dirty(b.tb);
        EXPECT_EQ(b.Run(code), 0) << code;
        EXPECT_STREQ(b.tb->ErrorText, "") << code;
        EXPECT_EQ(Read(b.tb->ReturnCode), 0) << code;
        EXPECT_EQ(Read(b.tb->ResultValue), 0u) << code;
        EXPECT_EQ(Read(b.tb->SqlCode), 0) << code;
    }
}

// 97 succeeds, and ReturnCode 0 would normally give SqlCode 0. That -1 is still there shows that
// this request goes round the common end.
TEST_F(Connected, Request97LeavesSqlCodeAsThePreviousRequestLeftIt) {
    b.Run(9);  // not built yet: fails, SqlCode -1
    ASSERT_EQ(Read(b.tb->SqlCode), -1);
    EXPECT_EQ(b.Run(97), 0);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);
    EXPECT_EQ(Read(b.tb->SqlCode), -1);
}

// The opposite of 97: the answer is not cleared, but the common end runs. It works from the
// ReturnCode left by Dirty, and 5 is neither 0, 1 nor 3, so SqlCode becomes -1.
TEST_F(Connected, Requests246And247KeepThePreviousAnswer) {
    for (uint32_t code : {246u, 247u}) {
        Dirty(b.tb);
        EXPECT_EQ(b.Run(code), 0);
        EXPECT_STREQ(b.tb->ErrorText, "previous") << code;
        EXPECT_EQ(Read(b.tb->ReturnCode), 5) << code;
        EXPECT_EQ(Read(b.tb->ResultValue), 9u) << code;
        EXPECT_EQ(Read(b.tb->SqlCode), -1) << code;  // the common end still runs
    }
}

TEST_F(Connected, Request246ReleasesTheBindCache) {
    size_t before = b.LiveHeapBlocks();
    RuntimeList* cache = lcstg_list_create(b.tb->HeapHandle, 0);
    lcstg_list_append(cache, lcstg_alloc(b.tb->HeapHandle, 98, 0));
    // From here the list and its element belong to the extension. The request must free both,
    // which is why the test frees neither and the live count has to return to its start.
    b.Ext()->RuntimeObject2 = cache;
    EXPECT_EQ(b.Run(246), 0);
    EXPECT_EQ(b.Ext()->RuntimeObject2, nullptr);
    EXPECT_EQ(b.LiveHeapBlocks(), before);
    EXPECT_EQ(b.Run(246), 0);  // nothing left to release
}

TEST_F(Connected, RequestsWithoutWork) {
    // 7 differs from the 9 that Dirty puts in ResultValue, so the answer can only have come from
    // AffectedRows.
    b.Ext()->AffectedRows = 7;
    Dirty(b.tb);
    EXPECT_EQ(b.Run(38), 0);
    EXPECT_EQ(Read(b.tb->ResultValue), 7u);
    // These have no answer to give: ResultValue must be reset to 0 and not keep the 9.
    for (uint32_t code : {25u, 100u, 52u}) {
        Dirty(b.tb);
        EXPECT_EQ(b.Run(code), 0);
        EXPECT_EQ(Read(b.tb->ResultValue), 0u);
        EXPECT_EQ(Read(b.tb->ReturnCode), 0);
        EXPECT_EQ(Read(b.tb->SqlCode), 0);
    }
    EXPECT_EQ(b.Run(191), 0);
    // ResultValue is an integer field that carries an address here, that of an array of C strings.
    auto* record = reinterpret_cast<const char* const*>(b.tb->ResultValue);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record[0], "{");
    EXPECT_STREQ(record[1], "");
}

// The fixture's connection has no Java objects behind it: every request that
// needs the driver must fail plainly (an error text, a failing ReturnCode and
// SqlCode -1), never report success.
TEST_F(Connected, DriverRequestsWithoutJavaObjectsFailPlainly) {
    for (uint32_t code : {2u, 5u, 7u, 9u, 22u, 23u, 30u, 88u, 96u, 120u, 224u}) {
        Dirty(b.tb);
        EXPECT_EQ(b.Run(code), 0) << code;
        EXPECT_NE(b.tb->ErrorText[0], '\0') << code;
        EXPECT_NE(Read(b.tb->ReturnCode), 0) << code;
        // -1 also rules out the ReturnCodes 1 and 3, which are not 0 but would give SqlCode 100.
        EXPECT_EQ(Read(b.tb->SqlCode), -1) << code;
    }
}

TEST_F(Connected, RefusedWhileTheSessionOrSyntaxIsMissing) {
    // Kept so that it can be put back below. The same request then succeeds, which shows that the
    // refusal came from the missing syntax alone and left the connection usable.
    CLCJdbcSyntax* syntax = b.Ext()->Syntax;
    b.Ext()->Syntax = nullptr;
    Dirty(b.tb);
    EXPECT_EQ(b.Run(38), 999);
    EXPECT_STREQ(b.tb->ErrorText, kNoExtension);
    // The refusal comes from the entry check, so the common end is skipped even on a block that
    // has an ExtensionBlock.
    EXPECT_EQ(Read(b.tb->SqlCode), 12345);
    b.Ext()->Syntax = syntax;
    EXPECT_EQ(b.Run(38), 0);
}

TEST_F(Connected, UserNameGivenIsKeptAndNoMetaDataIsRefused) {
    // A local array whose address is compared afterwards: the request must leave the pointer
    // itself alone, not put an equal text in its place.
    char given[] = "scott";
    b.tb->UserName = given;
    EXPECT_EQ(b.Run(171), 0);
    EXPECT_EQ(Read(b.tb->UserName), given);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);

    b.tb->UserName = nullptr;
    b.tb->SqlCode = 12345;
    EXPECT_EQ(b.Run(268), 999);
    EXPECT_STREQ(b.tb->ErrorText, kNoExtension);
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    EXPECT_EQ(Read(b.tb->SqlCode), 12345);

    // An empty name asks the metadata; its failure leaves name and ReturnCode.
    b.Ext()->MetaData = (new CLCJdbcDatabaseMetaData("jdbc:x", "x.Driver", "X", nullptr))->AddRef();
    char empty[] = "";
    b.tb->UserName = empty;
    EXPECT_EQ(b.Run(171), 0);
    EXPECT_EQ(Read(b.tb->UserName), empty);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);
    EXPECT_EQ(Read(b.tb->SqlCode), 0);
}

TEST_F(Connected, FunctionNamesNeedTheMetaData) {
    Dirty(b.tb);
    // Unlike 268, this request passes the entry check and fails in its handler, so LC_DB_Rout
    // returns 0 with the same text and ReturnCode.
    EXPECT_EQ(b.Run(29), 0);
    EXPECT_STREQ(b.tb->ErrorText, kNoExtension);
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    EXPECT_EQ(Read(b.tb->ResultValue), 0u);

    // Metadata over no driver object: the lookup fails and says why.
    b.Ext()->MetaData = (new CLCJdbcDatabaseMetaData("jdbc:x", "x.Driver", "X", nullptr))->AddRef();
    EXPECT_EQ(b.Run(29), 0);
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    EXPECT_STRNE(b.tb->ErrorText, "");
    EXPECT_EQ(Read(b.tb->ResultValue), 0u);
    EXPECT_EQ(Read(b.tb->SqlCode), -1);
}

TEST_F(Connected, Request64WithoutCatalogCopiesTheDescriptor) {
    ColumnDescriptor column;
    // Cleared with memset so that the padding bytes are zero as well; the memcmp below compares
    // them too.
    std::memset(&column, 0, sizeof column);
    char name[] = "price";
    column.Name = name;
    column.Length = 12;
    column.Precision = 10;
    std::strcpy(column.TableName, "items");
    // Argument1 is an integer field, so the descriptor travels as its address.
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(&column);
    size_t before = b.LiveHeapBlocks();
    ASSERT_EQ(b.Run(64), 0);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0);
    auto* list = reinterpret_cast<RuntimeList*>(b.tb->ResultValue);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(lcstg_list_count(list), 1u);
    auto* copy = static_cast<ColumnDescriptor*>(lcstg_list_first(list));
    ASSERT_NE(copy, &column);
    // The copy must be a deep one. Record and name both have to lie in the block's heap, because
    // the caller's descriptor and its name are local variables that end with this test.
    EXPECT_TRUE(lcstg_heap_owns(b.tb->HeapHandle, copy));
    EXPECT_TRUE(lcstg_heap_owns(b.tb->HeapHandle, copy->Name));
    EXPECT_STREQ(copy->Name, "price");
    ColumnDescriptor expected = column;
    // The copy's name has an address of its own, so it is taken over before comparing. Every other
    // byte must match the original.
    expected.Name = copy->Name;
    EXPECT_EQ(std::memcmp(copy, &expected, sizeof expected), 0);
    EXPECT_EQ(b.LiveHeapBlocks(), before + 3);  // list, record, name
    // The name goes first, as it can only be reached through the record. lcstg_list_free_all then
    // frees the record and the list, the other two of the three blocks.
    lcstg_free(b.tb->HeapHandle, copy->Name);
    lcstg_list_free_all(list);
    EXPECT_EQ(b.LiveHeapBlocks(), before);

    b.tb->Argument1 = 0;  // nothing to copy: a plain failure, nothing allocated
    EXPECT_EQ(b.Run(64), 0);
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    EXPECT_EQ(Read(b.tb->ResultValue), 0u);
    EXPECT_EQ(b.LiveHeapBlocks(), before);
}

// Catalog requests go to the catalog only when the connection has one. Its
// work shows in what it hands over or fails at: with no VM behind the
// session its queries fail, and its writes and deletes hand statements over.
TEST_F(Connected, CatalogRequestsAreGatedByTheCatalog) {
    LCHeap* heap = b.tb->HeapHandle;
    // Named strings and not literals, because the record fields take a writable char pointer.
    std::string idName = "id", oldId = "old_id", oldTable = "old_orders", styleName = "s";
    ColumnDescriptor column{};
    column.Name = &idName[0];
    column.OldName = &oldId[0];
    TableEntry table{};
    std::strcpy(table.Name, "orders");
    table.OldName = &oldTable[0];
    table.Columns = lcstg_list_create(heap, 0);
    // The lists in this test hold addresses of local records. They are therefore released with
    // lcstg_list_free; lcstg_list_free_all would hand those addresses to the heap as well.
    lcstg_list_append(table.Columns, &column);
    RuntimeList* tables = lcstg_list_create(heap, 0);
    lcstg_list_append(tables, &table);
    CatalogListEntry style{};
    style.Name = &styleName[0];
    RuntimeList* styles = lcstg_list_create(heap, 0);
    lcstg_list_append(styles, &style);
    JoinTableEntry join{};
    std::strcpy(join.Name, "orders");
    RuntimeList* joins = lcstg_list_create(heap, 0);
    lcstg_list_append(joins, &join);
    RuntimeHashList* records = lcstg_hash_create(259, &CatalogAttributeKey, 1, 0, heap, 0);
    const auto list = [](RuntimeList* l) { return reinterpret_cast<uintptr_t>(l); };
    // The last two fields describe the second pass. Without a catalog every row expects ReturnCode
    // 0 and no statements.
    struct Case {
        uint32_t code;
        uintptr_t argument1;
        int32_t returnCode;   // with the catalog
        size_t statements;    // handed over with the catalog
    } cases[] = {
        {107, 0, 999, 0},           {89, 0, 999, 0},         {90, 0, 999, 0},         {215, 0, 999, 0},
        {218, 0, 999, 0},           {153, 0, 999, 0},        {110, list(joins), 999, 0},
        {45, list(tables), 0, 2},   {217, list(styles), 0, 1}, {60, list(tables), 0, 2},
        {150, list(tables), 0, 2},  {151, list(tables), 0, 1}, {149, list(tables), 0, 1},
    };
    for (int withCatalog = 0; withCatalog < 2; ++withCatalog) {
        // Set in the second pass only and left in place, so the pass without a catalog has to come
        // first and the checks after the loop run with one.
        if (withCatalog) b.Ext()->Catalog = new CatalogManager(b.Ext());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.code) + (withCatalog ? " with a catalog" : " without a catalog"));
            // The case before may have left -1 here, and the delete requests behave differently
            // after a failed request, so each case starts from 0.
            b.tb->SqlCode = 0;
            b.tb->Argument1 = c.argument1;
            // With 42, request 45 gets by without a query. With 0 it first checks for an existing
            // entry, which fails here without a VM.
            b.tb->Argument5 = 42;
            // For 110 SqlText carries the address of the collection of attribute records and not a
            // text.
            b.tb->SqlText = c.code == 110 ? reinterpret_cast<char*>(records) : nullptr;
            EXPECT_EQ(b.Run(c.code), 0);
            EXPECT_EQ(Read(b.tb->ReturnCode), withCatalog ? c.returnCode : 0) << b.tb->ErrorText;
            EXPECT_EQ(lcstg_list_count(b.tb->StatementList), withCatalog ? c.statements : 0u);
            if (c.statements > 0) {
                // A write or delete answers with the number of statements it handed over: 45 with
                // one table of one column gives 2.
                EXPECT_EQ(Read(b.tb->ResultValue), withCatalog ? c.statements : 0u);
            }
            // Emptied after each case so that the next count starts at 0.
            lchost_statement_list_free(b.tb);
        }
    }
    b.tb->SqlText = nullptr;
    b.tb->Argument1 = 0;
    // With the catalog set, 107 gave 999 in the table above. ReturnCode 0 now means that it did
    // not go to the catalog at all.
    b.tb->NoCatalog = 1;
    EXPECT_EQ(b.Run(107), 0);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0) << "107 also needs NoCatalog 0";
    b.tb->Argument1 = list(tables);
    b.tb->Argument5 = 42;
    EXPECT_EQ(b.Run(45), 0);
    EXPECT_EQ(Read(b.tb->ResultValue), 2u) << "only 107 looks at NoCatalog";
    lchost_statement_list_free(b.tb);
    b.tb->Argument1 = 0;
    // Request 110 failed, so the collection is still the test's to free. After a success it
    // belongs to the request, as the next test shows.
    lcstg_hash_free(records);
    lcstg_list_free(joins);
    lcstg_list_free(styles);
    lcstg_list_free(tables);
    lcstg_list_free(table.Columns);
}

// The catalog's failures leave nothing of theirs behind: no answer, no
// block of the heap, no statement for the run-time.
TEST_F(Connected, CatalogFailuresLeaveNothingBehind) {
    b.Ext()->Catalog = new CatalogManager(b.Ext());
    LCHeap* heap = b.tb->HeapHandle;
    std::string name = "price";
    ColumnDescriptor column{};
    column.Name = &name[0];
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(&column);
    // Taken once the catalog exists, so anything it keeps in the heap belongs to the starting
    // count.
    const size_t before = b.LiveHeapBlocks();
    struct {
        const char* what;
        // One character over the limit: 129 against the 128 that the error text names.
        std::string table;
        const char* error;  // a part of the error text
    } cases[] = {{"a table name over 128 characters", std::string(129, 't'), "longer than 128"},
                 {"a query that cannot run", "orders", ""}};
    // A reference to non-const, since SqlText takes a writable pointer into the row's own string.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With a catalog, 64 reads the name of the table from SqlText and looks the column up
        // there instead of copying the descriptor.
        b.tb->SqlText = &c.table[0];
        EXPECT_EQ(b.Run(64), 0);
        EXPECT_EQ(Read(b.tb->ReturnCode), 999);
        EXPECT_NE(std::string(b.tb->ErrorText).find(c.error), std::string::npos) << b.tb->ErrorText;
        EXPECT_EQ(Read(b.tb->ResultValue), 0u);
        EXPECT_EQ(b.LiveHeapBlocks(), before);
    }

    // No table to read: nothing runs, and the run-time's collection is taken.
    RuntimeHashList* records = lcstg_hash_create(259, &CatalogAttributeKey, 1, 0, heap, 0);
    // The record comes from the block's heap and not from the stack because the request frees it
    // together with the collection.
    auto* record = static_cast<CatalogAttributeRecord*>(lcstg_alloc(heap, sizeof(CatalogAttributeRecord), 0));
    // Cleared before the insertion, so that the key worked out from it does not depend on leftover
    // memory.
    std::memset(record, 0, sizeof *record);
    lcstg_hash_insert(records, record);
    RuntimeList* none = lcstg_list_create(heap, 0);
    b.tb->SqlText = reinterpret_cast<char*>(records);
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(none);
    EXPECT_EQ(b.Run(110), 0);
    EXPECT_EQ(Read(b.tb->ReturnCode), 0) << b.tb->ErrorText;
    // Success takes the collection over and clears the block's pointer to it, so nobody can reach
    // or free it a second time.
    EXPECT_EQ(Read(b.tb->SqlText), nullptr);
    EXPECT_EQ(b.LiveHeapBlocks(), before + 1) << "only the empty table list is left";
    lcstg_list_free(none);

    // A write whose existence check fails hands nothing over.
    TableEntry table{};
    std::strcpy(table.Name, "orders");
    RuntimeList* tables = lcstg_list_create(heap, 0);
    lcstg_list_append(tables, &table);
    b.tb->SqlText = nullptr;
    b.tb->Argument1 = reinterpret_cast<uintptr_t>(tables);
    // 0 makes the write check for an existing entry first. That query cannot run without a VM, so
    // the write stops before its first statement.
    b.tb->Argument5 = 0;
    EXPECT_EQ(b.Run(45), 0);
    EXPECT_EQ(Read(b.tb->ReturnCode), 999);
    EXPECT_EQ(lcstg_list_count(b.tb->StatementList), 0u);
    EXPECT_EQ(Read(b.tb->ResultValue), 0u);
    b.tb->Argument1 = 0;
    lcstg_list_free(tables);
    EXPECT_EQ(b.LiveHeapBlocks(), before);
}

// A value too long for the run-time's buffer fails the write, and the
// statements already handed over for it are taken back: the run-time never
// runs half a write. (A text attribute that long is refused before, by its
// catalog column's length: the name of a column is not.)
TEST_F(Connected, CatalogWritesThatDoNotFitHandNothingOver) {
    b.Ext()->Catalog = new CatalogManager(b.Ext());
    LCHeap* heap = b.tb->HeapHandle;
    // Longer than a command buffer holds, so any statement that contains it fails.
    const std::string huge(40000, 'x');
    std::string idName = "id", styleName = "s", shortText = "a";
    ColumnDescriptor id{}, label{};
    id.Name = &idName[0];
    std::string hugeName = huge;
    label.Name = &hugeName[0];
    TableEntry table{};
    std::strcpy(table.Name, "orders");
    table.Columns = lcstg_list_create(heap, 0);
    // The short column comes before the huge one, so that statements have already been handed over
    // when the write fails. In the other order there would be less to take back.
    lcstg_list_append(table.Columns, &id);
    lcstg_list_append(table.Columns, &label);
    RuntimeList* tables = lcstg_list_create(heap, 0);
    lcstg_list_append(tables, &table);
    CatalogListEntry first{}, second{};
    first.Name = &styleName[0];
    first.Text = &shortText[0];
    first.Sequence = 1;
    std::string hugeText = huge;
    second.Name = &styleName[0];
    second.Text = &hugeText[0];
    // The second row of the same style. The first fits and is handed over, and this one fails with
    // the huge text.
    second.Sequence = 2;
    RuntimeList* rows = lcstg_list_create(heap, 0);
    lcstg_list_append(rows, &first);
    lcstg_list_append(rows, &second);
    for (auto c : {std::make_pair(45u, tables), std::make_pair(217u, rows)}) {
        SCOPED_TRACE(c.first);
        b.tb->Argument1 = reinterpret_cast<uintptr_t>(c.second);
        b.tb->Argument5 = 42;
        EXPECT_EQ(b.Run(c.first), 0);
        EXPECT_EQ(Read(b.tb->ReturnCode), 999);
        EXPECT_STREQ(b.tb->ErrorText, "Catalog: the statement does not fit its command buffer");
        EXPECT_EQ(lcstg_list_count(b.tb->StatementList), 0u) << "the first statements were taken back";
        EXPECT_EQ(Read(b.tb->ResultValue), 0u);
        // The buffer in use when the write failed must be closed too, not only the statements
        // removed.
        EXPECT_EQ(lchost_command_buffers_open(b.tb), 0);
    }
    b.tb->Argument1 = 0;
    lcstg_list_free(rows);
    lcstg_list_free(tables);
    lcstg_list_free(table.Columns);
}

TEST_F(Connected, CatalogDeletesStopAfterAFailedRequest) {
    // Without a catalog these requests would do nothing and answer 0, and the rows would not show
    // the difference.
    b.Ext()->Catalog = new CatalogManager(b.Ext());
    struct { uint32_t code; int32_t rc; const char* text; } rows[] = {
        {60, 999, ""}, {150, 0, ""}, {151, 0, ""}, {149, 0, ""}, {153, 999, kInternal},
    };
    for (auto r : rows) {
        // -1 is what the common end leaves after a failure, so each request believes that the one
        // before it failed. It is set again for each row because the common end rewrites it from
        // the new ReturnCode.
        b.tb->SqlCode = -1;
        EXPECT_EQ(b.Run(r.code), 0);
        EXPECT_EQ(Read(b.tb->ReturnCode), r.rc) << r.code;
        EXPECT_STREQ(b.tb->ErrorText, r.text) << r.code;
    }
}

}  // namespace
