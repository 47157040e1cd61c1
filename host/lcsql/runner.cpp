// The requests lcsql sends for each statement.
#include "runner.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "dbi/requests/dispatcher.h"
#include "row_pipe.h"
#include "statements.h"
#include "platform/console.h"
#include "platform/env.h"
#include "platform/pump.h"
#include "runcore/dbparm.h"
#include "runcore/catalog_records.h"
#include "runcore/descriptor_list.h"
#include "runcore/heap.h"
#include "runcore/list.h"

namespace lcsql {

namespace {

// The request codes lcsql sends.
enum : uint32_t {
    kRequestPrepare = 2,
    kRequestDisconnect = 4,
    kRequestExecuteDescribe = 22,
    kRequestColumnCount = 53,
    kRequestFetch = 23,
    kRequestTableList = 7,
    kRequestConnect = 35,
    kRequestAffectedRows = 38,
    kRequestProcedureList = 73,
    kRequestExecuteImmediate = 88,
    kRequestExecuteAsync = 102,
    kRequestNextResultSet = 96,
};

// ASCII case-insensitive equality of two names.
bool SameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

// A heap text of a list entry as a printed value ("" for none).
std::string EntryText(const char* text) { return text ? text : ""; }

// ReturnCode at the end of rows.
constexpr int32_t kEndOfRows = 1;
// ReturnCode of a next-result-set request when the statement gave no more.
constexpr int32_t kNoMoreResults = 3;

// Rows of a FETCH from a cursor. The first asks for kCursorRows; each
// further one for as many rows as kCursorBlockBytes of values hold at the
// size of the rows so far, kCursorRows to kMostCursorRows: a block stays
// small in the driver, and rows of a few bytes travel in few round trips.
constexpr long kCursorRows = 1000;
constexpr long kMostCursorRows = 20000;
constexpr std::size_t kCursorBlockBytes = 4 << 20;

// One described column and the variables the fetch fills.
struct BoundColumn {
    ColumnDescriptor* descriptor = nullptr;  // the interface's description (the block's list owns it)
    std::vector<char> data;                  // the column's variable
    int32_t indicator = 0;                   // -1 for SQL NULL after a fetch
};

}  // namespace

// One result being printed: the variables bound to its columns, the
// printer, the thread that prints the rows, and the values of a row.
struct Runner::ResultRead {
    std::vector<std::unique_ptr<BoundColumn>> columns;  // the variables, one per column
    std::unique_ptr<ResultPrinter> printer;             // made by the first describe
    std::unique_ptr<RowPipe> pipe;                      // prints the rows into the printer; made with it
    std::vector<FetchedValue> values;                   // the values of the row being fetched
    std::size_t bytes = 0;                              // bytes of the values fetched
    long rows = 0;                                      // rows fetched
};

Runner::Runner(const Options& options, OutputSink& out, std::ostream& err)
    : options_(options), out_(out), err_(err), block_(lchost_block_create(nullptr)) {}

Runner::~Runner() {
    if (!block_) return;
    if (connected_) {
        block_->RequestCode = kRequestDisconnect;
        LC_DB_Rout(block_);
    }
    rtDbFreeDescriptorList(block_);
    lchost_block_free(block_);
}

void Runner::PrintError() {
    // The results printed so far go out first, so a terminal shows the two in order.
    if (pipe_) pipe_->Finish();
    out_.Flush();
    err_ << ErrorLine(block_->ErrorText, block_->SqlCode, block_->ReturnCode, context_) << std::endl;
}

bool Runner::Request(uint32_t code) {
    block_->RequestCode = code;
    LC_DB_Rout(block_);
    if (block_->ReturnCode == 0) return true;
    if (code == kRequestFetch && block_->ReturnCode == kEndOfRows) return true;
    if (code == kRequestNextResultSet && block_->ReturnCode == kNoMoreResults) return true;
    if (!quiet_) PrintError();
    return false;
}

bool Runner::Connect() {
    if (!block_) {
        err_ << "error: out of memory" << std::endl;
        return false;
    }
    lchost_block_add_dbparm(block_, "Driver", options_.driver.c_str(), 0);
    lchost_block_add_dbparm(block_, "URL", options_.url.c_str(), 0);
    // Values print whole: trailing blanks are kept unless the user asks
    // for the interface's trimming.
    bool trimGiven = false;
    for (const DbParmSetting& parm : options_.dbparms) {
        lchost_block_add_dbparm(block_, parm.name.c_str(), parm.isNumber ? nullptr : parm.text.c_str(),
                                parm.number);
        if (SameName(parm.name, "TrimSpaces")) trimGiven = true;
    }
    if (!trimGiven) lchost_block_add_dbparm(block_, "TrimSpaces", "no", 0);
    std::string user = options_.user;
    std::string password;
    if (!options_.passwordEnv.empty() && !plat::GetEnv(options_.passwordEnv.c_str(), password)) {
        err_ << "error: the variable " << options_.passwordEnv << " holding the password is not set"
             << std::endl;
        return false;
    }
    block_->LogId = user.empty() ? nullptr : &user[0];
    block_->LogPass = password.empty() ? nullptr : &password[0];
    // Commands run asynchronously when the DBParm Async is given as 1; the
    // catalog tables are never made in the user's database.
    async_ = false;
    for (const DbParmSetting& parm : options_.dbparms)
        if (SameName(parm.name, "Async")) async_ = parm.isNumber ? parm.number != 0 : parm.text.rfind('1', 0) == 0;
    block_->AsyncAllowed = async_ ? 1 : 0;
    block_->NoCatalog = 1;
    bool ok = Request(kRequestConnect);
    // The texts end here: the block must not point at them.
    for (auto& c : password) c = '\0';
    block_->LogId = nullptr;
    block_->LogPass = nullptr;
    if (!ok) return false;
    connected_ = true;
    // PostgreSQL's driver reads a whole result before handing over its
    // first row unless the result comes from a cursor in a transaction.
    cursorReads_ = options_.url.rfind("jdbc:postgresql:", 0) == 0;
    // Its driver's text of a bytea is the hex form psql prints.
    binaryAsText_ = cursorReads_;
    // A SQLite column holds any integer, whatever its declared type, its
    // REAL is 8 bytes, and its dates and times are what was stored (a text
    // its driver's date would cut or refuse: '2024-02-29 10:11:12' in a
    // DATETIME column); a MariaDB or MySQL UNSIGNED column holds values
    // past the signed range its driver describes (TINYINT UNSIGNED even
    // under the plain name).
    bool sqlite = options_.url.rfind("jdbc:sqlite:", 0) == 0;
    wideIntegers_ = sqlite || options_.url.rfind("jdbc:mariadb:", 0) == 0 || options_.url.rfind("jdbc:mysql:", 0) == 0;
    doubleReals_ = textDates_ = sqlite;
    // SQLite counts the rows that INSERT, UPDATE, DELETE and REPLACE change;
    // its driver answers any other statement with the count of the last of
    // them (CREATE VIEW after an insert of two rows: 2).
    countsOfDmlOnly_ = sqlite;
    // The VM exists now and has installed its own handlers: take Ctrl+C,
    // both as the host's interrupt flag and as a Ctrl+C typed to the wait
    // of an asynchronous execute.
    plat::CatchInterrupt();
    plat::MapInterruptToCtrlC();
    return true;
}

bool Runner::Run(const Statement& statement, const std::string& where) {
    interrupted_ = false;
    context_ = where + ":" + std::to_string(statement.line) + ": statement " + std::to_string(statement.number) +
               " (" + StatementHeadline(statement.text) + ")";
    bool ok;
    if (statement.isCommand) {
        std::string error;
        if (restricted_.Take(statement.text, &error)) {
            ok = error.empty();
        } else if (restricted_.On()) {
            ok = false;
            error = "no command runs inside the restricted mode of a \\restrict, until its \\unrestrict";
        } else {
            ListCommand command;
            ok = ParseListCommand(statement.text, &command, &error) && List(command);
        }
        if (!error.empty()) err_ << "error: " << context_ << ": " << error << std::endl;
        context_.clear();
        return ok;
    }
    std::string why = statement.refusal;
    if (!why.empty() || !CheckStatementText(statement.text, &why)) {
        out_.Flush();
        err_ << "error: " << context_ << ": not run: " << why << std::endl;
        context_.clear();
        return false;
    }
    bool read = false;
    if (cursorReads_ && !userTransaction_) ok = ReadThroughCursor(statement.text, &read);
    if (!read) ok = RunStatement(statement.text);
    if (ok) FollowTransaction(statement.text);
    block_->SqlText = nullptr;
    context_.clear();
    return ok;
}

bool Runner::RunStatement(const std::string& text) {
    sqlText_ = text;
    block_->SqlText = &sqlText_[0];
    bool ok = Execute() && Request(kRequestColumnCount);
    if (ok && block_->ResultValue != 0) {
        ok = PrintResult();
        if (ok) ok = PrintFurtherResults();
    } else if (ok) {
        ok = Request(kRequestAffectedRows);
        if (ok && !options_.csv) {
            long long rows = static_cast<long long>(static_cast<intptr_t>(block_->ResultValue));
            if (countsOfDmlOnly_ && !ChangesRows(text)) rows = 0;
            out_.Buffer() += std::to_string(rows) + (rows == 1 ? " row affected\n" : " rows affected\n");
            out_.Flush();
        }
    }
    return ok;
}

bool Runner::ChangesRows(const std::string& text) {
    // A WITH leads to one of them too (a WITH that selects gives rows).
    std::vector<std::string> words = LeadingWords(text, 1);
    return !words.empty() && (words[0] == "insert" || words[0] == "update" || words[0] == "delete" ||
                              words[0] == "replace" || words[0] == "with");
}

bool Runner::PrintFurtherResults() {
    // Each further result, as a CALL of a MariaDB or MySQL routine that
    // selects twice gives, prints after the one before, as the databases'
    // clients print them; the interface describes the result it moved to
    // without running the statement again. A driver that cannot tell is
    // taken to have none.
    for (;;) {
        quiet_ = true;
        bool asked = Request(kRequestNextResultSet);
        quiet_ = false;
        if (!asked || block_->ReturnCode == kNoMoreResults) return true;
        if (!PrintResult()) return false;
    }
}

void Runner::FollowTransaction(const std::string& text) {
    std::vector<std::string> words = LeadingWords(text, 2);
    if (words.empty()) return;
    const std::string& first = words[0];
    bool second = words.size() > 1;
    if (first == "begin" || (first == "start" && second && words[1] == "transaction")) userTransaction_ = true;
    if (first == "commit" || first == "end" || first == "abort" ||
        (first == "rollback" && !(second && words[1] == "to")) ||
        (first == "prepare" && second && words[1] == "transaction"))
        userTransaction_ = false;
}

bool Runner::RunInternal(const std::string& text, bool quiet) {
    internalText_ = text;
    block_->SqlText = &internalText_[0];
    quiet_ = quiet;
    bool ok = Execute();
    quiet_ = false;
    return ok;
}

bool Runner::ReadThroughCursor(const std::string& text, bool* read) {
    *read = false;
    std::vector<std::string> words = LeadingWords(text, 1);
    if (words.empty() || (words[0] != "select" && words[0] != "values" && words[0] != "table" && words[0] != "with"))
        return false;
    // A text the cursor does not take (SELECT ... INTO, a WITH that changes
    // data, a syntax error) fails at the DECLARE, before anything ran: the
    // statement then runs as any other, once.
    if (!RunInternal("begin", true)) return false;
    if (!RunInternal("declare lcsql_cursor no scroll cursor for " + text, true)) {
        RunInternal("rollback", true);
        return false;
    }
    *read = true;
    ResultRead result;
    bool ok = true;
    long asked = kCursorRows;
    for (long rows = asked; ok && rows == asked;) {
        if (result.rows > 0) {
            // The rows printed so far tell the size of a row.
            std::size_t perRow = result.bytes / static_cast<std::size_t>(result.rows) + 1;
            std::size_t fit = std::min(kCursorBlockBytes / perRow, static_cast<std::size_t>(kMostCursorRows));
            asked = std::max(static_cast<long>(fit), kCursorRows);
        }
        ok = RunInternal("fetch forward " + std::to_string(asked) + " from lcsql_cursor", false) &&
             Request(kRequestColumnCount) && Describe(&result) && FetchRows(&result, &rows);
    }
    EndResult(&result, ok);
    if (ok) return RunInternal("close lcsql_cursor", false) && RunInternal("commit", false);
    RunInternal("rollback", true);
    return false;
}

bool Runner::Execute() {
    // Run as a text, as the database's own tools send it: a '?' in it (an
    // operator of PostgreSQL's json types) is no parameter.
    if (!async_) return Request(kRequestExecuteImmediate);
    // Prepared and executed asynchronously: a Ctrl+C cancels it.
    if (!Request(kRequestPrepare)) return false;
    if (Request(kRequestExecuteAsync)) return true;
    if (plat::InterruptRequested()) interrupted_ = true;
    return false;
}

namespace {

// java.sql.Types code of BIGINT.
constexpr int32_t kJdbcBigint = -5;

// True for the java.sql.Types codes of binary values (BINARY, VARBINARY,
// LONGVARBINARY, BLOB).
bool IsBinaryJdbcType(int32_t code) { return code == -2 || code == -3 || code == -4 || code == 2004; }
// Digits the run-time's decimal carries.
constexpr int32_t kDecimalDigits = 18;
// Room of a value read as text when the column tells no bound: the longest
// text the interface reads.
constexpr int32_t kUnboundedDecimalText = 32767 + 1;


// Digits a decimal column's values may need: its precision, or its scale
// when that is larger (0.0000000000000000001 is precision 1, scale 19), or
// the precision and the zeros of a negative scale (1E+300); 0 when unknown.
long DecimalDigitsNeeded(int32_t precision, int32_t scale) {
    if (precision <= 0) return 0;
    if (scale < 0) return static_cast<long>(precision) - scale;
    return std::max<long>(precision, scale);
}

// Reads a column as text when its values may not fit the run-time's decimal
// (a BIGINT's 19 digits, a decimal of more digits or places than 18 or of
// unknown precision) or when the fetch would not fill its variable at all,
// so that every value prints exactly as the driver gives it, never rounded.
// The DbiTypes of the run-time's integer variables.
bool IsIntegerType(int dbiType) {
    switch (dbiType) {
        case 5: case 6: case 11: case 19: case 20: case 22: return true;  // int, short, tinyint, ushort, ulong, long
        default: return false;
    }
}

// DbiType of an 8-byte floating variable, and of a 4-byte one.
constexpr int32_t kDoubleType = 3;
constexpr int32_t kFloatType = 21;

// Room of an integer read as text: "-9223372036854775808" or
// "18446744073709551615", and the terminator.
constexpr int32_t kIntegerText = 21;

// The DbiTypes of the run-time's date, time and date-time variables.
bool IsDateType(int dbiType) { return dbiType == 7 || dbiType == 8 || dbiType == 9; }

// Where the driver's values may not fit the variable of the described type
// (`wideIntegers`, `doubleReals`, `textDates`), integers and dates are read
// as text and REALs as 8-byte values, so that none is wrapped, cut, refused
// or rounded.
void WidenVariable(ColumnDescriptor* d, bool wideIntegers, bool doubleReals, bool textDates) {
    if (wideIntegers && IsIntegerType(d->DbiType)) {
        d->DbiType = 1;
        d->Length = kIntegerText;
    } else if (doubleReals && d->DbiType == kFloatType) {
        d->DbiType = kDoubleType;
    } else if (textDates && IsDateType(d->DbiType)) {
        d->DbiType = 1;
        d->Length = kUnboundedDecimalText;
    }
}

void ChooseVariable(ColumnDescriptor* d) {
    if (!IsFetchedType(d->DbiType)) {
        // The interface leaves these variables as they are (a bit, money,
        // long texts and binaries): their driver's text is read instead.
        d->DbiType = 1;
        d->Length = kUnboundedDecimalText;
        return;
    }
    if (d->DbiType != 4) return;
    // A floating decimal (DECFLOAT) has a precision but no fixed scale: its
    // values may need any number of places.
    bool floating = d->TypeName && SameName(std::string(d->TypeName).substr(0, 8), "DECFLOAT");
    long digits = floating ? 0 : DecimalDigitsNeeded(d->Precision, d->Scale);
    bool wide = d->JdbcType == kJdbcBigint || digits > kDecimalDigits || digits == 0;
    if (!wide) return;
    d->DbiType = 1;
    if (d->JdbcType == kJdbcBigint)
        d->Length = 21;  // "-9223372036854775808" and the terminator
    else if (digits > 0 && digits + 4 < kUnboundedDecimalText)
        // sign, point, a leading zero and the terminator beside the digits
        d->Length = static_cast<int32_t>(digits + 4);
    else
        d->Length = kUnboundedDecimalText;
}

// Bytes after a text's first NUL that are looked at for more of the text.
// The interface gives no length: a NUL inside a text shows only as bytes
// other than zero after it. Looking at the whole of a variable of an
// unbounded column (32 KiB) for every value would slow the fetch of such
// columns by half; a window of 1 KiB costs little and leaves out only a
// text with more than 1024 NULs in a row (or NULs at its end, which no
// variable shows).
constexpr std::size_t kNulWindow = 1024;

// True when a fetched text holds a NUL byte before its end: the variable
// holds more than zeros after its first NUL. The fetch has just written the
// variable (the text, then zeros), so its words are read from the cache,
// OR-ed in one loop the compiler widens.
bool HoldsNulInside(const std::vector<char>& data) {
    const char* begin = data.data();
    const char* nul = static_cast<const char*>(std::memchr(begin, 0, data.size()));
    if (!nul) return false;
    const char* at = nul + 1;
    std::size_t left = std::min(static_cast<std::size_t>(begin + data.size() - at), kNulWindow);
    uint64_t any = 0;
    std::size_t words = left / sizeof any;
    for (std::size_t i = 0; i < words; ++i) {
        uint64_t w;
        std::memcpy(&w, at + i * sizeof w, sizeof w);
        any |= w;
    }
    for (std::size_t i = words * sizeof any; i < left; ++i) any |= static_cast<unsigned char>(at[i]);
    return any != 0;
}

}  // namespace

bool Runner::Describe(ResultRead* read) {
    if (!Request(kRequestExecuteDescribe)) return false;
    std::vector<ColumnDescriptor*> described;
    for (void* record = lcstg_list_first(block_->DescriptorList); record;
         record = lcstg_list_next(block_->DescriptorList))
        described.push_back(static_cast<ColumnDescriptor*>(record));
    bool first = !read->printer;
    if (!first && described.size() != read->columns.size()) {
        err_ << "error: " << context_ << ": the columns changed between two blocks of rows" << std::endl;
        return false;
    }
    std::vector<ResultColumn> headings;
    for (std::size_t i = 0; i < described.size(); ++i) {
        ColumnDescriptor* d = described[i];
        ResultColumn heading;
        heading.name = d->Name ? d->Name : "";
        heading.rightAligned = IsNumericType(d->DbiType);
        headings.push_back(heading);
        // The interface fetches no bytes: a binary value reaches lcsql only
        // as its driver's text, which on PostgreSQL is the bytea's hex form
        // (\x41ff42) and elsewhere a decoding of the bytes as text that
        // changes them. Those are refused rather than printed changed.
        if (IsBinaryJdbcType(d->JdbcType) && !binaryAsText_) {
            err_ << "error: " << context_ << ": column " << i + 1 << " (" << heading.name << ") is binary ("
                 << (d->TypeName ? d->TypeName : "binary")
                 << "); this driver gives its bytes only as a text that changes them, so lcsql does not print it"
                    " (cast it to a text of its hex digits in the query)"
                 << std::endl;
            return false;
        }
        ChooseVariable(d);
        WidenVariable(d, wideIntegers_, doubleReals_, textDates_);
        if (first) read->columns.push_back(std::make_unique<BoundColumn>());
        BoundColumn& column = *read->columns[i];
        column.descriptor = d;
        std::size_t size = static_cast<std::size_t>(VariableSize(d->DbiType, d->Length));
        if (column.data.size() < size) column.data.assign(size, 0);
        d->DataAddress = column.data.data();
        d->IndicatorAddress = &column.indicator;
    }
    if (first) {
        if (options_.csv)
            read->printer = std::make_unique<CsvPrinter>(out_);
        else
            read->printer = std::make_unique<TablePrinter>(out_);
        read->values.resize(read->columns.size());
        if (!read->columns.empty()) read->printer->Begin(headings);
        read->pipe = std::make_unique<RowPipe>(*read->printer, out_);
        pipe_ = read->pipe.get();
    }
    return true;
}

bool Runner::FetchRows(ResultRead* read, long* rows) {
    *rows = 0;
    if (read->columns.empty()) return true;  // a result without columns prints nothing
    std::vector<FetchedValue>& values = read->values;
    for (;;) {
        if (plat::InterruptRequested()) {
            interrupted_ = true;
            return false;
        }
        if (!Request(kRequestFetch)) return false;
        if (block_->ReturnCode == kEndOfRows) return true;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const BoundColumn& column = *read->columns[i];
            FetchedValue& v = values[i];
            if (column.indicator != -1 && IsTextType(column.descriptor->DbiType) && HoldsNulInside(column.data)) {
                if (pipe_) pipe_->Finish();
                out_.Flush();
                err_ << "error: " << context_ << ": column " << i + 1 << " ("
                     << (column.descriptor->Name ? column.descriptor->Name : "") << ") of row " << read->rows + 1
                     << " holds a NUL byte, which cuts its text: the value is not printed" << std::endl;
                return false;
            }
            v.dbiType = column.descriptor->DbiType;
            v.scale = column.descriptor->Scale;
            v.data = column.indicator == -1 ? nullptr : column.data.data();
            v.size = static_cast<int>(column.data.size());
        }
        ++read->rows;
        read->bytes += read->pipe->Add(values);
        ++*rows;
        if (read->pipe->Failed()) return false;
    }
}

