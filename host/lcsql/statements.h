// Statement texts of an lcsql script: cutting a script into statements at
// each ';' that ends one, and telling queries from other statements.
#ifndef LC_HOST_LCSQL_STATEMENTS_H
#define LC_HOST_LCSQL_STATEMENTS_H

#include <string>
#include <vector>

namespace lcsql {

// Cuts a script into statements, fed piece by piece (a line at a time when
// reading a terminal). A ';' ends a statement unless it stands inside a
// quoted text ('...'), a quoted name ("..."), a line comment (-- to the end
// of the line) or a block comment (/* ... */). Statements come out without
// their ';' and without surrounding white space; empty ones are dropped.
class StatementSplitter {
public:
    // Adds text to the script; the statements it completes go to `out`.
    void Feed(const std::string& text, std::vector<std::string>* out);
    // Ends the script: a last statement without ';' goes to `out`.
    void Finish(std::vector<std::string>* out);
    // True when a statement has been started but not ended.
    bool InStatement() const;

private:
    // Where the scanner stands.
    enum class State { kPlain, kQuote, kDoubleQuote, kLineComment, kBlockComment };

    void Emit(std::vector<std::string>* out);

    std::string current_;          // text of the statement being read
    State state_ = State::kPlain;  // scanner state at the end of current_
};

// All statements of a whole script.
std::vector<std::string> SplitStatements(const std::string& script);

// True for a statement that gives rows: its first word is SELECT, WITH,
// VALUES or TABLE (any case), or it is a procedure call text (EXECUTE,
// {call or {?=call). Leading comments are skipped.
bool IsQueryStatement(const std::string& statement);

}  // namespace lcsql

#endif
