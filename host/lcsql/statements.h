// Statement texts of an lcsql script: cutting a script into statements at
// each ';' that ends one, with the quoting forms of the database the script
// is written for, and checking a statement's text before it is sent.
#ifndef LC_HOST_LCSQL_STATEMENTS_H
#define LC_HOST_LCSQL_STATEMENTS_H

#include <string>
#include <vector>

namespace lcsql {

// The quoting and comment forms of one database's SQL beyond the common ones
// ('text' with doubled quotes, "name", -- line comments, /* */ comments).
struct SqlDialect {
    bool dollarQuotes = false;    // $$ ... $$ strings
    bool dollarTags = false;      // $tag$ ... $tag$ strings as well (needs dollarQuotes)
    bool escapeStrings = false;   // E'...' strings in which a backslash escapes the next character
    bool backquotes = false;      // `name`
    bool brackets = false;        // [name]
    bool nestedComments = false;  // /* /* */ */ counts as one comment
    bool backslashEscapes = false;  // in '...' and "..." a backslash escapes the next character
    bool hashComments = false;      // # starts a comment to the end of its line
    bool dashCommentNeedsBlank = false;  // -- starts a comment only before a blank or control character
    bool versionComments = false;   // /*! ... */ and /*M! ... */ hold SQL the server runs
    bool copyData = false;          // COPY ... FROM STDIN; is followed by data lines up to a line \.
    bool delimiterCommand = false;  // a DELIMITER line sets the text that ends statements
};

// The forms the database behind a JDBC URL uses: PostgreSQL's dollar quotes
// with tags, E'' strings and nested comments; H2's $$ strings and nested
// comments; SQLite's backquotes and brackets; Derby's nested comments;
// MySQL's and MariaDB's backquotes, backslash escapes in both kinds of
// quotes (the servers' default: a server running with NO_BACKSLASH_ESCAPES
// or ANSI_QUOTES is not followed), # comments, -- comments only before a
// blank and /*! */ comments that are SQL, and the DELIMITER command of
// their clients; PostgreSQL's COPY ... FROM STDIN with its data lines; SQL
// Server's brackets. Other URLs get the common forms only.
SqlDialect DialectOfUrl(const std::string& url);

// One statement of a script.
struct Statement {
    std::string text;    // the statement without its ';' and surrounding white space
    int line = 0;        // the script line (from 1) where the statement starts
    int number = 0;      // its place among the script's statements (from 1)
    bool isCommand = false;  // a backslash command line of lcsql's own
    std::string refusal;     // why it is not run, when it must not be sent
};

// Cuts a script into statements, fed piece by piece (a line at a time when
// reading a terminal); however the script is cut into pieces, the same
// statements come out. A ';' ends a statement unless it stands inside a
// quoted text, a quoted name, a comment or a dollar-quoted string of the
// dialect, or inside a block of a CREATE statement of a routine or trigger
// (PROCEDURE, FUNCTION, TRIGGER, EVENT, PACKAGE before any parenthesis and
// any other kind of object, as TABLE): there, outside quotes and
// comments, BEGIN and CASE open a block and END closes one (END IF, END
// LOOP, END WHILE, END REPEAT and END FOR close none; END CASE closes a
// CASE). A BEGIN that starts a statement is a transaction, a statement of
// its own. A line whose first character (blanks aside) is a backslash, met
// where a statement would start, is one of lcsql's commands and ends at the
// end of its line (or at a ';'). Statements made of comments alone are dropped. A UTF-8
// byte-order mark at the start of the script is skipped.
//
// With the dialect's copyData, a COPY whose source is STDIN (FROM STDIN
// outside parentheses) comes out refused: the lines after the one it ends
// on are its rows, which the interface cannot pass, and they are skipped up
// to a line "\." (or the end of the script), never taken for statements.
// With delimiterCommand, a line "DELIMITER text" met where a statement
// would start is no statement: from there on `text` ends statements
// instead of ';' (which is then a plain character, blocks or not), until
// another DELIMITER line; a DELIMITER without a text, or with a backslash in
// it, comes out refused and leaves the delimiter as it was.
class StatementSplitter {
public:
    explicit StatementSplitter(const SqlDialect& dialect = SqlDialect()) : dialect_(dialect) {}

