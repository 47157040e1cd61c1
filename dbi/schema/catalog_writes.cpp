// The table and column attribute writes of request 45: for the table and for
// each of its columns an existence check on the connection, then an UPDATE
// of the catalog row or an INSERT of a new one, handed to the run-time.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dbi/core/extension_block.h"
#include "dbi/schema/catalog_access.h"
#include "dbi/schema/catalog_manager.h"
#include "dbi/schema/catalog_tables.h"
#include "dbi/schema/ddl_support.h"
#include "runcore/list.h"

using catalog::StatementWriter;

namespace {

// Segments of the request's buffer.
constexpr uint16_t kWriteSegments = 60;

// The skip-the-checks mark of Argument5.
constexpr uintptr_t kNoExistenceChecks = 42;

// The digits go into the SQL text unquoted, with a leading minus for negative values. Texts go
// through StatementWriter::Literal instead.
std::string Number(int32_t value) { return std::to_string(value); }

// True for a present, non-empty text.
bool Given(const char* text) { return text != nullptr && text[0] != 0; }

// The order must match TableEntry::Fonts and kFontNames, because one index is used for all three:
// entry 1 is the heading font, stored in the lch_ columns.
const char* const kFontPrefixes[3] = {"lcd_", "lch_", "lcl_"};

// The length of the text column `column` of the catalog table `table`; 0
// when there is none.
int32_t CatalogTextLength(const char* table, const std::string& column) {
    // An unknown table gives a null format, which ends the loop at once. Number columns and
    // columns sized by a length rule carry Length 0, so they give the same answer as a column that
    // does not exist.
    const CatalogTableFormat* format = FindCatalogTableFormat(table);
    for (std::size_t k = 0; format != nullptr && k < format->ColumnCount; ++k)
        if (column == format->Columns[k].Name) return format->Columns[k].Length;
    return 0;
}

// The characters of a UTF-8 text (the bytes that start one).
std::size_t Characters(const std::string& text) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are passed over. The two bytes C3 A9
    // count as one character: C3 masks to C0 and is counted, A9 masks to 80 and is not.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Checks that `text` (none counts as empty) fits the catalog column `column`
// of `table`; when it does not, `*why` names the attribute and the column.
bool Fits(const char* table, const std::string& column, const char* text, const std::string& what,
          std::string* why) {
    // This must come first: Characters takes a std::string, which cannot be made from a null
    // pointer.
    if (!Given(text)) return true;
    const std::size_t length = Characters(text);
    const int32_t room = CatalogTextLength(table, column);
    // A room of 0 means no length is known here, so the text passes. Testing that first also keeps
    // a negative value out of the unsigned cast. For lct_cmnt, 254 characters pass and 255 do not.
    if (room <= 0 || length <= static_cast<std::size_t>(room)) return true;
    *why = "Catalog: the " + what + " is " + std::to_string(length) + " characters long; the catalog's " + column +
           " holds " + std::to_string(room);
    return false;
}

}  // namespace

