// The outer-join requests: the tables of a SELECT with outer-join escapes
// (189) and the DBMS's text for the outer joins of a SELECT (84).
#include "dbi/core/extension_block.h"
#include "dbi/requests/request_handlers.h"
#include "dbi/schema/outer_join_select.h"
#include "dbi/schema/outer_join_text.h"

namespace dbi {

RequestResult RequestOuterJoinSelect(TransactionBlock* block) {
    ParseOuterJoinSelect(block);
    return RequestResult::kDone;
}

RequestResult RequestOuterJoinText(TransactionBlock* block) {
    BuildOuterJoin(ExtensionOf(block));
    return RequestResult::kDone;
}

}  // namespace dbi
