// What every page control handler works on, and the routines they share:
// the current row and its value in the run-time heap, the page's controls,
// and the library's strings.
#ifndef LC_DBI_PROFILE_HANDLER_SUPPORT_H
#define LC_DBI_PROFILE_HANDLER_SUPPORT_H

#include <cstdint>
#include <string>

#include "dbi/profile/profile_records.h"
#include "platform/window.h"
#include "runcore/heap.h"

namespace dbi {

// One handler call: the info record, its current row, the page window and
// the heap of the values. Valid only when the info record names a row of a
// page table within its page and the environment's session record is there.
struct HandlerCall {
    explicit HandlerCall(ProfileControlInfoRecord* info);

    bool Valid() const { return row != nullptr; }
    uint32_t ControlId() const { return row->ControlId; }

    // Frees the row's value and leaves none.
    void ClearValue();
    // Frees the row's value and stores a heap copy of `text` (null: none).
    // False when memory ran out (the row then holds none).
    bool SetValue(const char* text);
    // Frees the row's value and takes the heap block `block` as the value.
    void TakeValue(char* block);

    ProfileControlInfoRecord* info;  // the environment's record
    ProfileControlRow* row;          // row [index] of the info record's rows, or null
    plat::WindowHandle window;       // the page dialog
    LCHeap* heap;                    // the run-time heap of the session record
    uint32_t firstControlId;         // first control id of the row's page
};

// The control's text as a new heap block, or null when it is empty (or
// there is no such control).
char* ReadControlText(const HandlerCall& call, int controlId);

// Stores the row's control text as its value: none when the control is
// empty or holds the row's default (any case). Answers 1 when a value was
// kept, 0 otherwise.
int32_t StoreControlText(HandlerCall& call);

// The control's text, trailing blanks removed, as a string ("" when empty).
std::string ControlTextTrimmed(const HandlerCall& call, int controlId);

// The library's string `id` (at most `limit` - 1 bytes).
std::string LibraryString(unsigned id, int limit = 256);

// The index of the item of combo `controlId` that equals `text` byte for
// byte (letter case counts), or -1.
int FindExactItem(plat::WindowHandle window, int controlId, const char* text);

// The text of item `index` of combo `controlId`, "" when there is none.
std::string ComboItemText(plat::WindowHandle window, int controlId, int index);

// Checks or unchecks a button.
void SetCheck(plat::WindowHandle window, int controlId, int state);
// The check state of a button (0 when missing).
int GetCheck(plat::WindowHandle window, int controlId);
// Enables or disables a control.
void EnableControl(plat::WindowHandle window, int controlId, bool enable);

// True when two texts are equal without regard to ASCII letter case.
bool TextsEqualNoCase(const char* a, const char* b);

}  // namespace dbi

#endif