void Runner::EndResult(ResultRead* read, bool ok) {
    if (read->pipe) read->pipe->Finish();
    pipe_ = nullptr;
    if (read->printer && !read->columns.empty() && !out_.Failed()) read->printer->End(ok);
    // The variables end with this statement: the descriptors must not point at them.
    for (auto& column : read->columns) {
        column->descriptor->DataAddress = nullptr;
        column->descriptor->IndicatorAddress = nullptr;
    }
    if (interrupted_) err_ << "error: " << context_ << ": interrupted" << std::endl;
}

bool Runner::PrintResult() {
    ResultRead read;
    if (!Describe(&read)) return false;
    long rows = 0;
    bool ok = FetchRows(&read, &rows);
    EndResult(&read, ok);
    return ok;
}

void Runner::PrintList(const std::vector<ResultColumn>& headings, const std::vector<std::vector<Cell>>& rows) {
    std::unique_ptr<ResultPrinter> printer;
    if (options_.csv)
        printer = std::make_unique<CsvPrinter>(out_);
    else
        printer = std::make_unique<TablePrinter>(out_);
    printer->Begin(headings);
    for (const auto& row : rows) printer->Row(row);
    printer->End(true);
}

bool Runner::List(const ListCommand& command) {
    return command.kind == ListKind::kTables ? ListTables(command) : ListProcedures(command);
}

