// The run-time's basic interfaces as C++ code sees them: the reference
// counted base, texts, values, script arguments and exceptions.
//
// Every object starts with one reference, its creator's, and destroys
// itself when Release brings the count to 0. Whoever receives an interface
// from an out argument owns one reference and releases it; an interface
// passed in is borrowed, and a callee that keeps it takes its own.
#ifndef LCGIUNIF_H
#define LCGIUNIF_H

#include <type_traits>

#include "lcgtypes.h"

inline namespace lcgcpp {

// A 16-byte interface identifier.
struct LCIID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};

// True when both identifiers are the same.
inline bool LCSameIID(const LCIID& a, const LCIID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

const LCIID IID_LCIUnknown = {0x70E5D401, 0x94BA, 0x11D0, {0x98, 0xA8, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
const LCIID IID_LCIString = {0x4C474301, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
const LCIID IID_LCIValue = {0x4C474301, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
const LCIID IID_LCIArgument = {0x4C474301, 0, 0, {0, 0, 0, 0, 0, 0, 0, 3}};
const LCIID IID_LCIException = {0x4C474301, 0, 0, {0, 0, 0, 0, 0, 0, 0, 4}};
const LCIID IID_LCIDecimal = {0x4C474301, 0, 0, {0, 0, 0, 0, 0, 0, 0, 5}};
const LCIID IID_LCIDate = {0x4C474301, 0, 0, {0, 0, 0, 0, 0, 0, 0, 6}};
const LCIID IID_LCITime = {0x4C474301, 0, 0, {0, 0, 0, 0, 0, 0, 0, 7}};
const LCIID IID_LCIDateTime = {0x4C474301, 0, 0, {0, 0, 0, 0, 0, 0, 0, 8}};
const LCIID IID_LCIBlob = {0x4C474301, 0, 0, {0, 0, 0, 0, 0, 0, 0, 9}};
const LCIID IID_LCIArrayBoundsList = {0x4C474301, 0, 0, {0, 0, 0, 0, 0, 0, 0, 10}};
const LCIID IID_LCIArray = {0x4C474301, 0, 0, {0, 0, 0, 0, 0, 0, 0, 11}};
const LCIID IID_LCISession = {0x4C474301, 0, 0, {0, 0, 0, 0, 0, 0, 0, 12}};
const LCIID IID_LCIInstance = {0x4C474301, 0, 0, {0, 0, 0, 0, 0, 0, 0, 13}};

class LCIString;
class LCIValue;
class LCIDecimal;
class LCIDate;
class LCITime;
class LCIDateTime;
class LCIBlob;
class LCIArray;
class LCIArrayBoundsList;
class LCISession;
class LCIInstance;

class LCIUnknown {
public:
    // This object as the interface `iid` with one more reference, or out
    // null and LCRESULT_FAIL.
    virtual LCRESULT QueryInterface(const LCIID& iid, void** out) = 0;
    virtual LCULONG AddRef() = 0;   // the new count
    virtual LCULONG Release() = 0;  // the new count; 0 destroyed the object

protected:
    ~LCIUnknown() {}
};

// An unchangeable UTF-8 text.
class LCIString : public LCIUnknown {
public:
    // The characters, owned by the object and valid while it lives.
    virtual LCRESULT GetValue(LCCHAR** text) = 0;
    virtual LCRESULT GetLength(LCLONG* length) = 0;  // in bytes

protected:
    ~LCIString() {}
};

// A value of one of the value types, null until it is set. Number getters
// read any number value, converted as C converts; every other getter reads
// a value of its own type. A null value fails every getter except the
// instance getter, which answers a null instance. A setter makes the value
// of its own type. Interfaces are handed out with a new reference.
class LCIValue : public LCIUnknown {
public:
    virtual LCRESULT GetValueType(LCValueType* type) = 0;
    virtual LCRESULT IsNull(LCBOOL* flag) = 0;
    virtual LCRESULT SetNull() = 0;
    virtual LCRESULT CopyFrom(LCIValue* other) = 0;  // type and contents
    virtual LCRESULT GetValueAsBoolean(LCBOOL* out) = 0;
    virtual LCRESULT GetValueAsChar(LCCHAR* out) = 0;
    virtual LCRESULT GetValueAsShort(LCSHORT* out) = 0;
    virtual LCRESULT GetValueAsUShort(LCUSHORT* out) = 0;
    virtual LCRESULT GetValueAsLong(LCLONG* out) = 0;
    virtual LCRESULT GetValueAsULong(LCULONG* out) = 0;
    virtual LCRESULT GetValueAsFloat(LCFLOAT* out) = 0;
    virtual LCRESULT GetValueAsDouble(LCDOUBLE* out) = 0;
    virtual LCRESULT GetValueAsString(LCIString** out) = 0;
    virtual LCRESULT GetValueAsDecimal(LCIDecimal** out) = 0;
    virtual LCRESULT GetValueAsDate(LCIDate** out) = 0;
    virtual LCRESULT GetValueAsTime(LCITime** out) = 0;
    virtual LCRESULT GetValueAsDateTime(LCIDateTime** out) = 0;
    virtual LCRESULT GetValueAsBlob(LCIBlob** out) = 0;
    virtual LCRESULT GetValueAsInstance(LCIInstance** out) = 0;
    virtual LCRESULT GetValueAsArray(LCIArray** out) = 0;
    // Any interface value of type `type` (String to Array).
    virtual LCRESULT GetValueAsUnknown(LCValueType type, LCIUnknown** out) = 0;
    virtual LCRESULT SetValueFromBoolean(LCBOOL v) = 0;
    virtual LCRESULT SetValueFromChar(LCCHAR v) = 0;
    virtual LCRESULT SetValueFromShort(LCSHORT v) = 0;
    virtual LCRESULT SetValueFromUShort(LCUSHORT v) = 0;
    virtual LCRESULT SetValueFromLong(LCLONG v) = 0;
    virtual LCRESULT SetValueFromULong(LCULONG v) = 0;
    virtual LCRESULT SetValueFromFloat(LCFLOAT v) = 0;
    virtual LCRESULT SetValueFromDouble(LCDOUBLE v) = 0;
    // Interface setters fail for null, except the instance setter, which
    // stores a null instance.
    virtual LCRESULT SetValueFromString(LCIString* v) = 0;
    virtual LCRESULT SetValueFromDecimal(LCIDecimal* v) = 0;
    virtual LCRESULT SetValueFromDate(LCIDate* v) = 0;
    virtual LCRESULT SetValueFromTime(LCITime* v) = 0;
    virtual LCRESULT SetValueFromDateTime(LCIDateTime* v) = 0;
    virtual LCRESULT SetValueFromBlob(LCIBlob* v) = 0;
    virtual LCRESULT SetValueFromInstance(LCIInstance* v) = 0;
    virtual LCRESULT SetValueFromArray(LCIArray* v) = 0;
    virtual LCRESULT SetValueFromUnknown(LCValueType type, LCIUnknown* v) = 0;

    // An enumeration travels as an unsigned long and is read into the
    // enumeration itself, through its own underlying type, so a negative
    // item comes back as itself.
    template <class E, class = typename std::enable_if<std::is_enum<E>::value>::type>
    LCRESULT GetValueAsULong(E* out) {
        LCULONG value = 0;
        LCRESULT r = GetValueAsULong(&value);
        if (SUCCEEDED(r)) *out = static_cast<E>(static_cast<typename std::underlying_type<E>::type>(value));
        return r;
    }

protected:
    ~LCIValue() {}
};

// One argument of a script call: its value and how it is passed.
class LCIArgument : public LCIUnknown {
public:
    virtual LCRESULT GetValue(LCIValue** value) = 0;
    virtual LCRESULT GetConvention(LCArgCallConvention* convention) = 0;

protected:
    ~LCIArgument() {}
};

// What went wrong in a script call.
class LCIException : public LCIUnknown {
public:
    virtual LCRESULT GetDescription(LCIString** text) = 0;

protected:
    ~LCIException() {}
};

// A new string holding a copy of `text` (null gives "").
LCRESULT CreateLCIString(const LCCHAR* text, LCIString** out);
// A new null value of `type` belonging to `session` (may be null).
LCRESULT CreateLCIValue(LCValueType type, LCISession* session, LCIValue** out);
// A new argument holding `value` (one reference of its own).
LCRESULT CreateLCIArgument(LCIValue* value, LCArgCallConvention convention, LCIArgument** out);
// A new exception with the description `text`.
LCRESULT CreateLCIException(const LCCHAR* text, LCIException** out);

}  // namespace lcgcpp

#endif
