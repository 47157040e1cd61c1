// Connect: sets up the connection of a new ExtensionBlock from the block's
// DBParms, login and isolation texts.
#ifndef LC_DBI_CORE_CONNECT_H
#define LC_DBI_CORE_CONNECT_H

#include "runcore/transaction_block.h"

struct ExtensionBlock;

namespace dbi {

// Connects `extension` (new, not yet the block's Extension) for `block`:
// 1 connected, 0 failed with ErrorText and ReturnCode set.
int Connect(ExtensionBlock* extension, TransactionBlock* block);

}  // namespace dbi

#endif
