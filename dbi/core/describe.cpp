// Describing result columns into the run-time's records.
#include "dbi/core/describe.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "dbi/core/block_text.h"
#include "dbi/core/command.h"
#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/fetch.h"
#include "dbi/core/hresult.h"
#include "dbi/core/identifiers.h"
#include "dbi/core/metadata.h"
#include "dbi/core/ptrlist.h"
#include "dbi/core/rowset.h"
#include "dbi/core/statement.h"
#include "dbi/core/type_records.h"
#include "dbi/core/type_table.h"
#include "dbi/resources/strings.h"
#include "platform/resources.h"
#include "runcore/descriptor_list.h"
#include "runcore/heap.h"
#include "runcore/list.h"

namespace dbi {

namespace {

// Buffers of the column texts: request 22's, and request 54's name and type name.
constexpr int kDescribeTextSize = 512;
constexpr int kRecordNameSize = 130;
constexpr int kRecordTypeNameSize = 64;
// A column length the driver gives for "no limit".
constexpr int32_t kUnboundedLength = 2147483647;
// The length of a column of a type outside the type table that is
// described as text (BOOLEAN, CLOB, BLOB, OTHER...): the longest character
// value the Java side describes, with its terminator. The driver's own
// length of such a type (a BOOLEAN's precision of 1) says nothing of its
// text's length.
constexpr int32_t kUnknownTypeTextLength = kLargestFetchedText + 1;
// The most bytes one character takes in the text's encoding (UTF-8): a
// driver counts a column's length in characters.
constexpr int32_t kBytesPerCharacter = 4;

// The Length of a character column of `characters` characters: room for
// that many characters of the widest kind and the terminator, within the
// largest fetched text.
int32_t TextRoomOf(int32_t characters) {
    if (characters < 1 || characters > kLargestFetchedText / kBytesPerCharacter) return kLargestFetchedText + 1;
    return characters * kBytesPerCharacter + 1;
}

// True for the DbiTypes the fetch reads as text of the column's length.
bool IsTextOfColumnLength(int32_t dbiType) { return dbiType == 1 || dbiType == 2; }

// What one column's description gives.
struct ColumnFacts {
    char name[kDescribeTextSize];      // the column's name (its label when it has one)
    int code = 0;                      // java.sql.Types code
    int length = 0;                    // the column's length
    int precision = 0;                 // the precision
    int scale = 0;                     // the scale
    int nullable = 0;                  // 0 for NOT NULL
    char typeName[kDescribeTextSize];  // the DBMS's type name
    int autoIncrement = 0;             // nonzero for an auto-increment column
};

// Reads column `i`'s description in the order the describe asks for it;
// false at the first failure.
bool ReadColumnFacts(CLCJdbcRowSet* rowSet, int i, ColumnFacts* facts) {
    return rowSet->GetColumnName(i, facts->name, kDescribeTextSize) == kDbiOk &&
           rowSet->GetColumnType(i, &facts->code) == kDbiOk &&
           rowSet->GetColumnLength(i, &facts->length) == kDbiOk &&
           rowSet->GetPrecision(i, &facts->precision) == kDbiOk &&
           rowSet->GetScale(i, &facts->scale) == kDbiOk &&
           rowSet->IsNullable(i, &facts->nullable) == kDbiOk &&
           rowSet->GetColumnTypeName(i, facts->typeName, kDescribeTextSize) == kDbiOk &&
           rowSet->IsAutoIncrement(i, &facts->autoIncrement) == kDbiOk;
}

// Reports a failed description of column `i`: a name or type name longer
// than its room (the only texts read) fails with a text that says so, since
// a cut name would name another column; any other failure is the row set's.
void FailDescription(ExtensionBlock* extension, CLCJdbcRowSet* rowSet, int i, const char* name, int size) {
    if (rowSet->LastTextTooLong <= 0) {
        SetErrorFromRowSet(extension, rowSet, nullptr);
        return;
    }
    char text[LC_ERROR_TEXT_SIZE];
    if (name[0] == '\0')
        std::snprintf(text, sizeof text, "The name of column %d is longer than the %d bytes a column name can hold.",
                      i, size - 1);
    else
        std::snprintf(text, sizeof text,
                      "The type name of column %d is longer than the %d bytes a type name can hold.", i, size - 1);
    plat::CopyTextBounded(text, extension->Block->ErrorText, LC_ERROR_TEXT_SIZE);
    extension->Block->ReturnCode = 999;
}

// Lower-cases a name in place, byte by byte.
void LowerInPlace(char* text) {
    for (; text && *text; ++text) *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}

bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// Makes sure the row set of the command is there; false (reported) when no
// command has one.
bool EnsureRowSet(ExtensionBlock* extension, TransactionBlock* block) {
    if (extension->RowSet) return true;
    if (!extension->Command) {
        FailWithString(block, kStrNoExtensionBlock);
        return false;
    }
    CLCJdbcRowSet* rowSet = nullptr;
    if (extension->Command->GetRowSet(&rowSet) != kDbiOk || !rowSet) {
        SetErrorFromCommand(extension, extension->Command, nullptr);
        return false;
    }
    extension->RowSet = rowSet;
    return true;
}

}  // namespace

void ExecuteAndDescribe(ExtensionBlock* extension, TransactionBlock* block) {
    CLCJdbcCommand* command = extension->Command;
    CLCJdbcRowSet* rowSet = nullptr;
    if (command && extension->RowSet && extension->RowSet == extension->CountedRowSet &&
        command->IsExecuted() != 0) {
        // An execute request ran the statement and request 53 found its
        // result: that result is described, the statement is not run again
        // (it may have changed data, as an INSERT ... RETURNING does).
        rowSet = extension->RowSet;
        extension->CountedRowSet = nullptr;
    } else {
        DeleteRowSet(extension);
        if (!command) {
            FailWithString(block, kStrNoExtensionBlock);
            return;
        }
        if (command->Execute() != kDbiOk) {
            SetErrorFromCommand(extension, command, nullptr);
            return;
        }
        if (command->GetRowSet(&rowSet) != kDbiOk || !rowSet) {
            SetErrorFromCommand(extension, command, nullptr);
            return;
        }
        extension->RowSet = rowSet;
    }

    rtDbFreeDescriptorList(block);
    int count = 0;
    if (rowSet->GetColumnCount(&count) != kDbiOk) {
        SetErrorFromRowSet(extension, rowSet, nullptr);
        return;
    }
    if (count <= 0) return;

    LCHeap* heap = block->HeapHandle;
    RuntimeList* list = lcstg_list_create(heap, block->HeapTag);
    if (!list) {
        FailWithString(block, kStrInternalError);
        return;
    }
    block->DescriptorList = list;

    CLCJdbcDatabaseMetaData* metaData = extension->MetaData;
    int32_t qualifiers = 0;
    bool qualifiersOnDesc = metaData && metaData->GetProfileBoolean("LCQualifiersOnDesc", &qualifiers) == kDbiOk &&
                            qualifiers != 0;
    std::string extraChars = ConnectionExtraChars(metaData);
    int32_t identifierCase = 0;
    bool lowerNames = metaData && metaData->GetIdentifierCase(&identifierCase) == kDbiOk &&
                      identifierCase == kIdentifierCaseMixed;

    auto* facts = new ColumnFacts;
    for (int i = 1; i <= count; ++i) {
        auto* d = static_cast<ColumnDescriptor*>(lcstg_alloc(heap, sizeof(ColumnDescriptor), block->HeapTag));
        if (!d) {
            FailWithString(block, kStrInternalError);
            break;
        }
        std::memset(d, 0, sizeof *d);
        if (!ReadColumnFacts(rowSet, i, facts)) {
            FailDescription(extension, rowSet, i, facts->name, kDescribeTextSize);
            lcstg_free(heap, d);
            break;
        }
        d->Name = lcstg_copy_text(heap, facts->name, block->HeapTag);
        MarkColumnQuoting(d, facts->name, qualifiersOnDesc, extraChars.c_str());
        d->ResultColumnMark1 = 4;
        d->ResultColumnMark2 = 5;
        d->JdbcType = facts->code;
        d->DbiType = 1;
        d->Length = facts->length == kUnboundedLength ? facts->length : facts->length + 1;
        d->Precision = facts->precision <= 32767 ? facts->precision : 0;
        d->Scale = facts->scale;
        d->NullFlag = facts->nullable == 0 ? 21 : 20;
        d->TypeName = lcstg_copy_text(heap, facts->typeName, block->HeapTag);
        d->AutoIncrement = facts->autoIncrement != 0 ? 1 : 0;
        int32_t ownLength = d->Length;
        FillColumnType(extension, d);
        if (d->DbiType == 1 && d->JdbcType == facts->code && FindRowOfJdbcType(facts->code) < 0)
            d->Length = kUnknownTypeTextLength;
        else if (IsTextOfColumnLength(d->DbiType) && d->Length == ownLength)
            d->Length = TextRoomOf(facts->length);
        if (lowerNames) LowerInPlace(d->Name);
        if (!d->Name || !d->TypeName || lcstg_list_append(list, d) != 0) {
            lcstg_free(heap, d->Name);
            lcstg_free(heap, d->TypeName);
            lcstg_free(heap, d);
            FailWithString(block, kStrInternalError);
            break;
        }
    }
    delete facts;
}

void CountColumns(ExtensionBlock* extension, TransactionBlock* block) {
    block->ResultValue = 0;
    if (!extension->RowSet) {
        if (!extension->Command) {
            FailWithString(block, kStrNoExtensionBlock);
            return;
        }
        CLCJdbcRowSet* rowSet = nullptr;
        if (extension->Command->GetRowSet(&rowSet) != kDbiOk || !rowSet) {
            rowSet = nullptr;
            if (extension->Command->GetNextRowSet(&rowSet) != kDbiOk) {
                SetErrorFromCommand(extension, extension->Command, nullptr);
                return;
            }
        }
        extension->RowSet = rowSet;
        if (!rowSet) return;
        if (extension->Command->IsExecuted() != 0) extension->CountedRowSet = rowSet;
    }
    int count = 0;
    if (extension->RowSet->GetColumnCount(&count) != kDbiOk) {
        SetErrorFromRowSet(extension, extension->RowSet, nullptr);
        return;
    }
    block->ResultValue = static_cast<uintptr_t>(count);
}

void DescribeColumns(ExtensionBlock* extension, TransactionBlock* block) {
    CLCJdbcRowSet* rowSet = extension->RowSet;
    if (!rowSet) {
        FailWithString(block, kStrNoExtensionBlock);
        return;
    }
    uint32_t count = block->ColumnCount;
    if (count > 0 && !block->ColumnArray) {
        FailWithString(block, kStrInternalError);
        return;
    }
    for (uint32_t n = 0; n < count; ++n) {
        int i = static_cast<int>(n) + 1;
        char name[kRecordNameSize];
        char typeName[kRecordTypeNameSize];
        int code = 0, length = 0, scale = 0, nullable = 0;
        if (rowSet->GetColumnName(i, name, sizeof name) != kDbiOk ||
            rowSet->GetColumnType(i, &code) != kDbiOk || rowSet->GetColumnLength(i, &length) != kDbiOk ||
            rowSet->GetScale(i, &scale) != kDbiOk || rowSet->IsNullable(i, &nullable) != kDbiOk ||
            rowSet->GetColumnTypeName(i, typeName, sizeof typeName) != kDbiOk) {
            FailDescription(extension, rowSet, i, name, name[0] ? kRecordTypeNameSize : kRecordNameSize);
            return;
        }
        int32_t dbiType = 1;
        int32_t jdbcType = GetRowJdbcType(0);
        // The driver's own type first: by code, or by code and name when
        // special types carry vendor codes.
        bool byName = extension->VendorTypes != 0 && typeName[0] != '\0';
        const TypeInfoRecord* taken = nullptr;
        if (extension->TypeInfo) {
            PtrListIterator it(extension->TypeInfo);
            for (void* value = it.First(); value && !taken; value = it.Next()) {
                const auto* record = static_cast<const TypeInfoRecord*>(value);
                if (record->JdbcType != code) continue;
                if (!byName || EqualsIgnoringCase(record->TYPE_NAME, typeName)) taken = record;
            }
        }
        if (taken) {
            dbiType = taken->DbiType;
            jdbcType = taken->DATA_TYPE;
        } else {
            for (int row = 0; const JdbcTypeRow* r = JdbcTypeTableRow(row); ++row) {
                if (r->JdbcType != code) continue;
                dbiType = r->DbiType;
                jdbcType = r->JdbcType;
            }
        }
        switch (dbiType) {
            case 1: case 2:
                length = dbiType == 1 && jdbcType == code && FindRowOfJdbcType(code) < 0 ? kUnknownTypeTextLength
                                                                                          : TextRoomOf(length);
                break;
            case 5: case 20: case 22: length = 4; break;
            case 6: case 19: length = 2; break;
            case 9: length = 30; break;
            case 11: length = 1; break;
            case 14: if (static_cast<uint32_t>(length) > 32767u) length = 32767; break;
            case 15: length += 4; break;
            case 17: length = 44; break;
            default: break;
        }
        ColumnRecord* record = &block->ColumnArray[n];
        record->Length = length;
        record->DbiType = dbiType;
        record->JdbcType = jdbcType;
    }
}

std::string ConnectionExtraChars(CLCJdbcDatabaseMetaData* metaData) {
    if (!metaData) return std::string();
    std::string profileChars;
    bool haveProfile = metaData->GetProfileString("LCNonStdChars", profileChars) == kDbiOk;
    char driverChars[kExtraIdentifierCharsSize] = {0};
    bool haveDriver = false;
    if (!haveProfile || profileChars.empty())
        haveDriver = metaData->GetExtraNameCharacters(driverChars, sizeof driverChars) == kDbiOk;
    return ExtraIdentifierChars(haveProfile ? profileChars.c_str() : nullptr,
                                haveDriver ? driverChars : nullptr);
}

// Used by the fetch requests: the current row set, taken from the command
// when there is none.
bool EnsureCurrentRowSet(ExtensionBlock* extension, TransactionBlock* block) {
    return EnsureRowSet(extension, block);
}

}  // namespace dbi
