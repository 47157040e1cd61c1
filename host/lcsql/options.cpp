// Parsing of the lcsql command line.
#include "options.h"

#include <cerrno>
#include <cstdlib>

namespace lcsql {

// Turns the argument list into an Options value and, as a separate step, looks for passwords
// written into the finished options. ParseOptions walks the arguments once and fills a local copy
// that reaches the caller only with kRun. ParseDbParm splits each --dbparm value, with
// IsNumberText choosing between number and text. PasswordArguments needs options that are already
// parsed.
const char kDefaultDriver[] = "org.h2.Driver";
const char kDefaultUrl[] = "jdbc:h2:mem:lcsql";

namespace {

// True when `text` is digits only, with an optional leading minus, and fits
// 32 bits; the value goes to `number`.
bool IsNumberText(const std::string& text, int32_t* number) {
    // With a minus, `start` is 1, so the size test below rejects "-" as well as the empty text.
    std::size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (text.size() <= start) return false;
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    // strtoll reports overflow through errno and leaves it alone on success, so an old error must
    // be cleared first. 2147483648 converts without error and fails the range test instead.
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || value < INT32_MIN || value > INT32_MAX) return false;
    *number = static_cast<int32_t>(value);
    return true;
}

}  // namespace

bool ParseDbParm(const std::string& setting, DbParmSetting* out) {
    std::size_t eq = setting.find('=');
    // Only the first '=' splits: "Properties=a=b" gives the name Properties and the text a=b.
    if (eq == std::string::npos || eq == 0) return false;
    DbParmSetting parm;
    parm.name = setting.substr(0, eq);
    std::string value = setting.substr(eq + 1);
    // The size test keeps a lone quote from counting as both ends. Quotes are checked before
    // digits, so Async='1' stays the text 1 while Async=1 becomes a number.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        parm.text = value.substr(1, value.size() - 2);
    } else if (IsNumberText(value, &parm.number)) {
        parm.isNumber = true;
    } else {
        // An empty value and a number beyond 32 bits also end up here, as text.
        parm.text = value;
    }
    *out = parm;
    return true;
}

ParseResult ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error) {
    Options parsed;
    bool haveDriver = false, haveUrl = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Errors in earlier arguments win over help; later arguments are not looked at.
        if (arg == "-h" || arg == "--help") return ParseResult::kHelp;
        if (arg == "--csv") {
            parsed.csv = true;
            continue;
        }
        bool takesValue = arg == "--driver" || arg == "--url" || arg == "--user" ||
                          arg == "--password-env" || arg == "--dbparm" || arg == "-e" || arg == "-f";
        // Comes before the unknown-argument check, whose message would repeat the argument and so
        // print the password. rfind from position 0 is a prefix test, which --password-env does
        // not meet.
        if (arg == "--password" || arg.rfind("--password=", 0) == 0) {
            *error = "the password is never taken from the command line: use --password-env VAR";
            return ParseResult::kUsage;
        }
        if (!takesValue) {
            *error = "unknown argument: " + arg;
            return ParseResult::kUsage;
        }
        if (i + 1 >= args.size()) {
            *error = arg + " needs a value";
            return ParseResult::kUsage;
        }
        // Stepping `i` here keeps the loop from reading the value as an option, so a value may
        // start with dashes. When --driver, --url, --user or --password-env is repeated, the last
        // one wins.
        const std::string& value = args[++i];
        if (arg == "--driver") {
            parsed.driver = value;
            haveDriver = true;
        } else if (arg == "--url") {
            parsed.url = value;
            haveUrl = true;
        } else if (arg == "--user") {
            parsed.user = value;
        } else if (arg == "--password-env") {
            // An empty name in Options means that no variable was given, so it can't be accepted
            // as a value.
            if (value.empty()) {
                *error = "--password-env needs a variable name";
                return ParseResult::kUsage;
            }
            parsed.passwordEnv = value;
        } else if (arg == "--dbparm") {
            DbParmSetting parm;
            if (!ParseDbParm(value, &parm)) {
                *error = "--dbparm needs Name=value: " + value;
                return ParseResult::kUsage;
            }
            parsed.dbparms.push_back(parm);
        } else {
            // Only -e and -f get this far; sharing one list keeps their relative order.
            StatementSource source;
            source.isFile = arg == "-f";
            source.value = value;
            parsed.sources.push_back(source);
        }
    }
    // The flags record presence, not content, so an empty --url still counts as given. Past this
    // test haveDriver answers for both.
    if (haveDriver != haveUrl) {
        *error = "--driver and --url go together";
        return ParseResult::kUsage;
    }
    if (!haveDriver) {
        parsed.driver = kDefaultDriver;
        parsed.url = kDefaultUrl;
    }
    *options = parsed;
    return ParseResult::kRun;
}

