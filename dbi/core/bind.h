// Input-parameter binding: the run-time's list of BindRecords sent to the
// connection's prepared command with one typed Set call per parameter, and
// the bind cache that remembers what was sent last so that a repeated bind of
// the same statement sends only the values that changed.
//
// The cache (ExtensionBlock.RuntimeObject2) is a RuntimeList of
// BindCacheEntry records of the block's heap, one per parameter position.
// Each entry block carries its value buffer right behind the entry (Buffer
// points there), so giving the list back to the run-time with
// rtDbReleaseObject releases every byte the cache holds. The cache belongs to
// one command: preparing a new command gives it back.
#ifndef LC_DBI_CORE_BIND_H
#define LC_DBI_CORE_BIND_H

#include <cstddef>
#include <cstdint>

#include "runcore/transaction_block.h"

struct ExtensionBlock;

namespace dbi {

// Largest value length a parameter may have.
constexpr int32_t kBindMaxValueLength = 65535;

// Sends the BindRecords of the list at Argument1 to the current command.
// With `newStatement` the list becomes RuntimeObject1 (given back after the
// next execute, or at once when the binding fails). Values equal to what the
// cache says was sent last at the same position are not sent again. After
// the last record the command is marked not executed, so that the next
// execute runs it with these values. Failures report into the block: message
// 1514 for a value too long, the command's error for a failed Set call.
void BindInputParameters(ExtensionBlock* extension, TransactionBlock* block, int newStatement);

// Gives the bind cache back to the run-time, if there is one.
void ReleaseBindCache(ExtensionBlock* extension, TransactionBlock* block);

// Writes message 1514 for parameter `name` (read up to `nameSize` bytes or
// its terminator) and `length` into the block's ErrorText, cut to fit, and
// sets ReturnCode 999.
void FailBindValueTooBig(TransactionBlock* block, const char* name, size_t nameSize, int32_t length);

// Observer of the values that binding sends: called once per Set call with
// the parameter index and the call's name ("SetInt", "SetNull", ...). Meant
// for tests, which install it before their requests run and remove it
// (null) afterwards; it is process-wide and not locked.
typedef void (*BindSendObserver)(void* context, int index, const char* call);
void SetBindSendObserver(BindSendObserver observer, void* context);

}  // namespace dbi

#endif
