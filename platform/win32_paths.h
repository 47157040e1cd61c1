// Inside the platform library: how Win32 paths are told apart. No system
// header is needed; both separators count, as they do for the system.
#ifndef LC_PLATFORM_WIN32_PATHS_H
#define LC_PLATFORM_WIN32_PATHS_H

#include <string>

namespace plat {
namespace win32 {

inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A drive path ("C:\x", "C:/x") or a UNC path ("\\server\share"). A path
// that starts with one separator is relative to the current drive, and
// "C:x" to the drive's current folder: neither is absolute.
inline bool IsAbsolute(const char* path) {
    if (!path) return false;
    char c = path[0];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter && path[1] == ':' && IsSeparator(path[2])) return true;
    return IsSeparator(path[0]) && IsSeparator(path[1]);
}

// The folder part of `path` ("" when it has none); a drive's root keeps its
// separator.
inline std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return std::string();
    if (slash == 2 && path[1] == ':') return path.substr(0, 3);
    if (slash == 0) return path.substr(0, 1);
    return path.substr(0, slash);
}

// `path` with every '/' turned into '\', the form the loader asks for.
inline std::string WithBackslashes(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace win32
}  // namespace plat

#endif
