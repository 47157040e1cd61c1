// The registry file format: writing a key tree and reading one back.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "runcore/lcikey_node.h"
#include "runcore/registry.h"

namespace lcrt {

namespace {

const char kSignature[] = "LCREG 1";
const char kHex[] = "0123456789ABCDEF";

// True for a byte that a name keeps as it is.
bool NameSafe(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_' || c == '.' || c >= 0x80;
}

// True for a byte that a value text keeps as it is.
bool TextSafe(unsigned char c) { return c >= 0x20 && c != 0x7F && c != '%'; }

// Appends `raw` with every unsafe byte as %XX.
void Escape(std::string& out, const std::string& raw, bool (*safe)(unsigned char)) {
    for (unsigned char c : raw) {
        if (safe(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
}

// The value of one hexadecimal digit, or -1.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes Escape; false for a bad escape or a byte that should have been
// escaped.
bool Unescape(const std::string& in, std::string& out, bool (*safe)(unsigned char)) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c == '%') {
            if (i + 2 >= in.size()) return false;
            int hi = HexValue(in[i + 1]);
            int lo = HexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else if (!safe(c)) {
            return false;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return true;
}

// Undoes Escape for a key or value name. Names are compared as the
// zero-terminated texts the key interfaces take, so no name written through
// them holds a zero byte: one that does makes the file damaged (it would
// never match itself, and every rewrite would add another copy).
bool UnescapeName(const std::string& in, std::string& out) {
    return Unescape(in, out, NameSafe) && out.find('\0') == std::string::npos;
}

// Writes `node` (at `path`) and its subkeys.
void FormatKey(std::string& out, const KeyNode& node, const std::string& path) {
    if (!path.empty()) {
        out += '[';
        out += path;
        out += "]\n";
        for (const KeyValueEntry& value : node.Values) {
            out += value.IsNumber ? "n " : "s ";
            Escape(out, value.Name, NameSafe);
            out += '=';
            if (value.IsNumber)
                out += std::to_string(value.Number);
            else
                Escape(out, value.Text, TextSafe);
            out += '\n';
        }
    }
    for (const auto& sub : node.Subkeys) {
        std::string subPath = path;
        if (!subPath.empty()) subPath += '\\';
        Escape(subPath, sub->Name, NameSafe);
        FormatKey(out, *sub, subPath);
    }
}

// Parses a whole decimal number of 32 bits.
bool ParseInt(const std::string& text, int32_t* number) {
    if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return false;
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || n < INT32_MIN || n > INT32_MAX) return false;
    *number = static_cast<int32_t>(n);
    return true;
}

}  // namespace

std::string FormatRegistry(const KeyNode& root) {
    std::string out = kSignature;
    out += '\n';
    FormatKey(out, root, std::string());
    return out;
}

bool ParseRegistry(const std::string& text, KeyNode& root, int* line) {
    root.Values.clear();
    root.Subkeys.clear();
    *line = 0;
    KeyNode* current = nullptr;  // the key the value lines belong to
    size_t pos = 0;
    bool first = true;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(pos, end - pos);
        pos = end + 1;
        ++*line;
        if (!item.empty() && item.back() == '\r') item.pop_back();
        if (first) {
            if (item != kSignature) return false;
            first = false;
            continue;
        }
        if (item.empty() || item[0] == '#') continue;
        if (item[0] == '[') {
            if (item.size() < 3 || item.back() != ']') return false;
            std::string path = item.substr(1, item.size() - 2);
            KeyNode* node = &root;
            size_t start = 0;
            for (;;) {
                size_t slash = path.find('\\', start);
                std::string part = path.substr(start, slash == std::string::npos
                                                          ? std::string::npos
                                                          : slash - start);
                std::string name;
                if (part.empty() || !UnescapeName(part, name)) return false;
                std::shared_ptr<KeyNode> sub = FindSubkey(*node, name.c_str());
                if (!sub) {
                    sub = std::make_shared<KeyNode>();
                    sub->Name = name;
                    node->Subkeys.push_back(sub);
                }
                node = sub.get();
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
            current = node;
            continue;
        }
        if (current == nullptr || item.size() < 3 || item[1] != ' ' ||
            (item[0] != 's' && item[0] != 'n'))
            return false;
        size_t equals = item.find('=', 2);
        if (equals == std::string::npos) return false;
        std::string name;
        std::string value;
        if (!UnescapeName(item.substr(2, equals - 2), name)) return false;
        if (FindValue(*current, name.c_str()) != nullptr) return false;  // written twice
        KeyValueEntry entry;
        entry.Name = name;
        if (item[0] == 'n') {
            entry.IsNumber = true;
            if (!ParseInt(item.substr(equals + 1), &entry.Number)) return false;
        } else {
            if (!Unescape(item.substr(equals + 1), value, TextSafe)) return false;
            entry.Text = value;
        }
        current->Values.push_back(entry);
    }
    if (first) return false;  // no signature at all
    return true;
}

}  // namespace lcrt
