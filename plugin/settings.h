// pagehost's settings, read from the environment each time they are needed.
//
//   LC_RUNTIME_DIR               absolute installation folder of the run-time
//                                library; unset: the run-time is not loaded
//   LC_PAGEHOST_TRUSTED_ORIGINS  further origins (scheme://host[:port], blank or
//                                comma separated) libraries and requests may
//                                come from; empty by default; the only way to
//                                allow http
//   LC_PAGEHOST_RECEIVE_LIMIT    most bytes one answer may hold (default 64 MiB,
//                                at most 4 GiB - 1)
#ifndef LC_PLUGIN_SETTINGS_H
#define LC_PLUGIN_SETTINGS_H

#include <cstddef>
#include <string>
#include <vector>

namespace pagehost {

// Default of LC_PAGEHOST_RECEIVE_LIMIT.
constexpr std::size_t kDefaultReceiveLimit = 64u * 1024u * 1024u;
// Largest LC_PAGEHOST_RECEIVE_LIMIT: a receiver counts its bytes in 32 bits.
constexpr std::size_t kLargestReceiveLimit = 0xFFFFFFFFu;

// The absolute path of the run-time library; false when the folder setting
// is missing, empty or not absolute.
bool RuntimeLibraryPath(std::string& path);

// The listed origins, normalised; entries that are not http(s) origins are dropped.
std::vector<std::string> TrustedOrigins();

// The receive size cap; an unset or unreadable value gives the default, a
// larger one than kLargestReceiveLimit gives that.
std::size_t ReceiveLimit();

}  // namespace pagehost

#endif
