// The requests that the dispatcher answers itself: connect and disconnect,
// sharing a connection, the requests without work, and the gate in front of
// the extended-attribute catalog.
#include <cstring>
#include <memory>

#include "dbi/core/block_text.h"
#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/metadata.h"
#include "dbi/requests/request_handlers.h"
#include "dbi/resources/strings.h"
#include "runcore/dbobject.h"
#include "runcore/heap.h"
#include "runcore/list.h"

namespace dbi {

namespace {

// The record that request 191 answers with: two text addresses.
struct ConstantTextPair {
    const char* first;   // "{"
    const char* second;  // the empty text
};
const ConstantTextPair kConstantRecord = {"{", ""};

// Destroys `earlier` after the block got a new ExtensionBlock, when it is
// the block's own; one that belongs to another block (a copied transaction
// object) is left alone.
void DropEarlierExtension(TransactionBlock* block, ExtensionBlock* earlier) {
    if (earlier && earlier->Block == block) delete earlier;
}

// Requests 60, 150, 151 and 149 do nothing after a failed request (SqlCode
// -1 left by it); request 60 then fails. True when the request is done.
bool StoppedByEarlierFailure(TransactionBlock* block) {
    uint32_t code = block->RequestCode;
    if (code != 60 && code != 150 && code != 151 && code != 149) return false;
    if (block->SqlCode != -1) return false;
    if (code == 60) block->ReturnCode = 999;
    return true;
}

// The connection's catalog when this request may use it, else null.
ExtensionBlock* CatalogConnection(TransactionBlock* block) {
    ExtensionBlock* extension = ExtensionOf(block);
    if (!extension || !extension->Catalog) return nullptr;
    if (block->RequestCode == 107 && block->NoCatalog != 0) return nullptr;
    return extension;
}

}  // namespace

RequestResult RequestConnect(TransactionBlock* block) {
    ExtensionBlock* earlier = ExtensionOf(block);
    int connected = 0;
    std::unique_ptr<ExtensionBlock> fresh(new ExtensionBlock(block));
    try {
        connected = RunConnectStep(fresh.get(), block);
    } catch (...) {
        fresh.reset();
        block->SessionHandle = earlier ? earlier->Session : nullptr;
        throw;
    }
    if (connected == 1) {
        block->Extension = fresh.release();
        DropEarlierExtension(block, earlier);
        block->SessionHandle = ExtensionOf(block)->Session;
    } else {
        // The failed connection never becomes Extension; an earlier one stays
        // and SessionHandle names its session again.
        fresh.reset();
        block->SessionHandle = earlier ? earlier->Session : nullptr;
    }
    return RequestResult::kDone;
}

RequestResult RequestDisconnect(TransactionBlock* block) {
    ExtensionBlock* extension = ExtensionOf(block);
    if (!extension) return RequestResult::kDone;
    bool shared = extension->Shared != 0;
    delete extension;
    block->Extension = nullptr;
    // A sharing block no longer names the other block's session.
    if (shared) block->SessionHandle = nullptr;
    return RequestResult::kDone;
}

RequestResult RequestShareConnection(TransactionBlock* block) {
    auto* other = reinterpret_cast<TransactionBlock*>(block->Argument1);
    const ExtensionBlock* source = (other && other != block) ? ExtensionOf(other) : nullptr;
    if (!source || !source->Session) {
        FailWithString(block, kStrNoExtensionBlock);
        return RequestResult::kDone;
    }
    ExtensionBlock* earlier = ExtensionOf(block);
    auto* fresh = new ExtensionBlock(block, *source);
    block->Extension = fresh;
    DropEarlierExtension(block, earlier);
    block->SessionHandle = fresh->Session;
    return RequestResult::kDone;
}

RequestResult RequestUserName(TransactionBlock* block) {
    if (block->UserName && block->UserName[0]) return RequestResult::kDone;  // kept as given
    ExtensionBlock* extension = ExtensionOf(block);
    if (!extension || !extension->MetaData) {
        FailWithString(block, kStrNoExtensionBlock);
        return RequestResult::kRefused;
    }
    char name[129];
    // A failure leaves UserName and ReturnCode as they are.
    if (extension->MetaData->getUserName(name, sizeof name) == 0)
        block->UserName = lcstg_copy_text(block->HeapHandle, name, 0);
    return RequestResult::kDone;
}

RequestResult RequestFunctionList(TransactionBlock* block) {
    ExtensionBlock* extension = ExtensionOf(block);
    if (!extension->MetaData) {
        FailWithString(block, kStrNoExtensionBlock);
        return RequestResult::kDone;
    }
    char** names = nullptr;
    if (extension->MetaData->GetFunctionList(&names) == 0 && names)
        block->ResultValue = reinterpret_cast<uintptr_t>(names);  // the list stays the metadata's
    else
        SetErrorFromMetaData(extension, extension->MetaData, nullptr);
    return RequestResult::kDone;
}

RequestResult RequestAffectedRows(TransactionBlock* block) {
    block->ResultValue = static_cast<uintptr_t>(static_cast<intptr_t>(ExtensionOf(block)->AffectedRows));
    return RequestResult::kDone;
}

RequestResult RequestReleaseBindCache(TransactionBlock* block) {
    ExtensionBlock* extension = ExtensionOf(block);
    if (extension->RuntimeObject2) rtDbReleaseObject(block, &extension->RuntimeObject2);
    return RequestResult::kDone;
}

RequestResult RequestNoResult(TransactionBlock* block) {
    block->ResultValue = 0;
    return RequestResult::kDone;
}

RequestResult RequestNoReturn(TransactionBlock* block) {
    block->ReturnCode = 0;
    return RequestResult::kDone;
}

RequestResult RequestConstantRecord(TransactionBlock* block) {
    block->ResultValue = reinterpret_cast<uintptr_t>(&kConstantRecord);
    return RequestResult::kDone;
}

RequestResult RequestAccepted(TransactionBlock*) { return RequestResult::kDone; }

RequestResult RequestCatalogRead(TransactionBlock* block) {
    if (ExtensionBlock* extension = CatalogConnection(block))
        CatalogRead(extension, block);
    else if (block->RequestCode == 64)
        AnswerColumnWithoutCatalog(block);
    return RequestResult::kDone;
}

RequestResult RequestCatalogWrite(TransactionBlock* block) {
    if (ExtensionBlock* extension = CatalogConnection(block)) CatalogWrite(extension, block);
    return RequestResult::kDone;
}

RequestResult RequestEditStyle(TransactionBlock* block) {
    if (ExtensionBlock* extension = CatalogConnection(block)) CatalogEditStyle(extension, block);
    return RequestResult::kDone;
}

RequestResult RequestCatalogDelete(TransactionBlock* block) {
    if (StoppedByEarlierFailure(block)) return RequestResult::kDone;
    if (ExtensionBlock* extension = CatalogConnection(block)) CatalogDelete(extension, block);
    return RequestResult::kDone;
}

void AnswerColumnWithoutCatalog(TransactionBlock* block) {
    const auto* source = reinterpret_cast<const ColumnDescriptor*>(block->Argument1);
    if (!source) {
        // Nothing to copy: say so rather than answer an empty success.
        FailWithString(block, kStrInternalError);
        return;
    }
    LCHeap* heap = block->HeapHandle;
    RuntimeList* list = lcstg_list_create(heap, block->HeapTag);
    auto* copy = static_cast<ColumnDescriptor*>(lcstg_alloc(heap, sizeof(ColumnDescriptor), block->HeapTag));
    if (copy) {
        std::memcpy(copy, source, sizeof *copy);
        copy->Name = source->Name ? lcstg_copy_text(heap, source->Name, 0) : nullptr;
    }
    bool complete = list && copy && (copy->Name || !source->Name);
    if (!complete || lcstg_list_append(list, copy) != 0) {
        if (copy) lcstg_free(heap, copy->Name);
        lcstg_free(heap, copy);
        if (list) lcstg_list_free(list);
        FailWithString(block, kStrInternalError);
        return;
    }
    block->ResultValue = reinterpret_cast<uintptr_t>(list);
}

}  // namespace dbi
