// Generated proxies compiled, linked and run: lcgen generate writes the
// proxies of a description, with and without a class-name prefix; the
// header and source compile with every warning as an error; a program
// links them with the support library and runs under the sanitizers with
// leak detection (its own checks say what it exercises). With --build the
// generator makes a static library that the program links instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/process.h"

namespace {

namespace fs = std::filesystem;

struct ProcessRun {
    int status;          // exit status
    std::string output;  // standard output and error
};

ProcessRun Start(const std::vector<std::string>& arguments) {
    ProcessRun run;
    run.status = plat::RunProcess(arguments, run.output);
    return run;
}

// What every compile and link of these tests passes: the strict warnings
// and the sanitizers.
const std::vector<std::string> kStrict = {"-std=c++17", "-Wall", "-Wextra", "-Werror", "-pedantic-errors", "-g",
                                          "-fsanitize=address,undefined", "-fno-sanitize-recover=undefined",
                                          "-fno-omit-frame-pointer"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fails the test unless `run` exited 0 without printing anything.
void ExpectQuiet(const ProcessRun& run, const std::string& what) {
    EXPECT_EQ(run.status, 0) << what << "\n" << run.output;
    EXPECT_EQ(run.output, "") << what;
}

// A new folder for one case, removed at the end.
class Folder {
public:
    Folder() {
        std::random_device seed;
        path_ = fs::temp_directory_path() / ("cppgen_build_" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(path_);
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// One description and the program over its proxies.
struct ProxyCase {
    const char* label;    // test name
    const char* library;  // fixture and library base name
    std::vector<const char*> classes;
    const char* program;  // programs/NAME_main.cpp
    const char* header;   // the header's file name
    const char* prefix;   // class-name prefix
    bool refused;         // the program also runs without its library
};

void PrintTo(const ProxyCase& c, std::ostream* os) { *os << c.label; }

// A folder for one build, lcgen run as a process and the tools around it.
class ProxyBuild : public ::testing::Test {
protected:
    void SetUp() override {
        // The support headers are found through lcgen's own home, without
        // any set-up of the user's.
        plat::SetEnv("MYLCDIR", nullptr);
        plat::SetEnv("LCHOME", nullptr);
        plat::SetEnv("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0");
        plat::SetEnv("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1");
        libraries = folder / "libs \"v2\"?";  // a deployment path that must be escaped in C++ text
        fs::create_directories(libraries);
    }

    // Puts the description where the application's library list names it
    // and writes the settings that deploy it there; the settings file.
    std::string Deploy(const ProxyCase& c) {
        const std::string fixture = std::string(LC_TEST_SOURCE_DIR) + "/fixtures/" + c.library + ".desc";
        fs::copy_file(fixture, libraries + "/" + c.library + ".lcd");
        const std::string settings = folder / "project.txt";
        std::ofstream(settings, std::ios::binary) << "L\t" << c.library << ".pbl%" << libraries << "\n";
        return settings;
    }

    // lcgen generate with `options`, the description and the classes.
    ProcessRun Generate(const ProxyCase& c, std::vector<std::string> options) {
        // The project's comment goes into the files' banner: a comment
        // end, 4-byte text, line feeds and TABs, a trigraph that would
        // splice lines, in it must not break them.
        std::vector<std::string> args = {LCGEN_PATH, "generate", "--settings", Deploy(c), "--prefix", c.prefix,
                                         "--libraries", std::string("C:\\work\\") + c.library + ".pbl",
                                         "--comment", "Orders \xF0\x9F\x98\x80 */ end ?\?/\n\tnext line\\ ?\?/"};
        args = Join(args, options);
        args.push_back(std::string(LC_TEST_SOURCE_DIR) + "/fixtures/" + c.library + ".desc");
        for (const char* cls : c.classes) args.push_back(cls);
        return Start(args);
    }

    // Compiles `source` into `object`, strictly.
    ProcessRun Compile(const std::string& source, const std::string& object, const std::vector<std::string>& extra) {
        std::vector<std::string> args = Join({LC_TEST_CXX}, kStrict);
        args = Join(args, {"-I", LCG_INCLUDE_DIR, "-I", folder / "out"});
        args = Join(args, extra);
        return Start(Join(args, {"-c", source, "-o", object}));
    }

    // Compiles the case's program.
    ProcessRun CompileProgram(const ProxyCase& c) {
        return Compile(std::string(LC_TEST_SOURCE_DIR) + "/programs/" + c.program + "_main.cpp", folder / "main.o",
                       {std::string("-DPREFIX=") + c.prefix, std::string("-DPROXIES_HEADER=\"") + c.header + "\"",
                        "-I", std::string(LC_TEST_SOURCE_DIR) + "/programs"});
    }

    // Links the objects with the support library into the program.
    ProcessRun Link(const std::vector<std::string>& inputs) {
        const std::string runcore = fs::path(RUNCORE_LIBRARY).parent_path().string();
        const std::string platform = fs::path(PLATFORM_LIBRARY).parent_path().string();
        std::vector<std::string> args = {LC_TEST_CXX, "-fsanitize=address,undefined", "-o", folder / "program"};
        args = Join(args, inputs);
        return Start(Join(args, {LCGCPP_LIBRARY, RUNCORE_LIBRARY, PLATFORM_LIBRARY,
                                 "-Wl,-rpath," + runcore + ":" + platform}));
    }

    // Runs the program in `mode`; it must pass all its checks cleanly.
    void ExpectRunPasses(const std::string& mode) {
        ProcessRun run = Start({folder / "program", mode});
        EXPECT_EQ(run.status, 0) << mode << "\n" << run.output;
        EXPECT_NE(run.output.find("all checks passed\n"), std::string::npos) << mode << "\n" << run.output;
        EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    }

    Folder folder;
    std::string libraries;  // the folder the library list deploys to
};

class GeneratedProxies : public ProxyBuild, public ::testing::WithParamInterface<ProxyCase> {};

TEST_P(GeneratedProxies, CompileStrictlyLinkAndRunCleanUnderTheSanitizers) {
    const ProxyCase& c = GetParam();
    fs::create_directories(folder / "out");
    const std::string header = folder / ("out/" + std::string(c.header));
    const std::string source = folder / "out/proxies.cpp";
    ProcessRun gen = Generate(c, {"--header", header, "--source", source});
    ASSERT_EQ(gen.status, 0) << gen.output;
    ASSERT_NE(gen.output.find("generate 0x00000000\n"), std::string::npos) << gen.output;

    ExpectQuiet(Compile(source, folder / "proxies.o", {}), "the generated source");
    ExpectQuiet(CompileProgram(c), "the program");
    ExpectQuiet(Link({folder / "main.o", folder / "proxies.o"}), "the link");
    ExpectRunPasses("run");
    if (c.refused) {
        // Without its library the application has no master session.
        fs::remove(libraries + "/" + c.library + ".lcd");
        ExpectRunPasses("refused");
    }
}

// The class of names.desc with a name of 305 characters.
const char* const kLongClass =
    "n_very_long_very_long_very_long_very_long_very_long_very_long_very_long_very_long_very_long_very_long_"
    "very_long_very_long_very_long_very_long_very_long_very_long_very_long_very_long_very_long_very_long_"
    "very_long_very_long_very_long_very_long_very_long_very_long_very_long_very_long_very_long_very_long_end";

const ProxyCase kCases[] = {
    {"OrdersWithoutPrefix", "orders", {"n_order"}, "orders", "2024-orders.proxies.h", "", true},
    {"OrdersWithPrefix", "orders", {"n_order"}, "orders", "2024-orders.proxies.h", "X_", true},
    {"ClassesThatReferToEachOther", "mutual", {"n_customer"}, "mutual", "bank-proxies.h", "", false},
    {"ClassesThatReferToEachOtherWithPrefix", "mutual", {"n_account", "n_customer"}, "mutual", "bank-proxies.h",
     "b_", false},
    {"NamesThatCollideOrAreUnusual", "names", {"n_names", "n_empty", kLongClass}, "names", "names.h", "", false},
    {"NamesThatCollideOrAreUnusualWithPrefix", "names", {"n_names", "n_empty", kLongClass}, "names", "names.h", "Z_",
     false},
};

INSTANTIATE_TEST_SUITE_P(Descriptions, GeneratedProxies, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ProxyCase>& info) { return std::string(info.param.label); });

// With --build the generator writes the source beside the library, has
// the build service compile it with the support headers of lcgen's home
// and packs a static library; the program links that library. The header
// is named by a relative path, which the source must still find.
TEST_F(ProxyBuild, TheBuiltStaticLibraryLinksAndRuns) {
    const ProxyCase c = kCases[1];
    fs::create_directories(folder / "out");
    fs::create_directories(folder / "lib");
    const std::string header = fs::relative(folder / ("out/" + std::string(c.header)), fs::current_path()).string();
    ASSERT_FALSE(fs::path(header).is_absolute()) << header;
    ProcessRun gen = Generate(c, {"--header", header, "--build", "--binary", folder / "lib/orders.a"});
    ASSERT_EQ(gen.status, 0) << gen.output;
    ASSERT_NE(gen.output.find("status: Building Binary Target...\n"), std::string::npos) << gen.output;
    std::string listing;
    ASSERT_EQ(plat::RunProcess({"ar", "t", folder / "lib/orders.a"}, listing), 0) << listing;
    EXPECT_NE(listing.find(".o"), std::string::npos) << listing;

    ExpectQuiet(CompileProgram(c), "the program");
    ExpectQuiet(Link({folder / "main.o", folder / "lib/orders.a"}), "the link with the built library");
    ExpectRunPasses("run");
}

}  // namespace
