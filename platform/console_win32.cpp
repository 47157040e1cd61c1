// The console helpers over Win32.
//
// One console handler serves both uses of an interrupt: the host's flag
// (CatchInterrupt) and the Ctrl+C posted to the message pump
// (MapInterruptToCtrlC), each once asked for.
#include "platform/console.h"
#include "platform/pump.h"

#include <windows.h>

#include <atomic>

namespace plat {

namespace {

std::atomic<int> g_interrupted{0};  // an interrupt arrived since CatchInterrupt
std::atomic<bool> g_set_flag{false};   // CatchInterrupt was called
std::atomic<bool> g_post_ctrl_c{false};  // MapInterruptToCtrlC was called
std::atomic<bool> g_installed{false};  // the handler is in place

// Takes a Ctrl+C (or Ctrl+Break) for the uses asked for. Other events
// (closing the console, logging off) are left to the handlers before.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    if (g_post_ctrl_c.load()) PostCtrlC();
    if (g_set_flag.load()) g_interrupted.store(1);
    return TRUE;
}

// Puts the handler in place once.
bool InstallHandler() {
    if (g_installed.load()) return true;
    if (!::SetConsoleCtrlHandler(&OnConsoleEvent, TRUE)) return false;
    g_installed.store(true);
    return true;
}

}  // namespace

bool StdinIsTerminal() {
    HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    return in != INVALID_HANDLE_VALUE && in != nullptr && ::GetFileType(in) == FILE_TYPE_CHAR &&
           ::GetConsoleMode(in, &mode) != 0;
}

std::string ExecutablePath() {
    char path[MAX_PATH + 1];
    DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return std::string();
    return std::string(path, n);
}

bool CatchInterrupt() {
    g_set_flag.store(true);
    return InstallHandler();
}

bool MapInterruptToCtrlC() {
    g_post_ctrl_c.store(true);
    return InstallHandler();
}

bool InterruptRequested() { return g_interrupted.load() != 0; }

}  // namespace plat
