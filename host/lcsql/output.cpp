// Value texts, CSV and aligned tables of lcsql.
#include "output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runcore/column_records.h"
#include "runcore/decimal.h"

namespace lcsql {

const char kNotFetched[] = "<not fetched>";

namespace {

// DbiType codes of the run-time that lcsql prints.
enum : int {
    kChar = 1, kVarchar = 2, kDouble = 3, kDecimal = 4, kInt = 5, kShort = 6, kDate = 7,
    kTime = 8, kDateTime = 9, kTinyInt = 11, kTimestamp = 18, kUShort = 19, kULong = 20,
    kFloat = 21, kLong = 22,
};

template <typename T>
T Load(const void* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// Appends a decimal's text adjusted to the column's scale: missing places
// padded with zeros, extra places dropped only while they are zeros.
void AppendDecimal(std::string* out, const void* data, int scale) {
    RuntimeDecimal decimal = Load<RuntimeDecimal>(data);
    char buffer[LC_DECIMAL_TEXT_SIZE];
    if (!rtDecimalToText(buffer, &decimal)) {
        *out += "<bad decimal>";
        return;
    }
    std::size_t size = std::strlen(buffer);
    if (scale < 0) {
        out->append(buffer, size);
        return;
    }
    const char* point = static_cast<const char*>(std::memchr(buffer, '.', size));
    int places = point ? static_cast<int>(buffer + size - point - 1) : 0;
    if (places < scale) {
        out->append(buffer, size);
        if (!point) *out += '.';
        out->append(static_cast<std::size_t>(scale - places), '0');
        return;
    }
    while (places > scale && buffer[size - 1] == '0') {
        --size;
        --places;
    }
    if (places == 0 && buffer[size - 1] == '.') --size;
    out->append(buffer, size);
}

// Writes `value` in decimal with at least `width` digits, zeros before, at
// `at`; answers the end. At most 10 digits and the zeros.
char* PutDigits(char* at, unsigned value, int width) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    for (int i = n; i < width; ++i) *at++ = '0';
    while (n) *at++ = digits[--n];
    return at;
}

// Appends a date as yyyy-mm-dd, the year in the ISO form: four digits at
// least, and a minus sign before the digits for the years before year 0
// (1 BC is year 0, 44 BC is -0043).
char* PutDate(char* at, const DateTimeValue& v) {
    int year = v.Year + 1900;
    if (year < 0) *at++ = '-';
    at = PutDigits(at, static_cast<unsigned>(year < 0 ? -year : year), 4);
    *at++ = '-';
    at = PutDigits(at, v.Month, 2);
    *at++ = '-';
    return PutDigits(at, v.Day, 2);
}

// Writes a time of day as hh:mm:ss.
char* PutTime(char* at, const DateTimeValue& v) {
    at = PutDigits(at, v.Hour, 2);
    *at++ = ':';
    at = PutDigits(at, v.Minute, 2);
    *at++ = ':';
    return PutDigits(at, v.Second, 2);
}

// The shortest text of `value` that reads back to it: the shortest
// round-trip digits of the standard conversion, written without an exponent
// when the exponent lies between -5 and 16 (100, 0.001, 123456789.125),
// else with one as the C library writes %g (1e+300, 2.5e-308).
//
// The exponent of the shortest digits lies in that range exactly when the
// magnitude is zero or lies in [T(1e-5), T(1e17)): a decimal below 1e-5
// reads back to T(1e-5) or less, one of 1e17 or more to T(1e17) or more.
// Inside it the shortest fixed form has the same digits as the shortest
// scientific one, so one conversion does.
//
// NaN and the infinities print as the databases and their drivers write
// them ("NaN", "Infinity", "-Infinity"), texts they read back.
template <typename T>
void AppendShortest(std::string* out, T value) {
    if (std::isnan(value)) {
        out->append("NaN");
        return;
    }
    if (std::isinf(value)) {
        out->append(value < 0 ? "-Infinity" : "Infinity");
        return;
    }
    char buffer[64];
    T magnitude = value < 0 ? -value : value;
    bool plain = magnitude == 0 || (magnitude >= static_cast<T>(1e-5) && magnitude < static_cast<T>(1e17));
    auto done = std::to_chars(buffer, buffer + sizeof buffer, value,
                              plain ? std::chars_format::fixed : std::chars_format::scientific);
    out->append(buffer, done.ptr);
}

}  // namespace

int VariableSize(int dbiType, int length) {
    switch (dbiType) {
        case kChar: case kVarchar: case kTimestamp:
            // A length of "no limit" gets the largest text the interface reads.
            return length <= 0 ? 1 : (length > 65536 ? 65536 : length);
        case kDouble: return 8;
        case kDecimal: return static_cast<int>(sizeof(RuntimeDecimal));
        case kDate: case kTime: case kDateTime: return static_cast<int>(sizeof(DateTimeValue));
        default: return 16;  // integers, and the types that are not fetched
    }
}

bool IsFetchedType(int dbiType) {
    switch (dbiType) {
        case kChar: case kVarchar: case kTimestamp: case kDouble: case kFloat: case kDecimal: case kInt:
        case kLong: case kULong: case kShort: case kUShort: case kTinyInt: case kDate: case kTime:
        case kDateTime:
            return true;
        default:
            return false;
    }
}

bool IsTextType(int dbiType) { return dbiType == kChar || dbiType == kVarchar || dbiType == kTimestamp; }

bool IsNumericType(int dbiType) {
    switch (dbiType) {
        case kDouble: case kDecimal: case kInt: case kShort: case kTinyInt: case kUShort:
        case kULong: case kFloat: case kLong:
            return true;
        default:
            return false;
    }
}

std::string ShortestDouble(double value) {
    std::string text;
    AppendShortest(&text, value);
    return text;
}

std::string ShortestFloat(float value) {
    std::string text;
    AppendShortest(&text, value);
    return text;
}

void AppendValue(std::string* out, int dbiType, int scale, const void* data, int size) {
    char buffer[48];
    auto integer = [&](auto value) {
        auto done = std::to_chars(buffer, buffer + sizeof buffer, value);
        out->append(buffer, done.ptr);
    };
    switch (dbiType) {
        case kChar: case kVarchar: case kTimestamp: {
            const char* text = static_cast<const char*>(data);
            std::size_t room = size > 0 ? static_cast<std::size_t>(size) : 0;
            const void* end = std::memchr(text, '\0', room);
            out->append(text, end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : room);
            return;
        }
        case kDouble: AppendShortest(out, Load<double>(data)); return;
        case kFloat: AppendShortest(out, Load<float>(data)); return;
        case kDecimal: AppendDecimal(out, data, scale); return;
        case kInt: case kLong: integer(Load<int32_t>(data)); return;
        case kULong: integer(Load<uint32_t>(data)); return;
        case kShort: integer(Load<int16_t>(data)); return;
        case kUShort: integer(Load<uint16_t>(data)); return;
        case kTinyInt: integer(static_cast<int>(Load<int8_t>(data))); return;
        case kDate: out->append(buffer, PutDate(buffer, Load<DateTimeValue>(data))); return;
        case kTime: out->append(buffer, PutTime(buffer, Load<DateTimeValue>(data))); return;
        case kDateTime: {
            DateTimeValue v = Load<DateTimeValue>(data);
            char* end = PutDate(buffer, v);
            *end++ = ' ';
            out->append(buffer, PutTime(end, v));
            return;
        }
        default:
            *out += kNotFetched;
            return;
    }
}

std::string FormatValue(int dbiType, int scale, const void* data, int size) {
    std::string text;
    AppendValue(&text, dbiType, scale, data, size);
    return text;
}

namespace {

bool NeedsCsvQuotes(const char* text, std::size_t size) {
    if (size && (text[0] == ' ' || text[size - 1] == ' ')) return true;
    for (std::size_t i = 0; i < size; ++i) {
        char c = text[i];
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    }
    return false;
}

// Appends `text` quoted, its quotes doubled.
void AppendQuoted(std::string* out, const char* text, std::size_t size) {
    *out += '"';
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '"') *out += '"';
        *out += text[i];
    }
    *out += '"';
}

}  // namespace

