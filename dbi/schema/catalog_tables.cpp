// The five catalog tables' formats and the records the DDL generators are
// given to create them.
#include "dbi/schema/catalog_tables.h"

#include <cstring>

#include "dbi/core/type_table.h"
#include "runcore/column_records.h"
#include "runcore/heap.h"
#include "runcore/index_records.h"
#include "runcore/list.h"

using dbi::GetRowJdbcType;
using dbi::HasJdbcType;
using dbi::kJdbcTypeNotLoaded;

namespace {

using T = CatalogType;
using L = CatalogLength;

// These five builders fill in the fields a format row does not choose. Number columns get length 0
// because BuildCatalogColumns takes theirs from the type choice. A Ruled column is required fixed
// text whose length of 0 is a placeholder: the real one comes from CatalogLengths.
constexpr CatalogColumnFormat Fixed(const char* name, int32_t length) {
    return {name, T::kFixedText, L::kFixed, length, false};
}
constexpr CatalogColumnFormat Variable(const char* name, int32_t length, bool required = false) {
    return {name, T::kVariableText, L::kFixed, length, required};
}
constexpr CatalogColumnFormat Small(const char* name, bool required = false) {
    return {name, T::kSmallInt, L::kFixed, 0, required};
}
constexpr CatalogColumnFormat Integer(const char* name) {
    return {name, T::kInteger, L::kFixed, 0, false};
}
constexpr CatalogColumnFormat Ruled(const char* name, CatalogLength rule) {
    return {name, T::kFixedText, rule, 0, true};
}

// The three font groups repeat seven suffixes under lcd_, lch_ and lcl_. InsertTableRow and
// UpdateTableRow put these names together from prefix and suffix, so a column renamed here must
// change there too. The order matters: BuildCatalogColumns can stop partway through this table and
// keep just the columns before the stop.
const CatalogColumnFormat kTableAttributes[] = {
    Ruled("lct_tnam", L::kTableName), Integer("lct_tid"), Ruled("lct_ownr", L::kOwner),
    Small("lcd_fhgt"), Small("lcd_fwgt"), Fixed("lcd_fitl", 1), Fixed("lcd_funl", 1),
    Small("lcd_fchr"), Small("lcd_fptc"), Fixed("lcd_ffce", 18),
    Small("lch_fhgt"), Small("lch_fwgt"), Fixed("lch_fitl", 1), Fixed("lch_funl", 1),
    Small("lch_fchr"), Small("lch_fptc"), Fixed("lch_ffce", 18),
    Small("lcl_fhgt"), Small("lcl_fwgt"), Fixed("lcl_fitl", 1), Fixed("lcl_funl", 1),
    Small("lcl_fchr"), Small("lcl_fptc"), Fixed("lcl_ffce", 18),
    Variable("lct_cmnt", 254),
};

// CatalogTextLength reads these lengths as well, so they also bound what WriteTableAttributes
// accepts. Raising lcc_mask from 31 would let longer edit masks through to catalogs already
// created with 31.
const CatalogColumnFormat kColumnAttributes[] = {
    Ruled("lcc_tnam", L::kTableName), Integer("lcc_tid"), Ruled("lcc_ownr", L::kOwner),
    Ruled("lcc_cnam", L::kColumnName), Small("lcc_cid"), Variable("lcc_labl", 254),
    Small("lcc_lpos"), Variable("lcc_hdr", 254), Small("lcc_hpos"), Small("lcc_jtfy"),
    Variable("lcc_mask", 31), Small("lcc_case"), Small("lcc_hght"), Small("lcc_wdth"),
    Variable("lcc_ptrn", 31), Fixed("lcc_bmap", 1), Variable("lcc_init", 254),
    Variable("lcc_cmnt", 254), Variable("lcc_edit", 31), Variable("lcc_tag", 254),
};

const CatalogColumnFormat kFormats[] = {
    Variable("lcf_name", 30, true), Variable("lcf_frmt", 254), Small("lcf_type"), Integer("lcf_cntr"),
};

const CatalogColumnFormat kValidations[] = {
    Variable("lcv_name", 30, true), Variable("lcv_vald", 254), Small("lcv_type"), Integer("lcv_cntr"),
    Variable("lcv_msg", 254),
};

// lce_seqn is required because it is the second half of the index key: one lce_name may have
// several rows, told apart by lce_seqn.
const CatalogColumnFormat kEditStyles[] = {
    Variable("lce_name", 30, true), Variable("lce_edit", 254), Small("lce_type"), Integer("lce_cntr"),
    Small("lce_seqn", true), Integer("lce_flag"), Fixed("lce_work", 32),
};

// Taking the array by reference lets the compiler deduce N, so ColumnCount follows the arrays when
// a column is added; a plain pointer would not match.
template <std::size_t N>
constexpr std::size_t Count(const CatalogColumnFormat (&)[N]) { return N; }

// A zeroed record of `size` bytes on the interface's own heap.
void* NewRecord(std::size_t size) {
    void* record = lcstg_alloc(nullptr, size, 0);
    // The builders below set only some of the fields; the rest read as 0 or null because of this.
    if (record) std::memset(record, 0, size);
    return record;
}

// Copies `text` into the fixed field `field` of `size` bytes.
void CopyName(char* field, std::size_t size, const char* text) {
    std::size_t n = text ? std::strlen(text) : 0;
    // An overlong name is cut to leave room for the terminator: with a size of 31, a 40-byte name
    // keeps 30 bytes. The size must be at least 1, or the subtraction wraps around.
    if (n >= size) n = size - 1;
    // With no text there is nothing to copy, and the source pointer may be null.
    if (n) std::memcpy(field, text, n);
    field[n] = 0;
}

// Appends a zeroed ColumnDescriptor named `name` to `list`; null when memory runs out.
ColumnDescriptor* AppendColumn(RuntimeList* list, const char* name) {
    auto* column = static_cast<ColumnDescriptor*>(NewRecord(sizeof(ColumnDescriptor)));
    if (!column) return nullptr;
    column->Name = lcstg_copy_text(nullptr, name, 0);
    // The list holds the record only once the append returns 0. Until then both allocations belong
    // to this function and go back on failure, so the list never receives a column without a name.
    if (!column->Name || lcstg_list_append(list, column) != 0) {
        lcstg_free(nullptr, column->Name);
        lcstg_free(nullptr, column);
        return nullptr;
    }
    return column;
}

}  // namespace

