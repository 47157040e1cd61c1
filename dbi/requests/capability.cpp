// The capability requests: one table of the answered codes and the rules
// that find each answer.
#include "dbi/requests/capability.h"

#include <cstring>

#include "dbi/core/block_text.h"
#include "dbi/core/dbparm_list.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/hresult.h"
#include "dbi/core/metadata.h"
#include "dbi/core/session.h"
#include "dbi/core/type_records.h"
#include "dbi/core/type_table.h"
#include "dbi/resources/strings.h"
#include "dbi/schema/syntax.h"
#include "runcore/hosting.h"

namespace dbi {

namespace {

using A = CapabilityAnswer;

// Row makers, so that the table reads as what each code answers.
constexpr CapabilityRow Constant(uint32_t code, int32_t value) {
    return {code, A::kConstant, nullptr, nullptr, value, 0, 0, 0};
}
constexpr CapabilityRow Rule(uint32_t code, A how, const char* key = nullptr,
                             const char* text = nullptr, int32_t number = 0) {
    return {code, how, key, text, number, 0, 0, 0};
}
constexpr CapabilityRow DBParmIs(uint32_t code, int32_t id, const char* text, uint32_t match,
                                 uint32_t otherwise) {
    return {code, A::kDBParmEquals, nullptr, text, id, match, otherwise, 0};
}

// Every answered code. A code that is not here gets no answer.
constexpr CapabilityRow kCapabilities[] = {
    Constant(77, 1), Constant(78, 1), Constant(103, 1), Constant(105, 1), Constant(109, 1),
    Constant(112, 1), Constant(135, 1), Constant(192, 1), Constant(193, 1), Constant(240, 1),
    Constant(95, 0), Constant(131, 0), Constant(146, 0),
    Constant(126, 254),
    Rule(106, A::kArgument1),
    Rule(81, A::kTemplateContains, "CreateIndex", "&Clustered"),
    Rule(133, A::kTemplateContains, "ColumnIndex", "&Descending"),
    Rule(101, A::kIdentifierCase),
    Rule(104, A::kTemplateSupported, "ModifyColumn"),
    Rule(130, A::kTemplateSupported, "ModifyColumn"),
    Rule(127, A::kTemplateSupported, "RenameTable"),
    Rule(128, A::kTemplateSupported, "RenameColumn"),
    Rule(129, A::kTemplateSupported, "DeleteColumn"),
    Rule(195, A::kTemplateSupported, "CreatePrimaryKey"),
    Rule(196, A::kTemplateSupported, "CreateForeignKey"),
    Rule(197, A::kTemplateSupported, "AlterPrimaryKey"),
    Rule(198, A::kTemplateSupported, "AlterForeignKey"),
    Rule(181, A::kTemplateAbsent, "AddColumn"),
    Rule(213, A::kTemplateAbsent, "DropPrimaryKey"),
    Rule(214, A::kTemplateAbsent, "DropForeignKey"),
    Rule(122, A::kMaxTableNameLength),
    Rule(123, A::kMaxSchemaNameLength),
    Rule(125, A::kNumericPrecision),
    Rule(132, A::kCanCommit),
    Rule(136, A::kStoredProcedures),
    Rule(249, A::kProcedureRecord),
    Rule(173, A::kOuterJoins),
    Rule(183, A::kOuterJoinOperator),
    Rule(207, A::kOuterJoinOperator),
    Rule(194, A::kSearchableType, "LCDateTimeInvalidInSearch", nullptr, kRowTimestamp),
    Rule(232, A::kSearchableType, "LCTimeInvalidInSearch", nullptr, kRowTime),
    Rule(212, A::kProfileBoolean, "LCPrimaryKeyName"),
    Rule(280, A::kProfileBoolean, "LCDefaultCreate"),
    Rule(281, A::kProfileBoolean, "LCDefaultAlter"),
    Rule(282, A::kProfileBoolean, "LCDefaultExpressions"),
    Rule(293, A::kProfileBooleanNot, "LCUseProcOwner"),
    Rule(239, A::kProfileInteger, "SQLSyntaxQualifiers"),
    DBParmIs(223, kDBParmDisableBind, "yes", 0, 2),
    DBParmIs(242, kDBParmDisableBind, "yes", 0, 2),
    DBParmIs(253, kDBParmDisableBind, "yes", 0, 2),
    Rule(250, A::kDBParmPresent, nullptr, nullptr, kDBParmNumericFormat),
    DBParmIs(275, kDBParmStaticBind, "no", 0, 1),
    DBParmIs(295, kDBParmFormatArgsAsExp, "no", 0, 1),
    {296, A::kHostedByAppServer, nullptr, nullptr, 0, 0, 0,
     kCapabilityUnconnected | kCapabilitySunbridgeOnly},
};

static_assert(sizeof kCapabilities / sizeof kCapabilities[0] == 54,
              "every answered capability code has one row");

// True when `a` and `b` are the same text, ASCII letters compared without
// regard to case.
bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// 1 when template `key` is supported (the lookup succeeds with flag 1).
uint32_t Supported(CLCJdbcSyntax* syntax, const char* key) {
    int32_t flag = 0;
    return syntax->IsSyntaxSupported(key, &flag) >= 0 && flag == 1 ? 1 : 0;
}

// An int getter's value, 0 when it fails.
template <class Getter>
uint32_t IntOrZero(Getter get) {
    int32_t value = 0;
    if (get(&value) < 0) return 0;
    return static_cast<uint32_t>(value);
}

// 1 when a boolean getter succeeds with true.
template <class Getter>
uint32_t TrueOrZero(Getter get) {
    int32_t flag = 0;
    return get(&flag) >= 0 && flag != 0 ? 1 : 0;
}

// 0 when the run-time's HostObject forbids stored procedures (bit 0 of its
// word at kHostObjectProcedureWord clear); else whether the driver supports
// them.
uint32_t StoredProcedures(const TransactionBlock* block, CLCJdbcDatabaseMetaData* metaData) {
    const unsigned char* host = static_cast<const unsigned char*>(block->HostObject);
    if (host != nullptr) {
        uint32_t word = 0;
        std::memcpy(&word, host + kHostObjectProcedureWord, sizeof word);
        if ((word & 1u) == 0) return 0;
    }
    return TrueOrZero([&](int32_t* out) { return metaData->supportsStoredProcedures(out); });
}

// Fills the run-time's record of 16-bit words at `address` that goes with a
// procedure answer of 1; words 6 and 7 are the run-time's and stay as they
// are. A null address names no record and is not written.
void FillProcedureRecord(uintptr_t address) {
    if (address == 0) return;
    unsigned char* record = reinterpret_cast<unsigned char*>(address);
    // The record need not be aligned for 16-bit access: word by word.
    const struct { int index; uint16_t value; } words[] = {
        {0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {8, 32767}, {9, 0}, {10, 0}, {11, 0},
    };
    for (const auto& w : words) std::memcpy(record + 2 * w.index, &w.value, sizeof w.value);
}

// PRECISION of the first driver type whose code falls on the NUMERIC or
// DECIMAL row of the JDBC type table; 0 when none does.
uint32_t FirstNumericPrecision(ExtensionBlock* extension) {
    if (extension->TypeInfo == nullptr) return 0;
    for (PtrListNode* node = extension->TypeInfo->head; node != nullptr; node = node->next) {
        const TypeInfoRecord* record = static_cast<const TypeInfoRecord*>(node->value);
        int row = FindRowOfJdbcType(record->JdbcType);
        if (row == kRowNumeric || row == kRowDecimal) return static_cast<uint32_t>(record->PRECISION);
    }
    return 0;
}

// The session's CanCommit flag, 0 when the question fails.
uint32_t SessionCanCommit(ExtensionBlock* extension) {
    int32_t flag = 0;
    return extension->Session->CanCommit(&flag) >= 0 && flag != 0 ? 1 : 0;
}

// True when the driver's type of JDBC type table row `row` may be searched.
bool TypeRowSearchable(ExtensionBlock* extension, int32_t row) {
    return IsTypeSearchable(extension, row) == 1;
}

// The answer of `row`. `extension` is null only for rows marked
// kCapabilityUnconnected, whose answers need no connection.
uint32_t Answer(const CapabilityRow& row, TransactionBlock* block, ExtensionBlock* extension) {
    if (row.How == A::kHostedByAppServer) return rtIsHostedByAppServer() == 1 ? 1 : 0;
    CLCJdbcDatabaseMetaData* metaData = extension->MetaData;
    CLCJdbcSyntax* syntax = extension->Syntax;
    switch (row.How) {
        case A::kConstant:
            return static_cast<uint32_t>(row.Number);
        case A::kArgument1:
        case A::kHostedByAppServer:
            return 0;  // answered before (Argument1 by the caller, address-wide)
        case A::kTemplateContains: {
            int32_t flag = 0;
            return syntax->SyntaxContains(row.Key, row.Text, &flag) >= 0 && flag == 1 ? 1 : 0;
        }
        case A::kTemplateSupported:
            return Supported(syntax, row.Key);
        case A::kTemplateAbsent:
            return Supported(syntax, row.Key) == 1 ? 0 : 1;
        case A::kIdentifierCase: {
            int32_t identifierCase = 0;
            if (metaData->GetIdentifierCase(&identifierCase) < 0) return 1;
            return identifierCase == kIdentifierCaseMixedCased ||
                           identifierCase == kIdentifierCaseLower
                       ? 1
                       : 0;
        }
        case A::kMaxTableNameLength:
            return IntOrZero([&](int32_t* out) { return metaData->getMaxTableNameLength(out); });
        case A::kMaxSchemaNameLength:
            return IntOrZero([&](int32_t* out) { return metaData->getMaxSchemaNameLength(out); });
        case A::kNumericPrecision:
            return FirstNumericPrecision(extension);
        case A::kCanCommit:
            return SessionCanCommit(extension);
        case A::kStoredProcedures:
            return StoredProcedures(block, metaData);
        case A::kProcedureRecord: {
            uint32_t answer = StoredProcedures(block, metaData);
            if (answer == 1) FillProcedureRecord(block->Argument1);
            return answer;
        }
        case A::kOuterJoins:
            return TrueOrZero([&](int32_t* out) { return metaData->supportsOuterJoins(out); });
        case A::kOuterJoinOperator:
            if (TrueOrZero([&](int32_t* out) { return metaData->supportsOuterJoins(out); }) == 0)
                return 0;
            return Supported(syntax, "LCOuterJoin") == 1 &&
                           Supported(syntax, "LCOuterJoinOperator") == 1
                       ? 0
                       : 1;
        case A::kSearchableType: {
            int32_t flag = 0;
            if (metaData->GetProfileBoolean(row.Key, &flag) >= 0) return flag != 0 ? 1 : 0;
            return TypeRowSearchable(extension, row.Number) ? 0 : 1;
        }
        case A::kProfileBoolean: {
            int32_t flag = 0;
            return metaData->GetProfileBoolean(row.Key, &flag) >= 0 && flag != 0 ? 1 : 0;
        }
        case A::kProfileBooleanNot: {
            int32_t flag = 0;
            return metaData->GetProfileBoolean(row.Key, &flag) >= 0 && flag != 0 ? 0 : 1;
        }
        case A::kProfileInteger: {
            int32_t number = 0;
            if (metaData->GetProfileInteger(row.Key, &number) < 0) return 0;
            return static_cast<uint32_t>(number);
        }
        case A::kDBParmEquals: {
            const char* value = extension->DBParms->FindDBParm(row.Number);
            return value != nullptr && EqualsIgnoringCase(value, row.Text) ? row.Match
                                                                            : row.Otherwise;
        }
        case A::kDBParmPresent:
            return extension->DBParms->FindDBParm(row.Number) != nullptr ? 1 : 0;
    }
    return 0;
}

}  // namespace

const CapabilityRow* CapabilityTable(size_t* count) {
    if (count != nullptr) *count = sizeof kCapabilities / sizeof kCapabilities[0];
    return kCapabilities;
}

const CapabilityRow* FindCapability(uint32_t code, CapabilityBuild build) {
    for (const CapabilityRow& row : kCapabilities) {
        if (row.Code != code) continue;
        if (build == CapabilityBuild::kMsbridge && (row.Flags & kCapabilitySunbridgeOnly) != 0)
            return nullptr;
        return &row;
    }
    return nullptr;
}

void QueryCapability(TransactionBlock* block) { QueryCapabilityAs(block, kThisCapabilityBuild); }

void QueryCapabilityAs(TransactionBlock* block, CapabilityBuild build) {
    if (block == nullptr) return;
    ExtensionBlock* extension = ExtensionOf(block);
    if (extension != nullptr && (extension->MetaData == nullptr || extension->Syntax == nullptr ||
                                 extension->DBParms == nullptr || extension->Session == nullptr)) {
        FailWithString(block, kStrNoExtensionBlock);
        return;
    }
    const CapabilityRow* row = FindCapability(block->RequestCode, build);
    if (row == nullptr) return;
    // Without a connection only the questions about the run-time itself are
    // answered (the dispatcher lets no other code through in that state).
    if (extension == nullptr && (row->Flags & kCapabilityUnconnected) == 0) return;
    if (row->How == A::kArgument1) {
        block->ResultValue = block->Argument1;
        return;
    }
    block->ResultValue = Answer(*row, block, extension);
}

}  // namespace dbi