// Works on the first table of the list in Argument1, in three stages: look for the table's row,
// check all text lengths, then write the table's statement followed by one per column. A failure
// in a later stage withdraws what the writer holds, and ResultValue is set only when everything
// was written.
void CatalogManager::WriteTableAttributes() {
    TransactionBlock* block = Block;
    StatementWriter writer(block);
    if (!writer.Open(kWriteSegments)) return;
    auto* tables = reinterpret_cast<RuntimeList*>(block->Argument1);
    auto* table = tables != nullptr ? static_cast<TableEntry*>(lcstg_list_first(tables)) : nullptr;
    if (table == nullptr) return;
    const uintptr_t argument5 = block->Argument5;
    // Without checks, exists stays 0 throughout, so the table and every column are written as
    // INSERTs.
    const bool check = block->SessionHandle != nullptr && argument5 != kNoExistenceChecks;
    // The names as the catalog keeps them, before any check looks for them.
    const int32_t identifierCase = IdentifierCase();
    // The names are changed in the caller's own record, so the existence checks and the statements
    // built later all read the same spelling.
    catalog::NameCaseInPlace(identifierCase, table->Name);
    catalog::NameCaseInPlace(identifierCase, table->Owner);
    int exists = 0;
    // A negative result means the check itself failed, which is different from finding no row.
    // Going on would mean guessing between UPDATE and INSERT.
    if (check && TableRowExists(table, &exists) < 0) {
        writer.Withdraw();
        return;
    }
    RuntimeList* columns = table->Columns;
    // The column list's cursor is shared with the checks below: walk a copy.
    std::vector<ColumnDescriptor*> all;
    // A table without a column list gives an empty vector, and then only the table's own row is
    // written. The vector borrows the records; the list still owns them.
    for (void* c = columns ? lcstg_list_first(columns) : nullptr; c != nullptr; c = lcstg_list_next(columns))
        all.push_back(static_cast<ColumnDescriptor*>(c));
    // A text longer than its catalog column is refused before anything is
    // handed over: the database would refuse its statement after the ones
    // before it had run (or, where it bounds no text, keep it whole).
    std::string why;
    bool fits = Fits("lccattbl", "lct_cmnt", table->Comment, "comment of the table", &why);
    bool anyWeight = false;
    // UpdateTableRow uses the same test: when all three weights are 0 it leaves the font columns
    // alone.
    for (const TableFont& f : table->Fonts) anyWeight = anyWeight || f.Weight != 0;
    static const char* const kFontNames[3] = {"data", "heading", "label"};
    // Face names are checked only when they will be written. An INSERT always writes them, an
    // UPDATE only if some weight is set, so an unused overlong face name does not stop an update.
    for (int i = 0; i < 3 && fits && (!exists || anyWeight); ++i) {
        const std::string face = ddl::FieldText(table->Fonts[i].FaceName, sizeof table->Fonts[i].FaceName);
        fits = Fits("lccattbl", std::string(kFontPrefixes[i]) + "ffce", face.c_str(),
                    std::string("face name of the ") + kFontNames[i] + " font", &why);
    }
    for (ColumnDescriptor* column : all) {
        if (!fits) break;
        const std::string of = " of column " + std::string(column->Name ? column->Name : "");
        // The && chain stops at the first text that does not fit, so the message names that one
        // and is not overwritten by a later check.
        fits = Fits("lccatcol", "lcc_labl", column->Label, "label" + of, &why) &&
               Fits("lccatcol", "lcc_hdr", column->Heading, "heading" + of, &why) &&
               Fits("lccatcol", "lcc_mask", column->EditMask, "edit mask" + of, &why) &&
               Fits("lccatcol", "lcc_ptrn", column->ValidationPattern, "validation" + of, &why) &&
               Fits("lccatcol", "lcc_init", column->InitialValue, "initial value" + of, &why) &&
               Fits("lccatcol", "lcc_cmnt", column->Comment, "comment" + of, &why) &&
               Fits("lccatcol", "lcc_edit", column->EditStyle, "edit style" + of, &why);
    }
    if (!fits) {
        FailRequest(why.c_str());
        writer.Withdraw();
        return;
    }
    // Both branches return false on failure, hence the negation on each side. The table's
    // statement goes first, ahead of those for its columns.
    if (exists ? !UpdateTableRow(table, writer) : !InsertTableRow(table, writer)) {
        writer.Withdraw();
        return;
    }
    for (ColumnDescriptor* column : all) {
        // The name must be in catalog case before ColumnRowExists compares it and before the row's
        // statement quotes it.
        catalog::NameCaseInPlace(identifierCase, column->Name);
        // The variable still holds the answer for the table or the previous column. Without this
        // reset, a run without checks could carry an old answer over.
        exists = 0;
        if (check && ColumnRowExists(table, column, &exists) < 0) {
            // A partial write is never left for the run-time to run.
            writer.Withdraw();
            return;
        }
        if (exists ? !UpdateColumnRow(table, column, writer) : !InsertColumnRow(table, column, writer)) {
            writer.Withdraw();
            return;
        }
    }
    block->ResultValue = static_cast<uintptr_t>(static_cast<intptr_t>(writer.Count()));
}

int32_t CatalogManager::RowFound(const std::string& text, const std::vector<std::string>& values, int* exists) {
    *exists = 0;
    // The values are bound to the question marks by position, so callers must add them in the
    // order in which the conditions appear in the text.
    catalog::BoundQuery rows(Extension);
    if (!rows.Run(text, values)) return -1;
    // One fetch settles the matter: a negative result is an error, 0 means no row, and anything
    // else is passed on as found. Further matching rows are not read.
    const int more = rows.Next();
    if (more < 0) return -1;
    *exists = more;
    return 0;
}

int32_t CatalogManager::TableRowExists(TableEntry* table, int* exists) {
    *exists = 0;
    std::string prefix;
    if (!Prefix(&prefix)) return -1;
    std::string text = "select lct_tnam from " + prefix + "lccattbl where lct_tnam = ?";
    std::vector<std::string> values = {ddl::FieldText(table->Name, sizeof table->Name)};
    // A maximum owner length of 0 drops the owner from the search, so the table name alone
    // decides. The UPDATE statements use the same condition, which keeps the row that is found and
    // the row that is changed in agreement.
    if (MaxOwnerLength != 0) {
        text += " and lct_ownr = ?";
        values.push_back(table->Owner ? table->Owner : "");
    }
    return RowFound(text, values, exists);
}

