// The project property sheet: page "General" (dialog 101) for the output
// paths, the implementation type, the class-name prefix and the comment,
// and page "Libraries" (dialog 103) for the library type and each
// library's deployment path. The pages work on their own references to the
// project's values; the generator takes them back when the user confirms.
#ifndef LC_CPPGEN_PROPERTY_SHEET_H
#define LC_CPPGEN_PROPERTY_SHEET_H

#include <cstdint>
#include <string>
#include <vector>

#include "cppgen/property_sheet_dialog.h"
#include "runcore/lcistring.h"

namespace lcg {

// Help contexts of the pages.
constexpr uint32_t kHelpGeneral = 338;
constexpr uint32_t kHelpLibraries = 341;

// The help file's full path, asked of the platform once and kept.
const std::string& GetHelpFile();

// Base of both pages.
class PropertyPage {
public:
    explicit PropertyPage(unsigned templateId) : templateId_(templateId) {}
    virtual ~PropertyPage() = default;
    PropertyPage(const PropertyPage&) = delete;
    PropertyPage& operator=(const PropertyPage&) = delete;

    // Runs the page alone as a modal dialog; not used by the sheet.
    virtual intptr_t RunModal() { return 0; }
    // Answers one message of the page window; the base answers 0.
    virtual intptr_t HandleMessage(unsigned message, uintptr_t wparam, intptr_t lparam);

    // Records the page window (the page procedure does, at initialising).
    void SetWindow(PageWindow* window) { window_ = window; }
    unsigned TemplateId() const { return templateId_; }

protected:
    PageWindow* window_ = nullptr;  // the page window, set when the page is initialised
    unsigned templateId_;           // dialog resource id
};

// Page "General".
class GeneralPage : public PropertyPage {
public:
    GeneralPage() : PropertyPage(101) {}
    ~GeneralPage() override;
    intptr_t HandleMessage(unsigned message, uintptr_t wparam, intptr_t lparam) override;

    LCIString* headerPath = nullptr;   // header path, one reference
    LCIString* sourcePath = nullptr;   // source path, one reference
    LCIString* binaryPath = nullptr;   // binary path, one reference
    int32_t buildBinary = 0;           // 1: the implementation is a static library
    LCIString* comment = nullptr;      // project comment, one reference
    LCIString* prefix = nullptr;       // class-name prefix, one reference

private:
    // Puts the implementation path derived from control `source` into 1003.
    intptr_t DeriveImplementationPath(int32_t source);
    // Lets the user choose a file for edit `edit`.
    intptr_t Browse(int32_t edit);
    // Takes the controls' values into the fields.
    intptr_t Apply();
};

// Page "Libraries".
class LibrariesPage : public PropertyPage {
public:
    LibrariesPage() : PropertyPage(103) {}
    ~LibrariesPage() override;
    intptr_t HandleMessage(unsigned message, uintptr_t wparam, intptr_t lparam) override;

    uint32_t libraryType = 1;                 // 1 P code, else machine code
    std::vector<LCIString*> names;            // library names, one reference each
    std::vector<LCIString*> paths;            // their deployment paths, one reference each
    int32_t samePathForAll = 0;               // the check box's kept state

private:
    // Makes library `index` (or none, -1) the selected one, committing the
    // edited path of the one selected before.
    intptr_t Select(int32_t index);
    intptr_t Initialise();
    intptr_t Apply();
    // Releases the working paths.
    void DropWorking();

    std::vector<LCIString*> working_;         // paths being edited, one reference each
    int32_t workingSame_ = 0;                 // the check box's state while the page runs
    int32_t selection_ = -1;                  // the selected library, -1 for none
    void* images_ = nullptr;                  // the list view's image list while the page lives
};

// The two pages as one sheet.
class GeneratorPropertySheet {
public:
    // Shows the sheet; nonzero when the user confirmed it.
    intptr_t Run();

    GeneralPage general;      // page 0
    LibrariesPage libraries;  // page 1
};

// The page procedure every page block names.
intptr_t PageProcedureOf(PageWindow* window, unsigned message, uintptr_t wparam, intptr_t lparam);

}  // namespace lcg

#endif
