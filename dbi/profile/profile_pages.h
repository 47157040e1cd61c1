// The page and row tables of the profile dialog: one entry per page, one
// row per control, in control-id order from the page's first control id.
// The rows are shared with the development environment, which reads and
// writes them in place (their value words change while its dialog is open).
#ifndef LC_DBI_PROFILE_PROFILE_PAGES_H
#define LC_DBI_PROFILE_PROFILE_PAGES_H

#include <cstddef>
#include <cstdint>

#include "dbi/profile/profile_records.h"

namespace dbi {

// The page's second word handed to the environment (its own meaning).
constexpr uint32_t kProfilePageSecondWord = 610;

// The pages of the two builds: msbridge has the first six.
constexpr int kSunbridgePageCount = 7;
constexpr int kMsbridgePageCount = 6;

// The pages this library holds: msbridge leaves the application-server page
// (dialog 1007) and its handler out of the build.
#if defined(LC_MSBRIDGE)
constexpr int kBuiltPageCount = kMsbridgePageCount;
#else
constexpr int kBuiltPageCount = kSunbridgePageCount;
#endif

// One page of the profile dialog.
struct ProfilePageEntry {
    uint32_t DialogId;        // dialog template id
    uint32_t SecondWord;      // 610
    uint32_t ControlCount;    // rows of the page
    uint32_t FirstControlId;  // control id of the first row
    ProfileControlRow* Rows;  // the page's rows
};

// Page `index` (0 to kBuiltPageCount - 1), null outside.
const ProfilePageEntry* ProfilePage(int index);

// The page whose row array is `rows`, null for an array that is not a page's.
const ProfilePageEntry* ProfilePageOfRows(const ProfileControlRow* rows);

// The first row of the first `pageCount` pages whose key equals `key`
// without regard to case, null when none.
const ProfileControlRow* FindProfileRowByKey(const char* key, int pageCount);

}  // namespace dbi

#endif
