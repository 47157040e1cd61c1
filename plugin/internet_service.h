// InternetService: the application's way to fetch a URL, post to a URL or
// navigate the browser's top frame. Answers come back as streams of the
// instance and reach the application through a UrlReceiver and DeliverData.
//
// Requests follow the page's origin rule, since they run with the user's
// browser session; the top frame may be sent to any http or https URL.
#ifndef LC_PLUGIN_INTERNET_SERVICE_H
#define LC_PLUGIN_INTERNET_SERVICE_H

#include <string>

#include "plugin/instance.h"
#include "runcore/plugin_exports.h"

namespace pagehost {

class InternetService : public LCIInternetService {
public:
    InternetService(InstanceLink* link, plat::ModuleHandle runtime);
    // True when every run-time export it needs was found.
    bool Ready() const;

    LCResult LC_CALL QueryInterface(const LCInterfaceId* iid, void** out) override;
    std::uint32_t LC_CALL AddRef() override;
    std::uint32_t LC_CALL Release() override;
    LCResult FetchUrl(void* session, const char* url, void* result) override;
    LCResult PostUrl(void* session, const char* url, const void* data, std::uint32_t length,
                     const char* headers, void* result) override;
    LCResult NavigateTop(void* session, const char* url) override;
    LCResult DeliverData(const char* url, const void* data, std::uint32_t length,
                         const char* fileName, void* result, void* receiver) override;

    // Drops the instance's reference on `receiver` (when its instance lives).
    void ForgetReceiver(void* receiver);

private:
    ~InternetService() override;
    LCNETSCAPEPLUGIN* LiveInstance() const { return Link ? Link->instance : nullptr; }
    // `url` resolved against the element's source; false unless the origin rule allows it.
    bool AllowedRequestUrl(LCNETSCAPEPLUGIN* instance, const char* url, std::string& resolved) const;

    std::uint32_t RefCount;                // references held
    InstanceLink* Link;                    // the instance, while it lives
    LCFnFileOpenRead FileOpenRead;         // osFileOpenRead
    LCFnFileRead FileRead;                 // osFileRead
    LCFnFileSize FileSize;                 // osFileSize
    LCFnFileClose FileClose;               // osFileClose
    LCFnRoutineExecByName RoutineExec;     // rtRoutineExecByName
    LCFnReturnValGet ReturnValGet;         // rtReturnValGet
    LCFnInetBinaryArg InetBinaryArg;       // ob_inet_binary_arg
};

}  // namespace pagehost

#endif
