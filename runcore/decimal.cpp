#include "runcore/decimal.h"

#include <cstring>
#include <string>

namespace {

// 10^18: the first count of units a RuntimeDecimal cannot hold.
constexpr uint64_t kDigitLimit = 1000000000000000000ULL;

// Largest exponent magnitude accepted in a text; far beyond any value that
// fits, and small enough that the arithmetic on it cannot overflow.
constexpr int kMaxExponentDigits = 4;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A parsed decimal text: its significant digits (no leading zeros) and the
// number of them that stand after the point (may be negative: the digits are
// then followed by that many zeros before the point).
struct ParsedText {
    std::string digits;     // significant digits, no leading zeros; empty for zero
    long scale = 0;         // how many of them stand after the point (negative: zeros follow)
    bool negative = false;  // the text had a '-' sign
};

// Reads `text` in the accepted form into `out`; false when it is refused.
bool ParseDecimalText(const char* text, ParsedText* out) {
    const char* p = text;
    while (IsBlank(*p)) ++p;
    if (*p == '+' || *p == '-') {
        out->negative = (*p == '-');
        ++p;
    }
    int before = 0;
    int after = 0;
    std::string all;
    while (IsDigit(*p)) {
        all.push_back(*p++);
        ++before;
    }
    if (*p == '.') {
        ++p;
        while (IsDigit(*p)) {
            all.push_back(*p++);
            ++after;
        }
    }
    if (before + after == 0) return false;
    long exponent = 0;
    if (*p == 'E' || *p == 'e') {
        ++p;
        bool negExp = false;
        if (*p == '+' || *p == '-') {
            negExp = (*p == '-');
            ++p;
        }
        int count = 0;
        while (IsDigit(*p)) {
            if (++count > kMaxExponentDigits) return false;
            exponent = exponent * 10 + (*p++ - '0');
        }
        if (count == 0) return false;
        if (negExp) exponent = -exponent;
    }
    while (IsBlank(*p)) ++p;
    if (*p != '\0') return false;

    size_t firstSignificant = all.find_first_not_of('0');
    long scale = static_cast<long>(after) - exponent;
    if (firstSignificant == std::string::npos) {
        // The value is zero: keep the scale the text gave, within range.
        out->digits.clear();
        out->scale = scale;
        return true;
    }
    out->digits = all.substr(firstSignificant);
    out->scale = scale;
    return true;
}

// The count of units that `digits` (at most 18 of them) spell.
uint64_t UnitsOf(const std::string& digits) {
    uint64_t v = 0;
    for (char c : digits) v = v * 10 + static_cast<uint64_t>(c - '0');
    return v;
}

// Fits a parsed text into the 18 digits; false on overflow.
bool FitDecimal(ParsedText parsed, RuntimeDecimal* result) {
    std::memset(result, 0, sizeof(*result));
    if (parsed.digits.empty()) {
        long scale = parsed.scale;
        if (scale < 0) scale = 0;
        if (scale > LC_DECIMAL_MAX_DIGITS) scale = LC_DECIMAL_MAX_DIGITS;
        result->Scale = static_cast<uint8_t>(scale);
        return true;
    }
    std::string digits = parsed.digits;
    long scale = parsed.scale;
    long length = static_cast<long>(digits.size());
    // Digits before the point, counting the zeros a negative scale adds.
    long integerDigits = length - scale;
    if (integerDigits > LC_DECIMAL_MAX_DIGITS) return false;
    if (scale < 0) {
        digits.append(static_cast<size_t>(-scale), '0');
        scale = 0;
    }
    // Trailing zeros after the point carry no value: drop them while the
    // value does not fit.
    while (scale > 0 && digits.back() == '0' &&
           (static_cast<long>(digits.size()) > LC_DECIMAL_MAX_DIGITS || scale > LC_DECIMAL_MAX_DIGITS)) {
        digits.pop_back();
        --scale;
    }
    // Still too long: round the fraction to the places left.
    long keepScale = scale;
    if (keepScale > LC_DECIMAL_MAX_DIGITS) keepScale = LC_DECIMAL_MAX_DIGITS;
    long room = LC_DECIMAL_MAX_DIGITS - (integerDigits > 0 ? integerDigits : 0);
    if (keepScale > room) keepScale = room;
    bool roundUp = false;
    if (keepScale < scale) {
        long drop = scale - keepScale;
        // Position of the first digit dropped, counted from the end.
        long cut = static_cast<long>(digits.size()) - drop;
        if (cut < 0) {
            // Every digit lies beyond the places kept.
            digits.clear();
        } else {
            roundUp = digits[static_cast<size_t>(cut)] >= '5';
            digits.resize(static_cast<size_t>(cut));
        }
        scale = keepScale;
    }
    uint64_t units = UnitsOf(digits);
    if (roundUp) ++units;
    if (units >= kDigitLimit) {
        // A carry made a 19th digit: the value is 10^18 units, so one more
        // place after the point can go without loss.
        if (scale == 0) return false;
        units /= 10;
        --scale;
    }
    result->Digits = units;
    result->Scale = static_cast<uint8_t>(scale);
    result->Negative = (units != 0 && parsed.negative) ? 1 : 0;
    return true;
}

}  // namespace

extern "C" {

RuntimeDecimal* LC_CALL rtDecimalFromText(RuntimeDecimal* decimal, const char* text) {
    if (!decimal || !text) return nullptr;
    ParsedText parsed;
    if (!ParseDecimalText(text, &parsed)) return nullptr;
    RuntimeDecimal value;
    if (!FitDecimal(parsed, &value)) return nullptr;
    std::memcpy(decimal, &value, sizeof(value));
    return decimal;
}

char* LC_CALL rtDecimalToText(char* buffer, const RuntimeDecimal* decimal) {
    if (!buffer) return nullptr;
    buffer[0] = '\0';
    if (!decimal) return nullptr;
    RuntimeDecimal value;
    std::memcpy(&value, decimal, sizeof(value));
    for (uint8_t b : value.Reserved) {
        if (b != 0) return nullptr;
    }
    if (value.Digits >= kDigitLimit || value.Scale > LC_DECIMAL_MAX_DIGITS || value.Negative > 1) {
        return nullptr;
    }
    // The digits, padded with leading zeros so at least one stands before
    // the point.
    char digits[LC_DECIMAL_MAX_DIGITS + 2];
    int length = 0;
    uint64_t units = value.Digits;
    do {
        digits[length++] = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    while (length < value.Scale + 1) digits[length++] = '0';
    char* out = buffer;
    if (value.Negative && value.Digits != 0) *out++ = '-';
    for (int i = length - 1; i >= 0; --i) {
        if (i == value.Scale - 1) *out++ = '.';
        *out++ = digits[i];
    }
    *out = '\0';
    return buffer;
}

}  // extern "C"
