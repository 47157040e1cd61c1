// Request 172: an identifier quoted with the connection's quote character.
#include "dbi/requests/request_handlers.h"
#include "dbi/schema/quoting.h"

namespace dbi {

RequestResult RequestQuoteIdentifier(TransactionBlock* block) {
    QuoteIdentifierRequest(block);
    return RequestResult::kDone;
}

}  // namespace dbi
