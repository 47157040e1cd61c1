#include "platform/thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace plat {

unsigned long CurrentThreadId() {
    return static_cast<unsigned long>(::syscall(SYS_gettid));
}

void SleepMs(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

long InterlockedIncrement(volatile long* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

long InterlockedDecrement(volatile long* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

namespace {

// The exit hooks of one thread; run by the destructor of its thread-local
// instance, that is when the thread ends.
struct ThreadExitHooks {
    std::vector<std::pair<ThreadExitFn, void*>> hooks;
    ~ThreadExitHooks() {
        for (auto& h : hooks) h.first(h.second);
    }
};

thread_local ThreadExitHooks t_exit_hooks;

}  // namespace

void OnThreadExit(ThreadExitFn fn, void* arg) { t_exit_hooks.hooks.emplace_back(fn, arg); }

}  // namespace plat
