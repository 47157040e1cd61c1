// Sending the run-time's input parameters to the prepared command, through
// the connection's bind cache.
#include "dbi/core/bind.h"

#include <cstring>
#include <string>
#include <vector>

#include "dbi/core/block_text.h"
#include "dbi/core/command.h"
#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/hresult.h"
#include "dbi/core/module.h"
#include "dbi/core/ptrlist.h"
#include "dbi/core/type_records.h"
#include "dbi/core/type_table.h"
#include "dbi/core/utf8_check.h"
#include "dbi/resources/strings.h"
#include "platform/resources.h"
#include "runcore/bind_records.h"
#include "runcore/column_records.h"
#include "runcore/dbobject.h"
#include "runcore/decimal.h"
#include "runcore/heap.h"
#include "runcore/list.h"

namespace dbi {

namespace {

BindSendObserver g_observer = nullptr;  // the test's observer of Set calls, or none
void* g_observerContext = nullptr;      // handed back to the observer

// Tells the observer (if any) that `call` went out for parameter `index`.
void NoteSent(int index, const char* call) {
    if (g_observer) g_observer(g_observerContext, index, call);
}

// How a value of a DbiType is read, compared and sent.
enum class ValueForm { kDouble, kDecimal, kInt, kShort, kFloat, kDate, kTime, kTimestamp, kBinary, kText };

// The form of values of `dbiType`.
ValueForm FormOf(int32_t dbiType) {
    switch (dbiType) {
        case kDbiTypeFloat: return ValueForm::kDouble;
        case kDbiTypeDecimal: return ValueForm::kDecimal;
        case kDbiTypeInt: case kDbiUlong: case kDbiLong: return ValueForm::kInt;
        case kDbiTypeSint: case kDbiUint: return ValueForm::kShort;
        case kDbiFloat4: return ValueForm::kFloat;
        case kDbiTypeDate: return ValueForm::kDate;
        case kDbiTypeTime: return ValueForm::kTime;
        case kDbiTypeDateTime: return ValueForm::kTimestamp;
        case kDbiTypeBlob: return ValueForm::kBinary;
        default: return ValueForm::kText;
    }
}

// The type-table row whose code stands in when no code is known for a form.
int RowOfForm(ValueForm form) {
    switch (form) {
        case ValueForm::kDouble: return kRowFloat;
        case ValueForm::kDecimal: return kRowDecimal;
        case ValueForm::kInt: return kRowInteger;
        case ValueForm::kShort: return kRowSmallint;
        case ValueForm::kFloat: return kRowReal;
        case ValueForm::kDate: return kRowDate;
        case ValueForm::kTime: return kRowTime;
        case ValueForm::kTimestamp: return kRowTimestamp;
        default: return kRowVarchar;
    }
}

// True for the forms whose buffer size follows the value's length.
bool HasVariableLength(ValueForm form) {
    return form == ValueForm::kText || form == ValueForm::kBinary;
}

// True for the DbiTypes whose buffer grows when a longer value comes.
bool BufferGrows(int32_t dbiType) {
    return dbiType == kDbiTypeChar || dbiType == kDbiTypeVchar || dbiType == kDbiTypeStringLong ||
           dbiType == kDbiTypeBlob;
}

// True for the DbiTypes sent as the text of a number (tiny integers, bits and
// money): their precision counts digits only.
bool IsNumberText(int32_t dbiType) {
    return dbiType == kDbiTinyInt || dbiType == kDbiTypeBit || dbiType == kDbiTypeMoney;
}

// Room a number's text needs beyond its digits: a sign and a decimal point.
// Without it "-128" would not fit a TINYINT of precision 3.
constexpr int32_t kNumberTextExtra = 2;

// The driver's code and largest length of `dbiType`. The code is the first
// driver type's of that DbiType, else the first table row's, else 0. The
// largest length is the largest precision among the driver's types of that
// DbiType (the first of them may be a one-character type, such as a
// driver's single-byte "char"), else the table row's, else 32767.
void TypeOfDbiType(ExtensionBlock* extension, int32_t dbiType, int32_t* code, int32_t* maxLength) {
    bool found = false;
    int32_t largest = 0;
    if (extension->TypeInfo) {
        PtrListIterator it(extension->TypeInfo);
        for (void* value = it.First(); value; value = it.Next()) {
            const auto* record = static_cast<const TypeInfoRecord*>(value);
            if (record->DbiType != dbiType) continue;
            if (!found) *code = record->JdbcType;
            found = true;
            if (record->PRECISION > largest) largest = record->PRECISION;
        }
    }
    const JdbcTypeRow* tableRow = nullptr;
    for (int row = 0; row < kJdbcTypeRowCount && !tableRow; ++row) {
        const JdbcTypeRow* r = JdbcTypeTableRow(row);
        if (r && r->DbiType == dbiType) tableRow = r;
    }
    if (!found) *code = tableRow && tableRow->JdbcType != kJdbcTypeNotLoaded ? tableRow->JdbcType : 0;
    if (largest > 0)
        *maxLength = largest;
    else if (tableRow)
        *maxLength = tableRow->MaxPrecision;
    else
        *maxLength = 32767;
}

// The buffer a text or binary value of `length` bytes gets: 256 bytes of
// room beyond the value while that stays below the type's bound (its largest
// length, lowered to the variable's declared length), else the bound and a
// terminator. Never below 1 byte.
int32_t VariableBufferSize(int32_t maxLength, uint32_t declared, int32_t length) {
    int64_t bound = maxLength;
    if (declared != 0 && static_cast<int64_t>(declared) < bound) bound = declared;
    int64_t size = (static_cast<int64_t>(length) + 256 < bound) ? static_cast<int64_t>(length) + 256 : bound + 1;
    if (size < 1) size = 1;
    if (size > INT32_MAX - 1024) size = INT32_MAX - 1024;
    return static_cast<int32_t>(size);
}

// The buffer of a value of fixed size.
int32_t FixedBufferSize(ValueForm form) {
    switch (form) {
        case ValueForm::kDate: case ValueForm::kTime: case ValueForm::kTimestamp: return 12;
        default: return 44;
    }
}

// Each cache entry block is laid out as the entry itself, one byte that is 1
// when the position was last bound as null, and the value buffer.
constexpr size_t kNullMarkOffset = sizeof(BindCacheEntry);
constexpr size_t kBufferOffset = sizeof(BindCacheEntry) + 1;

// A new zeroed entry block of the block's heap with a buffer of
// `bufferSize` bytes; null when out of memory.
BindCacheEntry* NewEntry(TransactionBlock* block, int32_t bufferSize) {
    size_t size = kBufferOffset + static_cast<size_t>(bufferSize);
    void* memory = lcstg_alloc(block->HeapHandle, size, block->HeapTag);
    if (!memory) return nullptr;
    std::memset(memory, 0, size);
    auto* entry = static_cast<BindCacheEntry*>(memory);
    entry->Buffer = static_cast<unsigned char*>(memory) + kBufferOffset;
    entry->BufferSize = bufferSize;
    return entry;
}

bool WasBoundNull(const BindCacheEntry* entry) {
    return reinterpret_cast<const unsigned char*>(entry)[kNullMarkOffset] != 0;
}

void MarkBoundNull(BindCacheEntry* entry, bool isNull) {
    reinterpret_cast<unsigned char*>(entry)[kNullMarkOffset] = isNull ? 1 : 0;
}

// The bind cache while one binding walks it: the entries in parameter order,
// the ones put in place of others (freed once the list no longer holds
// them), and whether the list must be rebuilt. Commit writes the result
// back into RuntimeObject2.
class CacheEdit {
public:
    // Opens the cache for a list of `count` records: the cache is kept when
    // it has as many entries, else given back and replaced by an empty one.
    CacheEdit(ExtensionBlock* extension, TransactionBlock* block, size_t count)
        : extension_(extension), block_(block) {
        auto* list = static_cast<RuntimeList*>(extension->RuntimeObject2);
        if (list && lcstg_list_count(list) == count) {
            for (void* e = lcstg_list_first(list); e; e = lcstg_list_next(list))
                entries_.push_back(static_cast<BindCacheEntry*>(e));
            kept_ = entries_.size();
        } else {
            ReleaseBindCache(extension, block);
            extension->RuntimeObject2 = lcstg_list_create(block->HeapHandle, block->HeapTag);
        }
    }
    CacheEdit(const CacheEdit&) = delete;
    CacheEdit& operator=(const CacheEdit&) = delete;

