// Serving fetch requests from rows packed in blocks by the Java row set.
#include "dbi/core/fetch_block.h"

#include <atomic>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>

#include "dbi/core/hresult.h"
#include "dbi/core/literals.h"
#include "dbi/core/rowset.h"
#include "dbi/core/type_table.h"
#include "platform/env.h"
#include "runcore/column_records.h"
#include "runcore/heap.h"

namespace dbi {

namespace {

// Size of the Java byte array the rows are packed into.
constexpr uint32_t kBlockBytes = 512 * 1024;

// The header: rows, status, failing column, columns; then the forms the
// rows were read in, one letter per column.
constexpr std::size_t kHeaderBytes = 16;

// What follows the packed rows.
constexpr int kStatusNone = -1;     // nothing packed, or all of it served
constexpr int kStatusMore = 0;      // more rows may follow
constexpr int kStatusEnd = 1;       // the end of rows
constexpr int kStatusFailed = 2;    // a failure, at stepping or in a partial row
constexpr int kStatusTooLarge = 3;  // the row set stands on a row too large to pack

// Same bound as the per-column fetch: a decimal's text room.
constexpr int kDecimalTextSize = 130;

// A text cell's length marks.
constexpr int32_t kTextNotConvertible = -1;  // no UTF-8 form
constexpr int32_t kTextTooLong = -2;         // longer than the most a fetched text can hold

// Reads the packed cells of one row, bounded by the row's end.
class CellReader {
public:
    CellReader(const unsigned char* at, std::size_t size) : at_(at), left_(size) {}
    template <typename T>
    bool Take(T* value) {
        if (left_ < sizeof(T)) return false;
        std::memcpy(value, at_, sizeof(T));
        at_ += sizeof(T);
        left_ -= sizeof(T);
        return true;
    }
    bool Bytes(std::size_t n, const unsigned char** out) {
        if (left_ < n) return false;
        *out = at_;
        at_ += n;
        left_ -= n;
        return true;
    }

private:
    const unsigned char* at_;  // the next byte
    std::size_t left_;         // bytes left in the row
};

template <typename T>
void Store(const FetchTarget& target, const T& value) {
    if (target.data) std::memcpy(target.data, &value, sizeof value);
}

void StoreIndicator(const FetchTarget& target, uint8_t isNull) {
    if (!target.indicator) return;
    int32_t indicator = isNull ? -1 : 0;
    std::memcpy(target.indicator, &indicator, sizeof indicator);
}

// Writes into the variable `to` the record that MakeDateValue (`dbiType`
// 7), MakeTimeValue (8) or MakeDateTimeValue (9) makes of `year` and the
// five bytes month, day, hour, minute and second at `fields`. Written field
// by field in place: a record built on the stack from byte stores and then
// copied whole makes every copy wait for those stores.
void StoreDateTime(void* to, int32_t dbiType, int16_t year, const unsigned char* fields) {
    auto* out = static_cast<unsigned char*>(to);
    bool date = dbiType != 8, time = dbiType != 7;
    std::memset(out, 0, sizeof(DateTimeValue));
    int16_t years = date ? static_cast<int16_t>(year - 1900) : LC_DATETIME_NO_DATE;
    std::memcpy(out + offsetof(DateTimeValue, Year), &years, sizeof years);
    out[offsetof(DateTimeValue, Month)] = date ? fields[0] : 0;
    out[offsetof(DateTimeValue, Day)] = date ? fields[1] : 0;
    out[offsetof(DateTimeValue, Hour)] = time ? fields[2] : LC_DATETIME_NO_TIME;
    out[offsetof(DateTimeValue, Minute)] = time ? fields[3] : 0;
    out[offsetof(DateTimeValue, Second)] = time ? fields[4] : 0;
}

// The NULL byte of a double cell whose value follows as the server's text.
constexpr uint8_t kValueText = 2;

// The longest number text the Java side sends for a double.
constexpr int32_t kLongestNumberText = 32;

// Outcome of serving one cell.
enum class Cell { Stored, Failed, Malformed };

// A decimal cell's kinds: the unscaled value and scale, or the text.
constexpr uint8_t kDecimalExact = 0;
constexpr uint8_t kDecimalText = 1;

// Reads a text cell: its length mark and, for a length, its bytes.
inline Cell TakeText(CellReader& in, int32_t* n, const unsigned char** bytes) {
    if (!in.Take(n)) return Cell::Malformed;
    if (*n >= 0 && !in.Bytes(static_cast<std::size_t>(*n), bytes)) return Cell::Malformed;
    if (*n != kTextNotConvertible && *n != kTextTooLong && *n < 0) return Cell::Malformed;
    return Cell::Stored;
}

// Reads a double sent as the server's text: a plain number, which the Java
// side has checked, converted with the correct rounding the driver's own
// conversion has.
bool TakeNumberText(CellReader& in, double* v) {
    int32_t n = 0;
    const unsigned char* bytes = nullptr;
    if (!in.Take(&n) || n < 1 || n > kLongestNumberText || !in.Bytes(static_cast<std::size_t>(n), &bytes))
        return false;
    const char* first = reinterpret_cast<const char*>(bytes);
    const char* last = first + n;
    auto done = std::from_chars(first, last, *v, std::chars_format::general);
    return done.ec == std::errc() && done.ptr == last;
}

// Stores a decimal cell as FetchColumn stores the text it reads: a text
// without UTF-8 form fails as the read fails; one that does not fit the
// decimal's text room, or a value the run-time cannot hold, sets `*fault`.
Cell ServeDecimal(CellReader& in, const FetchTarget& target, FetchFault* fault) {
    uint8_t kind = 0;
    if (!in.Take(&kind)) return Cell::Malformed;
    unsigned char decimal[16];
    if (kind == kDecimalExact) {
        int64_t unscaled = 0;
        uint8_t scale = 0;
        if (!in.Take(&unscaled) || !in.Take(&scale)) return Cell::Malformed;
        // Straight into the variable, which a refused value leaves untouched.
        if (!DecimalFromUnscaled(unscaled, scale, target.data ? target.data : decimal)) return Cell::Malformed;
        return Cell::Stored;
    } else if (kind == kDecimalText) {
        int32_t n = 0;
        const unsigned char* bytes = nullptr;
        Cell c = TakeText(in, &n, &bytes);
        if (c != Cell::Stored) return c;
        if (n == kTextNotConvertible) return Cell::Failed;
        if (n < 0 || n >= kDecimalTextSize) {
            fault->kind = FetchFault::Decimal;  // more digits than the run-time holds
            return Cell::Failed;
        }
        char text[kDecimalTextSize];
        if (n > 0) std::memcpy(text, bytes, static_cast<std::size_t>(n));
        text[n] = '\0';
        if (!DecimalFromColumnText(text, decimal)) {
            fault->kind = FetchFault::Decimal;
            return Cell::Failed;
        }
    } else {
        return Cell::Malformed;
    }
    if (target.data) std::memcpy(target.data, decimal, sizeof decimal);
    return Cell::Stored;
}

// Stores one packed cell of column `column`, read in `form`, into `target`
// as FetchColumn stores the value it reads: a text that does not fit, or
// has no UTF-8 form, sets `*fault` and writes nothing.
inline Cell ServeCell(CellReader& in, int column, int form, const FetchTarget& target, const FetchRules& rules,
                      FetchFault* fault) {
    uint8_t isNull = 0;
    if (!in.Take(&isNull)) return Cell::Malformed;
    if (isNull > 1 && !(isNull == kValueText && form == 2)) return Cell::Malformed;
    switch (form) {
        case 1: {
            int32_t n = 0;
            const unsigned char* bytes = nullptr;
            Cell c = TakeText(in, &n, &bytes);
            if (c != Cell::Stored) return c;
            if (n == kTextNotConvertible) {
                fault->kind = FetchFault::TextNotUtf8;
                fault->column = column;
                return Cell::Failed;
            }
            int32_t length = n == kTextTooLong ? kLargestFetchedText + 1 : n;
            if (!StoreText(reinterpret_cast<const char*>(bytes), length, column, target, rules, fault))
                return Cell::Failed;
            break;
        }
        case 10: {
            Cell c = ServeDecimal(in, target, fault);
            if (c != Cell::Stored) return c;
            break;
        }
        case 2: {
            double v = 0;
            if (isNull == kValueText) {
                if (!TakeNumberText(in, &v)) return Cell::Malformed;
                isNull = 0;
            } else if (!in.Take(&v)) {
                return Cell::Malformed;
            }
            if (target.dbiType == kDbiUlong) {
                if (!StoreUnsigned(v, column, target, fault)) return Cell::Failed;
                break;
            }
            Store(target, v);
            break;
        }
        case 3: {
            float v = 0;
            if (!in.Take(&v)) return Cell::Malformed;
            Store(target, v);
            break;
        }
        case 4: {
            int32_t v = 0;
            if (!in.Take(&v)) return Cell::Malformed;
            if (target.dbiType == kDbiUint) {
                if (!StoreUnsigned(v, column, target, fault)) return Cell::Failed;
                break;
            }
            Store(target, v);
            break;
        }
        case 5: {
            int16_t v = 0;
            if (!in.Take(&v)) return Cell::Malformed;
            Store(target, v);
            break;
        }
        case 6: {
            uint8_t v = 0;
            if (!in.Take(&v)) return Cell::Malformed;
            Store(target, v);
            break;
        }
        case 7: case 8: case 9: {
            // The year as a short, then month, day, hour, minute and second.
            const unsigned char* fields = nullptr;
            if (!in.Bytes(7, &fields)) return Cell::Malformed;
            int16_t year = 0;
            std::memcpy(&year, fields, sizeof year);
            if (target.data) StoreDateTime(target.data, form, year, fields + 2);
            break;
        }
        default:
            break;  // not read: only the indicator
    }
    StoreIndicator(target, isNull);
    return Cell::Stored;
}

// Fails the fetch with a message-only error of the row set.
BlockStep FailWithText(CLCJdbcRowSet* rowSet, const char* text) {
    JavaFreeErrorText(rowSet->LastExceptionText);
    rowSet->LastExceptionText = JavaCopyErrorText(text);
    return BlockStep::Failed;
}

// The forms text of the targets, into `forms`.
void FormsOf(const std::vector<FetchTarget>& targets, std::string& forms) {
    forms.clear();
    for (const FetchTarget& t : targets) forms.push_back(static_cast<char>('a' + FetchFormOf(t.dbiType)));
}

// True when the targets ask for the columns in the forms the packed rows
// were read in. Every fetch request asks again, so the types that matched
// last are kept: the same types match at one compare a column, and only
// other types are mapped to their forms (and kept when they match).
bool FormsMatch(const std::vector<FetchTarget>& targets, FetchBlockState* state) {
    std::size_t n = targets.size();
    if (n != state->forms.size()) return false;
    if (state->matchedTypes.size() == n) {
        bool same = true;
        for (std::size_t i = 0; i < n && same; ++i) same = targets[i].dbiType == state->matchedTypes[i];
        if (same) return true;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (state->forms[i] != static_cast<char>('a' + FetchFormOf(targets[i].dbiType))) return false;
    state->matchedTypes.resize(n);
    for (std::size_t i = 0; i < n; ++i) state->matchedTypes[i] = targets[i].dbiType;
    return true;
}

// The row set whose rows are packed ahead, or null; changed under
// AheadLock, which a stop holds while it waits.
std::atomic<CLCJdbcRowSet*> gReadingAhead{nullptr};

std::mutex& AheadLock() {
    static std::mutex* lock = new std::mutex;  // kept to the end: row sets may go at exit
    return *lock;
}

// Notes `rowSet` as the row set that packs rows ahead.
void NoteReadingAhead(CLCJdbcRowSet* rowSet) {
    std::lock_guard<std::mutex> hold(AheadLock());
    gReadingAhead.store(rowSet);
}

// Packs the next rows into the state's array and copies them out: rows
// read in `forms`, or rows packed ahead, in the forms their header names.
bool Fill(CLCJdbcRowSet* rowSet, FetchBlockState* state, const std::string& forms) {
    state->status = kStatusNone;
    state->rowsLeft = 0;
    if (!state->array) state->array = new (std::nothrow) JavaByteArray(kBlockBytes);
    if (!state->array || !state->array->Handle) {
        FailWithText(rowSet, "LCJDBC Exception: no room for the rows of the result set");
        return false;
    }
    int used = 0;
    bool readAhead = state->blocks > 0;
    ++state->blocks;
    // Whatever the Java side started goes with a failure.
    auto fail = [rowSet](const char* text) {
        rowSet->StopReading();
        ForgetReadingAhead(rowSet);
        if (text) FailWithText(rowSet, text);
        return false;
    };
    const char* unreadable = "LCJDBC Exception: the rows of the result set could not be read";
    if (rowSet->FetchBlock(forms.c_str(), state->array, readAhead, &used) != kDbiOk) return fail(nullptr);
    state->array->Length = static_cast<uint32_t>(used);
    state->data.resize(static_cast<std::size_t>(used));
    if (state->array->CopyOut(state->data.data(), static_cast<uint32_t>(used)) != kDbiOk ||
        state->data.size() < kHeaderBytes)
        return fail(unreadable);
    int32_t header[4];
    std::memcpy(header, state->data.data(), sizeof header);
    if (header[0] < 0 || header[1] < kStatusMore || header[1] > kStatusTooLarge ||
        (header[0] == 0 && header[1] == kStatusMore) || header[3] < 0 ||
        static_cast<std::size_t>(header[3]) > state->data.size() - kHeaderBytes)
        return fail(unreadable);
    // Rows packed ahead may have been read in the forms of an earlier request.
    const char* packedIn = reinterpret_cast<const char*>(state->data.data()) + kHeaderBytes;
    std::size_t columns = static_cast<std::size_t>(header[3]);
    if (state->forms.compare(0, std::string::npos, packedIn, columns) != 0) {
        state->forms.assign(packedIn, columns);
        state->matchedTypes.clear();
    }
    // The Java side may go on packing ahead while more rows may follow.
    if (readAhead && header[1] == kStatusMore)
        NoteReadingAhead(rowSet);
    else
        ForgetReadingAhead(rowSet);
    state->rowsLeft = header[0];
    state->status = header[1];
    state->failColumn = header[2];
    state->pos = kHeaderBytes + columns;
    return true;
}

// Serves the row at the state's position: every column, or the columns
// before `stopColumn` (a partial row; 0 for a whole one). Failed when a
// cell fails; the position moves past the row in every case.
BlockStep ServeRow(CLCJdbcRowSet* rowSet, FetchBlockState* state, const std::vector<FetchTarget>& targets,
                   int stopColumn, const FetchRules& rules, FetchFault* fault) {
    const char* malformed = "LCJDBC Exception: the rows of the result set could not be read";
    int32_t rowBytes = 0;
    if (state->data.size() - state->pos < sizeof rowBytes) return FailWithText(rowSet, malformed);
    std::memcpy(&rowBytes, state->data.data() + state->pos, sizeof rowBytes);
    if (rowBytes < static_cast<int32_t>(sizeof rowBytes) ||
        static_cast<std::size_t>(rowBytes) > state->data.size() - state->pos)
        return FailWithText(rowSet, malformed);
    CellReader in(state->data.data() + state->pos + sizeof rowBytes, static_cast<std::size_t>(rowBytes) - sizeof rowBytes);
    state->pos += static_cast<std::size_t>(rowBytes);
    std::size_t count = stopColumn > 0 ? static_cast<std::size_t>(stopColumn - 1) : targets.size();
    if (count > targets.size()) return FailWithText(rowSet, malformed);
    // A failure of the fetch itself leaves no Java text, as the per-column
    // read that fails after the value arrived.
    if (rowSet->LastExceptionText) {
        JavaFreeErrorText(rowSet->LastExceptionText);
        rowSet->LastExceptionText = nullptr;
    }
    const char* forms = state->forms.data();
    for (std::size_t i = 0; i < count; ++i) {
        Cell c = ServeCell(in, static_cast<int>(i) + 1, forms[i] - 'a', targets[i], rules, fault);
        if (c == Cell::Malformed) return FailWithText(rowSet, malformed);
        if (c == Cell::Failed) return BlockStep::Failed;
    }
    return BlockStep::Row;
}

}  // namespace

void StopReadingAhead(const CLCJdbcRowSet* except) {
    CLCJdbcRowSet* rowSet = gReadingAhead.load(std::memory_order_acquire);
    if (!rowSet || rowSet == except) return;
    std::lock_guard<std::mutex> hold(AheadLock());
    rowSet = gReadingAhead.load();
    if (!rowSet || rowSet == except) return;
    rowSet->StopReading();
    gReadingAhead.store(nullptr);
}

void ForgetReadingAhead(const CLCJdbcRowSet* rowSet) {
    if (gReadingAhead.load(std::memory_order_acquire) != rowSet) return;
    std::lock_guard<std::mutex> hold(AheadLock());
    if (gReadingAhead.load() == rowSet) gReadingAhead.store(nullptr);
}

FetchBlockState::FetchBlockState()
    : perColumn(false), array(nullptr), blocks(0), pos(0), rowsLeft(0), status(kStatusNone),
      failColumn(0), rulesKnown(false), rules{true} {
    std::string path;
    perColumn = plat::GetEnv(LC_FETCH_PATH_VARIABLE, path) && path == "columns";
}

FetchBlockState::~FetchBlockState() { delete array; }

int FetchFormOf(int32_t dbiType) {
    switch (dbiType) {
        case 1: case 2: case 18: return 1;
        case 4: return 10;
        // An unsigned 32-bit value as a double, which holds every one of
        // them; an unsigned 16-bit one as an int.
        case 3: case 20: return 2;
        case 21: return 3;
        case 5: case 19: case 22: return 4;
        case 6: return 5;
        case 11: return 6;
        case 7: return 7;
        case 8: return 8;
        case 9: return 9;
        default: return 0;
    }
}

BlockStep NextBlockRow(CLCJdbcRowSet* rowSet, const std::vector<FetchTarget>& targets, const FetchRules& rules,
                       FetchFault* fault) {
    FetchBlockState* state = rowSet->Block;
    for (;;) {
        bool rowsWaiting = state->rowsLeft > 0 || (state->status == kStatusFailed && state->failColumn > 0);
        if (rowsWaiting && !FormsMatch(targets, state))
            return FailWithText(rowSet, "LCJDBC Exception: the column types changed while rows were fetched");
        if (state->rowsLeft > 0) {
            --state->rowsLeft;
            return ServeRow(rowSet, state, targets, 0, rules, fault);
        }
        switch (state->status) {
            case kStatusEnd:
                return BlockStep::End;
            case kStatusFailed: {
                state->status = kStatusNone;
                if (state->failColumn > 0) {
                    BlockStep s = ServeRow(rowSet, state, targets, state->failColumn, rules, fault);
                    if (s != BlockStep::Row) return s;
                }
                rowSet->BlockFailure();
                return BlockStep::Failed;
            }
            case kStatusTooLarge:
                state->status = kStatusNone;
                return BlockStep::Direct;
            default:
                FormsOf(targets, state->scratchForms);
                if (!Fill(rowSet, state, state->scratchForms)) return BlockStep::Failed;
                break;
        }
    }
}

}  // namespace dbi
