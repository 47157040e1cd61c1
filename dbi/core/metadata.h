// CLCJdbcDatabaseMetaData: the connection's java.sql.DatabaseMetaData and its
// driver profile.
//
// The wrapper answers the metadata questions of the other parts of the
// interface through Java calls by name, maps the metadata's numeric
// constants to the interface's own codes, and holds the driver profile: a
// tree of sections of key and value texts, built in and overlaid by the
// user's registry key "lcjdbc". A profile value is looked up in the section
// named by the connection's URL, then by the driver name, then by the
// database product name.
//
// The object is reference counted and shared by the connection's objects: it
// starts with a count of 0, every holder takes one reference with AddRef and
// gives it back with Release; the last Release destroys it. The destructor is
// private: never delete the object, release it.
#ifndef LC_DBI_CORE_METADATA_H
#define LC_DBI_CORE_METADATA_H

#include <cstdint>
#include <string>
#include <vector>

#include "runcore/lcikey.h"

// Any Java reference (the same opaque type as the Java bridge's).
typedef struct LcJavaRefOpaque* JavaRef;

class CLCJdbcError;
class CLCJdbcRowSet;

// Identifier-case codes of GetIdentifierCase.
enum LcIdentifierCase : int32_t {
    kIdentifierCaseUnknown = 0,     // not known yet (asked again next time)
    kIdentifierCaseFailed = 1,      // the question failed
    kIdentifierCaseUpper = 2,       // the DBMS stores upper case
    kIdentifierCaseLower = 3,       // stores lower case
    kIdentifierCaseMixed = 4,       // stores mixed case
    kIdentifierCaseMixedCased = 5,  // supports mixed case (case-sensitive)
};

// Categories of MapMetaDataConstant.
enum LcMetaDataCategory : int32_t {
    kMetaIndexType = 0,
    kMetaImportedKeyRule = 1,
    kMetaSearchability = 2,
    kMetaProcedureColumnType = 3,
};

class CLCJdbcProfile;

class CLCJdbcDatabaseMetaData {
public:
    // Wraps a driver's DatabaseMetaData object (a local or held reference;
    // the wrapper takes its own held reference) and builds the profile from
    // the built-in table and, with a registry path (the host's product key),
    // the user's registry key "lcjdbc" under it. `registryPath` may be null.
    CLCJdbcDatabaseMetaData(JavaRef metaData, const char* registryPath);

    // Makes a wrapper over no Java object, with the given identity texts and
    // a profile of the built-in table under `registryKey` (may be null; the
    // wrapper takes its own reference). Every metadata call of such an object
    // fails with the internal-error text; the profile lookups work.
    CLCJdbcDatabaseMetaData(const char* url, const char* driverName, const char* productName,
                            LCIKey* registryKey);

    CLCJdbcDatabaseMetaData(const CLCJdbcDatabaseMetaData&) = delete;
    CLCJdbcDatabaseMetaData& operator=(const CLCJdbcDatabaseMetaData&) = delete;

    // Takes one reference; returns the object.
    CLCJdbcDatabaseMetaData* AddRef();
    // Gives one reference back; at 0 or below the object is destroyed.
    void Release();

    // With a stored error text: a message-only CLCJdbcError of it (owned by
    // the caller), the text dropped, S_OK. Else out null, E_FAIL.
    int32_t GetLastError(CLCJdbcError** error);
    // The stored error text of the last failed call, or null.
    const char* LastErrorText() const;

    // Identity texts read at construction ("" when a call failed).
    const char* Url() const;
    const char* DriverName() const;
    const char* ProductName() const;

    // ---- Metadata getters (each E_FAIL with its text kept on failure) ----

    // getUserName, upper-cased when the DBMS stores upper case.
    int32_t getUserName(char* buffer, int32_t size);
    int32_t GetIdentifierQuoteString(char* buffer, int32_t size);
    int32_t GetExtraNameCharacters(char* buffer, int32_t size);
    int32_t GetSearchStringEscape(char* buffer, int32_t size);
    int32_t getMaxSchemaNameLength(int32_t* out);
    int32_t getMaxTableNameLength(int32_t* out);
    int32_t getMaxCatalogNameLength(int32_t* out);
    int32_t getMaxColumnNameLength(int32_t* out);
    int32_t supportsStoredProcedures(int32_t* out);
    int32_t supportsOuterJoins(int32_t* out);
    int32_t supportsCoreSQLGrammar(int32_t* out);
    int32_t supportsExtendedSQLGrammar(int32_t* out);

    // Generic getters by method name: "()Ljava/lang/String;", "()I", "()Z".
    int32_t GetStringValue(const char* method, char* buffer, int32_t size);
    int32_t GetStringValue(const char* method, std::string& text);
    int32_t GetIntValue(const char* method, int32_t* out);
    int32_t GetBooleanValue(const char* method, int32_t* out);

    // The identifier-case code (LcIdentifierCase).
    int32_t GetIdentifierCase(int32_t* identifierCase);

    // ---- Constants -----------------------------------------------------

    int32_t MapMetaDataConstant(int32_t category, int32_t value, int32_t* code);
    int32_t MapIndexType(int32_t value, int32_t* code);
    int32_t MapKeyRule(int32_t value, int32_t* code);
    int32_t MapSearchable(int32_t value, int32_t* code);
    int32_t MapProcedureColumnType(int32_t value, int32_t* code);

    // The static int field of java.sql.Types named `field`.
    int32_t GetJDBCTypeValue(const char* field, int32_t* value);

    // getTypeInfo wrapped in a row set owned by the caller.
    int32_t GetTypeInfo(CLCJdbcRowSet** rowSet);

    // The scalar-function list: an array of "name()" texts ended by an empty
    // text; it belongs to this object.
    int32_t GetFunctionList(char*** list);

    // ---- Profile -----------------------------------------------------------

    int32_t GetProfileBoolean(const char* key, int32_t* flag);
    int32_t GetProfileString(const char* key, char* buffer, int32_t size);
    int32_t GetProfileString(const char* key, std::string& value);
    int32_t GetProfileInteger(const char* key, int32_t* number);
    int32_t GetSectionString(const char* section, const char* key, char* buffer, int32_t size);
    int32_t GetSectionString(const char* section, const char* key, std::string& value);
    int32_t ReadProfileString(const char* section, const char* key, const char* defaultText,
                              char* buffer, int32_t size);
    int32_t ReadProfileInteger(const char* section, const char* key, int32_t defaultNumber);

    // The profile object behind the lookups.
    const CLCJdbcProfile& Profile() const;

    // Builds a function list from the numeric, string, time-date and system
    // function texts: their names split at commas and blanks, each "name()",
    // in one block, and the array of their addresses ended by an empty text.
    static void BuildFunctionList(const std::string texts[4], std::vector<char>& block,
                                  std::vector<char*>& list);

private:
    ~CLCJdbcDatabaseMetaData();
    struct State;
    State* state_;  // everything the object owns (hidden implementation)
};

#endif
