// Small helpers shared by the column, index and key list builders.
#ifndef LC_DBI_SCHEMA_CATALOG_COLUMNS_SUPPORT_H
#define LC_DBI_SCHEMA_CATALOG_COLUMNS_SUPPORT_H

#include <cstring>
#include <string>

#include "dbi/schema/catalog_columns_rows.h"

namespace catalog_columns {

// True when the two texts are equal without regard to ASCII case; a null
// text equals nothing.
inline bool SameName(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

// A zeroed record of `size` bytes from the answer's heap; null when out of
// memory.
inline void* NewRecord(LCHeap* heap, std::size_t size) {
    void* record = lcstg_alloc(heap, size, 0);
    if (record != nullptr) std::memset(record, 0, size);
    return record;
}

// A result of `status`.
inline ColumnListResult Failed(ColumnListStatus status) {
    ColumnListResult result;
    result.Status = status;
    return result;
}

// A result refusing `name` of the object kind `what` with `status`.
inline ColumnListResult Refused(ColumnListStatus status, const char* what, const std::string& name) {
    ColumnListResult result;
    result.Status = status;
    result.What = what;
    result.Name = name;
    return result;
}

// Copies `text` into a name field of LC_INDEX_NAME_SIZE bytes. A text
// longer than the field holds is refused (a cut name names another object):
// false, and the field is left as it was.
inline bool PutName(char (&field)[LC_INDEX_NAME_SIZE], const std::string& text) {
    if (text.size() > LC_INDEX_NAME_MAX) return false;
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), text.size());
    return true;
}

// The 1-based place in a list of ColumnDescriptors of the column whose Name
// is `name`: the one named exactly so, else the first whose Name equals it
// without regard to case (two quoted columns may differ in case alone); 0
// when none.
inline int32_t PlaceInColumns(RuntimeList* columns, const std::string& name) {
    if (columns == nullptr) return 0;
    int32_t place = 1;
    int32_t caseless = 0;
    for (void* r = lcstg_list_first(columns); r != nullptr; r = lcstg_list_next(columns), ++place) {
        const char* columnName = static_cast<ColumnDescriptor*>(r)->Name;
        if (columnName != nullptr && name == columnName) return place;
        if (caseless == 0 && SameName(columnName, name.c_str())) caseless = place;
    }
    return caseless;
}

// The column descriptor of `columns` whose Name is `name`, chosen as
// PlaceInColumns chooses; null when none.
inline ColumnDescriptor* FindColumn(RuntimeList* columns, const std::string& name) {
    const int32_t place = PlaceInColumns(columns, name);
    if (place == 0) return nullptr;
    return static_cast<ColumnDescriptor*>(lcstg_list_at(columns, static_cast<std::size_t>(place - 1)));
}

}  // namespace catalog_columns

#endif
