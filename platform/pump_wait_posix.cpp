// The default message pump over POSIX: rounds are slept out in short
// slices; the only message a console process gets is the Ctrl+C its host
// posts, which SIGINT becomes.
#include "platform/pump.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/pump_wait.h"

namespace plat {

namespace {

// The SIGINT handler that was in place before MapInterruptToCtrlC.
struct sigaction g_previous = {};

// The slice a default round sleeps between looks at the Ctrl+C flag.
constexpr unsigned kSliceMilliseconds = 10;

// Posts the Ctrl+C, then runs the handler that was there before.
void OnInterrupt(int signal) {
    PostCtrlC();
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN && g_previous.sa_handler)
        g_previous.sa_handler(signal);
}

}  // namespace

PumpRound DefaultMessagePump::WaitRound(unsigned milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (TakePostedCtrlC()) return PumpRound::kCtrlC;
        auto now = std::chrono::steady_clock::now();
        if (now >= end) return PumpRound::kTimer;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(kSliceMilliseconds)));
    }
}

bool MapInterruptToCtrlC() {
    struct sigaction action = {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    struct sigaction previous = {};
    if (sigaction(SIGINT, &action, &previous) != 0) return false;
    // Installed twice: keep the first handler as the one to chain to.
    if (previous.sa_handler != &OnInterrupt) g_previous = previous;
    return true;
}

}  // namespace plat
