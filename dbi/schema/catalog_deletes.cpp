// Catalog row deletes: the attributes of a dropped or renamed table (requests
// 60, 150) or of dropped or renamed columns (151, 149) handed to the run-time
// as DELETE statements, and the clean-up of request 153, which deletes the
// rows of the tables and columns the database no longer has.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/identifiers.h"
#include "dbi/core/rowset.h"
#include "dbi/core/session.h"
#include "dbi/schema/catalog_access.h"
#include "dbi/schema/catalog_browse_rows.h"
#include "dbi/schema/catalog_manager.h"
#include "dbi/schema/ddl_support.h"
#include "runcore/list.h"

using catalog::StatementWriter;

namespace {

// Segments of the deletes' buffer and of the clean-up's.
constexpr uint16_t kDeleteSegments = 30;
constexpr uint16_t kPurgeSegments = 12;

// Only the 26 ASCII letters change, whatever the locale, so the bytes of other characters pass
// through as they are.
std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// `name` as written, in upper case and in lower case: the forms in which a
// DBMS may list it.
std::vector<std::string> CaseForms(const std::string& name) {
    // Repeated forms are left out so that the same question is not sent twice: Sales gives Sales,
    // SALES and sales, but SALES gives only SALES and sales.
    std::vector<std::string> forms = {name};
    for (const std::string& f : {UpperAscii(name), LowerAscii(name)})
        if (std::find(forms.begin(), forms.end(), f) == forms.end()) forms.push_back(f);
    return forms;
}

}  // namespace

// Works on the first entry of the list in Argument1 and writes one delete for lccattbl and one for
// lccatcol. `previous` selects the old name of a renamed table instead of its present one. An
// early return leaves ResultValue untouched.
void CatalogManager::DeleteTableAttributes(int previous) {
    TransactionBlock* block = Block;
    auto* tables = reinterpret_cast<RuntimeList*>(block->Argument1);
    auto* table = tables != nullptr ? static_cast<TableEntry*>(lcstg_list_first(tables)) : nullptr;
    if (table == nullptr) return;
    // A table that was never renamed has no previous rows to delete.
    if (previous && table->OldName == nullptr) return;
    std::string prefix;
    if (!Prefix(&prefix)) return;
    const int32_t identifierCase = IdentifierCase();
    // The case is changed in the caller's own entry, and it has to happen before the literals are
    // made from these fields.
    catalog::NameCaseInPlace(identifierCase, table->Owner);
    char* nameField = previous ? table->OldName : table->Name;
    catalog::NameCaseInPlace(identifierCase, nameField);
    // OldName is a pointer to a null-terminated text, while Name is a fixed-size field and is read
    // with its size as the bound.
    const std::string name = previous ? std::string(table->OldName) : ddl::FieldText(table->Name, sizeof table->Name);
    StatementWriter writer(block);
    if (!writer.Open(kDeleteSegments)) return;
    const std::string owner = writer.Literal(table->Owner ? table->Owner : "");
    const std::string literal = writer.Literal(name);
    // The pass for tbl tests lct_tnam and lct_ownr in lccattbl; the pass for col tests lcc_tnam
    // and lcc_ownr in lccatcol.
    for (const char* which : {"tbl", "col"}) {
        const char letter = which[0] == 't' ? 't' : 'c';
        writer.Start();
        writer.Piece(std::string("delete from ") + prefix + "lccat" + which + " ");
        const std::string where = std::string(" where lc") + letter + "_tnam = " + literal;
        // A MaxOwnerLength of 0 leaves the owner out of the condition. Last has to be given the
        // final piece of each statement, so the name test moves into it when no owner test
        // follows.
        if (MaxOwnerLength != 0) {
            writer.Piece(where);
            writer.Last(std::string(" and lc") + letter + "_ownr = " + owner);
        } else {
            writer.Last(where);
        }
    }
    // The two deletes stand or fall together: after a failure both are withdrawn and no count is
    // reported.
    if (writer.Failed()) {
        writer.Withdraw();
        return;
    }
    block->ResultValue = static_cast<uintptr_t>(static_cast<intptr_t>(writer.Count()));
}

