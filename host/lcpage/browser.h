// The stand-in browser: loads the plug-in, creates one instance per EMBED
// element, serves the URLs it asks for as streams, and drives the window and
// stream notifications from its own loop in a scripted order.
#ifndef LC_HOST_LCPAGE_BROWSER_H
#define LC_HOST_LCPAGE_BROWSER_H

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "html_embed.h"
#include "platform/dynlib.h"
#include "platform/window.h"
#include "plugin/npapi.h"
#include "site_map.h"

namespace lcpage {

// One URL the browser still has to answer.
struct Request {
    std::string id;            // "src", "get<k>" or "post<k>"
    std::string url;           // absolute URL
    bool notify = false;       // answer with NPP_URLNotify afterwards
    void* notifyData = nullptr;  // notify data of the request
};

// One plug-in instance with its element, window and pending requests.
struct Instance {
    int number = 0;                      // 1, 2, ... in page order
    NPInstanceRecord npp{};              // what the plug-in sees
    bool alive = false;                  // between NPP_New and NPP_Destroy
    std::vector<std::string> names;      // attribute names
    std::vector<std::string> values;     // attribute values
    std::vector<bool> hasValue;          // false for valueless attributes
    std::deque<Request> pending;         // requests in arrival order
    int gets = 0;                        // GetURL requests so far
    int posts = 0;                       // PostURLNotify requests so far
    int saved = 0;                       // files saved so far
    plat::WindowHandle window = nullptr; // the element's window in the page
    std::uint32_t width = 300, height = 150;  // from WIDTH and HEIGHT
    std::filesystem::path downloads;     // this instance's download folder (made on first save)
    std::vector<std::unique_ptr<struct HeldStream>> held;  // streams left open (--stall)
};

// A stream lcpage opened and left open, as a browser does with a slow
// answer; it is ended only after its instance is destroyed.
struct HeldStream {
    std::string id;     // the request's id
    std::string url;    // what stream.url points to
    NPStream stream{};  // the record the plug-in saw
};

// What the command line asks for.
struct Options {
    std::string plugin;                  // path of the plug-in library
    std::string page;                    // page file or http(s) URL
    std::vector<std::string> order;      // delivery script tokens
    std::set<std::string> breakUrls;     // URLs whose streams break half-way
    std::set<std::string> stallUrls;     // URLs whose streams stay open after their bytes
    std::set<std::string> unreachableUrls;  // URLs answered by a network error and no stream
    bool listOnly = false;               // print the page's EMBED elements and stop
    std::map<std::string, std::string> redirects;  // URL -> URL the server sends the request on to
    bool refusePosts = false;            // PostURLNotify answers an error
    bool answersAsFiles = false;         // normal streams are also saved to a file (NP_ASFILE)
    std::size_t chunk = 4096;            // bytes per NPP_Write
    std::filesystem::path downloads;     // root of download folders, or empty for a temporary one
    bool keepDownloads = false;          // leave the download folders behind
    std::uint16_t browserVersion = 0x0011;  // version written into the browser table
    std::uint16_t browserSize = sizeof(NPBrowserFuncs);  // size written into the browser table
};

class Browser {
public:
    Browser(const Options& options, SiteMap& sites);
    ~Browser();

    // Runs the whole page: load, instances, deliveries, destroy, shutdown.
    // Answers the process exit code.
    int Run();

    // Browser functions the plug-in calls (through the table).
    NPError GetUrl(NPP npp, const char* url, const char* target);
    NPError GetUrlNotify(NPP npp, const char* url, const char* target, void* notifyData);
    NPError PostUrlNotify(NPP npp, const char* url, const char* target, std::uint32_t len,
                          const char* buf, NPBool file, void* notifyData);
    void* MemAlloc(std::uint32_t size);
    void MemFree(void* block);

    static Browser* Current();

private:
    bool LoadPage(std::string& html);
    void CreateInstances(const std::vector<EmbedElement>& elements);
    void RunOrder();
    void Deliver(Instance& inst, const Request& request);
    // Writes `length` bytes to the stream; answers how many the plug-in took.
    std::size_t WriteStream(Instance& inst, NPStream& stream, char* bytes, std::size_t length);
    void SetWindow(Instance& inst, bool withWindow);
    void DestroyInstance(Instance& inst);
    void DeliverPending(Instance& inst, bool all);
    NPError QueueRequest(NPP npp, const char* url, const char* target, bool notify, void* notifyData);
    Instance* Find(NPP npp);
    Instance* ByNumber(int number);
    std::filesystem::path SaveDownload(Instance& inst, const std::string& url,
                                       const std::filesystem::path& from);

    Options options_;
    SiteMap& sites_;
    std::string pageUrl_;                // absolute URL of the page
    plat::ModuleHandle plugin_ = nullptr;
    NPBrowserFuncs browserFuncs_{};
    NPPluginFuncs pluginFuncs_{};
    std::vector<std::unique_ptr<Instance>> instances_;  // instance N at index N-1
    std::map<NPP, Instance*> byNpp_;                    // instances by their handle
    std::map<void*, std::uint32_t> blocks_;  // live MemAlloc blocks and sizes
    std::size_t allocs_ = 0, frees_ = 0, badFrees_ = 0;
    std::filesystem::path downloadRoot_;
    bool ownsDownloadRoot_ = false;
    bool inPluginCall_ = false;          // a plug-in function is running
};

// Writes one transcript line "page: ..." to standard output.
void Say(const std::string& line);
// A printable, quoted form of bytes.
std::string Quoted(const char* bytes, std::size_t length);

}  // namespace lcpage

#endif
