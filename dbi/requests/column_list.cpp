// Requests 9, 10, 61, 199 and 200: the columns, indexes, primary key,
// foreign keys and key columns of one table, served by the catalog
// browsing operations.
#include "dbi/core/extension_block.h"
#include "dbi/requests/request_handlers.h"
#include "dbi/schema/catalog_columns.h"

namespace dbi {

RequestResult RequestColumnList(TransactionBlock* block) {
    ExtensionBlock* extension = ExtensionOf(block);
    switch (block->RequestCode) {
    case 9:
        ListColumns(extension, block);
        break;
    case 10:
        ListIndexes(extension, block);
        break;
    case 61:
        ListKeyColumns(extension, block);
        break;
    case 199:
        ListPrimaryKey(extension, block);
        break;
    case 200:
        ListForeignKeys(extension, block);
        break;
    default:
        break;
    }
    return RequestResult::kDone;
}

}  // namespace dbi
