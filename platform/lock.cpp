#include "platform/lock.h"

#include <mutex>

namespace plat {

struct Lock::Impl {
    std::recursive_mutex mutex;
};

Lock::Lock() : impl_(new Impl) {}
Lock::~Lock() { delete impl_; }
void Lock::Enter() { impl_->mutex.lock(); }
void Lock::Leave() { impl_->mutex.unlock(); }

}  // namespace plat
