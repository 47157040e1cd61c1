// The template tokenizer.
#include <cstring>

#include "dbi/core/hresult.h"
#include "dbi/schema/syntax_engine.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A '.' is not a name character, so "&Owner.&Table" splits into a parameter, a dot and a second
// parameter.
bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '#' || c == '$';
}

// True for a character that ends a word.
bool EndsWord(char c) {
    // Quotes, brackets and '/' are not listed, so inside a word already begun they are plain text;
    // they have a meaning of their own only where a token starts.
    return IsSpace(c) || c == '.' || c == ',' || c == '&' || c == '(' || c == ')' || c == ':';
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads a template text from left to right.
class Scanner {
public:
    explicit Scanner(const std::string& text) : s_(text) {}

    bool AtEnd() const { return pos_ >= s_.size(); }
    // Reading past the end gives a zero character, so callers can compare without a bounds check;
    // where a zero must not be taken for a real character they ask AtEnd first.
    char Peek(size_t ahead = 0) const {
        return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0';
    }
    bool SpaceAt(size_t at) const { return at < s_.size() && IsSpace(s_[at]); }
    void SkipSpace() {
        while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
    }
    // True (and moves past it) when `word` follows, letter case ignored.
    bool TakeNoCase(const std::string& word) {
        // The unsigned subtraction relies on pos_ never passing the end of the text.
        if (s_.size() - pos_ < word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (Lower(s_[pos_ + i]) != Lower(word[i])) return false;
        pos_ += word.size();
        return true;
    }
    bool Take(const char* word) {
        size_t n = std::strlen(word);
        if (s_.compare(pos_, n, word) != 0) return false;
        pos_ += n;
        return true;
    }

    // Held by reference, so the text must outlive the scanner.
    const std::string& s_;  // the template text
    size_t pos_ = 0;        // the next character to read
};

// Reads the rest of a repetition mark after its "[" and the repeated item
// (white space, "]", white space, "..."), then the white-space-after rule.
bool FinishMark(Scanner& in, ParsedToken& token) {
    in.SkipSpace();
    if (!in.Take("]")) return false;
    in.SkipSpace();
    if (!in.Take("...")) return false;
    token.Repeated = true;
    // The flag is only ever raised here: white space before the "[" has already set it, so "&Name
    // [, &Name]...," keeps SpaceAfter although a comma follows the mark directly.
    if (in.SpaceAt(in.pos_)) token.SpaceAfter = true;
    return true;
}

}  // namespace

int32_t TokenizeTemplate(const std::string& text, std::vector<ParsedToken>& tokens) {
    tokens.clear();
    Scanner in(text);
    try {
        // Each pass reads one token. "SELECT &Col[, &Col]... FROM" gives the word SELECT, the
        // parameter &Col (repeated, separator ',') and the word FROM, the first two with
        // SpaceAfter.
        for (;;) {
            in.SkipSpace();
            // The normal end; an empty or all-blank text succeeds with no tokens.
            if (in.AtEnd()) return kDbiOk;
            ParsedToken token;
            size_t start = in.pos_;
            char c = in.Peek();
            if (c == '/' && in.Peek(1) == '*') {
                size_t close = text.find("*/", start + 2);
                if (close == std::string::npos) return kDbiOk;  // unfinished: dropped
                token.Kind = kSyntaxComment;
                in.pos_ = close + 2;
                token.Text = text.substr(start, in.pos_ - start);
                token.SpaceAfter = in.SpaceAt(in.pos_);
            } else if (c == '\'') {
                size_t j = start + 1;
                for (;;) {
                    if (j >= text.size()) return kDbiOk;  // unfinished: dropped
                    if (text[j] == '\'') {
                        // A doubled quote belongs to the literal: 'it''s' is one token, kept with
                        // both inner quotes. The flat expander later writes them as one, the
                        // nested one writes them as stored.
                        if (j + 1 < text.size() && text[j + 1] == '\'') {
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    ++j;
                }
                token.Kind = kSyntaxLiteral;
                in.pos_ = j + 1;
                token.Text = text.substr(start, in.pos_ - start);
                token.SpaceAfter = in.SpaceAt(in.pos_);
            } else if (c == '&') {
                size_t j = start + 1;
                while (j < text.size() && IsNameChar(text[j])) ++j;
                token.Kind = kSyntaxParameter;
                token.Text = text.substr(start, j - start);
                // Taken at the end of the name, before the look ahead for "[" skips the white
                // space.
                token.SpaceAfter = in.SpaceAt(j);
                in.pos_ = j;
                in.SkipSpace();
                if (in.Peek() == '[') {
                    ++in.pos_;
                    in.SkipSpace();
                    if (in.AtEnd()) {
                        tokens.clear();
                        return kDbiFail;
                    }
                    // The separator is one character and must be given for a parameter: in
                    // "[&Name]" the '&' would be taken as the separator and the match below would
                    // fail.
                    token.Separator = in.Peek();
                    ++in.pos_;
                    in.SkipSpace();
                    // The mark must repeat the same name, letter case aside. "&Col[, &Colx]..."
                    // fails too: "&Col" matches, but then "]" is expected and 'x' is found.
                    if (!in.TakeNoCase(token.Text) || !FinishMark(in, token)) {
                        tokens.clear();
                        return kDbiFail;
                    }
                } else {
                    in.pos_ = j;
                }
            } else if (c == ':' && in.Peek(1) == ':') {
                size_t j = start + 2;
                while (j < text.size() && IsNameChar(text[j])) ++j;
                token.Kind = kSyntaxElement;
                // The "::" is left off so that the text can serve directly as the key of the
                // nested template.
                token.Text = text.substr(start + 2, j - start - 2);
                token.SpaceAfter = in.SpaceAt(j);
                in.pos_ = j;
                in.SkipSpace();
                if (in.Peek() == '[') {
                    ++in.pos_;
                    const std::string self = "::" + token.Text;
                    // An element may leave its separator out: "::Item[::Item]..." repeats with a
                    // blank. White space after "[" is not skipped first, so in "[ ::Item]" the
                    // blank itself becomes the separator.
                    if (in.Peek() == ':' && in.Peek(1) == ':') {
                        token.Separator = ' ';
                    } else {
                        if (in.AtEnd()) {
                            tokens.clear();
                            return kDbiFail;
                        }
                        token.Separator = in.Peek();
                        ++in.pos_;
                        in.SkipSpace();
                    }
                    if (!in.TakeNoCase(self) || !FinishMark(in, token)) {
                        tokens.clear();
                        return kDbiFail;
                    }
                } else {
                    in.pos_ = j;
                }
            } else if (c == '.') {
                // The previous token decides, not the previous character, so a dot separated from
                // its parameter by white space is still an owner dot.
                token.Kind = (!tokens.empty() && tokens.back().Kind == kSyntaxParameter)
                                 ? kSyntaxOwnerDot
                                 : kSyntaxWord;
                token.Text = ".";
                in.pos_ = start + 1;
                token.SpaceAfter = in.SpaceAt(in.pos_);
            } else if (c == ',' || c == '(' || c == ')' || c == '"') {
                // A double quote stands alone as a token, so a parameter between double quotes is
                // still found and replaced.
                token.Kind = kSyntaxWord;
                token.Text = std::string(1, c);
                in.pos_ = start + 1;
                token.SpaceAfter = in.SpaceAt(in.pos_);
            } else if (c == ':') {
                // The "::" case was tested above, so this colon is single; the tokens gathered so
                // far are dropped, as on every failure.
                tokens.clear();
                return kDbiFail;  // a single colon
            } else {
                // All characters that end a word were handled above, so at least one is consumed
                // here and the loop always advances.
                size_t j = start;
                while (j < text.size() && !EndsWord(text[j])) ++j;
                token.Kind = kSyntaxWord;
                token.Text = text.substr(start, j - start);
                in.pos_ = j;
                token.SpaceAfter = in.SpaceAt(j);
            }
            tokens.push_back(std::move(token));
        }
    } catch (...) {
        // An exception, such as a failed allocation, becomes an error code, and the caller gets no
        // partial list.
        tokens.clear();
        return kDbiFail;
    }
}
