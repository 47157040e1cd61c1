// The binding requests of the request table: prepare and bind a new
// statement (224), prepare without the old bind cache (243), bind again for
// the prepared statement (244).
#include "dbi/core/bind.h"
#include "dbi/core/block_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/statement.h"
#include "dbi/requests/request_handlers.h"
#include "dbi/resources/strings.h"
#include "runcore/dbobject.h"

namespace dbi {

RequestResult RequestBind(TransactionBlock* block) {
    ExtensionBlock* extension = ExtensionOf(block);
    switch (block->RequestCode) {
        case 224:
            ReleaseBindCache(extension, block);
            // The list of an earlier statement goes back; a list the run-time
            // hands in again for this one is kept.
            if (extension->RuntimeObject1 &&
                extension->RuntimeObject1 != reinterpret_cast<void*>(block->Argument1))
                rtDbReleaseObject(block, &extension->RuntimeObject1);
            extension->RuntimeObject1 = nullptr;
            extension->ReleasePending = 0;
            PrepareCommand(extension, block, block->SqlText);
            if (block->ReturnCode == 0 && extension->Command) BindInputParameters(extension, block, 1);
            break;
        case 243:
            ReleaseBindCache(extension, block);
            PrepareCommand(extension, block, block->SqlText);
            break;
        default:  // 244
            if (!extension->Command) {
                FailWithString(block, kStrNoExtensionBlock);
                break;
            }
            BindInputParameters(extension, block, 0);
            break;
    }
    return RequestResult::kDone;
}

}  // namespace dbi
