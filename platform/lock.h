// A recursive lock with the semantics of a critical section: the thread that
// holds it may enter it again, and must leave it as often as it entered.
#ifndef LC_PLATFORM_LOCK_H
#define LC_PLATFORM_LOCK_H

#include "platform/export.h"

namespace plat {

class LC_EXPORT Lock {
public:
    Lock();
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    void Enter();
    void Leave();

private:
    struct Impl;
    Impl* impl_;
};

// Holds a Lock for the lifetime of a scope.
class LockGuard {
public:
    explicit LockGuard(Lock& lock) : lock_(lock) { lock_.Enter(); }
    ~LockGuard() { lock_.Leave(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    Lock& lock_;
};

}  // namespace plat

#endif
