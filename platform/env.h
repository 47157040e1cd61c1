// Environment variables of the process.
#ifndef LC_PLATFORM_ENV_H
#define LC_PLATFORM_ENV_H

#include <string>

#include "platform/export.h"

namespace plat {

// The value of `name`; false when the variable is not set.
LC_EXPORT bool GetEnv(const char* name, std::string& value);

// Sets `name` to `value`, or removes it when `value` is null.
LC_EXPORT bool SetEnv(const char* name, const char* value);

}  // namespace plat

#endif
