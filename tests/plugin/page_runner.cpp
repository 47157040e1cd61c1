/*
 * Turns one page run into a shell command, waits for it to finish, and reads the captured output
 * back as lines the tests search by substring. The command is built in a fixed order: variables to
 * clear, variables to set, the browser and its plug-in, the options, the page and the redirection.
 * Searches give line indexes, with -1 for a miss, so one result can serve as the start of the next
 * search. The expected-text helpers must match the transcript's own escaping exactly.
 */
#include "page_runner.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pagetest {

const char kText1001[] =
    "Error loading Loomcraft Plug-In!\n\nMake sure the run-time has been installed properly.\n\n";
const char kText1002[] = "The Loomcraft run-time DLLs could not be loaded.";
const char kText1003[] = "One or more required routines were not found.";
const char kText1006[] =
    "Could not find the requested window object definition in the libraries provided.\n"
    "Possibly not a 'child' window.";
const char kText1007[] =
    "The version of a Loomcraft library requested does not match the version of the run-time "
    "currently installed.\nor\nSecure Mode Violation.";
const char kText1008[] = "Unexpected error.";

namespace {

// The shell expands nothing inside single quotes, so only the quote itself needs care: it closes
// the string, adds an escaped quote and reopens it. For example, it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

}  // namespace

int Transcript::Find(const std::string& part, int from) const {
    for (int i = from < 0 ? 0 : from; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<std::size_t>(i)].find(part) != std::string::npos) return i;
    return -1;
}

::testing::AssertionResult Transcript::InOrder(const std::vector<std::string>& parts, int from) const {
    // Starting one line before `from` lets the first search begin at `from` itself; later parts
    // need a later line, so two parts never match on the same one.
    int at = from - 1;
    for (const std::string& part : parts) {
        int found = Find(part, at + 1);
        if (found == -1) {
            // Searches again from the top only to word the failure: a part seen on an earlier line
            // is out of order, not missing.
            int anywhere = Find(part);
            return ::testing::AssertionFailure()
                   << (anywhere == -1 ? "missing: " : "out of order: ") << part << "\n" << Text();
        }
        at = found;
    }
    return ::testing::AssertionSuccess();
}

int Transcript::Count(const std::string& part) const {
    int n = 0;
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) ++n;
    return n;
}

std::string Transcript::Text() const {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

std::string Fixtures() { return LC_TEST_SOURCE_DIR; }

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string StartMessage(const std::string& cause) {
    return "caption=\"Loomcraft 7.0.2.8011  Netscape Plugin\" text=" + Quoted(kText1001 + cause);
}

void ExpectCleanEnd(const Transcript& t) {
    EXPECT_EQ(t.exitCode, 0) << t.Text();
    EXPECT_NE(t.Find("page: NP_Shutdown -> 0"), -1) << t.Text();
    int line = t.Find("page: memory allocs=");
    // A fatal check, because -1 would index outside `lines` below; it leaves only this function,
    // and the calling test goes on.
    ASSERT_NE(line, -1) << t.Text();
    const std::string& m = t.lines[static_cast<std::size_t>(line)];
    long allocs = std::atol(m.c_str() + m.find("allocs=") + 7);
    // The first "frees=" is taken, so the plain count must stand ahead of "bad-frees=" in the
    // line.
    long frees = std::atol(m.c_str() + m.find("frees=") + 6);
    EXPECT_GT(allocs, 0) << m;
    EXPECT_EQ(allocs, frees) << m;
    EXPECT_NE(m.find("live=0 bad-frees=0"), std::string::npos) << m;
}

Transcript RunPage(const std::string& page, const PageRun& run) {
    static int counter = 0;
    std::string out = std::string(LC_TEST_BINARY_DIR) + "/page_run_" + std::to_string(++counter) + ".txt";
    // Settings inherited from the caller's environment are cleared first, so a run sees only those
    // added below.
    std::string cmd = "env -u LC_PAGEHOST_TRUSTED_ORIGINS -u LC_PAGEHOST_RECEIVE_LIMIT"
                      " -u LC_RUNCORE_PLUGIN_SCRIPT -u LC_RUNCORE_PLUGIN_STEPS -u LC_RUNTIME_DIR";
    if (run.runtimeDir) cmd += " LC_RUNTIME_DIR=" + ShellQuote(RUNCORE_DIR);
    if (!run.steps.empty()) cmd += " LC_RUNCORE_PLUGIN_STEPS=" + ShellQuote(run.steps);
    for (const auto& kv : run.env) cmd += " " + ShellQuote(kv.first + "=" + kv.second);
    cmd += " " + ShellQuote(LCPAGE_PATH) + " --plugin " + ShellQuote(PAGEHOST_PATH);
    for (const std::string& a : run.args) cmd += " " + ShellQuote(a);
    bool url = page.compare(0, 7, "http://") == 0 || page.compare(0, 8, "https://") == 0;
    bool absolute = !page.empty() && page[0] == '/';
    cmd += " " + ShellQuote(url || absolute ? page : Fixtures() + "/" + page);
    cmd += " > " + ShellQuote(out) + " 2>&1";
    Transcript t;
    int status = std::system(cmd.c_str());
    // A death by signal is reported as 128 plus its number, as shells do: signal 11 gives 139.
    t.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) t.lines.push_back(line);
    std::remove(out.c_str());
    return t;
}

}  // namespace pagetest
