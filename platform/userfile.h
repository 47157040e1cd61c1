// Whole-file reads and atomic replacement of a user's settings file.
//
// A settings file is read whole and replaced whole: the new contents go to a
// temporary file beside it, are flushed to the disk, and then take the old
// file's place by a rename, so a crash leaves either the old file or the new
// one, never a half-written one.
#ifndef LC_PLATFORM_USERFILE_H
#define LC_PLATFORM_USERFILE_H

#include <string>

#include "platform/export.h"

namespace plat {

// Outcome of ReadWholeFile.
enum class FileRead { kOk, kMissing, kError };

// Reads the file at `path` into `data`.
LC_EXPORT FileRead ReadWholeFile(const char* path, std::string& data);

// Points at which ReplaceFileAtomically can be made to stop, as a crash
// would; used by tests only.
enum class ReplaceStop { kNone, kAfterTempWrite };

// Replaces the file at `path` with `data` through a temporary file
// `path`.tmp and a rename. Creates missing parent folders. False on failure
// (the old file then stays as it was).
LC_EXPORT bool ReplaceFileAtomically(const char* path, const std::string& data,
                                     ReplaceStop stop = ReplaceStop::kNone);

// Copies the file at `from` to a new file `to` (never replacing one).
LC_EXPORT bool CopyToNewFile(const char* from, const char* to);

// Creates the file at `path` when it is missing, readable and writable by
// its owner only (for files that may hold what a session ran); an existing
// file is left as it is. False when there is no file at `path` afterwards.
LC_EXPORT bool CreateOwnerOnlyFile(const char* path);

// True when a file or folder exists at `path`.
LC_EXPORT bool PathExists(const char* path);

// True when `path` is absolute.
LC_EXPORT bool PathIsAbsolute(const char* path);

// The user's configuration folder: $XDG_CONFIG_HOME when absolute, else
// $HOME/.config (on Windows: %APPDATA%). False when there is no absolute one.
LC_EXPORT bool UserConfigFolder(std::string& folder);

}  // namespace plat

#endif
