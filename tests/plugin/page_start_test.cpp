// The plug-in instance on real pages: when the application starts, what it
// is given, which messages a failed start shows, and the stop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "page_runner.h"

using pagetest::PageRun;
using pagetest::RunPage;
using pagetest::StartMessage;
using pagetest::ExpectCleanEnd;
using pagetest::Transcript;

namespace {

// Runs the plug-in on real pages and judges it by the transcript that RunPage returns. Order and
// the tests fill a PageRun with arguments, steps for the run-time and environment entries. In the
// transcript, "page:" lines tell what the browser side did and "runcore:" lines what the run-time
// was asked, so a transcript without a "runcore:" line means the run-time did nothing. Find
// returns a line's index or -1, which lets a test check the position and content of a line as well
// as its presence. Each transcript goes through ExpectCleanEnd before the test's own checks on it.
PageRun Order(const std::string& order) {
    PageRun run;
    run.args = {"--order", order};
    return run;
}

// The start waits for the source, both libraries and a window, whatever
// their order; it happens exactly once, right after the last of them.
class StartOrder : public ::testing::TestWithParam<const char*> {};

// Count settles that there is a single start; the loop then compares the index of that start with
// the index of each event it depends on.
TEST_P(StartOrder, StartsOnceAfterEveryFileAndAWindow) {
    Transcript t = RunPage("pages/basic.html", Order(GetParam()));
    ExpectCleanEnd(t);
    // This has to be an ASSERT: without a start line Find gives -1, and the cast to std::size_t
    // below would turn that into a huge index.
    ASSERT_EQ(t.Count("runcore: FN_PluginStart call="), 1) << t.Text();
    int start = t.Find("runcore: FN_PluginStart call=");
    for (const char* event : {"page: asfile 1 src", "page: asfile 1 get1", "page: asfile 1 get2",
                              "page: SetWindow 1 window"}) {
        int at = t.Find(event);
        ASSERT_NE(at, -1) << event << "\n" << t.Text();
        EXPECT_LT(at, start) << event << "\n" << t.Text();
    }
    // The fields are matched as one run of text, so their order and spacing count as well as their
    // values. libraries=3 is the source plus get1 and get2: the source is passed in the list too.
    const std::string& args = t.lines[static_cast<std::size_t>(start)];
    EXPECT_NE(args.find("form=narrow module=set application=\"demo\" libraries=3 window-flag=1 "
                        "width=400 height=300 arg8=0 arg9=0 parent=set object=\"w_orders\" "
                        "commandparm=\"open orders\" provider=1"),
              std::string::npos)
        << args;
    EXPECT_EQ(t.Find("page: message"), -1) << t.Text();
}

// The orders differ in which event completes the set: a window, get1 or src. In the last one the
// window is taken away before src arrives, so all files are there but no window is, and only the
// second window completes the set.
INSTANTIATE_TEST_SUITE_P(Orders, StartOrder,
                         ::testing::Values("src,get1,get2,window", "window,get2,src,get1",
                                           "get1,window,get2,src", "nowindow,get2,get1,src,window",
                                           "get2,get1,window,nowindow,src,window"));

// With this order get2 is saved as file1, src as file2 and get1 as file3. A list that put the
// source first would show file2.lcd as library 1, so the check on file1.lcd tells arrival order
// from source-first order.
TEST(PluginStart, LibrariesArePassedInArrivalOrderUnderBrowserFileNames) {
    Transcript t = RunPage("pages/basic.html", Order("get2,src,get1,window"));
    ExpectCleanEnd(t);
    int first = t.Find("runcore: library 1 ");
    ASSERT_NE(first, -1) << t.Text();
    // lcpage saves each download as file<N>.<extension> in arrival order.
    EXPECT_NE(t.lines[static_cast<std::size_t>(first)].find("/instance1/file1.lcd\""), std::string::npos);
    // Library 3 present and library 4 absent pin the list to exactly three entries.
    EXPECT_NE(t.Find("runcore: library 3 "), -1);
    EXPECT_EQ(t.Find("runcore: library 4 "), -1);
}

// get2 is left out of the order on purpose. The window is set, taken away and set again, which
// gives the plug-in two occasions to start with an incomplete set of files; it must use neither.
TEST(PluginStart, WaitsForALibraryTheBrowserNeverSends) {
    Transcript t = RunPage("pages/basic.html", Order("src,get1,window,nowindow,window"));
    ExpectCleanEnd(t);
    EXPECT_EQ(t.Find("runcore: FN_PluginStart"), -1) << t.Text();
    EXPECT_EQ(t.Find("page: message"), -1) << t.Text();
    // The request for the missing library is still open when the page ends. This line shows that
    // it was really made, so the silence checked above is waiting and not a library that nobody
    // asked for.
    EXPECT_NE(t.Find("page: dropped 1 pending requests of 1"), -1) << t.Text();
}

// A .lud or .lul file switches every text of the start to UTF-16; a name
// with .lud before its last extension does not.
TEST(PluginStart, WideLibrarySwitchesTheStartToWideTexts) {
    Transcript wide = RunPage("pages/wide.html", PageRun());
    ExpectCleanEnd(wide);
    int start = wide.Find("runcore: FN_PluginStart call=1");
    ASSERT_NE(start, -1) << wide.Text();
    const std::string& args = wide.lines[static_cast<std::size_t>(start)];
    // The doubled backslashes match the escaped text in the transcript, a backslash followed by
    // xc3, and not the byte 0xC3 itself.
    EXPECT_NE(args.find("form=wide"), std::string::npos) << args;
    // The stand-in shows non-ASCII bytes escaped; the UTF-8 text made the round trip.
    EXPECT_NE(args.find("application=\"Bestell\\xc3\\xbcbersicht\""), std::string::npos) << args;
    EXPECT_NE(args.find("object=\"w_\\xc3\\xbcbersicht\" commandparm=\"\""), std::string::npos) << args;
    // The file name reaches the run-time with its letters as they were: the extension is still in
    // capitals.
    int lib = wide.Find("runcore: library 2 ");
    ASSERT_NE(lib, -1) << wide.Text();
    EXPECT_NE(wide.lines[static_cast<std::size_t>(lib)].find(".LUD\""), std::string::npos);

    // The counterpart: form=narrow is searched for together with call=1, so it is the first start
    // call itself that must be narrow.
    Transcript narrow = RunPage("pages/notwide.html", PageRun());
    ExpectCleanEnd(narrow);
    EXPECT_NE(narrow.Find("runcore: FN_PluginStart call=1 form=narrow"), -1) << narrow.Text();
}

// A GRIDLEAF element, or a stream of a Gridleaf type, is refused with 1003
// at every attempt, without loading the run-time.
TEST(PluginStart, GridleafIsRefusedWithMessage1003) {
    // Each order sets a window twice, which makes two attempts per page. The last case uses the
    // page that starts normally in other tests and changes only the type reported for lib2.lcd, so
    // nothing but that type can cause the refusal.
    struct Case {
        const char* page;
        std::vector<std::string> args;
    } cases[] = {
        {"pages/gridleaf.html", {"--order", "rest,window,nowindow,window"}},
        {"pages/gridtype.html", {"--order", "rest,window,nowindow,window"}},
        {"pages/basic.html",
         {"--order", "rest,window,nowindow,window", "--type",
          "file://" + pagetest::Fixtures() + "/pages/app/lib2.lcd=Application/GRIDLEAF"}},
    };
    for (const Case& c : cases) {
        PageRun run;
        run.args = c.args;
        Transcript t = RunPage(c.page, run);
        ExpectCleanEnd(t);
        // The search is for the bare prefix, so any sign of the run-time fails the test, not just
        // a start call.
        EXPECT_EQ(t.Find("runcore:"), -1) << c.page << "\n" << t.Text();
        // Two windows give two attempts, and each must show the message again; a refusal that was
        // remembered silently would count 1.
        EXPECT_EQ(t.Count(StartMessage(pagetest::kText1003)), 2) << c.page << "\n" << t.Text();
    }
}

// The run-time's start result selects the message.
TEST(PluginStart, StartResultsMapToTheirMessages) {
    // Only 0 counts as started. -3 and -4 have messages of their own, and the other results tried
    // here share 1008, among them the positive 7, so a test for "not negative" would be wrong in
    // the plug-in.
    struct Case {
        int result;
        const char* cause;  // null: started, no message
    } cases[] = {
        {0, nullptr},
        {-1, pagetest::kText1008},
        {-2, pagetest::kText1008},
        {-3, pagetest::kText1006},
        {-4, pagetest::kText1007},
        {-5, pagetest::kText1008},
        {7, pagetest::kText1008},
    };
    for (const Case& c : cases) {
        PageRun run;
        // The step tells the run-time which value its start call is to return.
        run.steps = "result " + std::to_string(c.result);
        Transcript t = RunPage("pages/basic.html", run);
        ExpectCleanEnd(t);
        // Makes sure that the run-time was reached and returned this value before the message is
        // judged; a start refused earlier would also show a message, but for another reason.
        EXPECT_NE(t.Find("runcore: FN_PluginStart -> " + std::to_string(c.result)), -1)
            << c.result << "\n" << t.Text();
        if (c.cause) {
            // The count covers messages of every text, so a second, different message would fail
            // here even if the right one is also shown.
            EXPECT_EQ(t.Count("page: message"), 1) << c.result << "\n" << t.Text();
            EXPECT_NE(t.Find(StartMessage(c.cause)), -1) << c.result << "\n" << t.Text();
            EXPECT_NE(t.Find("page: message owner=window style=0x2000"), -1) << t.Text();
            // Never started: nothing to stop.
            EXPECT_EQ(t.Find("runcore: FN_PluginStop"), -1) << t.Text();
        } else {
            EXPECT_EQ(t.Find("page: message"), -1) << t.Text();
            // The page run has no explicit destroy step here, yet the stop must still come by the
            // end, with the session and handles of the start.
            EXPECT_NE(t.Find("runcore: FN_PluginStop session=known handles=set"), -1) << t.Text();
        }
    }
}

// A failed start is tried again at the next window, with the same provider.
TEST(PluginStart, RetryAfterAFailedStartKeepsOneProvider) {
    // The nowindow and window pair at the end makes the second attempt. The two results in steps
    // are used one per call: the first start returns -3, the second returns 0.
    PageRun run = Order("rest,window,nowindow,window");
    run.steps = "result -3 0";
    Transcript t = RunPage("pages/basic.html", run);
    ExpectCleanEnd(t);
    // The failed first call shows its message once; the good second call must not add another.
    EXPECT_EQ(t.Count(StartMessage(pagetest::kText1006)), 1) << t.Text();
    int second = t.Find("runcore: FN_PluginStart call=2");
    ASSERT_NE(second, -1) << t.Text();
    // provider=1 on both calls shows that the same provider is handed over again; one made anew
    // for the retry would carry another number.
    EXPECT_NE(t.lines[static_cast<std::size_t>(t.Find("runcore: FN_PluginStart call=1"))].find("provider=1"),
              std::string::npos);
    EXPECT_NE(t.lines[static_cast<std::size_t>(second)].find("provider=1"), std::string::npos)
        << t.lines[static_cast<std::size_t>(second)];
    EXPECT_NE(t.Find("runcore: FN_PluginStart -> 0"), -1);
    // The window must go and come back between the two calls. This rules out a retry made at once
    // after the failure, which the counts above would not notice.
    EXPECT_TRUE(t.InOrder({"runcore: FN_PluginStart call=1", "runcore: FN_PluginStart -> -3",
                           "page: SetWindow 1 none", "page: SetWindow 1 window",
                           "runcore: FN_PluginStart call=2", "runcore: FN_PluginStart -> 0"}));
}

// NPP_Destroy stops the application inside the call, with the handles the start gave.
TEST(PluginStop, DestroyStopsTheRunTime) {
    Transcript t = RunPage("pages/basic.html", Order("rest,window,destroy"));
    ExpectCleanEnd(t);
    // The stop line has to lie between the entry of NPP_Destroy and its return line, so the
    // application is down before the browser gets control back. pdata=null means that the
    // browser's instance record no longer points to plug-in data.
    EXPECT_TRUE(t.InOrder({"page: NPP_Destroy 1", "runcore: FN_PluginStop session=known handles=set",
                           "page: NPP_Destroy 1 -> 0 pdata=null"}));
    EXPECT_NE(t.Find("runcore: child window closed by the stop"), -1) << t.Text();
    // The end of the page run after the explicit destroy must not stop the application a second
    // time.
    EXPECT_EQ(t.Count("runcore: FN_PluginStop"), 1) << t.Text();
}

TEST(PluginStart, MissingRunTimeSettingShows1002AndLoadsNothing) {
    PageRun run;
    // RunPage then supplies no run-time folder, so what the plug-in finds depends on run.env
    // alone. The second half of the test reuses this run and keeps the switch off.
    run.runtimeDir = false;
    Transcript t = RunPage("pages/basic.html", run);
    ExpectCleanEnd(t);
    EXPECT_NE(t.Find(StartMessage(pagetest::kText1002)), -1) << t.Text();
    EXPECT_EQ(t.Find("runcore:"), -1) << t.Text();

    // A relative folder is no better than none: it would be found by search order.
    run.env = {{"LC_RUNTIME_DIR", "runcore"}};
    Transcript relative = RunPage("pages/basic.html", run);
    ExpectCleanEnd(relative);
    EXPECT_NE(relative.Find(StartMessage(pagetest::kText1002)), -1) << relative.Text();
}

// A run-time folder whose library is empty, not a library, or cut short (a
// broken copy) shows 1002 and loads nothing: the system loader would map
// the missing part of a cut library and the browser would die touching it.
TEST(PluginStart, BrokenRunTimeLibraryShows1002) {
    // The cut cases are made from the real library, so they begin with a valid file header and can
    // be told from a whole library only by what is missing further on.
    const std::string library = std::string(RUNCORE_DIR) + "/libruncore.so";
    std::ifstream in(library, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named whole.
    std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Were the library no longer than 65536 bytes, substr(0, 65536) would return all of it, and
    // the last case would test an intact library.
    ASSERT_GT(whole.size(), 65536u) << library;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "not a library\n"},
        {"only its first page", whole.substr(0, 4096)},
        {"cut inside its code", whole.substr(0, 65536)},
    };
    const std::string folder = std::string(LC_TEST_BINARY_DIR) + "/broken_runtime";
    std::filesystem::create_directories(folder);
    for (const Case& c : cases) {
        // One file is rewritten for each case, and trunc drops what the case before left in it.
        // The stream is a temporary that closes at the end of the statement, so the bytes are
        // written out before RunPage starts.
        std::ofstream(folder + "/libruncore.so", std::ios::binary | std::ios::trunc) << c.bytes;
        PageRun run;
        run.runtimeDir = false;
        run.env = {{"LC_RUNTIME_DIR", folder}};
        Transcript t = RunPage("pages/basic.html", run);
        ExpectCleanEnd(t);
        EXPECT_NE(t.Find(StartMessage(pagetest::kText1002)), -1) << c.name << "\n" << t.Text();
        EXPECT_EQ(t.Find("runcore:"), -1) << c.name << "\n" << t.Text();
    }
    // The loop uses EXPECT checks, so a failed case does not skip this removal.
    std::filesystem::remove_all(folder);
}