int32_t CatalogManager::ColumnRowExists(TableEntry* table, ColumnDescriptor* column, int* exists) {
    *exists = 0;
    std::string prefix;
    if (!Prefix(&prefix)) return -1;
    std::string text = "select lcc_tnam from " + prefix + "lccatcol where lcc_tnam = ?";
    std::vector<std::string> values = {ddl::FieldText(table->Name, sizeof table->Name)};
    if (MaxOwnerLength != 0) {
        text += " and lcc_ownr = ?";
        values.push_back(table->Owner ? table->Owner : "");
    }
    // The column name is added last in both the text and the values. With owners in use the order
    // is table name, owner, column name; without them the column name is the second value.
    text += " and lcc_cnam = ?";
    values.push_back(column->Name ? column->Name : "");
    return RowFound(text, values, exists);
}

bool CatalogManager::UpdateTableRow(TableEntry* table, StatementWriter& writer) {
    std::string prefix;
    // The prefix is fetched before Start, so a failure here leaves no half-begun statement in the
    // writer. The other three row writers do the same.
    if (!Prefix(&prefix)) return false;
    writer.Start();
    writer.Piece("update " + prefix + "lccattbl set ");
    bool anyWeight = false;
    for (const TableFont& f : table->Fonts) anyWeight = anyWeight || f.Weight != 0;
    // One weight that is not 0 rewrites all three fonts, including those whose own weight is 0.
    // With weights 400, 0 and 0, the heading and label columns are overwritten too.
    if (anyWeight) {
        for (int i = 0; i < 3; ++i) {
            const TableFont& f = table->Fonts[i];
            const std::string p = kFontPrefixes[i];
            writer.Piece(p + "fhgt = " + Number(f.Height) + ", ");
            writer.Piece(p + "fwgt = " + Number(f.Weight) + ", ");
            writer.Piece(p + "fitl = " + (f.Italic ? "'Y', " : "'N', "));
            writer.Piece(p + "funl = " + (f.Underline ? "'Y', " : "'N', "));
            writer.Piece(p + "fchr = " + Number(f.CharSet) + ", ");
            writer.Piece(p + "fptc = " + Number(f.PitchAndFamily) + ", ");
            // The trailing comma is correct because the comment assignment below always follows.
            // That assignment also keeps the SET list from being empty when the fonts are skipped.
            writer.Piece(p + "ffce = " + writer.Literal(ddl::FieldText(f.FaceName, sizeof f.FaceName)) + ", ");
        }
    }
    // A missing or empty comment is written as NULL, which clears one stored earlier.
    writer.Piece("lct_cmnt = " + (Given(table->Comment) ? writer.Literal(table->Comment) : std::string("NULL")));
    std::string where = " where lct_tnam = " + writer.Literal(ddl::FieldText(table->Name, sizeof table->Name));
    if (MaxOwnerLength != 0) where += " and lct_ownr = " + writer.Literal(table->Owner ? table->Owner : "");
    return writer.Last(where);
}

bool CatalogManager::InsertTableRow(TableEntry* table, StatementWriter& writer) {
    std::string prefix;
    if (!Prefix(&prefix)) return false;
    const std::string name = ddl::FieldText(table->Name, sizeof table->Name);
    const std::string owner = table->Owner ? table->Owner : "";
    writer.Start();
    writer.Piece("insert into " + prefix + "lccattbl ");
    std::string columns = "(lct_tnam, ";
    // This condition must match the one on the values below, or every value after the table name
    // would land in the wrong column.
    if (ObjectIDs) columns += "lct_tid, ";
    columns += "lct_ownr";
    // The suffix order here is the order in which the values loop writes each font: height,
    // weight, italic, underline, character set, pitch and family, face name. Changing one list
    // means changing the other.
    for (const char* p : kFontPrefixes)
        for (const char* c : {"fhgt", "fwgt", "fitl", "funl", "fchr", "fptc", "ffce"}) columns += std::string(", ") + p + c;
    writer.Piece(columns + ", lct_cmnt) values ");
    std::string values = "(" + writer.Literal(name) + ", ";
    // The database works out the id itself from the qualified name, for example dbo.orders for
    // owner dbo and table orders.
    if (ObjectIDs) values += "OBJECT_ID(" + writer.Literal(owner + "." + name) + "), ";
    values += writer.Literal(owner);
    writer.Piece(values);
    // Unlike the update, an insert writes the fonts even when every weight is 0, because the
    // column list above names them unconditionally.
    for (const TableFont& f : table->Fonts) {
        writer.Piece(", " + Number(f.Height) + ", " + Number(f.Weight) + ", " + (f.Italic ? "'Y'" : "'N'") + ", " +
                     (f.Underline ? "'Y'" : "'N'") + ", " + Number(f.CharSet) + ", " + Number(f.PitchAndFamily) +
                     ", " + writer.Literal(ddl::FieldText(f.FaceName, sizeof f.FaceName)));
    }
    return writer.Last(", " + writer.Literal(Given(table->Comment) ? table->Comment : "") + ")");
}