namespace {

// ASCII lower case of a text.
std::string Lowered(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// True when `text` holds a password setting (password=, passwd=, pwd=) or
// a URL's user:password@ part.
bool HoldsPassword(const std::string& text) {
    std::string lower = Lowered(text);
    for (const char* key : {"password", "passwd", "pwd"}) {
        // The search goes on after a key without a separator: in "pwdfile=x;pwd=y" the second hit
        // counts.
        for (std::size_t at = lower.find(key); at != std::string::npos; at = lower.find(key, at + 1)) {
            std::size_t after = at + std::string(key).size();
            while (after < lower.size() && lower[after] == ' ') ++after;
            if (after < lower.size() && (lower[after] == '=' || lower[after] == ':')) return true;
        }
    }
    std::size_t scheme = lower.find("://");
    if (scheme != std::string::npos) {
        std::size_t end = lower.find_first_of("/?;", scheme + 3);
        // The part between "://" and the next '/', '?' or ';'. A colon must precede the last '@':
        // "app:pw@db" matches (3 < 6), "app@db:5432" does not (6 > 3). Without a colon, find gives
        // npos, which is never smaller.
        std::string authority = lower.substr(scheme + 3, end == std::string::npos ? std::string::npos : end - scheme - 3);
        std::size_t at = authority.rfind('@');
        if (at != std::string::npos && authority.find(':') < at) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> PasswordArguments(const Options& options) {
    std::vector<std::string> found;
    if (HoldsPassword(options.url)) found.push_back("--url");
    // Adding "=" to the name lets the same scan recognise a setting whose name is itself a key,
    // such as PWD. Only the name is returned, so a warning built from it doesn't repeat the
    // password.
    for (const DbParmSetting& parm : options.dbparms)
        if (!parm.isNumber && (HoldsPassword(parm.text) || HoldsPassword(parm.name + "=")))
            found.push_back("--dbparm " + parm.name);
    return found;
}

const char* UsageText() {
    // The pieces form a single literal with static lifetime; callers must not free it.
    return "usage: lcsql [--driver CLASS --url URL] [--user ID] [--password-env VAR]\n"
           "             [--dbparm 'Name=value']... [--csv] [-e SQL]... [-f FILE]...\n"
           "Runs SQL statements through the database interface. Without --driver and --url\n"
           "it uses an embedded in-memory database; without -e or -f it reads statements\n"
           "ended by ';' from standard input (Ctrl+C at the prompt drops the statement\n"
           "being typed). A statement that gives rows prints them; any other prints the\n"
           "rows it affected. A line starting with a backslash is one of lcsql's commands:\n"
           "  \\tables [[owner.]name]      lists the tables and views (% and _ match)\n"
           "  \\procedures [[owner.]name]  lists the stored procedures\n"
           "With --dbparm Async=1 statements run asynchronously and Ctrl+C cancels them on\n"
           "the database.\n"
           "\n"
           "Passwords: give the password in the environment variable named by\n"
           "--password-env. A password written into --url or a --dbparm (Properties) is\n"
           "visible to every local user in the process list: lcsql warns when it sees one.\n"
           "\n"
           "Exit status: 0 when every statement succeeded, 1 when a statement (or the\n"
           "connect, or writing the output) failed, 2 for bad usage. A reader of the output\n"
           "that goes away (| head) ends lcsql by SIGPIPE before any later statement.\n"
           "\n"
           "Environment: CLASSPATH (the Java class path; by default lcjdbc.jar beside the\n"
           "program and the drivers the build found), LC_JVM_OPTIONS (further Java VM\n"
           "options), JAVA_TOOL_OPTIONS (read by the VM itself), LC_REGISTRY_FILE (the\n"
           "driver profile's registry file), and the variable named by --password-env.\n";
}

}  // namespace lcsql
