// LCGNameValueList: a list of named run-time values (the generator's
// option lists). The list holds one reference to each name and value.
#ifndef LC_CPPGEN_NAME_VALUE_LIST_H
#define LC_CPPGEN_NAME_VALUE_LIST_H

#include <cstdint>

#include "cppgen/linked_list.h"
#include "runcore/lcistring.h"
#include "runcore/lcivalue.h"

class LCGNameValueList {
public:
    LCGNameValueList() = default;
    // Copies add each pair of the source, in order, through Add.
    LCGNameValueList(const LCGNameValueList& other);
    LCGNameValueList& operator=(const LCGNameValueList& other);

    // Removes all pairs first.
    virtual ~LCGNameValueList();
    // Appends a pair, taking one reference to each; 0x80043C00 for a null
    // name or value, or when the pair cannot be stored. Repeats allowed.
    virtual int32_t Add(LCIString* name, LCIValue* value);
    // The value of the first pair whose name compares equal (CompareTo 0),
    // with a new reference; 0x80043C00 and `value` untouched when none.
    virtual int32_t Find(LCIString* name, LCIValue** value);
    // Releases every name and value and removes all pairs.
    virtual void RemoveAll();

private:
    struct Pair {
        LCIString* name;  // one reference
        LCIValue* value;  // one reference
    };

    // Adds every pair of `other` in order.
    void CopyFrom(const LCGNameValueList& other);

    LCGLinkedList pairs_;  // Pair* values, owned by this list
};

#endif
