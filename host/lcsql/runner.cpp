// The requests lcsql sends for each statement.
#include "runner.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "dbi/core/dispatcher.h"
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
    kRequestExecute = 5,
    kRequestExecuteDescribe = 22,
    kRequestColumnCount = 53,
    kRequestFetch = 23,
    kRequestTableList = 7,
    kRequestConnect = 35,
    kRequestAffectedRows = 38,
    kRequestProcedureList = 73,
    kRequestExecuteAsync = 102,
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

// One described column and the variables the fetch fills.
struct BoundColumn {
    ColumnDescriptor* descriptor = nullptr;  // the interface's description (the block's list owns it)
    std::vector<char> data;                  // the column's variable
    int32_t indicator = 0;                   // -1 for SQL NULL after a fetch
};

}  // namespace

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
    out_.Flush();
    err_ << ErrorLine(block_->ErrorText, block_->SqlCode, block_->ReturnCode, context_) << std::endl;
}

bool Runner::Request(uint32_t code) {
    block_->RequestCode = code;
    LC_DB_Rout(block_);
    if (block_->ReturnCode == 0) return true;
    if (code == kRequestFetch && block_->ReturnCode == kEndOfRows) return true;
    PrintError();
    return false;
}

bool Runner::Connect() {
    if (!block_) {
        err_ << "error: out of memory" << std::endl;
        return false;
    }
    lchost_block_add_dbparm(block_, "Driver", options_.driver.c_str(), 0);
    lchost_block_add_dbparm(block_, "URL", options_.url.c_str(), 0);
    for (const DbParmSetting& parm : options_.dbparms)
        lchost_block_add_dbparm(block_, parm.name.c_str(), parm.isNumber ? nullptr : parm.text.c_str(),
                                parm.number);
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
        ListCommand command;
        std::string error;
        ok = ParseListCommand(statement.text, &command, &error);
        if (ok)
            ok = List(command);
        else
            err_ << "error: " << context_ << ": " << error << std::endl;
        context_.clear();
        return ok;
    }
    std::string why;
    if (!CheckStatementText(statement.text, &why)) {
        out_.Flush();
        err_ << "error: " << context_ << ": not run: " << why << std::endl;
        context_.clear();
        return false;
    }
    sqlText_ = statement.text;
    block_->SqlText = &sqlText_[0];
    ok = Request(kRequestPrepare) && Execute() && Request(kRequestColumnCount);
    if (ok && block_->ResultValue != 0) {
        ok = PrintResult();
    } else if (ok) {
        ok = Request(kRequestAffectedRows);
        if (ok && !options_.csv) {
            long long rows = static_cast<long long>(static_cast<intptr_t>(block_->ResultValue));
            out_.Buffer() += std::to_string(rows) + (rows == 1 ? " row affected\n" : " rows affected\n");
            out_.Flush();
        }
    }
    block_->SqlText = nullptr;
    context_.clear();
    return ok;
}

bool Runner::Execute() {
    if (!async_) return Request(kRequestExecute);
    // Executed asynchronously: a Ctrl+C cancels it.
    if (Request(kRequestExecuteAsync)) return true;
    if (plat::InterruptRequested()) interrupted_ = true;
    return false;
}

namespace {

// java.sql.Types code of BIGINT.
constexpr int32_t kJdbcBigint = -5;
// Digits the run-time's decimal carries.
constexpr int32_t kDecimalDigits = 18;
// Room of a decimal read as text when the column tells no precision: the
// longest text the interface reads.
constexpr int32_t kUnboundedDecimalText = 32767 + 1;

// Reads a column as text when its values may not fit the run-time's decimal
// (a BIGINT's 19 digits, a decimal of more than 18 digits or of unknown
// precision), so that every value prints exactly as the driver gives it.
void ChooseVariable(ColumnDescriptor* d) {
    if (d->DbiType != 4) return;
    int32_t precision = d->Precision;
    bool wide = d->JdbcType == kJdbcBigint || precision > kDecimalDigits || precision <= 0;
    if (!wide) return;
    d->DbiType = 1;
    if (d->JdbcType == kJdbcBigint)
        d->Length = 21;  // "-9223372036854775808" and the terminator
    else  // sign, point, a leading zero and the terminator beside the digits
        d->Length = precision > 0 ? precision + 4 : kUnboundedDecimalText;
}

}  // namespace

bool Runner::PrintResult() {
    if (!Request(kRequestExecuteDescribe)) return false;

    std::vector<std::unique_ptr<BoundColumn>> columns;
    std::vector<ResultColumn> headings;
    for (void* record = lcstg_list_first(block_->DescriptorList); record;
         record = lcstg_list_next(block_->DescriptorList)) {
        auto column = std::make_unique<BoundColumn>();
        column->descriptor = static_cast<ColumnDescriptor*>(record);
        ResultColumn heading;
        heading.name = column->descriptor->Name ? column->descriptor->Name : "";
        heading.rightAligned = IsNumericType(column->descriptor->DbiType);
        ChooseVariable(column->descriptor);
        int dbiType = column->descriptor->DbiType;
        column->data.assign(static_cast<std::size_t>(VariableSize(dbiType, column->descriptor->Length)), 0);
        column->descriptor->DataAddress = column->data.data();
        column->descriptor->IndicatorAddress = &column->indicator;
        headings.push_back(heading);
        columns.push_back(std::move(column));
    }
    if (columns.empty()) return true;  // a result without columns prints nothing

    std::unique_ptr<ResultPrinter> printer;
    if (options_.csv)
        printer = std::make_unique<CsvPrinter>(out_);
    else
        printer = std::make_unique<TablePrinter>(out_);
    printer->Begin(headings);
    bool ok = true;
    std::vector<Cell> cells(columns.size());
    for (;;) {
        if (plat::InterruptRequested()) {
            interrupted_ = true;
            ok = false;
            break;
        }
        if (!Request(kRequestFetch)) {
            ok = false;
            break;
        }
        if (block_->ReturnCode == kEndOfRows) break;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const BoundColumn& column = *columns[i];
            if (column.indicator == -1) {
                cells[i].reset();
                continue;
            }
            if (!cells[i]) cells[i].emplace();
            cells[i]->clear();
            AppendValue(&*cells[i], column.descriptor->DbiType, column.descriptor->Scale, column.data.data(),
                        static_cast<int>(column.data.size()));
        }
        printer->Row(cells);
        if (out_.Failed()) {
            ok = false;
            break;
        }
    }
    if (!out_.Failed()) printer->End(ok);
    // The variables end with this statement: the descriptors must not point at them.
    for (auto& column : columns) {
        column->descriptor->DataAddress = nullptr;
        column->descriptor->IndicatorAddress = nullptr;
    }
    if (interrupted_) err_ << "error: " << context_ << ": interrupted" << std::endl;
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
