// Inner helpers of the run-time's reference-counted objects (not exported).
//
// RefCounted gives an implementation class its reference count and ties it
// to the live-object counter of its kind: the counter rises when the object
// is made and falls when the last Release destroys it.
#ifndef LC_RUNCORE_REFLECTION_OBJECT_H
#define LC_RUNCORE_REFLECTION_OBJECT_H

#include <cstdint>

#include "runcore/reflection_base.h"

namespace lcrt {

// Raise and lower the live-object counter of `kind`.
void CountCreated(int kind);
void CountDestroyed(int kind);

// Reference counting shared by every object of the stand-in. `Iface` is the
// most derived interface the object implements.
template <class Iface>
class RefCounted : public Iface {
public:
    uint32_t LC_CALL AddRef() override { return ++refs_; }
    uint32_t LC_CALL Release() override {
        uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    explicit RefCounted(int kind) : kind_(kind) { CountCreated(kind_); }
    virtual ~RefCounted() { CountDestroyed(kind_); }

    // Answers QueryInterface for the interfaces the object accepts: stores
    // this object with one more reference when `accepted` is true.
    int32_t Answer(bool accepted, void** out) {
        if (!out) return kLciFail;
        if (!accepted) {
            *out = nullptr;
            return kLciNoInterface;
        }
        *out = static_cast<Iface*>(this);
        AddRef();
        return kLciOk;
    }

private:
    uint32_t refs_ = 1;  // references held; the creator's is the first
    int kind_;           // live-object counter this object belongs to
};

// Drops one reference of `p` when it is not null.
template <class T>
inline void ReleaseIf(T* p) {
    if (p) p->Release();
}

}  // namespace lcrt

#endif
