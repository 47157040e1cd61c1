// LCGNameValueList: named run-time values.
#include "cppgen/name_value_list.h"

#include <new>

#include "cppgen/results.h"

LCGNameValueList::LCGNameValueList(const LCGNameValueList& other) { CopyFrom(other); }

// Assignment to itself does nothing; otherwise the pairs are replaced.
LCGNameValueList& LCGNameValueList::operator=(const LCGNameValueList& other) {
    if (this != &other) {
        RemoveAll();
        CopyFrom(other);
    }
    return *this;
}

LCGNameValueList::~LCGNameValueList() { RemoveAll(); }

// Walks the source's pairs (its cursor is the only state that changes).
void LCGNameValueList::CopyFrom(const LCGNameValueList& other) {
    LCGLinkedList& source = const_cast<LCGLinkedList&>(other.pairs_);
    for (void* p = source.GetFirst(); p; p = source.GetNext()) {
        Pair* pair = static_cast<Pair*>(p);
        Add(pair->name, pair->value);
    }
}

// Stores a new pair holding one reference to each part.
int32_t LCGNameValueList::Add(LCIString* name, LCIValue* value) {
    if (!name || !value) return lcg::kFail;
    name->AddRef();
    value->AddRef();
    Pair* pair = new (std::nothrow) Pair{name, value};
    if (!pair || pairs_.Add(pair) < 0) {
        delete pair;
        name->Release();
        value->Release();
        return lcg::kFail;
    }
    return lcg::kOk;
}

// Finds the first pair named `name`.
int32_t LCGNameValueList::Find(LCIString* name, LCIValue** value) {
    if (!name) return lcg::kFail;
    for (void* p = pairs_.GetFirst(); p; p = pairs_.GetNext()) {
        Pair* pair = static_cast<Pair*>(p);
        int32_t order = 1;
        if (name->CompareTo(pair->name, &order) < 0 || order != 0) continue;
        if (value) {
            *value = pair->value;
            pair->value->AddRef();
        }
        return lcg::kOk;
    }
    return lcg::kFail;
}

// Releases and removes every pair.
void LCGNameValueList::RemoveAll() {
    while (void* p = pairs_.GetFirst()) {
        Pair* pair = static_cast<Pair*>(p);
        pairs_.Remove(pair);
        pair->name->Release();
        pair->value->Release();
        delete pair;
    }
}
