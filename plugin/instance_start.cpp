// Starting and stopping the application of a plug-in instance.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "plugin/context_provider.h"
#include "plugin/instance.h"
#include "plugin/module.h"
#include "plugin/runtime_library.h"
#include "plugin/settings.h"
#include "plugin/url_rules.h"
#include "plugin/wide_text.h"

namespace pagehost {

namespace {

// The plug-in's code for each FN_PluginStart result.
int MapStartResult(int result) {
    // Anything outside 0 to -4, positive values included, falls to -9011; StartRunTime and
    // CallPluginStart use 1 to reach that code.
    switch (result) {
        case 0: return 0;
        case -1: return -9001;
        case -2: return -9004;
        case -3: return -9009;
        case -4: return -9010;
        default: return -9011;
    }
}

}  // namespace

// Tried from SetWindow and from SettleDownload, so whichever supplies the last missing condition
// gets through. With a window set and two files pending, the first arrival leaves PendingCount at
// 1, and the second brings it to 0 and starts the application. The early refusals below return
// before any session exists, so a later call begins again from the top.
void LCNETSCAPEPLUGIN::StartRunTime() {
    if (Active() || PendingCount > 0 || !BrowserWindow) return;
    if (GridleafFlag) {
        ShowStartError(BrowserWindow, kStrRoutinesMissing);
        return;
    }
    // Downloaded libraries are code: all must have arrived, from where the
    // element's own source came (or a listed origin).
    if (FailedDownloads > 0) {
        ShowStartError(BrowserWindow, kStrDownloadFailed);
        return;
    }
    if (!SourceUrl) {
        ShowStartError(BrowserWindow, kStrNoSourceStream);
        return;
    }
    std::vector<std::string> trusted = TrustedOrigins();
    // LibraryUrls holds the URL each stream arrived with, not the LIBRARY text. One refused file
    // ends the whole start, before the run-time is loaded.
    for (std::int32_t i = 0; i < LibraryCount; ++i) {
        UrlVerdict verdict = CheckOrigin(SourceUrl, LibraryUrls[i], trusted);
        if (verdict != UrlVerdict::kAllowed) {
            ShowStartError(BrowserWindow, verdict == UrlVerdict::kOutsideFolder ? kStrOutsideFolder
                                                                                : kStrOriginRefused);
            return;
        }
    }
    if (!RuntimeModule) {
        RuntimeModule = LoadRuntimeLibrary();
        if (!RuntimeModule) {
            ShowStartError(BrowserWindow, kStrRuntimeNotLoaded);
            return;
        }
    }
    if (!PluginStart || !PluginStop) {
        bool found = LookUp(RuntimeModule, "FN_PluginStart", &PluginStart);
        // The lookup stands left of && so that it runs even after the first one failed, while
        // `found` still keeps that first failure.
        found = LookUp(RuntimeModule, "FN_PluginStop", &PluginStop) && found;
        if (!found) {
            // All three fields are cleared together: no routine pointer may outlive the library it
            // points into, and a later attempt then loads it afresh.
            plat::FreeLibrary(RuntimeModule);
            RuntimeModule = nullptr;
            PluginStart = nullptr;
            PluginStop = nullptr;
            ShowStartError(BrowserWindow, kStrRoutinesMissing);
            return;
        }
    }
    // One provider for the instance, however often the start is tried.
    if (!Provider) {
        Provider = new (std::nothrow) ContextServiceProvider(Link);
        if (!Provider) {
            ShowStartError(BrowserWindow, kStrUnexpected);
            return;
        }
        // This is the instance's own reference; StopRunTime gives it back.
        Provider->AddRef();
    }
    int result = CallPluginStart();
    // Active() looks at Session alone, so a success without a session would leave the instance
    // counted as stopped with no message shown.
    if (result == 0 && Session == 0) result = MapStartResult(1);  // started without a session
    if (result < 0) {
        // These are already mapped codes: a run-time result of -4 arrives here as -9010. The
        // remaining negative codes share one message.
        unsigned cause = result == -9010 ? kStrVersionMismatch
                         : result == -9009 ? kStrNoWindowObject
                                           : kStrUnexpected;
        ShowStartError(BrowserWindow, cause);
    }
}

// Passes the texts as UTF-16 copies when WideFlag is set, otherwise as stored. The session,
// handles and child window are written straight into the record, where StopRunTime finds them.
int LCNETSCAPEPLUGIN::CallPluginStart() {
    int result;
    if (WideFlag) {
        char16_t* application = Application ? WideCopy(Application) : nullptr;
        char16_t* object = ObjectName ? WideCopy(ObjectName) : nullptr;
        // A missing command becomes an empty text, whereas a missing application or object stays
        // null.
        char16_t* command = WideCopy(CommandParm ? CommandParm : "");
        std::size_t count = static_cast<std::size_t>(LibraryCount);
        char16_t** libraries = count ? static_cast<char16_t**>(MemAlloc(count * sizeof(char16_t*)))
                                     : nullptr;
        bool ok = (!Application || application) && (!ObjectName || object) && command &&
                  (count == 0 || libraries);
        if (libraries) {
            std::memset(libraries, 0, count * sizeof(char16_t*));
            for (std::size_t i = 0; i < count; ++i) {
                // A failed copy does not end the loop, so each entry finishes as either a copy or
                // null and can go through the same freeing loop.
                libraries[i] = WideCopy(Libraries[i]);
                ok = ok && libraries[i];
            }
        }
        // If a copy failed, the run-time is not called at all and 1 stands in for its result,
        // which maps to -9011.
        result = ok ? PluginStart(ModuleInstance(), application,
                                  reinterpret_cast<const void* const*>(libraries), LibraryCount,
                                  WindowFlag, Width, Height, 0, 0, BrowserWindow, object, command,
                                  &StartHandle3, &Session, &StartHandle2, &ChildWindow, Provider)
                    : 1;
        // The wide copies last only for the call and are freed whether or not it was made.
        for (std::size_t i = 0; libraries && i < count; ++i) MemFree(libraries[i]);
        MemFree(libraries);
        MemFree(application);
        MemFree(object);
        MemFree(command);
    } else {
        result = PluginStart(ModuleInstance(), Application,
                             reinterpret_cast<const void* const*>(Libraries), LibraryCount,
                             WindowFlag, Width, Height, 0, 0, BrowserWindow, ObjectName,
                             CommandParm ? CommandParm : "", &StartHandle3, &Session,
                             &StartHandle2, &ChildWindow, Provider);
    }
    return MapStartResult(result);
}

// The order matters: FN_PluginStop lives in the run-time library, so it must run before that
// library is freed.
void LCNETSCAPEPLUGIN::StopRunTime() {
    if (PluginStop && Session != 0 && StartHandle2 != 0)
        PluginStop(&Session, &StartHandle3, &StartHandle2, &ChildWindow);
    PluginStart = nullptr;
    PluginStop = nullptr;
    if (RuntimeModule) {
        plat::FreeLibrary(RuntimeModule);
        RuntimeModule = nullptr;
    }
    if (Provider) {
        ContextServiceProvider* provider = Provider;
        // The field is emptied before the release, so the record does not point to a provider that
        // may just have been destroyed.
        Provider = nullptr;
        provider->Release();
    }
}

}  // namespace pagehost
