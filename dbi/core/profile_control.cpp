// The profile control entry: pages, title, display name, key lookup and the
// history key, and the route to the page control handlers.
#include "dbi/profile/profile_control.h"

#include <cstring>

#include "dbi/core/fetch_block.h"
#include "dbi/profile/profile_history.h"
#include "dbi/profile/profile_pages.h"
#include "dbi/resources/strings.h"

namespace dbi {

namespace {

constexpr int32_t kNotServed = -1;

// The pages of `build`, never more than this library holds.
int PageCount(ProfileBuild build) {
    int count = build == ProfileBuild::kMsbridge ? kMsbridgePageCount : kSunbridgePageCount;
    return count < kBuiltPageCount ? count : kBuiltPageCount;
}

// Requests 0 to 2: the handler of row [index] of the info record's rows.
// Only rows of the library's own pages, within the page, are called.
int32_t CallHandler(int32_t request, ProfileControlInfoRecord* info) {
    if (!info || !info->Rows || info->Index < 0) return kNotServed;
    const ProfilePageEntry* page = ProfilePageOfRows(info->Rows);
    if (!page || static_cast<uint32_t>(info->Index) >= page->ControlCount) return kNotServed;
    ProfilePageHandler handler = info->Rows[info->Index].Handler;
    if (!handler) return kNotServed;
    return handler(request, info);
}

// Request 3: the page entry of the index into the info record.
int32_t DescribePage(ProfileBuild build, ProfileControlInfoRecord* info) {
    if (!info || info->Index < 0 || info->Index >= PageCount(build)) return kNotServed;
    const ProfilePageEntry* page = ProfilePage(info->Index);
    if (!page) return kNotServed;
    info->Answer = static_cast<int32_t>(page->DialogId);
    info->SecondWord = page->SecondWord;
    info->FirstControlId = page->FirstControlId;
    info->ControlCount = page->ControlCount;
    info->Rows = page->Rows;
    return info->Index;
}

// Request 5: fills the row record the info record points to from the first
// row with its key; control id -1 and no handler when there is none.
int32_t FindKey(ProfileBuild build, ProfileControlInfoRecord* info) {
    if (!info || !info->Rows) return kNotServed;
    ProfileControlRow* record = info->Rows;
    info->Answer = -1;
    record->ControlId = static_cast<uint32_t>(-1);
    record->Handler = nullptr;
    // The environment's key field need not be terminated.
    char key[sizeof record->Key + 1];
    std::memcpy(key, record->Key, sizeof record->Key);
    key[sizeof record->Key] = '\0';
    const ProfileControlRow* row = FindProfileRowByKey(key, PageCount(build));
    if (!row) return PageCount(build);
    record->DialogId = row->DialogId;
    record->ControlId = row->ControlId;
    record->Kind = row->Kind;
    record->Handler = row->Handler;
    return info->Answer;
}

// Request 7: opens the history key of the host named by the environment's
// session record.
int32_t OpenHistory(ProfileControlInfoRecord* info) {
    if (!info) return kNotServed;
    const auto* context = static_cast<const ProfileEnvironmentContext*>(info->Context);
    if (!context || !context->Session) return kNotServed;
    OpenProfileHistoryKey(context->Session->HostFlags);
    return kNotServed;
}

}  // namespace

int32_t ProfileControlInfoAs(ProfileBuild build, int32_t request, ProfileControlInfoRecord* info) {
    switch (request) {
    case 0:
    case 1:
    case 2: return CallHandler(request, info);
    case kProfilePage: return DescribePage(build, info);
    case kProfileTitle:
        if (info) info->Answer = kStrProfileSetupCaption;
        return kStrProfileSetupCaption;
    case kProfileFindKey: return FindKey(build, info);
    case kProfileDisplayName: return build == ProfileBuild::kMsbridge ? kStrMsVmName : kStrSunVmName;
    case kProfileOpenHistory: return OpenHistory(info);
    case kProfileCloseHistory: CloseProfileHistoryKey(); return kNotServed;
    default: return kNotServed;
    }
}

}  // namespace dbi

extern "C" int32_t LC_CALL ProfileControlInfo(int32_t request, ProfileControlInfoRecord* info) {
    // Nothing may leave the library.
    try {
        dbi::StopReadingAhead();  // a page may call into Java
        return dbi::ProfileControlInfoAs(dbi::kThisProfileBuild, request, info);
    } catch (...) {
        return -1;
    }
}
