// The columns of the extended-attribute catalog's five tables, and the test
// of whether a column is one of them.
#ifndef LC_DBI_SCHEMA_CATALOG_COLUMNS_MARKS_H
#define LC_DBI_SCHEMA_CATALOG_COLUMNS_MARKS_H

#include <cstddef>

// Number of catalog columns over the five tables (25, 20, 4, 5 and 7).
constexpr std::size_t kCatalogColumnCount = 61;

// 1 when `table` and `column` name one of the catalog tables' own columns,
// both compared without regard to ASCII case, else 0; null names are 0.
int IsCatalogColumn(const char* table, const char* column);

#endif
