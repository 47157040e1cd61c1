// The sheet's dialog services: page windows from the two templates, the
// host-installed sheet and file-dialog runners, and the image lists.
#include "cppgen/property_sheet_dialog.h"

#include <atomic>
#include <new>

namespace lcg {

namespace {

struct Runners {
    SheetRunner sheet = nullptr;          // runs a sheet, or null: cancelled
    void* sheetContext = nullptr;         // its context
    FileDialogRunner file = nullptr;      // runs a file dialog, or null: nothing chosen
    void* fileContext = nullptr;          // its context
};

Runners& TheRunners() {
    static Runners runners;
    return runners;
}

std::atomic<long> g_liveImageLists{0};  // image lists not yet destroyed

// One image list: the bitmaps it holds.
struct ImageList {
    int32_t width;                  // image width in pixels
    int32_t height;                 // image height in pixels
    std::vector<unsigned> bitmaps;  // bitmap resources added, in order
};

// Control ids of the two templates in tab order; labels and the group box
// have none and are listed as negative numbers.
const int32_t kGeneralControls[] = {-1, 1000, 1001, -2, 1010, -3, 1003, 1005, -4, 1011, -5, 1007};
const int32_t kLibrariesControls[] = {-1, 1012, -2, 1015, -3, -4, 1013, -5, 1014};

// Label texts of the templates, by (negative) id.
const char* const kGeneralLabels[] = {"C++ Header Path Name:", "C++ Implementation Type:",
                                      "C++ Implementation Path Name:", "C++ Class Name Prefix:", "Comment:"};
const char* const kLibrariesLabels[] = {"Library Type:", "Select Library:", "Options for Selected Library",
                                        "Deployment Path:",
                                        "(If no path is specified, the PATH will be searched at runtime.)"};

}  // namespace

SheetRunner SetSheetRunner(SheetRunner runner, void* context) {
    SheetRunner old = TheRunners().sheet;
    TheRunners().sheet = runner;
    TheRunners().sheetContext = context;
    return old;
}

FileDialogRunner SetFileDialogRunner(FileDialogRunner runner, void* context) {
    FileDialogRunner old = TheRunners().file;
    TheRunners().file = runner;
    TheRunners().fileContext = context;
    return old;
}

intptr_t PropertySheet(const SheetHeader& header) {
    if (!TheRunners().sheet) return 0;
    return TheRunners().sheet(TheRunners().sheetContext, header);
}

int32_t FileDialog(FileNameBlock& block) {
    if (!TheRunners().file) return 0;
    return TheRunners().file(TheRunners().fileContext, block);
}

void* ImageListCreate(int32_t width, int32_t height, uint32_t, int32_t, int32_t) {
    ImageList* list = new (std::nothrow) ImageList{width, height, {}};
    if (list) ++g_liveImageLists;
    return list;
}

int32_t ImageListAddMasked(void* list, unsigned bitmap, uint32_t) {
    if (!list) return -1;
    auto* images = static_cast<ImageList*>(list);
    try {
        images->bitmaps.push_back(bitmap);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return static_cast<int32_t>(images->bitmaps.size() - 1);
}

void ImageListDestroy(void* list) {
    if (!list) return;
    delete static_cast<ImageList*>(list);
    --g_liveImageLists;
}

long LiveImageLists() { return g_liveImageLists.load(); }

PageWindow MakePageWindow(unsigned templateId) {
    PageWindow window;
    window.templateId = templateId;
    const bool general = templateId == 101;
    const int32_t* ids = general ? kGeneralControls : kLibrariesControls;
    std::size_t count = general ? sizeof kGeneralControls / sizeof kGeneralControls[0]
                                : sizeof kLibrariesControls / sizeof kLibrariesControls[0];
    const char* const* labels = general ? kGeneralLabels : kLibrariesLabels;
    for (std::size_t i = 0; i < count; ++i) {
        window.tabOrder.push_back(ids[i]);
        DialogControl& control = window.controls[ids[i]];
        if (ids[i] < 0) control.text = labels[-ids[i] - 1];
    }
    if (general) {
        window.controls[1001].text = "...";
        window.controls[1005].text = "...";
    } else {
        window.controls[1014].text = "Use the same deployment path for all libraries.";
        window.clientWidth = 213 * 3 / 2;  // the list view's 213 dialog units at 8-point
    }
    return window;
}

}  // namespace lcg
