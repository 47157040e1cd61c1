// Creation and clean-up of a plug-in instance, its EMBED parameters and its
// list of received files.
#include "plugin/instance.h"

#include <cstring>
#include <new>

#include "plugin/module.h"
#include "plugin/text_util.h"
#include "plugin/url_receiver.h"

namespace pagehost {

namespace {

// A MemAlloc array of `count` null entries.
char** NewTextArray(std::size_t count) {
    if (count == 0) return nullptr;
    char** array = static_cast<char**>(MemAlloc(count * sizeof(char*)));
    if (array) std::memset(array, 0, count * sizeof(char*));
    return array;
}

void FreeTextArray(char** array, std::size_t count) {
    if (!array) return;
    for (std::size_t i = 0; i < count; ++i) MemFree(array[i]);
    MemFree(array);
}

// Replaces *field with a copy of `value`; false when memory runs out.
bool Replace(char*& field, const char* value) {
    char* copy = CopyText(value);
    if (!copy) return false;
    MemFree(field);
    field = copy;
    return true;
}

// True when the file name ends in ".lud" or ".lul" (any case) after its last dot.
bool IsWideLibraryName(const char* fileName) {
    const char* base = fileName;
    for (const char* p = fileName; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    const char* dot = std::strrchr(base, '.');
    return dot && (EqualsNoCase(dot, ".lud") || EqualsNoCase(dot, ".lul"));
}

bool IsLibraryParameter(const char* name, const char* value) {
    return name && *name && value && *value && StartsWithNoCase(name, "LIBRARY", 7);
}

std::size_t CountLibraryParameters(int argc, char* argn[], char* argv[]) {
    std::size_t count = 0;
    for (int i = 0; argn && argv && i < argc; ++i)
        if (IsLibraryParameter(argn[i], argv[i])) ++count;
    return count;
}

}  // namespace

LCNETSCAPEPLUGIN* LCNETSCAPEPLUGIN::Create(NPP npp, int argc, char* argn[], char* argv[]) {
    void* memory = MemAlloc(sizeof(LCNETSCAPEPLUGIN));
    if (!memory) return nullptr;
    // Value-initialised: every field starts cleared.
    LCNETSCAPEPLUGIN* r = new (memory) LCNETSCAPEPLUGIN();
    r->PendingCount = 1;
    r->Npp = npp;
    if (argc < 0) argc = 0;
    r->ParamCount = static_cast<std::int16_t>(argc);
    r->Link = new (std::nothrow) InstanceLink{r, 1};
    bool ok = r->Link != nullptr;
    if (ok && argc > 0) {
        r->ParamNames = NewTextArray(static_cast<std::size_t>(argc));
        r->ParamValues = NewTextArray(static_cast<std::size_t>(argc));
        ok = r->ParamNames && r->ParamValues;
    }
    std::size_t libraries = CountLibraryParameters(argc, argn, argv);
    if (ok && libraries > 0) {
        r->Requests = static_cast<LibraryRequest*>(MemAlloc(libraries * sizeof(LibraryRequest)));
        ok = r->Requests != nullptr;
    }
    for (int i = 0; ok && i < argc; ++i) {
        const char* name = argn ? argn[i] : nullptr;
        const char* value = argv ? argv[i] : nullptr;
        if (name && *name && value && *value) {
            r->ParamNames[i] = CopyText(name);
            r->ParamValues[i] = CopyText(value);
            ok = r->ParamNames[i] && r->ParamValues[i] && r->ApplyParameter(i, name, value);
        } else {
            // An ignored pair still has entries, empty texts that are safe to
            // hand to the run-time and to free.
            r->ParamNames[i] = CopyTextOrEmpty(nullptr);
            r->ParamValues[i] = CopyTextOrEmpty(nullptr);
            ok = r->ParamNames[i] && r->ParamValues[i];
        }
    }
    if (!ok) {
        Destroy(r);
        return nullptr;
    }
    npp->pdata = r;
    return r;
}

bool LCNETSCAPEPLUGIN::ApplyParameter(int, const char* name, const char* value) {
    if (IsLibraryParameter(name, value)) {
        ++PendingCount;
        // The request's record is its notify data: its stream is known as a
        // library, never as the element's source, whatever URL it ends at.
        LibraryRequest* request = &Requests[RequestCount++];
        *request = LibraryRequest{this, false, false};
        const NPBrowserFuncs* browser = BrowserFuncs();
        if (!browser || !browser->geturlnotify ||
            browser->geturlnotify(Npp, value, nullptr, request) != NPERR_NO_ERROR) {
            // The browser will never send this file: it counts as failed now.
            request->settled = true;
            --PendingCount;
            ++FailedDownloads;
        }
        return true;
    }
    if (EqualsNoCase(name, "COMMANDPARM")) return Replace(CommandParm, value);
    if (EqualsNoCase(name, "OBJECT")) return Replace(ObjectName, value);
    if (EqualsNoCase(name, "WINDOW")) {
        WindowFlag = 1;
        return Replace(ObjectName, value);
    }
    if (EqualsNoCase(name, "GRIDLEAF")) {
        GridleafFlag = 1;
        return Replace(ObjectName, value);
    }
    if (EqualsNoCase(name, "APPLICATION")) return Replace(Application, value);
    return true;  // MACHINECODE and every other name: nothing beyond the copy
}

LibraryRequest* LCNETSCAPEPLUGIN::RequestOf(void* notifyData) const {
    for (std::int32_t i = 0; notifyData && i < RequestCount; ++i)
        if (notifyData == &Requests[i]) return &Requests[i];
    return nullptr;
}

const char* LCNETSCAPEPLUGIN::SrcParameter() const {
    for (int i = 0; i < ParamCount; ++i)
        if (ParamNames && EqualsNoCase(ParamNames[i], "SRC") && ParamValues[i] && *ParamValues[i])
            return ParamValues[i];
    return nullptr;
}

void LCNETSCAPEPLUGIN::AddLibrary(const char* fileName, const char* url) {
    std::size_t count = static_cast<std::size_t>(LibraryCount);
    char** names = NewTextArray(count + 1);
    char** urls = NewTextArray(count + 1);
    char* name = CopyText(fileName);
    char* urlCopy = CopyTextOrEmpty(url);
    if (!names || !urls || !name || !urlCopy) {
        MemFree(names);
        MemFree(urls);
        MemFree(name);
        MemFree(urlCopy);
        ++FailedDownloads;
        return;
    }
    if (!WideFlag && IsWideLibraryName(fileName)) WideFlag = 1;
    for (std::size_t i = 0; i < count; ++i) {
        names[i] = Libraries[i];
        urls[i] = LibraryUrls[i];
    }
    names[count] = name;
    urls[count] = urlCopy;
    MemFree(Libraries);
    MemFree(LibraryUrls);
    Libraries = names;
    LibraryUrls = urls;
    ++LibraryCount;
}

void LCNETSCAPEPLUGIN::SetReceiver(UrlReceiver* receiver) {
    if (!receiver) return;
    receiver->AddRef();
    // Odd tags: never the address of a LIBRARY request, the other notify data.
    receiver->RequestTag = reinterpret_cast<void*>((++RequestTags << 1) | 1);
    receiver->NextPending = Receiver;
    Receiver = receiver;
}

void LCNETSCAPEPLUGIN::ForgetReceiver(UrlReceiver* receiver) {
    for (UrlReceiver** at = &Receiver; receiver && *at; at = &(*at)->NextPending) {
        if (*at == receiver) {
            *at = receiver->NextPending;
            receiver->NextPending = nullptr;
            receiver->Release();
            return;
        }
    }
}

UrlReceiver* LCNETSCAPEPLUGIN::ReceiverOf(void* notifyData) const {
    // A stream without notify data is taken for the answer of the newest request.
    if (!notifyData) return Receiver;
    for (UrlReceiver* r = Receiver; r; r = r->NextPending)
        if (r->RequestTag == notifyData) return r;
    return nullptr;
}

void LCNETSCAPEPLUGIN::CleanUp() {
    // From here on the services answer E_FAIL.
    if (Link) {
        Link->instance = nullptr;
        Link->Release();
        Link = nullptr;
    }
    // Pending receivers drop their hold on the application's result objects
    // while the application still runs.
    while (UrlReceiver* receiver = Receiver) {
        Receiver = receiver->NextPending;
        receiver->NextPending = nullptr;
        receiver->Release();
    }
    SettleOpenStreams();
    StopRunTime();
    MemFree(Requests);
    Requests = nullptr;
    RequestCount = 0;
    FreeTextArray(Libraries, static_cast<std::size_t>(LibraryCount));
    FreeTextArray(LibraryUrls, static_cast<std::size_t>(LibraryCount));
    Libraries = LibraryUrls = nullptr;
    LibraryCount = 0;
    MemFree(Application);
    MemFree(ObjectName);
    MemFree(CommandParm);
    MemFree(SourceUrl);
    Application = ObjectName = CommandParm = SourceUrl = nullptr;
    FreeTextArray(ParamNames, static_cast<std::size_t>(ParamCount));
    FreeTextArray(ParamValues, static_cast<std::size_t>(ParamCount));
    ParamNames = ParamValues = nullptr;
    ParamCount = 0;
}

void LCNETSCAPEPLUGIN::Destroy(LCNETSCAPEPLUGIN* record) {
    if (!record) return;
    record->CleanUp();
    record->~LCNETSCAPEPLUGIN();
    MemFree(record);
}

}  // namespace pagehost