// Writes one delete per column of the first table entry, against lccatcol only; the table's own
// row in lccattbl is not touched. With `previous`, just the columns that carry an OldName produce
// a statement.
void CatalogManager::DeleteColumnAttributes(int previous) {
    TransactionBlock* block = Block;
    auto* tables = reinterpret_cast<RuntimeList*>(block->Argument1);
    auto* table = tables != nullptr ? static_cast<TableEntry*>(lcstg_list_first(tables)) : nullptr;
    if (table == nullptr) return;
    std::string prefix;
    if (!Prefix(&prefix)) return;
    const int32_t identifierCase = IdentifierCase();
    catalog::NameCaseInPlace(identifierCase, table->Name);
    catalog::NameCaseInPlace(identifierCase, table->Owner);
    StatementWriter writer(block);
    if (!writer.Open(kDeleteSegments)) return;
    const std::string name = writer.Literal(ddl::FieldText(table->Name, sizeof table->Name));
    const std::string owner = writer.Literal(table->Owner ? table->Owner : "");
    RuntimeList* columns = table->Columns;
    // A table without a column list writes no statement, and the count is still stored below.
    for (void* c = columns ? lcstg_list_first(columns) : nullptr; c != nullptr; c = lcstg_list_next(columns)) {
        auto* column = static_cast<ColumnDescriptor*>(c);
        char* columnName = previous ? column->OldName : column->Name;
        if (columnName == nullptr) continue;  // not renamed: nothing of an old name
        catalog::NameCaseInPlace(identifierCase, columnName);
        writer.Start();
        writer.Piece("delete from " + prefix + "lccatcol ");
        writer.Piece(" where lcc_tnam = " + name);
        if (MaxOwnerLength != 0) writer.Piece(" and lcc_ownr = " + owner);
        writer.Last(" and lcc_cnam = " + writer.Literal(columnName));
    }
    if (writer.Failed()) {
        writer.Withdraw();
        return;
    }
    block->ResultValue = static_cast<uintptr_t>(static_cast<intptr_t>(writer.Count()));
}

namespace {

// The database's own answer to whether tables and columns exist, asked
// through the driver's catalog lists with every name escaped as a search
// pattern and matched without regard to letter case.
class ExistenceLists {
public:
    ExistenceLists(ExtensionBlock* extension, const std::string& escape) : extension_(extension), escape_(escape) {}

    // 1 when the table exists, 0 when not, -1 after a failure (error set).
    int Table(const std::string& owner, const std::string& table) {
        // Tries every owner form with every table form, at most 3 times 3 questions, and stops at
        // the first match or failure. For an owner already in lower case and a table in mixed case
        // that is 2 times 3.
        for (const std::string& o : OwnerForms(owner)) {
            for (const std::string& t : CaseForms(table)) {
                CLCJdbcRowSet* raw = nullptr;
                const std::string pattern = EscapeSearchPattern(t.c_str(), escape_.c_str());
                const std::string ownerPattern = EscapeSearchPattern(o.c_str(), escape_.c_str());
                // An empty owner is sent as null rather than as an empty pattern.
                if (extension_->Session->GetTableList(&raw, o.empty() ? nullptr : ownerPattern.c_str(),
                                                      pattern.c_str(), nullptr, nullptr) < 0 ||
                    raw == nullptr) {
                    SetErrorFromSession(extension_, extension_->Session, nullptr);
                    return -1;
                }
                // Listed takes ownership of the row set, so raw must not be used after this call.
                const int found = Listed(raw, "TABLE_NAME", table, nullptr);
                if (found != 0) return found;
            }
        }
        return 0;
    }

    // 1 when the table lists the column, 0 when not, -1 after a failure.
    int Column(const std::string& owner, const std::string& table, const std::string& column) {
        // The line break keeps the two parts apart, so owner ab with table c and owner a with
        // table bc get different keys.
        const std::string key = owner + '\n' + table;
        auto known = columns_.find(key);
        if (known == columns_.end()) {
            std::set<std::string> names;
            // Unlike Table, this goes through all forms and gathers the columns of every match
            // into one set. The set is stored only when all reads succeeded, so a failure is not
            // remembered as a table without columns.
            for (const std::string& o : OwnerForms(owner)) {
                for (const std::string& t : CaseForms(table)) {
                    CLCJdbcRowSet* raw = nullptr;
                    const std::string pattern = EscapeSearchPattern(t.c_str(), escape_.c_str());
                    const std::string ownerPattern = EscapeSearchPattern(o.c_str(), escape_.c_str());
                    if (extension_->Session->GetColumnList(&raw, o.empty() ? nullptr : ownerPattern.c_str(),
                                                           pattern.c_str(), nullptr) < 0 ||
                        raw == nullptr) {
                        SetErrorFromSession(extension_, extension_->Session, nullptr);
                        return -1;
                    }
                    if (Listed(raw, "TABLE_NAME", table, &names) < 0) return -1;
                }
            }
            // An empty set is stored too. A table that is gone therefore costs its questions once,
            // and each further column of it is answered 0 from the map.
            known = columns_.emplace(key, names).first;
        }
        return known->second.count(UpperAscii(column)) ? 1 : 0;
    }

private:
    std::vector<std::string> OwnerForms(const std::string& owner) {
        // An empty owner still yields one form. With an empty vector the loops would ask nothing
        // and every table would look missing.
        return owner.empty() ? std::vector<std::string>{std::string()} : CaseForms(owner);
    }

