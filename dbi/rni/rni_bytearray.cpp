// JavaByteArray over RNI: a byte[] held by a GC handle whose elements are
// copied directly.
#include <cstring>

#include "dbi/core/javabridge.h"
#include "dbi/rni/rni_layer.h"
#include "dbi/rni/thread_guard.h"

using lcrni::JavaThreadGuard;

namespace {

// The array object that the handle holds now.
inline RniObject HeldArray(JavaRef handle) { return *reinterpret_cast<RniObject*>(handle); }

}  // namespace

// On any early return or failed allocation Handle stays null, and both copy methods then answer
// kJavaFail.
JavaByteArray::JavaByteArray(uint32_t capacity) : Handle(nullptr), Capacity(capacity), Length(0) {
    // ClassArrayAlloc takes a signed count, so 0x80000000 would turn negative in the cast.
    if (capacity == 0 || capacity > 0x7FFFFFFFu) return;
    JavaThreadGuard guard;
    if (!guard.Frame) return;
    RniObject array = ClassArrayAlloc(kRniArrayOfBytes, static_cast<int>(capacity), nullptr);
    if (array) Handle = JavaNewHandle(reinterpret_cast<JavaRef>(array));
}

JavaByteArray::~JavaByteArray() {
    if (Handle) JavaFreeHandle(Handle);
    Handle = nullptr;
}

int32_t JavaByteArray::CopyOut(void* destination, uint32_t maximum) {
    // Nothing is cut short: with Length 10 and maximum 8 the call fails. A null destination passes
    // only when Length is 0.
    if (!Handle || maximum < Length || (!destination && Length > 0)) return kJavaFail;
    JavaThreadGuard guard;
    if (!guard.Frame) return kJavaFail;
    exceptionClear(nullptr);
    RniObject array = HeldArray(Handle);
    // Length never exceeds Capacity, so a matching Count keeps the copy inside the block.
    if (reinterpret_cast<RniArrayHeader*>(array)->Count != Capacity) return kJavaFail;
    if (Length > 0) std::memcpy(destination, RniArrayElements(array), Length);
    return kJavaOk;
}

int32_t JavaByteArray::CopyIn(const void* source, uint32_t count) {
    if (!Handle || count > Capacity || (!source && count > 0)) return kJavaFail;
    JavaThreadGuard guard;
    if (!guard.Frame) return kJavaFail;
    exceptionClear(nullptr);
    RniObject array = HeldArray(Handle);
    if (reinterpret_cast<RniArrayHeader*>(array)->Count != Capacity) return kJavaFail;
    // This fills only the block; ToJava mirrors it into the Java array at the next call. Bytes
    // past count keep their earlier values.
    if (count > 0) std::memcpy(RniArrayElements(array), source, count);
    // Set last, so a failed call leaves the previous Length for CopyOut.
    Length = count;
    return kJavaOk;
}
