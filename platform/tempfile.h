// Unique new files.
#ifndef LC_PLATFORM_TEMPFILE_H
#define LC_PLATFORM_TEMPFILE_H

#include <string>

#include "platform/export.h"

namespace plat {

// Creates a new, empty file named `prefix`, some unique characters and
// `suffix` in `directory` ("." for an empty one), which did not exist
// before (it is created exclusively), and stores its path in `path`. False
// when no such file can be created.
LC_EXPORT bool CreateUniqueFile(const std::string& directory, const std::string& prefix,
                                const std::string& suffix, std::string& path);

}  // namespace plat

#endif
