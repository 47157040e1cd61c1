// JavaThreadGuard: prepares the calling thread for the VM for the length of
// one bridge operation.
#ifndef LC_DBI_RNI_THREAD_GUARD_H
#define LC_DBI_RNI_THREAD_GUARD_H

#include <new>

#include "dbi/rni/rni_layer.h"

namespace lcrni {

// Prepares the thread on construction and releases it on destruction; a null
// Frame means no environment is available and the operation must fail.
class JavaThreadGuard {
public:
    // Allocates the thread frame and prepares the thread with it.
    JavaThreadGuard() : Frame(new (std::nothrow) char[kRniThreadFrameSize]) {
        if (Frame && !PrepareThreadForJava(Frame)) {
            delete[] Frame;
            Frame = nullptr;
        }
    }
    // Releases the preparation and frees the frame.
    ~JavaThreadGuard() {
        if (!Frame) return;
        UnprepareThreadForJava(Frame);
        delete[] Frame;
        Frame = nullptr;
    }
    JavaThreadGuard(const JavaThreadGuard&) = delete;
    JavaThreadGuard& operator=(const JavaThreadGuard&) = delete;

    char* Frame;  // the 24-byte thread frame handed to the VM; null when the thread could not be prepared
};

}  // namespace lcrni

#endif
