// The project settings as tagged text lines: writing, reading, round trips
// and streams that fail.
#include <random>

#include "gen_support.h"

namespace {

using gen_test::FakeSite;
using gen_test::FakeStream;
using gen_test::GeneratorHolder;
using gen_test::Load;
using gen_test::Save;

// All eight tags are written even when nothing was set, in the order I, S, T, C, B, U, Y, L. Only
// B and Y start with a value, 0 and 1, and the line cases further down count on those two
// defaults.
TEST(Settings, FreshGeneratorSavesEightLines) {
    GeneratorHolder g;
    EXPECT_EQ(Save(g.generator), "I\t\nS\t\nT\t\nC\t\nB\t0\nU\t\nY\t1\nL\t\n");
}

TEST(Settings, RoundTripKeepsEveryValue) {
    FakeSite site;
    // The session decides which libraries exist; an L line only gives paths to them. One entry has
    // a folder and one has none, so the name check below shows that the folder is cut off.
    site.session.libraries = "C:\\app\\core.dat;util.dat";
    GeneratorHolder g;
    g->SetSite(&site);
    // Each value differs from a fresh generator's, so a line that was skipped would show. In the
    // comment, byte 1 stands for a tab and byte 2 for a line feed, because a real line feed would
    // end the C line early. L entries are name%path, parted by semicolons, and util.dat has an
    // empty path.
    const std::string text =
        "I\t/out/my.proxy.h\nS\t/out/my.proxy.cpp\nT\t/out/lib.a\nC\tline one\x01tabbed\x02line two\n"
        "B\t1\nU\tpx_\nY\t0\nL\tcore.dat%d:\\bin;util.dat%\n";
    ASSERT_EQ(Load(g.generator, text), 0);
    lcg::SettingsValues v = g->Values();
    EXPECT_EQ(v.comment, "line one\ttabbed\nline two");
    EXPECT_EQ(v.buildBinary, 1);
    EXPECT_EQ(v.libraryType, 0u);
    ASSERT_EQ(v.libraries.size(), 2u);
    EXPECT_EQ(v.libraries[0].first, "core.dat") << "the name is the file name of the session's entry";
    EXPECT_EQ(v.libraries[0].second, "d:\\bin");
    EXPECT_EQ(Save(g.generator), text);

    // The second generator needs the same site: without the session's libraries the L entries
    // would match nothing and be dropped, and the saved text would differ.
    GeneratorHolder other;
    other->SetSite(&site);
    ASSERT_EQ(Load(other.generator, Save(g.generator)), 0);
    EXPECT_EQ(Save(other.generator), text);
}

// A value that the text does not set must still be the fresh one, so each row checks both what its
// lines change and what they leave alone.
struct LineCase {
    const char* text;       // settings text loaded into a fresh generator
    int32_t buildBinary;    // BuildBinary afterwards
    uint32_t libraryType;   // LibraryType afterwards
    const char* header;     // header path afterwards
};

class SettingsLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(SettingsLines, ReadAsTheFormatSays) {
    const LineCase& c = GetParam();
    GeneratorHolder g;
    // Loading must succeed for every row, junk lines included: an unknown or short line is passed
    // over, not reported as an error.
    ASSERT_EQ(Load(g.generator, c.text), 0);
    lcg::SettingsValues v = g->Values();
    EXPECT_EQ(v.buildBinary, c.buildBinary);
    EXPECT_EQ(v.libraryType, c.libraryType);
    EXPECT_EQ(v.header, c.header);
}

// In the first row 10 gives 1 * 16 + 0 = 16, where a decimal reading would give 10. In the row
// with x1 the first character is not 1, so the 1 behind it does not count and B stays 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLines,
    ::testing::Values(LineCase{"Y\t10\n", 0, 16, ""},                      // read in hexadecimal
                      LineCase{"Y\t1\n", 0, 1, ""},
                      LineCase{"B\t1whatever\n", 1, 1, ""},                // first character counts
                      LineCase{"B\tx1\n", 0, 1, ""},
                      LineCase{"B\t1\nB\t0\n", 0, 1, ""},                  // a later line wins
                      LineCase{"I\tfirst.h\nI\tsecond.h\n", 0, 1, "second.h"},
                      LineCase{"I\ta.h\r\n", 0, 1, "a.h\r"},               // only line feeds end lines
                      LineCase{"I\tlast.h", 0, 1, "last.h"},               // no final line feed
                      LineCase{"I\nX\tjunk\n\n#\tcomment\n", 0, 1, ""},    // short and unknown lines
                      LineCase{"Iqno-tab.h\n", 0, 1, "no-tab.h"}));        // the second character is skipped

TEST(Settings, DeploymentPathsGoToKnownLibrariesOnly) {
    FakeSite site;
    site.session.libraries = "core.dat;util.dat";
    GeneratorHolder g;
    g->SetSite(&site);
    // This load is there to give core.dat a path that the next load, whose L line does not name
    // core.dat, has to empty.
    ASSERT_EQ(Load(g.generator, "L\tcore.dat%old\n"), 0);
    ASSERT_EQ(Load(g.generator, "L\tutil.dat%d:\\x;other.dat%y;UTIL.DAT%z\n"), 0);
    lcg::SettingsValues v = g->Values();
    ASSERT_EQ(v.libraries.size(), 2u) << "unknown entries are dropped";
    EXPECT_EQ(v.libraries[0].second, "") << "an L line empties every path first";
    EXPECT_EQ(v.libraries[1].second, "d:\\x") << "names match exactly, case counting";
}

