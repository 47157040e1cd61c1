// The message pump over POSIX: rounds are slept out in short slices; the
// only message a console process gets is the Ctrl+C its host posts.
#include "platform/pump.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace plat {

namespace {

// A posted Ctrl+C not yet taken by a round. Lock-free, so a signal handler
// may set it.
std::atomic<int> g_ctrlC{0};
static_assert(std::atomic<int>::is_always_lock_free, "the Ctrl+C flag must be signal-safe");

// The installed pump; null for the default.
std::atomic<MessagePump*> g_installed{nullptr};

// The SIGINT handler that was in place before MapInterruptToCtrlC.
struct sigaction g_previous = {};

// The slice a default round sleeps between looks at the Ctrl+C flag.
constexpr unsigned kSliceMilliseconds = 10;

// Takes a posted Ctrl+C; true when there was one.
bool TakeCtrlC() { return g_ctrlC.exchange(0) != 0; }

// Posts the Ctrl+C, then runs the handler that was there before.
void OnInterrupt(int signal) {
    PostCtrlC();
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN && g_previous.sa_handler)
        g_previous.sa_handler(signal);
}

}  // namespace

MessagePump::~MessagePump() = default;

PumpRound DefaultMessagePump::WaitRound(unsigned milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (TakeCtrlC()) return PumpRound::kCtrlC;
        auto now = std::chrono::steady_clock::now();
        if (now >= end) return PumpRound::kTimer;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(kSliceMilliseconds)));
    }
}

ScriptedMessagePump::ScriptedMessagePump(int ctrlCRound, unsigned roundMilliseconds)
    : ctrlCRound_(ctrlCRound), roundMilliseconds_(roundMilliseconds) {}

PumpRound ScriptedMessagePump::WaitRound(unsigned milliseconds) {
    ++rounds_;
    if (ctrlCRound_ > 0 && rounds_ == ctrlCRound_) return PumpRound::kCtrlC;
    unsigned wait = milliseconds < roundMilliseconds_ ? milliseconds : roundMilliseconds_;
    if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    return PumpRound::kTimer;
}

MessagePump& CurrentMessagePump() {
    static DefaultMessagePump defaultPump;
    MessagePump* pump = g_installed.load();
    return pump ? *pump : defaultPump;
}

MessagePump* InstallMessagePump(MessagePump* pump) { return g_installed.exchange(pump); }

void PostCtrlC() { g_ctrlC.store(1); }

void ClearPostedCtrlC() { g_ctrlC.store(0); }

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
