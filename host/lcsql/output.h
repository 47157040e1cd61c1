// What lcsql prints: fetched values as text, results as an aligned table or
// as CSV, and error lines.
#ifndef LC_HOST_LCSQL_OUTPUT_H
#define LC_HOST_LCSQL_OUTPUT_H

#include <cstdint>
#include <optional>
#include <ostream>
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
// to the same value, dates YYYY-MM-DD, times HH:MM:SS, date-times
// YYYY-MM-DD HH:MM:SS, texts as they are (up to their terminator within
// `size` bytes). Types the interface does not fetch give kNotFetched.
std::string FormatValue(int dbiType, int scale, const void* data, int size);

// True for the DbiTypes printed right-aligned (numbers).
bool IsNumericType(int dbiType);

// The shortest decimal forms that read back to the same value.
std::string ShortestDouble(double value);
std::string ShortestFloat(float value);

// A CSV field as RFC 4180 writes it: quoted (quotes doubled) when it holds a
// comma, a quote, a CR or a LF, or starts or ends with a blank; as it is
// otherwise.
std::string CsvField(const std::string& text);

// The error line of a failed statement: "error: ErrorText [SqlCode S,
// ReturnCode R]", line breaks inside the text turned into blanks.
std::string ErrorLine(const char* errorText, int32_t sqlCode, int32_t returnCode);

// One result's column headings and how to align them.
struct ResultColumn {
    std::string name;           // the column heading
    bool rightAligned = false;  // numbers are aligned to the right
};

// A printed value: none for SQL NULL.
typedef std::optional<std::string> Cell;

// Prints one result: the header, its rows, and (in the table form) a row count.
class ResultPrinter {
public:
    virtual ~ResultPrinter() = default;
    virtual void Begin(const std::vector<ResultColumn>& columns) = 0;
    virtual void Row(const std::vector<Cell>& cells) = 0;
    virtual void End() = 0;
};

// RFC 4180 CSV: a header line, then one line per row (CRLF line ends), a
// NULL as an empty field; nothing else. Rows are written as they come.
class CsvPrinter : public ResultPrinter {
public:
    explicit CsvPrinter(std::ostream& out) : out_(out) {}
    void Begin(const std::vector<ResultColumn>& columns) override;
    void Row(const std::vector<Cell>& cells) override;
    void End() override;

private:
    std::ostream& out_;  // where the CSV goes
};

// An aligned table: headings, a rule, the rows with columns padded to their
// widest value (counted in characters), NULL printed as "NULL", and a line
// "(N rows)". Rows are kept until End, which writes the table.
class TablePrinter : public ResultPrinter {
public:
    explicit TablePrinter(std::ostream& out) : out_(out) {}
    void Begin(const std::vector<ResultColumn>& columns) override;
    void Row(const std::vector<Cell>& cells) override;
    void End() override;

private:
    std::ostream& out_;                       // where the table goes
    std::vector<ResultColumn> columns_;       // the headings
    std::vector<std::vector<Cell>> rows_;     // the rows read so far
};

// Number of characters of a UTF-8 text (bytes that start a character).
std::size_t DisplayWidth(const std::string& text);

}  // namespace lcsql

#endif
