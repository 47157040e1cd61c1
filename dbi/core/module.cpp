#include "dbi/core/module.h"

namespace dbi {

namespace {
// Filled by the string table of dbi/resources.
const plat::StringEntry kNoStrings[] = {{0, ""}};
const plat::StringTable kModule = {"sunbridge", kNoStrings, 0};
}  // namespace

const plat::StringTable* Module() { return &kModule; }

}  // namespace dbi
