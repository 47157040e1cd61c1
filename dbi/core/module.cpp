#include "dbi/core/module.h"

#include "dbi/resources/strings.h"

namespace dbi {

const plat::StringTable* Module() { return &kStringTable; }

}  // namespace dbi
