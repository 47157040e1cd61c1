// lcgen generate run as a process: the files it writes, its settings file,
// a refused generation and bad usage.
#include <filesystem>
#include <fstream>
#include <random>

#include "gen_support.h"
#include "platform/process.h"

namespace {

namespace fs = std::filesystem;

struct ProcessRun {
    int status;          // exit status
    std::string output;  // standard output and error, line ends as "\n"
};

void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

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
// for) fails the generation, naming the member and its type, before a
// file is written: header and source of an earlier run stay as they were.
TEST_F(LcgenGenerate, AMemberWithoutCppTextFailsAndIsNamed) {
    const std::string odd = std::string(LC_TEST_SOURCE_DIR) + "/../cppgen_emit/fixtures/proxy.desc";
    WriteAll(In("p.h"), "// an earlier header\n");
    WriteAll(In("p.cpp"), "// an earlier source\n");
    ProcessRun run = Lcgen({"--header", In("p.h"), "--source", In("p.cpp"), odd, "n_odd"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("C++ Generator: Cannot generate the variable n_odd.ia_value: its type 'any' has no C++ "
                              "type.\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("generate 0x80043C00\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("status: Generation Complete"), std::string::npos) << run.output;
    EXPECT_EQ(gen_test::ReadAll(In("p.h")), "// an earlier header\n");
    EXPECT_EQ(gen_test::ReadAll(In("p.cpp")), "// an earlier source\n");
}

// A comment with every character the settings lines must carry comes back
// whole from a saved file; a comment holding the bytes that stand for TAB
// and line feed in the file is refused before anything is saved.
TEST_F(LcgenGenerate, TheCommentSurvivesASaveAndALoadWhole) {
    const std::string comment = "first line\nsecond\tcolumn\r\n\xF0\x9F\x98\x80 \"q\" \\ */ end\n";
    ProcessRun run = Lcgen({"--header", In("p.h"), "--source", In("p.cpp"), "--comment", comment, "--save",
                            In("first.txt"), description, "n_a"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string saved = gen_test::ReadAll(In("first.txt"));
    EXPECT_NE(saved.find("\nC\tfirst line\x02second\x01" "column\r\x02\xF0\x9F\x98\x80 \"q\" \\ */ end\x02\nB\t"),
              std::string::npos)
        << saved;
    run = Lcgen({"--settings", In("first.txt"), "--save", In("second.txt"), description, "n_a"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(gen_test::ReadAll(In("second.txt")), saved);
    EXPECT_NE(gen_test::ReadAll(In("p.h")).find("second\tcolumn\r\n\xF0\x9F\x98\x80 \"q\" \\ * / end\n"), std::string::npos)
        << "the loaded comment is the one given, in the banner";

    for (const char* odd : {"a\x01" "b", "a\x02" "b"}) {
        run = Lcgen({"--header", In("p.h"), "--source", In("p.cpp"), "--comment", odd, "--save", In("odd.txt"),
                     description, "n_a"});
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("--comment must not hold a byte 0x01 or 0x02"), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(In("odd.txt")));
    }
}

// One name of a description that cannot be a C++ identifier of the
// proxies, and the refusal that names it.
struct NameCase {
    const char* members;  // lines of the class n_t, or whole declarations with `declarations`
    const char* message;  // the generator's message
    const char* prefix = "";
    bool declarations = false;  // `members` declares the classes itself (the selected one is n_t)
};

class LcgenRefusedNames : public LcgenGenerate, public ::testing::WithParamInterface<NameCase> {};

TEST_P(LcgenRefusedNames, AreRefusedBeforeAnythingIsWritten) {
    const NameCase& c = GetParam();
    std::string text = "system class nonvisualobject\nend\n";
    text += c.declarations ? std::string(c.members) : "class n_t : nonvisualobject\n" + std::string(c.members) + "end\n";
    WriteAll(In("names.desc"), text);
    ProcessRun run = Lcgen({"--header", In("p.h"), "--source", In("p.cpp"), "--prefix", c.prefix, In("names.desc"),
                            "n_t"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(std::string("C++ Generator: ") + c.message + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("generate 0x80043C00\n"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(In("p.h")));
    EXPECT_FALSE(fs::exists(In("p.cpp")));
}

const std::string kLongName = "n_t" + std::string(507, 'x');

const NameCase kRefusedNames[] = {
    {"class new : nonvisualobject\nend\nclass n_t : nonvisualobject\n  var new inv_new\nend\n",
     "Cannot generate the class new: its name 'new' is a C++ keyword.", "", true},
    {"  var long int\n", "Cannot generate the variable n_t.int: its name 'int' is a C++ keyword."},
    {"  function long template()\n", "Cannot generate the function n_t.template: its name 'template' is a C++ keyword."},
    {"  function long of_f(long default)\n",
     "Cannot generate an argument of n_t.of_f: its name 'default' is a C++ keyword."},
    {"  function none delete(ref string class)\n",
     "Cannot generate the function n_t.delete: its name 'delete' is a C++ keyword."},
    {"  var long a-b\n",
     "Cannot generate the variable n_t.a-b: its name 'a-b' holds a character that C++ identifiers cannot hold."},
    {"  var long a$b\n",
     "Cannot generate the variable n_t.a$b: its name 'a$b' holds a character that C++ identifiers cannot hold."},
    {"  function long of_f(string it's)\n",
     "Cannot generate an argument of n_t.of_f: its name 'it's' holds a character that C++ identifiers cannot hold."},
    {"  var long a\xF0\x9F\x98\x80\n", "Cannot generate the variable n_t.a\xF0\x9F\x98\x80: its name "
                                    "'a\xF0\x9F\x98\x80' holds a character that C++ identifiers cannot hold."},
    {"  var long 1st\n", "Cannot generate the variable n_t.1st: its name '1st' starts with a digit."},
    {"  var long lc__RESULT\n",
     "Cannot generate the variable n_t.lc__RESULT: its name 'lc__RESULT' is a name of the generated code itself."},
    {"  function long of_f(string plc__NAME)\n", "Cannot generate an argument of n_t.of_f: its name 'plc__NAME' is a "
                                                 "name of the generated code itself."},
    {"  function long GetInstance()\n", "Cannot generate the function n_t.GetInstance: its name 'GetInstance' is a "
                                        "name of the generated code itself."},
    {"  function long of_f(long NULL)\n",
     "Cannot generate an argument of n_t.of_f: its name 'NULL' is a macro of the generated code."},
    {"  var long il_x\n", "Cannot generate the class n_t: its name '9_n_t' starts with a digit.", "9_"},
    {"  var long il_x\n", "Cannot generate the class n_t: its name 'a-n_t' holds a character that C++ identifiers "
                          "cannot hold.", "a-"},
    {"enum delete\n  item x = 1\nend\nclass n_t : nonvisualobject\n  var delete ie_x\nend\n",
     "Cannot generate the enumeration delete: its name 'delete' is a C++ keyword.", "", true},
    {"enum e_a\n  item class = 1\nend\nclass n_t : nonvisualobject\n  var e_a ie_x\nend\n",
     "Cannot generate an item of the enumeration e_a: its name 'class' is a C++ keyword.", "", true},
    {"enum e_a\n  item low = 1\nend\nenum e_b\n  item low = 2\nend\n"
     "class n_t : nonvisualobject\n  var e_a ie_a\n  var e_b ie_b\nend\n",
     "Cannot generate an item of the enumeration e_b: its name 'low' is also an item of the enumeration e_a.", "", true},
    // Names the support library, the standard headers or the proxies'
    // base class have.
    {"class LCString : nonvisualobject\nend\nclass n_t : nonvisualobject\n  var LCString inv_s\nend\n",
     "Cannot generate the class LCString: its name 'LCString' is a name of the C++ support library.", "", true},
    {"class std : nonvisualobject\nend\nclass n_t : nonvisualobject\n  var std inv_s\nend\n",
     "Cannot generate the class std: its name 'std' is a name of the C++ standard library.", "", true},
    {"  function long of_f(string LCIString)\n",
     "Cannot generate an argument of n_t.of_f: its name 'LCIString' is a name of the C++ support library."},
    {"  var long INT32_MAX\n",
     "Cannot generate the variable n_t.INT32_MAX: its name 'INT32_MAX' is a macro of the generated code."},
    {"  function long IsNull()\n",
     "Cannot generate the function n_t.IsNull: its name 'IsNull' is a member of the proxies' base class."},
    {"  function long n_t()\n", "Cannot generate the function n_t.n_t: its name 'n_t' is the name of its proxy class."},
    {"  var long X_n_t\n", "Cannot generate the variable n_t.X_n_t: its name 'X_n_t' is the name of its proxy class.",
     "X_"},
    {"enum e_a\n  item n_t = 1\nend\nclass n_t : nonvisualobject\n  var e_a ie_x\nend\n",
     "Cannot generate the class n_t: its name 'n_t' is also an item of the enumeration e_a.", "", true},
    {"enum e_a\n  item e_b = 1\nend\nenum e_b\n  item y = 1\nend\n"
     "class n_t : nonvisualobject\n  var e_a ie_a\n  var e_b ie_b\nend\n",
     "Cannot generate the enumeration e_b: its name 'e_b' is also an item of the enumeration e_a.", "", true},
    // Names the Windows target's headers, the compilers' GNU dialects, the
    // support headers' guards or the header's own guard (p.h) define.
    {"class wint_t : nonvisualobject\nend\nclass n_t : nonvisualobject\n  var wint_t inv_w\nend\n",
     "Cannot generate the class wint_t: its name 'wint_t' is a name of the C++ standard library.", "", true},
    {"  var long errno\n", "Cannot generate the variable n_t.errno: its name 'errno' is a macro of the generated code."},
    {"  function long of_f(long linux)\n",
     "Cannot generate an argument of n_t.of_f: its name 'linux' is a macro of the generated code."},
    {"  var long INT32_WIDTH\n",
     "Cannot generate the variable n_t.INT32_WIDTH: its name 'INT32_WIDTH' is a macro of the generated code."},
    {"  function long LCGTYPES_H()\n",
     "Cannot generate the function n_t.LCGTYPES_H: its name 'LCGTYPES_H' is a macro of the generated code."},
    {"  var long p_h\n", "Cannot generate the variable n_t.p_h: its name 'p_h' is the include guard of the header."},
    {"  function long of_f(long LCCPP_ERR_RETURN_VALUE_FETCH_FAILED)\n",
     "Cannot generate an argument of n_t.of_f: its name 'LCCPP_ERR_RETURN_VALUE_FETCH_FAILED' is a name of the C++ "
     "support library."},
    // Names of the generated source's own scope: its globals and the
    // functions that name the proxies' classes.
    {"class pszLIBRARYLIST : nonvisualobject\nend\nclass n_t : nonvisualobject\n  var pszLIBRARYLIST inv_l\nend\n",
     "Cannot generate the class pszLIBRARYLIST: its name 'pszLIBRARYLIST' is a name of the generated code itself.", "",
     true},
    {"enum e_a\n  item LCApplicationRegistrar = 1\nend\nclass n_t : nonvisualobject\n  var e_a ie_a\nend\n",
     "Cannot generate an item of the enumeration e_a: its name 'LCApplicationRegistrar' is a name of the generated "
     "code itself.", "", true},
    {"class Getn_tClassName : nonvisualobject\nend\nclass n_t : nonvisualobject\n  var Getn_tClassName inv_g\nend\n",
     "Cannot generate the class Getn_tClassName: its name 'Getn_tClassName' is the function that names the class n_t "
     "in the source.", "", true},
    {"  function long GetX_n_tClassName()\n", "Cannot generate the function n_t.GetX_n_tClassName: its name "
     "'GetX_n_tClassName' is the function that names the class n_t in the source.", "X_"},
    // A function named like an accessor of the proxy or of a base proxy:
    // a call would reach the other one, or be ambiguous.
    {"  var long il_x\n  function long get_il_x()\n",
     "Cannot generate the function n_t.get_il_x: its name 'get_il_x' is also the accessor of the variable n_t.il_x."},
    {"class n_b : nonvisualobject\n  var long il_x read=private\nend\n"
     "class n_t : n_b\n  function long get_il_x()\n  function none set_il_x(long al_v)\nend\n",
     "Cannot generate the function n_t.set_il_x: its name 'set_il_x' is also the accessor of the variable n_b.il_x.",
     "", true},
    {"class n_b : nonvisualobject\n  function long get_il_y()\nend\nclass n_t : n_b\n  var long il_y\nend\n",
     "Cannot generate the variable n_t.il_y: its name 'il_y' gives the accessor get_il_y, which is also the function "
     "n_b.get_il_y.", "", true},
    // An argument named like the type of a later parameter, the return
    // value's among them, would hide the type there.
    {"enum e_x\n  item red = 1\nend\nclass n_t : nonvisualobject\n  function e_x of_f(long e_x)\nend\n",
     "Cannot generate an argument of n_t.of_f: its name 'e_x' is the type of the return value.", "", true},
    {"class n_o : nonvisualobject\nend\nclass n_t : nonvisualobject\n  function long of_f(long P_n_o, ref n_o anv[])\n"
     "end\n",
     "Cannot generate an argument of n_t.of_f: its name 'P_n_o' is the type of the argument anv after it.", "P_", true},
    // A function named like a proxy class or an enumeration would hide
    // the type in the proxy's members and in its derived proxies.
    {"enum e_x\n  item red = 1\nend\nclass n_t : nonvisualobject\n  function long e_x()\n  var e_x ie_x\nend\n",
     "Cannot generate the function n_t.e_x: its name 'e_x' is also the name of the enumeration e_x.", "", true},
    {"class n_o : nonvisualobject\nend\nclass n_b : nonvisualobject\n  function long Q_n_o()\nend\n"
     "class n_t : n_b\n  var n_o inv_o\nend\n",
     "Cannot generate the function n_b.Q_n_o: its name 'Q_n_o' is also the name of the proxy of the class n_o.", "Q_",
     true},
    // Types that have no C++ type, wherever a value of them stands.
    {"  var any ia_x\n", "Cannot generate the variable n_t.ia_x: its type 'any' has no C++ type."},
    {"  var any ia_x[2,3]\n", "Cannot generate the variable n_t.ia_x: its type 'any' has no C++ type."},
    {"  function long of_f(long al_a, ref any aa_x[])\n",
     "Cannot generate the argument aa_x of n_t.of_f: its type 'any' has no C++ type."},
    {"  function any of_f(long al_a)\n", "Cannot generate the function n_t.of_f: its return type 'any' has no C++ type."},
    {"  event long ue_e(any aa_x)\n  function long of_f(long al_a, readonly any aa_x)\n",
     "Cannot generate the argument aa_x of n_t.of_f: its type 'any' has no C++ type."},
    // Nested classes of one inner name would share one proxy, as a
    // variable, an argument or a return type.
    {"class w_a`n_x : nonvisualobject\nend\nclass w_b`n_x : nonvisualobject\nend\n"
     "class n_t : nonvisualobject\n  var w_a`n_x inv_a\n  var w_b`n_x inv_b\nend\n",
     "Cannot generate the class w_b`n_x: its name 'n_x' is also the proxy of the class w_a`n_x.", "", true},
    {"class w_a`n_x : nonvisualobject\nend\nclass w_b`n_x : nonvisualobject\nend\n"
     "class n_t : nonvisualobject\n  var w_a`n_x inv_a\n  function long of_f(w_b`n_x anv_b)\nend\n",
     "Cannot generate the class w_b`n_x: its name 'P_n_x' is also the proxy of the class w_a`n_x.", "P_", true},
    {"class w_a`n_x : nonvisualobject\nend\nclass w_b`n_x : nonvisualobject\nend\n"
     "class n_t : nonvisualobject\n  function w_b`n_x of_f(w_a`n_x anv_a)\nend\n",
     "Cannot generate the class w_a`n_x: its name 'n_x' is also the proxy of the class w_b`n_x.", "", true},
};

INSTANTIATE_TEST_SUITE_P(Names, LcgenRefusedNames, ::testing::ValuesIn(kRefusedNames));

// A proxy class name longer than the generator's names may be is refused:
// a cut name would name another class.
TEST_F(LcgenGenerate, AProxyNamePastTheLimitIsRefused) {
    WriteAll(In("long.desc"), "system class nonvisualobject\nend\nclass " + kLongName +
                                            " : nonvisualobject\nend\n");
    ProcessRun run = Lcgen({"--header", In("p.h"), "--source", In("p.cpp"), In("long.desc"), kLongName});
    EXPECT_EQ(run.status, 0) << "510 bytes fit\n" << run.output;
    run = Lcgen({"--header", In("q.h"), "--source", In("q.cpp"), "--prefix", "XY", In("long.desc"), kLongName});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("C++ Generator: Cannot generate the class " + kLongName.substr(0, 64) + "...: its name 'XY" +
                              kLongName.substr(0, 62) + "...' is longer than 511 bytes.\n"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(In("q.h")));
}

// A selected system class is refused with a line that names it, among
// user classes selected before and after it; nothing is written.
TEST_F(LcgenGenerate, ASelectedSystemClassIsNamed) {
    WriteAll(In("sys.desc"), "system class nonvisualobject\nend\nsystem class n_base : nonvisualobject\nend\n"
                             "class n_user : n_base\n  var long il_x\nend\n");
    ProcessRun run = Lcgen({"--header", In("p.h"), "--source", In("p.cpp"), In("sys.desc"), "n_user", "n_base",
                            "nonvisualobject"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("parse 0x80043C01\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("lcgen: n_base is a system class: proxies are generated for user classes only\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("nonvisualobject is a system class"), std::string::npos) << "only the first is named";
    EXPECT_FALSE(fs::exists(In("p.h")));
}

// An output file named like a file of the support library (letter case
// aside) would be included by the generated files in its place: refused,
// nothing written.
TEST_F(LcgenGenerate, OutputFilesNamedLikeSupportFilesAreRefused) {
    const struct {
        const char* header;
        const char* source;
        const char* message;
    } cases[] = {
        {"lcgcpprt.h", "p.cpp", "The header file lcgcpprt.h has the name of a file of the C++ support library"},
        {"LCGTypes.H", "p.cpp", "The header file LCGTypes.H has the name of a file of the C++ support library"},
        {"p.h", "lcgcpprt.cpp", "The source file lcgcpprt.cpp has the name of a file of the C++ support library"},
        {"p.h", "lcgutil.h", "The source file lcgutil.h has the name of a file of the C++ support library"},
    };
    for (const auto& c : cases) {
        ProcessRun run = Lcgen({"--header", In(c.header), "--source", In(c.source), description, "n_a"});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(std::string("C++ Generator: ") + c.message + ", which the generated files include.\n"),
                  std::string::npos)
            << run.output;
        EXPECT_TRUE(fs::is_empty(dir)) << c.header << " " << c.source;
    }
    ProcessRun run = Lcgen({"--header", In("lcgcpprt.hpp"), "--source", In("my_lcgcpprt.cpp"), description, "n_a"});
    EXPECT_EQ(run.status, 0) << "names that only look alike are taken\n" << run.output;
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
