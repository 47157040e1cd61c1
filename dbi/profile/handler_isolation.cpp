// The isolation level: a combo box that shows the levels by name and keeps
// the level's code as the value.
#include <cstring>

#include "dbi/profile/handler_support.h"
#include "dbi/profile/profile_handlers.h"
#include "dbi/resources/strings.h"
#include "platform/dialog.h"

namespace dbi {

namespace {

// One entry of a code table: the string shown and the code stored.
struct CodeEntry {
    unsigned stringId;  // the library string shown in the combo
    const char* code;   // the value kept in the profile
};

const CodeEntry kIsolationCodes[] = {
    {kStrReadUncommitted, "RU"}, {kStrReadCommitted, "RC"},        {kStrRepeatableRead, "RR"},
    {kStrSerializable, "TS"},    {kStrTransactionNone, "TN"},      {kStrDefaultDriverBehavior, "Def"},
};

// Shows a code value in a combo box that lists the entries of `table` by
// name, and takes the selected name back as its code.
int32_t CodeListComboHandler(HandlerCall& call, int32_t request, const CodeEntry* table, std::size_t count,
                             int controlId) {
    plat::WindowHandle window = call.window;
    switch (request) {
    case kPageCreated: {
        bool selected = false;
        for (std::size_t i = 0; i < count; ++i) {
            std::string shown = LibraryString(table[i].stringId, 100);
            std::intptr_t at = plat::SendDlgItemMessage(window, controlId, plat::kCbAddString, 0,
                                                        reinterpret_cast<std::intptr_t>(shown.c_str()));
            if (!selected && at >= 0 && TextsEqualNoCase(table[i].code, call.row->DefaultText)) {
                plat::SendDlgItemMessage(window, controlId, plat::kCbSetCurSel, static_cast<std::uintptr_t>(at), 0);
                selected = true;
            }
        }
        return 0;
    }
    case kShowValue: {
        const char* value = call.row->Value;
        if (!value) return 0;
        bool selected = false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!TextsEqualNoCase(table[i].code, value)) continue;
            std::string shown = LibraryString(table[i].stringId, 100);
            int at = FindExactItem(window, controlId, shown.c_str());
            if (at >= 0)
                selected = plat::SendDlgItemMessage(window, controlId, plat::kCbSetCurSel,
                                                    static_cast<std::uintptr_t>(at), 0) >= 0;
            break;
        }
        uint32_t style = plat::GetWindowLong(plat::GetDlgItem(window, controlId), plat::kGwlStyle);
        if (!selected && (style & 0x0F) == plat::kCbsDropDown) plat::SetDlgItemText(window, controlId, value);
        return 0;
    }
    case kTakeValue: {
        if (StoreControlText(call) == 0) return 0;
        const char* text = call.row->Value;
        for (std::size_t i = 0; i < count; ++i) {
            if (LibraryString(table[i].stringId, 100) != text) continue;
            if (TextsEqualNoCase(table[i].code, call.row->DefaultText)) {
                call.ClearValue();
                return 0;
            }
            return call.SetValue(table[i].code) ? 1 : 0;
        }
        uint32_t style = plat::GetWindowLong(plat::GetDlgItem(window, controlId), plat::kGwlStyle);
        return (style & 0x0F) == plat::kCbsDropDown ? 1 : 0;
    }
    default: return 0;
    }
}

}  // namespace

int32_t LC_CALL IsolationLevelPageHandler(int32_t request, ProfileControlInfoRecord* info) {
    HandlerCall call(info);
    if (!call.Valid()) return 0;
    return CodeListComboHandler(call, request, kIsolationCodes, sizeof kIsolationCodes / sizeof kIsolationCodes[0],
                                1056);
}

}  // namespace dbi
