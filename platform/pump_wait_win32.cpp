// The default message pump over Win32: a round takes and dispatches the
// thread's messages until its time is up, a quit message arrives, or a
// Ctrl+C arrives, typed to one of the thread's windows (a WM_CHAR of 3,
// taken and not dispatched) or posted by the console's interrupt
// (console_win32.cpp).
#include "platform/pump.h"

#include <windows.h>

#include "platform/pump_wait.h"

namespace plat {

namespace {

// The longest a round waits for messages before it looks at the posted
// Ctrl+C again.
constexpr DWORD kSliceMilliseconds = 10;

// The character code of Ctrl+C.
constexpr WPARAM kCtrlCCharacter = 3;

}  // namespace

PumpRound DefaultMessagePump::WaitRound(unsigned milliseconds) {
    ULONGLONG end = ::GetTickCount64() + milliseconds;
    for (;;) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return PumpRound::kQuit;
            if (msg.message == WM_CHAR && msg.wParam == kCtrlCCharacter) return PumpRound::kCtrlC;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (TakePostedCtrlC()) return PumpRound::kCtrlC;
        ULONGLONG now = ::GetTickCount64();
        if (now >= end) return PumpRound::kTimer;
        DWORD left = static_cast<DWORD>(end - now);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, left < kSliceMilliseconds ? left : kSliceMilliseconds,
                                    QS_ALLINPUT);
    }
}

}  // namespace plat
