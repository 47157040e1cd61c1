/*
 * Carries the application's web requests to the browser and brings the answers back into the
 * run-time session. A fetch or post resolves its URL against the element's source, checks its
 * origin, and registers a UrlReceiver with the instance before calling the browser. The answer
 * comes later as a stream, and DeliverData hands its bytes to the routine InternetData. The
 * instance is reached through the shared link on each call, so requests fail once it is destroyed.
 * Ready() must hold before DeliverData is used, because the looked-up routines are called there
 * without a null test.
 */
#include "plugin/internet_service.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "plugin/module.h"
#include "plugin/runtime_library.h"
#include "plugin/settings.h"
#include "plugin/url_receiver.h"
#include "plugin/url_rules.h"

namespace pagehost {

// The count starts at 0, so the creator must take the first reference. Failed lookups are not
// reported here; Ready() tells afterwards whether the set is complete.
InternetService::InternetService(InstanceLink* link, plat::ModuleHandle runtime)
    : RefCount(0), Link(link), FileOpenRead(nullptr), FileRead(nullptr), FileSize(nullptr),
      FileClose(nullptr), RoutineExec(nullptr), ReturnValGet(nullptr), InetBinaryArg(nullptr) {
    if (Link) Link->AddRef();
    LookUp(runtime, "osFileOpenRead", &FileOpenRead);
    LookUp(runtime, "osFileRead", &FileRead);
    LookUp(runtime, "osFileSize", &FileSize);
    LookUp(runtime, "osFileClose", &FileClose);
    LookUp(runtime, "rtRoutineExecByName", &RoutineExec);
    LookUp(runtime, "rtReturnValGet", &ReturnValGet);
    LookUp(runtime, "ob_inet_binary_arg", &InetBinaryArg);
}

InternetService::~InternetService() {
    if (Link) Link->Release();
}

bool InternetService::Ready() const {
    return FileOpenRead && FileRead && FileSize && FileClose && RoutineExec && ReturnValGet &&
           InetBinaryArg;
}

LCResult LC_CALL InternetService::QueryInterface(const LCInterfaceId*, void** out) {
    if (out) *out = nullptr;
    return LC_E_NOINTERFACE;
}

std::uint32_t LC_CALL InternetService::AddRef() { return ++RefCount; }

// The test keeps a count of 0 from wrapping, and a release at 0 destroys the object as well. The
// return value is 0 even while references remain.
std::uint32_t LC_CALL InternetService::Release() {
    if (RefCount > 0) --RefCount;
    if (RefCount == 0) delete this;
    return 0;
}

// Until the element's source stream has been seen there is no origin to compare with, so every
// request is refused. `resolved` may be filled even on refusal and is meant for use only after
// true.
bool InternetService::AllowedRequestUrl(LCNETSCAPEPLUGIN* instance, const char* url,
                                        std::string& resolved) const {
    if (!instance->SourceUrl || !url || !*url) return false;
    resolved = ResolveReference(instance->SourceUrl, url);
    return CheckOrigin(instance->SourceUrl, resolved, TrustedOrigins()) == UrlVerdict::kAllowed;
}

void InternetService::ForgetReceiver(void* receiver) {
    if (LCNETSCAPEPLUGIN* instance = LiveInstance())
        instance->ForgetReceiver(static_cast<UrlReceiver*>(receiver));
}

// LC_S_OK means only that the browser accepted the request; the answer is not there yet. The URL
// that was checked, `target`, is also the one requested.
LCResult InternetService::FetchUrl(void* session, const char* url, void* result) {
    LCNETSCAPEPLUGIN* instance = LiveInstance();
    const NPBrowserFuncs* browser = BrowserFuncs();
    std::string target;
    if (!instance || !browser || !browser->geturl || !AllowedRequestUrl(instance, url, target))
        return LC_E_FAIL;
    UrlReceiver* receiver = new (std::nothrow) UrlReceiver(session, target.c_str(), this, result);
    if (!receiver) return LC_E_FAIL;
    if (!receiver->HasResultObject()) {
        receiver->Release();  // never referenced: destroyed
        return LC_E_FAIL;
    }
    // Makes the next SetWindow without a window leave the application's child window open; that
    // call then resets the flag to 0.
    instance->KeepWindow = 1;
    // Must precede the browser call, which reads the RequestTag assigned here; NewStream later
    // finds the receiver by it.
    instance->SetReceiver(receiver);
    // With notify data the answer's stream is known as this request's, even
    // when a later request is the current one by the time it arrives.
    NPError e = browser->geturlnotify
                    ? browser->geturlnotify(instance->Npp, target.c_str(), nullptr, receiver->RequestTag)
                    : browser->geturl(instance->Npp, target.c_str(), nullptr);
    return e == NPERR_NO_ERROR ? LC_S_OK : LC_E_FAIL;
}

LCResult InternetService::PostUrl(void* session, const char* url, const void* data,
                                  std::uint32_t length, const char* headers, void* result) {
    LCNETSCAPEPLUGIN* instance = LiveInstance();
    const NPBrowserFuncs* browser = BrowserFuncs();
    std::string target;
    // Unlike a fetch, a post has no fallback without notify data.
    if (!instance || !browser || !browser->posturlnotify || !AllowedRequestUrl(instance, url, target))
        return LC_E_FAIL;
    if (!IsValidHeaderText(headers) || (!data && length > 0)) return LC_E_FAIL;
    std::size_t headerLength = headers ? std::strlen(headers) : 0;
    // Without a header text the browser reads leading header lines of the
    // data as headers: such data would set headers the check never saw.
    if (headerLength == 0 && BeginsWithHeaderLines(data, length)) return LC_E_FAIL;
    // Keeps the sum within 32 bits: with a length of 0xFFFFFFF0, 15 header bytes still fit and 16
    // are refused.
    if (headerLength > 0xFFFFFFFFu - length) return LC_E_FAIL;

    UrlReceiver* receiver = new (std::nothrow) UrlReceiver(session, target.c_str(), this, result);
    if (!receiver) return LC_E_FAIL;
    if (!receiver->HasResultObject()) {
        receiver->Release();
        return LC_E_FAIL;
    }
    instance->KeepWindow = 1;
    instance->SetReceiver(receiver);

    // Without headers the caller's data goes out uncopied; otherwise headers and data are joined
    // in one buffer with nothing added between, so 30 and 100 bytes make 130.
    const char* body = static_cast<const char*>(data);
    char* built = nullptr;
    std::uint32_t bodyLength = length;
    if (headerLength > 0) {
        bodyLength = static_cast<std::uint32_t>(headerLength + length);
        built = static_cast<char*>(std::malloc(bodyLength));
        if (!built) return LC_E_FAIL;
        std::memcpy(built, headers, headerLength);
        // `data` may be null when the length is 0.
        if (length) std::memcpy(built + headerLength, data, length);
        body = built;
    }
    // `false` says that the body is the data itself, not the name of a file to send.
    NPError e = browser->posturlnotify(instance->Npp, target.c_str(), nullptr, bodyLength, body,
                                       false, receiver->RequestTag);
    std::free(built);
    return e == NPERR_NO_ERROR ? LC_S_OK : LC_E_FAIL;
}

// No receiver is registered, since the page loads in the top frame and not into the plug-in.
// Without a known source the URL is taken as it stands, so a relative one cannot be completed.
LCResult InternetService::NavigateTop(void*, const char* url) {
    LCNETSCAPEPLUGIN* instance = LiveInstance();
    const NPBrowserFuncs* browser = BrowserFuncs();
    if (!instance || !browser || !browser->geturl || !url || !*url) return LC_E_FAIL;
    std::string target = instance->SourceUrl ? ResolveReference(instance->SourceUrl, url) : url;
    if (!IsNavigableUrl(target)) return LC_E_FAIL;
    return browser->geturl(instance->Npp, target.c_str(), "_top") == NPERR_NO_ERROR ? LC_S_OK
                                                                                   : LC_E_FAIL;
}

LCResult InternetService::DeliverData(const char*, const void* data, std::uint32_t length,
                                      const char* fileName, void* result, void* receiver) {
    LCNETSCAPEPLUGIN* instance = LiveInstance();
    if (!instance) return LC_E_FAIL;
    void* session = reinterpret_cast<void*>(instance->Session);
    LCResult hr = LC_E_FAIL;
    unsigned char* fileData = nullptr;
    bool ok = session != nullptr;
    if (ok && fileName) {
        // The browser saved the answer to a file: hand over its contents.
        void* storage = static_cast<LCRtSessionHeader*>(session)->storage;
        void* file = nullptr;
        // The open reports success with a nonzero value, while the argument and routine calls
        // further down report it with 0.
        ok = FileOpenRead(storage, 0, &file, fileName, 0) != 0;
        if (ok) {
            std::uint32_t size = FileSize(&file);
            // The file replaces whatever data the caller passed. An empty file is still delivered,
            // as null data of length 0.
            data = nullptr;
            length = 0;
            if (size > 0) {
                // Tested before allocating, so an oversized answer costs no memory.
                if (size > ReceiveLimit()) {
                    ok = false;
                } else {
                    fileData = static_cast<unsigned char*>(MemAlloc(std::size_t(size) + 1));
                    if (!fileData) {
                        ok = false;
                    } else {
                        std::uint32_t got = FileRead(&file, fileData, size);
                        // A short read is delivered as it is: for size 10 and 7 bytes read, the
                        // length is 7 and the zero goes to index 7. The clamp keeps that zero
                        // inside the size + 1 bytes allocated.
                        if (got > size) got = size;
                        fileData[got] = 0;
                        data = fileData;
                        length = got;
                    }
                }
            }
            // Reached for every file that was opened, including one refused for its size or for
            // lack of memory.
            FileClose(&file, 1);
        }
    }
    if (ok) {
        LCRtInetArgument argument;
        std::memset(&argument, 0, sizeof argument);
        std::uint32_t scratch = 0;
        if (InetBinaryArg(session, &argument, data, &scratch, length) == 0) {
            // Built only after InetBinaryArg has succeeded, because it copies the handle out of
            // `argument`.
            LCRtRoutineTarget target = {argument.handle, reinterpret_cast<std::uintptr_t>(result), 0, 0};
            if (RoutineExec(session, "InternetData", target, &argument, 1, 0, 0) == 0) {
                hr = LC_S_OK;
                ReturnValGet(session);
            }
        }
    }
    // The receiver is dropped after a failed delivery too, so it does not stay awaited.
    instance->ForgetReceiver(static_cast<UrlReceiver*>(receiver));
    // Freed only now because the argument was made from this buffer and the routine has to run
    // first.
    MemFree(fileData);
    return hr;
}

}  // namespace pagehost
