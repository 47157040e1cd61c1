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
#include "platform/msgbox.h"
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

// Standard output without the C library's buffers: results leave in
// blocks, and a failed write is known at once. A reader that has gone ends
// lcsql as it ends other programs in a pipe.
class StdoutSink : public lcsql::OutputSink {
public:
    std::string error;  // why the last write failed

protected:
    bool WriteBytes(const char* data, std::size_t size) override {
        switch (plat::WriteStdout(data, size, &error)) {
            case plat::WriteResult::kOk: return true;
            case plat::WriteResult::kBrokenPipe: plat::EndByBrokenPipe();
            case plat::WriteResult::kFailed: break;
        }
        return false;
    }
};

// How a run of statements ended.
enum class RunEnd {
    kGoOn,  // every statement was sent (some may have failed)
    kStop,  // an interrupt or a failed write stopped it: nothing more runs
    kQuit,  // a \q or \quit ended it: nothing more runs
};

// Runs one statement and tells whether the run must stop. `interactive`
// runs go on after an interrupt.
RunEnd RunOne(lcsql::Runner& runner, const lcsql::Statement& statement, const std::string& where,
              bool interactive, bool* ok) {
    if (statement.isCommand && lcsql::IsQuitCommand(statement.text) && !runner.Restricted()) return RunEnd::kQuit;
    if (!runner.Run(statement, where)) *ok = false;
    if (runner.OutputFailed()) return RunEnd::kStop;
    if (runner.Interrupted()) {
        plat::ClearInterrupt();
        return interactive ? RunEnd::kGoOn : RunEnd::kStop;
    }
    if (plat::InterruptRequested()) {
        // The statement ran synchronously and could not be cancelled.
        std::cerr << "lcsql: interrupted while statement " << statement.number
                  << " ran; it had finished when the interrupt was seen (with --dbparm Async=1 an interrupt "
                     "cancels a running statement)"
                  << std::endl;
        plat::ClearInterrupt();
        *ok = false;
        return interactive ? RunEnd::kGoOn : RunEnd::kStop;
    }
    return RunEnd::kGoOn;
}

// Runs the statements of `script`, named `where` in error lines, up to a
// \q; `ok` false when any failed or the script ends inside a quote or
// comment.
RunEnd RunScript(lcsql::Runner& runner, const lcsql::SqlDialect& dialect, const std::string& script,
                 const std::string& where, bool* ok) {
    std::vector<lcsql::Statement> statements;
    std::string error;
    bool complete = lcsql::SplitStatements(script, dialect, &statements, &error);
    for (const lcsql::Statement& statement : statements) {
        RunEnd end = RunOne(runner, statement, where, false, ok);
        if (end != RunEnd::kGoOn) return end;
    }
    if (!complete) {
        std::cerr << "error: " << where << ": " << error << std::endl;
        *ok = false;
    }
    return RunEnd::kGoOn;
}

// Reads statements from standard input and runs each as soon as it is
// complete, with a prompt when the input is a terminal; there an interrupt
// drops the statement being typed.
bool RunInput(lcsql::Runner& runner, const lcsql::SqlDialect& dialect) {
    bool prompt = plat::StdinIsTerminal();
    bool ok = true;
    lcsql::StatementSplitter splitter(dialect);
    std::vector<lcsql::Statement> ready;
    std::string line;
    for (;;) {
        if (prompt) std::cerr << (splitter.InStatement() ? "   -> " : "lcsql> ") << std::flush;
        plat::LineRead read = plat::ReadStdinLine(&line);
        if (read == plat::LineRead::kInterrupted) {
            plat::ClearInterrupt();
            if (!prompt) return false;
            splitter.DiscardPending();
            std::cerr << std::endl;
            continue;
        }
        if (read == plat::LineRead::kError) {
            std::cerr << "error: cannot read standard input" << std::endl;
            return false;
        }
        if (read == plat::LineRead::kEnd) break;
        splitter.Feed(line + "\n", &ready);
        for (const lcsql::Statement& statement : ready) {
            RunEnd end = RunOne(runner, statement, "stdin", prompt, &ok);
            if (end != RunEnd::kGoOn) return end == RunEnd::kQuit && ok;
        }
        ready.clear();
    }
    if (prompt) std::cerr << std::endl;
    std::string error;
    bool complete = splitter.Finish(&ready, &error);
    for (const lcsql::Statement& statement : ready) {
        RunEnd end = RunOne(runner, statement, "stdin", false, &ok);
        if (end != RunEnd::kGoOn) return end == RunEnd::kQuit && ok;
    }
    if (!complete) {
        std::cerr << "error: stdin: " << error << std::endl;
        ok = false;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // A command-line host: the interface's messages go to standard error,
    // on Windows too.
    plat::SetMessageSink(&plat::StandardErrorSink, nullptr);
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
    for (const std::string& option : lcsql::PasswordArguments(options))
        std::cerr << "lcsql: warning: " << option
                  << " holds a password, which every local user can read in the process list; "
                     "give it through --password-env VAR instead"
                  << std::endl;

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
    StdoutSink out;
    lcsql::Runner runner(options, out, std::cerr);
    if (!runner.Connect()) return kExitFailed;

    lcsql::SqlDialect dialect = lcsql::DialectOfUrl(options.url);
    bool ok = true;
    if (options.sources.empty()) {
        ok = RunInput(runner, dialect);
    } else {
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            const lcsql::StatementSource& source = options.sources[i];
            if (RunScript(runner, dialect, scripts[i], source.isFile ? source.value : "-e", &ok) != RunEnd::kGoOn)
                break;
        }
    }
    out.Flush();
    if (out.Failed()) {
        std::cerr << "error: cannot write the results: " << out.error << std::endl;
        return kExitFailed;
    }
    return ok ? kExitOk : kExitFailed;
}
