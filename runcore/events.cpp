// The stand-in's pending events: whatever the host's handler says.
#include "runcore/events.h"

#include "platform/lock.h"

namespace {

// The installed handler and its context, guarded by g_lock.
plat::Lock g_lock;
LCPendingEventsHandler g_handler = nullptr;
void* g_context = nullptr;

}  // namespace

extern "C" {

void LC_CALL rtProcessPendingEvents(void* hostObject, int32_t, int32_t, int32_t* more) {
    LCPendingEventsHandler handler;
    void* context;
    {
        plat::LockGuard guard(g_lock);
        handler = g_handler;
        context = g_context;
    }
    int left = handler ? handler(context, hostObject) : 0;
    if (more) *more = left != 0 ? 1 : 0;
}

void LC_CALL lchost_set_pending_events_handler(LCPendingEventsHandler handler, void* context) {
    plat::LockGuard guard(g_lock);
    g_handler = handler;
    g_context = context;
}

}  // extern "C"
