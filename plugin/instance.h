// LCNETSCAPEPLUGIN: one plug-in instance. It parses its EMBED element, asks
// the browser for the application's files, checks where they came from,
// starts the application through the run-time once every file and a window
// have arrived, routes later streams to the current URL receiver, and stops
// the application when it is destroyed.
//
// The record is allocated with the browser's MemAlloc and hung on the
// instance's pdata; every text and array in it comes from MemAlloc as well.
#ifndef LC_PLUGIN_INSTANCE_H
#define LC_PLUGIN_INSTANCE_H

#include <cstdint>

#include "platform/dynlib.h"
#include "plugin/npapi.h"
#include "runcore/plugin_exports.h"

namespace pagehost {

class LCNETSCAPEPLUGIN;
class ContextServiceProvider;
class UrlReceiver;

// The services' counted link to their instance: cleared when the instance
// is destroyed, so a service called later answers E_FAIL instead of reaching
// freed memory.
struct InstanceLink {
    LCNETSCAPEPLUGIN* instance;  // the live instance, or null once destroyed
    std::uint32_t refs;          // holders: the instance and each service

    void AddRef() { ++refs; }
    void Release() {
        if (refs > 0 && --refs == 0) delete this;
    }
};

// One LIBRARY file asked of the browser. Its address is the request's notify
// data, so the plug-in knows its own requests' streams whatever their URL
// and arrival order; the element's own source stream carries none.
struct LibraryRequest {
    LCNETSCAPEPLUGIN* owner;  // the instance that asked
    bool opened;              // a stream of this request has opened
    bool settled;             // counted as arrived or failed
};

// What a stream's pdata points to (MemAlloc'd). It is linked into the
// instance's list of open streams until NPP_DestroyStream, or until the
// instance's clean-up settles it.
struct StreamLink {
    enum Kind { kDownload, kAnswer } kind;  // a file of the application, or an answer
    char* url;                 // kDownload: copy of the stream's URL
    bool source;               // kDownload: the element's own source stream
    bool settled;              // kDownload: counted as arrived or failed
    LibraryRequest* request;   // kDownload: the LIBRARY request it answers, or null
    UrlReceiver* receiver;     // kAnswer: the receiver, holding one reference; or null
    NPStream* stream;          // the browser's stream record
    StreamLink* prev;          // neighbours in the instance's open streams
    StreamLink* next;
};

class LCNETSCAPEPLUGIN {
public:
    // Makes the record of `npp` from its EMBED attributes and asks the browser
    // for each LIBRARY file; null when memory runs out.
    static LCNETSCAPEPLUGIN* Create(NPP npp, int argc, char* argn[], char* argv[]);
    // Stops the application and frees the record.
    static void Destroy(LCNETSCAPEPLUGIN* record);

    void SetWindow(NPWindow* window);
    NPError NewStream(NPMIMEType type, NPStream* stream, std::uint16_t* stype);
    std::int32_t Write(NPStream* stream, std::int32_t len, void* buffer);
    void StreamAsFile(NPStream* stream, const char* fileName);
    NPError DestroyStream(NPStream* stream, NPReason reason);
    void UrlNotify(NPReason reason, void* notifyData);

    // True while the application runs.
    bool Active() const { return Session != 0; }

    // Makes `receiver` the current receiver (taking one reference), tagged
    // with a notify data of its own for its request. An older receiver stays
    // awaited: its answer, known by that notify data, still reaches it.
    void SetReceiver(UrlReceiver* receiver);
    // Drops the instance's reference on `receiver` when its answer is awaited.
    void ForgetReceiver(UrlReceiver* receiver);

    // Fields of the record; LibraryUrls, Link, SourceUrl, FailedDownloads,
    // Requests and OpenStreams serve the origin checks, the services' link to
    // the instance and the clean-up of streams still open.
    plat::ModuleHandle RuntimeModule;  // run-time library, null until loaded
    LCFnPluginStart PluginStart;       // FN_PluginStart, null until looked up
    LCFnPluginStop PluginStop;         // FN_PluginStop, null until looked up
    void* BrowserWindow;               // window of the last NPP_SetWindow, null when withdrawn
    void* ChildWindow;                 // the run-time's window, written by FN_PluginStart
    std::int32_t X, Y, Width, Height;  // geometry of the last NPP_SetWindow
    NPP Npp;                           // the browser's instance handle
    std::uintptr_t Session;            // run-time session; non-zero while active
    std::uintptr_t StartHandle2;       // second start handle, read back by the stop
    std::uintptr_t StartHandle3;       // third start handle, read back by the stop
    char* Application;                 // APPLICATION value, or null
    char* ObjectName;                  // OBJECT, WINDOW or GRIDLEAF value (last seen), or null
    char* CommandParm;                 // COMMANDPARM value, or null
    std::uint32_t WindowFlag;          // 1 when a WINDOW parameter was given
    char** Libraries;                  // local file names of the received files
    char** LibraryUrls;                // the stream URL of each received file
    std::int32_t LibraryCount;         // entries of Libraries and LibraryUrls
    std::int32_t PendingCount;         // downloads still expected
    std::uint32_t GridleafFlag;        // 1 after a GRIDLEAF parameter or Gridleaf stream type
    std::uint32_t WideFlag;            // 1 when a received file ends in .lud or .lul
    char** ParamNames;                 // copies of the attribute names ("" for ignored pairs)
    char** ParamValues;                // copies of the attribute values ("" for ignored pairs)
    std::int16_t ParamCount;           // the browser's argument count
    ContextServiceProvider* Provider;  // made once by the first start attempt that loads the run-time
    std::uint32_t KeepWindow;          // 1 after a fetch or post: the next withdrawal keeps the window
    UrlReceiver* Receiver;             // current URL receiver (one reference), or null; heads
                                       // the awaited receivers, linked newest first
    std::uintptr_t RequestTags;        // notify data tags handed out to fetches and posts
    InstanceLink* Link;                // shared with the services
    char* SourceUrl;                   // URL of the element's own source stream, once seen
    std::int32_t FailedDownloads;      // files that ended without a file name
    LibraryRequest* Requests;          // one per LIBRARY parameter asked for
    std::int32_t RequestCount;         // entries of Requests in use
    StreamLink* OpenStreams;           // streams opened and not yet destroyed

private:
    LCNETSCAPEPLUGIN() = default;
    bool ApplyParameter(int index, const char* name, const char* value);
    void AddLibrary(const char* fileName, const char* url);
    void StartRunTime();
    int CallPluginStart();
    void StopRunTime();
    void CleanUp();
    const char* SrcParameter() const;
    LibraryRequest* RequestOf(void* notifyData) const;
    StreamLink* OpenLink(NPStream* stream);
    void CloseLink(StreamLink* link);
    void SettleDownload(bool arrived, const char* fileName, const char* url);
    void SettleOpenStreams();
    bool RefuseAnswerStream(const char* url, UrlReceiver* receiver);
    UrlReceiver* ReceiverOf(void* notifyData) const;
};

}  // namespace pagehost

#endif
