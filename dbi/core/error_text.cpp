// Error texts: secret masking and the ErrorText/ReturnCode helpers.
#include "dbi/core/error_text.h"

#include <cctype>
#include <cstring>

namespace {

// True for a character that may belong to a key name.
bool IsKeyChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
}

// True for a character that ends an unquoted value.
bool EndsValue(char c) {
    return c == ';' || c == '&' || c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
           c == ')' || c == '}' || c == ']' || c == '"' || c == '\'';
}

// True when `key` (lower case) names a password.
bool IsSecretKey(const std::string& key) {
    auto ends = [&](const char* suffix) {
        size_t n = std::strlen(suffix);
        return key.size() >= n && key.compare(key.size() - n, n, suffix) == 0;
    };
    return ends("password") || ends("passwd") || key == "pwd";
}

// Masks key=value and key:value pairs whose key names a password.
void MaskKeyValues(std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '=' && c != ':') continue;
        size_t key_end = i;
        while (key_end > 0 && (text[key_end - 1] == ' ' || text[key_end - 1] == '\t')) --key_end;
        size_t key_start = key_end;
        while (key_start > 0 && IsKeyChar(text[key_start - 1])) --key_start;
        if (key_start == key_end) continue;
        std::string key = text.substr(key_start, key_end - key_start);
        for (auto& k : key) k = static_cast<char>(std::tolower(static_cast<unsigned char>(k)));
        if (!IsSecretKey(key)) continue;
        size_t v = i + 1;
        while (v < text.size() && (text[v] == ' ' || text[v] == '\t')) ++v;
        size_t end = v;
        if (end < text.size() && (text[end] == '"' || text[end] == '\'')) {
            char q = text[end];
            size_t close = text.find(q, end + 1);
            end = close == std::string::npos ? text.size() : close + 1;
        } else {
            while (end < text.size() && !EndsValue(text[end])) ++end;
        }
        if (end == v) continue;
        text.replace(v, end - v, LC_SECRET_MASK);
        i = v + std::strlen(LC_SECRET_MASK) - 1;
    }
}

// Masks the password of every scheme://user:password@host part.
void MaskUrlUserInfo(std::string& text) {
    size_t pos = 0;
    while ((pos = text.find("://", pos)) != std::string::npos) {
        size_t start = pos + 3;
        size_t at = std::string::npos;
        size_t colon = std::string::npos;
        for (size_t k = start; k < text.size(); ++k) {
            char c = text[k];
            if (c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '?' || c == ';')
                break;
            if (c == ':' && colon == std::string::npos) colon = k;
            if (c == '@') at = k;
        }
        if (at != std::string::npos && colon != std::string::npos && colon < at) {
            text.replace(colon + 1, at - colon - 1, LC_SECRET_MASK);
            pos = colon + 1 + std::strlen(LC_SECRET_MASK);
        } else {
            pos = start;
        }
    }
}

}  // namespace

void MaskPasswords(std::string& text) {
    MaskUrlUserInfo(text);
    MaskKeyValues(text);
}
