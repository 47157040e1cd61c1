#include "dbi/core/command_text.h"

#include <cstring>

namespace {

// Lower-case of an ASCII letter; other bytes as they are.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// True when `text` starts with `word` compared without regard to case over
// the word's length.
bool StartsWithNoCase(const char* text, const char* word) {
    for (; *word; ++text, ++word) {
        if (*text == '\0' || LowerAscii(*text) != LowerAscii(*word)) return false;
    }
    return true;
}

// True for a byte that may be part of a name: a letter, a digit, '_', '$',
// '#', or a byte of a multi-byte character.
bool IsNameByte(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '$' || u == '#' || u >= 0x80;
}

// True when a long-column request's text fits its buffer with its terminator.
bool FitsLongColumnBuffer(const std::string& text) { return text.size() < kLongColumnTextSize; }

}  // namespace

bool IsStatementBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* SkipStatementBlanks(const char* text) {
    if (!text) return nullptr;
    while (IsStatementBlank(*text)) ++text;
    return text;
}

bool IsBlankStatement(const char* text) {
    const char* rest = SkipStatementBlanks(text);
    return !rest || *rest == '\0';
}

bool IsProcedureCallText(const char* text) {
    const char* rest = SkipStatementBlanks(text);
    if (!rest) return false;
    return StartsWithNoCase(rest, "execute") || StartsWithNoCase(rest, "{call") ||
           StartsWithNoCase(rest, "{?=call");
}

CommandKind ClassifyCommandText(const char* text, std::string* commandText) {
    std::string result;
    CommandKind kind = kCommandWithoutText;
    const char* rest = SkipStatementBlanks(text);
    if (rest && *rest) {
        if (StartsWithNoCase(rest, "execute")) {
            kind = kCommandProcedureCall;
            result = RewriteExecuteAsCall(rest);
        } else if (StartsWithNoCase(rest, "{call") || StartsWithNoCase(rest, "{?=call")) {
            kind = kCommandProcedureCall;
            result = rest;
        } else {
            kind = kCommandPlain;
            result = rest;
        }
    }
    if (commandText) *commandText = result;
    return kind;
}

// The rewrite:
// 1. Unless the text starts with EXECUTE and a blank, TAB, CR or LF, it is
//    returned unchanged.
// 2. "{call ", then the procedure name: after the blanks that follow
//    EXECUTE, up to the first '(' (not copied) or, outside quotes, up to and
//    including the first blank. A single quote switches the quoted state (a
//    doubled one is copied and switches nothing), so a quoted name with
//    blanks stays whole.
// 3. The blanks after the name are skipped and one blank appended.
// 4. The rest, when there is one: wrapped in "(" and ")}" unless it starts
//    with '(' (then only "}" follows); no rest: "}".
// So "EXECUTE proc(1)" gives "{call proc (1)}" and "EXECUTE proc 1, 2" gives
// "{call proc  (1, 2)}" (the blank that ended the name and the one added).
std::string RewriteExecuteAsCall(const char* text) {
    if (!text) return std::string();
    if (!StartsWithNoCase(text, "execute") || !IsStatementBlank(text[7])) return std::string(text);
    std::string call = "{call ";
    const char* p = SkipStatementBlanks(text + 7);
    bool quoted = false;
    while (*p) {
        char c = *p;
        if (c == '(') break;
        if (c == '\'') {
            if (p[1] == '\'') {
                call.append("''");
                p += 2;
                continue;
            }
            quoted = !quoted;
            call.push_back(c);
            ++p;
            continue;
        }
        call.push_back(c);
        ++p;
        if (!quoted && IsStatementBlank(c)) break;
    }
    p = SkipStatementBlanks(p);
    call.push_back(' ');
    if (*p) {
        bool wrap = (*p != '(');
        if (wrap) call.push_back('(');
        call.append(p);
        call.append(wrap ? ")}" : "}");
    } else {
        call.push_back('}');
    }
    return call;
}

bool ImmediateCommandText(const char* text, std::string* rest) {
    if (rest) rest->clear();
    const char* start = SkipStatementBlanks(text);
    if (!start || *start == '\0' || StartsWithNoCase(start, "execute")) return false;
    if (rest) *rest = start;
    return true;
}

std::size_t FindWhereClause(const char* sqlText) {
    if (!sqlText) return std::string::npos;
    const char* p = sqlText;
    while (*p) {
        char c = *p;
        if (c == '\'' || c == '"') {
            // A quoted text or name; a doubled quote stays inside it.
            ++p;
            while (*p) {
                if (*p == c) {
                    if (p[1] == c) {
                        p += 2;
                        continue;
                    }
                    break;
                }
                ++p;
            }
            if (*p) ++p;
            continue;
        }
        if (c == '-' && p[1] == '-') {
            // A comment to the end of the line.
            while (*p && *p != '\n') ++p;
            continue;
        }
        if (c == '/' && p[1] == '*') {
            const char* end = std::strstr(p + 2, "*/");
            if (!end) return std::string::npos;
            p = end + 2;
            continue;
        }
        if (IsNameByte(c)) {
            bool atBoundary = (p == sqlText) || !IsNameByte(p[-1]);
            if (atBoundary && StartsWithNoCase(p, "where") && (IsStatementBlank(p[5]) || p[5] == '(')) {
                return static_cast<std::size_t>(p - sqlText);
            }
            // Skip the rest of this word.
            while (IsNameByte(*p)) ++p;
            continue;
        }
        ++p;
    }
    return std::string::npos;
}

bool BuildLongColumnSelect(const char* column, const char* rest, std::string* text) {
    if (!column || !rest || !text) return false;
    std::string built = std::string("select ") + column + " " + rest;
    if (!FitsLongColumnBuffer(built)) return false;
    *text = built;
    return true;
}

bool BuildLongColumnProbe(const char* column, const char* table, std::string* text) {
    if (!column || !table || !text) return false;
    std::string built = std::string("select ") + column + " from " + table + " where 1 = 2";
    if (!FitsLongColumnBuffer(built)) return false;
    *text = built;
    return true;
}

LongColumnUpdateText BuildLongColumnUpdate(const char* table, const char* column, const char* sqlText,
                                           std::string* text) {
    if (IsBlankStatement(sqlText)) return kUpdateTextNoEffect;
    if (!table || !column || !text) return kUpdateTextTooLong;
    std::size_t where = FindWhereClause(sqlText);
    if (where == std::string::npos) return kUpdateTextNoWhere;
    std::string built = std::string("update ") + table + " set " + column + " = ? " + (sqlText + where);
    if (!FitsLongColumnBuffer(built)) return kUpdateTextTooLong;
    *text = built;
    return kUpdateTextBuilt;
}
