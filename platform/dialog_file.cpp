#include "platform/dialog_file.h"

#include <cstring>
#include <mutex>

#include "platform/resources.h"

namespace plat {

namespace {

// The host's chooser and its context.
struct ChooserSlot {
    std::mutex mutex;
    FileChooser chooser = nullptr;
    void* context = nullptr;
};

ChooserSlot& Slot() {
    static ChooserSlot* slot = new ChooserSlot;
    return *slot;
}

}  // namespace

FileChooser SetFileChooser(FileChooser chooser, void* context) {
    ChooserSlot& s = Slot();
    std::lock_guard<std::mutex> lock(s.mutex);
    FileChooser previous = s.chooser;
    s.chooser = chooser;
    s.context = chooser ? context : nullptr;
    return previous;
}

bool GetOpenFileName(OpenFileName* block) {
    if (!block || block->structSize != sizeof(OpenFileName) || !block->file || block->maxFile == 0) return false;
    FileChooser chooser;
    void* context;
    {
        ChooserSlot& s = Slot();
        std::lock_guard<std::mutex> lock(s.mutex);
        chooser = s.chooser;
        context = s.context;
    }
    const char* chosen = chooser ? chooser(context, block) : nullptr;
    if (!chosen || !chosen[0]) return false;
    // A name that does not fit fails, as the real dialog does: a cut path names another file.
    std::size_t length = std::strlen(chosen);
    if (length + 1 > block->maxFile) return false;
    std::memcpy(block->file, chosen, length + 1);
    const char* name = chosen;
    for (const char* p = chosen; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    block->fileOffset = static_cast<uint16_t>(name - chosen);
    const char* dot = std::strrchr(name, '.');
    block->fileExtension = static_cast<uint16_t>(dot ? dot + 1 - chosen : length);
    if (block->fileTitle && block->maxFileTitle > 0)
        CopyTextBounded(name, block->fileTitle, static_cast<int>(block->maxFileTitle));
    return true;
}

uint32_t PlatformId() { return 2; }

}  // namespace plat
