// Thread identity, sleeping and interlocked counters.
#ifndef LC_PLATFORM_THREAD_H
#define LC_PLATFORM_THREAD_H

#include "platform/export.h"

namespace plat {

// A number that names the calling thread for as long as it runs.
LC_EXPORT unsigned long CurrentThreadId();

// Suspends the calling thread for at least `ms` milliseconds.
LC_EXPORT void SleepMs(unsigned ms);

// Atomic increment and decrement of a shared counter; each returns the new value.
LC_EXPORT long InterlockedIncrement(volatile long* value);
LC_EXPORT long InterlockedDecrement(volatile long* value);

// Registers `fn(arg)` to run in the calling thread when it exits (the
// thread-detach notification of a library). Runs at most once per call.
typedef void (*ThreadExitFn)(void* arg);
LC_EXPORT void OnThreadExit(ThreadExitFn fn, void* arg);

}  // namespace plat

#endif
