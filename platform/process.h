// Child processes: run a program with an argument list and collect what it
// prints.
//
// The arguments go to the program as they are, one by one; no shell reads
// them, so no blank, quote or metacharacter in a path can change what runs.
#ifndef LC_PLATFORM_PROCESS_H
#define LC_PLATFORM_PROCESS_H

#include <string>
#include <vector>

#include "platform/export.h"

namespace plat {

// Runs `arguments[0]` (found on PATH when it holds no '/') with the whole
// list as its arguments, waits for it and stores its standard output and
// standard error, interleaved, in `output`. Returns the exit status (0 to
// 255), or -1 when the program could not be started or did not exit
// normally (then `output` says why).
LC_EXPORT int RunProcess(const std::vector<std::string>& arguments, std::string& output);

}  // namespace plat

#endif
