// lcgen generate run as a process: the files it writes, its settings file,
// a refused generation and bad usage.
#include <filesystem>
#include <random>

#include "gen_support.h"
#include "platform/process.h"

namespace {

namespace fs = std::filesystem;

struct ProcessRun {
    int status;          // exit status
    std::string output;  // standard output and error, line ends as "\n"
};

ProcessRun Lcgen(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {LCGEN_PATH, "generate"});
    ProcessRun run;
    std::string output;
    run.status = plat::RunProcess(arguments, output);
    // A text-mode stream may end its lines with "\r\n".
    for (char c : output)
        if (c != '\r') run.output += c;
    return run;
}

class LcgenGenerate : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        dir = fs::temp_directory_path() / ("lcgen_gen_" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string In(const std::string& name) const { return (dir / name).string(); }
    const std::string description = std::string(LC_TEST_SOURCE_DIR) + "/../cppgen/fixtures/chain.desc";
    fs::path dir;  // the output folder
};

TEST_F(LcgenGenerate, WritesBothFilesAndTheSettings) {
    ProcessRun run = Lcgen({"--header", In("p.h"), "--source", In("p.cpp"), "--prefix", "Z_", "--comment", "two\tparts",
                     "--libraries", "app.pbl", "--save", In("project.txt"), description, "n_c"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("parse 0x00000000\n"), std::string::npos);
    EXPECT_NE(run.output.find("status: Generation Complete\n"), std::string::npos);
    EXPECT_NE(run.output.find("generate 0x00000000\n"), std::string::npos);
    EXPECT_NE(gen_test::ReadAll(In("p.h")).find("Z_n_c"), std::string::npos);
    EXPECT_NE(gen_test::ReadAll(In("p.cpp")).find("LCTEXT(\"app.lcd\")"), std::string::npos);
    EXPECT_EQ(gen_test::ReadAll(In("project.txt")),
              "I\t" + In("p.h") + "\nS\t" + In("p.cpp") + "\nT\t\nC\ttwo\x01parts\nB\t0\nU\tZ_\nY\t1\nL\tapp.pbl%\n");

    // The saved settings drive a second run; an option given after them wins.
    run = Lcgen({"--settings", In("project.txt"), "--source", In("q.cpp"), description, "n_a"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(In("q.cpp")));
}

// A member whose C++ text cannot be completed (a type C++ has no name
// for) fails the generation with the emitter's failure, naming the member.
TEST_F(LcgenGenerate, AMemberWithoutCppTextFailsAndIsNamed) {
    const std::string odd = std::string(LC_TEST_SOURCE_DIR) + "/../cppgen_emit/fixtures/proxy.desc";
    ProcessRun run = Lcgen({"--header", In("p.h"), "--source", In("p.cpp"), odd, "n_odd"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("C++ Generator: Cannot generate the C++ text of n_odd.ia_value (0x80043C00)."),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("generate 0x80043C00\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("status: Generation Complete"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(In("p.cpp"))) << "the source step does not run after a failed header";
}

TEST_F(LcgenGenerate, RefusalAndBadUsage) {
    ProcessRun run = Lcgen({"--source", In("p.cpp"), description, "n_a"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("C++ Generator: No header output path specified."), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(In("p.cpp")));

    for (std::vector<std::string> bad : {std::vector<std::string>{description},
                                         {"--header"},
                                         {"--bogus", description, "n_a"},
                                         {"--library-type", "7", description, "n_a"},
                                         {"--header", "a\nI\tb.h", description, "n_a"},
                                         {description, "no_such_class"}}) {
        run = Lcgen(bad);
        EXPECT_EQ(run.status, 2) << run.output;
    }
}

}  // namespace
