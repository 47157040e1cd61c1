// Windows and window messages, as far as the libraries use them.
//
// A window is a handle to a message procedure and its context. Messages are
// sent synchronously. A handle stays safe to use after the window is gone:
// sending to it answers 0 and does nothing, as with a stale window handle.
#ifndef LC_PLATFORM_WINDOW_H
#define LC_PLATFORM_WINDOW_H

#include <cstdint>

#include "platform/export.h"

namespace plat {

typedef struct LCWindow* WindowHandle;

// Messages the libraries send.
enum : unsigned {
    kWmClose = 0x0010,
};

// A window's message procedure; answers the message's result.
typedef std::intptr_t (*WindowProc)(void* context, WindowHandle window, unsigned message,
                                    std::uintptr_t wparam, std::intptr_t lparam);

// Makes a window whose messages go to `proc(context, ...)`; `parent` may be
// null. Null when `proc` is null.
LC_EXPORT WindowHandle CreateWindow(WindowProc proc, void* context, WindowHandle parent);

// Removes the window; later messages to its handle are dropped.
LC_EXPORT bool DestroyWindow(WindowHandle window);

// True while `window` names a window that exists.
LC_EXPORT bool IsWindow(WindowHandle window);

// Sends `message` to the window's procedure and answers its result; 0 for a
// handle that names no window.
LC_EXPORT std::intptr_t SendMessage(WindowHandle window, unsigned message, std::uintptr_t wparam,
                                    std::intptr_t lparam);

}  // namespace plat

#endif
