// The Driver and URL combo boxes: listed from the profile history, the
// value the text typed or chosen.
#include "dbi/profile/handler_support.h"
#include "dbi/profile/profile_handlers.h"
#include "dbi/profile/profile_history.h"
#include "platform/dialog.h"
#include "runcore/lcikey.h"
#include "runcore/lcitext.h"

namespace dbi {

namespace {

constexpr int kDriverCombo = 1051;

// Adds every text of the history list `subkey` to combo `controlId`; a
// failed read only ends the list early.
void ListHistory(plat::WindowHandle window, int controlId, const char* subkey) {
    LCIKey* history = ProfileHistoryKey();
    if (!history) return;
    LCIText* name = nullptr;
    if (CreateLCIText(subkey, &name) < 0 || !name) return;
    LCIKey* list = nullptr;
    int32_t hr = history->OpenKey(name, kLciKeyRead, &list);
    name->Release();
    if (hr < 0 || !list) {
        if (list) list->Release();
        return;
    }
    for (uint32_t i = 0;; ++i) {
        LCIText* valueName = nullptr;
        LCIText* value = nullptr;
        hr = list->EnumValue(i, &valueName, &value);
        const char* text = nullptr;
        bool ok = hr >= 0 && valueName && value && value->GetText(&text) >= 0 && text;
        if (ok)
            plat::SendDlgItemMessage(window, controlId, plat::kCbAddString, 0, reinterpret_cast<std::intptr_t>(text));
        if (valueName) valueName->Release();
        if (value) value->Release();
        if (!ok) break;
    }
    list->Release();
}

// Selects the item equal to `text` (case counts), adding it when missing.
void SelectOrAdd(plat::WindowHandle window, int controlId, const char* text) {
    int at = FindExactItem(window, controlId, text);
    if (at < 0) {
        plat::SendDlgItemMessage(window, controlId, plat::kCbAddString, 0, reinterpret_cast<std::intptr_t>(text));
        at = FindExactItem(window, controlId, text);
    }
    if (at >= 0) plat::SendDlgItemMessage(window, controlId, plat::kCbSetCurSel, static_cast<std::uintptr_t>(at), 0);
}

}  // namespace

int32_t LC_CALL DriverUrlPageHandler(int32_t request, ProfileControlInfoRecord* info) {
    HandlerCall call(info);
    if (!call.Valid()) return 0;
    int id = static_cast<int>(call.ControlId());
    switch (request) {
    case kPageCreated:
        ListHistory(call.window, id, id == kDriverCombo ? LC_HISTORY_DRIVERS : LC_HISTORY_URLS);
        if (call.row->Value) return 0;
        return call.SetValue("") ? 1 : 0;
    case kShowValue:
        // The empty text that request 0 gives a row without value is no entry of the list.
        if (call.row->Value && call.row->Value[0]) SelectOrAdd(call.window, id, call.row->Value);
        return 0;
    case kTakeValue: {
        call.ClearValue();
        char* text = ReadControlText(call, id);
        if (!text) return 0;
        // Selecting the item rewrites the combo's text; the value is what was read.
        SelectOrAdd(call.window, id, text);
        call.TakeValue(text);
        return 1;
    }
    default: return 0;
    }
}

}  // namespace dbi
