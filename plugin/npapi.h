// The browser plug-in interface as pagehost and the host browser lcpage
// speak it: instance and stream records, the two function tables and the
// codes exchanged. Sized for this platform; the table size checks of
// NP_Initialize and NP_GetEntryPoints compare against sizeof these tables.
#ifndef LC_PLUGIN_NPAPI_H
#define LC_PLUGIN_NPAPI_H

#include <cstddef>
#include <cstdint>

#include "platform/export.h"

extern "C" {

typedef std::int16_t NPError;   // result of most calls
typedef std::int16_t NPReason;  // why a stream or URL request ended
typedef unsigned char NPBool;
typedef char* NPMIMEType;

// Results.
enum : NPError {
    NPERR_NO_ERROR = 0,
    NPERR_GENERIC_ERROR = 1,
    NPERR_INVALID_INSTANCE_ERROR = 2,
    NPERR_INVALID_FUNCTABLE_ERROR = 3,
    NPERR_OUT_OF_MEMORY_ERROR = 5,
    NPERR_INCOMPATIBLE_VERSION_ERROR = 8,
};

// Reasons a stream ends.
enum : NPReason {
    NPRES_DONE = 0,
    NPRES_NETWORK_ERR = 1,
    NPRES_USER_BREAK = 2,
};

// Stream types a plug-in chooses at NPP_NewStream.
enum : std::uint16_t {
    NP_NORMAL = 1,      // bytes through NPP_Write
    NP_ASFILE = 2,      // bytes through NPP_Write and the saved file
    NP_ASFILEONLY = 3,  // only the saved file, through NPP_StreamAsFile
};

// Instance modes.
enum : std::uint16_t { NP_EMBED = 1, NP_FULL = 2 };

// One plug-in instance; pdata belongs to the plug-in, ndata to the browser.
typedef struct NPInstanceRecord {
    void* pdata;  // the plug-in's instance record
    void* ndata;  // the browser's own data
} NPInstanceRecord;
typedef NPInstanceRecord* NPP;

// One stream from the browser to an instance.
typedef struct NPStream {
    void* pdata;              // the plug-in's data for this stream
    void* ndata;              // the browser's own data
    const char* url;          // absolute URL of the stream
    std::uint32_t end;        // length in bytes, 0 when unknown
    std::uint32_t lastmodified;  // time of last change, 0 when unknown
    void* notifyData;         // notify data of the request, or null
} NPStream;

// The window the browser gives an instance.
typedef struct NPWindow {
    void* window;             // native window handle; null when taken away
    std::int32_t x, y;        // position within the page
    std::uint32_t width, height;  // size in pixels
} NPWindow;

// State a plug-in may leave for a later instance (unused by pagehost).
typedef struct NPSavedData {
    std::int32_t len;  // bytes at buf
    void* buf;         // the saved bytes
} NPSavedData;

// What the browser offers the plug-in (kept by NP_Initialize). Version: high
// byte major, low byte minor.
typedef struct NPBrowserFuncs {
    std::uint16_t size;     // sizeof the table the browser filled
    std::uint16_t version;  // the browser's interface version
    NPError (*geturl)(NPP instance, const char* url, const char* target);
    NPError (*posturl)(NPP instance, const char* url, const char* target, std::uint32_t len,
                       const char* buf, NPBool file);
    NPError (*geturlnotify)(NPP instance, const char* url, const char* target, void* notifyData);
    NPError (*posturlnotify)(NPP instance, const char* url, const char* target,
                             std::uint32_t len, const char* buf, NPBool file, void* notifyData);
    void* (*memalloc)(std::uint32_t size);
    void (*memfree)(void* block);
    std::uint32_t (*memflush)(std::uint32_t size);
    void (*status)(NPP instance, const char* message);
    const char* (*useragent)(NPP instance);
    NPError (*destroystream)(NPP instance, NPStream* stream, NPReason reason);
    void (*reloadplugins)(NPBool reloadPages);
    void* reserved[5];      // room for later entries; null
} NPBrowserFuncs;

// What the plug-in offers the browser (filled by NP_GetEntryPoints).
typedef struct NPPluginFuncs {
    std::uint16_t size;     // sizeof the table the browser provides
    std::uint16_t version;  // the plug-in's interface version
    NPError (*newp)(NPMIMEType pluginType, NPP instance, std::uint16_t mode, std::int16_t argc,
                    char* argn[], char* argv[], NPSavedData* saved);
    NPError (*destroy)(NPP instance, NPSavedData** save);
    NPError (*setwindow)(NPP instance, NPWindow* window);
    NPError (*newstream)(NPP instance, NPMIMEType type, NPStream* stream, NPBool seekable,
                         std::uint16_t* stype);
    NPError (*destroystream)(NPP instance, NPStream* stream, NPReason reason);
    void (*asfile)(NPP instance, NPStream* stream, const char* fileName);
    std::int32_t (*writeready)(NPP instance, NPStream* stream);
    std::int32_t (*write)(NPP instance, NPStream* stream, std::int32_t offset, std::int32_t len,
                          void* buffer);
    void (*print)(NPP instance, void* platformPrint);
    std::int16_t (*event)(NPP instance, void* event);
    void (*urlnotify)(NPP instance, const char* url, NPReason reason, void* notifyData);
    void* reserved;         // null
} NPPluginFuncs;

// The three exports, looked up by name by the browser.
typedef NPError (LC_CALL *NPInitializeFn)(NPBrowserFuncs* browserFuncs);
typedef NPError (LC_CALL *NPGetEntryPointsFn)(NPPluginFuncs* pluginFuncs);
typedef NPError (LC_CALL *NPShutdownFn)(void);

}  // extern "C"

// On a 32-bit target the tables are 68 and 52 bytes.
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(NPBrowserFuncs) == 68, "browser table");
static_assert(sizeof(NPPluginFuncs) == 52, "plug-in table");
#else
static_assert(sizeof(NPBrowserFuncs) == 136, "browser table");
static_assert(sizeof(NPPluginFuncs) == 104, "plug-in table");
#endif

#endif
