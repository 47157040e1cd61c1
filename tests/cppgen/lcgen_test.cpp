// The lcgen host run as a process on fixture descriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process.h"

namespace {

// Output and exit status of one run of lcgen.
struct RunResult {
    std::string output;  // standard output and standard error, line ends as "\n"
    int status = -1;     // exit status
};

RunResult Lcgen(std::vector<std::string> args) {
    args.insert(args.begin(), LCGEN_PATH);
    RunResult run;
    std::string output;
    // The raw text goes to a local so that run.output can be filled from it without carriage
    // returns; the exact comparisons below then do not depend on the platform.
    run.status = plat::RunProcess(args, output);
    // A text-mode stream may end its lines with "\r\n".
    for (char c : output)
        if (c != '\r') run.output += c;
    return run;
}

std::string Fixture(const char* name) { return std::string(LC_TEST_SOURCE_DIR) + "/fixtures/" + name; }

// Selecting n_left reaches n_right at level 1 and n_left again at level 2, and the deeper level is
// the one printed. n_right is then already in the tree, so selecting it adds a result line but no
// second node.
TEST(Lcgen, PrintsTheTreeOfMutuallyReferringClasses) {
    RunResult run = Lcgen({Fixture("mutual.desc"), "n_left", "n_right"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "result n_left 0x00000000\n"
              "result n_right 0x00000000\n"
              "max-level 3\n"
              "repetition 1\n"
              "class n_left level=2 runtime=n_left cpp=n_left interface=LCIInstance\n"
              "  variable inv_right cpp=n_right interface=LCIInstance\n"
              "class n_right level=1 runtime=n_right cpp=n_right interface=LCIInstance\n"
              "  variable inv_left cpp=n_left interface=LCIInstance\n");
}

TEST(Lcgen, PrintsScriptsWithTheirArguments) {
    RunResult run = Lcgen({Fixture("scripts.desc"), "n_calc"});
    EXPECT_EQ(run.status, 0);
    // Types used by the scripts are printed before the class that uses them. The whole output is
    // compared, so an added or moved line fails the test.
    EXPECT_EQ(run.output,
              "result n_calc 0x00000000\n"
              "max-level 2\n"
              "repetition 0\n"
              "class n_result level=2 runtime=n_result cpp=n_result interface=LCIInstance\n"
              "class n_arg level=2 runtime=n_arg cpp=n_arg interface=LCIInstance\n"
              "enum state level=2 cpp=state interface=LCIInstance\n"
              "class n_calc level=0 runtime=n_calc cpp=n_calc interface=LCIInstance\n"
              "  script of_sum returns cpp=LCLONG interface=LCLONG\n"
              "    argument ai_a cpp=short interface=LCSHORT\n"
              "    argument as_b cpp=LCString interface=LCIString\n"
              "  script of_reset returns cpp=void interface=LCVOID\n"
              "  script of_make returns cpp=n_result interface=LCIInstance\n"
              "    argument anv_in cpp=n_arg interface=LCIInstance\n"
              "    argument ae_state cpp=state interface=LCIInstance\n");
}

// Three classes are named but two result lines are expected: the refusal of n_holder ends the run
// before the third. The tree is empty too, although n_plain had been accepted, while max-level
// keeps its value.
TEST(Lcgen, ARefusedClassLeavesNothingParsed) {
    RunResult run = Lcgen({Fixture("refused.desc"), "n_plain", "n_holder", "n_plain"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "result n_plain 0x00000000\n"
              "result n_holder 0x80043C02\n"
              "error Visual object\n"
              "max-level 1\n"
              "repetition 0\n");
}

TEST(Lcgen, AMalformedDescriptionGivesItsLineAndParsesNothing) {
    RunResult run = Lcgen({Fixture("malformed.desc"), "n_bad"});
    EXPECT_EQ(run.status, 2);
    // Only part of the message is compared, because the path before the file name depends on where
    // the sources are.
    EXPECT_NE(run.output.find("malformed.desc: line 6: unknown type 'nosuchtype'"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("result"), std::string::npos);
}

TEST(Lcgen, UnknownClassesAndMissingArgumentsAreErrors) {
    // In turn: a class the description lacks, no class name, and a file that does not exist. These
    // share status 2, apart from status 1 for a refused class.
    EXPECT_EQ(Lcgen({Fixture("chain.desc"), "no_such_class"}).status, 2);
    EXPECT_EQ(Lcgen({Fixture("chain.desc")}).status, 2);
    EXPECT_EQ(Lcgen({"/nonexistent/file.desc", "n_x"}).status, 2);
}

}  // namespace
