// The names of the extended-attribute catalog's five tables and their
// columns, and the tests of whether a table or a column is one of them.
#ifndef LC_DBI_SCHEMA_CATALOG_NAMES_H
#define LC_DBI_SCHEMA_CATALOG_NAMES_H

#include <cstddef>

// Number of catalog tables.
constexpr std::size_t kCatalogTableCount = 5;

// The five table names, in lower case, in the catalog's own order: table
// attributes, column attributes, display formats, validation rules, edit
// styles. They are never changed.
extern const char* const kCatalogTableNames[kCatalogTableCount];

// 1 when `name` is exactly one of the five table names (case-sensitive, so
// "LCCATCOL" is not), else 0; a null name is 0.
int IsCatalogTable(const char* name);

// Number of catalog columns over the five tables (25, 20, 4, 5 and 7).
constexpr std::size_t kCatalogColumnCount = 61;

// 1 when `table` and `column` name one of the catalog tables' own columns,
// both compared without regard to ASCII case, else 0; null names are 0.
int IsCatalogColumn(const char* table, const char* column);

#endif
