// Thread identity, sleeping and interlocked counters over Win32. A thread's
// exit hooks run in the platform library's thread-detach notification,
// which the system sends in the exiting thread.
#include "platform/thread.h"

#include <windows.h>
// <windows.h> names these as macros (or intrinsics) of its own.
#undef InterlockedIncrement
#undef InterlockedDecrement

#include <utility>
#include <vector>

namespace plat {

namespace {

// The exit hooks of one thread.
typedef std::vector<std::pair<ThreadExitFn, void*>> ThreadExitHooks;

// The slot that holds each thread's hooks; TLS_OUT_OF_INDEXES until the
// library is attached.
DWORD g_hooks_slot = TLS_OUT_OF_INDEXES;

// Runs and frees the calling thread's hooks.
void RunExitHooks() {
    if (g_hooks_slot == TLS_OUT_OF_INDEXES) return;
    auto* hooks = static_cast<ThreadExitHooks*>(::TlsGetValue(g_hooks_slot));
    if (!hooks) return;
    ::TlsSetValue(g_hooks_slot, nullptr);
    for (auto& h : *hooks) h.first(h.second);
    delete hooks;
}

}  // namespace

unsigned long CurrentThreadId() { return ::GetCurrentThreadId(); }

void SleepMs(unsigned ms) { ::Sleep(ms); }

long InterlockedIncrement(volatile long* value) { return ::_InterlockedIncrement(value); }

long InterlockedDecrement(volatile long* value) { return ::_InterlockedDecrement(value); }

void OnThreadExit(ThreadExitFn fn, void* arg) {
    if (g_hooks_slot == TLS_OUT_OF_INDEXES) return;
    auto* hooks = static_cast<ThreadExitHooks*>(::TlsGetValue(g_hooks_slot));
    if (!hooks) {
        hooks = new ThreadExitHooks;
        ::TlsSetValue(g_hooks_slot, hooks);
    }
    hooks->emplace_back(fn, arg);
}

}  // namespace plat

// The platform library's entry: the hook slot lives from process attach to
// process detach; a thread's hooks run when it detaches. At process detach
// only the detaching thread's hooks run: the other threads are gone.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        plat::g_hooks_slot = ::TlsAlloc();
        return plat::g_hooks_slot != TLS_OUT_OF_INDEXES;
    case DLL_THREAD_DETACH:
        plat::RunExitHooks();
        break;
    case DLL_PROCESS_DETACH:
        plat::RunExitHooks();
        if (plat::g_hooks_slot != TLS_OUT_OF_INDEXES) ::TlsFree(plat::g_hooks_slot);
        plat::g_hooks_slot = TLS_OUT_OF_INDEXES;
        break;
    default:
        break;
    }
    return TRUE;
}
