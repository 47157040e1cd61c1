// The console helpers over POSIX.
#include "platform/console.h"

#include <signal.h>
#include <unistd.h>

#include <poll.h>
#include <pthread.h>

#include <cerrno>
#include <climits>
#include <cstring>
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

void ClearInterrupt() { g_interrupted = 0; }

LineRead ReadStdinLine(std::string* line) {
    // Input read ahead of the line handed out; kept between calls.
    static std::string pending;
    static bool ended = false;
    line->clear();
    for (;;) {
        std::size_t nl = pending.find('\n');
        if (nl != std::string::npos) {
            line->assign(pending, 0, nl);
            pending.erase(0, nl + 1);
            return LineRead::kLine;
        }
        if (ended) {
            if (pending.empty()) return LineRead::kEnd;
            line->swap(pending);
            pending.clear();
            return LineRead::kLine;
        }
        // Waits in short rounds: the interrupt may be taken by another
        // thread of the process, which leaves a blocking read waiting.
        if (g_interrupted) {
            pending.clear();
            return LineRead::kInterrupted;
        }
        struct pollfd input = {STDIN_FILENO, POLLIN, 0};
        int ready = poll(&input, 1, 200);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        char buffer[65536];
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0) {
            pending.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            ended = true;
        } else if (errno == EINTR) {
            if (g_interrupted) {
                pending.clear();
                return LineRead::kInterrupted;
            }
        } else {
            return LineRead::kError;
        }
    }
}

WriteResult WriteStdout(const char* data, std::size_t size, std::string* error) {
    while (size > 0) {
        ssize_t n = write(STDOUT_FILENO, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EPIPE) return WriteResult::kBrokenPipe;
        if (n <= 0) {
            if (error) *error = n < 0 ? std::strerror(errno) : "nothing written";
            return WriteResult::kFailed;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return WriteResult::kOk;
}

void EndByBrokenPipe() {
    signal(SIGPIPE, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGPIPE);
    _exit(141);  // 128 + SIGPIPE, should the signal not end the process
}

}  // namespace plat
