// Requests 139, 148, 141 (tables), 140, 145, 147, 143, 144, 142 (indexes and
// columns) and 205, 206, 208, 209 (keys): the DDL is written into the
// run-time's command buffer and handed over, never run here.
#include "dbi/core/block_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/requests/request_handlers.h"
#include "dbi/resources/strings.h"
#include "dbi/schema/ddl.h"
#include "runcore/list.h"

namespace dbi {

namespace {

// The first record of the RuntimeList in Argument1, or null.
TableEntry* RequestTable(const TransactionBlock* block) {
    const uintptr_t argument1 = block->Argument1;
    RuntimeList* list = reinterpret_cast<RuntimeList*>(argument1);
    if (list == nullptr) return nullptr;
    return static_cast<TableEntry*>(lcstg_list_at(list, 0));
}

// Runs `work` with the connection's generators; a block without a
// connection or syntax object fails with string 1513.
template <class Work>
RequestResult WithDdl(TransactionBlock* block, Work work) {
    ExtensionBlock* extension = ExtensionOf(block);
    if (extension == nullptr || extension->Syntax == nullptr) {
        FailWithString(block, kStrNoExtensionBlock);
        return RequestResult::kDone;
    }
    ExtensionDdlServices services(extension);
    CLCJdbcDdl ddl(extension->Syntax, block, &services);
    work(ddl);
    return RequestResult::kDone;
}

}  // namespace

RequestResult RequestTableDdl(TransactionBlock* block) {
    return WithDdl(block, [block](CLCJdbcDdl& ddl) {
        TableEntry* table = RequestTable(block);
        switch (block->RequestCode) {
        case 139: ddl.CreateTable(table); break;
        case 148: ddl.DropTable(table); break;
        case 141: ddl.RenameTable(table); break;
        default: break;
        }
    });
}

RequestResult RequestIndexColumnDdl(TransactionBlock* block) {
    return WithDdl(block, [block](CLCJdbcDdl& ddl) {
        TableEntry* table = RequestTable(block);
        switch (block->RequestCode) {
        case 140: ddl.CreateIndex(table); break;
        case 145: ddl.DropIndex(table); break;
        case 147: ddl.AlterColumns(table, "AddColumn"); break;
        case 143: ddl.AlterColumns(table, "ModifyColumn"); break;
        case 144: ddl.AlterColumns(table, "DeleteColumn"); break;
        case 142: ddl.AlterColumns(table, "RenameColumn"); break;
        default: break;
        }
    });
}

RequestResult RequestKeyDdl(TransactionBlock* block) {
    return WithDdl(block, [block](CLCJdbcDdl& ddl) {
        const uintptr_t argument1 = block->Argument1;
        const uintptr_t argument4 = block->Argument4;
        switch (block->RequestCode) {
        case 205:
            ddl.CreatePrimaryKey(reinterpret_cast<KeyEntry*>(argument1));
            break;
        case 206: {
            // The old key is dropped first; when that fails, the new one is
            // not added, so the failure stays the request's answer.
            if (argument4 != 0) {
                ddl.AlterPrimaryKey("DropPrimaryKey", reinterpret_cast<KeyEntry*>(argument4));
                if (block->ReturnCode != 0) break;
            }
            KeyEntry* key = reinterpret_cast<KeyEntry*>(argument1);
            if (key != nullptr) {
                const int32_t columnCount = key->ColumnCount;
                if (columnCount > 0) ddl.AlterPrimaryKey("AlterPrimaryKey", key);
            }
            break;
        }
        case 208:
            ddl.CreateForeignKeys(reinterpret_cast<RuntimeList*>(argument1));
            break;
        case 209:
            ddl.SyncForeignKeys(reinterpret_cast<RuntimeList*>(argument1),
                                reinterpret_cast<RuntimeList*>(argument4));
            break;
        default:
            break;
        }
    });
}

}  // namespace dbi
