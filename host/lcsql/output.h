// What lcsql prints: fetched values as text, results as an aligned table or
// as CSV, and error lines.
#ifndef LC_HOST_LCSQL_OUTPUT_H
#define LC_HOST_LCSQL_OUTPUT_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lcsql {

// What a column whose type the interface does not fetch prints.
extern const char kNotFetched[];  // "<not fetched>"

// Room a variable of `dbiType` needs for a fetch, given the described Length.
int VariableSize(int dbiType, int length);

// The text of one fetched, non-NULL value held in `data` (the run-time
// variable of the column): integers in decimal, decimals as plain text with
// the column's `scale`, floating values in the shortest form that reads back
// to the same value (NaN, Infinity, -Infinity as the databases write them),
// dates YYYY-MM-DD, times HH:MM:SS, date-times
// YYYY-MM-DD HH:MM:SS, texts as they are (up to their terminator within
// `size` bytes). Types the interface does not fetch give kNotFetched.
std::string FormatValue(int dbiType, int scale, const void* data, int size);
// The same text, appended to `out`.
void AppendValue(std::string* out, int dbiType, int scale, const void* data, int size);

// True for the DbiTypes whose variables the interface's fetch fills (the
// ones FormatValue prints); false for those it leaves alone.
bool IsFetchedType(int dbiType);

// True for the DbiTypes printed right-aligned (numbers).
bool IsNumericType(int dbiType);

// True for the DbiTypes whose variables hold a text up to a terminator.
bool IsTextType(int dbiType);

// The shortest decimal forms that read back to the same value.
std::string ShortestDouble(double value);
std::string ShortestFloat(float value);

// A CSV field as RFC 4180 writes it: quoted (quotes doubled) when it holds a
// comma, a quote, a CR or a LF, or starts or ends with a blank; as it is
// otherwise.
std::string CsvField(const std::string& text);
// The same field, appended to `out`.
void AppendCsvField(std::string* out, const std::string& text);

// The error line of a failed request: "error: ErrorText [SqlCode S,
// ReturnCode R]", line breaks inside the text turned into blanks; with a
// `context` (which statement failed) "error: context: ErrorText [...]".
std::string ErrorLine(const char* errorText, int32_t sqlCode, int32_t returnCode,
                      const std::string& context = std::string());

// One result's column headings and how to align them.
struct ResultColumn {
    std::string name;           // the column heading
    bool rightAligned = false;  // numbers are aligned to the right
};

// A printed value: none for SQL NULL.
typedef std::optional<std::string> Cell;

// Where printed text goes: collected in one buffer and written a block at a
// time. After a failed write nothing more is written and Failed() says so.
class OutputSink {
public:
    // Bytes collected before a block is written.
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    virtual ~OutputSink() = default;
    // The buffer printers append to.
    std::string& Buffer() { return buffer_; }
    // Writes the buffer once it holds a block; false once a write failed.
    bool FlushIfFull() { return buffer_.size() < kBlockBytes ? !failed_ : Flush(); }
    // Writes what the buffer holds; false once a write failed.
    bool Flush();
    bool Failed() const { return failed_; }

protected:
    // Writes the bytes; false when they could not all be written.
    virtual bool WriteBytes(const char* data, std::size_t size) = 0;

private:
    std::string buffer_;   // text not written yet
    bool failed_ = false;  // a write failed: the output is lost from here on
};

// A sink that keeps everything in a text (tests, lists).
class StringSink : public OutputSink {
public:
    std::string text;  // everything written

protected:
    bool WriteBytes(const char* data, std::size_t size) override {
        text.append(data, size);
        return true;
    }
};

// One fetched value as its run-time variable holds it (see FormatValue).
struct FetchedValue {
    int dbiType = 0;             // the variable's DbiType
    int scale = 0;               // the column's scale, for decimals
    const void* data = nullptr;  // the variable; null for SQL NULL
    int size = 0;                // bytes of the variable
};

// Prints one result: the header, its rows, and (in the table form) a row
// count. `complete` false says the rows stopped early (a failed fetch).
class ResultPrinter {
public:
    virtual ~ResultPrinter() = default;
    virtual void Begin(const std::vector<ResultColumn>& columns) = 0;
    virtual void Row(const std::vector<Cell>& cells) = 0;
    // Prints a row of fetched values as Row prints their texts; answers the
    // bytes of those texts.
    virtual std::size_t FetchedRow(const std::vector<FetchedValue>& values);
    virtual void End(bool complete) = 0;

private:
    std::vector<Cell> cells_;  // the texts of the row being printed
};

// RFC 4180 CSV: a header line, then one line per row (CRLF line ends), a
// NULL as an empty field; nothing else. Rows are written as they come.
class CsvPrinter : public ResultPrinter {
public:
    explicit CsvPrinter(OutputSink& out) : out_(out) {}
    void Begin(const std::vector<ResultColumn>& columns) override;
    void Row(const std::vector<Cell>& cells) override;
    // Formats each value straight into the output, without a text per cell.
    std::size_t FetchedRow(const std::vector<FetchedValue>& values) override;
    void End(bool complete) override;

private:
    OutputSink& out_;  // where the CSV goes
};

// An aligned table: headings, a rule, the rows with columns padded to the
// widest value (counted in characters) of the first block of rows, NULL
// printed as "NULL", and a line "(N rows)". Only that first block is kept
// in memory: later rows are written as they come with the same widths (a
// wider value makes its line longer), so a large result is not held whole.
class TablePrinter : public ResultPrinter {
public:
    // Rows measured before the table is written.
    static constexpr std::size_t kMeasuredRows = 1000;

    explicit TablePrinter(OutputSink& out, std::size_t measuredRows = kMeasuredRows)
        : out_(out), measuredRows_(measuredRows) {}
    void Begin(const std::vector<ResultColumn>& columns) override;
    void Row(const std::vector<Cell>& cells) override;
    void End(bool complete) override;

private:
    // Measures the kept rows and writes the headings, the rule and those rows.
    void WriteHead();
    // Writes one row with the measured widths.
    void WriteRow(const std::vector<Cell>& cells);

    OutputSink& out_;                      // where the table goes
    std::size_t measuredRows_;             // rows kept to measure the widths
    std::vector<ResultColumn> columns_;    // the headings
    std::vector<std::vector<Cell>> rows_;  // the first rows, until the head is written
    std::vector<std::size_t> widths_;      // the measured widths, once the head is written
    bool headWritten_ = false;             // the head and the kept rows are out
    std::size_t count_ = 0;                // rows printed so far
};

// Number of characters of a UTF-8 text (bytes that start a character).
std::size_t DisplayWidth(const std::string& text);

}  // namespace lcsql

#endif
