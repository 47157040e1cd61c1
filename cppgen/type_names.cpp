// Type names of generated code.
#include "cppgen/type_names.h"

#include <cstring>
#include <new>
#include <string>

#include "cppgen/results.h"

namespace {

// One simple type of the run-time and its names in generated code.
struct SimpleType {
    // Lookup key for FindSimple; the comparison is case-sensitive, so "Integer" would not find the
    // "integer" row.
    const char* script;     // the run-time's type name
    const char* cpp;        // C++ type
    const char* iface;      // interface type
    // A null here makes GetValueTypeSuffix succeed without storing anything.
    const char* suffix;     // value-type suffix, null when none
    // Decides the answer of IsInterfaceType: true gives flag 0, false gives flag 1.
    bool scalar;            // held as a plain scalar
};

// Each row serves several mapper methods. For "integer", GetTypeName yields short,
// GetInterfaceTypeName LCSHORT and GetValueTypeSuffix Short. A new simple type needs a row here,
// or GetTypeName and GetInterfaceTypeName fail for it.
const SimpleType kSimpleTypes[] = {
    {"boolean", "int", "LCBOOL", "Boolean", true},
    {"character", "char", "LCCHAR", "Char", true},
    {"integer", "short", "LCSHORT", "Short", true},
    {"unsignedinteger", "unsigned short", "LCUSHORT", "UShort", true},
    // The run-time's long types are 32 bits wide; C++'s own may be wider.
    {"long", "LCLONG", "LCLONG", "Long", true},
    {"unsignedlong", "LCULONG", "LCULONG", "ULong", true},
    {"real", "float", "LCFLOAT", "Float", true},
    {"double", "double", "LCDOUBLE", "Double", true},
    {"decimal", "LCDecimal", "LCIDecimal", "Decimal", false},
    {"string", "LCString", "LCIString", "String", false},
    {"date", "LCDate", "LCIDate", "Date", false},
    {"time", "LCTime", "LCITime", "Time", false},
    {"datetime", "LCDateTime", "LCIDateTime", "DateTime", false},
    {"blob", "LCBlob", "LCIBlob", "Blob", false},
    {"", "void", "LCVOID", nullptr, true},
};

// The table row of a simple type's name (exact match), or null.
const SimpleType* FindSimple(const char* name) {
    for (const SimpleType& t : kSimpleTypes)
        if (std::strcmp(t.script, name) == 0) return &t;
    return nullptr;
}

// The type's name and category; the name's text stays valid while `name` lives.
int32_t NameAndCategory(LCITypeDef* type, lcg::Ref<LCIString>& name, const char** text, int32_t* category) {
    // The caller supplies `name` because the returned text points into that string object. A
    // successful GetName without an object counts as failure, and a null text becomes "", since
    // FindSimple passes it straight to strcmp.
    int32_t r = type->GetName(name.out());
    if (r < 0) return r;
    if (!name) return lcg::kFail;
    r = name->GetValue(text);
    if (r < 0) return r;
    if (!*text) *text = "";
    return type->GetCategory(category);
}

// Stores a new string of `text`.
int32_t Make(const char* text, LCIString** out) { return CreateLCIString(text, out); }

// The array kind of a variable counts as an array only for 1 and 2.
int32_t IsArray(LCIVariableDef* variable, bool* array) {
    // On failure *array is not written; callers test the result first.
    int32_t kind = 0;
    int32_t r = variable->GetArrayKind(&kind);
    if (r >= 0) *array = kind == 1 || kind == 2;
    return r;
}

}  // namespace

// ---- LCGTypeNameMapper ----

LCGTypeNameMapper::~LCGTypeNameMapper() = default;

// The base mapper knows no target language, so these three fail until a derived mapper such as
// LCCPPTypeNameMapper overrides them. The interface names, suffixes and flags below are shared.
int32_t LCGTypeNameMapper::GetClassName(LCITypeDef*, LCIString**) { return lcg::kFail; }
int32_t LCGTypeNameMapper::GetTypeName(LCITypeDef*, LCIString**) { return lcg::kFail; }
int32_t LCGTypeNameMapper::GetVariableTypeName(LCIVariableDef*, LCIString**) { return lcg::kFail; }

