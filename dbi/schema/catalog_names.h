// The names of the extended-attribute catalog's five tables and the test of
// whether a table is one of them.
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

#endif
