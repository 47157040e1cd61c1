// The handlers of plain texts kept in another form: the numeric and date
// formats, which the profile keeps quoted, and the catalog owner, first
// shown as the environment's initial owner.
#include <cstring>
#include <string>

#include "dbi/profile/handler_support.h"
#include "dbi/profile/profile_handlers.h"
#include "platform/dialog.h"
#include "platform/resources.h"

namespace dbi {

namespace {

// Shows a quoted value in its edit without its quotes; a value that does
// not carry both quote pieces is shown as it stands.
void ShowQuoted(HandlerCall& call, const char* prefix, const char* suffix) {
    const char* value = call.row->Value;
    if (!value) return;
    std::string text = value;
    std::size_t p = std::strlen(prefix);
    std::size_t s = std::strlen(suffix);
    if (text.size() >= p + s && text.compare(0, p, prefix) == 0 && text.compare(text.size() - s, s, suffix) == 0)
        text = text.substr(p, text.size() - p - s);
    plat::SetDlgItemText(call.window, static_cast<int>(call.ControlId()), text.c_str());
}

// Stores the edit's text between the quote pieces; an empty edit keeps no value.
int32_t TakeQuoted(HandlerCall& call, const char* prefix, const char* suffix) {
    call.ClearValue();
    char* text = ReadControlText(call, static_cast<int>(call.ControlId()));
    if (!text) return 0;
    std::string quoted = std::string(prefix) + text + suffix;
    lcstg_free(call.heap, text);
    return call.SetValue(quoted.c_str()) ? 1 : 0;
}

// The common form of the two format handlers.
int32_t QuotedTextHandler(int32_t request, ProfileControlInfoRecord* info, const char* prefix, const char* suffix) {
    HandlerCall call(info);
    if (!call.Valid()) return 0;
    if (request == kShowValue) ShowQuoted(call, prefix, suffix);
    if (request == kTakeValue) return TakeQuoted(call, prefix, suffix);
    return 0;
}

}  // namespace

int32_t LC_CALL NumericFormatPageHandler(int32_t request, ProfileControlInfoRecord* info) {
    return QuotedTextHandler(request, info, "''", "''");
}

int32_t LC_CALL DateFormatPageHandler(int32_t request, ProfileControlInfoRecord* info) {
    return QuotedTextHandler(request, info, " \\''", "\\'' ");
}

int32_t LC_CALL CatalogOwnerPageHandler(int32_t request, ProfileControlInfoRecord* info) {
    HandlerCall call(info);
    if (!call.Valid()) return 0;
    int id = static_cast<int>(call.ControlId());
    switch (request) {
    case kPageCreated: {
        const auto* context = static_cast<const ProfileEnvironmentContext*>(info->Context);
        if (context->Owner) {
            char owner[sizeof context->Owner->CatalogOwner + 1];
            // The environment's text may fill its field; never read past it.
            std::memcpy(owner, context->Owner->CatalogOwner, sizeof context->Owner->CatalogOwner);
            owner[sizeof owner - 1] = '\0';
            plat::SetDlgItemText(call.window, id, owner);
        }
        return 0;
    }
    case kShowValue:
        if (call.row->Value) plat::SetDlgItemText(call.window, id, call.row->Value);
        return 0;
    case kTakeValue: return StoreControlText(call);
    default: return 0;
    }
}

}  // namespace dbi
