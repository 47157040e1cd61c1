// Writing the library's own messages into a TransactionBlock.
#ifndef LC_DBI_CORE_BLOCK_TEXT_H
#define LC_DBI_CORE_BLOCK_TEXT_H

#include <cstdint>

#include "runcore/transaction_block.h"

namespace dbi {

// Loads string `id` of the library's table into the block's ErrorText (cut
// to its 255 bytes at a character boundary).
void LoadErrorString(TransactionBlock* block, unsigned id);

// Loads string `id` into ErrorText and sets ReturnCode to 999: the request
// failed with the interface's own text.
void FailWithString(TransactionBlock* block, unsigned id);

// Writes `text` into ErrorText (cut as LoadErrorString cuts) and sets
// ReturnCode to 999: the request failed with a text of the interface's own.
void FailWithText(TransactionBlock* block, const char* text);

}  // namespace dbi

#endif
