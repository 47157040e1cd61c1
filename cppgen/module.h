// proxygen as a module: its handle, string table, icon resource, lock count
// and the message and status helpers every part of the generator uses.
#ifndef LC_CPPGEN_MODULE_H
#define LC_CPPGEN_MODULE_H

#include <cstdint>
#include <string>

#include "platform/resources.h"

namespace lcg {

// String ids of the module (texts in module_strings.cpp).
enum : unsigned {
    kStrCaption = 2000,              // "C++ Generator"
    kStrSummaryTitle = 2001,
    kStrNoHeaderPath = 2007,
    kStrNoObjects = 2008,
    kStrNoBinaryPath = 2012,
    kStrNoSourcePath = 2013,
    kStrHeaderTitle = 2014,
    kStrHeaderExtension = 2016,
    kStrHeaderFilter = 2017,
    kStrSourceTitle = 2018,
    kStrSourceExtension = 2020,
    kStrSourceFilter = 2021,
    kStrBinaryTitle = 2022,
    kStrBinaryExtension = 2024,
    kStrBinaryFilter = 2025,
    kStrCreatingLibraries = 2028,
    kStrNoSession = 2029,
    kStrReady = 2030,
    kStrSummaryPrefix = 2031,
    kStrSummaryLibraries = 2032,
    kStrPCodeExtension = 2033,
    kStrMachineCodeExtension = 2034,
    kStrCannotOpen = 2035,           // an output file cannot be opened
    kStrCannotGenerate = 2036,       // a class or member has no complete C++ text
    kStrNotAnIdentifier = 2037,      // a name cannot be a C++ identifier of the proxies
    kStrCannotSave = 2038,           // a setting the settings text cannot hold
    kStrNoCppType = 2039,            // a value's type has no C++ type
    kStrSupportFileName = 2040,      // an output file has the name of a support library file
    kStrName = 3000,
    kStrDescription = 3001,
    kStrBeginning = 3002,
    kStrParsing = 3003,
    kStrGeneratingHeader = 3004,
    kStrGeneratingSource = 3005,
    kStrBuilding = 3006,
    kStrComplete = 3007,
    kStrVisualObject = 3008,
    kStrCompileFailed = 3009,
    kStrLinkFailed = 3010,
    kStrSummaryHeader = 4000,
    kStrSummarySource = 4001,
    kStrSummaryBinary = 4002,
    kStrSummaryBuilding = 4003,
    kStrSummaryComment = 4004,
    kStrSummaryObjects = 4005,
    kStrYes = 4006,
    kStrNo = 4007,
    kStrMachineCode = 4008,
    kStrPCode = 4009,
    kStrStaticLibrary = 4010,
    kStrSourceFile = 4011,
};

// Resource ids of the module's icon and bitmap.
constexpr unsigned kIconGenerator = 102;
constexpr unsigned kBitmapLibrary = 104;

// The module's string table.
const plat::StringTable* Module();
// The module's instance handle: the one the DLL's entry stored at process
// attach, else the module's base address, kept from load on.
void* ModuleInstance();
// Process attach of the DLL: stores its handle, from which the texts are
// then read (its string resources).
void StoreModuleInstance(void* module);

// String `id` read into a buffer of `size` bytes (cut as LoadString cuts):
// from the stored module's string resources, or the compiled-in table where
// none is stored. The one lookup of the module's texts.
std::string LoadText(unsigned id, int size = 256);
int LoadText(unsigned id, char* buffer, int size);

// Shows `text` (cut to 511 characters) in a message box with the caption
// string 2000 and the error icon, owned by the active window.
void ShowError(const std::string& text);

// The process-wide lock count that LockServer changes.
uint32_t LockCount();
void AdjustLockCount(int32_t lock);

// An icon resource of the module: an opaque handle, null when `id` names
// none. Handles need no freeing; DestroyIcon forgets one.
void* LoadIcon(unsigned id);
void DestroyIcon(void* icon);

}  // namespace lcg

#endif
