#include "plugin/runtime_library.h"

#include <string>

#include "plugin/settings.h"

namespace pagehost {

plat::ModuleHandle LoadRuntimeLibrary() {
    std::string path;
    if (!RuntimeLibraryPath(path)) return nullptr;
    return plat::LoadLibrary(path.c_str());
}

}  // namespace pagehost
