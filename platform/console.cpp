// The console helpers over POSIX.
#include "platform/console.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace plat {

namespace {

volatile sig_atomic_t g_interrupted = 0;

// Notes the interrupt; the host looks at the flag between its steps.
void OnInterrupt(int) { g_interrupted = 1; }

}  // namespace

bool StdinIsTerminal() { return isatty(STDIN_FILENO) == 1; }

std::string ExecutablePath() {
    char path[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", path, PATH_MAX);
    if (n <= 0) return std::string();
    return std::string(path, static_cast<size_t>(n));
}

bool CatchInterrupt() {
    struct sigaction action = {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // a blocking read returns, so a prompt does not hang on
    return sigaction(SIGINT, &action, nullptr) == 0;
}

bool InterruptRequested() { return g_interrupted != 0; }

}  // namespace plat
