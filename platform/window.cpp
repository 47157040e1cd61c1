#include "platform/window.h"

#include <map>
#include <mutex>

namespace plat {

namespace {

// One live window: its procedure, context and parent.
struct WindowEntry {
    WindowProc proc;         // receives the window's messages
    void* context;           // first argument of proc
    WindowHandle parent;     // owning window or null
};

// Windows are numbered, never reused, so a stale handle never finds a new window.
struct WindowTable {
    std::mutex mutex;
    std::map<std::uintptr_t, WindowEntry> live;
    std::uintptr_t next = 1;
};

WindowTable& Table() {
    static WindowTable* table = new WindowTable;
    return *table;
}

}  // namespace

WindowHandle CreateWindow(WindowProc proc, void* context, WindowHandle parent) {
    if (!proc) return nullptr;
    WindowTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    std::uintptr_t id = t.next++;
    t.live[id] = WindowEntry{proc, context, parent};
    return reinterpret_cast<WindowHandle>(id);
}

bool DestroyWindow(WindowHandle window) {
    WindowTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.live.erase(reinterpret_cast<std::uintptr_t>(window)) > 0;
}

bool IsWindow(WindowHandle window) {
    WindowTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.live.count(reinterpret_cast<std::uintptr_t>(window)) > 0;
}

std::intptr_t SendMessage(WindowHandle window, unsigned message, std::uintptr_t wparam,
                          std::intptr_t lparam) {
    WindowEntry entry;
    {
        WindowTable& t = Table();
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.live.find(reinterpret_cast<std::uintptr_t>(window));
        if (it == t.live.end()) return 0;
        entry = it->second;
    }
    // Called outside the lock: the procedure may destroy its own window.
    return entry.proc(entry.context, window, message, wparam, lparam);
}

}  // namespace plat
