// Connections for the capability questions without a database: a block made
// by the run-time's host side, connected through a stand-in connect step
// that builds a real ExtensionBlock (DBParmList, metadata wrapper, syntax
// object, session, type list) over a fake JNI environment. The fake answers
// the driver's DatabaseMetaData and the session's Java calls as the fixture
// says; the driver profile's overlay is written into the in-memory registry.
#ifndef LC_TESTS_CAPABILITY_CAPABILITY_FIXTURE_H
#define LC_TESTS_CAPABILITY_CAPABILITY_FIXTURE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runcore/transaction_block.h"
#include "tests/jni/fake_jni.h"

namespace capfix {

// What a fake Java call answers.
constexpr int kThrows = -1000;  // the call raises a Java exception

// The driver as the fake DatabaseMetaData shows it.
struct Driver {
    std::string url;              // getURL: the first profile section looked at
    std::string driverName;       // getDriverName
    std::string productName;      // getDatabaseProductName
    int storedProcedures = 0;     // supportsStoredProcedures: 0, 1 or kThrows
    int outerJoins = 0;           // supportsOuterJoins: 0, 1 or kThrows
    int maxTableName = 0;         // getMaxTableNameLength, or kThrows
    int maxSchemaName = 0;        // getMaxSchemaNameLength, or kThrows
    // The first of supportsMixedCaseIdentifiers, storesUpperCaseIdentifiers,
    // storesLowerCaseIdentifiers, storesMixedCaseIdentifiers that answers
    // true (0 to 3), 4 for all false, kThrows when the first one raises.
    int identifierCase = 4;
    int extendedGrammar = 0;      // supportsExtendedSQLGrammar: 0 or 1
    int coreGrammar = 0;          // supportsCoreSQLGrammar: 0 or 1
    int canCommit = 0;            // the session's CanCommit: 0, 1 or kThrows
};

// One DBParm pair as the run-time holds it (text null: given as a number).
struct Pair {
    const char* name;
    const char* text;
    int32_t number;
};

// One registry value of the profile overlay: section, key and text.
struct Value {
    const char* section;
    const char* key;
    const char* text;
};

// One type the driver's getTypeInfo reported (as the connection keeps it).
struct Type {
    const char* name;     // TYPE_NAME
    int16_t jdbcType;     // the driver's java.sql.Types code
    int32_t precision;    // PRECISION
    uint16_t searchable;  // the driver's searchability constant
};

// Everything one connection is made from.
struct Fixture {
    std::string name;           // how the cases name it
    Driver driver;              // the fake driver's answers
    std::vector<Pair> dbparms;  // the block's DBParms
    std::vector<Value> overlay; // the profile's registry overlay
    std::vector<Type> types;    // the connection's type list
    bool hostObject = false;    // the block has a HostObject
    uint32_t hostWord = 0;      // its word at the procedure-permission offset
    int hosted = 0;             // what rtIsHostedByAppServer answers
    bool withoutDBParms = false;  // the connect leaves DBParms unset
};

// The java.sql.Types codes the fake's java/sql/Types class answers.
constexpr int16_t kNumeric = 2, kDecimal = 3, kInteger = 4, kVarchar = 12, kTime = 92,
                  kTimestamp = 93;
// The driver's searchability constants.
constexpr uint16_t kPredNone = 0, kPredChar = 1, kPredBasic = 2, kSearchable = 3;

// A connected block over one fixture, with the fake environment it lives
// in. Destroying it disconnects the block.
class Connection {
public:
    // Connects a new block through the stand-in connect step; fails the
    // current test when the connect does not succeed.
    Connection(fakejni::FakeJni& fake, const Fixture& fixture);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    TransactionBlock* block() const { return block_; }
    // Sends one request through LC_DB_Rout; the entry's result.
    int32_t Run(uint32_t code, uintptr_t argument1 = 0);
    // The HostObject's bytes (empty without one).
    std::vector<unsigned char>& hostObject() { return host_; }

private:
    fakejni::FakeJni& fake_;         // the environment the connection's objects use
    const Fixture& fixture_;         // what it was made from
    TransactionBlock* block_;        // the host-made block
    std::vector<unsigned char> host_;  // the HostObject's storage
};

// Makes the fake's classes: java/sql/DatabaseMetaData, java/sql/Types, and
// the Java session class. Call once per FakeJni.
void PrepareFake(fakejni::FakeJni& fake);

}  // namespace capfix

#endif
