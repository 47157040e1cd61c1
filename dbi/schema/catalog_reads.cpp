// The read side of the extended-attribute catalog: column attributes for one
// column (request 64), for every column of a SELECT's tables (110) and of one
// table (107), the table's fonts and comment, and the display-format,
// validation-rule and edit-style lists (89, 90, 215).
#include <cstring>
#include <string>
#include <vector>

#include "dbi/core/extension_block.h"
#include "dbi/schema/catalog_access.h"
#include "dbi/schema/catalog_manager.h"
#include "dbi/schema/ddl_support.h"
#include "platform/resources.h"
#include "runcore/catalog_attribute_records.h"
#include "runcore/hash.h"
#include "runcore/heap.h"
#include "runcore/join_records.h"
#include "runcore/list.h"

using catalog::BoundQuery;

extern "C" {

// ColumnName holds the name as MatchKey returned it, not as the descriptor spells it, so a lookup
// must pass its text through MatchKey too.
const char* LC_CALL CatalogAttributeKey(void* record) {
    return static_cast<CatalogAttributeRecord*>(record)->ColumnName;
}

// The key is the entry's own heap text, so Name must be set before the entry is inserted and must
// stay allocated while the entry is in the list.
const char* LC_CALL CatalogListKey(void* record) { return static_cast<CatalogListEntry*>(record)->Name; }

}  // extern "C"