    // Adds text to the script; the statements it completes go to `out`.
    void Feed(const std::string& text, std::vector<Statement>* out);
    // Ends the script: a last statement without ';' goes to `out`. False,
    // with `error` set and nothing more emitted, when the script ends inside
    // a quoted text, a quoted name, a block comment or a block of a routine
    // (the text after the last complete statement is then not run).
    bool Finish(std::vector<Statement>* out, std::string* error);
    // True when a statement has been started but not ended.
    bool InStatement() const;
    // Forgets the statement being read (the interrupted line of a prompt).
    void DiscardPending();

private:
    // Where the scanner stands.
    enum class State {
        kPlain, kQuote, kEscapeQuote, kDoubleQuote, kBackquote, kBracket, kLineComment, kBlockComment,
        kDollar, kCommand, kCopyData,
    };

    // Scans buffer_ from pos_; stops where the next step needs text not fed
    // yet, unless `final`.
    void Scan(bool final, std::vector<Statement>* out);
    // One step in the plain state; false when it must wait for more text.
    bool StepPlain(bool final, std::vector<Statement>* out);
    // One step inside a quote, comment or command; false when it must wait.
    bool StepQuoted(bool final, std::vector<Statement>* out);
    // Follows the blocks of a routine's body through one word of the statement.
    void TakeWord(const std::string& word);
    // Emits buffer_[start_, end) as a statement and starts the next one at `next`.
    void Emit(std::size_t end, std::size_t next, std::vector<Statement>* out);
    // Takes a DELIMITER line at pos_ (a statement would start there); false
    // when pos_ holds none, or must wait for more text (`wait` set).
    bool TakeDelimiterLine(bool final, bool* wait, std::vector<Statement>* out);
    // Skips one data line of a COPY at pos_; false when it must wait.
    bool SkipCopyLine(bool final);
    // Moves pos_ on by `n` characters, counting lines.
    void Advance(std::size_t n);

    SqlDialect dialect_;           // the database's quoting forms
    std::string buffer_;           // text fed and not yet emitted
    std::size_t start_ = 0;        // where the statement being read starts in buffer_
    std::size_t pos_ = 0;          // how far buffer_ is scanned
    State state_ = State::kPlain;  // scanner state at pos_
    std::string tag_;              // the opening $tag$ of a dollar-quoted string
    int depth_ = 0;                // nesting of block comments
    int line_ = 1;                 // script line at pos_
    int startLine_ = 0;            // line of the statement's first character, 0 before it
    int count_ = 0;                // statements emitted so far
    bool content_ = false;         // the statement being read holds more than blanks and comments
    bool begun_ = false;           // some text was fed (the byte-order mark is looked for once)
    bool firstWord_ = true;        // the statement's first word is still to come
    bool create_ = false;          // the statement is a CREATE
    bool routine_ = false;         // ...of a routine or trigger: its blocks are followed
    bool kindOpen_ = true;         // the CREATE's kind of object may still come
    int blocks_ = 0;               // blocks of the routine open at pos_
    bool afterEnd_ = false;        // an END was the last word: the next tells what it closes
    bool copy_ = false;            // the statement is a COPY: its words are followed
    bool copyFrom_ = false;        // ...and its last word outside parentheses was FROM
    bool copyStdin_ = false;       // ...and it reads STDIN
    int parens_ = 0;               // parentheses of the COPY open at pos_
    bool copyHead_ = false;        // in a COPY's data: the rest of the COPY's own line comes first
    std::string delimiter_ = ";";  // the text that ends a statement
};

// All statements of a whole script; false (with `error`) as Finish.
bool SplitStatements(const std::string& script, const SqlDialect& dialect, std::vector<Statement>* out,
                     std::string* error);

// True when `text` can be sent as a statement: no NUL byte, and valid UTF-8
// (no stray or missing continuation bytes, overlong forms, surrogates or
// code points above U+10FFFF). Otherwise false with `why` set.
bool CheckStatementText(const std::string& text, std::string* why);

// The first `count` words of a statement in lower case (ASCII letters only),
// its leading comments, blanks and opening parentheses skipped.
std::vector<std::string> LeadingWords(const std::string& text, std::size_t count);

// The first line of a statement (its leading comments skipped), for naming
// it in an error line; cut to `room` characters with "..." when longer.
std::string StatementHeadline(const std::string& text, std::size_t room = 60);

}  // namespace lcsql

#endif
