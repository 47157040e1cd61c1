// lcpage reads pages as a browser's HTML parser does: which EMBED elements
// exist and what their attributes hold; and it hands the plug-in whatever
// a page holds, however many attributes or downloads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "page_runner.h"

using pagetest::ExpectCleanEnd;
using pagetest::PageRun;
using pagetest::RunPage;
using pagetest::Transcript;

namespace {

// The "page: embed" lines of lcpage --list on `page`.
std::vector<std::string> ListedElements(const std::string& page) {
    PageRun run;
    run.args = {"--list"};
    Transcript t = RunPage(page, run);
    EXPECT_EQ(t.exitCode, 0) << t.Text();
    std::vector<std::string> out;
    for (const std::string& line : t.lines)
        if (line.compare(0, 12, "page: embed ") == 0) out.push_back(line.substr(6));
    return out;
}

// A folder of the build tree holding `html` as page.html beside a copy of
// the fixture application; answers the page's path.
std::string WritePage(const std::string& name, const std::string& html) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(LC_TEST_BINARY_DIR) / name;
    fs::remove_all(folder);
    fs::create_directories(folder / "app");
    for (const char* file : {"main.lcd", "lib1.lcd"})
        fs::copy_file(fs::path(pagetest::Fixtures()) / "pages/app" / file, folder / "app" / file);
    std::ofstream(folder / "page.html") << html;
    return (folder / "page.html").string();
}

// Comments (the short and the lenient forms too), scripts, styles, raw-text
// and inert elements, attribute values, entities, unquoted, duplicate and
// odd attributes, foster parenting, foreign content and a closing
// <plaintext>: the elements and attributes a browser's parser gives.
TEST(PageParser, RealWorldPageGivesTheBrowsersElements) {
    const std::vector<std::string> expected = {
        "embed 1 line=25 \"src\"=\"app/main.lcd\" \"application\"=\"after-short-comment\" "
        "\"window\"=\"w_first\" \"WIDTH\"=\"400\" \"height\"=\"300\"",
        "embed 2 line=27 \"SRC\"=\"app/main.lcd\" \"Application\"=\"upper & lower\"",
        "embed 3 line=28 \"src\"=\"app/main.lcd\" \"application\"=\"unquotedAB\\xc3\\xa9\" "
        "\"commandparm\"=\"a&b<c>d\\\"e&notit;f\\xc2\\xa9\" \"window\"=\"w_nested\"",
        "embed 4 line=39 \"src\"=\"app/main.lcd\" \"application\"=\"fostered\"",
        "embed 5 line=40 \"src\"=\"app/main.lcd\" \"application\"=\"out of svg\"",
        "embed 6 line=41 \"src\"=\"app/main.lcd\" \"application\"=\"slashes\"",
        "embed 7 line=41 \"src\"=\"app/main.lcd\" \"application\"=\"no-space\" \"width\"=\"5\"",
        "embed 8 line=42 \"src\"=\"app/main.lcd\" \"data-x:y\"=\"1\" \"@click\"=\"go()\" \"hidden\" "
        "\"application\"=\"odd names\"",
        "embed 9 line=44 \"src\"=\"app/main.lcd\" \"application\"=\"last\" \"library1\"=\"app/lib1.lcd\" "
        "\"LIBRARY2\"=\"app/lib2.lcd\"",
        "embed elements=9",
    };
    EXPECT_EQ(ListedElements("pages/realworld.html"), expected);
}

// The same page run for real: one instance per element, each started, and
// only the libraries its element really names asked for.
TEST(PageParser, RealWorldPageStartsEachElement) {
    PageRun run;
    std::string order;
    for (int i = 1; i <= 9; ++i) order += std::to_string(i) + ":rest," + std::to_string(i) + ":window,";
    run.args = {"--order", order};
    Transcript t = RunPage("pages/realworld.html", run);
    ExpectCleanEnd(t);
    EXPECT_EQ(t.Count("page: NPP_New "), 9) << t.Text();
    EXPECT_EQ(t.Count("runcore: FN_PluginStart -> 0"), 9) << t.Text();
    EXPECT_EQ(t.Count("page: GetURLNotify "), 2) << t.Text();
    EXPECT_TRUE(t.InOrder({"page: GetURLNotify 9 get1 file://" + pagetest::Fixtures() + "/pages/app/lib1.lcd",
                           "page: GetURLNotify 9 get2 file://" + pagetest::Fixtures() + "/pages/app/lib2.lcd",
                           "page: NPP_New 9 line=44 args=4 -> 0"}));
    EXPECT_EQ(t.Find("page: message"), -1) << t.Text();
}