// The single-column form uses just the first index column. There lcf_name and lcv_name are unique,
// lct_tnam is unique only with the file manager, and lcc_tnam and lce_name are not, because they
// repeat for each lcc_cnam or lce_seqn.
const CatalogTableFormat kCatalogTableFormats[5] = {
    {"lccattbl", kTableAttributes, Count(kTableAttributes),
     {"lccatt_x", {"lct_tnam", "lct_ownr", nullptr}, false, true}},
    {"lccatcol", kColumnAttributes, Count(kColumnAttributes),
     {"lccatc_x", {"lcc_tnam", "lcc_ownr", "lcc_cnam"}, false, false}},
    {"lccatfmt", kFormats, Count(kFormats), {"lccatf_x", {"lcf_name", nullptr, nullptr}, true, false}},
    {"lccatvld", kValidations, Count(kValidations), {"lccatv_x", {"lcv_name", nullptr, nullptr}, true, false}},
    {"lccatedt", kEditStyles, Count(kEditStyles), {"lccate_x", {"lce_name", "lce_seqn", nullptr}, false, false}},
};

const CatalogTableFormat* FindCatalogTableFormat(const char* name) {
    if (!name) return nullptr;
    // The result points into the constant array above, so the caller must not free it.
    for (const CatalogTableFormat& format : kCatalogTableFormats)
        if (std::strcmp(format.Name, name) == 0) return &format;
    return nullptr;
}

CatalogTypeCodes CurrentCatalogTypeCodes() {
    // Rows of the type table and the standard codes for a table not loaded.
    auto code = [](int row, int16_t standard) {
        // Each row asked for is one below its standard code: row 0 falls back to CHAR 1, row 7 to
        // DOUBLE 8, row 11 to VARCHAR 12. The fallback is decided row by row.
        const int32_t loaded = GetRowJdbcType(row);
        return loaded == kJdbcTypeNotLoaded ? standard : static_cast<int16_t>(loaded);
    };
    CatalogTypeCodes codes;
    codes.Char = code(0, 1);
    codes.Numeric = code(1, 2);
    codes.Decimal = code(2, 3);
    codes.Integer = code(3, 4);
    codes.SmallInt = code(4, 5);
    codes.Double = code(7, 8);
    codes.Varchar = code(11, 12);
    return codes;
}

