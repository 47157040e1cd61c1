#include "dbi/core/connect.h"

#include "dbi/core/block_text.h"
#include "dbi/resources/strings.h"

namespace dbi {

// Connections are not opened yet: every connect fails with the
// internal-error text and leaves the ExtensionBlock unconnected.
int Connect(ExtensionBlock* /*extension*/, TransactionBlock* block) {
    FailWithString(block, kStrInternalError);
    return 0;
}

}  // namespace dbi
