// Connect: sets up the connection of a new ExtensionBlock from the block's
// DBParms, login and isolation texts, and the steps of it that can be asked
// on their own.
#ifndef LC_DBI_REQUESTS_CONNECT_H
#define LC_DBI_REQUESTS_CONNECT_H

#include <cstddef>
#include <cstdint>

#include "dbi/core/connect_info.h"
#include "runcore/transaction_block.h"

struct ExtensionBlock;
class DBParmList;
class CLCJdbcDatabaseMetaData;

namespace dbi {

// The text of a hosted connect without cache name and without URL and login.
#define LC_TEXT_NULL_PARAMETERS "NULL Parameters for connection !"

// Connects `extension` (new, not yet the block's Extension) for `block`:
// 1 connected, 0 failed with ErrorText and ReturnCode set.
int Connect(ExtensionBlock* extension, TransactionBlock* block);

// The identifier quote character of a connection: the DBParm
// IdentifierQuoteChar; else, when identifiers are delimited (the DBParm
// DelimitIdentifier, or without it the profile), the profile's
// IdentifierQuoteChar or the metadata's quote string; 0 for none.
char ChooseQuoteChar(DBParmList* dbparms, CLCJdbcDatabaseMetaData* metaData);

// Tells the user that the catalog tables could not be created (string 1521
// in a message box owned by the window that Argument1's record names), then
// clears the failure: NoCatalog 1, ReturnCode 0, ErrorText "".
void ShowCatalogUnavailable(TransactionBlock* block);

#pragma pack(push, 1)
// The record that Argument1 of a connect addresses: the caption text and the
// owner window of the connect's messages.
struct ConnectMessageRecord {
    uint8_t Reserved000[32];  // not used by the interface
    const char* Caption;      // the caption of the message box
    uint8_t Reserved2[2];     // not used by the interface
    uint32_t OwnerWindow;     // the owning window, 0 for none
};
#pragma pack(pop)

// 32-bit: the caption's address at byte 32, the window at byte 38; the
// widened build keeps the two bytes between them after an 8-byte address.
static_assert(offsetof(ConnectMessageRecord, Caption) == 32, "caption address at byte 32");
static_assert(offsetof(ConnectMessageRecord, OwnerWindow) == 32 + sizeof(void*) + 2,
              "owner window two bytes after the caption address");

}  // namespace dbi

#endif
