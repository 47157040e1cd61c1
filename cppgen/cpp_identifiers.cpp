// Identifier checks of the names the generated C++ text uses.
#include "cppgen/cpp_identifiers.h"

#include <cstdint>
#include <iterator>

namespace lcg {

namespace {

// The keywords and alternative tokens of C++ up to C++20: none of them can
// name anything in the proxies.
const char* const kKeywords[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
    "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
    "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
    "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
    "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
    "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
};

// Macros that the generated text sees through the support headers and the
// standard ones: a name equal to one is replaced before it is compiled.
const char* const kMacros[] = {
    "NULL", "LCTEXT", "SUCCEEDED", "FAILED", "LCRESULT_OK", "LCRESULT_FAIL", "LCTRUE", "LCFALSE",
    // The support headers' include guards and the source's own switch.
    "LCGCLSIF_H", "LCGCPPRT_CPP", "LCGCPPRT_H", "LCGIUNIF_H", "LCGRESLT_H", "LCGRUNIF_H", "LCGTYPES_H",
    "LCGTYPIF_H", "LCGUTIL_H", "LCGEN_EXPLICIT_ARRAY_INSTANTIATIONS_NEEDED",
};

// What the support library declares in the scope of the generated files
// (types, functions, constants): a class, enumeration, item, member or
// argument of one of these names would clash with it or hide it.
const char* const kSupportNames[] = {
    "lcgcpp", "LCUnknown", "LCString", "LCSession", "LCDecimal", "LCDate", "LCTime", "LCDateTime", "LCBlob",
    "LCArrayBoundsList", "LCArrayElement", "LCScalarElement", "LCWrapperElement", "LCArray", "LCInstance", "LCIID",
    "LCIUnknown", "LCIString", "LCIValue", "LCIDecimal", "LCIDate", "LCITime", "LCIDateTime", "LCIBlob", "LCIArray",
    "LCIArrayBoundsList", "LCISession", "LCIInstance", "LCIArgument", "LCIException", "LCCPPErrorCode", "LCRESULT",
    "LCBOOL", "LCCHAR", "LCSHORT", "LCUSHORT", "LCLONG", "LCULONG", "LCFLOAT", "LCDOUBLE", "LCINDEX", "LCVOID",
    "LCValueType", "LCArgCallConvention", "LCLibraryType", "LCScriptBody", "LCRegisterScriptBody",
    "GetInterfaceFrom", "SetInterfaceOn", "GetMasterSession", "LCSameIID", "CreateLCIString", "CreateLCIValue",
    "CreateLCIArgument", "CreateLCIException", "LCCPPErrorText", "CreateLCIDecimal", "CreateLCIDate",
    "CreateLCITime", "CreateLCIDateTime", "CreateLCIBlob", "CreateLCIArrayBoundsList", "CreateLCIArrayOf",
    "CreateLCIArrayOfObject", "LCSetApplication", "LCMasterSessionError", "LCReleaseMasterSession",
    "LCLiveObjectCount", "IID_LCIUnknown", "IID_LCIString", "IID_LCIValue", "IID_LCIArgument", "IID_LCIException",
    "IID_LCIDecimal", "IID_LCIDate", "IID_LCITime", "IID_LCIDateTime", "IID_LCIBlob", "IID_LCIArrayBoundsList",
    "IID_LCIArray", "IID_LCISession", "IID_LCIInstance", "LCArgCallConventionByReference",
    "LCArgCallConventionByValue", "LCArgCallConventionReadOnly", "LCCPP_ERR_NONE", "LCCPP_ERR_ALLOCATION_FAILED",
    "LCCPP_ERR_ARGUMENT_INTERFACE_CREATE_FAILED", "LCCPP_ERR_ARGUMENT_VALUE_ASSIGNMENT_FAILED",
    "LCCPP_ERR_ARGUMENT_VALUE_INTERFACE_CREATE_FAILED", "LCCPP_ERR_DO_METHOD_FAILED", "LCCPP_ERR_INVALID_ARGUMENT",
    "LCCPP_ERR_INVALID_OBJECT", "LCCPP_ERR_METHOD_NAME_INTERFACE_CREATE_FAILED",
    "LCCPP_ERR_PROPERTY_ASSIGNMENT_FAILED", "LCCPP_ERR_PROPERTY_FETCH_FAILED",
    "LCCPP_ERR_PROPERTY_NAME_INTERFACE_CREATE_FAILED", "LCCPP_ERR_PROPERTY_VALUE_ASSIGNMENT_FAILED",
    "LCCPP_ERR_PROPERTY_VALUE_FETCH_FAILED", "LCCPP_ERR_PROPERTY_VALUE_INTERFACE_CREATE_FAILED",
    "LCCPP_ERR_REF_ARG_VALUE_ASSIGNMENT_FAILED", "LCCPP_ERR_REF_ARG_VALUE_FETCH_FAILED",
    "LCCPP_ERR_RETURN_VALUE_ASSIGNMENT_FAILED", "LCCPP_ERR_RETURN_VALUE_FETCH_FAILED", "LCCPP_ERR_RETURN_VALUE_INTERFACE_CREATE_FAILED",
    "LCCPP_ERR_SESSION_FETCH_FAILED", "LCLibraryTypePCode", "LCLibraryTypeMachineCode", "LCValueTypeAny",
    "LCValueTypeArray", "LCValueTypeBlob", "LCValueTypeBoolean", "LCValueTypeChar", "LCValueTypeDate",
    "LCValueTypeDateTime", "LCValueTypeDecimal", "LCValueTypeDouble", "LCValueTypeFloat", "LCValueTypeInstance",
    "LCValueTypeLong", "LCValueTypeShort", "LCValueTypeString", "LCValueTypeTime", "LCValueTypeULong",
    "LCValueTypeUShort",
};

// What the standard headers that the support library includes declare
// outside namespace std, and std itself: a class, enumeration or item of
// one of these names would clash with it.
const char* const kStandardNames[] = {
    "std", "size_t", "ptrdiff_t", "max_align_t", "nullptr_t", "intptr_t", "uintptr_t", "intmax_t",
    "uintmax_t", "int8_t", "uint8_t", "int_least8_t", "uint_least8_t", "int_fast8_t", "uint_fast8_t", "int16_t",
    "uint16_t", "int_least16_t", "uint_least16_t", "int_fast16_t", "uint_fast16_t", "int32_t", "uint32_t",
    "int_least32_t", "uint_least32_t", "int_fast32_t", "uint_fast32_t", "int64_t", "uint64_t", "int_least64_t",
    "uint_least64_t", "int_fast64_t", "uint_fast64_t",
    // The Windows target's headers declare these beside them.
    "ssize_t", "rsize_t", "wint_t", "wctype_t", "errno_t", "time_t", "va_list", "pthreadlocinfo", "pthreadmbcinfo",
    "threadlocaleinfostruct", "threadmbcinfostruct", "threadlocinfo", "localeinfo_struct", "tagLC_ID", "LC_ID",
    "LPLC_ID",
};

// What the generated source and the support library's part of it declare
// in the files' scope: a class, enumeration or item of one of these names
// would clash with it.
const char* const kSourceNames[] = {
    "pszAPPNAME", "pszLIBRARYLIST", "eLIBRARYTYPE", "LCApplicationRegistrar", "lcg__APPLICATION",
};

// The macros of <cstdint> and <cstddef> on both targets, and those that
// the compilers define themselves.
const char* const kStandardMacros[] = {
    "offsetof",
    "INTPTR_MIN", "INTPTR_MAX", "UINTPTR_MAX", "INTMAX_MIN", "INTMAX_MAX", "UINTMAX_MAX", "PTRDIFF_MIN",
    "PTRDIFF_MAX", "SIZE_MAX", "SIG_ATOMIC_MIN", "SIG_ATOMIC_MAX", "WCHAR_MIN", "WCHAR_MAX", "WINT_MIN", "WINT_MAX",
    "INTMAX_C", "UINTMAX_C", "INT8_MIN", "INT8_MAX", "UINT8_MAX", "INT_LEAST8_MIN", "INT_LEAST8_MAX",
    "UINT_LEAST8_MAX", "INT_FAST8_MIN", "INT_FAST8_MAX", "UINT_FAST8_MAX", "INT8_C", "UINT8_C", "INT16_MIN",
    "INT16_MAX", "UINT16_MAX", "INT_LEAST16_MIN", "INT_LEAST16_MAX", "UINT_LEAST16_MAX", "INT_FAST16_MIN",
    "INT_FAST16_MAX", "UINT_FAST16_MAX", "INT16_C", "UINT16_C", "INT32_MIN", "INT32_MAX", "UINT32_MAX",
    "INT_LEAST32_MIN", "INT_LEAST32_MAX", "UINT_LEAST32_MAX", "INT_FAST32_MIN", "INT_FAST32_MAX", "UINT_FAST32_MAX",
    "INT32_C", "UINT32_C", "INT64_MIN", "INT64_MAX", "UINT64_MAX", "INT_LEAST64_MIN", "INT_LEAST64_MAX",
    "UINT_LEAST64_MAX", "INT_FAST64_MIN", "INT_FAST64_MAX", "UINT_FAST64_MAX", "INT64_C", "UINT64_C",
    "INT8_WIDTH", "UINT8_WIDTH", "INT16_WIDTH", "UINT16_WIDTH", "INT32_WIDTH", "UINT32_WIDTH", "INT64_WIDTH",
    "UINT64_WIDTH", "INT_LEAST8_WIDTH", "UINT_LEAST8_WIDTH", "INT_LEAST16_WIDTH", "UINT_LEAST16_WIDTH",
    "INT_LEAST32_WIDTH", "UINT_LEAST32_WIDTH", "INT_LEAST64_WIDTH", "UINT_LEAST64_WIDTH", "INT_FAST8_WIDTH",
    "UINT_FAST8_WIDTH", "INT_FAST16_WIDTH", "UINT_FAST16_WIDTH", "INT_FAST32_WIDTH", "UINT_FAST32_WIDTH",
    "INT_FAST64_WIDTH", "UINT_FAST64_WIDTH", "INTPTR_WIDTH", "UINTPTR_WIDTH", "INTMAX_WIDTH", "UINTMAX_WIDTH",
    "PTRDIFF_WIDTH", "SIG_ATOMIC_WIDTH", "SIZE_WIDTH", "WCHAR_WIDTH", "WINT_WIDTH",
    // Those of the Windows target's headers.
    "errno", "UNALIGNED", "NOMINMAX", "USE___UUIDOF", "WIDL_EXPLICIT_AGGREGATE_RETURNS", "MINGW_DDK_H",
    "MINGW_HAS_DDK_H", "MINGW_HAS_SECURE_API", "MINGW_SDK_INIT", "DUMMYSTRUCTNAME", "DUMMYSTRUCTNAME1",
    "DUMMYSTRUCTNAME2", "DUMMYSTRUCTNAME3", "DUMMYSTRUCTNAME4", "DUMMYSTRUCTNAME5", "DUMMYUNIONNAME",
    "DUMMYUNIONNAME1", "DUMMYUNIONNAME2", "DUMMYUNIONNAME3", "DUMMYUNIONNAME4", "DUMMYUNIONNAME5",
    "DUMMYUNIONNAME6", "DUMMYUNIONNAME7", "DUMMYUNIONNAME8", "DUMMYUNIONNAME9",
    // What the compilers' own GNU dialects (their default) define.
    "linux", "unix", "i386", "WIN32", "WINNT",
};

// The members of the proxies' base class: a function of one of these names
// would hide what the generated code and its users call.
const char* const kBaseMembers[] = {
    "LCInstance", "LastErrorMessage", "LastError", "LastErrorCode", "ClassName", "Accepts", "GetInstance",
    "InterfaceId", "Create", "IsNull", "GetInterface", "SetInterface", "TakeInterface",
};

// What a method or accessor body declares or calls besides the arguments.
const char* const kBodyNames[] = {
    "lc__RESULT", "lc__result", "lc__BADPARMINDEX", "lc__ARGCOUNT", "lc__INDEX", "plc__INSTANCE", "plc__NAME",
    "plc__VALUE", "plc__SESSION", "plc__EXCEPTION", "plc__MESSAGE", "pszlc__MESSAGE", "plc__result",
    "pplc__ARGUMENTS", "pplc__ARGVALUES", "GetInstance", "LastErrorMessage", "GetInterfaceFrom", "SetInterfaceOn",
    "CreateLCIString", "CreateLCIValue", "CreateLCIArgument",
};

template <std::size_t N>
bool OneOf(const char* const (&names)[N], const std::string& name) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Code-point ranges of letters that every compiler that takes UTF-8
// identifiers takes, at the start and inside a name: accented Latin,
// Greek, Cyrillic, Armenian, Hebrew, Arabic, the Japanese kana, the common
// Han ideographs and Hangul. Other characters (symbols, emoji, punctuation
// of any script) are refused, since compilers differ on them.
struct Range {
    uint32_t first, last;
};
const Range kLetters[] = {
    {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x024F}, {0x0386, 0x0386}, {0x0388, 0x038A},
    {0x038C, 0x038C}, {0x038E, 0x03A1}, {0x03A3, 0x03CE}, {0x0400, 0x0481}, {0x048A, 0x052F},
    {0x0531, 0x0556}, {0x0561, 0x0586}, {0x05D0, 0x05EA}, {0x0620, 0x064A}, {0x1E00, 0x1EFF},
    {0x3041, 0x3096}, {0x30A1, 0x30FA}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3},
};
// Combining accents, taken inside a name only.
const Range kMarks[] = {{0x0300, 0x036F}};

template <std::size_t N>
bool InRanges(const Range (&ranges)[N], uint32_t c) {
    for (const Range& r : ranges)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

// Decodes the UTF-8 character at `i` into `c` and moves `i` past it;
// false for a byte sequence that is not UTF-8.
bool NextCodePoint(const std::string& s, std::size_t& i, uint32_t& c) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || i + static_cast<std::size_t>(more) >= s.size() + (more == 0 ? 1 : 0)) return false;
    c = more == 0 ? b : more == 1 ? (b & 0x1Fu) : more == 2 ? (b & 0x0Fu) : (b & 0x07u);
    for (int k = 1; k <= more; ++k) {
        const unsigned char n = static_cast<unsigned char>(s[i + k]);
        if ((n & 0xC0) != 0x80) return false;
        c = (c << 6) | (n & 0x3Fu);
    }
    static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(more) + 1;
    return true;
}

}  // namespace

