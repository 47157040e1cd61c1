// TableCriteria: a table-name pattern, an owner pattern and a list of
// quoted table types, edited through two edits and five check boxes.
#include <string>

#include "dbi/profile/handler_support.h"
#include "dbi/profile/profile_handlers.h"
#include "platform/dialog.h"

namespace dbi {

namespace {

constexpr int kNameEdit = 1102;
constexpr int kOwnerEdit = 1103;
constexpr int kFirstTypeBox = 1104;
constexpr int kTypeCount = 5;

// The boxes in order: the text that marks the type in a stored value, and
// the piece the type adds to it.
struct TableType {
    const char* marker;  // substring test on the third part (case counts)
    const char* piece;   // what a checked box adds
};
const TableType kTypes[kTypeCount] = {
    {"'TABLE", "''TABLE'',"}, {"VIEW", "''VIEW'',"},     {"SYSTEM TABLE", "''SYSTEM TABLE'',"},
    {"ALIAS", "''ALIAS'',"},  {"SYNONYM", "''SYNONYM''"},
};

// A pattern part: its single quotes removed, at most 255 characters.
std::string PatternPart(const std::string& part) {
    std::string out;
    for (char c : part)
        if (c != '\'') out += c;
    if (out.size() > 255) out.resize(255);
    return out;
}

// Shows a stored value in the edits and boxes.
void ShowCriteria(plat::WindowHandle window, const char* value) {
    bool boxesSet = false;
    if (value && value[0]) {
        std::string v = value;
        std::size_t comma1 = v.find(',');
        std::string name = PatternPart(v.substr(0, comma1));
        if (!name.empty()) plat::SetDlgItemText(window, kNameEdit, name.c_str());
        if (comma1 != std::string::npos) {
            std::size_t comma2 = v.find(',', comma1 + 1);
            std::string owner = PatternPart(v.substr(comma1 + 1, comma2 == std::string::npos ? std::string::npos
                                                                                            : comma2 - comma1 - 1));
            if (!owner.empty()) plat::SetDlgItemText(window, kOwnerEdit, owner.c_str());
            if (comma2 != std::string::npos) {
                std::string types = v.substr(comma2 + 1);
                for (int i = 0; i < kTypeCount; ++i)
                    SetCheck(window, kFirstTypeBox + i,
                             types.find(kTypes[i].marker) != std::string::npos ? plat::kBstChecked
                                                                               : plat::kBstUnchecked);
                boxesSet = true;
            }
        }
    }
    if (!boxesSet)
        for (int i = 0; i < kTypeCount; ++i) SetCheck(window, kFirstTypeBox + i, plat::kBstChecked);
}

// The value the edits and boxes give.
std::string BuildCriteria(const HandlerCall& call) {
    std::string name;
    std::string owner;
    if (char* n = ReadControlText(call, kNameEdit)) {
        name = n;
        lcstg_free(call.heap, n);
    }
    if (char* o = ReadControlText(call, kOwnerEdit)) {
        owner = o;
        lcstg_free(call.heap, o);
    }
    std::string text;
    if (!name.empty()) text += name + ",";
    if (!owner.empty()) {
        if (name.empty()) text += ",";
        text += owner + ",";
    }
    int checked = 0;
    for (int i = 0; i < kTypeCount; ++i)
        if (GetCheck(call.window, kFirstTypeBox + i) == plat::kBstChecked) ++checked;
    if (checked == 0 || checked == kTypeCount) {
        if (!text.empty() && text.back() == ',') text.pop_back();
        return text;
    }
    // The types stand in the third part.
    if (name.empty() && owner.empty()) text += ",,";
    else if (owner.empty()) text += ",";
    for (int i = 0; i < kTypeCount; ++i)
        if (GetCheck(call.window, kFirstTypeBox + i) == plat::kBstChecked) text += kTypes[i].piece;
    if (!text.empty() && text.back() == ',') text.pop_back();
    return text;
}

}  // namespace

int32_t LC_CALL TableCriteriaPageHandler(int32_t request, ProfileControlInfoRecord* info) {
    HandlerCall call(info);
    if (!call.Valid()) return 0;
    switch (request) {
    case kPageCreated:
        for (int i = 0; i < kTypeCount; ++i) SetCheck(call.window, kFirstTypeBox + i, plat::kBstChecked);
        return 0;
    case kShowValue: ShowCriteria(call.window, call.row->Value); return 0;
    case kTakeValue: {
        std::string text = BuildCriteria(call);
        if (text.empty()) {
            if (!call.row->Value) return 0;
            return call.SetValue("") ? 1 : 0;
        }
        return call.SetValue(text.c_str()) ? 1 : 0;
    }
    default: return 0;
    }
}

}  // namespace dbi
