// The procedure requests of the request table: argument descriptions (30),
// EXECUTE statements (75) and procedure calls (248).
#include "dbi/core/extension_block.h"
#include "dbi/core/procedure.h"
#include "dbi/requests/request_handlers.h"

namespace dbi {

RequestResult RequestProcedure(TransactionBlock* block) {
    ExtensionBlock* extension = ExtensionOf(block);
    switch (block->RequestCode) {
        case 30:
            DescribeProcedureArguments(extension, block);
            break;
        case 75:
            ExecuteProcedureStatement(extension, block);
            break;
        default:  // 248
            CallProcedure(extension, block);
            break;
    }
    return RequestResult::kDone;
}

}  // namespace dbi
