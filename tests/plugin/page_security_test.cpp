// The plug-in against a hostile page: answers that a redirect brought from
// elsewhere, a library posing as the element's own source, streams left
// open at destroy, the receive cap, and symbolic links out of the page's
// folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_runner.h"

using pagetest::ExpectCleanEnd;
using pagetest::PageRun;
using pagetest::RunPage;
using pagetest::StartMessage;
using pagetest::Transcript;

namespace {

std::string AppUrl(const std::string& file) {
    return "file://" + pagetest::Fixtures() + "/pages/app/" + file;
}

const std::string kCdnSite = "https://cdn.test=" + pagetest::Fixtures() + "/sites/cdn";
const std::string kShopSite = "https://shop.test=" + pagetest::Fixtures() + "/sites/shop";
const char kOriginRefused[] =
    "A library of the application comes from a site this page may not load code from.";
const char kOutsideFolder[] =
    "A library of the application lies outside the folder of the page's plug-in file.";

Transcript RunHostile(const std::string& page, const std::string& steps, std::vector<std::string> args,
               std::vector<std::pair<std::string, std::string>> env = {}) {
    PageRun run;
    run.steps = steps;
    run.args = std::move(args);
    run.env = std::move(env);
    Transcript t = RunPage(page, run);
    ExpectCleanEnd(t);
    return t;
}

// An answer is checked where it really comes from: a redirect to another
// origin, or out of the folder of a page opened from a file, is refused at
// the stream's opening, before a byte is written; its receiver is released.
TEST(RedirectedAnswers, RefusedWhereTheDirectRequestWouldBe) {
    struct Case {
        const char* name;
        std::string page;
        std::string steps;
        std::string from, to;  // the redirect lcpage's server makes
        std::string id;        // the request's stream
        std::string data;      // the delivery as the run-time records it; empty: refused
    } cases[] = {
        {"fetch to another origin", "pages/basic.html", "fetch data.txt", AppUrl("data.txt"),
         "https://cdn.test/lib.lcd", "get3", ""},
        {"fetch out of the folder", "pages/basic.html", "fetch data.txt", AppUrl("data.txt"),
         AppUrl("../shared/x.lcd"), "get3", ""},
        {"fetch to a link out of the folder", "pages/basic.html", "fetch data.txt", AppUrl("data.txt"),
         AppUrl("linkdata.txt"), "get3", ""},
        {"post to another origin", "pages/basic.html", "post answer.txt x=1", AppUrl("answer.txt"),
         "https://cdn.test/lib.lcd", "post1", ""},
        {"post out of the folder", "pages/basic.html", "post answer.txt x=1", AppUrl("answer.txt"),
         AppUrl("../shared/x.lcd"), "post1", ""},
        {"https fetch to another origin", "https://shop.test/same.html", "fetch data.txt",
         "https://shop.test/app/data.txt", "https://cdn.test/lib.lcd", "get2", ""},
        {"fetch inside the folder", "pages/basic.html", "fetch data.txt", AppUrl("data.txt"),
         AppUrl("answer.txt"), "get3", "length=6 data=\"saved\\n\""},
        {"post inside the folder", "pages/basic.html", "post answer.txt x=1", AppUrl("answer.txt"),
         AppUrl("data.txt"), "post1", "length=23 data=\"orders: 3 open, 1 late\\n\""},
    };
    for (const Case& c : cases) {
        Transcript t = RunHostile(c.page, c.steps,
                           {"--origin", kCdnSite, "--origin", kShopSite, "--redirect", c.from + "=" + c.to});
        const std::string stream = "page: stream 1 " + c.id;
        ASSERT_TRUE(t.InOrder({"page: redirect 1 " + c.id + " " + c.to, stream + " " + c.to}))
            << c.name;
        if (c.data.empty()) {
            EXPECT_NE(t.Find(stream + " -> 1 "), -1) << c.name << "\n" << t.Text();
            EXPECT_EQ(t.Find("page: wrote 1 " + c.id), -1) << c.name << "\n" << t.Text();
            EXPECT_EQ(t.Find("runcore: routine InternetData"), -1) << c.name << "\n" << t.Text();
            // Released inside the stream's opening, which the plug-in refuses.
            EXPECT_TRUE(t.InOrder({stream + " " + c.to, "runcore: reference to result1 dropped",
                                   stream + " -> 1 ", "page: NPP_Destroy 1"}))
                << c.name;
        } else {
            EXPECT_TRUE(t.InOrder({stream + " -> 0 ",
                                   "runcore: routine InternetData object=result1 args=1 " + c.data + " -> 0"}))
                << c.name;
        }
    }
}

// The element's own source is the stream the plug-in did not ask for: a
// LIBRARY whose URL ends in SRC's segments is a library in every arrival
// order, so the verdict never depends on the order.
TEST(SourceStream, RecognisedInEveryArrivalOrder) {
    const char* orders[] = {"src,get1,get2,window", "get1,src,get2,window", "get2,get1,src,window",
                            "window,get1,get2,src"};
    for (const char* order : orders) {
        Transcript trusted = RunHostile("pages/suffix.html", "", {"--origin", kCdnSite, "--order", order},
                                 {{"LC_PAGEHOST_TRUSTED_ORIGINS", "https://cdn.test"}});
        EXPECT_NE(trusted.Find("runcore: FN_PluginStart call=1 form=narrow module=set application=\"demo\" "
                               "libraries=3"),
                  -1)
            << order << "\n" << trusted.Text();
        EXPECT_NE(trusted.Find("runcore: FN_PluginStart -> 0"), -1) << order << "\n" << trusted.Text();

        Transcript untrusted = RunHostile("pages/suffix.html", "", {"--origin", kCdnSite, "--order", order});
        EXPECT_EQ(untrusted.Find("runcore:"), -1) << order << "\n" << untrusted.Text();
        EXPECT_EQ(untrusted.Count(StartMessage(kOriginRefused)), 1) << order << "\n" << untrusted.Text();
    }
}

// Streams still open when the instance is destroyed are settled there: the
// answer is never delivered, its receiver and the result object's reference
// are released while the application still runs, browser memory balances,
// and a late NPP_DestroyStream finds nothing.
TEST(OpenStreams, SettledAtDestroy) {
    Transcript answer = RunHostile("pages/basic.html", "fetch data.txt", {"--stall", AppUrl("data.txt")});
    EXPECT_NE(answer.Find("page: stalled 1 get3"), -1) << answer.Text();
    EXPECT_EQ(answer.Find("runcore: routine InternetData"), -1) << answer.Text();
    EXPECT_TRUE(answer.InOrder({"page: wrote 1 get3 bytes=23", "page: NPP_Destroy 1",
                                "runcore: reference to result1 dropped", "runcore: FN_PluginStop",
                                "runcore: application stopped; object references held: 0",
                                "page: NPP_Destroy 1 -> 0 pdata=null",
                                "page: late destroy-stream 1 get3 -> 1 pdata=null"}));

    Transcript download = RunHostile("pages/basic.html", "", {"--stall", AppUrl("lib1.lcd"), "--order", "rest,window"});
    EXPECT_EQ(download.Find("runcore:"), -1) << download.Text();
    EXPECT_TRUE(download.InOrder({"page: stalled 1 get1", "page: NPP_Destroy 1 -> 0 pdata=null",
                                  "page: late destroy-stream 1 get1 -> 1 pdata=null"}));
}

// The cap holds an answer of exactly its size; one byte less refuses it, and
// the first write past the cap stops the stream. Caps beyond what a 32-bit
// length counts are clamped, not wrapped.
TEST(ReceiveCap, EdgeAndClamp) {
    struct Case {
        const char* limit;
        int written;     // bytes the browser got rid of
        bool delivered;
    } cases[] = {
        {"100", 100, true},
        {"99", 90, false},
        {"64", 60, false},
        {"4294967295", 100, true},
        {"4294967296", 100, true},
        {"99999999999999999999999", 100, true},
    };
    for (const Case& c : cases) {
        Transcript t = RunHostile("pages/basic.html", "fetch big.txt", {"--chunk", "10"},
                           {{"LC_PAGEHOST_RECEIVE_LIMIT", c.limit}});
        EXPECT_NE(t.Find("page: wrote 1 get3 bytes=" + std::to_string(c.written)), -1) << c.limit << "\n" << t.Text();
        EXPECT_EQ(t.Count("runcore: routine InternetData object=result1 args=1 length=100"), c.delivered ? 1 : 0)
            << c.limit << "\n" << t.Text();
        if (!c.delivered) {
            EXPECT_TRUE(t.InOrder({"page: destroy-stream 1 get3 reason=user-break",
                                   "runcore: reference to result1 dropped", "page: NPP_Destroy 1"}))
                << c.limit;
        }
    }
}

// The folder of a page opened from a file is compared once symbolic links
// are followed: a link in the folder to a file outside it is refused, for a
// library and for a request; a link to a file beside it is not.
TEST(FolderRule, SymbolicLinksAreFollowed) {
    Transcript out = RunHostile("pages/symlink.html", "", {});
    EXPECT_EQ(out.Find("runcore:"), -1) << out.Text();
    EXPECT_NE(out.Find(StartMessage(kOutsideFolder)), -1) << out.Text();

    Transcript inside = RunHostile("pages/symlink_inside.html", "fetch linkdata.txt;fetch inner.lcd", {});
    EXPECT_NE(inside.Find("runcore: FN_PluginStart -> 0"), -1) << inside.Text();
    EXPECT_NE(inside.Find("runcore: fetch linkdata.txt object=result1 -> 0x80004005"), -1) << inside.Text();
    EXPECT_NE(inside.Find("runcore: fetch inner.lcd object=result2 -> 0x00000000"), -1) << inside.Text();
    EXPECT_NE(inside.Find("runcore: routine InternetData object=result2 args=1 length=14"), -1) << inside.Text();
    EXPECT_EQ(inside.Count("runcore: routine InternetData"), 1) << inside.Text();
}

}  // namespace