bool CatalogManager::UpdateColumnRow(TableEntry* table, ColumnDescriptor* column, StatementWriter& writer) {
    std::string prefix;
    if (!Prefix(&prefix)) return false;
    // Every text column is assigned, so an attribute that is now missing or empty becomes NULL and
    // does not keep its old value.
    const auto text = [&writer](const char* value) {
        return Given(value) ? writer.Literal(value) : std::string("NULL");
    };
    writer.Start();
    writer.Piece("update " + prefix + "lccatcol set ");
    writer.Piece("lcc_labl = " + text(column->Label) + ", lcc_lpos = " + Number(column->LabelPosition) + ", ");
    writer.Piece("lcc_hdr = " + text(column->Heading) + ", lcc_hpos = " + Number(column->HeadingPosition) + ", ");
    writer.Piece("lcc_jtfy = " + Number(column->Justify) + ", lcc_mask = " + text(column->EditMask) + ", ");
    writer.Piece("lcc_case = " + Number(column->Case) + ", lcc_hght = " + Number(column->Height) +
                 ", lcc_wdth = " + Number(column->Width) + ", ");
    writer.Piece("lcc_ptrn = " + text(column->ValidationPattern) + ", lcc_bmap = " +
                 (column->Bitmap ? "'Y'" : "'N'") + ", ");
    writer.Piece("lcc_init = " + text(column->InitialValue) + ", lcc_cmnt = " + text(column->Comment) + ", ");
    writer.Piece("lcc_edit = " + text(column->EditStyle));
    std::string where = " where lcc_tnam = " + writer.Literal(ddl::FieldText(table->Name, sizeof table->Name));
    if (MaxOwnerLength != 0) where += " and lcc_ownr = " + writer.Literal(table->Owner ? table->Owner : "");
    writer.Piece(where);
    // The column name is the last condition; without it the statement would change the rows of all
    // the table's columns.
    return writer.Last(" and lcc_cnam = " + writer.Literal(column->Name ? column->Name : ""));
}

bool CatalogManager::InsertColumnRow(TableEntry* table, ColumnDescriptor* column, StatementWriter& writer) {
    std::string prefix;
    if (!Prefix(&prefix)) return false;
    const std::string name = ddl::FieldText(table->Name, sizeof table->Name);
    const std::string owner = table->Owner ? table->Owner : "";
    // Only the texts that are present and not empty are named.
    std::string columns = "(lcc_tnam, ";
    // The column list and the value list grow side by side in two strings, and each step below
    // must add to both or to neither.
    std::string values = "(" + writer.Literal(name) + ", ";
    if (ObjectIDs) {
        columns += "lcc_tid, ";
        values += "OBJECT_ID(" + writer.Literal(owner + "." + name) + "), ";
    }
    columns += "lcc_ownr, lcc_cnam";
    values += writer.Literal(owner) + ", " + writer.Literal(column->Name ? column->Name : "");
    // The column's position is stored only together with the object id, under the same switch as
    // lcc_tid.
    if (ObjectIDs) {
        columns += ", lcc_cid";
        values += ", " + Number(column->Position);
    }
    // A missing text adds neither a name nor a value, so the database gives that column its
    // default. A label of Name adds lcc_labl to one string and its literal to the other.
    const auto optional = [&](const char* columnName, const char* value) {
        if (!Given(value)) return;
        columns += std::string(", ") + columnName;
        values += ", " + writer.Literal(value);
    };
    // Numbers are written even when they are 0, since 0 cannot be told apart from a value that was
    // not set.
    const auto number = [&](const char* columnName, int32_t value) {
        columns += std::string(", ") + columnName;
        values += ", " + Number(value);
    };
    optional("lcc_labl", column->Label);
    number("lcc_lpos", column->LabelPosition);
    optional("lcc_hdr", column->Heading);
    number("lcc_hpos", column->HeadingPosition);
    number("lcc_jtfy", column->Justify);
    optional("lcc_mask", column->EditMask);
    number("lcc_case", column->Case);
    number("lcc_hght", column->Height);
    number("lcc_wdth", column->Width);
    optional("lcc_ptrn", column->ValidationPattern);
    columns += ", lcc_bmap";
    values += column->Bitmap ? ", 'Y'" : ", 'N'";
    optional("lcc_init", column->InitialValue);
    optional("lcc_cmnt", column->Comment);
    optional("lcc_edit", column->EditStyle);
    // The writer is started only after both strings are complete, because the column list has to
    // be written in full before the first value.
    writer.Start();
    writer.Piece("insert into " + prefix + "lccatcol ");
    writer.Piece(columns + ") values ");
    return writer.Last(values + ")");
}
