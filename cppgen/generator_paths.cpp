#include "cppgen/generator_paths.h"

namespace lcg {

namespace {

// Index of the last separator, or npos.
std::size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

}  // namespace

std::string FileNameOf(const std::string& path) {
    std::size_t at = LastSeparator(path);
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string FileBaseName(const std::string& path) {
    std::string name = FileNameOf(path);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string DirectoryOf(const std::string& path) {
    std::size_t at = LastSeparator(path);
    return at == std::string::npos ? path : path.substr(0, at);
}

std::string DirectoryOrCurrent(const std::string& path) {
    if (LastSeparator(path) == std::string::npos) return ".";
    std::string directory = DirectoryOf(path);
    return directory.empty() ? std::string(1, kPathSeparator) : directory;
}

std::string DoubleBackslashes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '\\') out += '\\';
    }
    return out;
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
    std::size_t at = LastSeparator(path);
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (at != std::string::npos && dot < at)) return path + extension;
    return path.substr(0, dot) + extension;
}

}  // namespace lcg
