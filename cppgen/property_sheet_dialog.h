// The dialogs behind the project property sheet, as far as the sheet uses
// them: page windows holding their controls by id, the messages a page
// receives, and the sheet, file-dialog and image-list services of the
// run-time.
//
// This platform shows no dialogs of its own: the sheet and the file dialog
// are run by whatever the host installs (a test, a front end). Without one
// the sheet counts as cancelled and the file dialog as closed unchosen.
#ifndef LC_CPPGEN_PROPERTY_SHEET_DIALOG_H
#define LC_CPPGEN_PROPERTY_SHEET_DIALOG_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lcg {

class PropertyPage;

// Messages a page receives.
enum : unsigned {
    kMsgDestroy = 0x0002,     // the page window goes
    kMsgInitDialog = 0x0110,  // the page window was made; lparam: the page block
    kMsgCommand = 0x0111,     // wparam: control id | notification << 16
    kMsgNotify = 0x004E,      // lparam: address of a Notification
};

// Notifications of commands.
enum : unsigned {
    kBnClicked = 0,       // a button was clicked
    kEnChange = 0x0300,   // an edit's text changed
    kCbnSelChange = 1,    // a drop-down list's selection changed
};

// Notification codes from the sheet and the list view.
constexpr int32_t kPsnApply = -202;
constexpr int32_t kPsnHelp = -205;
constexpr int32_t kLvnItemChanged = -101;
constexpr uint32_t kLvisSelected = 0x0002;

// What a kMsgNotify carries.
struct Notification {
    int32_t code;         // kPsnApply, kPsnHelp or kLvnItemChanged
    int32_t controlId;    // the control that sends it (0 for the sheet)
    int32_t item;         // list view: the item whose state changed
    uint32_t newState;    // list view: the item's new state bits
    uint32_t oldState;    // list view: its old state bits
};

// One control of a page.
struct DialogControl {
    std::string text;                 // edit text or label
    std::vector<std::string> items;   // drop-down list entries or list-view items
    int32_t selection = -1;           // selected entry, -1 for none
    int32_t checked = 0;              // check box state
    bool enabled = true;              // whether the user can use it
    int32_t columnWidth = 0;          // list view: width of its one column, in pixels
    void* imageList = nullptr;        // list view: its small-image list
};

// A page window: the controls of its dialog template, in tab order.
struct PageWindow {
    unsigned templateId = 0;                  // dialog resource id
    std::vector<int32_t> tabOrder;            // control ids in tab order (labels as negative ids)
    std::map<int32_t, DialogControl> controls;  // the controls by id
    int32_t clientWidth = 0;                  // list view's client width, in pixels
    PropertyPage* page = nullptr;             // the page object, stored at kMsgInitDialog
};

// The page procedure a page block names.
typedef intptr_t (*PageProcedure)(PageWindow* window, unsigned message, uintptr_t wparam, intptr_t lparam);

// One page of the sheet header.
struct PageBlock {
    uint32_t size;            // 40
    uint32_t flags;           // 0x20: the page has a Help button
    void* instance;           // the module instance
    unsigned templateId;      // dialog resource 101 or 103
    PageProcedure procedure;  // the common page procedure
    PropertyPage* parameter;  // the page object
};

// The sheet header.
struct SheetHeader {
    uint32_t size;            // 40
    uint32_t flags;           // 9: pages as page blocks, property title
    void* owner;              // the active window
    void* instance;           // the module instance
    unsigned caption;         // caption string resource
    uint32_t pageCount;       // 2
    uint32_t startPage;       // 0
    PageBlock* pages;         // the page blocks
};

// The file-name block of the file dialog.
struct FileNameBlock {
    uint32_t size;              // 76
    PageWindow* owner;          // the page window
    void* instance;             // the module instance
    const char* filter;         // pairs of zero-ended texts, ended by an empty one
    uint32_t filterIndex;       // 1
    char* file;                 // path buffer, holding the current text
    uint32_t fileSize;          // 260
    char* fileTitle;            // file-title buffer
    uint32_t fileTitleSize;     // 260
    const char* initialDirectory;  // empty
    const char* title;          // dialog title
    uint32_t flags;             // 4: hide the read-only box
    uint16_t fileExtension;     // 3
    const char* defaultExtension;  // default extension
};

// Runs a sheet: makes each page's window when the user opens it, sends it
// kMsgInitDialog with its page block, forwards messages, sends kMsgNotify
// with kPsnApply to every opened page on confirming and kMsgDestroy to
// every opened page at the end. Nonzero when confirmed.
typedef intptr_t (*SheetRunner)(void* context, const SheetHeader& header);
// Runs a file dialog; nonzero when the user chose a file (into the block's
// path buffer).
typedef int32_t (*FileDialogRunner)(void* context, FileNameBlock& block);

// Host side: install the runners (null restores the default); the old
// runner is returned.
SheetRunner SetSheetRunner(SheetRunner runner, void* context);
FileDialogRunner SetFileDialogRunner(FileDialogRunner runner, void* context);

// The run-time's services, as the sheet calls them.
intptr_t PropertySheet(const SheetHeader& header);
int32_t FileDialog(FileNameBlock& block);
void* ImageListCreate(int32_t width, int32_t height, uint32_t flags, int32_t initial, int32_t grow);
int32_t ImageListAddMasked(void* list, unsigned bitmap, uint32_t maskColour);
void ImageListDestroy(void* list);
// Number of image lists made and not yet destroyed.
long LiveImageLists();

// A page window for dialog `templateId` (101 or 103) with its controls.
PageWindow MakePageWindow(unsigned templateId);

}  // namespace lcg

#endif
