// Child processes over Win32: the argument list becomes one command line
// quoted the way the C run-time splits it again, so each argument reaches
// the program as it was given.
#include "platform/process.h"

#include <windows.h>

namespace plat {

namespace {

// Appends `argument` quoted for the C run-time's splitting: inside quotes a
// run of backslashes is literal unless a quote follows, where each
// backslash and the quote are escaped.
void AppendQuoted(std::string& line, const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') line.append(backslashes * 2 + 1, '\\');
        else line.append(backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

// Owns a handle; closed at scope end.
struct Handle {
    HANDLE h = nullptr;
    ~Handle() {
        if (h && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
};

}  // namespace

int RunProcess(const std::vector<std::string>& arguments, std::string& output) {
    output.clear();
    if (arguments.empty() || arguments[0].empty()) {
        output = "no program to run";
        return -1;
    }
    std::string line;
    for (const std::string& a : arguments) {
        if (!line.empty()) line += ' ';
        AppendQuoted(line, a);
    }
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    Handle readEnd, writeEnd, nul;
    if (!::CreatePipe(&readEnd.h, &writeEnd.h, &inherit, 0) ||
        !::SetHandleInformation(readEnd.h, HANDLE_FLAG_INHERIT, 0)) {
        output = "cannot make a pipe";
        return -1;
    }
    nul.h = ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul.h;
    startup.hStdOutput = writeEnd.h;
    startup.hStdError = writeEnd.h;
    PROCESS_INFORMATION info = {};
    // The program is found as the system finds the first word of a command
    // line: its own folder, the current one, the system's, then PATH.
    if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        output = "cannot start " + arguments[0] + ": error " + std::to_string(::GetLastError());
        return -1;
    }
    Handle process, thread;
    process.h = info.hProcess;
    thread.h = info.hThread;
    ::CloseHandle(writeEnd.h);  // the child holds the only write end now
    writeEnd.h = nullptr;
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(readEnd.h, buffer, sizeof buffer, &n, nullptr) && n > 0) output.append(buffer, n);
    ::WaitForSingleObject(process.h, INFINITE);
    DWORD status = 0;
    if (!::GetExitCodeProcess(process.h, &status)) {
        output += "\ncannot wait for " + arguments[0];
        return -1;
    }
    if (status > 255) {
        output += "\n" + arguments[0] + " did not exit normally";
        return -1;
    }
    return static_cast<int>(status);
}

}  // namespace plat
