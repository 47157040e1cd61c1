// A connection's type lists without a VM: a block from the run-time's host
// side, an ExtensionBlock over a metadata wrapper of the built-in profile,
// the table's codes loaded once with the standard java.sql.Types values, and
// driver type records made by hand.
#ifndef LC_TESTS_TYPES_TYPE_SUPPORT_H
#define LC_TESTS_TYPES_TYPE_SUPPORT_H

#include <cstring>
#include <string>
#include <vector>

#include "dbi/core/extension_block.h"
#include "dbi/core/metadata.h"
#include "dbi/core/ptrlist.h"
#include "dbi/core/type_records.h"
#include "dbi/core/type_table.h"
#include "runcore/transaction_block.h"

namespace typetest {

// The java.sql.Types values of the table's fields.
struct StandardCode {
    const char* field;
    int32_t code;
};
const StandardCode kStandardCodes[] = {
    {"CHAR", 1},     {"NUMERIC", 2},      {"DECIMAL", 3},   {"INTEGER", 4},      {"SMALLINT", 5},
    {"FLOAT", 6},    {"REAL", 7},         {"DOUBLE", 8},    {"DATE", 91},        {"TIME", 92},
    {"TIMESTAMP", 93}, {"VARCHAR", 12},   {"LONGVARCHAR", -1}, {"BINARY", -2},   {"VARBINARY", -3},
    {"LONGVARBINARY", -4}, {"BIGINT", -5}, {"TINYINT", -6}, {"BIT", -7},
};

// How often the reader was asked, over the whole process.
inline int& ReaderCalls() {
    static int calls = 0;
    return calls;
}

inline bool ReadStandardCode(void*, const char* field, int32_t* code) {
    ++ReaderCalls();
    for (const StandardCode& s : kStandardCodes)
        if (std::strcmp(s.field, field) == 0) {
            *code = s.code;
            return true;
        }
    return false;
}

// Loads the table's codes (once per process).
inline void LoadStandardCodes() { dbi::LoadJdbcTypeCodes(&ReadStandardCode, nullptr); }

// A driver type as getTypeInfo gives it.
inline TypeInfoRecord* DriverType(const char* name, int16_t code, int32_t precision = 0,
                                  const char* createParams = "") {
    auto* r = new TypeInfoRecord();
    std::memset(r, 0, sizeof *r);
    std::strncpy(r->TYPE_NAME, name, sizeof r->TYPE_NAME - 1);
    std::strncpy(r->CREATE_PARAMS, createParams, sizeof r->CREATE_PARAMS - 1);
    r->DATA_TYPE = code;
    r->JdbcType = code;
    r->PRECISION = precision;
    return r;
}

// A block and a new connection's ExtensionBlock over a metadata wrapper of
// the built-in profile for `product`.
struct Connection {
    explicit Connection(const char* product = "NoSuchProduct") {
        LoadStandardCodes();
        tb = lchost_block_create(nullptr);
        ext = new ExtensionBlock(tb);
        ext->MetaData = (new CLCJdbcDatabaseMetaData("jdbc:test:x", "test driver", product, nullptr))->AddRef();
    }
    ~Connection() {
        delete ext;
        lchost_block_free(tb);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Maps and orders driver types as LoadTypeInfo does with records read.
    void Load(std::vector<TypeInfoRecord*> records) {
        PtrList local;
        int32_t order = 1000;
        for (TypeInfoRecord* r : records) {
            dbi::MapTypeInfo(ext, r, order++);
            local.AddTail(r);
        }
        dbi::OrderTypeInfo(ext, &local);
        while (void* r = local.RemoveHead()) delete static_cast<TypeInfoRecord*>(r);
    }
    // The names in TypeInfo, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (PtrListNode* n = ext->TypeInfo->head; n; n = n->next)
            names.push_back(static_cast<TypeInfoRecord*>(n->value)->TYPE_NAME);
        return names;
    }
    TypeInfoRecord* Type(const char* name) const {
        for (PtrListNode* n = ext->TypeInfo->head; n; n = n->next) {
            auto* r = static_cast<TypeInfoRecord*>(n->value);
            if (std::strcmp(r->TYPE_NAME, name) == 0) return r;
        }
        return nullptr;
    }
    // Adds a special type by its text.
    void Special(const char* text) { dbi::ParseSpecialDataTypes(text, ext->SpecialTypes); }

    TransactionBlock* tb;
    ExtensionBlock* ext;
};

template <typename T>
T Read(T value) {
    return value;
}

}  // namespace typetest

#endif
