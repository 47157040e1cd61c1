// CLCJdbcProfile: the driver profile of one connection.
//
// A tree of sections of key and value texts: the built-in table, overlaid by
// the user's registry key "lcjdbc" under the host's product key. A value is
// looked up in the section named by the connection's URL, then in the one
// named by the driver name, then in the one named by the database product
// name; the built-in DBMS sections are keyed by product name. The profile
// never fails: missing sources, sections or keys give the caller's default.
//
// The profile is made from the three names and a key, so it works the same
// over a driver's metadata and in a test without a VM.
#ifndef LC_DBI_CORE_PROFILE_H
#define LC_DBI_CORE_PROFILE_H

#include <cstdint>
#include <string>

#include "runcore/lcikey.h"

class CLCJdbcProfile {
public:
    // A profile over `key` (may be null: every lookup then misses); takes
    // its own reference to the key.
    CLCJdbcProfile(const char* url, const char* driverName, const char* productName,
                   LCIKey* key);
    ~CLCJdbcProfile();
    CLCJdbcProfile(const CLCJdbcProfile&) = delete;
    CLCJdbcProfile& operator=(const CLCJdbcProfile&) = delete;

    // The merged key of the built-in table and, with a registry path (the
    // host's product key), the user's registry key "lcjdbc" under it; null
    // when neither can be opened. The caller owns the reference.
    static LCIKey* BuildKey(const char* registryPath);
    // The merged key of the built-in table under a given registry key (may be
    // null: the table alone). The caller owns the reference.
    static LCIKey* BuildKeyOver(LCIKey* registryKey);

    // ---- Lookups over the URL, driver and product sections, in that order ----

    // Flag 1 when the first non-empty value is "yes", "1" or "true" in any
    // case, else 0, S_OK; no value: flag 0, E_FAIL.
    int32_t GetProfileBoolean(const char* key, int32_t* flag) const;
    // The first non-empty value, S_OK; none: "", E_FAIL.
    int32_t GetProfileString(const char* key, std::string& value) const;
    // The same into `buffer` of `size` bytes; a value that does not fit gives
    // "" and E_FAIL.
    int32_t GetProfileString(const char* key, char* buffer, int32_t size) const;
    // The first section's number other than 9999 (which stands for missing),
    // S_OK; none: 0, E_FAIL.
    int32_t GetProfileInteger(const char* key, int32_t* number) const;

    // The value of `key` in the one section `section`, S_OK; none (or empty):
    // "", E_FAIL.
    int32_t GetSectionString(const char* section, const char* key, std::string& value) const;
    int32_t GetSectionString(const char* section, const char* key, char* buffer,
                             int32_t size) const;

    // The value copied into `buffer` (at most size-1 bytes, cut at a UTF-8
    // character boundary, and a zero), or `defaultText` when the profile, the
    // section (none or ""), the key or the value is missing; returns the
    // length of the buffer's text.
    int32_t ReadProfileString(const char* section, const char* key, const char* defaultText,
                              char* buffer, int32_t size) const;
    // The whole value; false (value "") when missing.
    bool ReadProfileString(const char* section, const char* key, std::string& value) const;
    // The number of the key, or `defaultNumber`.
    int32_t ReadProfileInteger(const char* section, const char* key,
                               int32_t defaultNumber) const;

    const std::string& Url() const { return url_; }
    const std::string& DriverName() const { return driverName_; }
    const std::string& ProductName() const { return productName_; }
    LCIKey* Key() const { return key_; }

private:
    std::string url_;          // section tried first: the connection's URL
    std::string driverName_;   // section tried second: the driver's name
    std::string productName_;  // section tried third: the database product name
    LCIKey* key_;              // the merged profile key (one reference), or null
};

// Copies `text` into `buffer` of `size` bytes; false (buffer "") when it
// does not fit whole.
bool CopyWholeText(const std::string& text, char* buffer, int32_t size);

#endif
