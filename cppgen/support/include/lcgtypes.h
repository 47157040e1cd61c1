// Scalar types, result codes and enumerations of the run-time's C++
// support library, the first header every generated proxy file includes.
//
// A result is 32 bits wide, as the run-time's own are, so a failure code
// (its top bit set) reads as a negative number on every platform.
#ifndef LCGTYPES_H
#define LCGTYPES_H

#include <cstddef>
#include <cstdint>

typedef std::int32_t LCRESULT;                          // result of every run-time call
#define LCRESULT_OK ((LCRESULT)0)                       // success
#define LCRESULT_FAIL ((LCRESULT)0x80004005u)           // general failure
#define SUCCEEDED(r) (((LCRESULT)(r)) >= 0)
#define FAILED(r) (((LCRESULT)(r)) < 0)

typedef std::int32_t LCBOOL;                            // nonzero for true
#define LCTRUE 1
#define LCFALSE 0

typedef char LCCHAR;                                    // a character of UTF-8 text
#define LCTEXT(text) text
typedef std::int16_t LCSHORT;                           // integer
typedef std::uint16_t LCUSHORT;                         // unsignedinteger
typedef std::int32_t LCLONG;                            // long
typedef std::uint32_t LCULONG;                          // unsignedlong
typedef float LCFLOAT;                                  // real
typedef double LCDOUBLE;                                // double
typedef std::int32_t LCINDEX;                           // a count or position
typedef void LCVOID;                                    // no value

// Value types of CreateLCIValue; an enumeration travels as ULong.
enum LCValueType {
    LCValueTypeBoolean = 1,
    LCValueTypeChar = 2,
    LCValueTypeShort = 3,
    LCValueTypeUShort = 4,
    LCValueTypeLong = 5,
    LCValueTypeULong = 6,
    LCValueTypeFloat = 7,
    LCValueTypeDouble = 8,
    LCValueTypeDecimal = 9,
    LCValueTypeDate = 10,
    LCValueTypeTime = 11,
    LCValueTypeDateTime = 12,
    LCValueTypeBlob = 13,
    LCValueTypeInstance = 14,
    LCValueTypeArray = 15,
    LCValueTypeAny = 16,
    LCValueTypeString = 17
};

// How a script argument is passed.
enum LCArgCallConvention {
    LCArgCallConventionByReference = 0,  // the script's changes reach the caller
    LCArgCallConventionByValue = 1,      // the script works on a copy
    LCArgCallConventionReadOnly = 2      // the script may not change it
};

// How the application's libraries are deployed.
enum LCLibraryType {
    LCLibraryTypePCode,        // ".lcd" files
    LCLibraryTypeMachineCode   // ".dll" files
};

#endif
