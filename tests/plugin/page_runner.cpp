#include "page_runner.h"

#include <cstdlib>
#include <sstream>

#include "platform/env.h"
#include "platform/process.h"
#include "platform/userfile.h"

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

// Settings of this process changed for one run and put back afterwards: a
// child process inherits the environment of its parent.
class EnvironmentScope {
public:
    EnvironmentScope() = default;
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;
    ~EnvironmentScope() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            plat::SetEnv(it->name.c_str(), it->wasSet ? it->value.c_str() : nullptr);
    }
    // Sets `name` to `value`, or removes it for null.
    void Set(const std::string& name, const char* value) {
        Saved s{name, std::string(), false};
        s.wasSet = plat::GetEnv(name.c_str(), s.value);
        saved_.push_back(s);
        plat::SetEnv(name.c_str(), value);
    }

private:
    struct Saved {
        std::string name;   // the variable
        std::string value;  // its value before, when it had one
        bool wasSet;        // it was set before
    };
    std::vector<Saved> saved_;
};

}  // namespace

int Transcript::Find(const std::string& part, int from) const {
    for (int i = from < 0 ? 0 : from; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<std::size_t>(i)].find(part) != std::string::npos) return i;
    return -1;
}

::testing::AssertionResult Transcript::InOrder(const std::vector<std::string>& parts, int from) const {
    int at = from - 1;
    for (const std::string& part : parts) {
        int found = Find(part, at + 1);
        if (found == -1) {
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

std::string FixtureUrl(const std::string& relative) {
    std::string folder = Fixtures();
    if (!folder.empty() && folder[0] != '/') folder = "/" + folder;
    return "file://" + folder + "/" + relative;
}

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
    ASSERT_NE(line, -1) << t.Text();
    const std::string& m = t.lines[static_cast<std::size_t>(line)];
    long allocs = std::atol(m.c_str() + m.find("allocs=") + 7);
    long frees = std::atol(m.c_str() + m.find("frees=") + 6);
    EXPECT_GT(allocs, 0) << m;
    EXPECT_EQ(allocs, frees) << m;
    EXPECT_NE(m.find("live=0 bad-frees=0"), std::string::npos) << m;
}

Transcript RunPage(const std::string& page, const PageRun& run) {
    // lcpage sees only the settings this run names.
    EnvironmentScope environment;
    for (const char* name : {"LC_PAGEHOST_TRUSTED_ORIGINS", "LC_PAGEHOST_RECEIVE_LIMIT", "LC_RUNCORE_PLUGIN_SCRIPT",
                             "LC_RUNCORE_PLUGIN_STEPS", "LC_RUNTIME_DIR"})
        environment.Set(name, nullptr);
    if (run.runtimeDir) environment.Set("LC_RUNTIME_DIR", RUNCORE_DIR);
    if (!run.steps.empty()) environment.Set("LC_RUNCORE_PLUGIN_STEPS", run.steps.c_str());
    for (const auto& kv : run.env) environment.Set(kv.first, kv.second.c_str());
    std::vector<std::string> arguments = {LCPAGE_PATH, "--plugin", PAGEHOST_PATH};
    arguments.insert(arguments.end(), run.args.begin(), run.args.end());
    bool url = page.compare(0, 7, "http://") == 0 || page.compare(0, 8, "https://") == 0;
    bool absolute = plat::PathIsAbsolute(page.c_str());
    arguments.push_back(url || absolute ? page : Fixtures() + "/" + page);
    Transcript t;
    std::string output;
    t.exitCode = plat::RunProcess(arguments, output);
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a text-mode line end
        t.lines.push_back(line);
    }
    return t;
}

}  // namespace pagetest