    bool Ready() const { return extension_->RuntimeObject2 != nullptr; }

    // The entry at 0-based `position`, null when there is none yet.
    BindCacheEntry* At(size_t position) const {
        return position < entries_.size() ? entries_[position] : nullptr;
    }

    // Puts `entry` at `position` (in place of an earlier one, or appended).
    void Put(size_t position, BindCacheEntry* entry) {
        if (position < entries_.size()) {
            if (position < kept_) {
                replaced_.push_back(entries_[position]);
                rebuild_ = true;
            } else {
                lcstg_free(block_->HeapHandle, entries_[position]);
            }
            entries_[position] = entry;
        } else {
            entries_.push_back(entry);
        }
    }

    // Writes the entries back as the cache's list.
    void Commit() {
        auto* list = static_cast<RuntimeList*>(extension_->RuntimeObject2);
        if (!rebuild_) {
            for (size_t i = kept_; i < entries_.size(); ++i) {
                if (lcstg_list_append(list, entries_[i]) != 0) {
                    // The cache then holds fewer entries than the statement has
                    // parameters, and the next binding replaces it whole.
                    for (size_t j = i; j < entries_.size(); ++j) lcstg_free(block_->HeapHandle, entries_[j]);
                    break;
                }
            }
            return;
        }
        RuntimeList* rebuilt = lcstg_list_create(block_->HeapHandle, block_->HeapTag);
        size_t appended = 0;
        if (rebuilt) {
            for (; appended < entries_.size(); ++appended)
                if (lcstg_list_append(rebuilt, entries_[appended]) != 0) break;
        }
        if (rebuilt && appended == entries_.size()) {
            lcstg_list_free(list);
            for (BindCacheEntry* old : replaced_) lcstg_free(block_->HeapHandle, old);
            extension_->RuntimeObject2 = rebuilt;
            return;
        }
        // Out of memory: the whole cache goes, so that the next binding sends
        // every value again.
        if (rebuilt) lcstg_list_free(rebuilt);
        for (BindCacheEntry* entry : entries_) lcstg_free(block_->HeapHandle, entry);
        for (BindCacheEntry* old : replaced_) lcstg_free(block_->HeapHandle, old);
        lcstg_list_free(list);
        extension_->RuntimeObject2 = nullptr;
    }

private:
    ExtensionBlock* extension_;              // the connection
    TransactionBlock* block_;                // the request's block (its heap)
    std::vector<BindCacheEntry*> entries_;   // the entries in parameter order
    std::vector<BindCacheEntry*> replaced_;  // entries of the list put out of place
    size_t kept_ = 0;                        // how many entries the list held when opened
    bool rebuild_ = false;                   // an entry of the list was replaced
};

// The name of the parameter of `record`, for messages.
std::string BoundName(const BindRecord& record) {
    return std::string(record.Name, strnlen(record.Name, LC_BIND_NAME_SIZE));
}

// The outcome of binding one record.
enum class BindStep { kDone, kFailed };

// Sends one value (not null) whose entry is in place; `send` says whether it
// goes out whatever the cache holds. Reports its own failures.
BindStep SendValue(ExtensionBlock* extension, TransactionBlock* block, int index, const BindRecord& record,
                   const void* value, BindCacheEntry* entry, bool send) {
    CLCJdbcCommand* command = extension->Command;
    auto* buffer = static_cast<unsigned char*>(entry->Buffer);
    const int32_t length = record.Length < 0 ? 0 : record.Length;
    const int32_t bufferSize = entry->BufferSize;
    int32_t result = kDbiOk;
    const char* call = nullptr;
    switch (FormOf(record.DbiType)) {
        case ValueForm::kDouble: {
            // Compared by their bytes: -0.0 equals 0.0 as a number but is
            // another value to store, and a NaN is the NaN sent before.
            double v;
            std::memcpy(&v, value, sizeof v);
            if (!send && std::memcmp(&v, buffer, sizeof v) == 0) return BindStep::kDone;
            std::memcpy(buffer, &v, sizeof v);
            entry->SentLength = 8;
            result = command->SetDouble(index, v);
            call = "SetDouble";
            break;
        }
        case ValueForm::kDecimal: {
            RuntimeDecimal decimal;
            std::memcpy(&decimal, value, sizeof decimal);
            char text[64] = {0};
            if (!rtDecimalToText(text, &decimal)) text[0] = '\0';
            if (!send && std::strcmp(text, reinterpret_cast<const char*>(buffer)) == 0) return BindStep::kDone;
            size_t n = std::strlen(text);
            std::memcpy(buffer, text, n + 1);
            entry->SentLength = static_cast<int32_t>(n);
            result = command->SetDecimal(index, text);
            call = "SetDecimal";
            break;
        }
        case ValueForm::kInt: {
            int32_t v, old;
            std::memcpy(&v, value, sizeof v);
            std::memcpy(&old, buffer, sizeof old);
            if (!send && v == old) return BindStep::kDone;
            std::memcpy(buffer, &v, sizeof v);
            entry->SentLength = 4;
            if (record.DbiType == kDbiUlong) {
                const auto u = static_cast<uint32_t>(v);
                result = command->SetUnsigned(index, u);
                call = u <= static_cast<uint32_t>(INT32_MAX) ? "SetInt" : "SetDecimal";
            } else {
                result = command->SetInt(index, v);
                call = "SetInt";
            }
            break;
        }
        case ValueForm::kShort: {
            int16_t v, old;
            std::memcpy(&v, value, sizeof v);
            std::memcpy(&old, buffer, sizeof old);
            if (!send && v == old) return BindStep::kDone;
            std::memcpy(buffer, &v, sizeof v);
            entry->SentLength = 4;
            if (record.DbiType == kDbiUint) {
                result = command->SetUnsigned(index, static_cast<uint16_t>(v));
                call = "SetInt";
            } else {
                result = command->SetShort(index, v);
                call = "SetShort";
            }
            break;
        }
        case ValueForm::kFloat: {
            // Compared by their bytes, as doubles are.
            float v;
            std::memcpy(&v, value, sizeof v);
            if (!send && std::memcmp(&v, buffer, sizeof v) == 0) return BindStep::kDone;
            std::memcpy(buffer, &v, sizeof v);
            entry->SentLength = 4;
            result = command->SetFloat(index, v);
            call = "SetFloat";
            break;
        }
        case ValueForm::kDate: case ValueForm::kTime: case ValueForm::kTimestamp: {
            DateTimeValue v;
            std::memcpy(&v, value, sizeof v);
            if (!send && std::memcmp(&v, buffer, sizeof v) == 0) return BindStep::kDone;
            std::memcpy(buffer, &v, sizeof v);
            entry->SentLength = 0;
            const int year = v.Year, month = v.Month, day = v.Day;
            const int hour = v.Hour, minute = v.Minute, second = v.Second;
            ValueForm form = FormOf(record.DbiType);
            if (form == ValueForm::kDate) {
                result = command->SetDate(index, year, month, day);
                call = "SetDate";
            } else if (form == ValueForm::kTime) {
                result = command->SetTime(index, hour, minute, second);
                call = "SetTime";
            } else {
                result = command->SetTimestamp(index, year, month, day, hour, minute, second);
                call = "SetTimestamp";
            }
            break;
        }
        case ValueForm::kBinary: {
            // Bytes of exactly Length, zeros included; compared by length and bytes.
            if (!send && length < bufferSize && entry->SentLength == length &&
                std::memcmp(buffer, value, static_cast<size_t>(length)) == 0)
                return BindStep::kDone;
            if (length >= bufferSize) {
                FailBindValueTooBig(block, record.Name, LC_BIND_NAME_SIZE, length);
                return BindStep::kFailed;
            }
            std::memcpy(buffer, value, static_cast<size_t>(length));
            entry->SentLength = length;
            result = command->SetStream(index, kRowLongVarbinary, buffer, static_cast<uint32_t>(length));
            call = "SetStream";
            break;
        }
        case ValueForm::kText: {
            // The text up to its terminator, read no further than Length.
            size_t n = strnlen(static_cast<const char*>(value), static_cast<size_t>(length));
            // A NUL byte with more of the text after it would cut the text
            // short there: such a value is refused, and sent again next time.
            // NULs that only end it are its terminator's padding.
            const auto* bytes = static_cast<const unsigned char*>(value);
            for (size_t i = n; i < static_cast<size_t>(length); ++i) {
                if (bytes[i] == 0) continue;
                entry->DbiType = 0;
                const std::string message = "Loomcraft JDBC Request Error. The value of bind parameter '" +
                                            BoundName(record) + "' holds a NUL byte at offset " + std::to_string(n) +
                                            " of its " + std::to_string(length) +
                                            " bytes, which would cut the text short.";
                FailWithText(block, message.c_str());
                return BindStep::kFailed;
            }
            if (!send && static_cast<int64_t>(n) < bufferSize &&
                std::strlen(reinterpret_cast<const char*>(buffer)) == n && std::memcmp(buffer, value, n) == 0)
                return BindStep::kDone;
            if (length >= bufferSize) {
                FailBindValueTooBig(block, record.Name, LC_BIND_NAME_SIZE, length);
                return BindStep::kFailed;
            }
            std::memcpy(buffer, value, n);
            buffer[n] = '\0';
            // A text that is not UTF-8 has no Java string: it would reach
            // the driver as a NULL. It is refused, and sent again next time.
            const long invalid = FirstInvalidUtf8(reinterpret_cast<const char*>(buffer));
            if (invalid >= 0) {
                entry->DbiType = 0;
                const std::string message = InvalidValueTextMessage(
                    "bind parameter '" + BoundName(record) + "'", reinterpret_cast<const char*>(buffer), invalid);
                FailWithText(block, message.c_str());
                return BindStep::kFailed;
            }
            entry->SentLength = length;
            result = command->SetString(index, reinterpret_cast<const char*>(buffer));
            call = "SetString";
            break;
        }
    }
    if (result != kDbiOk) {
        // What the buffer holds did not reach the driver: the next binding
        // sends this position again.
        entry->DbiType = 0;
        SetErrorFromCommand(extension, command, nullptr);
        return BindStep::kFailed;
    }
    MarkBoundNull(entry, false);
    NoteSent(index, call);
    return BindStep::kDone;
}

// Binds the record at 0-based `position` (parameter index + 1).
BindStep BindOne(ExtensionBlock* extension, TransactionBlock* block, CacheEdit& cache, size_t position,
                 const BindRecord& record) {
    const int index = static_cast<int>(position + 1);
    const int32_t length = record.Length;
    const int32_t dbiType = record.DbiType;
    const uint32_t declared = record.DeclaredLength;
    const void* value = record.Value;
    const bool isNull = record.Indicator < 0 || value == nullptr;
    if (length > kBindMaxValueLength) {
        FailBindValueTooBig(block, record.Name, LC_BIND_NAME_SIZE, length);
        return BindStep::kFailed;
    }
    const int32_t valueLength = length < 0 ? 0 : length;

    BindCacheEntry* entry = cache.At(position);
    bool send = false;
    const int32_t entryType = entry ? entry->DbiType : 0;
    if (!entry || entryType != dbiType) {
        int32_t code = 0, maxLength = 0;
        TypeOfDbiType(extension, dbiType, &code, &maxLength);
        if (IsNumberText(dbiType) && maxLength < INT32_MAX - kNumberTextExtra) maxLength += kNumberTextExtra;
        ValueForm form = FormOf(dbiType);
        if (code == 0) code = GetRowJdbcType(RowOfForm(form));
        int32_t bufferSize =
            HasVariableLength(form) ? VariableBufferSize(maxLength, declared, valueLength) : FixedBufferSize(form);
        BindCacheEntry* fresh = NewEntry(block, bufferSize);
        if (!fresh) {
            FailWithString(block, kStrInternalError);
            return BindStep::kFailed;
        }
        fresh->DbiType = dbiType;
        fresh->JdbcType = code;
        fresh->MaxLength = maxLength;
        cache.Put(position, fresh);
        entry = fresh;
        send = true;
    } else if (!isNull && BufferGrows(dbiType) && valueLength >= entry->BufferSize) {
        BindCacheEntry* fresh = NewEntry(block, VariableBufferSize(entry->MaxLength, declared, valueLength));
        if (!fresh) {
            FailWithString(block, kStrInternalError);
            return BindStep::kFailed;
        }
        fresh->DbiType = entry->DbiType;
        fresh->JdbcType = entry->JdbcType;
        fresh->MaxLength = entry->MaxLength;
        fresh->SentLength = valueLength;
        cache.Put(position, fresh);
        entry = fresh;
        send = true;
    }

    if (isNull) {
        // A null already sent at this position stays in place on the Java side.
        if (send || !WasBoundNull(entry)) {
            if (extension->Command->SetNull(index, entry->JdbcType) != kDbiOk) {
                entry->DbiType = 0;
                SetErrorFromCommand(extension, extension->Command, nullptr);
                return BindStep::kFailed;
            }
            NoteSent(index, "SetNull");
        }
        MarkBoundNull(entry, true);
        return BindStep::kDone;
    }
    if (WasBoundNull(entry)) send = true;
    return SendValue(extension, block, index, record, value, entry, send);
}

}  // namespace

void SetBindSendObserver(BindSendObserver observer, void* context) {
    g_observer = observer;
    g_observerContext = context;
}

void ReleaseBindCache(ExtensionBlock* extension, TransactionBlock* block) {
    if (extension->RuntimeObject2) rtDbReleaseObject(block, &extension->RuntimeObject2);
}

void FailBindValueTooBig(TransactionBlock* block, const char* name, size_t nameSize, int32_t length) {
    char format[LC_ERROR_TEXT_SIZE] = {0};
    LoadModuleText(kStrBindValueTooBig, format, static_cast<int>(sizeof format));
    std::string nameText(name ? name : "", name ? strnlen(name, nameSize) : 0);
    // The format's %s and %ld are filled in here, so that no text of the
    // caller's ever serves as a format.
    std::string text;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            text += nameText;
            p += 1;
        } else if (p[0] == '%' && p[1] == 'l' && p[2] == 'd') {
            text += std::to_string(length);
            p += 2;
        } else if (p[0] == '%' && p[1] == '%') {
            text += '%';
            p += 1;
        } else {
            text += *p;
        }
    }
    FailWithText(block, text.c_str());
}

