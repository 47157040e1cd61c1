// The default rows of lccatfmt and lccatedt.
#include "dbi/schema/catalog_defaults.h"

#include <cctype>
#include <cstdio>
#include <vector>

// The statement builder puts these texts between single quotes without doubling any, so a new row
// must not contain one. The number of rows must match kCatalogFormatRowCount, as a missing row
// would leave a null Format.
const CatalogFormatRow kCatalogFormatRows[kCatalogFormatRowCount] = {
    {"[General]", 81},
    {"0", 81},
    {"0.00", 81},
    {"#,##0", 81},
    {"#,##0.00", 81},
    {"$#,##0;($#,##0)", 81},
    {"$#,##0;[RED]($#,##0)", 81},
    {"$#,##0.00;($#,##0.00)", 81},
    {"$#,##0.00;[RED]($#,##0.00)", 81},
    {"0%", 81},
    {"0.00%", 81},
    {"0.00E+00", 81},
    {"m/d/yy", 84},
    {"d-mmm-yy", 84},
    {"d-mmm", 84},
    {"mmm-yy", 84},
    {"h:mm AM/PM", 84},
    {"h:mm:ss AM/PM", 84},
    {"h:mm:ss", 84},
    {"m/d/yy h:mm", 84},
};

// The same two rules hold here: no single quote in a text, and as many rows as
// kCatalogEditStyleRowCount.
const CatalogEditStyleRow kCatalogEditStyleRows[kCatalogEditStyleRowCount] = {
    {"###,###.00", "10"},
    {"#####", "10"},
    {"###-##-####", "00"},
    {"MM/DD/YY", "20"},
    {"DD/MM/YY", "20"},
    {"MM/DD/YYYY", "20"},
    {"DD/MM/YYYY", "20"},
    {"DD/MMM/YY", "20"},
    {"JJJ/YY", "20"},
    {"JJJ/YYYY", "20"},
    {"HH:MM:SS", "30"},
    {"HH:MM:SS:FFF", "30"},
    {"HH:MM:SS:FFFFFF", "30"},
    {"MM/DD/YY HH:MM:SS", "40"},
    {"DD/MM/YY HH:MM:SS", "40"},
    {"MM/DD/YYYY HH:MM:SS", "40"},
    {"DD/MM/YYYY HH:MM:SS", "40"},
    {"DD/MMM/YY HH:MM:SS", "40"},
    {"JJJ/YY HH:MM:SS", "40"},
    {"JJJ/YYYY HH:MM:SS", "40"},
    {"DD/MM/YY HH:MM:SS:FFFFFF", "40"},
};

namespace {

// printf into a string.
template <class... Args>
std::string Format(const char* format, Args... args) {
    // The first call only measures; the second writes into a buffer with one byte more for the
    // terminator. An error and an empty result both give an empty string. Arguments must match
    // their conversions exactly, so strings are passed as C strings.
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0) return std::string();
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, args...);
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace

std::string CatalogInsertTableText(const char* owner, bool ownersSupported, const char* table, bool upper) {
    // A quoted owner stands as the tables were created with it: its letters
    // are its name. Everything else takes the DBMS's case.
    const bool quotedOwner = owner && owner[0] && !std::isalnum(static_cast<unsigned char>(owner[0])) &&
                             owner[0] != '_';
    std::string text;
    if (ownersSupported && owner && owner[0]) text = Format("%s.", owner);
    // For a quoted owner the loop starts at the end of the text and changes nothing. With upper
    // set, dbo and lccatfmt give DBO.LCCATFMT, while "Sales" in double quotes keeps its letters
    // before .LCCATFMT.
    if (upper)
        for (std::size_t i = quotedOwner ? text.size() : 0; i < text.size(); ++i)
            text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    std::string name = table ? table : "";
    if (upper)
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text + name;
}

std::string CatalogFormatInsert(const std::string& tableText, std::size_t row) {
    if (row >= kCatalogFormatRowCount) return std::string();
    const CatalogFormatRow& r = kCatalogFormatRows[row];
    // Row 0 gives values ('[General]', '[General]', 81, 0). The percent sign in a text such as 0%
    // is copied as it stands, because the text is an argument and not part of the format.
    return Format("insert into %s values ('%s', '%s', %u, 0)", tableText.c_str(), r.Format, r.Format,
                  static_cast<unsigned>(r.Type));
}

std::string CatalogEditStyleInsert(const std::string& tableText, std::size_t row) {
    if (row >= kCatalogEditStyleRowCount) return std::string();
    const CatalogEditStyleRow& r = kCatalogEditStyleRows[row];
    // Row 2 gives values ('###-##-####', '###-##-####', 90, 1, 1, 32, '00').
    return Format("insert into %s values ('%s', '%s', %u, 1, %u, %ld, '%s')", tableText.c_str(), r.Edit,
                  r.Edit, 90u, 1u, 32L, r.WorkCode);
}
