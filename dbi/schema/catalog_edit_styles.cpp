// Edit-style writes: request 217 turns a style's new rows into UPDATE, INSERT
// and DELETE statements against the rows last read, handed to the run-time;
// request 218 deletes every row of one style on the connection.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dbi/core/extension_block.h"
#include "dbi/schema/catalog_access.h"
#include "dbi/schema/catalog_manager.h"
#include "runcore/catalog_attribute_records.h"
#include "runcore/hash.h"
#include "runcore/list.h"

using catalog::StatementWriter;

namespace {

// Segments of the request's buffer.
constexpr uint16_t kEditStyleSegments = 6;

std::string Number(int32_t value) { return std::to_string(value); }

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// A text value as a literal, or NULL for none or an empty one.
std::string OrNull(StatementWriter& writer, const char* text) {
    return text != nullptr && text[0] != 0 ? writer.Literal(text) : std::string("NULL");
}

}  // namespace

void CatalogManager::WriteEditStyle() {
    TransactionBlock* block = Block;
    auto* newRows = reinterpret_cast<RuntimeList*>(block->Argument1);
    auto* current = static_cast<RuntimeHashList*>(block->EditStyleRows);
    StatementWriter writer(block);
    if (!writer.Open(kEditStyleSegments)) return;
    // A new row replaces the current row of its name and sequence number.
    std::vector<CatalogListEntry*> rows;
    for (void* r = newRows ? lcstg_list_first(newRows) : nullptr; r != nullptr; r = lcstg_list_next(newRows))
        rows.push_back(static_cast<CatalogListEntry*>(r));
    std::set<const CatalogListEntry*> paired;
    std::vector<std::string> names;
    for (CatalogListEntry* row : rows) {
        const std::string name = Text(row->Name);
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        CatalogListEntry* match = nullptr;
        for (auto* p = current ? static_cast<CatalogListEntry*>(lcstg_hash_find(current, name.c_str())) : nullptr;
             p != nullptr; p = static_cast<CatalogListEntry*>(lcstg_hash_find_next(current, name.c_str()))) {
            if (p->Sequence == row->Sequence && paired.count(p) == 0) {
                match = p;
                break;
            }
        }
        const bool written = match != nullptr ? UpdateEditStyleRow(row, match, writer) : InsertEditStyleRow(row, writer);
        if (!written) {
            writer.Withdraw();
            return;
        }
        if (match != nullptr) paired.insert(match);
    }
    // Current rows of these styles that no new row replaces are removed.
    for (const std::string& name : names) {
        std::vector<CatalogListEntry*> gone;
        for (auto* p = current ? static_cast<CatalogListEntry*>(lcstg_hash_find(current, name.c_str())) : nullptr;
             p != nullptr; p = static_cast<CatalogListEntry*>(lcstg_hash_find_next(current, name.c_str())))
            if (paired.count(p) == 0) gone.push_back(p);
        for (CatalogListEntry* p : gone) {
            if (!DeleteEditStyleRow(p, writer)) {
                writer.Withdraw();
                return;
            }
        }
    }
    block->ResultValue = static_cast<uintptr_t>(static_cast<intptr_t>(writer.Count()));
}

bool CatalogManager::InsertEditStyleRow(CatalogListEntry* row, StatementWriter& writer) {
    std::string prefix;
    if (!Prefix(&prefix)) return false;
    const std::string text = "insert into " + prefix +
                             "lccatedt (lce_name, lce_edit, lce_type, lce_cntr, lce_seqn, lce_flag, lce_work) values (" +
                             writer.Literal(Text(row->Name)) + ", " + OrNull(writer, row->Text) + ", " +
                             Number(row->Type) + ", " + Number(row->Counter) + ", " + Number(row->Sequence) + ", " +
                             Number(row->Flag) + ", " + OrNull(writer, row->Detail) + ")";
    return !writer.Failed() && writer.Statement(text);
}

bool CatalogManager::UpdateEditStyleRow(CatalogListEntry* row, CatalogListEntry* current, StatementWriter& writer) {
    std::string prefix;
    if (!Prefix(&prefix)) return false;
    // The row names the counter it replaces and stores the next one.
    const int32_t counter = current->Counter + 1;
    const std::string text = "update " + prefix + "lccatedt set lce_edit = " + OrNull(writer, row->Text) +
                             ", lce_type = " + Number(row->Type) + ", lce_cntr = " + Number(counter) +
                             ", lce_flag = " + Number(row->Flag) + ", lce_work = " + OrNull(writer, row->Detail) +
                             " where lce_name = " + writer.Literal(Text(current->Name)) +
                             " and lce_cntr = " + Number(current->Counter) +
                             " and lce_seqn = " + Number(current->Sequence);
    if (writer.Failed() || !writer.Statement(text)) return false;
    row->Counter = counter;
    return true;
}

bool CatalogManager::DeleteEditStyleRow(CatalogListEntry* current, StatementWriter& writer) {
    std::string prefix;
    if (!Prefix(&prefix)) return false;
    const std::string text = "delete from " + prefix + "lccatedt where lce_name = " +
                             writer.Literal(Text(current->Name)) + " and lce_cntr = " + Number(current->Counter) +
                             " and lce_seqn = " + Number(current->Sequence);
    return !writer.Failed() && writer.Statement(text);
}

void CatalogManager::DeleteEditStyle() {
    TransactionBlock* block = Block;
    block->ReturnCode = 0;
    std::string prefix;
    if (!Prefix(&prefix)) return;
    // Inside the application's own transaction: its pending work is neither
    // committed nor rolled back here.
    catalog::RunBound(Extension, "delete from " + prefix + "lccatedt where lce_name = ?", {Text(block->SqlText)});
}
