// The JDBC type table and the type mapping: the nineteen java.sql.Types the
// interface knows with the run-time's data type (DbiType), lengths and
// canonical order of each; the per-connection lists of the driver's types
// and of the profile's special types; and the rules that choose a DbiType,
// a length and an order for each of them.
//
// The table is process-wide. Its java.sql.Types codes are read once per
// process, by the first connection; until then (and for a field that cannot
// be read) a row's code is kJdbcTypeNotLoaded, a value that no code a driver
// or a caller passes can equal. Everything else works on one connection's
// ExtensionBlock and is used only by the thread of its request.
#ifndef LC_DBI_CORE_TYPE_TABLE_H
#define LC_DBI_CORE_TYPE_TABLE_H

#include <cstdint>

#include "runcore/column_records.h"
#include "runcore/list.h"

struct ExtensionBlock;
struct TypeInfoRecord;
class PtrList;

namespace dbi {

// The code of a row whose java.sql.Types field is not (or could not be)
// read: outside the range of every java.sql.Types and vendor code, and of
// the 16-bit codes the lists hold.
constexpr int32_t kJdbcTypeNotLoaded = INT32_MIN;

// Rows of the table that other parts name.
enum JdbcTypeRowIndex : int {
    kRowChar = 0,
    kRowNumeric = 1,
    kRowDecimal = 2,
    kRowInteger = 3,
    kRowSmallint = 4,
    kRowFloat = 5,
    kRowReal = 6,
    kRowDouble = 7,
    kRowDate = 8,
    kRowTime = 9,
    kRowTimestamp = 10,
    kRowVarchar = 11,
    kRowLongVarchar = 12,
    kRowBinary = 13,
    kRowVarbinary = 14,
    kRowLongVarbinary = 15,
    kRowBigint = 16,
    kRowTinyint = 17,
    kRowBit = 18,
    kJdbcTypeRowCount = 19,
};

// The run-time's data types.
enum DbiTypeCode : int32_t {
    kDbiTypeChar = 1,
    kDbiTypeVchar = 2,
    kDbiTypeFloat = 3,
    kDbiTypeDecimal = 4,
    kDbiTypeInt = 5,
    kDbiTypeSint = 6,
    kDbiTypeDate = 7,
    kDbiTypeTime = 8,
    kDbiTypeDateTime = 9,
    kDbiTinyInt = 11,
    kDbiTypeStringLong = 14,
    kDbiTypeBlob = 15,
    kDbiTypeBit = 16,
    kDbiTypeMoney = 17,
    kDbiTypeTimestamp = 18,
    kDbiUint = 19,
    kDbiUlong = 20,
    kDbiFloat4 = 21,
    kDbiLong = 22,
};

// One row of the table.
struct JdbcTypeRow {
    int32_t RowIndex;      // the row's position
    char TypeName[15];     // the name of the java.sql.Types field
    int32_t JdbcType;      // the java.sql.Types code; kJdbcTypeNotLoaded until read
    int32_t DbiType;       // the run-time's data type
    int32_t BufferLength;  // fixed length the run-time needs for values, 0 = the column's own
    int32_t DefaultLength; // length used when nothing else gives one; 0 = takes no length
    int32_t MaxPrecision;  // largest length or precision
    int32_t Order;         // canonical place in the data-type list
};

// ---- The process-wide table --------------------------------------------------

// Row `row` (0 to 18) as it stands; null for another index.
const JdbcTypeRow* JdbcTypeTableRow(int row);

// Reads the code of the java.sql.Types field `field`; false when it cannot.
typedef bool (*JdbcTypeCodeReader)(void* context, const char* field, int32_t* code);

// Fills the table's codes once per process through `reader`: the first
// caller reads every row (a row whose field cannot be read keeps
// kJdbcTypeNotLoaded), every other caller waits in 50 ms steps until that is
// done. Later calls return at once.
void LoadJdbcTypeCodes(JdbcTypeCodeReader reader, void* context);

// The same through the connection's metadata; a field that cannot be read
// is reported into the connection's block and the load goes on.
void LoadJdbcTypeCodes(ExtensionBlock* extension);

// True once the codes were loaded (whatever the result of each row).
bool JdbcTypeCodesLoaded();

// The row's code (kJdbcTypeNotLoaded for an index outside 0 to 18).
int32_t GetRowJdbcType(int row);
// Copies the row's TypeName into `buffer` (at most size-1 characters and a
// zero); "" for an index outside the table.
void GetRowTypeName(int row, char* buffer, int size);
// The index of the first row with `code`, -1 when none.
int FindRowOfJdbcType(int32_t code);
// The DefaultLength of the first row with `code`, 0 when none.
int32_t GetDefaultLengthOfJdbcType(int32_t code);
// The code of a DBI name ("DBI_TYPECHAR"), compared exactly; 1 when unknown.
int32_t DbiTypeOfName(const char* name);

// ---- Special types -------------------------------------------------------

// Parses a special-type text ("name=DBI_NAME=code[;length],...") into new
// SpecialTypeRecords appended to `list`.
void ParseSpecialDataTypes(const char* text, PtrList* list);
// Fills the connection's SpecialTypes from the profile's special-type set.
void LoadSpecialDataTypes(ExtensionBlock* extension);

// ---- The driver's types --------------------------------------------------------

// Gives a record read from the driver its DbiType, lengths and order
// (`order` is the running order of the record in the driver's list).
void MapTypeInfo(ExtensionBlock* extension, TypeInfoRecord* record, int32_t order);
// Moves copies of the mapped records of `local` into the connection's
// TypeInfo in canonical order; `local` keeps its records.
void OrderTypeInfo(ExtensionBlock* extension, PtrList* local);
// Reads the driver's types through the connection's metadata into TypeInfo.
void LoadTypeInfo(ExtensionBlock* extension);

// ---- Lookups -------------------------------------------------------------------

// The code and DbiType of a type name: a special type first, then a driver
// type, then (after `name` is cut after its first word) a table row; the
// DbiType is 1 and the code untouched when nothing matches.
void ResolveTypeName(ExtensionBlock* extension, char* name, int32_t* code, int32_t* dbiType);
// 1 when a driver type has the code as its DATA_TYPE, else 0.
int HasJdbcType(ExtensionBlock* extension, int16_t code);
// The first driver type that matches code, DbiType and auto-increment flag
// (only the DbiType without a session and without FullTypeMatch); a column
// that is not auto-increment takes an auto-increment type of the code and
// DbiType when no other is listed; null when none.
TypeInfoRecord* FindTypeInfo(ExtensionBlock* extension, int16_t code, int16_t dbiType,
                             int32_t autoIncrement);
// 1 when the driver's type of table row `row` may be searched with LIKE.
int IsTypeSearchable(ExtensionBlock* extension, int row);
// Sets a described column's DbiType, JdbcType and Length (and for a scale of
// -127 its TypeName and Scale) from the driver's types and the table.
void FillColumnType(ExtensionBlock* extension, ColumnDescriptor* descriptor);
// The connection's data types as a RuntimeList of DataTypeEntry from the
// block's heap; null when the list cannot be made.
RuntimeList* BuildDataTypeList(ExtensionBlock* extension);

}  // namespace dbi

#endif
