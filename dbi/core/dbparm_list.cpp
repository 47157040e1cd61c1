#include "dbi/core/dbparm_list.h"

#include <cstring>
#include <new>
#include <string>

#include "runcore/dbparm.h"
#include "runcore/heap.h"
#include "runcore/list.h"

namespace {

// How a key takes its value from a pair.
enum class ValueRule {
    kText,         // the text; a pair without text adds nothing
    kTrimmedText,  // the text with trailing blanks cut in the run-time's copy
    kNonZero,      // a nonzero number as decimal text; a text is ignored
    kPositive,     // a number above 0 as decimal text; a text is ignored
    kStaticBind,   // the text; without text, 0 gives "no"
    kDisableBind,  // the text; without text, 1 gives "yes"
    kTrimSpaces,   // the text; without text, 1 gives "yes" and 0 gives "no"
};

struct KeySpec {
    const char* name;
    ValueRule rule;
};

// The known keys, indexed by DBParmId.
const KeySpec kKeys[kDBParmCount] = {
    {"Driver", ValueRule::kTrimmedText},
    {"URL", ValueRule::kTrimmedText},
    {"Properties", ValueRule::kText},
    {"MsgTerse", ValueRule::kText},
    {"LCCatalogOwner", ValueRule::kText},
    {"Async", ValueRule::kNonZero},
    {"DBGetTime", ValueRule::kNonZero},
    {"NumericFormat", ValueRule::kText},
    {"IdentifierQuoteChar", ValueRule::kText},
    {"StaticBind", ValueRule::kStaticBind},
    {"DisableBind", ValueRule::kDisableBind},
    {"TrimSpaces", ValueRule::kTrimSpaces},
    {"DelimitIdentifier", ValueRule::kText},
    {"TableCriteria", ValueRule::kText},
    {"TraceFile", ValueRule::kText},
    {"Date", ValueRule::kText},
    {"DateTime", ValueRule::kText},
    {"Time", ValueRule::kText},
    {"CacheName", ValueRule::kText},
    {"GetConnectionOption", ValueRule::kText},
    {"ReleaseConnectionOption", ValueRule::kText},
    {"FormatArgsAsExp", ValueRule::kText},
    {"LoginTimeOut", ValueRule::kPositive},
};

// Compares two key names without regard to (ASCII) case.
bool SameKey(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// The value that a pair gives under `rule`; false when it gives none.
bool ValueOf(ValueRule rule, char* text, int32_t number, std::string* value) {
    switch (rule) {
        case ValueRule::kTrimmedText:
            if (!text) return false;
            lcstg_trim_right(text, ' ');
            *value = text;
            return true;
        case ValueRule::kText:
            if (!text) return false;
            *value = text;
            return true;
        case ValueRule::kNonZero:
            if (text || number == 0) return false;
            *value = std::to_string(number);
            return true;
        case ValueRule::kPositive:
            if (text || number <= 0) return false;
            *value = std::to_string(number);
            return true;
        case ValueRule::kStaticBind:
            if (text) { *value = text; return true; }
            if (number == 0) { *value = "no"; return true; }
            return false;
        case ValueRule::kDisableBind:
            if (text) { *value = text; return true; }
            if (number == 1) { *value = "yes"; return true; }
            return false;
        case ValueRule::kTrimSpaces:
            if (text) { *value = text; return true; }
            if (number == 1) { *value = "yes"; return true; }
            if (number == 0) { *value = "no"; return true; }
            return false;
    }
    return false;
}

}  // namespace

DBParmList::DBParmList(TransactionBlock* block) : Iterator(&Entries) {
    RuntimeList* pairs = nullptr;
    if (block && rtDbParmPairs(block, &pairs) == 0 && pairs) {
        for (void* p = lcstg_list_first(pairs); p; p = lcstg_list_next(pairs)) {
            auto* pair = static_cast<DbParmPair*>(p);
            AddPair(pair->Name, pair->Text, pair->Number);
        }
    }
    if (pairs) rtDbParmPairsFree(block, &pairs);
}

DBParmList::~DBParmList() {
    while (void* v = Entries.RemoveHead()) {
        auto* entry = static_cast<DBParmEntry*>(v);
        delete[] entry->value;
        delete entry;
    }
}

void DBParmList::AddPair(char* name, char* text, int32_t number) {
    if (!name) return;
    for (int32_t id = 0; id < kDBParmCount; ++id) {
        if (!SameKey(name, kKeys[id].name)) continue;
        // The first matching key decides, whether or not it gives a value.
        std::string value;
        if (!ValueOf(kKeys[id].rule, text, number, &value)) return;
        auto* entry = new (std::nothrow) DBParmEntry{id, new (std::nothrow) char[value.size() + 1]};
        if (!entry) return;
        if (!entry->value) {
            delete entry;
            return;
        }
        std::memcpy(entry->value, value.c_str(), value.size() + 1);
        if (!Entries.AddTail(entry)) {
            delete[] entry->value;
            delete entry;
        }
        return;
    }
}

const char* DBParmList::FindDBParm(int32_t id) {
    for (void* v = Iterator.First(); v; v = Iterator.Next()) {
        auto* entry = static_cast<DBParmEntry*>(v);
        if (entry->id == id) return entry->value;
    }
    return nullptr;
}

const char* DBParmList::KeyName(int32_t id) {
    return id >= 0 && id < kDBParmCount ? kKeys[id].name : nullptr;
}