// Downloads that fail, and libraries from where code may not come from,
// refuse the start with 1001 and a cause of their own.
TEST(PluginStart, BadLibrariesRefuseTheStart) {
    // An --origin argument pairs an origin with a fixture folder that answers for it, so no
    // network is needed. The https and http forms of shop.test share one folder, which leaves the
    // scheme as the sole difference between them.
    const std::string shopSite = "https://shop.test=" + pagetest::Fixtures() + "/sites/shop";
    const std::string cdnSite = "https://cdn.test=" + pagetest::Fixtures() + "/sites/cdn";
    const std::string plainSite = "http://shop.test=" + pagetest::Fixtures() + "/sites/shop";
    const std::string failed = "A file of the application could not be downloaded.";
    const std::string origin = "A library of the application comes from a site this page may not load code from.";
    const std::string folder = "A library of the application lies outside the folder of the page's plug-in file.";
    const std::string nosource = "The page's own plug-in file was not received, so its libraries cannot be checked.";
    const std::string pageApp = "file://" + pagetest::Fixtures() + "/pages/app/";
    struct Case {
        const char* name;
        std::string page;
        std::vector<std::string> args;
        std::string trusted;   // LC_PAGEHOST_TRUSTED_ORIGINS, or empty
        std::string cause;     // empty: the application starts
    } cases[] = {
        {"blank in the source's name", "pages/spaced.html", {}, "", ""},
        {"missing library", "pages/missing.html", {}, "", failed},
        {"../ out of the page's folder", "pages/escape.html", {}, "", failed},
        {"outside the plug-in file's folder", "pages/otherfolder.html", {}, "", folder},
        {"same https origin", "https://shop.test/same.html", {"--origin", shopSite}, "", ""},
        {"same origin in other case, with its default port and a user", "https://SHOP.test:443/spelled.html",
         {"--origin", shopSite}, "", ""},
        {"other origin", "https://shop.test/cdn.html", {"--origin", shopSite, "--origin", cdnSite}, "", origin},
        {"other origin listed", "https://shop.test/cdn.html", {"--origin", shopSite, "--origin", cdnSite},
         "https://cdn.test", ""},
        {"http not listed", "https://shop.test/plainhttp.html", {"--origin", shopSite, "--origin", plainSite},
         "", origin},
        {"http listed", "https://shop.test/plainhttp.html", {"--origin", shopSite, "--origin", plainSite},
         "http://shop.test:80", ""},
        {"library redirected to another origin", "pages/basic.html",
         {"--origin", cdnSite, "--redirect", pageApp + "lib2.lcd=https://cdn.test/lib.lcd"}, "", origin},
        {"library redirected inside the folder", "pages/basic.html",
         {"--redirect", pageApp + "lib2.lcd=" + pageApp + "lib1.lcd"}, "", ""},
        {"source redirected elsewhere", "pages/basic.html",
         {"--origin", cdnSite, "--redirect", pageApp + "main.lcd=https://cdn.test/lib.lcd"}, "", nosource},
        {"broken download", "pages/basic.html",
         {"--break", "file://" + pagetest::Fixtures() + "/pages/app/lib1.lcd", "--order", "rest,window"},
         "", failed},
    };
    for (const Case& c : cases) {
        PageRun run;
        run.args = c.args;
        // The variable is set only for cases that list an origin; the others run without adding it
        // to the environment.
        if (!c.trusted.empty()) run.env = {{"LC_PAGEHOST_TRUSTED_ORIGINS", c.trusted}};
        Transcript t = RunPage(c.page, run);
        ExpectCleanEnd(t);
        if (c.cause.empty()) {
            EXPECT_NE(t.Find("runcore: FN_PluginStart -> 0"), -1) << c.name << "\n" << t.Text();
            EXPECT_EQ(t.Find("page: message"), -1) << c.name << "\n" << t.Text();
        } else {
            // The refusal must come before the run-time is used at all, so even a load without a
            // start call would fail here.
            EXPECT_EQ(t.Find("runcore:"), -1) << c.name << "\n" << t.Text();
            EXPECT_NE(t.Find(StartMessage(c.cause)), -1) << c.name << "\n" << t.Text();
        }
    }
}

}  // namespace
