// The shared libraries' symbols: sunbridge exports the run-time's entry
// (LC_DB_Rout is a defined, global function among its dynamic symbols, under
// its plain C name), and msbridge carries no application-server page.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct DynamicSymbol {
    std::string name;
    unsigned char type;     // STT_*
    unsigned char binding;  // STB_*
    bool defined;           // has a section (not an import)
};

// Reads the symbol table of `table_type` (SHT_DYNSYM: the exports and
// imports; SHT_SYMTAB: every symbol of an unstripped image) of a 64-bit
// little-endian ELF image; empty with a message in `fault` when the image is
// not one or has no such table.
std::vector<DynamicSymbol> ReadSymbols(const std::vector<char>& image, std::string* fault,
                                       uint32_t table_type = SHT_DYNSYM) {
    std::vector<DynamicSymbol> symbols;
    auto in_image = [&](size_t offset, size_t size) { return offset <= image.size() && size <= image.size() - offset; };
    Elf64_Ehdr header;
    if (!in_image(0, sizeof header)) return *fault = "too short", symbols;
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return *fault = "not a 64-bit ELF image", symbols;
    auto section = [&](size_t index, Elf64_Shdr* out) {
        size_t at = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (index >= header.e_shnum || !in_image(at, sizeof *out)) return false;
        std::memcpy(out, image.data() + at, sizeof *out);
        return true;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr dynsym, dynstr;
        if (!section(i, &dynsym) || dynsym.sh_type != table_type) continue;
        if (!section(dynsym.sh_link, &dynstr) || !in_image(dynstr.sh_offset, dynstr.sh_size) ||
            !in_image(dynsym.sh_offset, dynsym.sh_size))
            return *fault = "broken symbol table", symbols;
        for (size_t at = 0; at + sizeof(Elf64_Sym) <= dynsym.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, image.data() + dynsym.sh_offset + at, sizeof sym);
            if (sym.st_name >= dynstr.sh_size) continue;
            const char* name = image.data() + dynstr.sh_offset + sym.st_name;
            size_t room = dynstr.sh_size - sym.st_name;
            symbols.push_back({std::string(name, strnlen(name, room)), static_cast<unsigned char>(ELF64_ST_TYPE(sym.st_info)),
                               static_cast<unsigned char>(ELF64_ST_BIND(sym.st_info)), sym.st_shndx != SHN_UNDEF});
        }
    }
    if (symbols.empty()) *fault = "no symbols of that table";
    return symbols;
}

// The bytes of the file at `path`; empty when it cannot be read.
std::vector<char> ReadImage(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(SharedLibrary, ExportsLcDbRout) {
    std::vector<char> image = ReadImage(LC_SUNBRIDGE_PATH);
    ASSERT_FALSE(image.empty()) << "cannot read " << LC_SUNBRIDGE_PATH;
    std::string fault;
    std::vector<DynamicSymbol> symbols = ReadSymbols(image, &fault);
    ASSERT_EQ(fault, "");
    const DynamicSymbol* entry = nullptr;
    for (const DynamicSymbol& s : symbols)
        if (s.name == "LC_DB_Rout") entry = &s;
    ASSERT_NE(entry, nullptr) << "LC_DB_Rout is not among " << symbols.size() << " dynamic symbols";
    EXPECT_TRUE(entry->defined);
    EXPECT_EQ(entry->type, STT_FUNC);
    EXPECT_EQ(entry->binding, STB_GLOBAL);
}

// The application-server page (dialog 1007, its rows and its handler) is
// part of sunbridge only: msbridge's full symbol table holds none of it.
TEST(SharedLibrary, OnlySunbridgeCarriesTheApplicationServerPage) {
    const char* needles[] = {"AppServerPageHandler", "kAppServer", "g_app_server"};
    struct Library {
        const char* path;
        bool carries;
    };
    for (const Library& library : {Library{LC_SUNBRIDGE_PATH, true}, Library{LC_MSBRIDGE_PATH, false}}) {
        SCOPED_TRACE(library.path);
        std::vector<char> image = ReadImage(library.path);
        ASSERT_FALSE(image.empty()) << "cannot read " << library.path;
        std::string fault;
        std::vector<DynamicSymbol> symbols = ReadSymbols(image, &fault, SHT_SYMTAB);
        ASSERT_EQ(fault, "") << "the build keeps its symbol table";
        for (const char* needle : needles) {
            bool found = false;
            for (const DynamicSymbol& s : symbols) found = found || s.name.find(needle) != std::string::npos;
            EXPECT_EQ(found, library.carries) << needle;
        }
    }
}

}  // namespace
