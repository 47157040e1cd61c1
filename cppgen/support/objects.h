// Inner helpers of the support library's run-time objects: reference
// counting tied to the live-object count, a reference holder, and the
// objects that other parts of the library make and read.
#ifndef LC_CPPGEN_SUPPORT_OBJECTS_H
#define LC_CPPGEN_SUPPORT_OBJECTS_H

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "cppgen/results.h"
#include "lcgcpprt.h"

namespace lcgsupport {

struct ClassModel;
class Model;

// Objects alive, for LCLiveObjectCount.
extern std::atomic<long> g_liveObjects;

// Reference counting of every object; `Iface` is the interface it
// implements, `iid` that interface's identifier.
template <class Iface>
class Counted : public Iface {
public:
    LCULONG AddRef() override { return ++refs_; }
    LCULONG Release() override {
        LCULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    LCRESULT QueryInterface(const LCIID& iid, void** out) override {
        if (!out) return LCRESULT_FAIL;
        if (!LCSameIID(iid, IID_LCIUnknown) && !LCSameIID(iid, Id())) {
            *out = NULL;
            return LCRESULT_FAIL;
        }
        *out = static_cast<Iface*>(this);
        AddRef();
        return LCRESULT_OK;
    }

protected:
    Counted() { ++g_liveObjects; }
    virtual ~Counted() { --g_liveObjects; }
    virtual const LCIID& Id() const = 0;

private:
    LCULONG refs_ = 1;  // the creator's reference first
};

using lcg::Ref;

// A reference to `p` of its own (null stays null).
template <class T>
Ref<T> Hold(T* p) {
    if (p) p->AddRef();
    return Ref<T>(p);
}

// A new reference to what `r` holds, to hand out.
template <class T>
T* Share(const Ref<T>& r) {
    T* p = r.get();
    if (p) p->AddRef();
    return p;
}

// Text of a string, "" for null.
std::string TextOf(LCIString* s);
// Lower-case copy (ASCII letters), for names told apart without case.
std::string Lower(const std::string& text);
// A new value of `type` belonging to `session` with the default contents
// of a fresh variable of that type (0, "", null instance, ...).
LCRESULT CreateDefaultValue(LCValueType type, LCISession* session, LCIValue** out);
// Whether `type` is one of the eight number types.
bool IsNumberType(LCValueType type);
// A copy of `value` converted to `type`: numbers convert, every other
// type must match (an array is copied element by element). Fails for a
// value that does not fit.
LCRESULT ConvertValue(LCIValue* value, LCValueType type, LCISession* session, LCIValue** out);

// An array of instances of `className` or of `type` values, with `bounds`
// (null or empty: one growing dimension).
LCRESULT MakeArray(LCValueType type, const std::string& className, LCIArrayBoundsList* bounds, LCISession* session,
                   LCIArray** out);
// A copy of `array` whose elements are converted to `type`; a `growing`
// copy has one growing dimension in place of the array's bounds.
LCRESULT CopyArray(LCIArray* array, LCValueType type, bool growing, LCIArray** out);
// Whether `array` has the shape of an array declared with the upper bounds
// `upper` (each dimension from 1): the same bounds, or for none one
// dimension that grows or starts at 1.
bool ArrayHasShape(LCIArray* array, const std::vector<int32_t>& upper);

// A session over a loaded model; `out` receives it.
LCRESULT CreateSession(std::shared_ptr<const Model> model, LCISession** out);
// The model behind a session made here, or null.
const Model* ModelOf(LCISession* session);
// A session over the one library file `path`.
LCRESULT OpenLibrarySession(const std::string& path, LCISession** out, std::string* error);
// The application's master session with a new reference, opened on first
// use from the libraries LCSetApplication named.
LCRESULT MasterSession(LCISession** out);
// A new instance of `cls` in `session`; runs the class's create event.
LCRESULT CreateInstanceOf(LCISession* session, const ClassModel* cls, LCIInstance** out);

}  // namespace lcgsupport

#endif
