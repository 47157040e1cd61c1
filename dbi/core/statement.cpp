// Preparing and executing statements on the connection's current command.
#include "dbi/core/statement.h"

#include <cstring>
#include <string>

#include "dbi/core/bind.h"
#include "dbi/core/block_text.h"
#include "dbi/core/command.h"
#include "dbi/core/command_text.h"
#include "dbi/core/dbparm_list.h"
#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/hresult.h"
#include "dbi/core/ptrlist.h"
#include "dbi/core/rowset.h"
#include "dbi/core/session.h"
#include "dbi/core/statement_async.h"
#include "dbi/core/type_table.h"
#include "dbi/core/utf8_check.h"
#include "dbi/resources/strings.h"
#include "platform/resources.h"
#include "runcore/dbobject.h"
#include "runcore/heap.h"

namespace dbi {

const char kEmptyCommandText[] = "JDBC:Cannot Execute an empty Command";

namespace {

// The execute request that may run asynchronously.
constexpr uint32_t kRequestExecuteAsync = 102;

// The interface's own failure texts of the long-column requests.
const char kLongColumnTextTooLong[] =
    "Loomcraft JDBC Request Error. The statement of the long-column request does not fit 511 characters.";
const char kLongColumnNoWhere[] =
    "Loomcraft JDBC Request Error. The long-column update has no WHERE clause and would change every row.";

// The type row of the first column of a probe's or a query's row set (the
// stream form the long value moves in): -1 when the type is not in the
// table. False (the row set's error reported) when the row set cannot tell.
bool FirstColumnTypeRow(ExtensionBlock* extension, CLCJdbcRowSet* rowSet, int* row) {
    int count = 0, code = 0;
    if (rowSet->GetColumnCount(&count) != kDbiOk || rowSet->GetColumnType(1, &code) != kDbiOk) {
        SetErrorFromRowSet(extension, rowSet, nullptr);
        return false;
    }
    *row = FindRowOfJdbcType(code);
    return true;
}

// Copies the chunks of a long value into a new run-time block {u32 total;
// bytes}; null when a copy fails (the block is then freed).
void* CopyChunksToBlock(TransactionBlock* block, PtrList* chunks, uint32_t total) {
    auto* out = static_cast<unsigned char*>(lcstg_alloc(block->HeapHandle, total + 4u, 0));
    if (!out) return nullptr;
    std::memcpy(out, &total, 4);
    uint32_t offset = 4;
    PtrListIterator it(chunks);
    for (void* value = it.First(); value; value = it.Next()) {
        auto* chunk = static_cast<JavaByteArray*>(value);
        if (chunk->Length > total + 4u - offset || chunk->CopyOut(out + offset, total + 4u - offset) != kDbiOk) {
            lcstg_free(block->HeapHandle, out);
            return nullptr;
        }
        offset += chunk->Length;
    }
    return out;
}

// Runs `text` on a command of its own and takes its row set. False, with the
// session's or the command's error in the block and nothing left open, when
// any step fails; else the caller owns both.
bool OpenRowSet(ExtensionBlock* extension, const std::string& text, CLCJdbcCommand** command,
                CLCJdbcRowSet** rowSet) {
    if (extension->Session->CreateCommand(command, text.c_str(), 0u) != kDbiOk || !*command) {
        SetErrorFromSession(extension, extension->Session, nullptr);
        return false;
    }
    if ((*command)->Execute() != kDbiOk || (*command)->GetRowSet(rowSet) != kDbiOk || !*rowSet) {
        SetErrorFromCommand(extension, *command, nullptr);
        delete *command;
        *command = nullptr;
        return false;
    }
    return true;
}

}  // namespace

void DeleteRowSet(ExtensionBlock* extension) {
    extension->CountedRowSet = nullptr;
    delete extension->RowSet;
    extension->RowSet = nullptr;
}

void DeleteCommand(ExtensionBlock* extension) {
    DeleteRowSet(extension);
    delete extension->Command;
    extension->Command = nullptr;
}

namespace {

// Refuses a statement text that is not UTF-8 (it could not become the
// driver's string); true when it was refused.
bool RefuseInvalidText(TransactionBlock* block, const char* text) {
    long offset = FirstInvalidUtf8(text);
    if (offset < 0) return false;
    FailWithText(block, InvalidStatementTextMessage(text, offset).c_str());
    return true;
}

}  // namespace

void PrepareCommand(ExtensionBlock* extension, TransactionBlock* block, const char* text) {
    DeleteCommand(extension);
    if (RefuseInvalidText(block, text)) return;
    // The bind cache belongs to the command it was sent to: a new statement
    // gets every value of its first binding.
    ReleaseBindCache(extension, block);
    uint32_t async = 0;
    if (block->AsyncAllowed != 0 && extension->DBParms) {
        const char* value = extension->DBParms->FindDBParm(kDBParmAsync);
        if (value && value[0] == '1') async = 1;
    }
    CLCJdbcCommand* command = nullptr;
    if (extension->Session->CreateCommand(&command, text, async) != kDbiOk || !command) {
        SetErrorFromSession(extension, extension->Session, nullptr);
        extension->Command = nullptr;
        return;
    }
    extension->Command = command;
}

void ExecutePrepared(ExtensionBlock* extension, TransactionBlock* block) {
    extension->AffectedRows = 0;
    CLCJdbcCommand* command = extension->Command;
    if (!command) {
        FailWithString(block, kStrNoExtensionBlock);
        return;
    }
    if (command->IsExecuted() == 0) {
        DeleteRowSet(extension);
        if (block->RequestCode == kRequestExecuteAsync && command->IsAsync() == 1) {
            // Whatever the wait's outcome, the affected rows are asked and
            // the bind objects given back.
            WaitForAsyncExecute(extension, block);
        } else if (command->Execute() != kDbiOk) {
            SetErrorFromCommand(extension, command, nullptr);
            return;
        }
    }
    int32_t count = 0;
    if (command->GetAffectedRows(&count) == kDbiOk) extension->AffectedRows = count;
    if (extension->ReleasePending) {
        rtDbReleaseObject(block, &extension->RuntimeObject1);
        extension->ReleasePending = 0;
        if (extension->RuntimeObject2) rtDbReleaseObject(block, &extension->RuntimeObject2);
    }
}

void ExecuteImmediate(ExtensionBlock* extension, TransactionBlock* block) {
    extension->AffectedRows = 0;
    DeleteRowSet(extension);
    const char* text = block->SqlText;
    if (IsBlankStatement(text)) {
        FailWithText(block, kEmptyCommandText);
        return;
    }
    text = SkipStatementBlanks(text);
    if (RefuseInvalidText(block, text)) return;
    if (IsProcedureCallText(text)) {
        PrepareCommand(extension, block, text);
        if (block->ReturnCode != 0 || !extension->Command) return;
        if (extension->Command->Execute() != kDbiOk) {
            SetErrorFromCommand(extension, extension->Command, nullptr);
            return;
        }
    } else {
        if (extension->Command) {
            int32_t type = 0;
            if (extension->Command->GetStatementType(&type) != kDbiOk || type != 0) DeleteCommand(extension);
        }
        if (!extension->Command) {
            CLCJdbcCommand* command = nullptr;
            if (extension->Session->CreateCommand(&command, 0u) != kDbiOk || !command) {
                SetErrorFromSession(extension, extension->Session, nullptr);
                return;
            }
            extension->Command = command;
        }
        if (extension->Command->Execute(text) != kDbiOk) {
            SetErrorFromCommand(extension, extension->Command, nullptr);
            return;
        }
    }
    int32_t count = 0;
    if (extension->Command->GetAffectedRows(&count) == kDbiOk) extension->AffectedRows = count;
}

void NextResultSet(ExtensionBlock* extension, TransactionBlock* block) {
    DeleteRowSet(extension);
    if (!extension->Command) {
        FailWithString(block, kStrNoExtensionBlock);
        return;
    }
    CLCJdbcRowSet* rowSet = nullptr;
    if (extension->Command->GetNextRowSet(&rowSet) != kDbiOk) {
        SetErrorFromCommand(extension, extension->Command, nullptr);
        return;
    }
    if (!rowSet) {
        block->ReturnCode = 3;
        return;
    }
    extension->RowSet = rowSet;
    // A describe of this result reads it: running the statement again would
    // repeat what it did and describe its first result instead.
    if (extension->Command->IsExecuted() != 0) extension->CountedRowSet = rowSet;
}

void SelectLongColumn(ExtensionBlock* extension, TransactionBlock* block) {
    extension->AffectedRows = 0;
    std::string text;
    if (!BuildLongColumnSelect(reinterpret_cast<const char*>(block->Argument2), block->SqlText, &text)) {
        FailWithText(block, kLongColumnTextTooLong);
        return;
    }
    CLCJdbcCommand* command = nullptr;
    CLCJdbcRowSet* rowSet = nullptr;
    if (!OpenRowSet(extension, text, &command, &rowSet)) return;
    int row = -1, more = 0;
    if (FirstColumnTypeRow(extension, rowSet, &row)) {
        if (rowSet->FetchNext(&more) != kDbiOk) {
            SetErrorFromRowSet(extension, rowSet, nullptr);
        } else if (!more) {
            block->ReturnCode = 1;
            block->ResultValue = 0;
        } else {
            uint32_t total = 0;
            PtrList* chunks = nullptr;
            if (rowSet->ReadStreamColumn(1, row, &total, &chunks) != kDbiOk) {
                SetErrorFromRowSet(extension, rowSet, nullptr);
            } else if (chunks && total > 0) {
                block->ResultValue = reinterpret_cast<uintptr_t>(CopyChunksToBlock(block, chunks, total));
            }
            CLCJdbcRowSet::FreeStreamChunks(&chunks);
        }
    }
    delete rowSet;
    delete command;
}

void UpdateLongColumn(ExtensionBlock* extension, TransactionBlock* block) {
    extension->AffectedRows = 0;
    const auto* value = reinterpret_cast<const unsigned char*>(block->Argument1);
    const char* column = reinterpret_cast<const char*>(block->Argument2);
    const char* table = reinterpret_cast<const char*>(block->Argument3);
    std::string probe;
    if (!BuildLongColumnProbe(column, table, &probe)) {
        FailWithText(block, kLongColumnTextTooLong);
        return;
    }
    CLCJdbcCommand* command = nullptr;
    CLCJdbcRowSet* rowSet = nullptr;
    if (!OpenRowSet(extension, probe, &command, &rowSet)) return;
    int row = -1;
    bool described = FirstColumnTypeRow(extension, rowSet, &row);
    delete rowSet;
    delete command;
    if (!described) return;

    // A SqlText without a WHERE clause would change every row: refused.
    std::string update;
    switch (BuildLongColumnUpdate(table, column, block->SqlText, &update)) {
        case kUpdateTextBuilt: break;
        case kUpdateTextNoEffect: return;
        case kUpdateTextNoWhere: FailWithText(block, kLongColumnNoWhere); return;
        case kUpdateTextTooLong: FailWithText(block, kLongColumnTextTooLong); return;
    }
    if (!value) {
        FailWithString(block, kStrInternalError);
        return;
    }

    command = nullptr;
    if (extension->Session->CreateCommand(&command, update.c_str(), 0u) != kDbiOk || !command) {
        SetErrorFromSession(extension, extension->Session, nullptr);
        return;
    }
    uint32_t length = 0;
    std::memcpy(&length, value, 4);
    int32_t count = 0;
    if (command->SetStream(1, row, value + 4, length) != kDbiOk || command->Execute() != kDbiOk ||
        command->GetAffectedRows(&count) != kDbiOk || count < 1) {
        SetErrorFromCommand(extension, command, nullptr);
    } else {
        extension->AffectedRows = count;
    }
    delete command;
}

}  // namespace dbi
