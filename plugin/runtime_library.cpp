#include "plugin/runtime_library.h"

#include <cstdint>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <elf.h>
#endif

#include "plugin/settings.h"

namespace pagehost {

namespace {

#ifndef _WIN32

// True when every segment that the ELF file's program headers place in the
// file lies inside its `size` bytes. The system loader maps segments without
// comparing them with the file's length, so a library cut short by a broken
// copy makes the process die of a bus error when a missing page is touched.
template <typename Header, typename Segment>
bool SegmentsInsideFile(std::ifstream& in, std::uint64_t size) {
    Header header;
    in.seekg(0);
    if (size < sizeof header || !in.read(reinterpret_cast<char*>(&header), sizeof header)) return false;
    if (header.e_phentsize != sizeof(Segment) || header.e_phnum == 0) return false;
    std::uint64_t table = header.e_phoff;
    std::uint64_t tableSize = std::uint64_t(header.e_phnum) * sizeof(Segment);
    if (table > size || tableSize > size - table) return false;
    in.seekg(static_cast<std::streamoff>(table));
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Segment segment;
        if (!in.read(reinterpret_cast<char*>(&segment), sizeof segment)) return false;
        std::uint64_t offset = segment.p_offset, bytes = segment.p_filesz;
        if (offset > size || bytes > size - offset) return false;
    }
    return true;
}

// False for a file that is no ELF library or that ends before its segments do.
bool IsWholeLibraryFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff end = in.tellg();
    if (end < EI_NIDENT) return false;
    std::uint64_t size = static_cast<std::uint64_t>(end);
    unsigned char ident[EI_NIDENT];
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(ident), sizeof ident)) return false;
    if (ident[EI_MAG0] != ELFMAG0 || ident[EI_MAG1] != ELFMAG1 || ident[EI_MAG2] != ELFMAG2 ||
        ident[EI_MAG3] != ELFMAG3)
        return false;
    if (ident[EI_CLASS] == ELFCLASS64) return SegmentsInsideFile<Elf64_Ehdr, Elf64_Phdr>(in, size);
    if (ident[EI_CLASS] == ELFCLASS32) return SegmentsInsideFile<Elf32_Ehdr, Elf32_Phdr>(in, size);
    return false;
}

#else

// The Windows loader checks an image against its file's length itself.
bool IsWholeLibraryFile(const std::string&) { return true; }

#endif

}  // namespace

plat::ModuleHandle LoadRuntimeLibrary() {
    std::string path;
    if (!RuntimeLibraryPath(path) || !IsWholeLibraryFile(path)) return nullptr;
    return plat::LoadLibrary(path.c_str());
}

}  // namespace pagehost
