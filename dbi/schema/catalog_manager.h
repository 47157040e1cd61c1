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

#include "runcore/catalog_records.h"
#include "runcore/transaction_block.h"

struct ExtensionBlock;
class CLCJdbcCommand;
class CLCJdbcDatabaseMetaData;
class CLCJdbcSyntax;
class CatalogManager;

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
};

#endif
