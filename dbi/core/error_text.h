// Error texts: masking of secrets in any text shown or written, and the
// helpers that turn an error into the TransactionBlock's ErrorText and
// ReturnCode.
#ifndef LC_DBI_CORE_ERROR_TEXT_H
#define LC_DBI_CORE_ERROR_TEXT_H

#include <string>

#include "runcore/transaction_block.h"

class CLCJdbcError;
class CLCJdbcSession;
class CLCJdbcCommand;
class CLCJdbcRowSet;
class CLCJdbcDatabaseMetaData;
struct ExtensionBlock;

// The mask that stands in for a secret.
#define LC_SECRET_MASK "****"

// Masks the passwords a text may show: the value of every key=value or
// key:value pair whose key ends in "password" or "passwd" or is "pwd" (any
// case), up to the next ';', '&', blank or quote (a quoted value to its
// closing quote), and the password of a URL's user:password@ part. Each
// value is replaced by LC_SECRET_MASK. Linear in the text's length.
void MaskPasswords(std::string& text);

// Writes the error's ErrorText and ReturnCode into the extension's block,
// by its ErrorKind; MsgTerse comes from the extension's DBParms. The error
// stays the caller's.
void BuildErrorText(ExtensionBlock* extension, CLCJdbcError* error);

// The same into `block`, MsgTerse given as text (null when absent).
//
// Kind 0: ReturnCode is the driver's code, or 999 when it gives none; a
// driver code of 1 or 3 (which the dispatcher would read as "no rows" or "no
// result set") also gives 999, and ErrorText then ends in " (driver code N)".
// With MsgTerse "yes" (any case) the text starts with the SQLSTATE line. The
// driver's message follows ("UNKNOWN ERROR" when it cannot be read, string
// 1512 when it is empty). Kinds -1, 1, 2, 3: ReturnCode 999, the kind's prefix
// and the message ("UNKNOWN" when it cannot be read). Any other kind, or no
// kind: string 1500 and 999. A message longer than ErrorText is cut at a
// character boundary; passwords in it are masked.
void BuildErrorTextIn(TransactionBlock* block, const char* msg_terse, CLCJdbcError* error);

// Reports the error of a session, command, row set or metadata wrapper in
// the extension's block: `error` when given, else the source's last error;
// without either, string 1500 and ReturnCode 999. The error is deleted (also
// one the caller passed in).
void SetErrorFromSession(ExtensionBlock* extension, CLCJdbcSession* session, CLCJdbcError* error);
void SetErrorFromCommand(ExtensionBlock* extension, CLCJdbcCommand* command, CLCJdbcError* error);
void SetErrorFromRowSet(ExtensionBlock* extension, CLCJdbcRowSet* row_set, CLCJdbcError* error);
void SetErrorFromMetaData(ExtensionBlock* extension, CLCJdbcDatabaseMetaData* metadata,
                          CLCJdbcError* error);

#endif