    // Walks a list: 1 when a row's `nameColumn` is `name` (letter case
    // ignored), else 0; with `columns`, collects the upper-case COLUMN_NAME
    // of every such row instead. -1 after a failed read.
    int Listed(CLCJdbcRowSet* raw, const char* nameColumn, const std::string& name, std::set<std::string>* columns) {
        std::unique_ptr<CLCJdbcRowSet> rows(raw);
        char value[catalog::kColumnTextRoom];
        int more = 0;
        while (true) {
            // A failed fetch ends the walk with -1, but a row whose name cannot be read is only
            // passed over.
            if (rows->FetchNext(&more) < 0) {
                SetErrorFromRowSet(extension_, rows.get(), nullptr);
                return -1;
            }
            if (!more) return 0;
            value[0] = 0;
            if (rows->GetColumnString(nameColumn, value, sizeof value) < 0) continue;
            if (!catalog::SameIgnoringCase(value, name)) continue;
            if (columns == nullptr) return 1;
            value[0] = 0;
            if (rows->GetColumnString("COLUMN_NAME", value, sizeof value) >= 0) columns->insert(UpperAscii(value));
        }
    }

    ExtensionBlock* extension_;
    std::string escape_;
    std::map<std::string, std::set<std::string>> columns_;  // upper-case column names by owner and table
};

}  // namespace

// Reads the catalog's own rows, asks the database whether each table or column still exists, and
// writes a delete for each one that does not. Both passes share one writer and one ExistenceLists.
void CatalogManager::PurgeCatalog() {
    TransactionBlock* block = Block;
    std::string prefix;
    if (!Prefix(&prefix) || Extension->Session == nullptr) return;
    ExistenceLists lists(Extension, SearchEscapeOf(MetaData));
    StatementWriter writer(block);
    // 1. Table pass: rows of tables that are gone.
    {
        catalog::BoundQuery rows(Extension);
        if (rows.Run("select lct_ownr, lct_tnam from " + prefix + "lccattbl", {})) {
            std::string owner, table;
            bool isNull = false;
            // A value of 0 or below ends the loop, so the end of the rows and a failed fetch both
            // lead on to the column pass.
            for (int more = rows.Next(); more > 0; more = rows.Next()) {
                owner.clear();
                // Without owner support the owner stays empty, which makes the lookup below ask
                // for the table under any owner.
                if (MaxOwnerLength != 0 && !rows.Text(1, owner)) break;
                if (!rows.Text(2, table, &isNull)) break;
                if (isNull) continue;
                // Trailing padding has to go before the lookup, or a padded name would match
                // nothing and its row would be taken for a leftover.
                owner = catalog::TrimRight(owner);
                table = catalog::TrimRight(table);
                const int exists = lists.Table(owner, table);
                // A failed lookup must be told apart from a missing table; it leaves the loop
                // before a delete is written for a table that may still exist.
                if (exists < 0) break;
                if (exists) continue;
                // The writer is opened at the first missing table, so a pass that finds nothing
                // gone does not open it.
                if (!writer.IsOpen() && !writer.Open(kPurgeSegments)) break;
                writer.Start();
                writer.Piece("delete from " + prefix + "lccattbl ");
                if (MaxOwnerLength != 0) {
                    writer.Piece(" where lct_tnam = " + writer.Literal(table));
                    writer.Last(" and lct_ownr = " + writer.Literal(owner));
                } else {
                    writer.Last(" where lct_tnam = " + writer.Literal(table));
                }
                if (writer.Failed()) break;
            }
        }
    }
    // 2. Column pass, also after an error in the table pass.
    catalog::BoundQuery rows(Extension);
    // The table name is column 1 and the owner column 2 here, the reverse of the table pass, and
    // the Text calls below depend on that order.
    if (!rows.Run("select lcc_tnam, lcc_ownr, lcc_cnam from " + prefix + "lccatcol", {})) return;
    std::string table, owner, column;
    bool isNull = false;
    for (int more = rows.Next(); more > 0; more = rows.Next()) {
        if (!rows.Text(1, table, &isNull)) return;
        if (isNull) continue;
        owner.clear();
        if (MaxOwnerLength != 0) {
            if (!rows.Text(2, owner, &isNull)) return;
            if (isNull) continue;
        }
        if (!rows.Text(3, column, &isNull)) return;
        if (isNull) continue;
        table = catalog::TrimRight(table);
        owner = catalog::TrimRight(owner);
        column = catalog::TrimRight(column);
        // Column also answers 0 when the whole table is gone. The column rows of dropped tables
        // are removed through this, as the table pass deletes only from lccattbl.
        const int exists = lists.Column(owner, table, column);
        if (exists < 0) return;
        if (exists) continue;
        if (!writer.IsOpen() && !writer.Open(kPurgeSegments)) return;
        writer.Start();
        writer.Piece("delete from " + prefix + "lccatcol ");
        writer.Piece(" where lcc_cnam = " + writer.Literal(column));
        if (MaxOwnerLength != 0) {
            writer.Piece(" and lcc_tnam = " + writer.Literal(table));
            writer.Last(" and lcc_ownr = " + writer.Literal(owner));
        } else {
            writer.Last(" and lcc_tnam = " + writer.Literal(table));
        }
        if (writer.Failed()) return;
    }
}