// Libraries of one file name in different folders keep a path each
// through a save and a load; fewer entries than libraries of the name set
// the rest with the last entry, so one entry still sets them all.
TEST(Settings, LibrariesOfOneNameKeepTheirOwnPaths) {
    FakeSite site;
    // Three libraries share the name app.pbl, at positions 0, 2 and 3, with core.pbl between them.
    site.session.libraries = "C:\\a\\app.pbl;core.pbl;C:\\b\\app.pbl;D:\\c\\app.pbl";
    GeneratorHolder g;
    g->SetSite(&site);
    // Entries of one name are handed out in order: the first app.pbl entry goes to position 0, the
    // second to 2 and the third to 3. The core.pbl entry does not disturb that count.
    const std::string text = "L\tapp.pbl%C:\\one;core.pbl%d:\\core;app.pbl%C:\\two;app.pbl%C:\\three\n";
    ASSERT_EQ(Load(g.generator, text), 0);
    lcg::SettingsValues v = g->Values();
    ASSERT_EQ(v.libraries.size(), 4u);
    const char* const each[] = {"C:\\one", "d:\\core", "C:\\two", "C:\\three"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(v.libraries[i].second, each[i]) << i;
    const std::string saved = Save(g.generator);
    // L is the last line written, so the text from its tag to the end is the whole library line.
    EXPECT_EQ(saved.substr(saved.find("L\t")), text);

    // In the second row x goes to position 0 and y to position 2; the entries for app.pbl are then
    // used up, so position 3 repeats y. In the first row core.pbl has no entry and ends up empty.
    const struct {
        const char* line;
        const char* paths[4];
    } fewer[] = {
        {"L\tapp.pbl%C:\\all\n", {"C:\\all", "", "C:\\all", "C:\\all"}},
        {"L\tapp.pbl%x;core.pbl%c;app.pbl%y\n", {"x", "c", "y", "y"}},
    };
    for (const auto& c : fewer) {
        ASSERT_EQ(Load(g.generator, c.line), 0);
        v = g->Values();
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(v.libraries[i].second, c.paths[i]) << c.line << i;
    }
}

TEST(Settings, SessionListEndingWithSemicolonGivesAnEmptyName) {
    FakeSite site;
    // The last semicolon opens a third entry with nothing in it. It is kept and saved as a lone
    // percent sign, so the number of entries stays that of the session's list.
    site.session.libraries = "a.dat;b.dat;";
    GeneratorHolder g;
    g->SetSite(&site);
    lcg::SettingsValues v = g->Values();
    ASSERT_EQ(v.libraries.size(), 3u);
    EXPECT_EQ(v.libraries[2].first, "");
    EXPECT_EQ(Save(g.generator).substr(Save(g.generator).find("L\t")), "L\ta.dat%;b.dat%;%\n");
}

TEST(Settings, FailingStreamsGiveAnErrorAndLoseNothing) {
    GeneratorHolder g;
    const std::string kept = "I\tkeep.h\nS\tkeep.cpp\nT\t\nC\tnote\nB\t1\nU\tk_\nY\t1\nL\t\n";
    ASSERT_EQ(Load(g.generator, kept), 0);
    // Counted after the load, so the strings that hold the kept settings are part of the number
    // and only strings left over from the failed loads would raise it.
    long strings = lcobj_live_count(kLcObjString);

    EXPECT_EQ(g->LoadSettings(nullptr), lcg::kFail);
    FakeStream noSize;
    noSize.text = "I\tother.h\n";
    noSize.failSize = true;
    EXPECT_EQ(g->LoadSettings(&noSize), lcg::kFail);
    FakeStream noRead;
    noRead.text = "I\tother.h\n";
    noRead.failRead = true;
    EXPECT_EQ(g->LoadSettings(&noRead), lcg::kFail);
    FakeStream lying;
    lying.text = "I\tother.h\n";
    lying.overReport = true;
    EXPECT_EQ(g->LoadSettings(&lying), lcg::kFail) << "a count past the buffer is refused";

    EXPECT_EQ(Save(g.generator), kept);
    EXPECT_EQ(lcobj_live_count(kLcObjString), strings);
}

TEST(Settings, FailedWriteStopsAndReports) {
    GeneratorHolder g;
    EXPECT_EQ(g->SaveSettings(nullptr), lcg::kFail);
    // Each round fails one write later than the last. Since write 10 must be reached as well, a
    // save has to make at least ten writes.
    for (int failing = 1; failing <= 10; ++failing) {
        FakeStream stream;
        stream.failWriteAt = failing;
        EXPECT_EQ(g->SaveSettings(&stream), lcg::kFail) << "write " << failing;
        EXPECT_EQ(stream.writes, failing) << "nothing is written after the failure";
    }
}

TEST(Settings, ArbitraryBytesNeverBreakTheProject) {
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    GeneratorHolder g;
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 63, so an empty text can come up too.
        std::string text(random() % 64, '\0');
        // No Y lines: a library type other than 0 and 1 is written in
        // decimal and read in hexadecimal, so it does not come back.
        for (char& c : text) c = "IST CBUL\t\n\x01\x02%;\r\0abc"[random() % 19];
        ASSERT_EQ(Load(g.generator, text), 0);
        std::string saved = Save(g.generator);
        // One line feed for each tag: a line feed held in a value must go out as byte 2, or the
        // count would rise and the text would not load back.
        EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 8);
        GeneratorHolder copy;
        ASSERT_EQ(Load(copy.generator, saved), 0);
        EXPECT_EQ(Save(copy.generator), saved) << "a saved text loads back to itself";
    }
}

}  // namespace
