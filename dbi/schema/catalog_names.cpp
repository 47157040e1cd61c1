#include "dbi/schema/catalog_names.h"

#include <cstring>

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
