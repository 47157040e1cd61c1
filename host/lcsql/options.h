// The command line of lcsql: what to connect to, how to print, and where the
// statements come from.
#ifndef LC_HOST_LCSQL_OPTIONS_H
#define LC_HOST_LCSQL_OPTIONS_H

#include <cstdint>
#include <string>
#include <vector>

namespace lcsql {

// The embedded database used without --driver and --url.
extern const char kDefaultDriver[];  // the H2 driver class
extern const char kDefaultUrl[];     // an H2 in-memory database

// One --dbparm setting as it goes to the run-time's DBParm pairs.
struct DbParmSetting {
    std::string name;      // the key as written before the first '='
    std::string text;      // the value text (quotes taken off); unused for a number
    bool isNumber = false; // true when the value is handed over as a number
    int32_t number = 0;    // the number when isNumber
};

// Where a piece of SQL comes from.
struct StatementSource {
    bool isFile = false;  // true: `value` is a file name (-f); false: SQL text (-e)
    std::string value;    // the text or the path
};

// Everything the command line says.
struct Options {
    std::string driver;                   // driver class; kDefaultDriver when none given
    std::string url;                      // JDBC URL; kDefaultUrl when none given
    std::string user;                     // login id, "" for none
    std::string passwordEnv;              // name of the variable holding the password, "" for none
    std::vector<DbParmSetting> dbparms;   // further DBParms, in order
    bool csv = false;                     // print results as CSV
    std::vector<StatementSource> sources; // -e and -f in command-line order; none: standard input
};

// What the command line asks for.
enum class ParseResult {
    kRun,    // run with the options
    kHelp,   // print the usage and stop (status 0)
    kUsage,  // bad usage: print the message and the usage (status 2)
};

// Parses the arguments after the program name. On kUsage `error` says why.
ParseResult ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error);

// Turns 'Name=value' into a DBParm setting: a value of digits only (with an
// optional leading minus) that fits 32 bits is a number; any other value,
// or one in single quotes (the quotes are taken off), is text. False for a
// setting without '=' or with an empty name.
bool ParseDbParm(const std::string& setting, DbParmSetting* out);

// The options that carry a password in the clear (a password= setting or a
// user:password@ part in --url, a password setting in a --dbparm text), as
// they are named on the command line; none when no password is given there.
std::vector<std::string> PasswordArguments(const Options& options);

// The usage text.
const char* UsageText();

}  // namespace lcsql

#endif