namespace {

// Buckets of every collection the reads make.
constexpr unsigned kBuckets = 259;

// The columns every lccatcol read asks for, in the order the rows are read.
const char kColumnAttributeList[] =
    "select lcc_tnam, lcc_ownr, lcc_cnam, lcc_labl, lcc_lpos, lcc_hdr, lcc_hpos, lcc_jtfy, lcc_mask, "
    "lcc_case, lcc_hght, lcc_wdth, lcc_ptrn, lcc_bmap, lcc_init, lcc_cmnt, lcc_edit from ";

// The font columns of lccattbl for the data, heading and label font.
const char kFontList[] =
    "select lcd_fhgt, lcd_fwgt, lcd_fitl, lcd_funl, lcd_fchr, lcd_fptc, lcd_ffce, "
    "lch_fhgt, lch_fwgt, lch_fitl, lch_funl, lch_fchr, lch_fptc, lch_ffce, "
    "lcl_fhgt, lcl_fwgt, lcl_fitl, lcl_funl, lcl_fchr, lcl_fptc, lcl_ffce, lct_cmnt from ";

// A heap copy of `text` (null for none) to replace the record text `old`,
// which goes back to the heap. Record fields are assigned by name with the
// result: the records are packed, so no pointer to a field is made.
char* Replaced(LCHeap* heap, char* old, const char* text) {
    // The copy is made before the old text is freed, so `text` may lie inside `old`. When the copy
    // fails the result is null and the old text is freed all the same, so the caller must store
    // the result in every case.
    char* copy = text != nullptr ? lcstg_copy_text(heap, text, 0) : nullptr;
    if (old != nullptr && old != copy) lcstg_free(heap, old);
    return copy;
}

// Copies `text` into a 129-byte name field; false when it does not fit.
bool PutName(const std::string& text, char* field) {
    // The terminator needs a byte of its own: 128 characters fit into the 129 bytes, 129
    // characters do not.
    if (text.size() >= LC_CATALOG_NAME_SIZE) return false;
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

// Gives back the records of a collection and the collection.
void FreeRecords(LCHeap* heap, RuntimeHashList* records) {
    if (records == nullptr) return;
    // The records are gathered first and freed afterwards, because the walk must not step on from
    // a record that is already freed. Only the records go; the descriptors their Column fields
    // point to belong to others.
    std::vector<void*> all;
    for (void* r = lcstg_hash_first(records); r != nullptr; r = lcstg_hash_next(records)) all.push_back(r);
    for (void* r : all) lcstg_free(heap, r);
    lcstg_hash_free(records);
}

// Gives back a list entry, its texts and the entry.
void FreeListEntry(LCHeap* heap, CatalogListEntry* entry) {
    lcstg_free(heap, entry->Name);
    lcstg_free(heap, entry->Text);
    lcstg_free(heap, entry->Detail);
    lcstg_free(heap, entry);
}

}  // namespace

// On failure the record made here is freed, but the collection and the records already in it stay
// with the caller, who must free them. A null table or owner is stored as an empty name, and an
// empty table name later matches rows of any table.
bool CatalogManager::AddAttributeRecord(RuntimeHashList* records, ColumnDescriptor* column, const char* table,
                                        const char* owner) {
    LCHeap* heap = Block->HeapHandle;
    auto* record = static_cast<CatalogAttributeRecord*>(lcstg_alloc(heap, sizeof(CatalogAttributeRecord), 0));
    if (record == nullptr) return FailRequest("Catalog: out of memory");
    std::memset(record, 0, sizeof *record);
    // FetchColumnAttributes passes the name from each row through the same MatchKey call, so both
    // sides meet under one spelling whatever case the descriptor uses.
    const std::string key = catalog::MatchKey(IdentifierCase(), column->Name ? column->Name : "");
    if (!PutName(key, record->ColumnName) || !PutName(table ? table : "", record->TableName) ||
        !PutName(owner ? owner : "", record->OwnerName)) {
        lcstg_free(heap, record);
        return FailRequest("Catalog: a table, owner or column name is longer than 128 characters");
    }
    // The descriptor is borrowed. It must outlive the query, which writes the row's values
    // straight into it.
    record->Column = column;
    if (lcstg_hash_insert(records, record) != 0) {
        lcstg_free(heap, record);
        return FailRequest("Catalog: out of memory");
    }
    return true;
}

// Takes the table name from SqlText, the owner from OwnerName and the descriptor from Argument1.
// The answer is a list in ResultValue holding one filled copy of the descriptor; ResultValue stays
// 0 after a failure, and the given descriptor is not changed.
void CatalogManager::ReadColumnAttributes() {
    TransactionBlock* block = Block;
    LCHeap* heap = block->HeapHandle;
    block->ResultValue = 0;
    const auto* given = reinterpret_cast<const ColumnDescriptor*>(block->Argument1);
    const std::string table = block->SqlText ? block->SqlText : "";
    if (given == nullptr) {
        FailRequest("Catalog: no column to read the attributes of");
        return;
    }
    // The comparison includes equality so that at least one zero byte remains behind the name when
    // it is copied into the cleared field below.
    if (table.size() >= sizeof given->TableName) {
        FailRequest("Catalog: the table name is longer than 128 characters");
        return;
    }
    // 2. A copy of the descriptor that shares no text with the given one.
    auto* copy = static_cast<ColumnDescriptor*>(lcstg_alloc(heap, sizeof(ColumnDescriptor), 0));
    if (copy == nullptr) {
        FailRequest("Catalog: out of memory");
        return;
    }
    // After this copy both descriptors point to the same texts. Each pointer must be replaced
    // before anything can free the copy, or the caller's texts would be freed with it.
    std::memcpy(copy, given, sizeof *copy);
    bool copied = true;
    // A failed copy is only noted in `copied` instead of returning at once. All eleven texts are
    // thus replaced, by a copy or by null, before the cleanup at the end may free them.
    const auto own = [heap, &copied](char* text) -> char* {
        if (text == nullptr) return nullptr;
        char* c = lcstg_copy_text(heap, text, 0);
        if (c == nullptr) copied = false;
        return c;
    };
    copy->Name = own(copy->Name);
    copy->Comment = own(copy->Comment);
    copy->TypeName = own(copy->TypeName);
    copy->Label = own(copy->Label);
    copy->Heading = own(copy->Heading);
    copy->EditMask = own(copy->EditMask);
    copy->ValidationPattern = own(copy->ValidationPattern);
    copy->InitialValue = own(copy->InitialValue);
    copy->OldName = own(copy->OldName);
    copy->EditStyle = own(copy->EditStyle);
    copy->DefaultValue = own(copy->DefaultValue);
    std::memset(copy->TableName, 0, sizeof copy->TableName);
    std::memcpy(copy->TableName, table.c_str(), table.size());

    RuntimeHashList* records = lcstg_hash_create(kBuckets, &CatalogAttributeKey, 1, 0, heap, 0);
    RuntimeList* answer = nullptr;
    if (!copied || records == nullptr) {
        FailRequest("Catalog: out of memory");
    } else if (AddAttributeRecord(records, copy, table.c_str(), block->OwnerName)) {
        // The query frees the collection whatever its outcome and reports only through ReturnCode,
        // which is tested below.
        QueryColumnAttributes(table.c_str(), records, copy);
        records = nullptr;  // given back by the query
    }
    // Has work to do only when the query was not reached, after a failed text copy or a failed
    // record. Otherwise the pointer is null and nothing is freed twice.
    FreeRecords(heap, records);
    // Success is judged by the return code alone, not by whether a row was found for the column.
    if (block->ReturnCode == 0) {
        answer = lcstg_list_create(heap, block->HeapTag);
        if (answer == nullptr || lcstg_list_append(answer, copy) != 0) {
            if (answer) lcstg_list_free(answer);
            answer = nullptr;
            FailRequest("Catalog: out of memory");
        }
    }
    // The texts freed here must be the same eleven fields that were duplicated above. A new text
    // field in ColumnDescriptor has to be added in both places. Texts that the query has replaced
    // meanwhile are freed as they now stand.
    if (answer == nullptr) {
        for (char* text : {copy->Name, copy->Comment, copy->TypeName, copy->Label, copy->Heading, copy->EditMask,
                           copy->ValidationPattern, copy->InitialValue, copy->OldName, copy->EditStyle,
                           copy->DefaultValue})
            lcstg_free(heap, text);
        lcstg_free(heap, copy);
        return;
    }
    block->ResultValue = reinterpret_cast<uintptr_t>(answer);
}

// Consumes `records` on every path, also when Prefix fails, so the caller must not use the
// collection afterwards. The owner is not a parameter: it is taken from the block's OwnerName,
// which has to be set before the call.
void CatalogManager::QueryColumnAttributes(const char* table, RuntimeHashList* records, ColumnDescriptor* column) {
    std::string prefix;
    if (Prefix(&prefix)) {
        const int32_t identifierCase = IdentifierCase();
        std::string text = std::string(kColumnAttributeList) + prefix + "lccatcol where lcc_tnam = ? and lcc_ownr = ?";
        std::vector<std::string> values = {catalog::NameCase(identifierCase, table ? table : ""),
                                           catalog::NameCase(identifierCase, Block->OwnerName ? Block->OwnerName : "")};
        // The values must be added in the order of the question marks: table, owner, then column.
        // Without a column, one statement reads all rows of the table and the records pick out
        // theirs by name.
        if (column != nullptr) {
            text += " and lcc_cnam = ?";
            values.push_back(catalog::NameCase(identifierCase, column->Name ? column->Name : ""));
        }
        FetchColumnAttributes(records, text, values, 0);
    }
    FreeRecords(Block->HeapHandle, records);
}

// SqlText carries no text here but the collection of attribute records, and Argument1 the list of
// joined tables. On success the collection is freed and SqlText cleared; after a failure both are
// left as they were.
void CatalogManager::ReadColumnListAttributes() {
    TransactionBlock* block = Block;
    auto* records = static_cast<RuntimeHashList*>(reinterpret_cast<void*>(block->SqlText));
    auto* tables = reinterpret_cast<RuntimeList*>(block->Argument1);
    std::string text = kColumnAttributeList;
    std::vector<std::string> values;
    std::string prefix;
    if (!Prefix(&prefix)) return;
    text += prefix + "lccatcol where ";
    const int32_t identifierCase = IdentifierCase();
    bool first = true;
    for (void* r = tables ? lcstg_list_first(tables) : nullptr; r != nullptr; r = lcstg_list_next(tables)) {
        const auto* join = static_cast<const JoinTableEntry*>(r);
        // Each table adds one condition and two values. Two tables give two bracketed pairs joined
        // by "or" and four values in the order table, owner, table, owner. `first` also tells
        // afterwards whether there was any table at all.
        text += first ? " (lcc_tnam = ? and lcc_ownr = ?)" : " or  (lcc_tnam = ? and lcc_ownr = ?)";
        first = false;
        values.push_back(catalog::NameCase(identifierCase, ddl::FieldText(join->Name, sizeof join->Name)));
        values.push_back(catalog::NameCase(identifierCase, ddl::FieldText(join->Owner, sizeof join->Owner)));
    }
    // No table: nothing to read, and nothing asked of the database.
    if (!first && records != nullptr) FetchColumnAttributes(records, text, values, 1);
    if (block->ReturnCode == 0 && records != nullptr) {
        FreeRecords(block->HeapHandle, records);
        block->SqlText = nullptr;
    }
}

namespace {

// The attributes of one lccatcol row, read once and given to every record
// that the row fills.
struct ColumnRow {
    // A NULL is kept apart from an empty text because Fill treats them differently for the edit
    // mask in mode 1.
    struct Text {
        bool isNull = true;
        std::string value;  // trimmed
    };
    // A stored 0 is a value and overwrites the descriptor's field, while a NULL leaves the field
    // as it is, so the number alone would not be enough.
    struct Number {
        bool isNull = true;
        int32_t value = 0;
    };
    Text label, heading, mask, pattern, bitmap, initial, comment, style;
    Number labelPosition, headingPosition, justify, textCase, height, width;

