// Loading the run-time library: always by the absolute path that the
// installation setting gives, never by a bare name.
#ifndef LC_PLUGIN_RUNTIME_LIBRARY_H
#define LC_PLUGIN_RUNTIME_LIBRARY_H

#include "platform/dynlib.h"

namespace pagehost {

// One load of the run-time library; null when the setting is missing or the
// library cannot be loaded.
plat::ModuleHandle LoadRuntimeLibrary();

// Looks up `name` in `module` into `*fn`; false when it is missing.
template <typename Fn>
bool LookUp(plat::ModuleHandle module, const char* name, Fn* fn) {
    *fn = reinterpret_cast<Fn>(plat::GetProcAddress(module, name));
    return *fn != nullptr;
}

}  // namespace pagehost

#endif
