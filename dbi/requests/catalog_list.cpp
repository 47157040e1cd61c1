// Requests 7, 8, 70, 73 and 74: the table and procedure lists and a
// procedure's source text, served by the catalog browsing operations.
#include "dbi/core/extension_block.h"
#include "dbi/requests/request_handlers.h"
#include "dbi/schema/catalog_browse.h"

namespace dbi {

RequestResult RequestTableList(TransactionBlock* block) {
    ExtensionBlock* extension = ExtensionOf(block);
    switch (block->RequestCode) {
    case 7:
    case 8:
        ListTables(extension, block);
        break;
    case 70:
        ListTablesWithAttributes(extension, block);
        break;
    case 73:
        ListProcedures(extension, block);
        break;
    case 74:
        GetProcedureText(extension, block);
        break;
    default:
        break;
    }
    return RequestResult::kDone;
}

}  // namespace dbi
