// The profile history: the driver class names and URLs that earlier
// connections used, kept in the current user's registry below the host
// product's key under "\lcjdbc\profiles", in the subkeys "Drivers" and
// "URLs", one text value per entry named "1", "2", ... in the order of
// recording. Nothing is ever removed.
//
// A password is never stored: a URL is recorded without the password it
// carries (a password parameter, or the password of "user:password@" and
// "user/password@" forms is dropped), so a connection chosen from the list
// asks for the password the usual way.
#ifndef LC_DBI_PROFILE_PROFILE_HISTORY_H
#define LC_DBI_PROFILE_PROFILE_HISTORY_H

#include <cstdint>
#include <string>

#include "runcore/lcikey.h"

struct ExtensionBlock;

namespace dbi {

// The history key's path below HKEY_CURRENT_USER for the host flags.
std::string ProfileHistoryPath(uint32_t hostFlags);

// The subkeys of the two lists.
#define LC_HISTORY_DRIVERS "Drivers"
#define LC_HISTORY_URLS "URLs"

// Opens the module's history key for reading (the pages list it); an
// earlier one is released first. False when it cannot be opened (the key
// then stays closed).
bool OpenProfileHistoryKey(uint32_t hostFlags);

// Releases the module's history key when it is open.
void CloseProfileHistoryKey();

// The module's open history key, null while closed. Not referenced for the
// caller.
LCIKey* ProfileHistoryKey();

// `url` with every password it carries dropped.
std::string UrlWithoutPassword(const std::string& url);

// Adds `text` to the list `subkey` of the history key `history` unless it
// is there already (letter case does not count). False on a registry failure.
bool AddToHistoryList(LCIKey* history, const char* subkey, const char* text);

// Records the Driver and URL DBParm texts of the connection in the history.
// Every registry failure skips that list silently.
void RecordProfileHistory(ExtensionBlock* extension);

}  // namespace dbi

#endif
