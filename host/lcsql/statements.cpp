// Cutting scripts into statements and classifying them.
#include "statements.h"

#include <cctype>

namespace lcsql {

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The statement without the comments and white space before its first word.
std::string WithoutLeadingComments(const std::string& text) {
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (text.compare(i, 2, "--") == 0) {
            std::size_t nl = text.find('\n', i);
            i = nl == std::string::npos ? text.size() : nl + 1;
        } else if (text.compare(i, 2, "/*") == 0) {
            std::size_t close = text.find("*/", i + 2);
            i = close == std::string::npos ? text.size() : close + 2;
        } else {
            return text.substr(i);
        }
    }
}

// True when `text` starts with `word`, compared without regard to case.
bool StartsWithWord(const std::string& text, const char* word) {
    std::size_t i = 0;
    for (; word[i]; ++i) {
        if (i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
}

// The texts the interface runs as procedure calls.
bool IsCallText(const std::string& text) {
    return StartsWithWord(text, "execute") || StartsWithWord(text, "{call") ||
           StartsWithWord(text, "{?=call");
}

}  // namespace

void StatementSplitter::Feed(const std::string& text, std::vector<std::string>* out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state_) {
            case State::kPlain:
                if (c == ';') {
                    Emit(out);
                    continue;
                }
                if (c == '\'') state_ = State::kQuote;
                else if (c == '"') state_ = State::kDoubleQuote;
                else if (c == '-' && next == '-') state_ = State::kLineComment;
                else if (c == '/' && next == '*') {
                    current_ += c;
                    current_ += next;
                    ++i;
                    state_ = State::kBlockComment;
                    continue;
                }
                break;
            case State::kQuote:
                // A doubled quote closes and reopens: the state comes back.
                if (c == '\'') state_ = State::kPlain;
                break;
            case State::kDoubleQuote:
                if (c == '"') state_ = State::kPlain;
                break;
            case State::kLineComment:
                if (c == '\n') state_ = State::kPlain;
                break;
            case State::kBlockComment:
                if (c == '*' && next == '/') {
                    current_ += c;
                    current_ += next;
                    ++i;
                    state_ = State::kPlain;
                    continue;
                }
                break;
        }
        current_ += c;
    }
}

void StatementSplitter::Finish(std::vector<std::string>* out) {
    Emit(out);
    state_ = State::kPlain;
}

bool StatementSplitter::InStatement() const { return !WithoutLeadingComments(current_).empty(); }

void StatementSplitter::Emit(std::vector<std::string>* out) {
    std::string statement = Trimmed(current_);
    current_.clear();
    // A statement of comments alone is no statement.
    if (!WithoutLeadingComments(statement).empty()) out->push_back(statement);
}

std::vector<std::string> SplitStatements(const std::string& script) {
    std::vector<std::string> out;
    StatementSplitter splitter;
    splitter.Feed(script, &out);
    splitter.Finish(&out);
    return out;
}

bool IsQueryStatement(const std::string& statement) {
    std::string text = WithoutLeadingComments(statement);
    if (IsCallText(text)) return true;
    std::size_t end = 0;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
    std::string word = text.substr(0, end);
    for (auto& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word == "SELECT" || word == "WITH" || word == "VALUES" || word == "TABLE";
}

}  // namespace lcsql
