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
    kRequestExecuteDescribe = 22,
    kRequestFetch = 23,
    kRequestTableList = 7,
    kRequestConnect = 35,
    kRequestAffectedRows = 38,
    kRequestProcedureList = 73,
    kRequestExecuteImmediate = 88,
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

Runner::Runner(const Options& options, std::ostream& out, std::ostream& err)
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
    err_ << ErrorLine(block_->ErrorText, block_->SqlCode, block_->ReturnCode) << std::endl;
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

bool Runner::Run(const std::string& statement) {
    interrupted_ = false;
    sqlText_ = statement;
    block_->SqlText = &sqlText_[0];
    bool ok;
    if (IsBackslashCommand(statement)) {
        ListCommand command;
        std::string error;
        ok = ParseListCommand(statement, &command, &error);
        if (ok)
            ok = List(command);
        else
            err_ << "error: " << error << std::endl;
    } else {
        ok = IsQueryStatement(statement) ? RunQuery(statement) : RunOther(statement);
    }
    block_->SqlText = nullptr;
    return ok;
}

bool Runner::RunOther(const std::string&) {
    if (async_) {
        // Prepared and executed asynchronously: a Ctrl+C cancels it.
        if (!Request(kRequestPrepare)) return false;
        if (!Request(kRequestExecuteAsync)) {
            if (plat::InterruptRequested()) interrupted_ = true;
            return false;
        }
    } else if (!Request(kRequestExecuteImmediate)) {
        return false;
    }
    if (!Request(kRequestAffectedRows)) return false;
    if (!options_.csv) {
        long long rows = static_cast<long long>(static_cast<intptr_t>(block_->ResultValue));
        out_ << rows << (rows == 1 ? " row affected" : " rows affected") << std::endl;
    }
    return true;
}

bool Runner::RunQuery(const std::string&) {
    if (!Request(kRequestPrepare)) return false;
    if (!Request(kRequestExecuteDescribe)) return false;

    std::vector<std::unique_ptr<BoundColumn>> columns;
    std::vector<ResultColumn> headings;
    for (void* record = lcstg_list_first(block_->DescriptorList); record;
         record = lcstg_list_next(block_->DescriptorList)) {
        auto column = std::make_unique<BoundColumn>();
        column->descriptor = static_cast<ColumnDescriptor*>(record);
        int dbiType = column->descriptor->DbiType;
        column->data.assign(static_cast<std::size_t>(VariableSize(dbiType, column->descriptor->Length)), 0);
        column->descriptor->DataAddress = column->data.data();
        column->descriptor->IndicatorAddress = &column->indicator;
        ResultColumn heading;
        heading.name = column->descriptor->Name ? column->descriptor->Name : "";
        heading.rightAligned = IsNumericType(dbiType);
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
            if (column.indicator == -1)
                cells[i].reset();
            else
                cells[i] = FormatValue(column.descriptor->DbiType, column.descriptor->Scale,
                                       column.data.data(), static_cast<int>(column.data.size()));
        }
        printer->Row(cells);
    }
    printer->End();
    // The variables end with this statement: the descriptors must not point at them.
    for (auto& column : columns) {
        column->descriptor->DataAddress = nullptr;
        column->descriptor->IndicatorAddress = nullptr;
    }
    if (interrupted_) err_ << "error: interrupted" << std::endl;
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
    printer->End();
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
