// The capability requests: every RequestCode without an entry of its own in
// the request table asks what the connected DBMS and driver can do.
#ifndef LC_DBI_CORE_CAPABILITY_H
#define LC_DBI_CORE_CAPABILITY_H

#include "runcore/transaction_block.h"

namespace dbi {

// Answers the capability request in `block` (the answer goes to
// ResultValue); the dispatcher's common end follows.
void QueryCapability(TransactionBlock* block);

}  // namespace dbi

#endif
