// The capability requests: every RequestCode without an entry of its own in
// the request table asks what the connected DBMS and driver can do.
//
// One table (capability.cpp) says, for each code that is answered, how its
// answer is found: a constant, a request argument, a DBParm, the driver
// profile, the syntax templates, the driver's metadata, the session, the
// connection's type list or the run-time. Every other code gets no answer:
// ResultValue keeps the 0 the dispatcher left in it.
#ifndef LC_DBI_REQUESTS_CAPABILITY_H
#define LC_DBI_REQUESTS_CAPABILITY_H

#include <cstddef>
#include <cstdint>

#include "runcore/transaction_block.h"

namespace dbi {

// How one capability code is answered.
enum class CapabilityAnswer : uint8_t {
    kConstant,            // Number
    kArgument1,           // the block's Argument1 as it stands
    kTemplateContains,    // 1 when template Key contains Text, else 0
    kTemplateSupported,   // 1 when template Key is supported, else 0
    kTemplateAbsent,      // 0 when template Key is supported, else 1
    kIdentifierCase,      // 1 when the case question fails or the DBMS keeps case apart / stores lower case
    kMaxTableNameLength,  // getMaxTableNameLength, 0 on failure
    kMaxSchemaNameLength, // getMaxSchemaNameLength, 0 on failure
    kNumericPrecision,    // PRECISION of the first NUMERIC or DECIMAL type of the driver
    kCanCommit,           // the session's CanCommit flag, 0 on failure
    kStoredProcedures,    // HostObject's permission bit, then supportsStoredProcedures
    kProcedureRecord,     // as kStoredProcedures, and fills the record at Argument1 when 1
    kOuterJoins,          // supportsOuterJoins, 0 on failure
    kOuterJoinOperator,   // 1 when the driver joins outer but the join templates are missing
    kSearchableType,      // profile boolean Key, else 1 when JdbcTypeTable row Number may not be searched
    kProfileBoolean,      // profile boolean Key, 0 when missing
    kProfileBooleanNot,   // 0 when profile boolean Key is true, else 1
    kProfileInteger,      // profile integer Key, 0 when missing
    kDBParmEquals,        // DBParm Number equal to Text in any case: Match, else Otherwise
    kDBParmPresent,       // 1 when DBParm Number is given, else 0
    kHostedByAppServer,   // 1 inside the application server, else 0
};

// Row flags.
enum : uint8_t {
    kCapabilityUnconnected = 1,  // answered also on a block without an ExtensionBlock
    kCapabilitySunbridgeOnly = 2,  // not answered by the msbridge build
};

// One answered capability code.
struct CapabilityRow {
    uint32_t Code;          // the RequestCode
    CapabilityAnswer How;   // how the answer is found
    const char* Key;        // template or profile key, when the answer reads one
    const char* Text;       // text the template must contain, or the DBParm value compared
    int32_t Number;         // constant answer, DBParm id, or JdbcTypeTable row
    uint32_t Match;         // kDBParmEquals: the answer when the DBParm equals Text
    uint32_t Otherwise;     // kDBParmEquals: the answer when it does not (or is missing)
    uint8_t Flags;          // kCapability* flags
};

// The build whose answers are given: the two builds differ on one code.
enum class CapabilityBuild : uint8_t { kSunbridge, kMsbridge };

// The build this library is: msbridge when compiled with LC_MSBRIDGE.
#if defined(LC_MSBRIDGE)
constexpr CapabilityBuild kThisCapabilityBuild = CapabilityBuild::kMsbridge;
#else
constexpr CapabilityBuild kThisCapabilityBuild = CapabilityBuild::kSunbridge;
#endif

// Answers the capability request in `block` (the answer goes to
// ResultValue) as this build does; the dispatcher's common end follows.
void QueryCapability(TransactionBlock* block);

// Answers as the given build would.
void QueryCapabilityAs(TransactionBlock* block, CapabilityBuild build);

// The table's row of `code` for `build`, null when that build does not
// answer the code.
const CapabilityRow* FindCapability(uint32_t code, CapabilityBuild build);

// The whole table, in code order of its groups, and its length.
const CapabilityRow* CapabilityTable(size_t* count);

// Offset in the run-time's HostObject of the 32-bit word whose bit 0
// permits stored procedures.
constexpr size_t kHostObjectProcedureWord = 0x148;

}  // namespace dbi

#endif
