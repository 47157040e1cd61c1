// The process-wide JDBC type table, its once-per-process code load and the
// lookups by row and by code.
#include "dbi/core/type_table.h"

#include <atomic>
#include <cstring>

#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/metadata.h"
#include "platform/resources.h"
#include "platform/thread.h"

namespace dbi {

namespace {

constexpr int32_t kNL = kJdbcTypeNotLoaded;

// The table. Its codes are written once, by the thread that loads them,
// before the done flag is raised; readers that see the flag see the codes.
JdbcTypeRow g_rows[kJdbcTypeRowCount] = {
    {0, "CHAR", kNL, 1, 0, 10, 32767, 1},
    {1, "NUMERIC", kNL, 4, 44, 5, 44, 4},
    {2, "DECIMAL", kNL, 4, 44, 5, 44, 3},
    {3, "INTEGER", kNL, 5, 44, 0, 10, 5},
    {4, "SMALLINT", kNL, 6, 44, 0, 5, 6},
    {5, "FLOAT", kNL, 3, 44, 0, 15, 8},
    {6, "REAL", kNL, 21, 44, 0, 7, 18},
    {7, "DOUBLE", kNL, 3, 44, 0, 15, 19},
    {8, "DATE", kNL, 7, 11, 0, 0, 15},
    {9, "TIME", kNL, 8, 9, 0, 128, 16},
    {10, "TIMESTAMP", kNL, 9, 30, 0, 29, 17},
    {11, "VARCHAR", kNL, 2, 0, 10, 32767, 2},
    {12, "LONGVARCHAR", kNL, 14, 0, 0, 2000000000, 19},
    {13, "BINARY", kNL, 15, 0, 10, 32767, 9},
    {14, "VARBINARY", kNL, 15, 0, 8, 32767, 10},
    {15, "LONGVARBINARY", kNL, 15, 0, 0, 2000000000, 11},
    {16, "BIGINT", kNL, 4, 44, 0, 44, 13},
    {17, "TINYINT", kNL, 11, 44, 0, 3, 7},
    {18, "BIT", kNL, 16, 44, 0, 1, 12},
};

// The DBI names the profile's special types may give.
struct DbiName {
    uint16_t code;   // the DbiType
    char name[130];  // its name
};
const DbiName kDbiNames[] = {
    {1, "DBI_TYPECHAR"},        {2, "DBI_TYPEVCHAR"},     {3, "DBI_TYPEFLOAT"},
    {4, "DBI_TYPEDECIMAL"},     {5, "DBI_TYPEINT"},       {6, "DBI_TYPESINT"},
    {7, "DBI_TYPEDATE"},        {8, "DBI_TYPETIME"},      {9, "DBI_TYPEDATETIME"},
    {11, "DBI_TINYINT"},        {14, "DBI_TYPESTRINGLONG"}, {15, "DBI_TYPEBLOB"},
    {16, "DBI_TYPEBIT"},        {17, "DBI_TYPEMONEY"},    {18, "DBI_TYPETIMESTAMP"},
    {19, "DBI_UINT"},           {20, "DBI_ULONG"},        {21, "DBI_FLOAT4"},
    {22, "DBI_LONG"},
};

std::atomic<long> g_load_entered{0};  // callers that asked to load the codes
std::atomic<int> g_load_done{0};      // 1 once the codes are loaded

// Reads a field through the connection's metadata, reporting a failure.
struct MetaDataReader {
    ExtensionBlock* extension;  // the connection whose block gets the failures
};

bool ReadThroughMetaData(void* context, const char* field, int32_t* code) {
    auto* reader = static_cast<MetaDataReader*>(context);
    CLCJdbcDatabaseMetaData* metadata = reader->extension ? reader->extension->MetaData : nullptr;
    if (!metadata) return false;
    if (metadata->GetJDBCTypeValue(field, code) >= 0) return true;
    SetErrorFromMetaData(reader->extension, metadata, nullptr);
    return false;
}

}  // namespace

const JdbcTypeRow* JdbcTypeTableRow(int row) {
    if (row < 0 || row >= kJdbcTypeRowCount) return nullptr;
    return &g_rows[row];
}

void LoadJdbcTypeCodes(JdbcTypeCodeReader reader, void* context) {
    if (g_load_done.load(std::memory_order_acquire) != 0) return;
    // Only the caller that finds the counter at 0 and raises it to 1 loads.
    if (g_load_entered.load() == 0 && g_load_entered.fetch_add(1) + 1 == 1) {
        for (JdbcTypeRow& row : g_rows) {
            int32_t code = kNL;
            if (reader && reader(context, row.TypeName, &code)) row.JdbcType = code;
        }
        g_load_done.store(1, std::memory_order_release);
        return;
    }
    while (g_load_done.load(std::memory_order_acquire) == 0) plat::SleepMs(50);
}

void LoadJdbcTypeCodes(ExtensionBlock* extension) {
    MetaDataReader reader{extension};
    LoadJdbcTypeCodes(&ReadThroughMetaData, &reader);
}

bool JdbcTypeCodesLoaded() { return g_load_done.load(std::memory_order_acquire) != 0; }

int32_t GetRowJdbcType(int row) {
    const JdbcTypeRow* r = JdbcTypeTableRow(row);
    return r ? r->JdbcType : kNL;
}

void GetRowTypeName(int row, char* buffer, int size) {
    if (!buffer || size < 1) return;
    const JdbcTypeRow* r = JdbcTypeTableRow(row);
    plat::CopyTextBounded(r ? r->TypeName : "", buffer, size);
}

int FindRowOfJdbcType(int32_t code) {
    if (code == kNL) return -1;
    for (const JdbcTypeRow& row : g_rows)
        if (row.JdbcType == code) return row.RowIndex;
    return -1;
}

int32_t GetDefaultLengthOfJdbcType(int32_t code) {
    int row = FindRowOfJdbcType(code);
    return row < 0 ? 0 : g_rows[row].DefaultLength;
}

int32_t DbiTypeOfName(const char* name) {
    if (!name) return kDbiTypeChar;
    for (const DbiName& n : kDbiNames)
        if (std::strcmp(n.name, name) == 0) return n.code;
    return kDbiTypeChar;
}

}  // namespace dbi
