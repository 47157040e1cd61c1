// The formats of the extended-attribute catalog's five tables: their columns
// with logical types, lengths and required flags, their indexes, and the
// per-connection choice of concrete types for the logical types.
#ifndef LC_DBI_SCHEMA_CATALOG_TABLES_H
#define LC_DBI_SCHEMA_CATALOG_TABLES_H

#include <cstddef>
#include <cstdint>
#include <functional>

#include "runcore/catalog_records.h"

struct ExtensionBlock;

// The logical type of a catalog column.
enum class CatalogType : uint8_t { kFixedText, kVariableText, kSmallInt, kInteger };

// Where a text column's length comes from.
enum class CatalogLength : uint8_t {
    kFixed,       // the column's own Length
    kTableName,   // the table-name length rule
    kOwner,       // the owner length rule
    kColumnName,  // the column-name length rule
};

// One column of a catalog table's format.
struct CatalogColumnFormat {
    const char* Name;          // column name, lower case
    CatalogType Type;          // logical type
    CatalogLength LengthRule;  // where a text column's length comes from
    int32_t Length;            // the length of a kFixed text column
    bool Required;             // created NOT NULL (unless the profile says otherwise)
};

// The index of a catalog table.
struct CatalogIndexFormat {
    const char* Name;                // index name, unless it bears the table's name
    const char* Columns[3];          // the concatenated form's columns (null-ended)
    bool SingleUnique;               // the single-column form is unique
    bool SingleUniqueWithFileManager;// the single-column form is unique when LCFileManager is true
};

// One catalog table's format.
struct CatalogTableFormat {
    const char* Name;                     // table name, lower case
    const CatalogColumnFormat* Columns;   // its columns in creation order
    std::size_t ColumnCount;              // number of Columns
    CatalogIndexFormat Index;             // its index
};

// The five formats in the catalog's order (lccattbl, lccatcol, lccatfmt,
// lccatvld, lccatedt).
extern const CatalogTableFormat kCatalogTableFormats[5];

// The format of the table named `name` (exact, lower case), or null.
const CatalogTableFormat* FindCatalogTableFormat(const char* name);

// The concrete type chosen for each logical type of one creation.
struct CatalogTypeChoice {
    uint16_t FixedTextType;      // java.sql.Types code of fixed text
    uint16_t FixedTextDbiType;   // its DbiType
    uint16_t VariableTextType;   // java.sql.Types code of variable text
    uint16_t VariableTextDbiType;// its DbiType
    uint16_t SmallIntType;       // java.sql.Types code of small integers
    uint16_t SmallIntDbiType;    // its DbiType
    int32_t SmallIntPrecision;   // 5 for DECIMAL or NUMERIC, else 0
    uint16_t IntegerType;        // java.sql.Types code of integers
    uint16_t IntegerDbiType;     // its DbiType
    int32_t IntegerPrecision;    // 10 for DECIMAL or NUMERIC, else 0
};

// The java.sql.Types codes the choice works with, by name.
struct CatalogTypeCodes {
    int16_t Char, Varchar, SmallInt, Integer, Double, Decimal, Numeric;
};

// The codes from the loaded type table, each falling back to the standard
// java.sql.Types value when the table was not loaded.
CatalogTypeCodes CurrentCatalogTypeCodes();

// Fills `choice`: each logical type takes the first of its candidates that
// `available` lists; the last candidate is taken without a test.
void ChooseCatalogTypes(const CatalogTypeCodes& codes, const std::function<bool(int16_t)>& available,
                        CatalogTypeChoice* choice);

// CatalogColumnTypes: the choice for the connection's driver types.
void CatalogColumnTypes(ExtensionBlock* extension, CatalogTypeChoice* choice);

// The lengths of the three length rules for one creation.
struct CatalogLengths {
    int32_t TableName;   // table-name columns
    int32_t Owner;       // owner columns
    int32_t ColumnName;  // column-name columns
};

// The length rules over the driver's maxima (0 when not reported).
CatalogLengths ComputeCatalogLengths(int32_t maxTableName, int32_t maxOwner, int32_t maxColumnName);

// The columns of `format` as ColumnDescriptors hung (in a new list) in
// `table`'s Columns. For lccattbl the list ends before the first column
// whose chosen type `available` does not list. False when memory runs out
// (what was built stays in the table for FreeTableRecordLists).
bool BuildCatalogColumns(const CatalogTableFormat& format, const CatalogTypeChoice& choice,
                         const CatalogLengths& lengths, bool noRequiredFields,
                         const std::function<bool(int16_t)>& available, TableEntry* table);

// The index of `format` hung in `table`'s Indexes and its columns (names
// only) in `table`'s Columns. `owner` may be null. False when memory runs out.
bool BuildCatalogIndex(const CatalogTableFormat& format, bool separateIndexes, bool indexIsTableName,
                       bool fileManager, const char* owner, TableEntry* table);

// Gives back the column and index records of `table` and their lists.
void FreeTableRecordLists(TableEntry* table);

#endif
