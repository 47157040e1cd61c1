// Dynamic libraries over the Win32 loader.
#include "platform/dynlib.h"

#include <windows.h>
// <windows.h> names these as macros for their ...A forms.
#undef LoadLibrary

#include "platform/win32_paths.h"

namespace plat {

bool IsAbsolutePath(const char* path) { return win32::IsAbsolute(path); }

std::string LibraryFileName(const char* base) { return std::string(base ? base : "") + ".dll"; }

ModuleHandle LoadLibrary(const char* path) {
    if (!IsAbsolutePath(path)) return nullptr;
    // The library's own folder comes first in the search for what it imports.
    std::string file = win32::WithBackslashes(path);
    return reinterpret_cast<ModuleHandle>(::LoadLibraryExA(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

void* GetProcAddress(ModuleHandle module, const char* name) {
    if (!module || !name) return nullptr;
    return reinterpret_cast<void*>(::GetProcAddress(reinterpret_cast<HMODULE>(module), name));
}

bool FreeLibrary(ModuleHandle module) {
    if (!module) return false;
    return ::FreeLibrary(reinterpret_cast<HMODULE>(module)) != 0;
}

void* ModuleBaseOf(const void* address) {
    HMODULE module = nullptr;
    if (!address ||
        !::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCSTR>(address), &module))
        return nullptr;
    return module;  // a module's handle is its base address
}

}  // namespace plat
