// lcgen generate [OPTIONS] DESCRIPTION CLASS...
//
//   --header PATH        header file to write
//   --source PATH        source file to write
//   --binary PATH        static library to build (DIR/NAME.a, NAME from PATH)
//   --build              build the static library (needs --binary)
//   --prefix TEXT        class-name prefix of the proxies
//   --comment TEXT       project comment for the files' banner
//   --libraries LIST     the application's library files, ';' between them
//   --library-type N     0 machine code, 1 P code (default)
//   --settings FILE      project settings to load first (tagged text lines)
//   --save FILE          write the project's settings there afterwards
//
// The options become settings lines loaded after --settings, so they win.
// When neither MYLCDIR nor LCHOME is set, LCHOME is the home of the build
// tree lcgen was built in, whose shared/cppgen/include holds the run-time's
// C++ support headers, as an installed development environment's home
// does.
// The generator's status texts are printed as "status: TEXT"; its message
// boxes go to standard error as "C++ Generator: TEXT". Prints
// "parse 0xXXXXXXXX" and "generate 0xXXXXXXXX".
#include "host/lcgen/generate_mode.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cppgen/factory.h"
#include "cppgen/results.h"
#include "cppgen/settings.h"
#include "host/lcgen/generator_host.h"
#include "platform/env.h"
#include "runcore/reflection.h"

namespace lcgen {

namespace {

int Usage(const std::string& why) {
    std::cerr << "lcgen: " << why << "\n"
              << "usage: lcgen generate [--header PATH] [--source PATH] [--binary PATH] [--build]\n"
                 "                      [--prefix TEXT] [--comment TEXT] [--libraries LIST]\n"
                 "                      [--library-type 0|1] [--settings FILE] [--save FILE]\n"
                 "                      DESCRIPTION CLASS...\n";
    return 2;
}

std::string Hex(int32_t r) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(r));
    return code;
}

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream out;
    out << file.rdbuf();
    text = out.str();
    return true;
}

// The generator's work once the description and the classes are known.
int Generate(LCIClassLibrary* library, const std::vector<std::string>& classNames, const std::string& settings,
             const std::string& libraries, const std::string& saveTo) {
    std::vector<LCIClassDef*> classes;
    int status = 0;
    for (const std::string& name : classNames) {
        LCIClassDef* cls = nullptr;
        if (library->FindClass(name.c_str(), &cls) < 0 || !cls) {
            std::cerr << "lcgen: no class '" << name << "' in the description\n";
            status = 2;
            break;
        }
        classes.push_back(cls);
    }
    LCIGeneratorFactory* factory = nullptr;
    LCIGenerator* generator = nullptr;
    if (status == 0 && (CreateLCIGeneratorFactory(&factory) < 0 || factory->CreateGenerator(&generator) < 0)) {
        std::cerr << "lcgen: cannot create the generator\n";
        status = 1;
    }
    if (status == 0) {
        HostSession* session = new HostSession(libraries);
        HostSite* site = new HostSite(std::cout, session);
        session->Release();
        generator->SetSite(site);
        site->Release();
        generator->ResetSettings();
        MemoryStream* in = new MemoryStream(settings);
        int32_t r = generator->LoadSettings(in);
        in->Release();
        if (r < 0) {
            std::cerr << "lcgen: the settings could not be loaded (" << Hex(r) << ")\n";
            status = 1;
        }
        if (status == 0) {
            r = generator->ParseObjects(classes.data(), static_cast<int32_t>(classes.size()));
            std::cout << "parse " << Hex(r) << "\n";
            // The generator tells of a visual class but not of a system
            // one: name it, or the user sees only the code.
            for (std::size_t i = 0; r == lcg::kSystemType && i < classes.size(); ++i) {
                int32_t system = 0;
                if (classes[i]->GetIsSystemType(&system) < 0 || !system) continue;
                std::cerr << "lcgen: " << classNames[i]
                          << " is a system class: proxies are generated for user classes only\n";
                break;
            }
            if (r >= 0) {
                r = generator->Generate();
                std::cout << "generate " << Hex(r) << "\n";
            }
            if (r < 0) status = 1;
        }
        if (!saveTo.empty()) {
            MemoryStream* out = new MemoryStream("");
            // Settings the generator refuses to save are not written at
            // all: the file keeps what it held.
            if (generator->SaveSettings(out) < 0) {
                status = status ? status : 1;
            } else {
                std::ofstream file(saveTo, std::ios::binary | std::ios::trunc);
                file << out->Text();
                if (!file) {
                    std::cerr << "lcgen: cannot write " << saveTo << "\n";
                    status = status ? status : 1;
                }
            }
            out->Release();
        }
        generator->SetSite(nullptr);
    }
    if (generator) generator->Release();
    if (factory) factory->Release();
    for (LCIClassDef* cls : classes) cls->Release();
    return status;
}

}  // namespace

