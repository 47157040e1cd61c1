// CatalogManager: the connection's access to the extended-attribute catalog
// tables (lccattbl, lccatcol, lccatfmt, lccatvld, lccatedt).
//
// One per connection that uses the catalog, owned and deleted by the
// ExtensionBlock. At construction it fixes the catalog owner and the
// driver's length limits; EnsureCatalogTables (the connect of request 67)
// looks for each table and creates the missing ones, running the DDL that
// the generators deliver on a scratch command of its own.
#ifndef LC_DBI_SCHEMA_CATALOG_MANAGER_H
#define LC_DBI_SCHEMA_CATALOG_MANAGER_H

#include <cstdint>
#include <string>
#include <vector>

#include "runcore/catalog_attribute_records.h"
#include "runcore/catalog_records.h"
#include "runcore/hash.h"
#include "runcore/transaction_block.h"

struct ExtensionBlock;
class CLCJdbcCommand;
class CLCJdbcDatabaseMetaData;
class CLCJdbcSyntax;
class CatalogManager;
namespace catalog {
class StatementWriter;
}

extern "C" {
// Key callbacks of the reads' collections: a CatalogAttributeRecord's key is
// its ColumnName (the record itself), a CatalogListEntry's its Name.
const char* LC_CALL CatalogAttributeKey(void* record);
const char* LC_CALL CatalogListKey(void* record);
}

// A catalog table's create routine: a result code, negative on failure with
// the error already in the TransactionBlock.
using CatalogCreateRoutine = int32_t (CatalogManager::*)(TableEntry* table);

// One row of the catalog's table registry.
struct CatalogTableDescriptor {
    CatalogCreateRoutine Create;  // creates the table
    const char* Name;             // the table's name, lower case
};

// The five tables in creation order.
extern const CatalogTableDescriptor kCatalogTableDescriptors[5];

class CatalogManager {
public:
    // The manager of `extension`'s connection: owner and limits from its
    // metadata, profile and DBParms (any of them may be missing).
    explicit CatalogManager(ExtensionBlock* extension);
    virtual ~CatalogManager();
    CatalogManager(const CatalogManager&) = delete;
    CatalogManager& operator=(const CatalogManager&) = delete;

    // 1 when the session lists the table (each text may be null), else 0.
    int TableExists(const char* catalog, const char* owner, const char* table);
    // The catalog tables the session does not find, in creation order.
    std::vector<const CatalogTableDescriptor*> MissingTables();
    // Reads the four creation options from the driver profile.
    void ReadCreationOptions();
    // Looks for each catalog table and creates the missing ones; the outcome
    // is in the TransactionBlock (ReturnCode, ErrorText, NoCatalog).
    void EnsureCatalogTables();

    // The create routines of the five tables.
    int32_t CreateTableAttributesTable(TableEntry* table);
    int32_t CreateColumnAttributesTable(TableEntry* table);
    int32_t CreateFormatTable(TableEntry* table);
    int32_t CreateValidationTable(TableEntry* table);
    int32_t CreateEditStyleTable(TableEntry* table);
    // Runs the statements of the block's StatementList on Command, stopping
    // at the first failure; the last result, 0 when there is none.
    int32_t ExecuteStatements();

    // ---- Reads (requests 64, 110, 107, 89, 90, 215) --------------------------
    void ReadColumnAttributes();
    void ReadColumnListAttributes();
    void ReadTableAttributes();
    // 'f' display formats, 'v' validation rules, 'e' edit styles.
    void ReadCatalogList(char kind);
    // Reads the table's lccattbl row (fonts and comment) into `entry`.
    void ReadTableFonts(TableEntry* entry);
    // Reads the lccatcol rows of `table` (only `column`'s when given) into
    // the descriptors of `records`; the records and collection are given back.
    void QueryColumnAttributes(const char* table, RuntimeHashList* records, ColumnDescriptor* column);
    // Runs an lccatcol SELECT and copies its rows into the records' columns;
    // mode 1 resolves edit masks through the block's MaskLookup.
    void FetchColumnAttributes(RuntimeHashList* records, const std::string& statement,
                               const std::vector<std::string>& values, int mode);

