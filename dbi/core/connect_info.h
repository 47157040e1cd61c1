// CLCJdbcConnectInfo: what a connection is made from (driver, URL, the
// host's registry key) and, after connect, the metadata the session factory
// made. It sets the driver manager's login timeout and creates the session.
#ifndef LC_DBI_CORE_CONNECT_INFO_H
#define LC_DBI_CORE_CONNECT_INFO_H

#include <cstdint>

class CLCJdbcDatabaseMetaData;
class CLCJdbcSession;
class CLCJdbcError;

// Texts of the session factory's own failures.
#define LC_TEXT_NO_SESSION_CLASS "Unable to find java LcjdbcSession class. Check CLASSPATH."
#define LC_TEXT_NO_METADATA "Fatal Error. Unable to initialize DatabaseMetaData class."

// The host products' registry keys.
#define LC_HOST_KEY_LOOMCRAFT "Software\\Velmor\\Loomcraft\\7.0"
#define LC_HOST_KEY_SHEETWRIGHT "Software\\Velmor\\Sheetwright\\7.0"

namespace dbi {

// The host's registry key for the block's HostFlags.
const char* HostRegistryKey(uint32_t hostFlags);

}  // namespace dbi

class CLCJdbcConnectInfo {
public:
    // Keeps copies of the texts given; an absent or empty text stays none.
    CLCJdbcConnectInfo(const char* driver, const char* url, const char* registryPath);
    // Frees the texts and releases the metadata reference.
    ~CLCJdbcConnectInfo();
    CLCJdbcConnectInfo(const CLCJdbcConnectInfo&) = delete;
    CLCJdbcConnectInfo& operator=(const CLCJdbcConnectInfo&) = delete;

    // Sets the driver manager's login timeout; below 1 second E_FAIL
    // without a call; a missing class or a Java exception E_FAIL.
    int32_t SetLoginTimeOut(int32_t seconds);

    // The session factories. Each connects with Driver and Url and the
    // texts given, first sending the driver manager's trace to `traceFile`
    // when one is given; on success `session` gets the new session and
    // MetaData the connection's metadata, S_OK. On failure E_FAIL with no
    // session left behind; `error` gets the failure's details when there
    // are any (the caller owns them).
    int32_t CreateSession(const char* traceFile, const char* properties, CLCJdbcSession** session,
                          CLCJdbcError** error);
    int32_t CreateSession(const char* traceFile, const char* loginId, const char* password,
                          CLCJdbcSession** session, CLCJdbcError** error);
    int32_t CreateSession(const char* traceFile, CLCJdbcSession** session, CLCJdbcError** error);
    // Inside the application server: Url (or the cache name's data source)
    // with login, password, cache name and connection option ("" for none).
    int32_t CreatePumariSession(const char* traceFile, const char* loginId, const char* password,
                                const char* cacheName, const char* connectionOption,
                                CLCJdbcSession** session, CLCJdbcError** error);

    char* Driver;                        // the driver class name (new[]), none when not given
    char* Url;                           // the URL (new[]), none when not given
    char* RegistryPath;                  // the host's registry key (new[]), none when not given
    CLCJdbcDatabaseMetaData* MetaData;   // one reference, none before a factory succeeded

private:
    enum class Form { kProperties, kLogin, kPlain, kPumari };
    // The factory's steps, for every form.
    int32_t Create(Form form, const char* traceFile, const char* a, const char* b, const char* c,
                   const char* d, CLCJdbcSession** session, CLCJdbcError** error);
};

#endif
