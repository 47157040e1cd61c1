// Fetching one row into the run-time's variables.
#include "dbi/core/fetch.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dbi/core/block_text.h"
#include "dbi/core/dbparm_list.h"
#include "dbi/core/describe.h"
#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/fetch_block.h"
#include "dbi/core/hresult.h"
#include "dbi/core/literals.h"
#include "dbi/core/metadata.h"
#include "dbi/core/rowset.h"
#include "dbi/core/statement.h"
#include "dbi/core/type_table.h"
#include "dbi/resources/strings.h"
#include "platform/resources.h"
#include "runcore/column_records.h"
#include "runcore/heap.h"
#include "runcore/list.h"

namespace dbi {

bool TextFits(int32_t needed, int column, const FetchTarget& target, FetchFault* fault) {
    int32_t size = TextBufferSize(target);
    if (needed <= size) return true;
    fault->column = column;
    if (target.length > size) {
        fault->kind = FetchFault::TextOverRoom;
    } else {
        fault->kind = FetchFault::TextTooLong;
        fault->room = size > 0 ? size - 1 : 0;
    }
    return false;
}

namespace {

// Finishes a text read into `buffer` (its `bytes` bytes, zeros after them):
// trailing blanks go when asked, from the text's real end, and the buffer
// is copied whole into the variable.
void PutText(std::vector<char>& buffer, int32_t bytes, const FetchTarget& target, const FetchRules& rules) {
    if (rules.trim)
        while (bytes > 0 && buffer[static_cast<std::size_t>(bytes) - 1] == ' ') buffer[static_cast<std::size_t>(--bytes)] = '\0';
    if (target.data) std::memcpy(target.data, buffer.data(), buffer.size());
}

// Room for a decimal's text: the variable is a 16-byte decimal, so the
// column's length does not bound its text.
constexpr int kDecimalTextSize = 130;

// Room for the name of a column that a fault names, as the describe reads it.
constexpr int kColumnNameSize = 512;

// Reads a character value into a cleared buffer of the variable's length
// and stores it. The row set's own failures leave `*fault` as it is; a text
// that does not fit sets it.
bool FetchText(CLCJdbcRowSet* rowSet, int column, const FetchTarget& target, const FetchRules& rules,
               std::vector<char>& buffer, FetchFault* fault) {
    int32_t size = TextBufferSize(target);
    if (size < 1) return TextFits(1, column, target, fault);
    buffer.assign(static_cast<std::size_t>(size), '\0');
    int bytes = 0;
    if (rowSet->GetColumnText(column, buffer.data(), size, &bytes) != kDbiOk) {
        if (rowSet->LastTextTooLong > 0) {
            TextFits(rowSet->LastTextTooLong, column, target, fault);
        } else if (rowSet->LastTextTooLong == kTextHasNoUtf8Form) {
            fault->kind = FetchFault::TextNotUtf8;
            fault->column = column;
        }
        return false;
    }
    PutText(buffer, bytes, target, rules);
    return true;
}

// True when `text` equals `word` without regard to ASCII case.
bool EqualsIgnoringCase(const char* text, const char* word) {
    for (; *text && *word; ++text, ++word) {
        char a = *text >= 'A' && *text <= 'Z' ? static_cast<char>(*text - 'A' + 'a') : *text;
        char b = *word >= 'A' && *word <= 'Z' ? static_cast<char>(*word - 'A' + 'a') : *word;
        if (a != b) return false;
    }
    return *text == *word;
}

template <typename T>
void Store(const FetchTarget& target, const T& value) {
    if (target.data) std::memcpy(target.data, &value, sizeof value);
}

// The shortest text that reads back as `value`.
std::string ShortestText(double value) {
    char digits[32];
    auto done = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, done.ptr);
}

}  // namespace

bool StoreUnsigned(double value, int column, const FetchTarget& target, FetchFault* fault) {
    const bool wide = target.dbiType == kDbiUlong;
    const double highest = wide ? 4294967295.0 : 65535.0;
    if (!(value >= 0 && value <= highest && value == static_cast<double>(static_cast<uint32_t>(value)))) {
        fault->kind = FetchFault::OutOfRange;
        fault->column = column;
        fault->value = value;
        fault->highest = highest;
        return false;
    }
    if (!target.data) return true;
    if (wide) {
        Store(target, static_cast<uint32_t>(value));
    } else {
        Store(target, static_cast<uint16_t>(value));
    }
    return true;
}

