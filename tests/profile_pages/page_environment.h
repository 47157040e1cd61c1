// A stand-in of the development environment's profile dialog: it asks the
// library for a page, makes the page's dialog, loads the rows' values from
// a DBParm text, lets the handlers fill the controls, and after the user's
// edits reads the values back into a DBParm text, as the environment does.
//
// DBParm text: Key='value' or Key=value pairs separated by commas; inside
// quotes a doubled quote stands for one and is kept doubled in the value.
// Controls without a handler are the environment's own: edits hold the text,
// check boxes "1"/"0", "Yes"/"No" or "True"/"False" by kind, three-state
// boxes "Yes"/"No" or nothing.
#ifndef LC_TESTS_PROFILE_PAGES_PAGE_ENVIRONMENT_H
#define LC_TESTS_PROFILE_PAGES_PAGE_ENVIRONMENT_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dbi/profile/profile_records.h"
#include "platform/window.h"
#include "runcore/heap.h"

namespace pagetest {

// Key and raw value pairs of a DBParm text, in order.
std::vector<std::pair<std::string, std::string>> ParseDbParms(const std::string& text);

class PageEnvironment {
public:
    explicit PageEnvironment(uint32_t hostFlags = 0, const char* catalogOwner = "");
    ~PageEnvironment();
    PageEnvironment(const PageEnvironment&) = delete;
    PageEnvironment& operator=(const PageEnvironment&) = delete;

    // Opens page `index` with the values of `dbparms`: request 3, the
    // dialog, the values, request 0 for every row with a handler, then the
    // values shown (request 1 for the first row of each key with a handler).
    // False when the library has no such page or dialog.
    bool Open(int index, const std::string& dbparms);
    // Takes every control's content back (request 2 for the first row of
    // each key with a handler) and answers the page's DBParm text.
    std::string ReadBack();
    // Destroys the dialog and frees every value of the page's rows.
    void Close();

    // Request `request` for the row of control `controlId`; its answer.
    int32_t Call(int32_t request, int controlId);
    // The value of the row of control `controlId` (null for none).
    const char* Value(int controlId) const;
    // Row of control `controlId`, null when the page has none.
    ProfileControlRow* Row(int controlId) const;

    plat::WindowHandle Dialog() const { return dialog_; }
    LCHeap* Heap() const { return heap_; }
    ProfileControlInfoRecord& Info() { return info_; }

    // What the user does.
    void Type(int controlId, const char* text);
    void Check(int controlId, int state);
    void Choose(int controlId, const char* item);  // selects the item of exactly this text, or none
    std::string Text(int controlId) const;
    int Checked(int controlId) const;
    bool Enabled(int controlId) const;
    std::vector<std::string> Items(int controlId) const;
    int Selected(int controlId) const;

private:
    bool FirstOfKey(uint32_t row) const;

    LCHeap* heap_;
    ProfileSessionRecord session_;
    ProfileOwnerRecord owner_;
    ProfileEnvironmentContext context_;
    ProfileControlInfoRecord info_;
    plat::WindowHandle dialog_ = nullptr;
};

}  // namespace pagetest

#endif
