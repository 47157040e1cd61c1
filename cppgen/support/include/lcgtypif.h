// The run-time's value-type interfaces: decimals, dates, times, date-times,
// blobs, array bounds and arrays.
#ifndef LCGTYPIF_H
#define LCGTYPIF_H

#include "lcgiunif.h"

inline namespace lcgcpp {

// A decimal number, kept as its text: an optional sign, digits and at most
// one decimal point.
class LCIDecimal : public LCIUnknown {
public:
    virtual LCRESULT GetText(LCIString** text) = 0;

protected:
    ~LCIDecimal() {}
};

class LCIDate : public LCIUnknown {
public:
    virtual LCRESULT GetDate(LCSHORT* year, LCSHORT* month, LCSHORT* day) = 0;

protected:
    ~LCIDate() {}
};

class LCITime : public LCIUnknown {
public:
    virtual LCRESULT GetTime(LCSHORT* hour, LCSHORT* minute, LCSHORT* second, LCLONG* microsecond) = 0;

protected:
    ~LCITime() {}
};

class LCIDateTime : public LCIUnknown {
public:
    virtual LCRESULT GetDate(LCSHORT* year, LCSHORT* month, LCSHORT* day) = 0;
    virtual LCRESULT GetTime(LCSHORT* hour, LCSHORT* minute, LCSHORT* second, LCLONG* microsecond) = 0;

protected:
    ~LCIDateTime() {}
};

// Bytes.
class LCIBlob : public LCIUnknown {
public:
    // The bytes, owned by the object, and their count.
    virtual LCRESULT GetBytes(const unsigned char** data, LCLONG* length) = 0;

protected:
    ~LCIBlob() {}
};

// The bounds of an array, one pair per dimension; an empty list makes a
// one-dimensional array without bounds that grows as it is written.
class LCIArrayBoundsList : public LCIUnknown {
public:
    virtual LCRESULT Add(LCLONG lower, LCLONG upper) = 0;  // fails when lower > upper
    virtual LCRESULT GetCount(LCLONG* count) = 0;
    virtual LCRESULT GetBounds(LCLONG index, LCLONG* lower, LCLONG* upper) = 0;

protected:
    ~LCIArrayBoundsList() {}
};

// An array of values of one type. An element is addressed by one offset
// per dimension, each within its bounds (from 1 up for an array without
// bounds). Reading gives a copy of the element; writing stores a copy,
// converted to the element type, and grows an array without bounds.
class LCIArray : public LCIUnknown {
public:
    virtual LCRESULT GetSession(LCISession** session) = 0;
    virtual LCRESULT GetElementType(LCValueType* type) = 0;
    virtual LCRESULT GetCount(LCLONG* count) = 0;  // elements held
    virtual LCRESULT GetValueAt(LCLONG* offsets, LCINDEX dims, LCIValue** value) = 0;
    virtual LCRESULT SetValueAt(LCLONG* offsets, LCINDEX dims, LCIValue* value) = 0;

protected:
    ~LCIArray() {}
};

LCRESULT CreateLCIDecimal(const LCCHAR* text, LCIDecimal** out);  // fails for a text that is no number
LCRESULT CreateLCIDate(LCSHORT year, LCSHORT month, LCSHORT day, LCIDate** out);
LCRESULT CreateLCITime(LCSHORT hour, LCSHORT minute, LCSHORT second, LCLONG microsecond, LCITime** out);
LCRESULT CreateLCIDateTime(LCIDate* date, LCITime* time, LCIDateTime** out);
LCRESULT CreateLCIBlob(const void* data, LCLONG length, LCIBlob** out);
LCRESULT CreateLCIArrayBoundsList(LCIArrayBoundsList** out);
// A new array of `type` values (not Instance) with the bounds given.
LCRESULT CreateLCIArrayOf(LCValueType type, LCIArrayBoundsList* bounds, LCISession* session, LCIArray** out);
// A new array of instances of the class `className` (null elements).
LCRESULT CreateLCIArrayOfObject(LCIArrayBoundsList* bounds, LCIString* className, LCISession* session,
                                LCIArray** out);

}  // namespace lcgcpp

#endif
