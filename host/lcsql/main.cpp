// lcsql: runs SQL statements through the database interface, the way the
// run-time does, and prints their results.
#include <iostream>
#include <string>
#include <vector>

#include "classpath.h"
#include "commands.h"
#include "options.h"
#include "platform/console.h"
#include "platform/env.h"
#include "platform/userfile.h"
#include "runner.h"
#include "statements.h"

namespace {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

bool FileExists(const char* path) { return plat::PathExists(path); }

// Points the VM at lcjdbc.jar and the driver jars unless CLASSPATH is set,
// keeps Derby's log out of the working folder unless VM options are set, and
// sends the VM's own output to standard error.
void PrepareJavaEnvironment() {
    std::string value;
    if (!plat::GetEnv("CLASSPATH", value) || value.empty()) {
        std::string classPath =
            lcsql::BuildClassPath(plat::ExecutablePath(), lcsql::ConfiguredDriverJars(), &FileExists);
        if (classPath.empty())
            std::cerr << "lcsql: lcjdbc.jar not found beside the program; set CLASSPATH" << std::endl;
        else
            plat::SetEnv("CLASSPATH", classPath.c_str());
    }
    // Standard output carries the results: the VM's own messages (warnings of
    // its diagnostic modes among them) go to standard error. The host installs
    // its own interrupt handler once the VM runs, which the VM is told it may
    // (so its signal checks of a diagnostic run do not take it for a fault).
    std::string options;
    if (!plat::GetEnv("LC_JVM_OPTIONS", options)) options = "-Dderby.stream.error.file=/dev/null";
    options += " -XX:+DisplayVMOutputToStderr -XX:+AllowUserSignalHandlers";
    plat::SetEnv("LC_JVM_OPTIONS", options.c_str());
}

// Runs the statements of `script`; false when any failed. Stops early (and
// sets `stop`) on an interrupt.
bool RunScript(lcsql::Runner& runner, const std::string& script, bool* stop) {
    bool ok = true;
    for (const std::string& statement : lcsql::SplitStatements(script)) {
        if (plat::InterruptRequested()) {
            *stop = true;
            return false;
        }
        if (!runner.Run(statement)) ok = false;
        if (runner.Interrupted()) {
            *stop = true;
            return false;
        }
    }
    return ok;
}

// Reads ';'-ended statements from standard input and runs each as soon as it
// is complete, with a prompt when the input is a terminal.
bool RunInput(lcsql::Runner& runner) {
    bool prompt = plat::StdinIsTerminal();
    bool ok = true;
    lcsql::StatementSplitter splitter;
    std::vector<std::string> ready;
    std::string line;
    for (;;) {
        if (prompt) std::cerr << (splitter.InStatement() ? "   -> " : "lcsql> ") << std::flush;
        if (!std::getline(std::cin, line)) break;
        // A backslash command stands on a line of its own and needs no ';'.
        if (!splitter.InStatement() && lcsql::IsBackslashCommand(line)) {
            if (!runner.Run(line)) ok = false;
            if (runner.Interrupted() || plat::InterruptRequested()) return false;
            continue;
        }
        splitter.Feed(line + "\n", &ready);
        for (const std::string& statement : ready) {
            if (!runner.Run(statement)) ok = false;
            if (runner.Interrupted()) return false;
        }
        ready.clear();
        if (plat::InterruptRequested()) return false;
    }
    if (prompt) std::cerr << std::endl;
    splitter.Finish(&ready);
    for (const std::string& statement : ready)
        if (!runner.Run(statement)) ok = false;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    lcsql::Options options;
    std::string error;
    switch (lcsql::ParseOptions(args, &options, &error)) {
        case lcsql::ParseResult::kHelp:
            std::cout << lcsql::UsageText();
            return kExitOk;
        case lcsql::ParseResult::kUsage:
            std::cerr << "lcsql: " << error << "\n" << lcsql::UsageText();
            return kExitUsage;
        case lcsql::ParseResult::kRun:
            break;
    }

    // Every script is read before anything runs, so an unreadable file
    // runs nothing.
    std::vector<std::string> scripts;
    for (const lcsql::StatementSource& source : options.sources) {
        if (!source.isFile) {
            scripts.push_back(source.value);
            continue;
        }
        std::string text;
        if (plat::ReadWholeFile(source.value.c_str(), text) != plat::FileRead::kOk) {
            std::cerr << "error: cannot read " << source.value << std::endl;
            return kExitFailed;
        }
        scripts.push_back(text);
    }

    PrepareJavaEnvironment();
    lcsql::Runner runner(options, std::cout, std::cerr);
    if (!runner.Connect()) return kExitFailed;

    bool ok = true;
    if (options.sources.empty()) {
        ok = RunInput(runner);
    } else {
        bool stop = false;
        for (const std::string& script : scripts) {
            if (!RunScript(runner, script, &stop)) ok = false;
            if (stop) break;
        }
    }
    std::cout.flush();
    return ok ? kExitOk : kExitFailed;
}