void ReportFetchFault(CLCJdbcRowSet* rowSet, TransactionBlock* block, const FetchFault& fault) {
    if (fault.kind == FetchFault::Decimal) {
        FailWithString(block, kStrDecimalConversion);
        return;
    }
    char name[kColumnNameSize];
    if (rowSet->GetColumnName(fault.column, name, sizeof name) != kDbiOk) std::strcpy(name, "?");
    char text[LC_ERROR_TEXT_SIZE + kColumnNameSize + 128];
    if (fault.kind == FetchFault::TextTooLong)
        std::snprintf(text, sizeof text, "The text of column %d (%s) is longer than the %d bytes its variable holds.",
                      fault.column, name, static_cast<int>(fault.room));
    else if (fault.kind == FetchFault::OutOfRange)
        std::snprintf(text, sizeof text, "The value %s of column %d (%s) is outside the range 0 to %.0f of its variable.",
                      ShortestText(fault.value).c_str(), fault.column, name, fault.highest);
    else if (fault.kind == FetchFault::TextOverRoom)
        std::snprintf(text, sizeof text,
                      "The text of column %d (%s) is longer than %d bytes, the most a fetched text can hold.",
                      fault.column, name, static_cast<int>(kLargestFetchedText));
    else
        std::snprintf(text, sizeof text, "The text of column %d (%s) holds a character that has no UTF-8 form.",
                      fault.column, name);
    plat::CopyTextBounded(text, block->ErrorText, LC_ERROR_TEXT_SIZE);
    block->ReturnCode = 999;
}

FetchRules ConnectionFetchRules(ExtensionBlock* extension) {
    FetchRules rules{true};
    const char* trimSpaces = extension->DBParms ? extension->DBParms->FindDBParm(kDBParmTrimSpaces) : nullptr;
    if (trimSpaces) {
        rules.trim = !EqualsIgnoringCase(trimSpaces, "no");
    } else if (extension->MetaData) {
        int32_t flag = 0;
        if (extension->MetaData->GetProfileBoolean("LCTrimCharColumns", &flag) == kDbiOk) rules.trim = flag != 0;
    }
    return rules;
}

bool FetchColumn(CLCJdbcRowSet* rowSet, int column, const FetchTarget& target, const FetchRules& rules,
                 std::vector<char>& buffer, FetchFault* fault) {
    switch (target.dbiType) {
        case 1: case 2: case 18:
            if (!FetchText(rowSet, column, target, rules, buffer, fault)) return false;
            break;
        case 3: {
            double value = 0;
            if (rowSet->GetColumnDouble(column, &value) != kDbiOk) return false;
            Store(target, value);
            break;
        }
        case 21: {
            float value = 0;
            if (rowSet->GetColumnFloat(column, &value) != kDbiOk) return false;
            Store(target, value);
            break;
        }
        case 5: case 22: {
            int32_t value = 0;
            if (rowSet->GetColumnInt(column, &value) != kDbiOk) return false;
            Store(target, value);
            break;
        }
        case 19: {
            // Past 32767 an unsigned 16-bit value is no Java short.
            int32_t value = 0;
            if (rowSet->GetColumnInt(column, &value) != kDbiOk) return false;
            if (!StoreUnsigned(value, column, target, fault)) return false;
            break;
        }
        case 20: {
            // Past the signed range an unsigned 32-bit value is no Java
            // int; a double holds every one of them exactly.
            double value = 0;
            if (rowSet->GetColumnDouble(column, &value) != kDbiOk) return false;
            if (!StoreUnsigned(value, column, target, fault)) return false;
            break;
        }
        case 6: {
            int16_t value = 0;
            if (rowSet->GetColumnShort(column, &value) != kDbiOk) return false;
            Store(target, value);
            break;
        }
        case 11: {
            uint8_t value = 0;
            if (rowSet->GetColumnByte(column, &value) != kDbiOk) return false;
            Store(target, value);
            break;
        }
        case 4: {
            char text[kDecimalTextSize];
            if (rowSet->GetColumnString(column, text, sizeof text) != kDbiOk) {
                // A text longer than its room has more digits than the run-time holds.
                if (rowSet->LastTextTooLong > 0) fault->kind = FetchFault::Decimal;
                return false;
            }
            unsigned char decimal[16];
            if (!DecimalFromColumnText(text, decimal)) {
                fault->kind = FetchFault::Decimal;
                return false;
            }
            if (target.data) std::memcpy(target.data, decimal, sizeof decimal);
            break;
        }
        case 7: case 8: case 9: {
            int16_t year = 0;
            uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
            if (target.dbiType != 8 && rowSet->GetDate(column, &year, &month, &day) != kDbiOk) return false;
            if (target.dbiType != 7 && rowSet->GetTime(column, &hour, &minute, &second) != kDbiOk) return false;
            DateTimeValue value = target.dbiType == 7   ? MakeDateValue(year, month, day)
                                  : target.dbiType == 8 ? MakeTimeValue(hour, minute, second)
                                                        : MakeDateTimeValue(year, month, day, hour, minute, second);
            Store(target, value);
            break;
        }
        default: {
            // Not read: long text and binary (read by the long-column
            // request), bit, money, and any other type. The indicator still
            // reports this column, not the value read before it.
            uint32_t isNull = 0;
            if (rowSet->IsColumnNull(column, &isNull) != kDbiOk) return false;
            if (target.indicator) {
                int32_t indicator = isNull ? -1 : 0;
                std::memcpy(target.indicator, &indicator, sizeof indicator);
            }
            return true;
        }
    }
    uint32_t isNull = 0;
    if (rowSet->WasNull(&isNull) != kDbiOk) return false;
    if (target.indicator) {
        int32_t indicator = isNull ? -1 : 0;
        std::memcpy(target.indicator, &indicator, sizeof indicator);
    }
    return true;
}