void ChooseCatalogTypes(const CatalogTypeCodes& codes, const std::function<bool(int16_t)>& available,
                        CatalogTypeChoice* choice) {
    if (!choice) return;
    struct Candidate {
        int16_t code;       // java.sql.Types code
        uint16_t dbiType;   // its DbiType
        bool decimal;       // DECIMAL or NUMERIC: carries a precision
    };
    // The first available candidate; the last one untested.
    auto pick = [&](const Candidate* list, std::size_t n) -> const Candidate& {
        // The bound i + 1 < n keeps the last candidate out of the loop, so there is an answer even
        // when the driver lists none of them. It needs n to be at least 1.
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (available(list[i].code)) return list[i];
        return list[n - 1];
    };
    const Candidate fixedText[] = {{codes.Char, 1, false}, {codes.Varchar, 2, false}};
    const Candidate variableText[] = {{codes.Varchar, 2, false}, {codes.Char, 1, false}};
    // The order is the preference. With the standard codes, a driver that lists DECIMAL as its one
    // number type fails the tests for SMALLINT, INTEGER and DOUBLE, then gets code 3 with DbiType
    // 4, precision 5 here and 10 for integers.
    const Candidate smallInt[] = {{codes.SmallInt, 6, false}, {codes.Integer, 5, false},
                                  {codes.Double, 3, false},   {codes.Decimal, 4, true},
                                  {codes.Numeric, 4, true}};
    const Candidate integer[] = {{codes.Integer, 5, false}, {codes.Double, 3, false},
                                 {codes.Decimal, 4, true},  {codes.Numeric, 4, true}};
    const Candidate& f = pick(fixedText, 2);
    const Candidate& v = pick(variableText, 2);
    const Candidate& s = pick(smallInt, 5);
    const Candidate& i = pick(integer, 4);
    // A negative code survives the unsigned field: -9 is stored as 65527, and BuildCatalogColumns
    // casts it back to int16_t before it tests or stores it.
    choice->FixedTextType = static_cast<uint16_t>(f.code);
    choice->FixedTextDbiType = f.dbiType;
    choice->VariableTextType = static_cast<uint16_t>(v.code);
    choice->VariableTextDbiType = v.dbiType;
    choice->SmallIntType = static_cast<uint16_t>(s.code);
    choice->SmallIntDbiType = s.dbiType;
    // Five digits hold 32767 and the ten used for integers hold 2147483647, the largest values of
    // the two integer sizes.
    choice->SmallIntPrecision = s.decimal ? 5 : 0;
    choice->IntegerType = static_cast<uint16_t>(i.code);
    choice->IntegerDbiType = i.dbiType;
    choice->IntegerPrecision = i.decimal ? 10 : 0;
}

void CatalogColumnTypes(ExtensionBlock* extension, CatalogTypeChoice* choice) {
    // The lambda is called only while ChooseCatalogTypes runs, so the extension pointer need not
    // outlive this call.
    ChooseCatalogTypes(CurrentCatalogTypeCodes(),
                       [extension](int16_t code) { return HasJdbcType(extension, code) != 0; }, choice);
}

CatalogLengths ComputeCatalogLengths(int32_t maxTableName, int32_t maxOwner, int32_t maxColumnName) {
    CatalogLengths lengths;
    // One is added to a reported maximum, so 30 gives 31, while 0 gives the default of 129.
    lengths.TableName = maxTableName != 0 ? maxTableName + 1 : 129;
    // The owner falls back in two steps, first to the table-name maximum and then to 31. With
    // maxTableName 128 and maxOwner 0 it becomes 129.
    if (maxOwner != 0)
        lengths.Owner = maxOwner + 1;
    else
        lengths.Owner = maxTableName != 0 ? maxTableName + 1 : 31;
    // Zero and negative maxima both take the default here.
    lengths.ColumnName = maxColumnName >= 1 ? maxColumnName + 1 : 129;
    return lengths;
}

