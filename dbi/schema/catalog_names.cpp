/*
 * Decides whether a name belongs to the extended-attribute catalog by scanning two constant
 * tables, one of table names and one of column and table pairs. The table test compares exactly,
 * while the column test ignores ASCII case, so "LCCATCOL" fails the first but still counts as a
 * table in the second. Neither test changes any state, so they can be called in any order.
 */
#include "dbi/schema/catalog_names.h"

#include <cstring>

// The array size comes from kCatalogTableCount. A sixth name would not compile, but removing one
// without lowering the count would leave a null pointer that IsCatalogTable passes to strcmp.
const char* const kCatalogTableNames[kCatalogTableCount] = {
    "lccattbl", "lccatcol", "lccatfmt", "lccatvld", "lccatedt",
};

int IsCatalogTable(const char* name) {
    if (name == nullptr) return 0;
    for (const char* table : kCatalogTableNames) {
        if (std::strcmp(name, table) == 0) return 1;
    }
    return 0;
}

namespace {

// One column of a catalog table.
struct CatalogColumnName {
    const char* Column;  // the column's name
    const char* Table;   // its table's name
};

// Every column of the five catalog tables, table by table in creation order.
const CatalogColumnName kCatalogColumns[kCatalogColumnCount] = {
    {"lct_tnam", "lccattbl"}, {"lct_tid", "lccattbl"},  {"lct_ownr", "lccattbl"},
    {"lcd_fhgt", "lccattbl"}, {"lcd_fwgt", "lccattbl"}, {"lcd_fitl", "lccattbl"},
    {"lcd_funl", "lccattbl"}, {"lcd_fchr", "lccattbl"}, {"lcd_fptc", "lccattbl"},
    {"lcd_ffce", "lccattbl"}, {"lch_fhgt", "lccattbl"}, {"lch_fwgt", "lccattbl"},
    {"lch_fitl", "lccattbl"}, {"lch_funl", "lccattbl"}, {"lch_fchr", "lccattbl"},
    {"lch_fptc", "lccattbl"}, {"lch_ffce", "lccattbl"}, {"lcl_fhgt", "lccattbl"},
    {"lcl_fwgt", "lccattbl"}, {"lcl_fitl", "lccattbl"}, {"lcl_funl", "lccattbl"},
    {"lcl_fchr", "lccattbl"}, {"lcl_fptc", "lccattbl"}, {"lcl_ffce", "lccattbl"},
    {"lct_cmnt", "lccattbl"},
    {"lcc_tnam", "lccatcol"}, {"lcc_tid", "lccatcol"},  {"lcc_ownr", "lccatcol"},
    {"lcc_cnam", "lccatcol"}, {"lcc_cid", "lccatcol"},  {"lcc_labl", "lccatcol"},
    {"lcc_lpos", "lccatcol"}, {"lcc_hdr", "lccatcol"},  {"lcc_hpos", "lccatcol"},
    {"lcc_jtfy", "lccatcol"}, {"lcc_mask", "lccatcol"}, {"lcc_case", "lccatcol"},
    {"lcc_hght", "lccatcol"}, {"lcc_wdth", "lccatcol"}, {"lcc_ptrn", "lccatcol"},
    {"lcc_bmap", "lccatcol"}, {"lcc_init", "lccatcol"}, {"lcc_cmnt", "lccatcol"},
    {"lcc_edit", "lccatcol"}, {"lcc_tag", "lccatcol"},
    {"lcf_name", "lccatfmt"}, {"lcf_frmt", "lccatfmt"}, {"lcf_type", "lccatfmt"},
    {"lcf_cntr", "lccatfmt"},
    {"lcv_name", "lccatvld"}, {"lcv_vald", "lccatvld"}, {"lcv_type", "lccatvld"},
    {"lcv_cntr", "lccatvld"}, {"lcv_msg", "lccatvld"},
    {"lce_name", "lccatedt"}, {"lce_edit", "lccatedt"}, {"lce_type", "lccatedt"},
    {"lce_cntr", "lccatedt"}, {"lce_seqn", "lccatedt"}, {"lce_flag", "lccatedt"},
    {"lce_work", "lccatedt"},
};

// True when the two texts are equal without regard to ASCII case.
bool SameIgnoringCase(const char* a, const char* b) {
    // Both texts advance together. A shorter one ends with its terminator against a letter, so
    // "lcc" and "lcc_hdr" differ at the fourth character and neither is read past its end.
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

}  // namespace

int IsCatalogColumn(const char* table, const char* column) {
    if (table == nullptr || column == nullptr) return 0;
    for (const CatalogColumnName& c : kCatalogColumns) {
        // Both names must match in the same row: "lcc_tnam" with "lccattbl" gives 0, though each
        // name occurs in the list.
        if (SameIgnoringCase(c.Table, table) && SameIgnoringCase(c.Column, column)) return 1;
    }
    return 0;
}