void BindInputParameters(ExtensionBlock* extension, TransactionBlock* block, int newStatement) {
    auto* list = reinterpret_cast<RuntimeList*>(block->Argument1);
    if (!list) return;
    size_t count = 0;
    for (void* r = lcstg_list_first(list); r; r = lcstg_list_next(list)) ++count;
    if (count == 0) return;
    if (newStatement) extension->RuntimeObject1 = list;
    if (!extension->Command) {
        FailWithString(block, kStrNoExtensionBlock);
        if (newStatement) rtDbReleaseObject(block, &extension->RuntimeObject1);
        return;
    }

    CacheEdit cache(extension, block, count);
    if (!cache.Ready()) {
        FailWithString(block, kStrInternalError);
        if (newStatement) rtDbReleaseObject(block, &extension->RuntimeObject1);
        return;
    }
    // The records are copied one by one into a local record before any field
    // is read: the run-time's record is byte-packed and may sit anywhere.
    std::vector<BindRecord> records;
    records.reserve(count);
    for (void* r = lcstg_list_first(list); r; r = lcstg_list_next(list)) {
        BindRecord record;
        std::memcpy(&record, r, sizeof record);
        records.push_back(record);
    }
    for (size_t position = 0; position < records.size(); ++position) {
        if (BindOne(extension, block, cache, position, records[position]) != BindStep::kDone) {
            cache.Commit();
            if (newStatement) rtDbReleaseObject(block, &extension->RuntimeObject1);
            return;
        }
    }
    cache.Commit();
    // The next execute runs the statement with these values, also when none
    // of them had to be sent.
    extension->Command->Executed = 0;
    if (newStatement) extension->ReleasePending = 1;
}

}  // namespace dbi
