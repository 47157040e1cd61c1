// Running lcsql as a process from a test executable that starts no VM:
// its standard input from a text, its output and error streams caught, and
// how it ended (an exit status or a signal).
#ifndef LC_TESTS_LCSQL_LCSQL_PROCESS_H
#define LC_TESTS_LCSQL_LCSQL_PROCESS_H

#include <string>
#include <vector>

namespace lcsqltest {

// How one lcsql run ended.
struct Process {
    int status = -1;  // exit status, -1 when a signal ended it
    int signal = 0;   // the signal that ended it, 0 when it exited
    std::string out;  // standard output
    std::string err;  // standard error, without the VM's note on picked-up options
    double seconds = 0;  // how long it ran
};

// Where the standard output of a run goes.
enum class Output {
    kCaught,    // into the result's `out`
    kDevFull,   // to /dev/full, where every write fails
    kFirstLine, // into a pipe whose reader takes one line and closes it
};

// How a run is made beyond its arguments and input.
struct RunOptions {
    Output output = Output::kCaught;       // where standard output goes
    const char* interruptAfter = nullptr;  // once the caught output holds this text, a SIGINT is sent...
    int delayMs = 0;                       // ...this many milliseconds later
    const char* classPath = nullptr;       // CLASSPATH of the run; null keeps the test's environment
};

// Runs lcsql with `args` and `input` on standard input. A JNI warning of its
// VM (it runs under -Xcheck:jni) fails the calling test.
Process RunLcsql(const std::vector<std::string>& args, const std::string& input, const RunOptions& options);
Process RunLcsql(const std::vector<std::string>& args, const std::string& input = std::string(),
                 Output output = Output::kCaught);

// The lines of a CSV text after its header (the header's case differs
// between databases), each without its CRLF.
std::vector<std::string> CsvRows(const std::string& csv);

}  // namespace lcsqltest

#endif
