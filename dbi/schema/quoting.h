// Identifier quoting: a name, or an owner-qualified name, written between
// the connection's identifier quote characters, and request 172.
//
// A text "owner.name" is quoted part by part at its first '.' outside a
// quoted part (further dots stay in the name part). A part already written
// between quote characters keeps them; a part that only begins or only ends
// with one gets the missing one. A quote character inside a part that does
// not already stand doubled is doubled, so a name can never close its
// quotes early and go on as SQL text.
#ifndef LC_DBI_SCHEMA_QUOTING_H
#define LC_DBI_SCHEMA_QUOTING_H

#include <cstdint>
#include <string>

#include "runcore/transaction_block.h"

// Size of the work buffer of request 172 (the quoted text holds at most 511
// characters).
constexpr int32_t kQuoteBufferSize = 512;

// `text` quoted with `quoteChar` into `out`, as long as it takes; with
// `quoteChar` 0 the text unchanged. False (out empty) only for a null text.
bool QuoteIdentifierText(char quoteChar, const char* text, std::string& out);

// One name (no owner part: a '.' stays inside) quoted with `quoteChar` in
// the same way; with `quoteChar` 0 the name unchanged.
std::string QuoteName(char quoteChar, const std::string& name);

// `text` quoted with `quoteChar` into `buffer` of `size` bytes: S_OK with the
// terminated result, or E_FAIL when the result and its terminator do not fit
// (or the text or buffer is null); the buffer is then not written.
int32_t QuoteIdentifier(char quoteChar, const char* text, char* buffer, int32_t size);

// Request 172: SqlText quoted with the block's QuoteChar into a
// 512-byte work buffer and copied to the text that Argument1 addresses. With
// QuoteChar 0, a null SqlText or Argument1, or a result that does not fit,
// nothing is written there. ReturnCode stays 0.
void QuoteIdentifierRequest(TransactionBlock* block);

#endif
