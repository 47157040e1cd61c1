// The row-set wrapper: the interface's handle on one Java-side result set of
// class `LcjdbcRowSet`.
//
// Owners read column descriptions, step through rows, read typed values by
// column position (1-based) or by column name, read long columns as streams,
// and delete the row set, which closes the Java result set.
//
// Every operation that calls Java first frees LastExceptionText and passes its
// address as the bridge's error slot: a Java exception leaves its text there
// and the operation answers E_FAIL. Out values are written only on success.
#ifndef LC_DBI_CORE_ROWSET_H
#define LC_DBI_CORE_ROWSET_H

#include <cstdint>

#include "dbi/core/javabridge.h"

class CLCJdbcError;
class PtrList;
namespace dbi {
class FetchBlockState;
}

// The Java class of the row set.
#define LC_JAVA_CLASS_ROWSET "com/velmor/loomcraft/jdbc/LcjdbcRowSet"

// LastTextTooLong of a text that could not be converted to UTF-8.
constexpr int kTextHasNoUtf8Form = -1;

// Type row (RowIndex of the type table) whose streams are read as text.
constexpr int kRowSetAsciiStreamRow = 12;

class CLCJdbcRowSet {
public:
    // Wraps a Java row-set object; the caller then drops its own reference.
    explicit CLCJdbcRowSet(JavaRef row_set_object);
    // Closes the Java result set and releases everything held.
    ~CLCJdbcRowSet();
    CLCJdbcRowSet(const CLCJdbcRowSet&) = delete;
    CLCJdbcRowSet& operator=(const CLCJdbcRowSet&) = delete;

    // Description of column i.
    int32_t GetColumnCount(int* count);
    int32_t GetColumnName(int column, char* buffer, int size);
    int32_t GetColumnType(int column, int* code);
    int32_t GetColumnLength(int column, int* length);
    int32_t GetScale(int column, int* scale);
    int32_t GetPrecision(int column, int* precision);
    int32_t IsNullable(int column, int* nullable);
    int32_t GetColumnTypeName(int column, char* buffer, int size);
    int32_t IsAutoIncrement(int column, int* flag);

    // Steps to the next row: more = 1 for a row, 0 at the end (both S_OK).
    int32_t FetchNext(int* more);

    // The error of the last failure: the Java side's, else a message-only
    // error of LastExceptionText; E_FAIL with neither. The caller owns it.
    int32_t GetLastError(CLCJdbcError** error);

    // Values of the current row.
    int32_t GetColumnInt(int column, int32_t* value);
    int32_t GetColumnInt(const char* name, int32_t* value);
    int32_t GetColumnShort(int column, int16_t* value);
    int32_t GetColumnShort(const char* name, int16_t* value);
    int32_t GetColumnFloat(int column, float* value);
    int32_t GetColumnDouble(int column, double* value);
    int32_t GetColumnByte(int column, uint8_t* value);
    // A SQL NULL gives the empty text and S_OK; a text that does not fit is E_FAIL.
    int32_t GetColumnString(int column, char* buffer, int size);
    int32_t GetColumnString(const char* name, char* buffer, int size);
    // As GetColumnString by position, and `*bytes` = the text's length in
    // bytes: a text may hold zero bytes of its own.
    int32_t GetColumnText(int column, char* buffer, int size, int* bytes);
    int32_t GetColumnBoolean(const char* name, uint32_t* value);
    // Full year, month 1-12, day 1-31; the first failure writes nothing.
    int32_t GetDate(int column, int16_t* year, uint8_t* month, uint8_t* day);
    int32_t GetTime(int column, uint8_t* hour, uint8_t* minute, uint8_t* second);
    // 1 when the last value read was SQL NULL.
    int32_t WasNull(uint32_t* flag);
    // 1 when column i of the current row is SQL NULL; reads the column itself,
    // for the columns whose value the fetch does not read.
    int32_t IsColumnNull(int column, uint32_t* flag);

    // Packs the next rows into `array`, each column read in the form that
    // `forms` names (one letter per column); *used = the bytes packed. With
    // `readAhead`, when more rows may follow them, the Java side packs the
    // next rows ahead on a thread of its own, in these forms, and answers
    // them at the next call (see fetch_block.h).
    int32_t FetchBlock(const char* forms, JavaByteArray* array, bool readAhead, int* used);
    // Ends the rows being packed ahead at the next row's start and waits for
    // them; the next FetchBlock answers what was packed.
    void StopReading();
    // Raises again the failure that the packed rows end with, as the failing
    // member raised it: always E_FAIL, its text (if any) in LastExceptionText.
    int32_t BlockFailure();

    // Reads column i as a stream (text for type row 12, else binary) into a
    // list of JavaByteArray chunks in stream order; total is the sum of their
    // lengths. A null stream is S_OK with no list. The caller frees the list
    // with FreeStreamChunks.
    int32_t ReadStreamColumn(int column, int type_row, uint32_t* total, PtrList** chunks);
    // Frees every chunk and the list; sets the caller's pointer to null.
    static void FreeStreamChunks(PtrList** chunks);

    JavaRef Class;            // held class LcjdbcRowSet
    JavaRef Object;           // held Java row set
    char* LastExceptionText;  // JavaErrorText of the last failed call, or null; owned
    // The size (terminator included) the last text read needed when it did
    // not fit its buffer, kTextHasNoUtf8Form when it could not be converted,
    // else 0.
    int LastTextTooLong;
    dbi::FetchBlockState* Block;  // rows packed for the fetch and not yet served, or null; owned
};

#endif
