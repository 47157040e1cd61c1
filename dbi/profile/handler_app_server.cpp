// The application-server options: the cache name with its check box, and
// the lists of the get- and release-connection options, each of which
// keeps no value for its first (default) item.
#include <string>

#include "dbi/profile/handler_support.h"
#include "dbi/profile/profile_handlers.h"
#include "dbi/resources/strings.h"
#include "platform/dialog.h"

namespace dbi {

namespace {

constexpr int kCacheNameEdit = 1351;
constexpr int kCacheNameCheck = 1352;
constexpr int kGetOptionList = 1353;
constexpr int kReleaseOptionList = 1354;

// Adds the strings `ids` to list `controlId` in order and selects the first.
void FillList(plat::WindowHandle window, int controlId, const unsigned* ids, int count) {
    for (int i = 0; i < count; ++i) {
        std::string text = LibraryString(ids[i]);
        plat::SendDlgItemMessage(window, controlId, plat::kCbAddString, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
    }
    plat::SendDlgItemMessage(window, controlId, plat::kCbSetCurSel, 0, 0);
}

// Request 1 of an option list: the value's item, else the default item.
int32_t ShowOption(HandlerCall& call, int controlId, unsigned defaultId) {
    const char* value = call.row->Value;
    int at = value && value[0] ? FindExactItem(call.window, controlId, value) : -1;
    int32_t answer = 1;
    if (at < 0) {
        at = FindExactItem(call.window, controlId, LibraryString(defaultId).c_str());
        answer = 0;
    }
    plat::SendDlgItemMessage(call.window, controlId, plat::kCbSetCurSel, static_cast<std::uintptr_t>(at), 0);
    return answer;
}

// Request 2 of an option list: the selected item unless it is the default.
int32_t TakeOption(HandlerCall& call, int controlId, unsigned defaultId) {
    int at = static_cast<int>(plat::SendDlgItemMessage(call.window, controlId, plat::kCbGetCurSel, 0, 0));
    if (at < 0) return 0;  // nothing selected: nothing to keep
    std::string text = ComboItemText(call.window, controlId, at);
    if (text == LibraryString(defaultId)) return 0;
    return call.SetValue(text.c_str()) ? 1 : 0;
}

}  // namespace

int32_t LC_CALL AppServerPageHandler(int32_t request, ProfileControlInfoRecord* info) {
    HandlerCall call(info);
    if (!call.Valid()) return 0;
    int id = static_cast<int>(call.ControlId());
    bool cache = id == kCacheNameEdit || id == kCacheNameCheck;
    switch (request) {
    case kPageCreated:
        if (id == kGetOptionList) {
            const unsigned ids[] = {kStrConnectForce, kStrConnectNoWait, kStrConnectWait};
            FillList(call.window, id, ids, 3);
        } else if (id == kReleaseOptionList) {
            const unsigned ids[] = {kStrConnectUnused, kStrConnectDrop};
            FillList(call.window, id, ids, 2);
        } else if (cache) {
            plat::SetDlgItemText(call.window, kCacheNameEdit, "");
            EnableControl(call.window, kCacheNameEdit, false);
        }
        return 0;
    case kShowValue:
        if (id == kGetOptionList) return ShowOption(call, id, kStrConnectForce);
        if (id == kReleaseOptionList) return ShowOption(call, id, kStrConnectUnused);
        if (cache && call.row->Value && call.row->Value[0]) {
            SetCheck(call.window, kCacheNameCheck, plat::kBstChecked);
            plat::SetDlgItemText(call.window, kCacheNameEdit, call.row->Value);
            EnableControl(call.window, kCacheNameEdit, true);
            return 1;
        }
        return 0;
    case kTakeValue:
        call.ClearValue();
        if (id == kGetOptionList) return TakeOption(call, id, kStrConnectForce);
        if (id == kReleaseOptionList) return TakeOption(call, id, kStrConnectUnused);
        if (!cache) return 0;
        if (GetCheck(call.window, kCacheNameCheck) == plat::kBstChecked) {
            EnableControl(call.window, kCacheNameEdit, true);
            std::string name = ControlTextTrimmed(call, kCacheNameEdit);
            if (!name.empty()) return call.SetValue(name.c_str()) ? 1 : 0;
            return 0;
        }
        EnableControl(call.window, kCacheNameEdit, false);
        return 0;
    default: return 0;
    }
}

}  // namespace dbi