// Categories 1 and 2 are answered without the table. Any other type must have a row; an unknown
// name is a failure here, whereas GetValueTypeSuffix lets it pass.
int32_t LCGTypeNameMapper::GetInterfaceTypeName(LCITypeDef* type, LCIString** name) {
    if (!type || !name) return lcg::kFail;
    lcg::Ref<LCIString> own;
    const char* text = nullptr;
    int32_t category = 0;
    int32_t r = NameAndCategory(type, own, &text, &category);
    if (r < 0) return r;
    if (category == 1 || category == 2) return Make("LCIInstance", name);
    const SimpleType* simple = FindSimple(text);
    return simple ? Make(simple->iface, name) : lcg::kFail;
}

int32_t LCGTypeNameMapper::GetVariableInterfaceTypeName(LCIVariableDef* variable, LCIString** name) {
    if (!variable || !name) return lcg::kFail;
    bool array = false;
    int32_t r = IsArray(variable, &array);
    if (r < 0) return r;
    // Arrays are settled before the type is fetched, so an array of integer and an array of string
    // both give LCIArray.
    if (array) return Make("LCIArray", name);
    lcg::Ref<LCITypeDef> type;
    r = variable->GetTypeInfo(type.out());
    if (r < 0) return r;
    return GetInterfaceTypeName(type.get(), name);
}

// Success does not promise a suffix: for an unknown type, or a row with a null suffix, *suffix is
// left untouched. Callers should set it to null beforehand to tell the cases apart.
int32_t LCGTypeNameMapper::GetValueTypeSuffix(LCITypeDef* type, LCIString** suffix) {
    if (!type || !suffix) return lcg::kFail;
    lcg::Ref<LCIString> own;
    const char* text = nullptr;
    int32_t category = 0;
    int32_t r = NameAndCategory(type, own, &text, &category);
    if (r < 0) return r;
    if (category == 1) return Make("ULong", suffix);
    if (category == 2) return Make("Instance", suffix);
    const SimpleType* simple = FindSimple(text);
    if (!simple || !simple->suffix) return lcg::kOk;  // no suffix applies
    return Make(simple->suffix, suffix);
}

// An array always gets "Array", whatever its elements; a plain string variable goes on to the type
// and gets "String".
int32_t LCGTypeNameMapper::GetVariableValueTypeSuffix(LCIVariableDef* variable, LCIString** suffix) {
    if (!variable || !suffix) return lcg::kFail;
    bool array = false;
    int32_t r = IsArray(variable, &array);
    if (r < 0) return r;
    if (array) return Make("Array", suffix);
    lcg::Ref<LCITypeDef> type;
    r = variable->GetTypeInfo(type.out());
    if (r < 0) return r;
    return GetValueTypeSuffix(type.get(), suffix);
}

// Stores 1 for types held through an interface and 0 for plain values, so "decimal" gives 1 and
// "integer" 0. A category other than 0, 1 or 2 succeeds without writing *flag.
int32_t LCGTypeNameMapper::IsInterfaceType(LCITypeDef* type, int32_t* flag) {
    if (!type || !flag) return lcg::kFail;
    int32_t category = 0;
    int32_t r = type->GetCategory(&category);
    if (r < 0) return r;
    if (category == 1) {
        *flag = 0;
    } else if (category == 2) {
        *flag = 1;
    } else if (category == 0) {
        *flag = 1;
        lcg::Ref<LCIString> name;
        const char* text = nullptr;
        r = type->GetName(name.out());
        if (r >= 0 && name) r = name->GetValue(&text);
        // By now *flag is already 1, so its value means nothing when an error is returned.
        if (r < 0) return r;
        const SimpleType* simple = FindSimple(text ? text : "");
        // Only a known scalar clears the flag; a name missing from the table keeps 1.
        if (simple && simple->scalar) *flag = 0;
    }
    return lcg::kOk;
}

