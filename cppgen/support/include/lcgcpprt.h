// The C++ classes of the support library: wrappers that each hold one
// run-time interface, the array template, and LCInstance, the base of
// every generated proxy.
//
// A wrapper owns one reference to its interface, shares it when copied
// and releases it when destroyed. GetInterfaceFrom lends a wrapper's
// interface (no new reference); SetInterfaceOn makes a wrapper hold another
// one (its own new reference) when the wrapper accepts it: a wrapper takes
// only interfaces of its kind, and a proxy only instances of its class or
// of a class derived from it.
#ifndef LCGCPPRT_H
#define LCGCPPRT_H

#include "lcgclsif.h"
#include "lcgreslt.h"
#include "lcgrunif.h"
#include "lcgtypes.h"
#include "lcgutil.h"

inline namespace lcgcpp {

class LCUnknown {
public:
    LCUnknown();
    LCUnknown(const LCUnknown& other);
    virtual ~LCUnknown();
    LCUnknown& operator=(const LCUnknown& other);

    // The interface held (no new reference), or null.
    LCIUnknown* GetInterface() const { return interface_; }
    LCBOOL IsNull() const { return interface_ == NULL; }
    // Whether SetInterfaceOn may make this wrapper hold `p` (null always).
    virtual LCBOOL Accepts(LCIUnknown* p) const;

protected:
    // The interface kind this wrapper holds.
    virtual const LCIID& InterfaceId() const;
    // Holds `p` with a reference of its own, dropping the old one.
    void SetInterface(LCIUnknown* p);
    // Holds `p`, taking over the reference the caller had.
    void TakeInterface(LCIUnknown* p);

private:
    friend LCBOOL SetInterfaceOn(LCUnknown& object, LCIUnknown* p);

    LCIUnknown* interface_;  // one reference, or null
};

// The interface `object` holds, lent (no new reference).
LCIUnknown* GetInterfaceFrom(const LCUnknown& object);
// Makes `object` hold `p` when it accepts it; LCTRUE on success.
LCBOOL SetInterfaceOn(LCUnknown& object, LCIUnknown* p);

class LCString : public LCUnknown {
public:
    LCString();
    LCString(const LCCHAR* text);
    // The text, "" for an empty wrapper.
    const LCCHAR* GetText() const;

protected:
    const LCIID& InterfaceId() const;
};

class LCSession : public LCUnknown {
protected:
    const LCIID& InterfaceId() const;
};

class LCDecimal : public LCUnknown {
public:
    LCDecimal();
    explicit LCDecimal(const LCCHAR* text);  // empty for a text that is no number
    LCString GetText() const;

protected:
    const LCIID& InterfaceId() const;
};

class LCDate : public LCUnknown {
public:
    LCDate();
    LCDate(LCSHORT year, LCSHORT month, LCSHORT day);
    LCBOOL Get(LCSHORT* year, LCSHORT* month, LCSHORT* day) const;

protected:
    const LCIID& InterfaceId() const;
};

class LCTime : public LCUnknown {
public:
    LCTime();
    LCTime(LCSHORT hour, LCSHORT minute, LCSHORT second, LCLONG microsecond = 0);
    LCBOOL Get(LCSHORT* hour, LCSHORT* minute, LCSHORT* second, LCLONG* microsecond) const;

protected:
    const LCIID& InterfaceId() const;
};

class LCDateTime : public LCUnknown {
public:
    LCDateTime();
    LCDateTime(const LCDate& date, const LCTime& time);
    LCDate GetDate() const;
    LCTime GetTime() const;

protected:
    const LCIID& InterfaceId() const;
};

class LCBlob : public LCUnknown {
public:
    LCBlob();
    LCBlob(const void* data, LCLONG length);
    LCLONG GetLength() const;
    const unsigned char* GetData() const;  // null for an empty wrapper

protected:
    const LCIID& InterfaceId() const;
};

class LCArrayBoundsList : public LCUnknown {
public:
    LCArrayBoundsList();  // no bounds: one dimension that grows
    LCBOOL Add(LCLONG lower, LCLONG upper);

protected:
    const LCIID& InterfaceId() const;
};

// The application's master session, opened from its libraries on first
// use; empty when it cannot be opened (LCMasterSessionError says why).
LCSession GetMasterSession();

// How an element of type T is read from and written to a value. Numbers
// go through the value accessors of their C++ type (an integer C++ type
// shared by two value types goes through the wider one, the array converts
// it to its element type), enumerations as unsigned longs, wrappers
// through their interface.
template <class T, class Enable = void>
struct LCArrayElement;

template <class T, LCValueType V, class Get, class Set, Get G, Set S>
struct LCScalarElement {
    static const LCValueType kType = V;
    static LCRESULT Read(LCIValue* v, T& out) { return (v->*G)(&out); }
    static LCRESULT Write(LCIValue* v, const T& in) { return (v->*S)(in); }
};

#define LCGEN_SCALAR_ELEMENT(T, V, NAME)                                                                 \
    template <>                                                                                          \
    struct LCArrayElement<T>                                                                             \
        : LCScalarElement<T, V, LCRESULT (LCIValue::*)(T*), LCRESULT (LCIValue::*)(T),                   \
                          &LCIValue::GetValueAs##NAME, &LCIValue::SetValueFrom##NAME> {}

LCGEN_SCALAR_ELEMENT(char, LCValueTypeChar, Char);
LCGEN_SCALAR_ELEMENT(LCSHORT, LCValueTypeShort, Short);
LCGEN_SCALAR_ELEMENT(LCUSHORT, LCValueTypeUShort, UShort);
LCGEN_SCALAR_ELEMENT(LCLONG, LCValueTypeLong, Long);
LCGEN_SCALAR_ELEMENT(LCULONG, LCValueTypeULong, ULong);
LCGEN_SCALAR_ELEMENT(LCFLOAT, LCValueTypeFloat, Float);
LCGEN_SCALAR_ELEMENT(LCDOUBLE, LCValueTypeDouble, Double);
#undef LCGEN_SCALAR_ELEMENT

template <class E>
struct LCArrayElement<E, typename std::enable_if<std::is_enum<E>::value>::type> {
    static const LCValueType kType = LCValueTypeULong;
    static LCRESULT Read(LCIValue* v, E& out) { return v->GetValueAsULong(&out); }
    static LCRESULT Write(LCIValue* v, const E& in) { return v->SetValueFromULong(static_cast<LCULONG>(in)); }
};

template <class W, LCValueType V>
struct LCWrapperElement {
    static const LCValueType kType = V;
    static LCRESULT Read(LCIValue* v, W& out) {
        LCIUnknown* p = NULL;
        LCRESULT r = v->GetValueAsUnknown(V, &p);
        if (SUCCEEDED(r)) r = SetInterfaceOn(out, p) ? LCRESULT_OK : LCRESULT_FAIL;
        if (p) p->Release();
        return r;
    }
    static LCRESULT Write(LCIValue* v, const W& in) { return v->SetValueFromUnknown(V, GetInterfaceFrom(in)); }
};

template <> struct LCArrayElement<LCString> : LCWrapperElement<LCString, LCValueTypeString> {};
template <> struct LCArrayElement<LCDecimal> : LCWrapperElement<LCDecimal, LCValueTypeDecimal> {};
template <> struct LCArrayElement<LCDate> : LCWrapperElement<LCDate, LCValueTypeDate> {};
template <> struct LCArrayElement<LCTime> : LCWrapperElement<LCTime, LCValueTypeTime> {};
template <> struct LCArrayElement<LCDateTime> : LCWrapperElement<LCDateTime, LCValueTypeDateTime> {};
template <> struct LCArrayElement<LCBlob> : LCWrapperElement<LCBlob, LCValueTypeBlob> {};

// An array of T. For a proxy class T, the generated code specializes the
// constructor with bounds and the element accessors.
template <class T>
class LCArray : public LCUnknown {
public:
    LCArray() {}
    explicit LCArray(const LCArrayBoundsList& boundsList);
    LCBOOL GetValueAt(LCLONG* pOffsets, LCLONG dims, T& value) const;
    LCBOOL SetValueAt(LCLONG* pOffsets, LCLONG dims, const T& value);
    // One-dimensional access.
    LCBOOL GetAt(LCLONG offset, T& value) const { return GetValueAt(&offset, 1, value); }
    LCBOOL SetAt(LCLONG offset, const T& value) { return SetValueAt(&offset, 1, value); }
    // Number of elements held.
    LCLONG GetCount() const {
        LCLONG count = 0;
        if (GetArray()) GetArray()->GetCount(&count);
        return count;
    }

protected:
    const LCIID& InterfaceId() const { return IID_LCIArray; }
    LCIArray* GetArray() const { return static_cast<LCIArray*>(GetInterface()); }
};

template <class T>
LCArray<T>::LCArray(const LCArrayBoundsList& boundsList) : LCUnknown() {
    LCSession session = GetMasterSession();
    LCIArray* pThis = NULL;
    if (SUCCEEDED(CreateLCIArrayOf(LCArrayElement<T>::kType,
                                   static_cast<LCIArrayBoundsList*>(GetInterfaceFrom(boundsList)),
                                   static_cast<LCISession*>(GetInterfaceFrom(session)), &pThis)))
        TakeInterface(pThis);
}

template <class T>
LCBOOL LCArray<T>::GetValueAt(LCLONG* pOffsets, LCLONG dims, T& value) const {
    LCIArray* array = GetArray();
    if (!array) return LCFALSE;
    LCIValue* element = NULL;
    LCRESULT r = array->GetValueAt(pOffsets, dims, &element);
    if (SUCCEEDED(r)) r = LCArrayElement<T>::Read(element, value);
    if (element) element->Release();
    return SUCCEEDED(r);
}

template <class T>
LCBOOL LCArray<T>::SetValueAt(LCLONG* pOffsets, LCLONG dims, const T& value) {
    LCIArray* array = GetArray();
    if (!array) return LCFALSE;
    LCIValue* element = NULL;
    LCRESULT r = CreateLCIValue(LCArrayElement<T>::kType, NULL, &element);
    if (SUCCEEDED(r)) r = LCArrayElement<T>::Write(element, value);
    if (SUCCEEDED(r)) r = array->SetValueAt(pOffsets, dims, element);
    if (element) element->Release();
    return SUCCEEDED(r);
}

// Base of every proxy: one run-time instance of the proxy's class, shared
// by copies of the proxy, and the last error a member reported.
class LCInstance : public LCUnknown {
public:
    LCInstance(const LCInstance& other);
    virtual ~LCInstance();
    LCInstance& operator=(const LCInstance& other);

    // Records an error of the last call.
    void LastErrorMessage(LCCPPErrorCode code);
    void LastErrorMessage(const LCCHAR* text);
    // The text of the last error ("" when none), and its code (0 for a
    // text from the run-time).
    const LCCHAR* LastError() const { return lastError_.GetText(); }
    LCLONG LastErrorCode() const { return lastCode_; }
    // The run-time name of the proxy's class.
    const LCString& ClassName() const { return className_; }

    LCBOOL Accepts(LCIUnknown* p) const;

protected:
    // A new instance of `className` in `session`, or an empty proxy with
    // the reason as its last error.
    LCInstance(LCSession session, LCString className);
    // The same in a session of its own over the library `libraryPath`.
    LCInstance(const LCString& libraryPath, LCString className);
    LCIInstance* GetInstance() const { return static_cast<LCIInstance*>(GetInterface()); }
    const LCIID& InterfaceId() const;

private:
    void Create(LCISession* session);

    LCString className_;  // the class of the instances this proxy holds
    LCString lastError_;  // text of the last error
    LCLONG lastCode_;     // its code
};

}  // namespace lcgcpp

#endif
