// What the browser plug-in and the run-time exchange: result codes, the
// run-time's value and argument records, the session header, and the two
// reference-counted service interfaces the plug-in hands to the run-time.
//
// The records are binary layouts of the run-time. Fields that hold an
// address are pointer-wide; the 32-bit offsets are pinned below.
#ifndef LC_RUNCORE_PLUGIN_SERVICES_H
#define LC_RUNCORE_PLUGIN_SERVICES_H

#include <cstddef>
#include <cstdint>

#include "platform/export.h"

extern "C" {

typedef std::int32_t LCResult;

// COM-style results used across the plug-in boundary.
#define LC_S_OK ((LCResult)0)
#define LC_E_FAIL ((LCResult)0x80004005u)
#define LC_E_NOINTERFACE ((LCResult)0x80004002u)

// An interface id (never matched: every QueryInterface answers E_NOINTERFACE).
typedef struct LCInterfaceId {
    std::uint32_t data1;     // first group of the id
    std::uint16_t data2;     // second group
    std::uint16_t data3;     // third group
    std::uint8_t data4[8];   // last eight bytes
} LCInterfaceId;

// The run-time's session record, as far as the plug-in reads it.
typedef struct LCRtSessionHeader {
    unsigned char reserved[16];  // the run-time's own words
    void* storage;               // storage handle taken by lcstg_strdup and osFileOpenRead
} LCRtSessionHeader;

#pragma pack(push, 1)

// A run-time value: passed to ob_set_field and written into array elements.
typedef struct LCRtValue {
    std::uintptr_t data;   // the value: a number, a text copy, an array or an object
    std::uint16_t flags;   // the run-time's value flags
    std::uint16_t type;    // the run-time's value type
} LCRtValue;

// The argument record filled by ob_inet_binary_arg.
typedef struct LCRtInetArgument {
    std::uint32_t handle;  // first word: the run-time's handle of the binary value
    std::uint32_t length;  // bytes in the value
    void* bytes;           // the run-time's copy of the bytes
} LCRtInetArgument;

// The 16-byte record passed by value to rtRoutineExecByName.
typedef struct LCRtRoutineTarget {
    std::uint32_t argument;  // first word of the argument record
    std::uintptr_t object;   // the object whose routine runs
    std::uint32_t reserved1; // 0
    std::uint32_t reserved2; // 0
} LCRtRoutineTarget;

#pragma pack(pop)

}  // extern "C"

// Value flags and types the plug-in writes.
enum : std::uint16_t {
    kLCRtFlagsInteger = 0x0500,
    kLCRtFlagsStringElement = 0x0D00,
    kLCRtFlagsStringArray = 0x2D00,
    kLCRtFlagsObject = 0x1D00,
    kLCRtTypeInteger = 1,
    kLCRtTypeString = 6,
    kLCRtTypeObject = 10,
};
// Element type word of an array of strings (flags 0xFFFF, type 6).
enum : std::uint32_t { kLCRtStringArrayElementType = 0x0006FFFFu };

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(LCRtSessionHeader, storage) == 16, "storage handle at offset 16");
static_assert(sizeof(LCRtValue) == 8 && offsetof(LCRtValue, flags) == 4 &&
                  offsetof(LCRtValue, type) == 6, "32-bit value record");
static_assert(sizeof(LCRtRoutineTarget) == 16, "16-byte routine record");
#else
static_assert(offsetof(LCRtSessionHeader, storage) == 16, "storage handle at offset 16");
static_assert(sizeof(LCRtValue) == 12 && offsetof(LCRtValue, flags) == 8 &&
                  offsetof(LCRtValue, type) == 10, "widened value record");
static_assert(sizeof(LCRtRoutineTarget) == 20, "widened routine record");
#endif

// The context-service object handed to FN_PluginStart. Slots: QueryInterface,
// AddRef, Release, GetContextService, deleting destructor.
class LCIContextServiceProvider {
public:
    virtual LCResult LC_CALL QueryInterface(const LCInterfaceId* iid, void** out) = 0;
    virtual std::uint32_t LC_CALL AddRef() = 0;
    virtual std::uint32_t LC_CALL Release() = 0;
    // Makes the run-time object of service `name` ("Keyword",
    // "ContextInformation" or "Internet", any case) into *instance.
    virtual LCResult GetContextService(void* session, const char* name, std::uint32_t unused,
                                       void** instance) = 0;
protected:
    virtual ~LCIContextServiceProvider() {}
};

// The Internet service held by the run-time's "Inet" object. Slots:
// QueryInterface, AddRef, Release, FetchUrl, PostUrl, NavigateTop,
// DeliverData, deleting destructor.
class LCIInternetService {
public:
    virtual LCResult LC_CALL QueryInterface(const LCInterfaceId* iid, void** out) = 0;
    virtual std::uint32_t LC_CALL AddRef() = 0;
    virtual std::uint32_t LC_CALL Release() = 0;
    // Asks the browser for `url`; the answer goes to `result`'s "InternetData".
    virtual LCResult FetchUrl(void* session, const char* url, void* result) = 0;
    // Posts `headers` (may be empty) and `length` bytes of `data` to `url`.
    virtual LCResult PostUrl(void* session, const char* url, const void* data,
                             std::uint32_t length, const char* headers, void* result) = 0;
    // Shows `url` in the browser's top frame.
    virtual LCResult NavigateTop(void* session, const char* url) = 0;
    // Hands a finished answer to `result`'s "InternetData".
    virtual LCResult DeliverData(const char* url, const void* data, std::uint32_t length,
                                 const char* fileName, void* result, void* receiver) = 0;
protected:
    virtual ~LCIInternetService() {}
};

#endif
