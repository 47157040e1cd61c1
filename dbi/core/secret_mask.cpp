// Masking of the passwords a text may show, in one pass linear in the text's
// length: the spans to hide are collected first, then the text is written
// once with each span (overlapping spans merged) replaced by the mask.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "dbi/core/error_text.h"

namespace {

using Span = std::pair<size_t, size_t>;  // [first, last) of a secret

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// True for a character that may belong to a key name.
bool IsKeyChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
}

// True for a character that ends an unquoted value: the separators of URL
// parameters and Properties entries, a blank or a quote. Commas and brackets
// belong to the value.
bool EndsValue(char c) { return c == ';' || c == '&' || c == '"' || c == '\'' || IsSpace(c); }

// True when the key text[first, last) names a password: it ends in
// "password" or "passwd" or is "pwd", in any case.
bool IsSecretKey(const std::string& text, size_t first, size_t last) {
    std::string key = text.substr(first, last - first);
    for (char& k : key) k = static_cast<char>(std::tolower(static_cast<unsigned char>(k)));
    auto ends = [&](const char* suffix) {
        std::string s(suffix);
        return key.size() >= s.size() && key.compare(key.size() - s.size(), s.size(), s) == 0;
    };
    return ends("password") || ends("passwd") || key == "pwd";
}

// Adds the value of every key=value or key:value pair whose key names a
// password. The scan goes on after a masked value, so each character is
// looked at a bounded number of times.
void FindKeyValues(const std::string& text, std::vector<Span>& spans) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (text[i] != '=' && text[i] != ':') {
            ++i;
            continue;
        }
        size_t key_end = i;
        while (key_end > 0 && IsBlank(text[key_end - 1])) --key_end;
        size_t key_start = key_end;
        while (key_start > 0 && IsKeyChar(text[key_start - 1])) --key_start;
        size_t v = i + 1;
        if (key_start == key_end || !IsSecretKey(text, key_start, key_end)) {
            i = v;
            continue;
        }
        while (v < n && IsBlank(text[v])) ++v;
        size_t end = v;
        if (end < n && (text[end] == '"' || text[end] == '\'')) {
            size_t close = text.find(text[end], end + 1);
            end = close == std::string::npos ? n : close + 1;
        } else {
            while (end < n && !EndsValue(text[end])) ++end;
        }
        if (end > v) spans.emplace_back(v, end);
        i = std::max(end, v + 1);
    }
}

// Adds the password of every scheme://user:password@host part: from the
// first ':' after "://" to the last '@' before the authority ends.
void FindUserInfo(const std::string& text, std::vector<Span>& spans) {
    for (size_t pos = text.find("://"); pos != std::string::npos; pos = text.find("://", pos + 3)) {
        size_t colon = std::string::npos;
        size_t at = std::string::npos;
        for (size_t k = pos + 3; k < text.size(); ++k) {
            char c = text[k];
            if (c == '/' || c == '?' || c == ';' || IsSpace(c)) break;
            if (c == ':' && colon == std::string::npos) colon = k;
            if (c == '@') at = k;
        }
        if (colon != std::string::npos && at != std::string::npos && colon < at) spans.emplace_back(colon + 1, at);
    }
}

}  // namespace

void MaskPasswords(std::string& text) {
    std::vector<Span> spans;
    FindUserInfo(text, spans);
    FindKeyValues(text, spans);
    if (spans.empty()) return;
    std::sort(spans.begin(), spans.end());
    std::string out;
    out.reserve(text.size());
    size_t written = 0;
    for (size_t i = 0; i < spans.size();) {
        size_t first = spans[i].first;
        size_t last = spans[i].second;
        for (++i; i < spans.size() && spans[i].first <= last; ++i) last = std::max(last, spans[i].second);
        out.append(text, written, first - written);
        out += LC_SECRET_MASK;
        written = last;
    }
    out.append(text, written, std::string::npos);
    text.swap(out);
}
