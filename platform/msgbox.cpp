#include "platform/msgbox.h"

#include <cstdio>
#include <mutex>

namespace plat {

namespace {

std::mutex g_sink_mutex;
MessageSink g_sink = nullptr;
void* g_sink_context = nullptr;

}  // namespace

MessageSink SetMessageSink(MessageSink sink, void* context) {
    std::lock_guard<std::mutex> lock(g_sink_mutex);
    MessageSink previous = g_sink;
    g_sink = sink;
    g_sink_context = context;
    return previous;
}

int MessageBox(void* owner, const char* text, const char* caption, unsigned style) {
    MessageSink sink;
    void* context;
    {
        std::lock_guard<std::mutex> lock(g_sink_mutex);
        sink = g_sink;
        context = g_sink_context;
    }
    if (sink) return sink(context, owner, text ? text : "", caption ? caption : "", style);
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    std::fflush(stderr);
    return kIdOk;
}

}  // namespace plat