    // Reads columns 4 to 17; false after a failed read.
    bool Read(BoundQuery& rows) {
        const auto text = [&rows](int index, Text& t) {
            if (!rows.Text(index, t.value, &t.isNull)) return false;
            t.value = catalog::TrimRight(t.value);
            return true;
        };
        const auto number = [&rows](int index, Number& n) { return rows.Int(index, &n.value, &n.isNull); };
        // The indexes follow the order of kColumnAttributeList, where lcc_labl is column 4 and
        // lcc_edit column 17, so a change there must be repeated here. The chain reads them in
        // ascending order and stops at the first failure, leaving the later fields with the
        // previous row's values.
        return text(4, label) && number(5, labelPosition) && text(6, heading) && number(7, headingPosition) &&
               number(8, justify) && text(9, mask) && number(10, textCase) && number(11, height) &&
               number(12, width) && text(13, pattern) && text(14, bitmap) && text(15, initial) &&
               text(16, comment) && text(17, style);
    }

    // Copies the row into `column`; a NULL never changes a field.
    void Fill(ColumnDescriptor* column, const std::string& table, int mode, RuntimeHashList* maskLookup,
              LCHeap* heap) const {
        // A record without a table name accepts rows of any table, so this is where its descriptor
        // learns which table the row came from.
        std::memset(column->TableName, 0, sizeof column->TableName);
        plat::CopyTextBounded(table.c_str(), column->TableName, sizeof column->TableName);
        // A text is kept only when something is left after trimming.
        const auto given = [](const Text& t, bool blankStartIgnored) {
            // Only the right end was trimmed, so a leading blank is still visible. With
            // blankStartIgnored a text such as " ##0" counts as nothing, without it the text is
            // kept. The edit mask in mode 0 and the validation pattern use the flag.
            return !t.isNull && !t.value.empty() && !(blankStartIgnored && t.value[0] == ' ');
        };
        if (given(label, false)) column->Label = Replaced(heap, column->Label, label.value.c_str());
        if (!labelPosition.isNull) column->LabelPosition = labelPosition.value;
        if (given(heading, false)) column->Heading = Replaced(heap, column->Heading, heading.value.c_str());
        if (!headingPosition.isNull) column->HeadingPosition = headingPosition.value;
        if (!justify.isNull) column->Justify = justify.value;
        if (!mask.isNull && mode == 0) {
            if (given(mask, true)) column->EditMask = Replaced(heap, column->EditMask, mask.value.c_str());
        } else if (!mask.isNull) {
            // The mask names a display format of the run-time's list.
            auto* found = maskLookup != nullptr
                              ? static_cast<CatalogListEntry*>(lcstg_hash_find(maskLookup, mask.value.c_str()))
                              : nullptr;
            // A name that is not in the lookup, or a missing lookup, clears the edit mask instead
            // of leaving the old one. When the format is found its text is copied, so the
            // descriptor never shares memory with the lookup's entry.
            column->EditMask = Replaced(heap, column->EditMask, found != nullptr ? found->Text : nullptr);
        }
        if (!textCase.isNull) column->Case = textCase.value;
        if (!height.isNull) column->Height = height.value;
        if (!width.isNull) column->Width = width.value;
        if (given(pattern, true))
            column->ValidationPattern = Replaced(heap, column->ValidationPattern, pattern.value.c_str());
        // The flag is only ever set here: any other letter leaves a 1 from before in place.
        if (!bitmap.isNull && !bitmap.value.empty() && bitmap.value[0] == 'Y') column->Bitmap = 1;
        if (given(initial, false)) column->InitialValue = Replaced(heap, column->InitialValue, initial.value.c_str());
        if (given(comment, false)) column->Comment = Replaced(heap, column->Comment, comment.value.c_str());
        if (given(style, false)) column->EditStyle = Replaced(heap, column->EditStyle, style.value.c_str());
    }
};

}  // namespace

// Clears ReturnCode first, so callers test it afterwards to learn the outcome. The collection is
// only searched, not freed; that stays with the caller.
void CatalogManager::FetchColumnAttributes(RuntimeHashList* records, const std::string& statement,
                                           const std::vector<std::string>& values, int mode) {
    TransactionBlock* block = Block;
    block->ReturnCode = 0;
    BoundQuery rows(Extension);
    if (!rows.Run(statement, values)) return;
    const int32_t identifierCase = IdentifierCase();
    auto* maskLookup = static_cast<RuntimeHashList*>(block->MaskLookup);
    std::string table, owner, name;
    ColumnRow row;
    for (int more = rows.Next(); more > 0; more = rows.Next()) {
        // A failed read ends the whole fetch, but descriptors filled from earlier rows keep their
        // new values.
        if (!rows.Text(1, table) || !rows.Text(2, owner) || !rows.Text(3, name) || !row.Read(rows)) return;
        table = catalog::TrimRight(table);
        owner = catalog::TrimRight(owner);
        const std::string key = catalog::MatchKey(identifierCase, catalog::TrimRight(name));
        // Every record of the column that names this row's table (or any
        // table) takes the row: a table joined with itself fills each use.
        for (auto* r = static_cast<CatalogAttributeRecord*>(lcstg_hash_find(records, key.c_str())); r != nullptr;
             r = static_cast<CatalogAttributeRecord*>(lcstg_hash_find_next(records, key.c_str()))) {
            const std::string recordTable = ddl::FieldText(r->TableName, sizeof r->TableName);
            const std::string recordOwner = ddl::FieldText(r->OwnerName, sizeof r->OwnerName);
            // The same column name can occur in several tables, so the key alone does not decide.
            // A record for "orders" of "dbo" passes over a row for "orders" of "sales". Without a
            // table name the owner is not compared either, and a later matching row overwrites
            // what an earlier one set.
            if (!recordTable.empty() && (!catalog::SameIgnoringCase(recordTable, table) ||
                                         !catalog::SameIgnoringCase(recordOwner, owner)))
                continue;
            if (r->Column != nullptr) row.Fill(r->Column, table, mode, maskLookup, block->HeapHandle);
        }
    }
}

// Fills the given TableEntry in place: first the fonts and comment, then, if it has columns, all
// their descriptors through one query. A failure while reading the fonts ends the request before
// the columns.
void CatalogManager::ReadTableAttributes() {
    TransactionBlock* block = Block;
    block->ReturnCode = 0;
    auto* entry = reinterpret_cast<TableEntry*>(block->Argument1);
    if (entry == nullptr) {
        FailRequest("Catalog: no table to read the attributes of");
        return;
    }
    // QueryColumnAttributes takes the owner from the block, so it has to be this table's owner by
    // then. Only the pointer is stored; the text still belongs to the entry.
    block->OwnerName = entry->Owner;
    // 2. "owner.table" names the bare table while the catalog owner is not
    // the user.
    const std::string owner = entry->Owner ? entry->Owner : "";
    const std::string user = block->UserName ? block->UserName : "";
    if (Owner != nullptr && !catalog::SameIgnoringCase(Owner, user) && !owner.empty()) {
        const std::string name = ddl::FieldText(entry->Name, sizeof entry->Name);
        // With owner "sales", the name "sales.orders" has a dot at index 5 and becomes "orders",
        // while "salesorders" stays whole. The comparison with the prefix is case-sensitive.
        if (name.size() > owner.size() && name.compare(0, owner.size(), owner) == 0 && name[owner.size()] == '.') {
            const std::string bare = name.substr(owner.size() + 1);
            std::memset(entry->Name, 0, sizeof entry->Name);
            // The bare name is shorter than the one it replaces by the owner and the dot, so it
            // fits, and the cleared field supplies its terminator.
            std::memcpy(entry->Name, bare.c_str(), bare.size());
        }
    }
    ReadTableFonts(entry);
    if (block->ReturnCode != 0) return;
    RuntimeList* columns = entry->Columns;
    if (columns == nullptr || lcstg_list_first(columns) == nullptr) return;
    RuntimeHashList* records = lcstg_hash_create(kBuckets, &CatalogAttributeKey, 1, 0, block->HeapHandle, 0);
    if (records == nullptr) {
        FailRequest("Catalog: out of memory");
        return;
    }
    // Read again only now, because the name may have lost its owner prefix above.
    const std::string table = ddl::FieldText(entry->Name, sizeof entry->Name);
    for (void* c = lcstg_list_first(columns); c != nullptr; c = lcstg_list_next(columns)) {
        if (!AddAttributeRecord(records, static_cast<ColumnDescriptor*>(c), table.c_str(), entry->Owner)) {
            // The query has not taken over the collection yet, so it is freed here; the entry's
            // descriptors are not touched.
            FreeRecords(block->HeapHandle, records);
            return;
        }
    }
    // Rows for columns that the entry does not list find no record and are passed over. The
    // collection is freed by this call.
    QueryColumnAttributes(table.c_str(), records, nullptr);
}

void CatalogManager::ReadTableFonts(TableEntry* entry) {
    TransactionBlock* block = Block;
    std::string prefix;
    if (entry == nullptr || !Prefix(&prefix)) return;
    const int32_t identifierCase = IdentifierCase();
    std::string text = std::string(kFontList) + prefix + "lccattbl where lct_tnam = ?";
    std::vector<std::string> values = {catalog::NameCase(identifierCase, ddl::FieldText(entry->Name, sizeof entry->Name))};
    // Without owners the condition and its value are left out together, so the number of question
    // marks keeps matching the number of values.
    if (MaxOwnerLength != 0) {
        text += " and lct_ownr = ?";
        values.push_back(catalog::NameCase(identifierCase, entry->Owner ? entry->Owner : ""));
    }
    BoundQuery rows(Extension);
    if (!rows.Run(text, values)) return;
    std::string value;
    bool isNull = false;
    int32_t number = 0;
    for (int more = rows.Next(); more > 0; more = rows.Next()) {
        for (int font = 0; font < 3; ++font) {
            TableFont& f = entry->Fonts[font];
            // Each font takes seven columns, so the three start at 1, 8 and 15. The last one ends
            // at 21, which is why the comment is read from column 22. The order must stay that of
            // kFontList.
            const int base = 1 + font * 7;
            if (!rows.Int(base, &number, &isNull)) return;
            if (!isNull) f.Height = number;
            if (!rows.Int(base + 1, &number, &isNull)) return;
            // Only the low 16 bits are kept: 700 stays 700, but 65936 would become 400.
            if (!isNull) f.Weight = static_cast<int16_t>(number & 0xFFFF);
            if (!rows.Text(base + 2, value, &isNull)) return;
            // Any value that does not start with 'Y', an empty one included, switches the style
            // off; only a NULL keeps the earlier setting.
            if (!isNull) f.Italic = !value.empty() && value[0] == 'Y' ? 1 : 0;
            if (!rows.Text(base + 3, value, &isNull)) return;
            if (!isNull) f.Underline = !value.empty() && value[0] == 'Y' ? 1 : 0;
            if (!rows.Int(base + 4, &number, &isNull)) return;
            if (!isNull) f.CharSet = static_cast<uint8_t>(number & 0xFF);
            if (!rows.Int(base + 5, &number, &isNull)) return;
            if (!isNull) f.PitchAndFamily = static_cast<uint8_t>(number & 0xFF);
            if (!rows.Text(base + 6, value, &isNull)) return;
            if (!isNull) {
                // Cleared first so that a shorter name leaves nothing of a longer one behind.
                std::memset(f.FaceName, 0, sizeof f.FaceName);
                plat::CopyTextBounded(catalog::TrimRight(value).c_str(), f.FaceName, sizeof f.FaceName);
            }
        }
        if (!rows.Text(22, value, &isNull)) return;
        value = catalog::TrimRight(value);
        if (!isNull && !value.empty()) entry->Comment = Replaced(block->HeapHandle, entry->Comment, value.c_str());
    }
}

// One loop serves all three lists because their first four columns go to the same entry fields:
// name, text, type and counter. Column 5 goes to Detail, and columns 6 and 7 are read for edit
// styles only. ResultValue stays 0 unless the whole list was read.
void CatalogManager::ReadCatalogList(char kind) {
    TransactionBlock* block = Block;
    LCHeap* heap = block->HeapHandle;
    block->ResultValue = 0;
    std::string prefix;
    if (!Prefix(&prefix)) return;
    std::string text;
    // A kind other than 'f' and 'v' reads the edit styles. Those are ordered by name and sequence,
    // so rows sharing a name are inserted in sequence order.
    if (kind == 'f')
        text = "select lcf_name, lcf_frmt, lcf_type, lcf_cntr from " + prefix + "lccatfmt";
    else if (kind == 'v')
        text = "select lcv_name, lcv_vald, lcv_type, lcv_cntr, lcv_msg from " + prefix + "lccatvld";
    else
        text = "select lce_name, lce_edit, lce_type, lce_cntr, lce_work, lce_seqn, lce_flag from " + prefix +
               "lccatedt order by lce_name, lce_seqn";
    BoundQuery rows(Extension);
    if (!rows.Run(text, {})) return;
    RuntimeHashList* list = lcstg_hash_create(kBuckets, &CatalogListKey, kind == 'e' ? 0 : 1, 0, heap, 0);
    if (list == nullptr) {
        FailRequest("Catalog: out of memory");
        return;
    }
    // Remembers every entry made, including one that never reached the list, so that a failure can
    // free them all.
    std::vector<CatalogListEntry*> made;
    bool ok = true;
    std::string value;
    bool isNull = false;
    int32_t number = 0;
    int more = 0;
    while (ok && (more = rows.Next()) > 0) {
        auto* entry = static_cast<CatalogListEntry*>(lcstg_alloc(heap, sizeof(CatalogListEntry), 0));
        if (entry == nullptr) {
            ok = FailRequest("Catalog: out of memory");
            break;
        }
        std::memset(entry, 0, sizeof *entry);
        // Noted before the first read, while all its texts are null from the clearing above, so an
        // entry that fails halfway can be freed like a complete one.
        made.push_back(entry);
        // The name is the list's key, so a failed copy stops the loop before the entry is
        // inserted. The other texts may remain null.
        ok = rows.Text(1, value) && (entry->Name = lcstg_copy_text(heap, catalog::TrimRight(value).c_str(), 0));
        ok = ok && rows.Text(2, value, &isNull);
        value = catalog::TrimRight(value);
        if (ok && !isNull && !value.empty()) entry->Text = lcstg_copy_text(heap, value.c_str(), 0);
        ok = ok && rows.Int(3, &number, &isNull);
        if (ok && !isNull) entry->Type = number;
        ok = ok && rows.Int(4, &number, &isNull);
        if (ok && !isNull) entry->Counter = number;
        if (ok && kind != 'f') {
            ok = rows.Text(5, value, &isNull);
            // Unlike the name and the text, this one is stored untrimmed, and an empty value is
            // kept as an empty text.
            if (ok && !isNull) entry->Detail = lcstg_copy_text(heap, value.c_str(), 0);
        }
        if (ok && kind == 'e') {
            ok = rows.Int(6, &number, &isNull);
            if (ok && !isNull) entry->Sequence = static_cast<int16_t>(number & 0xFFFF);
            ok = ok && rows.Int(7, &number, &isNull);
            if (ok && !isNull) entry->Flag = number;
        }
        if (ok && lcstg_hash_insert(list, entry) != 0) ok = FailRequest("Catalog: out of memory");
    }
    // The loop also ends on a negative result from Next, so `more` must be exactly 0, the end of
    // the rows, before the list is delivered. A partly read list is never handed out.
    if (ok && more == 0 && block->ReturnCode == 0) {
        block->ResultValue = reinterpret_cast<uintptr_t>(list);
        return;
    }
    // The entries and their texts are freed one by one, then the collection that still refers to
    // them.
    for (CatalogListEntry* entry : made) FreeListEntry(heap, entry);
    lcstg_hash_free(list);
}
