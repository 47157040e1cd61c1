#include "runcore/transaction_block.h"

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "runcore/dbparm.h"

namespace {

// Every live block made by the host side, with the heap it made for itself
// (null when the host gave one).
struct BlockRegistry {
    std::mutex mutex;
    std::unordered_map<const TransactionBlock*, LCHeap*> own_heaps;
};

BlockRegistry& Registry() {
    // Never destroyed: hosts may free blocks from static destructors.
    static BlockRegistry* registry = new BlockRegistry;
    return *registry;
}

}  // namespace

extern "C" {

TransactionBlock* LC_CALL lchost_block_create(LCHeap* heap) {
    LCHeap* own = nullptr;
    if (!heap) {
        own = lcstg_heap_create();
        if (!own) return nullptr;
        heap = own;
    }
    auto* block = new (std::nothrow) TransactionBlock;
    if (!block) {
        if (own) lcstg_heap_destroy(own);
        return nullptr;
    }
    std::memset(block, 0, sizeof *block);
    block->HeapHandle = heap;
    try {
        BlockRegistry& r = Registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.own_heaps.emplace(block, own);
    } catch (const std::bad_alloc&) {
        delete block;
        if (own) lcstg_heap_destroy(own);
        return nullptr;
    }
    return block;
}

void LC_CALL lchost_block_free(TransactionBlock* block) {
    if (!block) return;
    LCHeap* own = nullptr;
    {
        BlockRegistry& r = Registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.own_heaps.find(block);
        if (it == r.own_heaps.end()) return;  // not one of ours, or freed twice
        own = it->second;
        r.own_heaps.erase(it);
    }
    lchost_block_clear_dbparms(block);
    delete block;
    if (own) lcstg_heap_destroy(own);
}

int LC_CALL lchost_block_is_live(const TransactionBlock* block) {
    BlockRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.own_heaps.count(block) ? 1 : 0;
}

}  // extern "C"
