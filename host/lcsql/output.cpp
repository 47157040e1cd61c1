// Value texts, CSV and aligned tables of lcsql.
#include "output.h"

#include <algorithm>
#include <cstdarg>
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

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    char buffer[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// A decimal's text adjusted to the column's scale: missing places padded
// with zeros, extra places dropped only while they are zeros.
std::string DecimalText(const void* data, int scale) {
    RuntimeDecimal decimal = Load<RuntimeDecimal>(data);
    char buffer[LC_DECIMAL_TEXT_SIZE];
    if (!rtDecimalToText(buffer, &decimal)) return "<bad decimal>";
    std::string text = buffer;
    if (scale < 0) return text;
    std::size_t point = text.find('.');
    int places = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    if (places < scale) {
        if (point == std::string::npos) text += '.';
        text.append(static_cast<std::size_t>(scale - places), '0');
    } else {
        while (places > scale && text.back() == '0') {
            text.pop_back();
            --places;
        }
        if (places == 0 && text.back() == '.') text.pop_back();
    }
    return text;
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

bool IsNumericType(int dbiType) {
    switch (dbiType) {
        case kDouble: case kDecimal: case kInt: case kShort: case kTinyInt: case kUShort:
        case kULong: case kFloat: case kLong:
            return true;
        default:
            return false;
    }
}

// The shortest text of `value` that `parse` reads back to it, with at most
// `maxDigits` significant digits: found by the fewest digits of the %e form
// that read back, then written without an exponent when the exponent lies
// between -5 and 16 (100, 0.001, 123456789.125), else with one (1e+300).
template <typename T>
std::string Shortest(T value, int maxDigits, T (*parse)(const char*)) {
    int digits = 1;
    std::string text;
    for (; digits <= maxDigits; ++digits) {
        text = Printf("%.*e", digits - 1, static_cast<double>(value));
        if (parse(text.c_str()) == value) break;
    }
    if (digits > maxDigits) digits = maxDigits;
    text = Printf("%.*e", digits - 1, static_cast<double>(value));
    std::size_t e = text.find('e');
    if (e == std::string::npos) return text;  // inf, nan
    int exponent = std::atoi(text.c_str() + e + 1);
    if (exponent < -5 || exponent > 16) {
        // Written as the C library does with %g: mantissa, 'e', sign, two digits or more.
        return Printf("%.*g", digits, static_cast<double>(value));
    }
    int places = digits - 1 - exponent;
    return Printf("%.*f", places > 0 ? places : 0, static_cast<double>(value));
}

double ParseDouble(const char* text) { return std::strtod(text, nullptr); }
float ParseFloat(const char* text) { return std::strtof(text, nullptr); }

std::string ShortestDouble(double value) { return Shortest<double>(value, 17, &ParseDouble); }

std::string ShortestFloat(float value) { return Shortest<float>(value, 9, &ParseFloat); }

std::string FormatValue(int dbiType, int scale, const void* data, int size) {
    switch (dbiType) {
        case kChar: case kVarchar: case kTimestamp: {
            const char* text = static_cast<const char*>(data);
            std::size_t n = 0;
            while (n < static_cast<std::size_t>(size) && text[n]) ++n;
            return std::string(text, n);
        }
        case kDouble: return ShortestDouble(Load<double>(data));
        case kFloat: return ShortestFloat(Load<float>(data));
        case kDecimal: return DecimalText(data, scale);
        case kInt: case kLong: return Printf("%d", Load<int32_t>(data));
        case kULong: return Printf("%u", Load<uint32_t>(data));
        case kShort: return Printf("%d", Load<int16_t>(data));
        case kUShort: return Printf("%u", Load<uint16_t>(data));
        case kTinyInt: return Printf("%d", Load<int8_t>(data));
        case kDate: {
            DateTimeValue v = Load<DateTimeValue>(data);
            return Printf("%04d-%02u-%02u", v.Year + 1900, v.Month, v.Day);
        }
        case kTime: {
            DateTimeValue v = Load<DateTimeValue>(data);
            return Printf("%02u:%02u:%02u", v.Hour, v.Minute, v.Second);
        }
        case kDateTime: {
            DateTimeValue v = Load<DateTimeValue>(data);
            return Printf("%04d-%02u-%02u %02u:%02u:%02u", v.Year + 1900, v.Month, v.Day, v.Hour,
                          v.Minute, v.Second);
        }
        default:
            return kNotFetched;
    }
}

std::string CsvField(const std::string& text) {
    bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
                 (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string ErrorLine(const char* errorText, int32_t sqlCode, int32_t returnCode) {
    std::string text = errorText ? errorText : "";
    for (auto& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return "error: " + text + " [SqlCode " + std::to_string(sqlCode) + ", ReturnCode " +
           std::to_string(returnCode) + "]";
}

std::size_t DisplayWidth(const std::string& text) {
    std::size_t width = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++width;
    return width;
}

// ---- CSV ----------------------------------------------------------------------

void CsvPrinter::Begin(const std::vector<ResultColumn>& columns) {
    for (std::size_t i = 0; i < columns.size(); ++i) out_ << (i ? "," : "") << CsvField(columns[i].name);
    out_ << "\r\n";
}

void CsvPrinter::Row(const std::vector<Cell>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out_ << ',';
        // A NULL is an empty field; an empty text is quoted so the two differ.
        if (cells[i]) out_ << (cells[i]->empty() ? std::string("\"\"") : CsvField(*cells[i]));
    }
    out_ << "\r\n";
}

void CsvPrinter::End() { out_.flush(); }

// ---- aligned table --------------------------------------------------------

void TablePrinter::Begin(const std::vector<ResultColumn>& columns) {
    columns_ = columns;
    rows_.clear();
}

void TablePrinter::Row(const std::vector<Cell>& cells) { rows_.push_back(cells); }

void TablePrinter::End() {
    static const char kNull[] = "NULL";
    std::vector<std::size_t> widths(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) widths[i] = DisplayWidth(columns_[i].name);
    for (const auto& row : rows_)
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], row[i] ? DisplayWidth(*row[i]) : sizeof kNull - 1);

    // The last column is not padded on its right, so no line ends in blanks.
    auto pad = [&](const std::string& text, std::size_t i, bool right) {
        std::string fill(widths[i] - DisplayWidth(text), ' ');
        if (right) return fill + text;
        return i + 1 == widths.size() ? text : text + fill;
    };
    for (std::size_t i = 0; i < columns_.size(); ++i)
        out_ << (i ? " | " : "") << pad(columns_[i].name, i, columns_[i].rightAligned);
    out_ << '\n';
    for (std::size_t i = 0; i < columns_.size(); ++i)
        out_ << (i ? "-+-" : "") << std::string(widths[i], '-');
    out_ << '\n';
    for (const auto& row : rows_) {
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            std::string text = i < row.size() && row[i] ? *row[i] : kNull;
            out_ << (i ? " | " : "") << pad(text, i, columns_[i].rightAligned);
        }
        out_ << '\n';
    }
    out_ << '(' << rows_.size() << (rows_.size() == 1 ? " row)" : " rows)") << '\n';
    out_.flush();
    rows_.clear();
}

}  // namespace lcsql
