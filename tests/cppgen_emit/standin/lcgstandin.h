// A stand-in for the support library that generated proxy code is
// compiled against: the result type and its tests, the scalar types, the
// run-time interfaces the proxies call and the C++ wrapper classes they
// derive from or take as arguments. Declarations only: the emitter tests
// check that generated text is C++ that these interfaces accept.
#ifndef LCG_STANDIN_H
#define LCG_STANDIN_H

#include <cstddef>
#include <type_traits>

// ---- results and scalars ----

typedef long LCRESULT;                                    // result of every run-time call
#define LCRESULT_OK ((LCRESULT)0)                         // success
#define LCRESULT_FAIL ((LCRESULT)0x80004005L)             // general failure
#define SUCCEEDED(r) (((LCRESULT)(r)) >= 0)
#define FAILED(r) (((LCRESULT)(r)) < 0)

typedef int LCBOOL;
#define LCTRUE 1
#define LCFALSE 0
typedef char LCCHAR;
#define LCTEXT(text) text
typedef short LCSHORT;
typedef unsigned short LCUSHORT;
typedef long LCLONG;
typedef unsigned long LCULONG;
typedef float LCFLOAT;
typedef double LCDOUBLE;
typedef long LCINDEX;
typedef void LCVOID;

// Value types of CreateLCIValue.
enum LCValueType {
    LCValueTypeBoolean = 1,
    LCValueTypeChar,
    LCValueTypeShort,
    LCValueTypeUShort,
    LCValueTypeLong,
    LCValueTypeULong,
    LCValueTypeFloat,
    LCValueTypeDouble,
    LCValueTypeDecimal,
    LCValueTypeDate,
    LCValueTypeTime,
    LCValueTypeDateTime,
    LCValueTypeBlob,
    LCValueTypeInstance,
    LCValueTypeArray,
    LCValueTypeAny,
    LCValueTypeString
};

// How an argument is passed to a script.
enum LCArgCallConvention {
    LCArgCallConventionByReference,
    LCArgCallConventionByValue,
    LCArgCallConventionReadOnly
};

// Error codes a proxy reports through LastErrorMessage.
enum LCCPPErrorCode {
    LCCPP_ERR_INVALID_OBJECT = 1,
    LCCPP_ERR_INVALID_ARGUMENT,
    LCCPP_ERR_SESSION_FETCH_FAILED,
    LCCPP_ERR_PROPERTY_NAME_INTERFACE_CREATE_FAILED,
    LCCPP_ERR_PROPERTY_FETCH_FAILED,
    LCCPP_ERR_PROPERTY_VALUE_FETCH_FAILED,
    LCCPP_ERR_RETURN_VALUE_ASSIGNMENT_FAILED,
    LCCPP_ERR_PROPERTY_VALUE_INTERFACE_CREATE_FAILED,
    LCCPP_ERR_PROPERTY_VALUE_ASSIGNMENT_FAILED,
    LCCPP_ERR_PROPERTY_ASSIGNMENT_FAILED,
    LCCPP_ERR_ALLOCATION_FAILED,
    LCCPP_ERR_METHOD_NAME_INTERFACE_CREATE_FAILED,
    LCCPP_ERR_RETURN_VALUE_INTERFACE_CREATE_FAILED,
    LCCPP_ERR_ARGUMENT_VALUE_INTERFACE_CREATE_FAILED,
    LCCPP_ERR_ARGUMENT_VALUE_ASSIGNMENT_FAILED,
    LCCPP_ERR_ARGUMENT_INTERFACE_CREATE_FAILED,
    LCCPP_ERR_DO_METHOD_FAILED,
    LCCPP_ERR_REF_ARG_VALUE_FETCH_FAILED,
    LCCPP_ERR_REF_ARG_VALUE_ASSIGNMENT_FAILED,
    LCCPP_ERR_RETURN_VALUE_FETCH_FAILED
};

// ---- run-time interfaces ----

struct LCIUnknown {
    virtual unsigned long AddRef() = 0;
    virtual unsigned long Release() = 0;
};

struct LCIString : LCIUnknown {
    virtual LCRESULT GetValue(LCCHAR** text) = 0;
};
struct LCISession : LCIUnknown {};
struct LCIArrayBoundsList : LCIUnknown {};
struct LCIDecimal : LCIUnknown {};
struct LCIDate : LCIUnknown {};
struct LCITime : LCIUnknown {};
struct LCIDateTime : LCIUnknown {};
struct LCIBlob : LCIUnknown {};
struct LCIArgument : LCIUnknown {};
struct LCIInstance;
struct LCIArray;

struct LCIException : LCIUnknown {
    virtual LCRESULT GetDescription(LCIString** text) = 0;
};

