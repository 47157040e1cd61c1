// Pieces the DDL generators share: quoting, error texts, parameter lists,
// the command-buffer writer and the token-driven statement loop.
#ifndef LC_DBI_SCHEMA_DDL_SUPPORT_H
#define LC_DBI_SCHEMA_DDL_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "dbi/core/ptrlist.h"
#include "dbi/schema/ddl.h"
#include "dbi/schema/syntax.h"
#include "runcore/column_records.h"
#include "runcore/sqlcommand.h"

namespace ddl {

// Size of every work buffer an expansion writes into.
constexpr int32_t kWorkBuffer = 512;

// The text of a fixed char field: up to its first zero or its size.
std::string FieldText(const char* field, std::size_t size);
// The text of a heap text field, "" for none.
inline std::string PointerText(const char* text) { return text != nullptr ? text : ""; }
// ASCII upper case of `text` (other bytes, UTF-8 included, stay as they are).
std::string Upper(std::string text);
// The block's quote character, the name and the quote character again
// (the name alone with QuoteChar 0); upper-cased when `upper`.
std::string Quoted(const TransactionBlock* block, const std::string& name, bool upper);

// ResultValue 0 and ReturnCode 0: the start of every request.
void Begin(TransactionBlock* block);
// ErrorText = `text` (cut at a character boundary), ReturnCode 999.
void Fail(TransactionBlock* block, const std::string& text);

// Parameters of one expansion, owning their records.
class ParameterSet {
public:
    ParameterSet() = default;
    ParameterSet(const ParameterSet&) = delete;
    ParameterSet& operator=(const ParameterSet&) = delete;
    // Adds parameter `name` with one value.
    void Add(const char* name, const std::string& value);
    // Adds an owner parameter: the quoted owner, or for an empty owner a
    // mark that ExpandFlat removes together with the owner dot after it.
    void AddOwner(const char* name, const TransactionBlock* block, const std::string& owner,
                  bool upper);
    // Adds parameter `name` with the values in order (possibly none).
    void AddValues(const char* name, const std::vector<std::string>& values);
    // The list the engine reads.
    PtrList* List() { return &parameters_; }

private:
    std::list<SyntaxValue> values_;          // every value made
    std::list<PtrList> valueLists_;          // one values list per parameter
    std::list<SyntaxParameter> records_;     // the parameter records
    PtrList parameters_;                     // SyntaxParameter pointers in order
};

// A command buffer opened on a block; writes checked against its room.
class CommandWriter {
public:
    explicit CommandWriter(TransactionBlock* block) : block_(block) {}
    // Frees the buffer (without a hand-over).
    ~CommandWriter();
    CommandWriter(const CommandWriter&) = delete;
    CommandWriter& operator=(const CommandWriter&) = delete;

    // Opens the buffer; false when the run-time gives none.
    bool Open(uint32_t segments, uint32_t argumentValue, uint16_t argument4);
    // Copies `text` to the write position and advances it; false (nothing
    // written) when it would leave no room for the terminator.
    bool Put(const std::string& text);
    // Closes the current segment.
    void CloseSegment();
    // Terminates the text, closes the statement and hands it over.
    bool Finish();
    // Starts the next statement at the start of the text area.
    void Reuse();
    // Drops the statement being built.
    void Abort();
    // Bytes of the text area from its start (the statement's whole room).
    std::size_t Room() const;
    // The text written so far in the current statement.
    std::string Written() const;
    // Statement count and handle after the last hand-over.
    int16_t StatementCount() const;
    uint32_t StatementHandle() const;

private:
    TransactionBlock* block_;             // the block the buffer is opened on
    SqlCommandBuffer* buffer_ = nullptr;  // the open buffer, or null
};

// What a token-driven generator adds to the common loop.
struct TokenDrivenRules {
    const char* key;              // template key
    std::string badSyntax;        // text of a missing or malformed template
    std::string nearText;         // prefix of the "near" texts
    bool closeAfterTableName;     // a segment is closed after &TableName
    bool alterColumns;            // a non-repeated element gives one statement per column
    // Writes a statement-level parameter other than &Database, &TableName and
    // &TableOwner: false when it is not one of the generator's.
    std::function<bool(const std::string& name, CommandWriter& writer)> extraParameter;
    // Text of an unrecognised statement-level parameter.
    std::string unknownParameter;
    // Adds the element parameters of one column (the type already looked up:
    // `dataType` holds &DataType).
    std::function<void(ColumnDescriptor* column, const std::string& dataType,
                       ParameterSet& parameters)> elementParameters;
    bool needsType;               // the element looks up the column's type
    bool pendingCreate;           // success marks the statement as the pending CREATE TABLE
};

// Runs the token-driven scheme for `table` with `rules`.
void RunTokenDriven(CLCJdbcSyntax* syntax, TransactionBlock* block, DdlServices* services,
                    TableEntry* table, const TokenDrivenRules& rules);

// &DataType of a column from its driver type ("" when `type` is null).
std::string DataTypeText(const TypeInfoRecord* type, int32_t length, int32_t scale);
// The column's driver type, or null.
const TypeInfoRecord* ColumnType(DdlServices* services, const ColumnDescriptor* column);
// &ColumnName, &DataType, &Null, &NotNull and &Default of a column.
void AddColumnParameters(const TransactionBlock* block, const ColumnDescriptor* column,
                         const std::string& dataType, bool upper, ParameterSet& parameters);

}  // namespace ddl

#endif

namespace ddl {

// Flat expansion of `key` into `text` (at most 510 characters); an empty
// owner given through AddOwner leaves neither itself nor its owner dot.
// False when the template cannot be expanded.
bool ExpandFlat(CLCJdbcSyntax* syntax, const char* key, ParameterSet& parameters,
                std::string& text);

// Expands `key` flat with `parameters` into a 512-byte work buffer and hands
// the text over as one statement of a buffer of `segments` segments opened
// with the block's ArgumentValue and Argument4. Failure: `failText`,
// ReturnCode 999 and no statement. True when the statement was handed over.
bool FlatStatement(CLCJdbcSyntax* syntax, TransactionBlock* block, const char* key,
                   ParameterSet& parameters, const std::string& failText, uint32_t segments);

}  // namespace ddl