std::string IdentifierProblem(const std::string& name, bool global) {
    if (name.empty()) return "is empty";
    if (OneOf(kKeywords, name)) return "is a C++ keyword";
    if (OneOf(kMacros, name) || OneOf(kStandardMacros, name)) return "is a macro of the generated code";
    if (OneOf(kSupportNames, name)) return "is a name of the C++ support library";
    if (global && OneOf(kStandardNames, name)) return "is a name of the C++ standard library";
    if (global && OneOf(kSourceNames, name)) return "is a name of the generated code itself";
    for (std::size_t i = 0; i < name.size();) {
        const bool first = i == 0;
        uint32_t c = 0;
        if (!NextCodePoint(name, i, c)) return "is not valid UTF-8";
        const bool ascii = c < 0x80;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (ascii && (letter || (digit && !first))) continue;
        if (ascii && digit) return "starts with a digit";
        if (!ascii && (InRanges(kLetters, c) || (!first && InRanges(kMarks, c)))) continue;
        return "holds a character that C++ identifiers cannot hold";
    }
    return std::string();
}

bool IsBodyName(const std::string& name) { return OneOf(kBodyNames, name); }

bool IsBaseMember(const std::string& name) { return OneOf(kBaseMembers, name); }

std::set<std::string> BodyNames() { return std::set<std::string>(std::begin(kBodyNames), std::end(kBodyNames)); }

std::string LocalName(const std::string& base, std::set<std::string>& taken) {
    std::string name = base;
    for (int n = 2; taken.count(name); ++n) name = base + "_" + std::to_string(n);
    taken.insert(name);
    return name;
}

}  // namespace lcg