struct LCIValue : LCIUnknown {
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
    // Enumerations travel as unsigned long values, and the generated code
    // reads them through the unsigned long accessor into the enumeration.
    template <class E, class = typename std::enable_if<std::is_enum<E>::value>::type>
    LCRESULT GetValueAsULong(E* out) {
        LCULONG value = 0;
        LCRESULT r = GetValueAsULong(&value);
        if (SUCCEEDED(r)) *out = static_cast<E>(value);
        return r;
    }
    virtual LCRESULT SetValueFromBoolean(LCBOOL v) = 0;
    virtual LCRESULT SetValueFromChar(LCCHAR v) = 0;
    virtual LCRESULT SetValueFromShort(LCSHORT v) = 0;
    virtual LCRESULT SetValueFromUShort(LCUSHORT v) = 0;
    virtual LCRESULT SetValueFromLong(LCLONG v) = 0;
    virtual LCRESULT SetValueFromULong(LCULONG v) = 0;
    virtual LCRESULT SetValueFromFloat(LCFLOAT v) = 0;
    virtual LCRESULT SetValueFromDouble(LCDOUBLE v) = 0;
    virtual LCRESULT SetValueFromString(LCIString* v) = 0;
    virtual LCRESULT SetValueFromDecimal(LCIDecimal* v) = 0;
    virtual LCRESULT SetValueFromDate(LCIDate* v) = 0;
    virtual LCRESULT SetValueFromTime(LCITime* v) = 0;
    virtual LCRESULT SetValueFromDateTime(LCIDateTime* v) = 0;
    virtual LCRESULT SetValueFromBlob(LCIBlob* v) = 0;
    virtual LCRESULT SetValueFromInstance(LCIInstance* v) = 0;
    virtual LCRESULT SetValueFromArray(LCIArray* v) = 0;
};

struct LCIInstance : LCIUnknown {
    virtual LCRESULT GetSession(LCISession** session) = 0;
    virtual LCRESULT GetProperty(LCIString* name, LCIValue** value) = 0;
    virtual LCRESULT SetProperty(LCIString* name, LCIValue* value) = 0;
    virtual LCRESULT DoMethod(LCIString* name, LCIArgument** arguments, LCINDEX count, LCIValue** result,
                              LCIException** exception, LCINDEX* badArgument) = 0;
};

struct LCIArray : LCIUnknown {
    virtual LCRESULT GetSession(LCISession** session) = 0;
    virtual LCRESULT GetValueAt(LCLONG* offsets, LCINDEX dims, LCIValue** value) = 0;
    virtual LCRESULT SetValueAt(LCLONG* offsets, LCINDEX dims, LCIValue* value) = 0;
};

LCRESULT CreateLCIString(const LCCHAR* text, LCIString** out);
LCRESULT CreateLCIValue(LCValueType type, LCISession* session, LCIValue** out);
LCRESULT CreateLCIArgument(LCIValue* value, LCArgCallConvention convention, LCIArgument** out);
LCRESULT CreateLCIArrayOfObject(LCIArrayBoundsList* bounds, LCIString* className, LCISession* session,
                                LCIArray** out);

// ---- C++ wrappers ----

// Holds one run-time interface.
class LCUnknown {
public:
    LCUnknown();
    LCUnknown(const LCUnknown& other);
    virtual ~LCUnknown();
    LCUnknown& operator=(const LCUnknown& other);
    LCIUnknown* GetInterface() const;

protected:
    void SetInterface(LCIUnknown* p);

private:
    LCIUnknown* interface_;
};

// The interface a wrapper holds (no new reference).
LCIUnknown* GetInterfaceFrom(const LCUnknown& object);
// Makes `object` hold `p`; LCTRUE on success.
LCBOOL SetInterfaceOn(LCUnknown& object, LCIUnknown* p);

class LCString : public LCUnknown {
public:
    LCString();
    LCString(const LCCHAR* text);
};
class LCSession : public LCUnknown {};
class LCDecimal : public LCUnknown {};
class LCDate : public LCUnknown {};
class LCTime : public LCUnknown {};
class LCDateTime : public LCUnknown {};
class LCBlob : public LCUnknown {};
class LCArrayBoundsList : public LCUnknown {};

LCSession GetMasterSession();

// An array of values of T.
template <class T>
class LCArray : public LCUnknown {
public:
    LCArray();
    explicit LCArray(const LCArrayBoundsList& boundsList);
    LCBOOL GetValueAt(LCLONG* pOffsets, LCLONG dims, T& value) const;
    LCBOOL SetValueAt(LCLONG* pOffsets, LCLONG dims, const T& value);

protected:
    LCIArray* GetArray() const;
};

// The array of a proxy class, whose members the generated source defines.
// A class template's members are defined for one type only in an explicit
// specialization of the class, which this declares (after the proxy class
// and before the generated source).
#define LCGEN_ARRAY_OF_PROXY(T)                                          \
    template <>                                                          \
    class LCArray<T> : public LCUnknown {                                \
    public:                                                              \
        LCArray() {}                                                     \
        explicit LCArray(const LCArrayBoundsList& boundsList);           \
        LCBOOL GetValueAt(LCLONG* pOffsets, LCLONG dims, T& value) const; \
        LCBOOL SetValueAt(LCLONG* pOffsets, LCLONG dims, const T& value); \
                                                                         \
    protected:                                                           \
        LCIArray* GetArray() const { return (LCIArray*)GetInterface(); } \
    };

// Base of every proxy: the run-time instance and its error reporting.
class LCInstance : public LCUnknown {
public:
    LCInstance(const LCInstance& other);
    virtual ~LCInstance();
    LCInstance& operator=(const LCInstance& other);
    void LastErrorMessage(long code);
    void LastErrorMessage(const LCCHAR* text);

protected:
    LCInstance(LCSession session, LCString className);
    LCInstance(const LCString& libraryPath, LCString className);
    LCIInstance* GetInstance() const;
};

#endif
