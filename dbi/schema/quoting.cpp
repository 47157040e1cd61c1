// Identifier quoting and request 172.
#include "dbi/schema/quoting.h"

#include <cstring>

#include "dbi/core/hresult.h"

namespace {

// Appends one part quoted with `q`: an opening and a closing quote
// character (kept when the part already has them), and the part's text
// between them with every quote character that is not already doubled
// doubled.
void AppendQuotedPart(char q, const char* part, std::size_t length, std::string& out) {
    std::size_t begin = 0;
    std::size_t end = length;
    if (length > 0 && part[0] == q) begin = 1;
    if (end > begin && part[end - 1] == q) {
        // A closing quote counts as one unless it is the second of a pair.
        std::size_t run = 0;
        for (std::size_t i = end; i > begin && part[i - 1] == q; --i) ++run;
        if (run % 2 == 1) --end;
    }
    out += q;
    for (std::size_t i = begin; i < end; ++i) {
        out += part[i];
        if (part[i] != q) continue;
        if (i + 1 < end && part[i + 1] == q)
            out += part[++i];  // already doubled
        else
            out += q;
    }
    out += q;
}

// Where the owner part of `text` ends: its first '.' outside a quoted part,
// or null when it has none.
const char* OwnerDot(char q, const char* text) {
    bool quoted = false;
    for (const char* p = text; *p; ++p) {
        if (*p == q)
            quoted = !quoted;
        else if (*p == '.' && !quoted)
            return p;
    }
    return nullptr;
}

}  // namespace

bool QuoteIdentifierText(char quoteChar, const char* text, std::string& out) {
    out.clear();
    if (text == nullptr) return false;
    if (quoteChar == 0) {
        out = text;
        return true;
    }
    const char* name = text;
    if (const char* dot = OwnerDot(quoteChar, text)) {
        AppendQuotedPart(quoteChar, text, static_cast<std::size_t>(dot - text), out);
        out += '.';
        name = dot + 1;
    }
    AppendQuotedPart(quoteChar, name, std::strlen(name), out);
    return true;
}

std::string QuoteName(char quoteChar, const std::string& name) {
    if (quoteChar == 0) return name;
    std::string out;
    AppendQuotedPart(quoteChar, name.data(), name.size(), out);
    return out;
}

int32_t QuoteIdentifier(char quoteChar, const char* text, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return kDbiFail;
    std::string quoted;
    if (!QuoteIdentifierText(quoteChar, text, quoted)) return kDbiFail;
    if (quoted.size() + 1 > static_cast<std::size_t>(size)) return kDbiFail;
    std::memcpy(buffer, quoted.c_str(), quoted.size() + 1);
    return kDbiOk;
}

void QuoteIdentifierRequest(TransactionBlock* block) {
    char quoteChar = block->QuoteChar;
    auto* target = reinterpret_cast<char*>(static_cast<uintptr_t>(block->Argument1));
    if (quoteChar == 0 || target == nullptr) return;
    char buffer[kQuoteBufferSize];
    if (QuoteIdentifier(quoteChar, block->SqlText, buffer, kQuoteBufferSize) != kDbiOk) return;
    std::memcpy(target, buffer, std::strlen(buffer) + 1);
}
