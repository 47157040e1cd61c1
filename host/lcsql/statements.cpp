// Cutting scripts into statements and checking statement texts.
#include "statements.h"

#include <cctype>
#include <cstdint>
#include <initializer_list>

namespace lcsql {

namespace {

// A NUL byte is no blank here, so in plain text it counts as statement text and reaches
// CheckStatementText, which refuses it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A character that may continue an identifier: a '$' or an E just after one
// does not open a dollar quote or an E'' string.
bool IsIdentifierChar(char c) {
    // The cast keeps bytes from 0x80 up from reaching isalnum as negative values, which it does
    // not accept. Such bytes all count as name characters, so a UTF-8 name is never cut inside a
    // character.
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

// A character of a dollar quote's tag (the first may not be a digit).
bool IsTagChar(char c, bool first) {
    unsigned char u = static_cast<unsigned char>(c);
    if (first && std::isdigit(u)) return false;
    return std::isalnum(u) || c == '_' || u >= 0x80;
}

// rfind limited to position 0 tests the beginning only and does not search the rest of the text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A character that may start a word (a keyword or a name).
bool IsWordStart(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '_' || u >= 0x80;
}

// ASCII case-insensitive equality of a word and a lower-case keyword.
bool IsKeyword(const std::string& word, const char* keyword) {
    // Both texts must end at the same index: neither "beg" nor "begins" equals "begin". An empty
    // word equals no keyword, which lets TakeWord take an empty string for "no word follows".
    std::size_t i = 0;
    for (; i < word.size() && keyword[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != keyword[i]) return false;
    return i == word.size() && keyword[i] == '\0';
}

bool IsAnyKeyword(const std::string& word, std::initializer_list<const char*> keywords) {
    for (const char* k : keywords)
        if (IsKeyword(word, k)) return true;
    return false;
}

}  // namespace

SqlDialect DialectOfUrl(const std::string& url) {
    // A URL that matches no prefix keeps SqlDialect's own defaults. The prefixes are compared
    // case-sensitively.
    SqlDialect d;
    if (StartsWith(url, "jdbc:postgresql:")) {
        d.dollarQuotes = d.dollarTags = d.escapeStrings = d.nestedComments = d.copyData = true;
    } else if (StartsWith(url, "jdbc:h2:")) {
        d.dollarQuotes = d.nestedComments = true;
    } else if (StartsWith(url, "jdbc:sqlite:")) {
        d.backquotes = d.brackets = true;
    } else if (StartsWith(url, "jdbc:derby:")) {
        d.nestedComments = true;
    } else if (StartsWith(url, "jdbc:mysql:") || StartsWith(url, "jdbc:mariadb:")) {
        d.backquotes = d.backslashEscapes = d.hashComments = d.dashCommentNeedsBlank = d.versionComments = true;
        d.delimiterCommand = true;
    } else if (StartsWith(url, "jdbc:sqlserver:") || StartsWith(url, "jdbc:jtds:")) {
        d.brackets = true;
    }
    return d;
}

// A piece may end anywhere, even inside a word or a quote. Whatever Scan cannot decide yet stays
// in buffer_ and is looked at again with the next piece. Fewer than three bytes that could still
// begin the byte-order mark are held back unscanned.
void StatementSplitter::Feed(const std::string& text, std::vector<Statement>* out) {
    buffer_ += text;
    if (!begun_) {
        // The byte-order mark some editors put before a script is no SQL.
        if (buffer_.size() < 3 && std::string("\xEF\xBB\xBF").rfind(buffer_, 0) == 0) return;
        begun_ = true;
        if (StartsWith(buffer_, "\xEF\xBB\xBF")) buffer_.erase(0, 3);
    }
    Scan(false, out);
}

bool StatementSplitter::Finish(std::vector<Statement>* out, std::string* error) {
    // Bytes held back as a possible byte-order mark are script text now that no more can follow.
    begun_ = true;
    Scan(true, out);
    const char* open = nullptr;
    switch (state_) {
        case State::kQuote: case State::kEscapeQuote: open = "a quoted text ('...')"; break;
        case State::kDoubleQuote: open = "a quoted name (\"...\")"; break;
        case State::kBackquote: open = "a quoted name (`...`)"; break;
        case State::kBracket: open = "a quoted name ([...])"; break;
        case State::kBlockComment: open = "a comment (/* without */)"; break;
        case State::kDollar: open = "a dollar-quoted text ($...$ without its end)"; break;
        // An END as the script's last word is still waiting in afterEnd_ for the word after it.
        // The empty word closes its block, so that "BEGIN ... END" without a final delimiter is
        // not reported as open.
        default:
            if (afterEnd_) TakeWord(std::string());
            // Under a DELIMITER of its own a statement ends there, blocks or not.
            if (blocks_ > 0 && content_ && delimiter_ == ";") open = "a block of a routine (BEGIN or CASE without its END)";
            break;
    }
    bool ok = true;
    if (open) {
        *error = std::string("the script ends inside ") + open + " opened in the statement starting at line " +
                 std::to_string(startLine_ ? startLine_ : line_) + "; that statement is not run";
        ok = false;
    } else if (state_ == State::kCommand || content_) {
        // The last statement needs no delimiter: it reaches to the buffer's end, and so does a
        // backslash command without a newline.
        Emit(buffer_.size(), buffer_.size(), out);
    }
    // Done on success and failure alike, so no part of an unfinished statement is left in the
    // buffer.
    DiscardPending();
    return ok;
}

bool StatementSplitter::InStatement() const {
    // Blanks and a line comment alone do not count as being in a statement; an open block comment
    // and the skipped rows of a COPY do.
    return content_ || (state_ != State::kPlain && state_ != State::kLineComment);
}

void StatementSplitter::DiscardPending() {
    // Drops the unfinished text and resets what was learnt about it. The line number, the
    // statement count and the script's delimiter are kept, since they belong to the whole script.
    buffer_.clear();
    start_ = pos_ = 0;
    state_ = State::kPlain;
    tag_.clear();
    depth_ = 0;
    startLine_ = 0;
    content_ = false;
    firstWord_ = true;
    create_ = routine_ = afterEnd_ = false;
    kindOpen_ = true;
    blocks_ = 0;
    copy_ = copyFrom_ = copyStdin_ = copyHead_ = false;
    parens_ = 0;
}

// The scan moves over text only through here, so line_ stays the line of pos_. It stops at the
// buffer's end, so a step of two over a final lone backslash moves by one.
void StatementSplitter::Advance(std::size_t n) {
    for (std::size_t end = pos_ + n; pos_ < end && pos_ < buffer_.size(); ++pos_)
        if (buffer_[pos_] == '\n') ++line_;
}

// Cuts the text from start_ to `end` and lets the next statement start at `next`: for "SELECT 1;"
// these are 8 and 9. pos_ is left alone, so the caller must advance over the delimiter before
// start_ and pos_ agree again.
void StatementSplitter::Emit(std::size_t end, std::size_t next, std::vector<Statement>* out) {
    std::size_t b = start_, e = end;
    while (b < e && IsSpace(buffer_[b])) ++b;
    while (e > b && IsSpace(buffer_[e - 1])) --e;
    if (content_ || state_ == State::kCommand) {
        Statement s;
        s.text = buffer_.substr(b, e - b);
        // This is the line of the first character that is no blank, which may be that of a comment
        // before the statement.
        s.line = startLine_;
        // Only a text that is handed out takes a number; a lone ";" or a comment followed by ";"
        // takes none.
        s.number = ++count_;
        s.isCommand = state_ == State::kCommand;
        if (copyStdin_ && !s.isCommand)
            s.refusal = "a COPY from STDIN reads its rows from the lines after it, which lcsql cannot pass to the "
                        "database; those lines, up to the line \\., are skipped";
        out->push_back(std::move(s));
    }
    start_ = next;
    startLine_ = 0;
    // The rows of a COPY from STDIN follow it: the rest of its line, then
    // lines up to "\.", none of them SQL.
    bool copyData = copyStdin_ && content_ && state_ != State::kCommand;
    // content_ and state_ may be cleared only now, because the decision about COPY rows above
    // reads both.
    content_ = false;
    state_ = copyData ? State::kCopyData : State::kPlain;
    // The first line to skip is the rest of the COPY's own line, which must not be taken for the
    // end mark.
    copyHead_ = copyData;
    firstWord_ = true;
    create_ = routine_ = afterEnd_ = false;
    kindOpen_ = true;
    blocks_ = 0;
    copy_ = copyFrom_ = copyStdin_ = false;
    parens_ = 0;
}

// Skips one whole line of COPY rows, waiting for its newline unless the script is over. After
// "COPY t FROM STDIN;" the first call takes the rest of that line, later calls take one row each,
// and the line "\." returns the scan to plain SQL.
bool StatementSplitter::SkipCopyLine(bool final) {
    std::size_t nl = buffer_.find('\n', pos_);
    if (nl == std::string::npos && !final) return false;
    std::size_t end = nl == std::string::npos ? buffer_.size() : nl;
    // A carriage return before the newline is left out of the comparison, so "\." also ends the
    // rows in a script with CRLF line ends.
    std::size_t textEnd = end > pos_ && buffer_[end - 1] == '\r' ? end - 1 : end;
    if (!copyHead_ && buffer_.compare(pos_, textEnd - pos_, "\\.") == 0) state_ = State::kPlain;
    copyHead_ = false;
    Advance(end - pos_ + (nl == std::string::npos ? 0 : 1));
    // Moving start_ along keeps the skipped rows out of the next statement's text.
    start_ = pos_;
    return true;
}

// Has three outcomes: true when a whole DELIMITER line was consumed, false with *wait set when the
// piece ends too early to tell, and false alone when the text is something else.
bool StatementSplitter::TakeDelimiterLine(bool final, bool* wait, std::vector<Statement>* out) {
    static const char kWord[] = "delimiter";
    const std::size_t wordSize = sizeof kWord - 1;
    // Compares as many characters as are there, so "drop" is turned down at its second letter
    // without waiting, while "deli" at the end of a piece waits.
    std::size_t left = buffer_.size() - pos_;
    for (std::size_t i = 0; i < wordSize && i < left; ++i)
        if (std::tolower(static_cast<unsigned char>(buffer_[pos_ + i])) != kWord[i]) return false;
    // Even the complete word has to wait, since the next character tells "delimiter" from a longer
    // name.
    if (left <= wordSize && !final) {
        *wait = true;
        return false;
    }
    if (left < wordSize) return false;
    if (left > wordSize && !IsSpace(buffer_[pos_ + wordSize])) return false;
    std::size_t nl = buffer_.find('\n', pos_);
    if (nl == std::string::npos && !final) {
        *wait = true;
        return false;
    }
    std::size_t end = nl == std::string::npos ? buffer_.size() : nl;
    // The delimiter is the first run of characters without blanks after the word; the rest of the
    // line is ignored. A carriage return is a blank, so it never becomes part of the delimiter.
    std::size_t b = pos_ + wordSize;
    while (b < end && IsSpace(buffer_[b])) ++b;
    std::size_t e = b;
    while (e < end && !IsSpace(buffer_[e])) ++e;
    std::string text = buffer_.substr(b, e - b);
    std::string refusal;
    if (text.empty())
        refusal = "DELIMITER needs the text that is to end statements; the delimiter stays \"" + delimiter_ + "\"";
    else if (text.find('\\') != std::string::npos)
        refusal = "a delimiter may not hold a backslash; the delimiter stays \"" + delimiter_ + "\"";
    else
        delimiter_ = text;
    // A refused line is handed out as a statement carrying its refusal, so it is numbered and can
    // be reported. An accepted one produces no statement.
    if (!refusal.empty()) {
        Statement s;
        std::size_t lineEnd = end > pos_ && buffer_[end - 1] == '\r' ? end - 1 : end;
        s.text = buffer_.substr(pos_, lineEnd - pos_);
        // line_ and not startLine_, which may already hold the line of a comment before the
        // command.
        s.line = line_;
        s.number = ++count_;
        s.refusal = refusal;
        out->push_back(std::move(s));
    }
    Advance(end - pos_ + (nl == std::string::npos ? 0 : 1));
    start_ = pos_;
    startLine_ = 0;
    return true;
}

// Follows the words outside quotes and comments to learn two things: whether a ';' lies inside a
// routine's block, and whether a COPY reads from STDIN. An empty word means that something other
// than a word came after an END.
void StatementSplitter::TakeWord(const std::string& word) {
    // The first word settles which words matter later: those after CREATE or COPY are followed,
    // and those of other statements are not even collected by StepPlain.
    if (firstWord_) {
        firstWord_ = false;
        create_ = IsKeyword(word, "create");
        copy_ = dialect_.copyData && IsKeyword(word, "copy");
        return;
    }
    if (copy_) {
        // COPY name [(columns)] FROM STDIN: the words outside parentheses
        // (a query's FROM stays inside them).
        if (parens_ > 0) return;
        if (copyFrom_ && IsKeyword(word, "stdin")) copyStdin_ = true;
        // Holds for one word only, so STDIN counts just when it comes directly after FROM.
        copyFrom_ = IsKeyword(word, "from");
        return;
    }
    if (!create_) return;
    if (!routine_) {
        // The kind of object comes before any parenthesis and any other
        // kind's name: CREATE TABLE event (begin date) makes no routine.
        if (!kindOpen_) return;
        routine_ = IsAnyKeyword(word, {"procedure", "function", "trigger", "event", "package"});
        if (IsAnyKeyword(word, {"table", "view", "index", "sequence", "schema", "database", "type", "domain",
                                "materialized", "unique", "user", "role", "extension", "rule"}))
            kindOpen_ = false;
        return;
    }
    // What an END closes depends on the word after it. In "BEGIN IF a THEN x; END IF; END;"
    // blocks_ is 1 after BEGIN, the END before IF leaves it at 1, and the last END, followed by
    // ';', brings it to 0, so that only the last ';' ends the statement.
    if (afterEnd_) {
        afterEnd_ = false;
        // END IF and the ends of loops close no block: their openings opened none.
        if (IsAnyKeyword(word, {"if", "loop", "while", "repeat", "for"})) return;
        // Cannot go below zero, because afterEnd_ is set only while a block is open.
        --blocks_;
        // The CASE of END CASE belongs to the END; going on would count it as a new block. Any
        // other word goes on, so the second END of "END END" is noted in its turn.
        if (IsKeyword(word, "case")) return;
    }
    // A CASE expression is counted as well, because its plain END would otherwise close the BEGIN
    // around it. A body inside a dollar quote never gets here, so its blocks are not counted.
    if (IsAnyKeyword(word, {"begin", "case"}))
        ++blocks_;
    else if (blocks_ > 0 && IsKeyword(word, "end"))
        afterEnd_ = true;
}

// Steps through the buffer until it is used up or a step returns false, which means that it needs
// more input. pos_ then stays put and the next piece repeats the decision. With `final` the steps
// decide on what there is.
void StatementSplitter::Scan(bool final, std::vector<Statement>* out) {
    for (;;) {
        if (pos_ >= buffer_.size()) break;
        bool moved = state_ == State::kPlain ? StepPlain(final, out) : StepQuoted(final, out);
        if (!moved) break;
    }
    // Emitted text is dropped once per piece, so a long script is not moved
    // again for each of its statements.
    if (start_ > 0) {
        buffer_.erase(0, start_);
        pos_ -= start_;
        start_ = 0;
    }
}

// Takes one step outside quotes and comments. The order of the tests matters: a pending END is
// settled before a ';' is judged, and the delimiter is looked for before comments and quotes.
bool StatementSplitter::StepPlain(bool final, std::vector<Statement>* out) {
    char c = buffer_[pos_];
    bool haveNext = pos_ + 1 < buffer_.size();
    char next = haveNext ? buffer_[pos_ + 1] : '\0';
    // A decision that needs the next character waits for it (the two after
    // "--" where a blank must follow, the three after "/*" for "/*M!").
    if (!haveNext && !final && (c == '-' || c == '/' || ((c == 'E' || c == 'e') && dialect_.escapeStrings)))
        return false;
    if (!final && ((c == '-' && next == '-' && dialect_.dashCommentNeedsBlank && pos_ + 2 >= buffer_.size()) ||
                   (c == '/' && next == '*' && dialect_.versionComments && pos_ + 3 >= buffer_.size())))
        return false;
    // Blanks are passed before anything else, so they neither set the statement's line nor settle
    // an END still waiting for its next word.
    if (IsSpace(c)) {
        Advance(1);
        return true;
    }
    if (startLine_ == 0) startLine_ = line_;
    // Anything but a word after an END: that END closed its block.
    if (afterEnd_ && !IsWordStart(c) && !(c == '-' && next == '-') && !(c == '/' && next == '*') &&
        !(c == '#' && dialect_.hashComments))
        TakeWord(std::string());
    // Only where a statement could start: inside one, "delimiter" may be an ordinary name.
    if (dialect_.delimiterCommand && !content_ && (c == 'd' || c == 'D')) {
        bool wait = false;
        if (TakeDelimiterLine(final, &wait, out)) return true;
        if (wait) return false;
    }
    if (delimiter_ != ";") {
        // A delimiter of the script's own ends statements; ';' is a plain character.
        std::size_t left = buffer_.size() - pos_;
        // The piece ends within what may be the delimiter: with "$$", a single '$' at the end
        // waits for the next character.
        if (left < delimiter_.size() && !final && delimiter_.compare(0, left, buffer_, pos_, left) == 0)
            return false;
        // Coming before the comment tests, this lets a delimiter such as "#" end the statement
        // where the character would otherwise open a comment.
        if (buffer_.compare(pos_, delimiter_.size(), delimiter_) == 0) {
            Emit(pos_, pos_ + delimiter_.size(), out);
            Advance(delimiter_.size());
            return true;
        }
    } else if (c == ';') {
        if (blocks_ > 0) {
            // Inside a routine's block: the statement goes on.
            Advance(1);
            return true;
        }
        Emit(pos_, pos_ + 1, out);
        Advance(1);
        return true;
    }
    if (c == '\\' && !content_) {
        // Comments before the command are not part of it.
        start_ = pos_;
        startLine_ = line_;
        state_ = State::kCommand;
        // From here StepQuoted collects the command up to a newline or ';', whatever delimiter the
        // script has set.
        content_ = true;
        Advance(1);
        return true;
    }
    // Where a blank is needed, "5--3" stays an expression, 5 minus -3. Any control character
    // counts as the blank, and so does the end of the script.
    if (c == '-' && next == '-' &&
        (!dialect_.dashCommentNeedsBlank || pos_ + 2 >= buffer_.size() ||
         static_cast<unsigned char>(buffer_[pos_ + 2]) <= ' ')) {
        state_ = State::kLineComment;
        Advance(2);
        return true;
    }
    if (c == '#' && dialect_.hashComments) {
        state_ = State::kLineComment;
        Advance(1);
        return true;
    }
    if (c == '/' && next == '*') {
        // A /*! */ comment is SQL the server runs: it makes a statement.
        if (dialect_.versionComments &&
            (buffer_.compare(pos_, 3, "/*!") == 0 || buffer_.compare(pos_, 4, "/*M!") == 0))
            content_ = true;
        state_ = State::kBlockComment;
        depth_ = 1;
        Advance(2);
        return true;
    }
    // Ordinary comments and blanks have returned by now, so a text made only of them never counts
    // as a statement.
    content_ = true;
    // Looks back no further than start_, so the end of the previous statement does not influence
    // this one. It keeps the second '$' of a name like a$b$c from opening a dollar quote.
    bool afterIdentifier = pos_ > start_ && IsIdentifierChar(buffer_[pos_ - 1]);
    if ((c == 'E' || c == 'e') && dialect_.escapeStrings && next == '\'' && !afterIdentifier) {
        state_ = State::kEscapeQuote;
        Advance(2);
        return true;
    }
    if (IsWordStart(c) && !afterIdentifier && (firstWord_ || create_ || copy_)) {
        // A whole word, to follow a routine's blocks; a word the piece
        // cuts waits for its end.
        // A delimiter of the script's own ends the word (END$$).
        std::size_t j = pos_ + 1;
        while (j < buffer_.size() && IsIdentifierChar(buffer_[j]) &&
               (delimiter_ == ";" || buffer_.compare(j, delimiter_.size(), delimiter_) != 0))
            ++j;
        if (j >= buffer_.size() && !final) return false;
        TakeWord(buffer_.substr(pos_, j - pos_));
        Advance(j - pos_);
        return true;
    }
    if (firstWord_) firstWord_ = false;  // the statement starts with no word
    if (c == '(') kindOpen_ = false;
    if (copy_) {
        if (c == '(') ++parens_;
        if (c == ')' && parens_ > 0) --parens_;
        // Punctuation between FROM and the next word breaks the pair, so a quoted name or file
        // after FROM is not taken for STDIN.
        if (!IsIdentifierChar(c)) copyFrom_ = false;
    }
    if (c == '$' && dialect_.dollarQuotes && !afterIdentifier) {
        // Looks for the '$' that ends the opening tag: "$body$" is kept whole in tag_ as the text
        // to find again. In "$1" no tag can start with the digit, so the '$' is passed as a plain
        // character.
        std::size_t j = pos_ + 1;
        if (dialect_.dollarTags)
            while (j < buffer_.size() && IsTagChar(buffer_[j], j == pos_ + 1)) ++j;
        if (j >= buffer_.size() && !final) return false;
        if (j < buffer_.size() && buffer_[j] == '$') {
            tag_ = buffer_.substr(pos_, j + 1 - pos_);
            state_ = State::kDollar;
            Advance(tag_.size());
            return true;
        }
        Advance(1);
        return true;
    }
    if (c == '\'') state_ = State::kQuote;
    else if (c == '"') state_ = State::kDoubleQuote;
    else if (c == '`' && dialect_.backquotes) state_ = State::kBackquote;
    else if (c == '[' && dialect_.brackets) state_ = State::kBracket;
    Advance(1);
    return true;
}

// Takes one step inside a quote, a comment, COPY rows or a backslash command. Delimiters and
// keywords are not looked for here, which is what keeps a ';' in a quoted text from ending the
// statement.
bool StatementSplitter::StepQuoted(bool final, std::vector<Statement>* out) {
    char c = buffer_[pos_];
    bool haveNext = pos_ + 1 < buffer_.size();
    char next = haveNext ? buffer_[pos_ + 1] : '\0';
    // A doubled quote closes and reopens: the state comes back by itself.
    if (c == '\\' && dialect_.backslashEscapes && (state_ == State::kQuote || state_ == State::kDoubleQuote)) {
        // The backslash and the character after it are passed together, so an escaped quote does
        // not close the text; a piece ending between them has to wait.
        if (!haveNext && !final) return false;
        Advance(2);
        return true;
    }
    switch (state_) {
        case State::kQuote: if (c == '\'') state_ = State::kPlain; break;
        case State::kDoubleQuote: if (c == '"') state_ = State::kPlain; break;
        case State::kBackquote: if (c == '`') state_ = State::kPlain; break;
        case State::kBracket: if (c == ']') state_ = State::kPlain; break;
        case State::kLineComment: if (c == '\n') state_ = State::kPlain; break;
        case State::kEscapeQuote:
            if (c == '\\') {
                if (!haveNext && !final) return false;
                Advance(2);
                return true;
            }
            if (c == '\'') state_ = State::kPlain;
            break;
        case State::kBlockComment:
            if ((c == '*' || (c == '/' && dialect_.nestedComments)) && !haveNext && !final) return false;
            if (c == '*' && next == '/') {
                if (--depth_ == 0) state_ = State::kPlain;
                Advance(2);
                return true;
            }
            if (c == '/' && next == '*' && dialect_.nestedComments) {
                ++depth_;
                Advance(2);
                return true;
            }
            break;
        case State::kDollar: {
            if (c != '$') break;
            std::size_t left = buffer_.size() - pos_;
            // The closing tag may be cut by the end of the piece; as long as what is there agrees
            // with the tag, wait for the rest.
            if (left < tag_.size() && !final && tag_.compare(0, left, buffer_, pos_, left) == 0) return false;
            if (buffer_.compare(pos_, tag_.size(), tag_) == 0) {
                state_ = State::kPlain;
                Advance(tag_.size());
                return true;
            }
            break;
        }
        case State::kCopyData: return SkipCopyLine(final);
        case State::kCommand:
            if (c == '\n' || c == ';') {
                Emit(pos_, pos_ + 1, out);
                Advance(1);
                return true;
            }
            break;
        case State::kPlain: break;
    }
    Advance(1);
    return true;
}

bool SplitStatements(const std::string& script, const SqlDialect& dialect, std::vector<Statement>* out,
                     std::string* error) {
    StatementSplitter splitter(dialect);
    // Statements cut before an unfinished one stay in *out even when Finish returns false.
    splitter.Feed(script, out);
    return splitter.Finish(out, error);
}

bool CheckStatementText(const std::string& text, std::string* why) {
    std::size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0) {
            *why = "the statement holds a NUL byte at offset " + std::to_string(i);
            return false;
        }
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes: C2-DF one continuation byte, E0-EF two, F0-F4 three.
        int extra = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
        // Stray continuation bytes, C0, C1 and F5 upwards gave 0 above and are refused. C0 and C1
        // could only start overlong forms of ASCII.
        bool ok = extra > 0;
        // Keeps the lead byte's payload bits; each continuation byte adds six more. E2 82 AC gives
        // 2, then 0x82, then 0x20AC.
        uint32_t cp = extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= n) { ok = false; break; }
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses three-byte forms of code points that fit in two bytes, and the UTF-16
        // surrogates: ED A0 80 decodes to 0xD800.
        if (ok && extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        // Likewise refuses what fits in three bytes and what lies past Unicode's end: F4 90 80 80
        // decodes to 0x110000.
        if (ok && extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ok = false;
        if (!ok) {
            *why = "the statement is not valid UTF-8 at offset " + std::to_string(i);
            return false;
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

namespace {

// Where the statement's first word starts: after blanks and comments, and
// after opening parentheses when `parentheses`.
std::size_t SkipLeadingComments(const std::string& text, bool parentheses) {
    // Blanks and comments may alternate, so the loop repeats until neither is found. An unclosed
    // comment, or a text with nothing else, gives the text's size.
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && (IsSpace(text[i]) || (parentheses && text[i] == '('))) ++i;
        // A '#' can start no statement: where it is no comment (MariaDB's
        // and MySQL's) the statement is no SQL anyway.
        if (text.compare(i, 2, "--") == 0 || text.compare(i, 1, "#") == 0) {
            std::size_t nl = text.find('\n', i);
            i = nl == std::string::npos ? text.size() : nl + 1;
        } else if (text.compare(i, 2, "/*") == 0) {
            std::size_t close = text.find("*/", i + 2);
            i = close == std::string::npos ? text.size() : close + 2;
        } else {
            return i;
        }
    }
}

}  // namespace

std::vector<std::string> LeadingWords(const std::string& text, std::size_t count) {
    std::vector<std::string> words;
    std::size_t i = SkipLeadingComments(text, true);
    while (words.size() < count && i < text.size()) {
        std::string word;
        // Words are made of ASCII letters only, lower-cased: "Insert INTO t1" gives "insert",
        // "into" and "t". The digit then yields an empty word, which ends the list, as any
        // punctuation or comment does.
        for (; i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])); ++i)
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        if (word.empty()) break;
        words.push_back(word);
        while (i < text.size() && IsSpace(text[i])) ++i;
    }
    return words;
}

std::string StatementHeadline(const std::string& text, std::size_t room) {
    // Parentheses are kept, unlike in LeadingWords, because the line is meant to show the text as
    // written.
    std::size_t i = SkipLeadingComments(text, false);
    std::size_t end = text.find_first_of("\r\n", i);
    std::string line = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (line.size() > room) {
        // Backs off from a UTF-8 continuation byte so that no character is split: with room for 3
        // bytes, "ab€x" is cut to "ab". The three dots come on top of `room`.
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line = line.substr(0, cut) + "...";
    } else if (end != std::string::npos && text.find_first_not_of(" \t\r\n", end) != std::string::npos) {
        // Marks that more text follows on later lines; blanks and line ends alone do not count.
        line += " ...";
    }
    return line;
}

}  // namespace lcsql
