// The console of a command-line host: whether standard input is a terminal,
// where the running program lies, and an interrupt (Ctrl+C) flag.
#ifndef LC_PLATFORM_CONSOLE_H
#define LC_PLATFORM_CONSOLE_H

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

}  // namespace plat

#endif
