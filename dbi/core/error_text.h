// Error texts: masking of secrets in any text shown or written, and the
// helpers that turn an error into the TransactionBlock's ErrorText and
// ReturnCode.
#ifndef LC_DBI_CORE_ERROR_TEXT_H
#define LC_DBI_CORE_ERROR_TEXT_H

#include <string>

// The mask that stands in for a secret.
#define LC_SECRET_MASK "****"

// Masks the passwords a text may show: the value of every key=value or
// key:value pair whose key ends in "password" or "passwd" or is "pwd" (any
// case), and the password of a URL's user:password@ part. Each value is
// replaced by LC_SECRET_MASK.
void MaskPasswords(std::string& text);

#endif
