// The default rows of the display-format and edit-style catalog tables and
// the INSERT statements that put them in.
#ifndef LC_DBI_SCHEMA_CATALOG_DEFAULTS_H
#define LC_DBI_SCHEMA_CATALOG_DEFAULTS_H

#include <cstddef>
#include <cstdint>
#include <string>

// One default display format: its name and text are the same.
struct CatalogFormatRow {
    const char* Format;  // name and format text
    uint32_t Type;       // 81 number formats, 84 date and time formats
};

// One default edit style (type 90, sequence 1, flag 32).
struct CatalogEditStyleRow {
    const char* Edit;      // name and edit text
    const char* WorkCode;  // the kind of mask: "10", "00", "20", "30" or "40"
};

constexpr std::size_t kCatalogFormatRowCount = 20;
constexpr std::size_t kCatalogEditStyleRowCount = 21;
extern const CatalogFormatRow kCatalogFormatRows[kCatalogFormatRowCount];
extern const CatalogEditStyleRow kCatalogEditStyleRows[kCatalogEditStyleRowCount];

// The table as the INSERT statements name it: "owner." when `owner` is
// given and not empty and owners are supported, then the table name; all
// upper-cased when `upper`.
std::string CatalogInsertTableText(const char* owner, bool ownersSupported, const char* table, bool upper);

// The INSERT statement of format row `row` into `tableText`.
std::string CatalogFormatInsert(const std::string& tableText, std::size_t row);

// The INSERT statement of edit-style row `row` into `tableText`.
std::string CatalogEditStyleInsert(const std::string& tableText, std::size_t row);

#endif