int32_t LCGTypeNameMapper::IsVariableInterfaceType(LCIVariableDef* variable, int32_t* flag) {
    if (!variable || !flag) return lcg::kFail;
    bool array = false;
    int32_t r = IsArray(variable, &array);
    if (r < 0) return r;
    // The array itself is the interface object, so even an array of a scalar type gives 1.
    if (array) {
        *flag = 1;
        return lcg::kOk;
    }
    lcg::Ref<LCITypeDef> type;
    r = variable->GetTypeInfo(type.out());
    if (r < 0) return r;
    return IsInterfaceType(type.get(), flag);
}

// ---- LCCPPTypeNameMapper ----

LCCPPTypeNameMapper::~LCCPPTypeNameMapper() = default;

// Reduces a qualified name to its last part. With "a`b'c" the text first moves past the backquote
// to "b'c", then past the last quote to "c"; "a`b" gives "b". Without a backquote the name is kept
// whole, quotes included.
int32_t LCCPPTypeNameMapper::GetClassName(LCITypeDef* type, LCIString** name) {
    if (!type || !name) return lcg::kFail;
    lcg::Ref<LCIString> own;
    const char* text = nullptr;
    int32_t r = type->GetName(own.out());
    if (r >= 0 && !own) r = lcg::kFail;
    if (r >= 0) r = own->GetValue(&text);
    if (r < 0) return r;
    if (!text) text = "";
    if (const char* back = std::strchr(text, '`')) {
        text = back + 1;
        while (const char* quote = std::strchr(text, '\'')) text = quote + 1;
    }
    // The text still points into `own`, which therefore has to live until the new string is made.
    return Make(text, name);
}

// Category 2 gives the class name with classPrefix_ in front: prefix "T" and name "a`b'c" give
// "Tc". Category 1 keeps its raw name, with neither prefix nor shortening. Everything else is
// looked up in the table and fails if absent.
int32_t LCCPPTypeNameMapper::GetTypeName(LCITypeDef* type, LCIString** name) {
    if (!type || !name) return lcg::kFail;
    lcg::Ref<LCIString> own;
    const char* text = nullptr;
    int32_t category = 0;
    int32_t r = type->GetCategory(&category);
    if (r < 0) return r;
    if (category == 2) {
        if (classPrefix_.empty()) return GetClassName(type, name);
        lcg::Ref<LCIString> raw;
        r = GetClassName(type, raw.out());
        if (r >= 0) r = raw->GetValue(&text);
        if (r < 0) return r;
        // Joining the strings can throw; the exception is turned into a result code, as callers of
        // this method check only that.
        try {
            return Make((classPrefix_ + (text ? text : "")).c_str(), name);
        } catch (const std::bad_alloc&) {
            return lcg::kFail;
        }
    }
    r = type->GetName(own.out());
    if (r >= 0 && !own) r = lcg::kFail;
    if (r >= 0) r = own->GetValue(&text);
    if (r < 0) return r;
    if (!text) text = "";
    if (category == 1) return Make(text, name);
    const SimpleType* simple = FindSimple(text);
    return simple ? Make(simple->cpp, name) : lcg::kFail;
}

// The declaration type is composed in a growing text, so a long element
// name is never cut.
int32_t LCCPPTypeNameMapper::GetVariableTypeName(LCIVariableDef* variable, LCIString** name) {
    if (!variable || !name) return lcg::kFail;
    bool array = false;
    int32_t r = IsArray(variable, &array);
    if (r < 0) return r;
    lcg::Ref<LCITypeDef> type;
    r = variable->GetTypeInfo(type.out());
    if (r >= 0 && !type) r = lcg::kFail;
    if (r < 0) return r;
    // The element type is resolved for arrays too, so an array of an unmapped type fails here,
    // although GetVariableInterfaceTypeName would still answer LCIArray.
    lcg::Ref<LCIString> element;
    r = GetTypeName(type.get(), element.out());
    if (r < 0) return r;
    const char* text = nullptr;
    r = element->GetValue(&text);
    if (r < 0) return r;
    if (!array) return Make(text ? text : "", name);
    try {
        // An array of long becomes LCArray<LCLONG>; a plain long variable has already returned as
        // LCLONG.
        std::string composed = std::string("LCArray<") + (text ? text : "") + ">";
        return Make(composed.c_str(), name);
    } catch (const std::bad_alloc&) {
        return lcg::kFail;
    }
}