void AppendCsvField(std::string* out, const std::string& text) {
    if (!NeedsCsvQuotes(text.data(), text.size())) {
        *out += text;
        return;
    }
    AppendQuoted(out, text.data(), text.size());
}

std::string CsvField(const std::string& text) {
    std::string out;
    AppendCsvField(&out, text);
    return out;
}

std::string ErrorLine(const char* errorText, int32_t sqlCode, int32_t returnCode, const std::string& context) {
    std::string text = errorText ? errorText : "";
    for (auto& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return "error: " + (context.empty() ? std::string() : context + ": ") + text + " [SqlCode " +
           std::to_string(sqlCode) + ", ReturnCode " + std::to_string(returnCode) + "]";
}

std::size_t DisplayWidth(const std::string& text) {
    std::size_t width = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++width;
    return width;
}

std::size_t ResultPrinter::FetchedRow(const std::vector<FetchedValue>& values) {
    cells_.resize(values.size());
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const FetchedValue& v = values[i];
        if (!v.data) {
            cells_[i].reset();
            continue;
        }
        if (!cells_[i]) cells_[i].emplace();
        cells_[i]->clear();
        AppendValue(&*cells_[i], v.dbiType, v.scale, v.data, v.size);
        bytes += cells_[i]->size();
    }
    Row(cells_);
    return bytes;
}

