// The error wrapper: the details of one failure of a Java-side object.
//
// A CLCJdbcError either wraps the Java side's `LcjdbcError` object (class and
// held object) or, when no Java object exists, carries only a message. The
// error helpers (error_text.h) turn it into ErrorText and ReturnCode by its
// ErrorKind.
#ifndef LC_DBI_CORE_ERROR_H
#define LC_DBI_CORE_ERROR_H

#include <cstdint>
#include <string>

#include "dbi/core/javabridge.h"

// The kind of a failure, as `GetErrorCode` answers it; it selects the prefix
// of the error text.
enum ErrorKind : int {
    kErrorJavaException = -1,   // a Java exception (also every message-only error)
    kErrorSql = 0,              // an SQL error of the driver
    kErrorNonSql = 1,           // a failure of the Java side that is not SQL
    kErrorInternal = 2,         // a member called in a wrong state
    kErrorInternalWarning = 3,  // a warning the Java side reports
};

// The Java class of the error object.
#define LC_JAVA_CLASS_ERROR "com/velmor/loomcraft/jdbc/LcjdbcError"

class CLCJdbcError {
public:
    // Wraps an `LcjdbcError` object (a local or held reference; the caller
    // keeps and drops its own reference).
    explicit CLCJdbcError(JavaRef error_object);
    // A message-only error: keeps at most 511 bytes of `message`.
    explicit CLCJdbcError(const char* message);
    ~CLCJdbcError();
    CLCJdbcError(const CLCJdbcError&) = delete;
    CLCJdbcError& operator=(const CLCJdbcError&) = delete;

    // The ErrorKind: the Java answer as it comes (a failed call gives
    // -1001), -1 for a message-only error; E_FAIL with neither.
    int32_t GetErrorCode(int* kind);
    // The driver's error code (0: none); Java-backed only.
    int32_t GetSQLErrorCode(int* code);
    // The SQLSTATE text into `buffer` of `size` bytes; Java-backed only. A
    // null text or one that does not fit is E_FAIL.
    int32_t GetSQLState(char* buffer, int size);
    // The driver's message of kind 0, as GetSQLState.
    int32_t GetSQLError(char* buffer, int size);
    // The message of kinds -1, 1, 2 and 3; a message-only error gives at
    // most size-1 bytes of its message.
    int32_t GetError(char* buffer, int size);

    // The same two messages whole, whatever their length (the error text
    // cuts them to its field itself).
    int32_t GetSQLErrorText(std::string& text);
    int32_t GetErrorText(std::string& text);

    JavaRef Class;   // held class LcjdbcError; null for a message-only error
    JavaRef Object;  // held LcjdbcError object; null for a message-only error
    char* Message;   // owned 512-byte block of the message; null when Java-backed
};

#endif
