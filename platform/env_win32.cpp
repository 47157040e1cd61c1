// Environment variables over Win32. The process's environment is the
// system's; the C library keeps a copy of its own, which is kept in step so
// that both say the same.
#include "platform/env.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

namespace plat {

bool GetEnv(const char* name, std::string& value) {
    if (!name) return false;
    std::vector<char> buffer(256);
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        DWORD n = ::GetEnvironmentVariableA(name, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
            value.clear();  // set, and empty
            return true;
        }
        if (n < buffer.size()) {
            value.assign(buffer.data(), n);
            return true;
        }
        buffer.resize(n);  // n is the size needed, terminator included
    }
}

bool SetEnv(const char* name, const char* value) {
    if (!name || !*name) return false;
    if (!::SetEnvironmentVariableA(name, value)) return false;
    // The C library's copy: "name=" removes the variable there, so an empty
    // value is known to the system only.
    std::string entry = std::string(name) + "=" + (value ? value : "");
    return ::_putenv(entry.c_str()) == 0;
}

}  // namespace plat