namespace {

// Where the columns of the request go: the descriptors' variables (23) or
// the ColumnRecords' (56), column 1 first, into `targets`. Written over the
// slots of the last request in place, through a pointer of its own that the
// list's calls cannot move: every fetch request asks again.
void TargetsOf(const TransactionBlock* block, std::vector<FetchTarget>& targets) {
    RuntimeList* list = block->RequestCode == 23 ? block->DescriptorList : nullptr;
    std::size_t count = 0;
    if (block->RequestCode == 23)
        count = list ? lcstg_list_count(list) : 0;
    else if (block->ColumnArray)
        count = block->ColumnCount;
    targets.resize(count);
    FetchTarget* out = targets.data();
    std::size_t n = 0;
    if (block->RequestCode == 23) {
        for (void* value = count ? lcstg_list_first(list) : nullptr; value && n < count; value = lcstg_list_next(list)) {
            const auto* d = static_cast<const ColumnDescriptor*>(value);
            out[n++] = FetchTarget{d->DataAddress, d->IndicatorAddress, d->Length, d->DbiType};
        }
    } else {
        for (; n < count; ++n) {
            const ColumnRecord* r = &block->ColumnArray[n];
            out[n] = FetchTarget{r->DataAddress, r->IndicatorAddress, r->Length, r->DbiType};
        }
    }
    targets.resize(n);
}

// The trimming rule of the row set's fetches, taken from the connection at
// its first fetch: the connection's DBParms and profile do not change
// while one result set is read.
const FetchRules& RowSetFetchRules(ExtensionBlock* extension, FetchBlockState* state) {
    if (!state->rulesKnown) {
        state->rules = ConnectionFetchRules(extension);
        state->rulesKnown = true;
    }
    return state->rules;
}

// The end of rows: the row set goes.
void EndOfRows(ExtensionBlock* extension, TransactionBlock* block) {
    block->AsyncState = 0;
    block->ReturnCode = 1;
    DeleteRowSet(extension);
}

}  // namespace

void FetchRow(ExtensionBlock* extension, TransactionBlock* block) {
    // Another row set's rows packed ahead stop; this one's next block takes its own.
    StopReadingAhead(extension->RowSet);
    extension->CountedRowSet = nullptr;  // read from: a describe runs the statement again
    if (!extension->RowSet && !EnsureCurrentRowSet(extension, block)) return;
    CLCJdbcRowSet* rowSet = extension->RowSet;
    if (!rowSet->Block) {
        rowSet->Block = new (std::nothrow) FetchBlockState();
        if (!rowSet->Block) {
            FailWithString(block, kStrInternalError);
            return;
        }
    }
    FetchBlockState* state = rowSet->Block;
    std::vector<FetchTarget>& targets = state->targets;
    TargetsOf(block, targets);
    std::vector<char>& buffer = state->buffer;  // the character values' buffer
    FetchFault fault;
    bool ok = true;
    bool perColumn = state->perColumn;
    if (!perColumn) {
        switch (NextBlockRow(rowSet, targets, RowSetFetchRules(extension, state), &fault)) {
            case BlockStep::Row: return;
            case BlockStep::End: EndOfRows(extension, block); return;
            case BlockStep::Failed: ok = false; break;
            case BlockStep::Direct: perColumn = true; break;  // the row set stands on the row
        }
    } else {
        int more = 0;
        if (rowSet->FetchNext(&more) != kDbiOk) {
            SetErrorFromRowSet(extension, rowSet, nullptr);
            return;
        }
        if (!more) {
            EndOfRows(extension, block);
            return;
        }
    }
    if (ok && perColumn) {
        const FetchRules& rules = RowSetFetchRules(extension, state);
        for (std::size_t i = 0; i < targets.size() && ok; ++i)
            ok = FetchColumn(rowSet, static_cast<int>(i) + 1, targets[i], rules, buffer, &fault);
    }
    if (ok) return;
    StopReadingAhead();  // the report may ask the row set
    if (fault.kind != FetchFault::None)
        ReportFetchFault(rowSet, block, fault);
    else
        SetErrorFromRowSet(extension, rowSet, nullptr);
}

}  // namespace dbi