// Markup that an old scanner called broken is what HTML makes of it: names
// with quotes, '<' and '=' in them are attribute names, nothing is skipped.
TEST(PageParser, OddMarkupParsesAsABrowserDoes) {
    const std::vector<std::string> expected = {
        "embed 1 line=3 \"src\"=\"app/main.lcd application=demo window=\" \"w_broken\\\"\" \"<embed\" "
        "\"library\"=\"x\"",
        "embed 2 line=4 \"src\"=\"app/main.lcd\" \"application\"=\"demo\" \"window\"=\"w_main\" \"=orphan\"",
        "embed 3 line=5 \"src\"=\"app/main.lcd\" \"application\"=\"demo\" \"window\"=\"w_good\"",
        "embed elements=3",
    };
    EXPECT_EQ(ListedElements("pages/malformed.html"), expected);
}

// NPP_New counts arguments in 16 bits: an element with 40,002 attributes
// hands over its first 32,767 and still starts.
TEST(PageParser, ElementWithMoreAttributesThanTheCountHolds) {
    std::string html = "<embed src=\"app/main.lcd\" application=\"many\" window=\"w_many\"";
    for (int i = 0; i < 39999; ++i) html += " x" + std::to_string(i) + "=" + std::to_string(i);
    html += ">";
    Transcript t = RunPage(WritePage("many_attributes", html), PageRun());
    ExpectCleanEnd(t);
    EXPECT_TRUE(t.InOrder({"page: element 1 has 40002 attributes; the plug-in gets the first 32767",
                           "page: NPP_New 1 line=1 args=32767 -> 0",
                           "runcore: FN_PluginStart call=1 form=narrow module=set application=\"many\"",
                           "runcore: FN_PluginStart -> 0"}));
}

// Every request is served however many a page makes: 1,200 libraries and
// the source, all delivered in one pass.
TEST(PageParser, ThousandsOfDeliveries) {
    std::string html = "<embed src=\"app/main.lcd\" application=\"big\" window=\"w_big\"";
    for (int i = 1; i <= 1200; ++i) html += " library" + std::to_string(i) + "=\"app/lib1.lcd\"";
    html += ">";
    Transcript t = RunPage(WritePage("many_libraries", html), PageRun());
    ExpectCleanEnd(t);
    EXPECT_EQ(t.Count("page: asfile 1 "), 1201) << t.lines.size();
    EXPECT_NE(t.Find("runcore: FN_PluginStart call=1 form=narrow module=set application=\"big\" libraries=1201"),
              -1);
}

// URLs in attributes are read as a browser reads them: blanks and line
// breaks around them, tabs and line breaks inside them dropped, backslashes
// taken for slashes; the element starts with every file.
TEST(PageParser, UrlAttributesWithBlanksLineBreaksAndBackslashes) {
    Transcript t = RunPage(WritePage("spaced_urls", "<embed src=\"\tapp\\main.lcd \" application=\"spaced\"\n"
                                                   "  library1=\"  app/lib1.lcd\n\" library2=\"app/li\nb1.lcd\">"),
                           PageRun());
    ExpectCleanEnd(t);
    EXPECT_EQ(t.Count("page: asfile 1 "), 3) << t.Text();
    EXPECT_NE(t.Find("runcore: FN_PluginStart call=1 form=narrow module=set application=\"spaced\" libraries=3"), -1)
        << t.Text();
    EXPECT_NE(t.Find("runcore: FN_PluginStart -> 0"), -1) << t.Text();
}

// A page that opens with a UTF-16 byte order mark is read in UTF-16, in
// either byte order, as a browser reads it: its element starts, its
// attributes whole.
TEST(PageParser, Utf16PageWithAByteOrderMark) {
    const std::u16string text =
        u"<embed src=\"app/main.lcd\" application=\"r\u00e9sum\u00e9 \U0001F600\" library1=\"app/lib1.lcd\">";
    for (bool little : {true, false}) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t unit : text) {
            char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
            bytes += little ? low : high;
            bytes += little ? high : low;
        }
        Transcript t = RunPage(WritePage("utf16_page", bytes), PageRun());
        ExpectCleanEnd(t);
        EXPECT_NE(t.Find("runcore: FN_PluginStart call=1 form=narrow module=set application="
                         "\"r\\xc3\\xa9sum\\xc3\\xa9 \\xf0\\x9f\\x98\\x80\" libraries=2"),
                  -1)
            << (little ? "little-endian\n" : "big-endian\n") << t.Text();
    }
}

// A URL with an encoded zero byte names no file: lcpage serves nothing for
// it instead of the file its name was cut to.
TEST(PageParser, ZeroByteInAUrlServesNothing) {
    Transcript t = RunPage("pages/nul.html", PageRun());
    ExpectCleanEnd(t);
    EXPECT_NE(t.Find("page: failed 1 get1: a zero byte in the path"), -1) << t.Text();
    EXPECT_EQ(t.Find("page: asfile 1 get1 file"), -1) << t.Text();
    EXPECT_EQ(t.Find("runcore:"), -1) << t.Text();
    EXPECT_NE(t.Find(pagetest::StartMessage("A file of the application could not be downloaded.")), -1)
        << t.Text();
}

}  // namespace
