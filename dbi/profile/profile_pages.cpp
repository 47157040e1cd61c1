/*
 * Holds the profile dialog's control rows as writable static arrays and a constant page table that
 * points at them. The lookups search that table by page index, by row array address or by profile
 * key, and hand out pointers into the tables, never copies. A value written into a row is
 * therefore seen by every later lookup. Nothing here allocates, frees or locks.
 */
#include "dbi/profile/profile_pages.h"

#include "dbi/profile/profile_handlers.h"

namespace dbi {

namespace {

// One row: dialog, control, key, kind, default, no value, handler.
#define LC_ROW(dialog, control, key, kind, deflt, handler) \
    ProfileControlRow { dialog, control, key, kind, deflt, nullptr, handler, 0 }

// Control ids run without a gap, so a row's index is its control id minus the page's first id:
// 1056 - 1050 = 6 is "Lock". A row inserted in the middle must keep this.
ProfileControlRow g_connection[] = {
    LC_ROW(1001, 1050, "Profile", 0, "", nullptr),
    LC_ROW(1001, 1051, "Driver", 11, "", &DriverUrlPageHandler),
    LC_ROW(1001, 1052, "URL", 11, "", &DriverUrlPageHandler),
    LC_ROW(1001, 1053, "LogId", 1, "", nullptr),
    LC_ROW(1001, 1054, "LogPass", 1, "", nullptr),
    LC_ROW(1001, 1055, "Properties", 11, "", nullptr),
    LC_ROW(1001, 1056, "Lock", 1, "Def", &IsolationLevelPageHandler),
    LC_ROW(1001, 1057, "AutoCommit", 5, "False", nullptr),
    LC_ROW(1001, 1058, "CommitOnDisconnect", 14, "Yes", nullptr),
    LC_ROW(1001, 1059, "Prompt", 3, "0", nullptr),
    LC_ROW(1001, 1060, "DBMS", 6, "JDBC", nullptr),
};

// Seven rows share the key "TableCriteria", so a key alone does not identify a control here; a
// search by key stops at 1102.
ProfileControlRow g_system[] = {
    LC_ROW(1002, 1100, "MsgTerse", 14, "No", nullptr),
    LC_ROW(1002, 1101, "LCCatalogOwner", 11, "", &CatalogOwnerPageHandler),
    LC_ROW(1002, 1102, "TableCriteria", 11, "", &TableCriteriaPageHandler),
    LC_ROW(1002, 1103, "TableCriteria", 8, "", &TableCriteriaPageHandler),
    LC_ROW(1002, 1104, "TableCriteria", 10, "", &TableCriteriaPageHandler),
    LC_ROW(1002, 1105, "TableCriteria", 10, "", &TableCriteriaPageHandler),
    LC_ROW(1002, 1106, "TableCriteria", 10, "", &TableCriteriaPageHandler),
    LC_ROW(1002, 1107, "TableCriteria", 10, "", &TableCriteriaPageHandler),
    LC_ROW(1002, 1108, "TableCriteria", 10, "", &TableCriteriaPageHandler),
};

ProfileControlRow g_transaction[] = {
    LC_ROW(1003, 1150, "Async", 13, "0", nullptr),
    LC_ROW(1003, 1151, "DBGetTime", 12, "0", nullptr),
    LC_ROW(1003, 1152, "DisableBind", 13, "0", nullptr),
    LC_ROW(1003, 1153, "StaticBind", 19, "1", nullptr),
};

ProfileControlRow g_syntax[] = {
    LC_ROW(1004, 1200, "DelimitIdentifier", 17, "", nullptr),
    LC_ROW(1004, 1201, "IdentifierQuoteChar", 11, "", nullptr),
    LC_ROW(1004, 1202, "Date", 11, "", &DateFormatPageHandler),
    LC_ROW(1004, 1203, "DateTime", 11, "", &DateFormatPageHandler),
    LC_ROW(1004, 1204, "Time", 11, "", &DateFormatPageHandler),
    LC_ROW(1004, 1205, "NumericFormat", 11, "", &NumericFormatPageHandler),
    LC_ROW(1004, 1206, "FormatArgsAsExp", 14, "Yes", nullptr),
    LC_ROW(1004, 1207, "TrimSpaces", 17, "", nullptr),
};

ProfileControlRow g_network[] = {
    LC_ROW(1005, 1250, "LoginTimeOut", 12, "0", nullptr),
};

ProfileControlRow g_options[] = {
    LC_ROW(1006, 1300, "TraceFile", 11, "c:\\temp\\jdbc.log", &TraceFilePageHandler),
    LC_ROW(1006, 1301, "TraceFile", 10, "0", &TraceFilePageHandler),
    LC_ROW(1006, 1302, "Trace Browse Button", 21, "", &TraceBrowsePageHandler),
};

#if !defined(LC_MSBRIDGE)
// This condition must match the one in kPages and the choice of kBuiltPageCount. As the last page,
// its absence leaves indexes 0 to 5 unchanged.
ProfileControlRow g_app_server[] = {
    LC_ROW(1007, 1350, "UseContextObject", 14, "No", nullptr),
    LC_ROW(1007, 1351, "CacheName", 11, "", &AppServerPageHandler),
    LC_ROW(1007, 1352, "CacheName", 10, "0", &AppServerPageHandler),
    LC_ROW(1007, 1353, "GetConnectionOption", 11, "", &AppServerPageHandler),
    LC_ROW(1007, 1354, "ReleaseConnectionOption", 11, "", &AppServerPageHandler),
};
#endif

#undef LC_ROW

// `rows` must be the array itself: with a pointer, the sizeof division would no longer give the
// row count.
#define LC_PAGE(dialog, first, rows) \
    ProfilePageEntry { dialog, kProfilePageSecondWord, sizeof rows / sizeof rows[0], first, rows }

// The explicit size rejects surplus entries, but a missing one would compile as a zeroed page with
// null Rows.
const ProfilePageEntry kPages[kBuiltPageCount] = {
    LC_PAGE(1001, 1050, g_connection), LC_PAGE(1002, 1100, g_system), LC_PAGE(1003, 1150, g_transaction),
    LC_PAGE(1004, 1200, g_syntax),     LC_PAGE(1005, 1250, g_network), LC_PAGE(1006, 1300, g_options),
#if !defined(LC_MSBRIDGE)
    LC_PAGE(1007, 1350, g_app_server),
#endif
};

#undef LC_PAGE

// True when two keys are equal without regard to ASCII letter case.
bool KeysEqual(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a);
        unsigned char y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        // Testing for a difference before the end stops at the shorter key's NUL: "Date" against
        // "DateTime" fails at index 4, 0 against 't'.
        if (x != y) return false;
        if (!x) return true;
    }
}

}  // namespace

const ProfilePageEntry* ProfilePage(int index) {
    if (index < 0 || index >= kBuiltPageCount) return nullptr;
    return &kPages[index];
}

const ProfilePageEntry* ProfilePageOfRows(const ProfileControlRow* rows) {
    // Compares addresses, not contents, so a pointer to a later row of a page finds nothing.
    for (const ProfilePageEntry& page : kPages)
        if (page.Rows == rows) return &page;
    return nullptr;
}

const ProfileControlRow* FindProfileRowByKey(const char* key, int pageCount) {
    if (!key) return nullptr;
    // Both bounds apply: a count above the built pages is cut down, and zero or less searches
    // nothing. With 6, "CacheName" is not found even where page 1007 is built.
    for (int p = 0; p < pageCount && p < kBuiltPageCount; ++p)
        for (uint32_t r = 0; r < kPages[p].ControlCount; ++r)
            if (KeysEqual(kPages[p].Rows[r].Key, key)) return &kPages[p].Rows[r];
    return nullptr;
}

}  // namespace dbi
