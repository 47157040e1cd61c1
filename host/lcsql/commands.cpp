// Parsing lcsql's backslash commands and matching their name patterns.
#include "commands.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace lcsql {

namespace {

// ASCII lower case of one byte; other bytes unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A byte that continues a UTF-8 character.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where the UTF-8 character that starts at text[t] ends.
size_t NextCharacter(const std::string& text, size_t t) {
    // The first byte is stepped over without a test, so each call advances even on a stray
    // continuation byte. The caller ensures that t is inside the text.
    ++t;
    while (t < text.size() && IsContinuation(text[t])) ++t;
    return t;
}

// Matches pattern[p..] against text[t..] iteratively (backtracking to the
// last %), so long texts and many %s stay linear in practice. A _ is one
// character, however many bytes of UTF-8 it takes.
bool Match(const std::string& pattern, const std::string& text) {
    // star is the place of the last % seen, and mark is where the text after its run begins. There
    // is no escape: % and _ in a pattern are always wildcards.
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '%') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == '_') {
            ++p;
            t = NextCharacter(text, t);
        } else if (p < pattern.size() && Lower(pattern[p]) == Lower(text[t])) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            // Lets the last % take one character more and retries what follows it. With "%b" and
            // "abb", the first 'b' uses up the pattern too early; mark then moves to the second
            // 'b', which matches to the end.
            p = star + 1;
            t = mark = NextCharacter(text, mark);
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '%') ++p;
    // Pattern left over after closing %s means that the text was too short: "ab_" does not match
    // "ab".
    return p == pattern.size();
}

}  // namespace

bool IsBackslashCommand(const std::string& statement) {
    size_t i = statement.find_first_not_of(" \t\r\n");
    return i != std::string::npos && statement[i] == '\\';
}

bool IsQuitCommand(const std::string& statement) {
    std::istringstream in(statement);
    std::string word;
    in >> word;
    // Only the first word counts, so "\q now" quits as well.
    return word == "\\q" || word == "\\quit";
}

bool ParseListCommand(const std::string& statement, ListCommand* command, std::string* error) {
    std::istringstream in(statement);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    if (words.empty()) {
        *error = "empty command";
        return false;
    }
    if (words[0] == "\\tables") {
        command->kind = ListKind::kTables;
    } else if (words[0] == "\\procedures") {
        command->kind = ListKind::kProcedures;
    } else {
        *error = "unknown command " + words[0] + " (known: \\tables [pattern], \\procedures [pattern], \\q)";
        return false;
    }
    if (words.size() > 2) {
        *error = words[0] + " takes one pattern at most";
        return false;
    }
    // Clears what an earlier parse left in a reused command, so that a missing pattern lists
    // everything.
    command->ownerPattern.clear();
    command->namePattern.clear();
    if (words.size() == 2) {
        const std::string& pattern = words[1];
        // Split at the first dot: "sales.ord%" gives owner "sales" and name "ord%", while "a.b.c"
        // gives name "b.c".
        size_t dot = pattern.find('.');
        if (dot == std::string::npos) {
            command->namePattern = pattern;
        } else {
            command->ownerPattern = pattern.substr(0, dot);
            command->namePattern = pattern.substr(dot + 1);
        }
    }
    return true;
}

bool RestrictedMode::Take(const std::string& statement, std::string* error) {
    std::istringstream in(statement);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    // False leaves error untouched and the statement to the caller. True means that it was handled
    // here, and an error left empty means that it was accepted.
    if (words.empty() || (words[0] != "\\restrict" && words[0] != "\\unrestrict")) return false;
    error->clear();
    bool restrict = words[0] == "\\restrict";
    // The count is tested first because the later branches read words[1]. A word is never empty,
    // so a stored key always makes On() true; a refused command leaves the mode as it was.
    if (words.size() != 2)
        *error = words[0] + " takes one key";
    else if (restrict && On())
        *error = "\\restrict inside the restricted mode of an earlier \\restrict";
    else if (!restrict && !On())
        *error = "\\unrestrict outside a restricted mode";
    else if (!restrict && words[1] != key_)
        *error = "\\unrestrict with a key other than the one of its \\restrict";
    else
        key_ = restrict ? words[1] : std::string();
    return true;
}

bool MatchesPattern(const std::string& pattern, const std::string& text) {
    // Match itself accepts only an empty text for an empty pattern, so that case is decided here.
    return pattern.empty() || Match(pattern, text);
}

}  // namespace lcsql