    // ---- Writes (request 45) ---------------------------------------------------
    void WriteTableAttributes();
    // Whether the catalog holds a row of the table (of its column); 0, or -1
    // with the error in the block.
    int32_t TableRowExists(TableEntry* table, int* exists);
    int32_t ColumnRowExists(TableEntry* table, ColumnDescriptor* column, int* exists);
    // Whether the bound query `text` gives a row; 0, or -1 with the error set.
    int32_t RowFound(const std::string& text, const std::vector<std::string>& values, int* exists);
    bool UpdateTableRow(TableEntry* table, catalog::StatementWriter& writer);
    bool InsertTableRow(TableEntry* table, catalog::StatementWriter& writer);
    bool UpdateColumnRow(TableEntry* table, ColumnDescriptor* column, catalog::StatementWriter& writer);
    bool InsertColumnRow(TableEntry* table, ColumnDescriptor* column, catalog::StatementWriter& writer);

    // ---- Edit styles (requests 217, 218) ---------------------------------------
    void WriteEditStyle();
    bool InsertEditStyleRow(CatalogListEntry* row, catalog::StatementWriter& writer);
    // Also gives the new row the counter it stores.
    bool UpdateEditStyleRow(CatalogListEntry* row, CatalogListEntry* current, catalog::StatementWriter& writer);
    bool DeleteEditStyleRow(CatalogListEntry* current, catalog::StatementWriter& writer);
    void DeleteEditStyle();

    // ---- Deletes (requests 60, 150, 151, 149, 153) -----------------------------
    // 0: the current names, 1: the previous ones.
    void DeleteTableAttributes(int previous);
    void DeleteColumnAttributes(int previous);
    void PurgeCatalog();

    // The catalog table prefix, the owner and a dot, written as at creation
    // ("" without owners); false after failing the request when the owner
    // cannot stand unquoted in a statement.
    bool Prefix(std::string* prefix);
    // The driver's identifier case (kIdentifierCaseFailed when unknown).
    int32_t IdentifierCase();
    // ErrorText = `text`, ReturnCode 999; returns false.
    bool FailRequest(const char* text);

    TransactionBlock* Block;            // the connection's TransactionBlock
    ExtensionBlock* Extension;          // the owning ExtensionBlock, not owned
    CLCJdbcCommand* Command;            // scratch command without text, made on demand; owned
    CLCJdbcDatabaseMetaData* MetaData;  // the connection's metadata wrapper, borrowed
    CLCJdbcSyntax* Syntax;              // the connection's syntax object, borrowed
    int32_t MaxOwnerLength;             // getMaxSchemaNameLength, 0 when failed: no owners
    int32_t MaxTableNameLength;         // getMaxTableNameLength, 0 when failed
    char* Owner;                        // the catalog owner (owned heap copy), null when none
    uint32_t QualifierIsOwner;          // 1: the owner is the catalog argument of the existence test
    uint32_t SeparateIndexes;           // 1: single-column indexes (LCConCatIndex false)
    uint32_t IndexIsTableName;          // 1: each index bears its table's name
    uint32_t FileManager;               // 1: lccattbl's single-column index is unique
    uint32_t NoRequiredFields;          // 1: every column is created nullable
    uint32_t ObjectIDs;                 // 1: the writers store the DBMS's object ids

private:
    // The common steps of the create routines for the table `name`.
    int32_t CreateCatalogTable(TableEntry* table, const char* name);
    // Runs what the last generator delivered and drops it; the result.
    int32_t RunDelivered();
    // Inserts the default rows of lccatfmt or lccatedt (failures ignored).
    void InsertDefaultRows(TableEntry* table, bool editStyles);
    // 1 when the DBMS stores upper case.
    bool UpperCase();
    // True when the generators can write the tables; false after failing
    // the request.
    bool CanCreateTables();
    // The TableEntry of table `name` with the catalog owner (quoted with
    // `quote` when one is in force).
    void FillCreationEntry(TableEntry* entry, const char* name, char quote);
    // Commits the creation, or rolls it back and drops the tables it made;
    // turns auto-commit on again when the creation turned it off.
    void FinishCreation(bool failed, bool ownTransaction, const std::vector<const char*>& created);
    void DropCreatedTables(const std::vector<const char*>& created);
    // Adds to `records` the record of `column` in `table` of `owner`; false
    // after failing the request.
    bool AddAttributeRecord(RuntimeHashList* records, ColumnDescriptor* column, const char* table,
                            const char* owner);
};

#endif
