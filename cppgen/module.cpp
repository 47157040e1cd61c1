// Module state of proxygen: instance handle, icon resource and lock count.
#include "cppgen/module.h"

#include "platform/dynlib.h"
#include "platform/msgbox.h"

namespace lcg {

namespace {

// The generator icon: 16 x 16, one bit per pixel (a page with a C).
struct IconResource {
    unsigned id;          // resource id
    uint16_t rows[16];    // pixels, one row per entry
};

const IconResource kIcons[] = {
    {kIconGenerator,
     {0x0000, 0x3FF0, 0x2018, 0x201C, 0x2004, 0x23C4, 0x2624, 0x2404, 0x2404, 0x2404, 0x2624, 0x23C4,
      0x2004, 0x2004, 0x3FFC, 0x0000}},
};

uint32_t g_lockCount = 0;  // LockServer's count; nothing else reads it

}  // namespace

void* ModuleInstance() {
    static void* instance = plat::ModuleBaseOf(reinterpret_cast<const void*>(&ModuleInstance));
    return instance;
}

std::string LoadText(unsigned id, int size) {
    std::string buffer(static_cast<std::size_t>(size), '\0');
    int n = plat::LoadString(Module(), id, &buffer[0], size);
    buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return buffer;
}

void ShowError(const std::string& text) {
    char message[512];
    char caption[80];
    plat::CopyTextBounded(text.c_str(), message, sizeof message);
    plat::LoadString(Module(), kStrCaption, caption, sizeof caption);
    plat::MessageBox(nullptr, message, caption, plat::kMbIconError);
}

uint32_t LockCount() { return g_lockCount; }

void AdjustLockCount(int32_t lock) {
    if (lock) ++g_lockCount;
    else if (g_lockCount > 0) --g_lockCount;
}

void* LoadIcon(unsigned id) {
    for (const IconResource& icon : kIcons)
        if (icon.id == id) return const_cast<IconResource*>(&icon);
    return nullptr;
}

void DestroyIcon(void*) {}

}  // namespace lcg
