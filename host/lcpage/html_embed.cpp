#include "html_embed.h"

#include <cctype>
#include <cstdlib>

namespace lcpage {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Decodes the few character references pages use in attribute values.
std::string DecodeEntities(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        std::size_t semi = text.find(';', i);
        if (semi == std::string::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        std::string name = text.substr(i + 1, semi - i - 1);
        std::string repl;
        if (name == "amp") repl = "&";
        else if (name == "lt") repl = "<";
        else if (name == "gt") repl = ">";
        else if (name == "quot") repl = "\"";
        else if (name == "apos") repl = "'";
        else if (name.size() > 1 && name[0] == '#') {
            long code = name[1] == 'x' || name[1] == 'X' ? std::strtol(name.c_str() + 2, nullptr, 16)
                                                         : std::strtol(name.c_str() + 1, nullptr, 10);
            if (code > 0 && code < 0x80) repl = std::string(1, static_cast<char>(code));
        }
        if (repl.empty()) {
            out += '&';
            continue;
        }
        out += repl;
        i = semi;
    }
    return out;
}

int LineAt(const std::string& text, std::size_t pos) {
    int line = 1;
    for (std::size_t i = 0; i < pos && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

bool StartsTag(const std::string& html, std::size_t i) {
    static const char kTag[] = "<embed";
    for (std::size_t k = 0; k < 6; ++k)
        if (i + k >= html.size() ||
            std::tolower(static_cast<unsigned char>(html[i + k])) != kTag[k])
            return false;
    return i + 6 < html.size() && (IsSpace(html[i + 6]) || html[i + 6] == '>' || html[i + 6] == '/');
}

// Reads the attributes after "<embed"; leaves `i` after the element's end.
void ReadAttributes(const std::string& html, std::size_t& i, EmbedElement& e) {
    for (;;) {
        while (i < html.size() && IsSpace(html[i])) ++i;
        if (i >= html.size()) {
            e.malformed = true;
            e.problem = "the element is not closed";
            return;
        }
        if (html[i] == '>') {
            ++i;
            return;
        }
        if (html[i] == '/' && i + 1 < html.size() && html[i + 1] == '>') {
            i += 2;
            return;
        }
        if (html[i] == '/') {
            ++i;
            continue;
        }
        if (html[i] == '<') {
            e.malformed = true;
            e.problem = "a '<' inside the element";
            return;
        }
        if (html[i] == '=' || html[i] == '"' || html[i] == '\'') {
            e.malformed = true;
            e.problem = "an attribute without a name";
            return;
        }
        Attribute a;
        a.hasValue = false;
        while (i < html.size() && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>' &&
               html[i] != '/' && html[i] != '<' && html[i] != '"' && html[i] != '\'')
            a.name += html[i++];
        while (i < html.size() && IsSpace(html[i])) ++i;
        if (i < html.size() && html[i] == '=') {
            ++i;
            while (i < html.size() && IsSpace(html[i])) ++i;
            a.hasValue = true;
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                char quote = html[i++];
                std::size_t end = html.find(quote, i);
                if (end == std::string::npos) {
                    e.malformed = true;
                    e.problem = "a quoted value is not closed";
                    return;
                }
                a.value = DecodeEntities(html.substr(i, end - i));
                i = end + 1;
            } else {
                std::string raw;
                while (i < html.size() && !IsSpace(html[i]) && html[i] != '>') raw += html[i++];
                a.value = DecodeEntities(raw);
            }
        }
        e.attributes.push_back(a);
    }
}

}  // namespace

std::vector<EmbedElement> FindEmbedElements(const std::string& html) {
    std::vector<EmbedElement> found;
    std::size_t i = 0;
    while (i < html.size()) {
        if (html.compare(i, 4, "<!--") == 0) {
            std::size_t end = html.find("-->", i + 4);
            i = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        if (!StartsTag(html, i)) {
            ++i;
            continue;
        }
        EmbedElement e;
        e.line = LineAt(html, i);
        i += 6;
        ReadAttributes(html, i, e);
        if (e.malformed) {
            // Go on after the broken element's line.
            std::size_t next = html.find('\n', i);
            i = next == std::string::npos ? html.size() : next + 1;
        }
        found.push_back(e);
    }
    return found;
}

}  // namespace lcpage
