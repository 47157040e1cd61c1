// The browser's window and stream notifications of a plug-in instance.
#include <new>

#include "plugin/settings.h"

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

StreamLink* LCNETSCAPEPLUGIN::OpenLink(NPStream* stream) {
    void* memory = MemAlloc(sizeof(StreamLink));
    if (!memory) return nullptr;
    StreamLink* link = new (memory) StreamLink();
    link->stream = stream;
    link->next = OpenStreams;
    if (OpenStreams) OpenStreams->prev = link;
    OpenStreams = link;
    return link;
}

void LCNETSCAPEPLUGIN::CloseLink(StreamLink* link) {
    if (link->prev) link->prev->next = link->next;
    else OpenStreams = link->next;
    if (link->next) link->next->prev = link->prev;
    if (link->stream && link->stream->pdata == link) link->stream->pdata = nullptr;
    MemFree(link->url);
    link->~StreamLink();
    MemFree(link);
}

void LCNETSCAPEPLUGIN::SettleOpenStreams() {
    // The browser may still hold these streams, but nothing of them reaches
    // the application any more: their receivers are released undelivered.
    while (StreamLink* link = OpenStreams) {
        UrlReceiver* receiver = link->kind == StreamLink::kAnswer ? link->receiver : nullptr;
        link->receiver = nullptr;
        CloseLink(link);
        if (receiver) {
            receiver->Abandon();
            receiver->Release();
        }
    }
}

bool LCNETSCAPEPLUGIN::RefuseAnswerStream(const char* url, UrlReceiver* receiver) {
    // The stream's URL is where the answer really came from, after any
    // redirect: it must pass the rule the request itself passed.
    if (SourceUrl && url && CheckOrigin(SourceUrl, url, TrustedOrigins()) == UrlVerdict::kAllowed)
        return false;
    if (receiver) {
        receiver->AddRef();
        receiver->Abandon();  // never delivered; the instance lets it go
        receiver->Release();
    }
    return true;
}

NPError LCNETSCAPEPLUGIN::NewStream(NPMIMEType type, NPStream* stream, std::uint16_t* stype) {
    if (type && (EqualsNoCase(type, "application/gridleaf7") || EqualsNoCase(type, "application/gridleaf")))
        GridleafFlag = 1;
    if (!stream || !stype) return NPERR_GENERIC_ERROR;
    stream->pdata = nullptr;
    if (Active()) {
        // The answer of the request whose notify data the stream carries.
        UrlReceiver* receiver = ReceiverOf(stream->notifyData);
        if (RefuseAnswerStream(stream->url, receiver)) return NPERR_GENERIC_ERROR;
        StreamLink* link = OpenLink(stream);
        if (!link) return NPERR_OUT_OF_MEMORY_ERROR;
        link->kind = StreamLink::kAnswer;
        link->receiver = receiver;
        if (receiver) {
            receiver->AddRef();  // the stream's own reference
            receiver->StreamOpened = true;
        }
        *stype = NP_NORMAL;
        stream->pdata = link;
        return NPERR_NO_ERROR;
    }
    StreamLink* link = OpenLink(stream);
    if (!link) return NPERR_OUT_OF_MEMORY_ERROR;
    link->kind = StreamLink::kDownload;
    link->url = CopyTextOrEmpty(stream->url);
    link->request = RequestOf(stream->notifyData);
    if (link->request) {
        link->request->opened = true;
        if (link->request->settled) link->settled = true;  // counted already
    } else {
        // Not one of the plug-in's own requests: the element's own source
        // stream, when it is the file its SRC names.
        const char* src = SrcParameter();
        if (!SourceUrl && stream->url && src && IsSourceStream(stream->url, src)) {
            SourceUrl = CopyText(stream->url);
            link->source = SourceUrl != nullptr;
        }
    }
    *stype = NP_ASFILEONLY;
    stream->pdata = link;
    return NPERR_NO_ERROR;
}

std::int32_t LCNETSCAPEPLUGIN::Write(NPStream* stream, std::int32_t len, void* buffer) {
    StreamLink* link = stream ? static_cast<StreamLink*>(stream->pdata) : nullptr;
    if (Active() && link && link->kind == StreamLink::kAnswer && link->receiver && buffer && len > 0) {
        // A receiver that cannot take the bytes (past the cap) has failed
        // for good: a negative answer makes the browser stop the stream.
        if (link->receiver->Write(buffer, static_cast<std::uint32_t>(len)) != 0) return -1;
    }
    return len;
}

void LCNETSCAPEPLUGIN::SettleDownload(bool arrived, const char* fileName, const char* url) {
    if (arrived)
        AddLibrary(fileName, url);
    else
        ++FailedDownloads;  // the browser could not save the file
    --PendingCount;
    if (PendingCount <= 0) StartRunTime();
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
        if (link->request) link->request->settled = true;
    }
    SettleDownload(fileName && *fileName, fileName, link ? link->url : (stream ? stream->url : nullptr));
}

NPError LCNETSCAPEPLUGIN::DestroyStream(NPStream* stream, NPReason reason) {
    StreamLink* link = stream ? static_cast<StreamLink*>(stream->pdata) : nullptr;
    if (!link) return NPERR_NO_ERROR;
    if (link->kind == StreamLink::kAnswer) {
        UrlReceiver* receiver = link->receiver;
        link->receiver = nullptr;
        CloseLink(link);
        if (receiver) {
            // An answer that ended with an error is never delivered.
            if (reason == NPRES_DONE) receiver->Complete(nullptr);
            else receiver->Abandon();
            receiver->Release();
        }
        return NPERR_NO_ERROR;
    }
    bool counted = link->settled || Active();
    if (!counted && link->request) link->request->settled = true;
    CloseLink(link);
    // A file-only stream that ended without a file is a failed download.
    if (!counted) SettleDownload(false, nullptr, nullptr);
    return NPERR_NO_ERROR;
}

void LCNETSCAPEPLUGIN::UrlNotify(NPReason, void* notifyData) {
    // A fetch or post that ended without ever opening a stream has no answer.
    UrlReceiver* receiver = notifyData ? ReceiverOf(notifyData) : nullptr;
    if (receiver && !receiver->StreamOpened) {
        receiver->AddRef();
        receiver->Abandon();
        receiver->Release();
        return;
    }
    // A LIBRARY request that ended without ever opening a stream failed.
    LibraryRequest* request = RequestOf(notifyData);
    if (!request || request->opened || request->settled || Active()) return;
    request->settled = true;
    SettleDownload(false, nullptr, nullptr);
}

}  // namespace pagehost
