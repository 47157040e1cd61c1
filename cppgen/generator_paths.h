// Path operations of the generator. A path's parts are separated by a
// backslash or, on this platform, a slash: the last of either ends the
// directory part.
#ifndef LC_CPPGEN_GENERATOR_PATHS_H
#define LC_CPPGEN_GENERATOR_PATHS_H

#include <string>

namespace lcg {

// The separator the generator puts between a directory and a name.
constexpr char kPathSeparator = '/';

// The part after the last separator (the whole text when there is none).
std::string FileNameOf(const std::string& path);
// FileNameOf, cut at the last '.' of that name (unchanged without one).
std::string FileBaseName(const std::string& path);
// The text before the last separator (unchanged when there is none).
std::string DirectoryOf(const std::string& path);
// The directory a file of `path` is in, for opening files: DirectoryOf,
// but "." for a bare file name and the root for a file directly in it.
std::string DirectoryOrCurrent(const std::string& path);
// A copy with every backslash written twice.
std::string DoubleBackslashes(const std::string& text);
// `text` as it stands between the quotes of a C++ string literal: a
// backslash, a double quote and a question mark are escaped, a control
// character is written as an octal escape.
std::string StringLiteralText(const std::string& text);
// The include guard of a header whose file base name is `base`: the name
// with "_h" appended, every character that cannot stand in an identifier
// replaced by '_', and "lcg_" before a name that starts with a digit.
std::string GuardName(const std::string& base);
// `path` made absolute against the current folder (unchanged when it is
// absolute already or cannot be resolved).
std::string AbsolutePath(const std::string& path);
// `path` with everything from the last '.' of its file name replaced by
// `extension` (which starts with '.'), or with `extension` appended.
std::string ReplaceExtension(const std::string& path, const std::string& extension);

}  // namespace lcg

#endif
