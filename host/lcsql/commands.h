// lcsql's own commands, written on a line of their own or as a statement
// that starts with a backslash: \tables [pattern] lists the tables and
// \procedures [pattern] the stored procedures of the database; \q or \quit
// ends the run; \restrict and \unrestrict bound a psql dump's restricted
// mode.
#ifndef LC_HOST_LCSQL_COMMANDS_H
#define LC_HOST_LCSQL_COMMANDS_H

#include <string>

namespace lcsql {

// Which list a command asks for.
enum class ListKind {
    kTables,      // \tables
    kProcedures,  // \procedures
};

// A parsed \tables or \procedures command.
struct ListCommand {
    ListKind kind = ListKind::kTables;  // what to list
    std::string ownerPattern;           // pattern of the owner ("" matches every owner)
    std::string namePattern;            // pattern of the name ("" matches every name)
};

// True when `statement` (leading blanks allowed) starts with a backslash.
bool IsBackslashCommand(const std::string& statement);

// True when the command is \q or \quit (as psql writes them): nothing
// after it runs.
bool IsQuitCommand(const std::string& statement);

// The restricted mode of a psql dump: "\restrict KEY" at its start allows
// no command but "\unrestrict KEY" with the same key, which ends it.
// lcsql runs no command of psql's, so the mode takes nothing from a
// script it runs; it is kept so that such a dump runs as psql runs it.
class RestrictedMode {
public:
    // True when `statement` is \restrict or \unrestrict: then `error` is
    // set when it cannot be taken (a key missing, a \restrict inside the
    // mode, an \unrestrict outside it or with another key).
    bool Take(const std::string& statement, std::string* error);
    // True inside the mode: any other command is refused.
    bool On() const { return !key_.empty(); }

private:
    std::string key_;  // the key of the \restrict in force, empty outside the mode
};

// Parses "\tables [pattern]" or "\procedures [pattern]". The pattern is
// [owner.]name; each part may use % (any run of characters) and _ (any one
// character). False, with `error` set, for any other backslash command or
// for more than one pattern.
bool ParseListCommand(const std::string& statement, ListCommand* command, std::string* error);

// True when `text` matches the LIKE-style `pattern` (% any run of characters,
// _ one character of UTF-8, whatever its length), letters
// compared without regard to ASCII case. An empty pattern matches anything.
bool MatchesPattern(const std::string& pattern, const std::string& text);

}  // namespace lcsql

#endif