bool Runner::ListTables(const ListCommand& command) {
    // Every table: the patterns are matched here, since the request takes a
    // name literally.
    block_->SqlText = nullptr;
    block_->OwnerName = nullptr;
    if (!Request(kRequestTableList)) return false;
    auto* list = reinterpret_cast<RuntimeList*>(block_->ResultValue);
    block_->ResultValue = 0;
    std::vector<std::vector<Cell>> rows;
    for (void* record = lcstg_list_first(list); record; record = lcstg_list_next(list)) {
        auto* entry = static_cast<TableEntry*>(record);
        std::string owner = EntryText(entry->Owner);
        std::string name(entry->Name, strnlen(entry->Name, sizeof entry->Name));
        uint32_t isView = entry->IsView;
        uint32_t isSystem = entry->IsSystem;
        if (MatchesPattern(command.ownerPattern, owner) && MatchesPattern(command.namePattern, name)) {
            std::string type = std::string(isSystem ? "SYSTEM " : "") + (isView ? "VIEW" : "TABLE");
            rows.push_back({Cell(owner), Cell(name), Cell(type)});
        }
        // The list is the host's now: its texts go back to the heap.
        lcstg_free(block_->HeapHandle, entry->Owner);
        lcstg_free(block_->HeapHandle, entry->Comment);
        entry->Owner = nullptr;
        entry->Comment = nullptr;
    }
    if (list) lcstg_list_free_all(list);
    PrintList({{"owner", false}, {"name", false}, {"type", false}}, rows);
    return true;
}

bool Runner::ListProcedures(const ListCommand& command) {
    if (!Request(kRequestProcedureList)) return false;
    auto* list = reinterpret_cast<RuntimeList*>(block_->ResultValue);
    block_->ResultValue = 0;
    std::vector<std::vector<Cell>> rows;
    for (void* record = lcstg_list_first(list); record; record = lcstg_list_next(list)) {
        auto* entry = static_cast<ProcedureEntry*>(record);
        std::string owner = EntryText(entry->Owner);
        std::string name(entry->Name, strnlen(entry->Name, sizeof entry->Name));
        if (MatchesPattern(command.ownerPattern, owner) && MatchesPattern(command.namePattern, name))
            rows.push_back({Cell(owner), Cell(name)});
        lcstg_free(block_->HeapHandle, entry->Owner);
        entry->Owner = nullptr;
    }
    if (list) lcstg_list_free_all(list);
    PrintList({{"owner", false}, {"name", false}}, rows);
    return true;
}

}  // namespace lcsql
