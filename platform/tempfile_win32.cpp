// Unique new files over Win32: a name is tried with CREATE_NEW, which fails
// when the file exists, until one is free.
#include "platform/tempfile.h"

#include <windows.h>

#include <atomic>

#include "platform/win32_paths.h"

namespace plat {

namespace {

// Names tried before giving up; each try differs in its counter, so only a
// folder that refuses every new file exhausts them.
constexpr int kMaxTries = 1000;

std::atomic<unsigned> g_counter{0};

// Six characters from the process id, the clock and a counter.
std::string UniquePart() {
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long seed = (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^
                              ::GetTickCount64() ^ (static_cast<unsigned long long>(g_counter.fetch_add(1)) * 7919u);
    std::string part;
    for (int i = 0; i < 6; ++i) {
        part += kDigits[seed % 36];
        seed /= 36;
        seed ^= static_cast<unsigned long long>(i + 1) * 2654435761u;
    }
    return part;
}

}  // namespace

bool CreateUniqueFile(const std::string& directory, const std::string& prefix, const std::string& suffix,
                      std::string& path) {
    std::string folder = directory.empty() ? std::string(".") : directory;
    if (!win32::IsSeparator(folder.back())) folder += '\\';
    for (int attempt = 0; attempt < kMaxTries; ++attempt) {
        std::string candidate = folder + prefix + UniquePart() + suffix;
        HANDLE file = ::CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            path = candidate;
            return true;
        }
        DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

}  // namespace plat