// ---- output -------------------------------------------------------------------

bool OutputSink::Flush() {
    if (failed_) return false;
    if (!buffer_.empty() && !WriteBytes(buffer_.data(), buffer_.size())) failed_ = true;
    buffer_.clear();
    return !failed_;
}

// ---- CSV ----------------------------------------------------------------------

void CsvPrinter::Begin(const std::vector<ResultColumn>& columns) {
    std::string& out = out_.Buffer();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) out += ',';
        AppendCsvField(&out, columns[i].name);
    }
    out += "\r\n";
    out_.FlushIfFull();
}

void CsvPrinter::Row(const std::vector<Cell>& cells) {
    std::string& out = out_.Buffer();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += ',';
        // A NULL is an empty field; an empty text is quoted so the two differ.
        if (!cells[i]) continue;
        if (cells[i]->empty())
            out += "\"\"";
        else
            AppendCsvField(&out, *cells[i]);
    }
    out += "\r\n";
    out_.FlushIfFull();
}

std::size_t CsvPrinter::FetchedRow(const std::vector<FetchedValue>& values) {
    std::string& out = out_.Buffer();
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        const FetchedValue& v = values[i];
        if (!v.data) continue;
        // The text goes in place and is quoted afterwards in the rare case
        // it needs it: the field is the one Row writes of the same text.
        std::size_t at = out.size();
        AppendValue(&out, v.dbiType, v.scale, v.data, v.size);
        std::size_t size = out.size() - at;
        bytes += size;
        if (size == 0) {
            out += "\"\"";
        } else if (NeedsCsvQuotes(out.data() + at, size)) {
            std::string text(out, at);
            out.resize(at);
            AppendQuoted(&out, text.data(), text.size());
        }
    }
    out += "\r\n";
    out_.FlushIfFull();
    return bytes;
}

void CsvPrinter::End(bool) { out_.Flush(); }

// ---- aligned table --------------------------------------------------------

namespace {

const char kNull[] = "NULL";

}  // namespace

void TablePrinter::Begin(const std::vector<ResultColumn>& columns) {
    columns_ = columns;
    rows_.clear();
    widths_.clear();
    headWritten_ = false;
    count_ = 0;
}

void TablePrinter::Row(const std::vector<Cell>& cells) {
    ++count_;
    if (!headWritten_) {
        rows_.push_back(cells);
        if (rows_.size() >= measuredRows_) WriteHead();
        return;
    }
    WriteRow(cells);
    out_.FlushIfFull();
}

void TablePrinter::WriteHead() {
    widths_.assign(columns_.size(), 0);
    for (std::size_t i = 0; i < columns_.size(); ++i) widths_[i] = DisplayWidth(columns_[i].name);
    for (const auto& row : rows_)
        for (std::size_t i = 0; i < row.size() && i < widths_.size(); ++i)
            widths_[i] = std::max(widths_[i], row[i] ? DisplayWidth(*row[i]) : sizeof kNull - 1);
    std::string& out = out_.Buffer();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i) out += " | ";
        std::size_t fill = widths_[i] - DisplayWidth(columns_[i].name);
        if (columns_[i].rightAligned) out.append(fill, ' ');
        out += columns_[i].name;
        if (!columns_[i].rightAligned && i + 1 < columns_.size()) out.append(fill, ' ');
    }
    out += '\n';
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i) out += "-+-";
        out.append(widths_[i], '-');
    }
    out += '\n';
    headWritten_ = true;
    for (const auto& row : rows_) {
        WriteRow(row);
        out_.FlushIfFull();
    }
    rows_.clear();
    rows_.shrink_to_fit();
}

void TablePrinter::WriteRow(const std::vector<Cell>& cells) {
    // The last column is not padded on its right, so no line ends in blanks;
    // a value wider than its measured column is written whole.
    std::string& out = out_.Buffer();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i) out += " | ";
        const std::string* text = nullptr;
        static const std::string null(kNull);
        text = i < cells.size() && cells[i] ? &*cells[i] : &null;
        std::size_t width = DisplayWidth(*text);
        std::size_t fill = width < widths_[i] ? widths_[i] - width : 0;
        if (columns_[i].rightAligned) out.append(fill, ' ');
        out += *text;
        if (!columns_[i].rightAligned && i + 1 < columns_.size()) out.append(fill, ' ');
    }
    out += '\n';
}

void TablePrinter::End(bool complete) {
    if (!headWritten_) WriteHead();
    std::string& out = out_.Buffer();
    out += '(' + std::to_string(count_) + (count_ == 1 ? " row" : " rows");
    // After a failed fetch the count is of the rows shown, not of the result.
    out += complete ? ")\n" : ", incomplete)\n";
    out_.Flush();
}

}  // namespace lcsql
