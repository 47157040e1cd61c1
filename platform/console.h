// The console of a command-line host: whether standard input is a terminal,
// where the running program lies, and an interrupt (Ctrl+C) flag.
#ifndef LC_PLATFORM_CONSOLE_H
#define LC_PLATFORM_CONSOLE_H

#include <cstddef>
#include <string>

#include "platform/export.h"

namespace plat {

// True when standard input is an interactive terminal.
LC_EXPORT bool StdinIsTerminal();

// The absolute path of the running program's file; "" when it cannot be told.
LC_EXPORT std::string ExecutablePath();

// Makes an interrupt (Ctrl+C) set a flag instead of ending the process.
// A host that runs a Java VM calls this only after the VM exists, since the
// VM installs its own handler when it starts. False when it could not be set.
LC_EXPORT bool CatchInterrupt();

// True once an interrupt arrived after CatchInterrupt.
LC_EXPORT bool InterruptRequested();

// Forgets an interrupt that has been dealt with.
LC_EXPORT void ClearInterrupt();

// What reading a line of standard input gave.
enum class LineRead {
    kLine,         // a line (its end of line taken off), or the last text before the end
    kEnd,          // the end of the input
    kInterrupted,  // an interrupt arrived while waiting; the text typed so far is dropped
    kError,        // the input cannot be read
};

// Reads the next line of standard input into `line`.
LC_EXPORT LineRead ReadStdinLine(std::string* line);

// What writing to standard output gave.
enum class WriteResult {
    kOk,
    kBrokenPipe,  // the reader has gone
    kFailed,      // any other failure (a full disk...); `error` says which
};

// Writes all `size` bytes to standard output, unbuffered.
LC_EXPORT WriteResult WriteStdout(const char* data, std::size_t size, std::string* error);

// Ends the process as a broken pipe ends a program that does not handle it
// (even where the signal has been set to be ignored).
[[noreturn]] LC_EXPORT void EndByBrokenPipe();

}  // namespace plat

#endif
