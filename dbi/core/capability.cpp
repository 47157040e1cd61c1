#include "dbi/core/capability.h"

#include "dbi/core/block_text.h"
#include "dbi/resources/strings.h"

namespace dbi {

// The capability answers are not written yet: every such request fails with
// the internal-error text.
void QueryCapability(TransactionBlock* block) { FailWithString(block, kStrInternalError); }

}  // namespace dbi