bool BuildCatalogColumns(const CatalogTableFormat& format, const CatalogTypeChoice& choice,
                         const CatalogLengths& lengths, bool noRequiredFields,
                         const std::function<bool(int16_t)>& available, TableEntry* table) {
    if (!table) return false;
    RuntimeList* list = lcstg_list_create(nullptr, 0);
    if (!list) return false;
    // The list is hung in the table before it is filled, so a false return below leaves the
    // partial list where FreeTableRecordLists finds it. A list already in Columns is replaced
    // without being released, so the entry must come in without one.
    table->Columns = list;
    // If the driver lists no number type, the untested fallback NUMERIC is chosen and lccattbl
    // ends at lct_tid, its second column. The other four tables still get all their columns.
    const bool stopsAtMissingType = std::strcmp(format.Name, "lccattbl") == 0;
    for (std::size_t k = 0; k < format.ColumnCount; ++k) {
        const CatalogColumnFormat& spec = format.Columns[k];
        uint16_t jdbcType = 0, dbiType = 0;
        int32_t length = 0;
        switch (spec.Type) {
        case T::kFixedText: jdbcType = choice.FixedTextType; dbiType = choice.FixedTextDbiType; break;
        case T::kVariableText: jdbcType = choice.VariableTextType; dbiType = choice.VariableTextDbiType; break;
        case T::kSmallInt:
            jdbcType = choice.SmallIntType; dbiType = choice.SmallIntDbiType; length = choice.SmallIntPrecision;
            break;
        case T::kInteger:
            jdbcType = choice.IntegerType; dbiType = choice.IntegerDbiType; length = choice.IntegerPrecision;
            break;
        }
        // Number types must skip this: their rule is kFixed with Length 0, which would wipe out
        // the precision set above.
        if (spec.Type == T::kFixedText || spec.Type == T::kVariableText) {
            switch (spec.LengthRule) {
            case L::kFixed: length = spec.Length; break;
            case L::kTableName: length = lengths.TableName; break;
            case L::kOwner: length = lengths.Owner; break;
            case L::kColumnName: length = lengths.ColumnName; break;
            }
        }
        // The table-attributes table is created with the columns before the
        // first one whose type the DBMS does not list.
        if (stopsAtMissingType && !available(static_cast<int16_t>(jdbcType))) break;
        ColumnDescriptor* column = AppendColumn(list, spec.Name);
        if (!column) return false;
        column->JdbcType = static_cast<int16_t>(jdbcType);
        column->DbiType = dbiType;
        column->Length = length;
        // Setting noRequiredFields gives every column 20, even the index columns marked as
        // required.
        column->NullFlag = spec.Required && !noRequiredFields ? 21 : 20;
    }
    return true;
}

bool BuildCatalogIndex(const CatalogTableFormat& format, bool separateIndexes, bool indexIsTableName,
                       bool fileManager, const char* owner, TableEntry* table) {
    if (!table) return false;
    RuntimeList* indexes = lcstg_list_create(nullptr, 0);
    if (!indexes) return false;
    table->Indexes = indexes;
    auto* index = static_cast<IndexEntry*>(NewRecord(sizeof(IndexEntry)));
    if (!index) return false;
    // Once appended, the record is reached through the table, so later failures leave it for
    // FreeTableRecordLists; only a failed append has to free it here.
    if (lcstg_list_append(indexes, index) != 0) {
        lcstg_free(nullptr, index);
        return false;
    }
    CopyName(index->Name, sizeof index->Name, indexIsTableName ? format.Name : format.Index.Name);
    CopyName(index->Owner, sizeof index->Owner, owner ? owner : "");
    index->Ascending = 1;
    int32_t count = 0;
    // The concatenated form counts names up to the first null: lccattbl gives 2. Testing count < 3
    // first matters for lccatcol, whose three names fill the array and leave no null to stop at.
    if (separateIndexes) {
        count = 1;
        index->Unique = format.Index.SingleUnique || (format.Index.SingleUniqueWithFileManager && fileManager);
    } else {
        while (count < 3 && format.Index.Columns[count]) ++count;
        index->Unique = 1;
    }
    index->ColumnCount = count;
    RuntimeList* columns = lcstg_list_create(nullptr, 0);
    if (!columns) return false;
    // Columns now carries the index's columns, not the table's. An entry filled by
    // BuildCatalogColumns must therefore go through FreeTableRecordLists before it is used here.
    table->Columns = columns;
    for (int32_t k = 0; k < count; ++k)
        if (!AppendColumn(columns, format.Index.Columns[k])) return false;
    return true;
}

void FreeTableRecordLists(TableEntry* table) {
    if (!table) return;
    if (RuntimeList* columns = table->Columns) {
        // The next entry is asked of the list, not of the freed record. Name is the one separate
        // allocation AppendColumn makes, so it goes before the record that points to it.
        for (void* r = lcstg_list_first(columns); r; r = lcstg_list_next(columns)) {
            auto* column = static_cast<ColumnDescriptor*>(r);
            lcstg_free(nullptr, column->Name);
            lcstg_free(nullptr, column);
        }
        lcstg_list_free(columns);
        // Clearing the pointer lets a second call pass over this part and lets the entry be filled
        // again.
        table->Columns = nullptr;
    }
    if (RuntimeList* indexes = table->Indexes) {
        // One free per entry is enough, since the index's name and owner are arrays inside the
        // record.
        for (void* r = lcstg_list_first(indexes); r; r = lcstg_list_next(indexes)) lcstg_free(nullptr, r);
        lcstg_list_free(indexes);
        table->Indexes = nullptr;
    }
}
