// ExtensionBlock: the interface's per-connection object, hung on a
// TransactionBlock through its Extension field.
//
// A connect (or a request to share another block's connection) makes one.
// An ExtensionBlock of its own connection owns every object below; a sharing
// one holds the other block's session objects as plain copies, takes no
// reference, and owns only its own Command and RowSet, so the other block
// must stay connected while the sharing one is in use.
#ifndef LC_DBI_CORE_EXTENSION_BLOCK_H
#define LC_DBI_CORE_EXTENSION_BLOCK_H

#include <cstdint>

#include "dbi/core/ptrlist.h"
#include "runcore/transaction_block.h"

class CLCJdbcConnectInfo;
class CLCJdbcSession;
class CLCJdbcCommand;
class CLCJdbcRowSet;
class CLCJdbcDatabaseMetaData;
class CatalogManager;
class CLCJdbcSyntax;
class DBParmList;

// The catalog access and the syntax templates are schema objects: the schema
// code that defines them destroys them, so the block needs only their
// declarations. Each accepts none.
void DestroyCatalogManager(CatalogManager* catalog);
void DestroySyntax(CLCJdbcSyntax* syntax);

struct ExtensionBlock {
    // For a new connection of `block`: every object none, two new empty type
    // lists, flags and counts 0.
    explicit ExtensionBlock(TransactionBlock* block);
    // Sharing the connection of `other` (the ExtensionBlock of another block)
    // for `block`: the other's session objects copied, Shared 1.
    ExtensionBlock(TransactionBlock* block, const ExtensionBlock& other);
    // Destroys the current row set and command; for an ExtensionBlock of its
    // own connection also ends the session and destroys everything it owns,
    // setting the block's SessionHandle to 0 when a session existed.
    // RuntimeObject1 and RuntimeObject2 are not released here.
    ~ExtensionBlock();
    ExtensionBlock(const ExtensionBlock&) = delete;
    ExtensionBlock& operator=(const ExtensionBlock&) = delete;

    uint32_t Shared;                    // 1 when the connection belongs to another block
    TransactionBlock* Block;            // the owning block
    CLCJdbcConnectInfo* ConnectInfo;    // what the connection was made from; owned
    CLCJdbcSession* Session;            // the connection's session; owned
    CLCJdbcCommand* Command;            // the current command; owned (also when shared)
    CLCJdbcRowSet* RowSet;              // the current row set; owned (also when shared)
    CLCJdbcDatabaseMetaData* MetaData;  // one reference (none taken when shared)
    CatalogManager* Catalog;            // the catalog access; owned, none when not used
    CLCJdbcSyntax* Syntax;              // the syntax templates; owned
    DBParmList* DBParms;                // the connection's DBParms; owned
    PtrList* TypeInfo;                  // TypeInfoRecords; owned with its records
    PtrList* SpecialTypes;              // SpecialTypeRecords; owned with its records
    uint32_t VendorTypes;               // 1 when a special type carries a vendor code (above 99)
    void* RuntimeObject1;               // the bind-record list of the last binding request, kept until the next execute
    void* RuntimeObject2;               // the connection's bind cache
    uint32_t ReleasePending;            // RuntimeObject1 is to be released after the next execute
    int32_t AffectedRows;               // rows affected by the last execute
    // The row set that request 53 took from the command after the command
    // ran, while no fetch has read from it: request 22 then describes it as it
    // stands instead of running the statement a second time. Null otherwise.
    CLCJdbcRowSet* CountedRowSet;
};

// The ExtensionBlock of `block`, null when it has none.
inline ExtensionBlock* ExtensionOf(const TransactionBlock* block) {
    return static_cast<ExtensionBlock*>(block->Extension);
}

#endif
