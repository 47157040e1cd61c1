// The browser's window and stream notifications of a plug-in instance.
#include <new>

#include "platform/window.h"
#include "plugin/instance.h"
#include "plugin/module.h"
#include "plugin/text_util.h"
#include "plugin/url_receiver.h"
#include "plugin/url_rules.h"

namespace pagehost {

void LCNETSCAPEPLUGIN::SetWindow(NPWindow* window) {
    if (!window || !window->window) {
        // The browser takes the window away; a start now waits for a new one.
        BrowserWindow = nullptr;
        if (ChildWindow) {
            if (KeepWindow == 0) {
                plat::SendMessage(static_cast<plat::WindowHandle>(ChildWindow), plat::kWmClose, 0, 0);
                ChildWindow = nullptr;
            }
            KeepWindow = 0;
        }
        return;
    }
    X = window->x;
    Y = window->y;
    Width = static_cast<std::int32_t>(window->width);
    Height = static_cast<std::int32_t>(window->height);
    BrowserWindow = window->window;
    if (!ChildWindow) StartRunTime();
}

NPError LCNETSCAPEPLUGIN::NewStream(NPMIMEType type, NPStream* stream, std::uint16_t* stype) {
    if (type && (EqualsNoCase(type, "application/gridleaf7") || EqualsNoCase(type, "application/gridleaf")))
        GridleafFlag = 1;
    if (!stream || !stype) return NPERR_GENERIC_ERROR;
    void* memory = MemAlloc(sizeof(StreamLink));
    StreamLink* link = memory ? new (memory) StreamLink() : nullptr;
    if (Active()) {
        if (link) {
            link->kind = StreamLink::kAnswer;
            link->receiver = Receiver;
            if (Receiver) Receiver->AddRef();  // the stream's own reference
        }
        *stype = NP_NORMAL;
    } else {
        if (link) {
            link->kind = StreamLink::kDownload;
            link->url = CopyTextOrEmpty(stream->url);
            const char* src = SrcParameter();
            if (!SourceUrl && stream->url && src && IsSourceStream(stream->url, src)) {
                SourceUrl = CopyText(stream->url);
                link->source = SourceUrl != nullptr;
            }
        }
        *stype = NP_ASFILEONLY;
    }
    stream->pdata = link;
    return link ? NPERR_NO_ERROR : NPERR_OUT_OF_MEMORY_ERROR;
}

std::int32_t LCNETSCAPEPLUGIN::Write(NPStream* stream, std::int32_t len, void* buffer) {
    StreamLink* link = stream ? static_cast<StreamLink*>(stream->pdata) : nullptr;
    if (Active() && link && link->kind == StreamLink::kAnswer && link->receiver && buffer && len > 0)
        link->receiver->Write(buffer, static_cast<std::uint32_t>(len));
    return len;
}

void LCNETSCAPEPLUGIN::StreamAsFile(NPStream* stream, const char* fileName) {
    StreamLink* link = stream ? static_cast<StreamLink*>(stream->pdata) : nullptr;
    if (link && link->kind == StreamLink::kAnswer) {
        if (link->receiver) {
            if (fileName && *fileName) link->receiver->Complete(fileName);
            else link->receiver->Abandon();
        }
        return;
    }
    if (Active()) return;
    // One of the application's files.
    if (link) {
        if (link->settled) return;
        link->settled = true;
    }
    if (fileName && *fileName)
        AddLibrary(fileName, link ? link->url : (stream ? stream->url : nullptr));
    else
        ++FailedDownloads;  // the browser could not save the file
    --PendingCount;
    if (PendingCount <= 0) StartRunTime();
}

NPError LCNETSCAPEPLUGIN::DestroyStream(NPStream* stream, NPReason reason) {
    StreamLink* link = stream ? static_cast<StreamLink*>(stream->pdata) : nullptr;
    if (!link) return NPERR_NO_ERROR;
    stream->pdata = nullptr;
    if (link->kind == StreamLink::kAnswer) {
        if (UrlReceiver* receiver = link->receiver) {
            // An answer that ended with an error is never delivered.
            if (reason == NPRES_DONE) receiver->Complete(nullptr);
            else receiver->Abandon();
            receiver->Release();
        }
    } else {
        char* url = link->url;
        bool counted = link->settled || Active();
        MemFree(link);
        link = nullptr;
        MemFree(url);
        if (!counted) {
            // A file-only stream that ended without a file is a failed download.
            ++FailedDownloads;
            --PendingCount;
            if (PendingCount <= 0) StartRunTime();
        }
        return NPERR_NO_ERROR;
    }
    MemFree(link);
    return NPERR_NO_ERROR;
}

}  // namespace pagehost