namespace {

// Points LCHOME at the development environment's own home unless the user
// chose a folder.
void DefaultHome() {
    std::string value;
    if (plat::GetEnv("MYLCDIR", value) && !value.empty()) return;
    if (plat::GetEnv("LCHOME", value) && !value.empty()) return;
    plat::SetEnv("LCHOME", LCGEN_HOME);
}

}  // namespace

int GenerateMain(int argc, char** argv) {
    DefaultHome();
    std::string settingsFile, saveTo, libraries, lines;
    std::vector<std::string> positional;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--build") {
            lines += "B\t1\n";
        } else if (arg == "--header" || arg == "--source" || arg == "--binary" || arg == "--prefix") {
            if (!value(v)) return Usage(arg + " needs a value");
            if (v.find('\n') != std::string::npos) return Usage(arg + " must not hold a line feed");
            char letter = arg == "--header" ? 'I' : arg == "--source" ? 'S' : arg == "--binary" ? 'T' : 'U';
            lines += std::string(1, letter) + "\t" + v + "\n";
        } else if (arg == "--comment") {
            if (!value(v)) return Usage("--comment needs a value");
            // The settings lines carry TABs and line feeds of a comment as
            // these two bytes: a comment holding them would not come back.
            if (v.find_first_of("\x01\x02") != std::string::npos)
                return Usage("--comment must not hold a byte 0x01 or 0x02");
            lines += "C\t" + lcg::EscapeComment(v) + "\n";
        } else if (arg == "--library-type") {
            if (!value(v) || (v != "0" && v != "1")) return Usage("--library-type takes 0 or 1");
            lines += "Y\t" + v + "\n";
        } else if (arg == "--libraries") {
            if (!value(libraries)) return Usage("--libraries needs a value");
        } else if (arg == "--settings") {
            if (!value(settingsFile)) return Usage("--settings needs a file");
        } else if (arg == "--save") {
            if (!value(saveTo)) return Usage("--save needs a file");
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            return Usage("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() < 2) return Usage("a description and at least one class are needed");
    std::string settings;
    if (!settingsFile.empty() && !ReadFile(settingsFile, settings)) {
        std::cerr << "lcgen: cannot read " << settingsFile << "\n";
        return 2;
    }
    if (!settings.empty() && settings.back() != '\n') settings += '\n';
    settings += lines;
    std::string text;
    if (!ReadFile(positional[0], text)) {
        std::cerr << "lcgen: cannot read " << positional[0] << "\n";
        return 2;
    }
    LCIClassLibrary* library = nullptr;
    LCIString* error = nullptr;
    if (LoadLCIClassLibrary(text.c_str(), &library, &error) < 0 || !library) {
        const char* message = "";
        if (error) error->GetValue(&message);
        std::cerr << "lcgen: " << positional[0] << ": " << (message ? message : "") << "\n";
        if (error) error->Release();
        return 2;
    }
    int status = Generate(library, std::vector<std::string>(positional.begin() + 1, positional.end()), settings,
                          libraries, saveTo);
    library->Release();
    return status;
}

}  // namespace lcgen
