#include "dbi/requests/dispatcher.h"

#include <atomic>
#include <exception>

#include "dbi/core/block_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/fetch_block.h"
#include "dbi/core/session.h"
#include "dbi/requests/capability.h"
#include "dbi/requests/connect.h"
#include "dbi/resources/strings.h"

namespace dbi {

namespace {

std::atomic<ConnectStep> g_connect_step{&Connect};
std::atomic<CapabilityEntry> g_capability_entry{&QueryCapability};

// Requests that keep the previous request's ErrorText, ReturnCode and
// ResultValue.
bool KeepsPreviousAnswer(uint32_t code) { return code == 246 || code == 247; }

// Requests served on a block without an ExtensionBlock.
bool AllowedUnconnected(uint32_t code) {
    return code == 35 || code == 67 || code == 219 || code == 296;
}

// True when the request may not run on this block: no ExtensionBlock (except
// for the connect and two capability codes), or one without a session or
// without a syntax object.
bool MustRefuse(const TransactionBlock* block) {
    const ExtensionBlock* extension = ExtensionOf(block);
    if (!extension) return !AllowedUnconnected(block->RequestCode);
    return !extension->Session || !extension->Syntax;
}

// The common end of a request: SqlCode from ReturnCode, except for request 97.
void CommonEnd(TransactionBlock* block) {
    if (block->RequestCode != 97) block->SqlCode = SqlCodeFromReturnCode(block->ReturnCode);
}

// Routes one request that passed the entry check.
RequestResult Route(TransactionBlock* block) {
    if (RequestHandler handler = FindRequest(block->RequestCode)) return handler(block);
    g_capability_entry.load()(block);
    return RequestResult::kDone;
}

}  // namespace

int32_t SqlCodeFromReturnCode(int32_t return_code) {
    if (return_code == 0) return 0;
    if (return_code == 1 || return_code == 3) return 100;
    return -1;
}

int RunConnectStep(ExtensionBlock* extension, TransactionBlock* block) {
    return g_connect_step.load()(extension, block);
}

ConnectStep SetConnectStepForTesting(ConnectStep step) {
    return g_connect_step.exchange(step ? step : &Connect);
}

CapabilityEntry SetCapabilityEntryForTesting(CapabilityEntry entry) {
    return g_capability_entry.exchange(entry ? entry : &QueryCapability);
}

}  // namespace dbi

extern "C" int32_t LC_CALL LC_DB_Rout(TransactionBlock* block) {
    if (!block) return 0;
    try {
        if (!dbi::KeepsPreviousAnswer(block->RequestCode)) {
            block->ReturnCode = 0;
            block->ResultValue = 0;
            block->ErrorText[0] = '\0';
        }
        // Rows packed ahead stop before any call into Java but a fetch's.
        if (block->RequestCode != 23 && block->RequestCode != 56) dbi::StopReadingAhead();
        if (dbi::MustRefuse(block)) {
            dbi::FailWithString(block, dbi::kStrNoExtensionBlock);
            return 999;
        }
        if (dbi::Route(block) == dbi::RequestResult::kRefused) return 999;
        dbi::CommonEnd(block);
        return 0;
    } catch (...) {
        // Nothing may leave the library: a handler that ran out of memory (or
        // failed otherwise) fails its request with the internal-error text.
        dbi::FailWithString(block, dbi::kStrInternalError);
        dbi::CommonEnd(block);
        return 0;
    }
}
