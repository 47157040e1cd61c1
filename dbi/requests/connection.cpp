// The requests served by the connection itself: commit, rollback and begin
// transaction, and the four type requests (type-info precision and length,
// type-info count, data-type list).
#include "dbi/core/block_text.h"
#include "dbi/core/command.h"
#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/ptrlist.h"
#include "dbi/core/session.h"
#include "dbi/core/type_records.h"
#include "dbi/core/type_table.h"
#include "dbi/requests/request_handlers.h"
#include "dbi/resources/strings.h"

namespace dbi {

namespace {

// After a commit or rollback, a current command without text is readied for
// its next text.
void ResetCommandWithoutText(ExtensionBlock* extension) {
    CLCJdbcCommand* command = extension->Command;
    int32_t type = -1;
    if (command && command->GetStatementType(&type) >= 0 && type == 0) command->Reset();
}

// The first driver type whose DATA_TYPE is `code`, or null.
const TypeInfoRecord* FirstOfCode(ExtensionBlock* extension, int32_t code) {
    if (!extension->TypeInfo) return nullptr;
    for (PtrListNode* n = extension->TypeInfo->head; n; n = n->next) {
        auto* record = static_cast<const TypeInfoRecord*>(n->value);
        if (record->DATA_TYPE == code) return record;
    }
    return nullptr;
}

}  // namespace

RequestResult RequestTransaction(TransactionBlock* block) {
    ExtensionBlock* extension = ExtensionOf(block);
    CLCJdbcSession* session = extension->Session;
    switch (block->RequestCode) {
        case 58:
            if (session->StartTransaction() < 0) SetErrorFromSession(extension, session, nullptr);
            return RequestResult::kDone;
        case 1: {
            // Only a commit that has a meaning is made. A session in
            // auto-commit has nothing to commit and answers no without an
            // error; a session that cannot answer (its connection lost or
            // closed) leaves its error, and the commit fails with it.
            int32_t can = 0;
            if (session->CanCommit(&can) >= 0 && can) {
                if (session->Commit() < 0) SetErrorFromSession(extension, session, nullptr);
            } else {
                CLCJdbcError* error = nullptr;
                if (session->GetLastError(&error) >= 0 && error) SetErrorFromSession(extension, session, error);
            }
            break;
        }
        default:  // 6
            if (session->Rollback() < 0) SetErrorFromSession(extension, session, nullptr);
            break;
    }
    ResetCommandWithoutText(extension);
    return RequestResult::kDone;
}

RequestResult RequestTypeInfo(TransactionBlock* block) {
    ExtensionBlock* extension = ExtensionOf(block);
    int32_t code = static_cast<int32_t>(block->ArgumentValue);
    switch (block->RequestCode) {
        case 17: {
            const TypeInfoRecord* record = FirstOfCode(extension, code);
            block->ResultValue = record ? static_cast<uintptr_t>(static_cast<uint32_t>(record->PRECISION)) : 0;
            break;
        }
        case 39: {
            const TypeInfoRecord* record = FirstOfCode(extension, code);
            block->ResultValue = record ? static_cast<uintptr_t>(static_cast<uint32_t>(record->Length)) : 0;
            break;
        }
        case 124:
            block->ResultValue = extension->TypeInfo ? static_cast<uintptr_t>(extension->TypeInfo->GetCount()) : 0;
            break;
        default: {  // 252
            RuntimeList* list = BuildDataTypeList(extension);
            if (!list) {
                FailWithString(block, kStrInternalError);
                break;
            }
            block->ResultValue = reinterpret_cast<uintptr_t>(list);
            break;
        }
    }
    return RequestResult::kDone;
}

}  // namespace dbi
