#include "cppgen/settings.h"

#include <cstdlib>
#include <map>

namespace lcg {

std::string EscapeComment(const std::string& comment) {
    std::string out = comment;
    for (char& c : out) {
        if (c == '\t') c = '\x01';
        else if (c == '\n') c = '\x02';
    }
    return out;
}

std::string UnescapeComment(const std::string& value) {
    std::string out = value;
    for (char& c : out) {
        if (c == '\x01') c = '\t';
        else if (c == '\x02') c = '\n';
    }
    return out;
}

std::string UnsavableSetting(const SettingsValues& v) {
    if (v.comment.find_first_of("\x01\x02") != std::string::npos) return "the comment holds a byte 0x01 or 0x02";
    const std::pair<const char*, const std::string*> lines[] = {
        {"the header path", &v.header}, {"the source path", &v.source}, {"the binary path", &v.binary},
        {"the class-name prefix", &v.prefix}};
    for (const auto& line : lines)
        if (line.second->find('\n') != std::string::npos) return std::string(line.first) + " holds a line feed";
    for (const auto& library : v.libraries) {
        if (library.first.find_first_of("\n;%") != std::string::npos)
            return "the library name " + library.first + " holds a line feed, ';' or '%'";
        if (library.second.find_first_of("\n;") != std::string::npos)
            return "the deployment path of " + library.first + " holds a line feed or ';'";
    }
    return std::string();
}

std::vector<std::string> FormatSettings(const SettingsValues& v) {
    std::vector<std::string> pieces;
    pieces.push_back("I\t" + v.header + "\n");
    pieces.push_back("S\t" + v.source + "\n");
    pieces.push_back("T\t" + v.binary + "\n");
    pieces.push_back("C\t" + EscapeComment(v.comment) + "\n");
    pieces.push_back(std::string("B\t") + (v.buildBinary ? "1" : "0") + "\n");
    pieces.push_back("U\t" + v.prefix + "\n");
    pieces.push_back("Y\t" + std::to_string(v.libraryType) + "\n");
    std::string entries;
    for (std::size_t i = 0; i < v.libraries.size(); ++i) {
        if (i) entries += ';';
        entries += v.libraries[i].first + "%" + v.libraries[i].second;
    }
    pieces.push_back("L\t");
    pieces.push_back(entries);
    pieces.push_back("\n");
    return pieces;
}

namespace {

// Applies one L value: every path empties, then each NAME%PATH entry sets
// the path of the libraries named NAME exactly. Libraries of one name
// (files of one name in different folders) take the entries of that name
// in turn, as the save wrote them; the last such entry also sets every
// library of the name left over, so one entry sets them all.
void ApplyPaths(const std::string& value, SettingsValues& v) {
    for (auto& library : v.libraries) library.second.clear();
    std::map<std::string, std::size_t> entries;  // entries of each name met so far
    std::size_t start = 0;
    for (;;) {
        std::size_t end = value.find(';', start);
        std::string entry = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::size_t percent = entry.find('%');
        std::string name = entry.substr(0, percent);
        std::string path = percent == std::string::npos ? std::string() : entry.substr(percent + 1);
        std::size_t& earlier = entries[name];
        std::size_t same = 0;  // libraries of the name before this one
        for (auto& library : v.libraries) {
            if (library.first != name) continue;
            if (same++ >= earlier) library.second = path;
        }
        ++earlier;
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

}  // namespace

SettingsRead ParseSettings(const char* text, std::size_t count, SettingsValues& v) {
    SettingsRead read;
    if (!text) return read;
    std::size_t start = 0;
    while (start < count) {
        std::size_t end = start;
        while (end < count && text[end] != '\n') ++end;
        std::string line(text + start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        std::string value = line.size() > 2 ? line.substr(2) : std::string();
        // A zero byte cannot be part of a text object: the value ends there.
        std::size_t zero = value.find('\0');
        if (zero != std::string::npos) value.resize(zero);
        switch (line[0]) {
            case 'I': v.header = value; read.header = true; break;
            case 'S': v.source = value; read.source = true; break;
            case 'T': v.binary = value; read.binary = true; break;
            case 'C': v.comment = UnescapeComment(value); read.comment = true; break;
            case 'U': v.prefix = value; read.prefix = true; break;
            case 'B': v.buildBinary = !value.empty() && value[0] == '1' ? 1 : 0; break;
            case 'Y': v.libraryType = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 16)); break;
            case 'L': ApplyPaths(value, v); read.paths = true; break;
            default: break;
        }
    }
    return read;
}

}  // namespace lcg
