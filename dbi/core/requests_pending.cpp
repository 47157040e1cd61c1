// Handlers of the request table whose work is not written yet. Each fails
// its request with the internal-error text (string 1500, ReturnCode 999) so
// that the run-time sees a plain failure, never a false success.
#include "dbi/core/block_text.h"
#include "dbi/core/request_handlers.h"
#include "dbi/resources/strings.h"

namespace dbi {

namespace {
RequestResult NotBuilt(TransactionBlock* block) {
    FailWithString(block, kStrInternalError);
    return RequestResult::kDone;
}
}  // namespace

void CatalogRead(ExtensionBlock*, TransactionBlock* block) { NotBuilt(block); }
void CatalogWrite(ExtensionBlock*, TransactionBlock* block) { NotBuilt(block); }
void CatalogEditStyle(ExtensionBlock*, TransactionBlock* block) { NotBuilt(block); }
void CatalogDelete(ExtensionBlock*, TransactionBlock* block) { NotBuilt(block); }

}  // namespace dbi
