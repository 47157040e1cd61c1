// The context services as the scripted application uses them on real
// pages: keyword, context information, fetch, post, navigate, and the
// requests that must be refused or must not be delivered.
#include <gtest/gtest.h>

#include <string>

#include "page_runner.h"

using pagetest::PageRun;
using pagetest::RunPage;
using pagetest::Transcript;

namespace {

// Runs basic.html (or `page`) with the application steps `steps`.
Transcript RunSteps(const std::string& steps, std::vector<std::string> args = {},
                    std::vector<std::pair<std::string, std::string>> env = {},
                    const std::string& page = "pages/basic.html") {
    PageRun run;
    run.steps = steps;
    run.args = args;
    run.env = env;
    Transcript t = RunPage(page, run);
    pagetest::ExpectCleanEnd(t);
    return t;
}

std::string AppUrl(const std::string& file) {
    return "file://" + pagetest::Fixtures() + "/pages/app/" + file;
}

// Ignored pairs (no value, empty value) keep their place as empty texts; a
// name of only "LIB" is no library; "LIBRARY7x" is.
TEST(KeywordService, ParametersInOrderWithEmptyTextsForIgnoredPairs) {
    Transcript t = RunSteps("keyword", {}, {}, "pages/params.html");
    EXPECT_NE(t.Find("runcore: service Keyword -> 0x00000000 instance=PluginContextKeyword "
                     "field2=1/0x00000500/1"),
              -1)
        << t.Text();
    EXPECT_NE(t.Find("runcore: keyword names=[\"src\",\"application\",\"window\",\"\",\"LIB\",\"\","
                     "\"LIBRARY7x\",\"MACHINECODE\",\"\"] values=[\"app/main.lcd\",\"demo\",\"w_main\","
                     "\"\",\"app/lib2.lcd\",\"\",\"app/lib1.lcd\",\"no\",\"\"]"),
              -1)
        << t.Text();
    EXPECT_EQ(t.Count("page: GetURLNotify 1 "), 1) << t.Text();
    EXPECT_NE(t.Find("page: GetURLNotify 1 get1 " + AppUrl("lib1.lcd")), -1) << t.Text();
    EXPECT_NE(t.Find("libraries=2"), -1) << t.Text();
}

TEST(ContextServices, ServicesByNameInAnyCase) {
    Transcript t = RunSteps("context;service internet;service KEYWORD;service Weather");
    EXPECT_NE(t.Find("runcore: service ContextInformation -> 0x00000000 instance=PluginContextInformation "
                     "field2=1/0x00000500/1"),
              -1)
        << t.Text();
    EXPECT_NE(t.Find("runcore: service internet -> 0x00000000 instance=Inet service-object=set "
                     "query=0x80004002/null"),
              -1)
        << t.Text();
    EXPECT_NE(t.Find("runcore: provider QueryInterface -> 0x80004002 out=null"), -1) << t.Text();
    EXPECT_NE(t.Find("runcore: service KEYWORD -> 0x00000000 instance=PluginContextKeyword"), -1);
    EXPECT_NE(t.Find("runcore: service Weather -> 0x80004005 instance=null"), -1) << t.Text();
}

// A fetch reaches the application's result object through "InternetData"
// once its stream has ended; the reference to the result object is dropped.
// With several requests awaiting their answers, each answer reaches its own
// request's object, in whichever order the answers come.
TEST(InternetService, FetchDeliversTheAnswer) {
    const std::string orders = "runcore: routine InternetData object=result1 args=1 length=23 "
                               "data=\"orders: 3 open, 1 late\\n\" -> 0";
    struct Case {
        std::string steps;
        const char* order;
        const char* second;  // the stream of the second request
        std::string answer;  // what the second request's object gets
    } cases[] = {
        {"fetch data.txt;fetch " + AppUrl("empty.txt"), "rest,window,get3,get4", "get4",
         "object=result2 args=1 length=0 data=\"\" -> 0"},
        {"fetch data.txt;fetch " + AppUrl("empty.txt"), "rest,window,get4,get3", "get4",
         "object=result2 args=1 length=0 data=\"\" -> 0"},
        {"fetch data.txt;post answer.txt x=1", "rest,window,post1,get3", "post1",
         "object=result2 args=1 length=6 data=\"saved\\n\" -> 0"},
    };
    for (const Case& c : cases) {
        Transcript t = RunSteps(c.steps, {"--order", c.order});
        ASSERT_NE(t.Find("runcore: fetch data.txt object=result1 -> 0x00000000"), -1) << t.Text();
        EXPECT_TRUE(t.InOrder({"page: wrote 1 get3 bytes=23", orders, "runcore: return value fetched",
                               "runcore: reference to result1 dropped"}))
            << c.order;
        EXPECT_TRUE(t.InOrder({std::string("page: stream 1 ") + c.second + " ",
                               "runcore: routine InternetData " + c.answer,
                               "runcore: reference to result2 dropped"}))
            << c.order;
        EXPECT_EQ(t.Count("runcore: routine InternetData"), 2) << c.order << "\n" << t.Text();
        EXPECT_NE(t.Find("runcore: application stopped; object references held: 0"), -1) << t.Text();
    }
}

// A request the browser ends without any stream (its server was never
// reached) has no answer: its receiver lets the result object go then, and
// the next request is still answered.
TEST(InternetService, RequestEndedWithoutAStreamIsReleased) {
    Transcript t = RunSteps("fetch data.txt;fetch answer.txt", {"--unreachable", AppUrl("data.txt")});
    EXPECT_TRUE(t.InOrder({"page: unreachable 1 get3", "runcore: reference to result1 dropped",
                           "page: stream 1 get4",
                           "runcore: routine InternetData object=result2 args=1 length=6 data=\"saved\\n\" -> 0"}));
    EXPECT_EQ(t.Count("runcore: routine InternetData"), 1) << t.Text();
}

TEST(InternetService, EmptyAnswerIsDeliveredWithZeroLength) {
    Transcript t = RunSteps("fetch empty.txt");
    EXPECT_NE(t.Find("runcore: routine InternetData object=result1 args=1 length=0 data=\"\" -> 0"), -1)
        << t.Text();
}

// When the browser also saves an answer to a file, the file is delivered,
// once: the end of the stream does not deliver it again.
TEST(InternetService, AnswerSavedToAFileIsDeliveredOnce) {
    Transcript t = RunSteps("fetch data.txt", {"--answers-as-files"});
    EXPECT_NE(t.Find("page: stream 1 get3 saved as a file too"), -1) << t.Text();
    EXPECT_TRUE(t.InOrder({"page: asfile 1 get3 ",
                           "runcore: routine InternetData object=result1 args=1 length=23 "
                           "data=\"orders: 3 open, 1 late\\n\" -> 0",
                           "page: destroy-stream 1 get3"}));
    EXPECT_EQ(t.Count("runcore: routine InternetData"), 1) << t.Text();

    Transcript empty = RunSteps("fetch empty.txt", {"--answers-as-files"});
    EXPECT_NE(empty.Find("runcore: routine InternetData object=result1 args=1 length=0 data=\"\" -> 0"), -1)
        << empty.Text();
    EXPECT_EQ(empty.Count("runcore: routine InternetData"), 1) << empty.Text();
}

TEST(InternetService, PostSendsHeadersThenData) {
    Transcript t = RunSteps("post answer.txt \"a=1&b=2\" \"X-Mode: test\\r\\n\\r\\n\";post answer.txt plain");
    EXPECT_NE(t.Find("page: PostURLNotify 1 post1 " + AppUrl("answer.txt") +
                     " length=23 body=\"X-Mode: test\\r\\n\\r\\na=1&b=2\""),
              -1)
        << t.Text();
    EXPECT_NE(t.Find("page: PostURLNotify 1 post2 " + AppUrl("answer.txt") + " length=5 body=\"plain\""), -1)
        << t.Text();
    EXPECT_NE(t.Find("runcore: post answer.txt object=result1 -> 0x00000000"), -1);
    EXPECT_NE(t.Find("runcore: routine InternetData object=result2 args=1 length=6 data=\"saved\\n\" -> 0"), -1)
        << t.Text();
}

TEST(InternetService, RefusedPostFailsAndItsReceiverIsReleasedAtDestroy) {
    Transcript t = RunSteps("post answer.txt x", {"--refuse-posts"});
    EXPECT_NE(t.Find("runcore: post answer.txt object=result1 -> 0x80004005"), -1) << t.Text();
    EXPECT_TRUE(t.InOrder({"page: NPP_Destroy 1", "runcore: reference to result1 dropped",
                           "runcore: FN_PluginStop"}));
}

// The top frame goes to any http or https URL, and nowhere else.
TEST(InternetService, NavigateTopAcceptsOnlyHttpAndHttps) {
    Transcript t = RunSteps("navigate https://other.test/next;navigate http://plain.test/;"
                            "navigate javascript:alert(1);navigate file:///etc/passwd;navigate data.txt",
                            {"--order", "rest,window,rest,nowindow,window"});
    EXPECT_NE(t.Find("page: navigate 1 target=_top https://other.test/next"), -1) << t.Text();
    EXPECT_NE(t.Find("page: navigate 1 target=_top http://plain.test/"), -1) << t.Text();
    EXPECT_EQ(t.Count("page: navigate"), 2) << t.Text();
    EXPECT_NE(t.Find("runcore: navigate javascript:alert(1) -> 0x80004005"), -1);
    EXPECT_NE(t.Find("runcore: navigate file:///etc/passwd -> 0x80004005"), -1);
    EXPECT_NE(t.Find("runcore: navigate data.txt -> 0x80004005"), -1);
    // Navigation does not keep the window: the first withdrawal closes it.
    EXPECT_TRUE(t.InOrder({"page: navigate 1", "page: SetWindow 1 none",
                           "runcore: child window received WM_CLOSE", "page: SetWindow 1 window"}));
}

// Fetches follow the same origin rule as libraries.
TEST(InternetService, FetchOutsideTheOriginIsRefused) {
    Transcript t = RunSteps("fetch https://evil.test/x;fetch http://shop.test/x;fetch ../shared/x.lcd;"
                            "fetch " + AppUrl("../outside.txt") + ";fetch ftp://files.test/x");
    EXPECT_EQ(t.Find("page: GetURL 1 get3"), -1) << t.Text();
    EXPECT_EQ(t.Count("-> 0x80004005"), 5) << t.Text();
    EXPECT_EQ(t.Find("runcore: reference to"), -1) << t.Text();
}

// A request's URL is read as a browser reads it, blanks and backslashes
// too, and the origin rule holds for what the browser is then asked for.
TEST(InternetService, RequestUrlsWithBlanksAndBackslashes) {
    Transcript t = RunSteps("fetch \"my app.lcd\";fetch ..\\shared\\x.lcd;fetch ..\\app\\data.txt");
    EXPECT_NE(t.Find("page: GetURLNotify 1 get3 " + AppUrl("my%20app.lcd")), -1) << t.Text();
    EXPECT_NE(t.Find("runcore: fetch ..\\shared\\x.lcd object=result2 -> 0x80004005"), -1) << t.Text();
    EXPECT_NE(t.Find("page: GetURLNotify 1 get4 " + AppUrl("data.txt")), -1) << t.Text();
    EXPECT_NE(t.Find("runcore: routine InternetData object=result1 args=1 length=7 data=\"spaced\\n\" -> 0"), -1)
        << t.Text();
    EXPECT_NE(t.Find("runcore: routine InternetData object=result3 args=1 length=23"), -1) << t.Text();
    EXPECT_EQ(t.Count("runcore: routine InternetData"), 2) << t.Text();
}

// Withdrawing the window closes the application's window, except once
// after a fetch or post.
TEST(InternetService, KeepWindowAfterAFetch) {
    const std::vector<std::string> order = {"--order", "rest,window,rest,nowindow,window,nowindow"};
    Transcript kept = RunSteps("fetch data.txt", order);
    int first = kept.Find("page: SetWindow 1 none");
    int second = kept.Find("page: SetWindow 1 none", first + 1);
    int close = kept.Find("runcore: child window received WM_CLOSE");
    ASSERT_NE(second, -1) << kept.Text();
    EXPECT_GT(close, second) << kept.Text();
    EXPECT_EQ(kept.Count("runcore: child window received WM_CLOSE"), 1);

    Transcript plain = RunSteps("navigate https://other.test/", order);
    EXPECT_TRUE(plain.InOrder({"page: SetWindow 1 none", "runcore: child window received WM_CLOSE",
                               "page: SetWindow 1 window"}));
}

// Answers that fail are never delivered, and their receivers are released.
TEST(InternetService, FailedAnswersAreNotDelivered) {
    struct Case {
        const char* name;
        std::string steps;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> env;
        bool delivered;
    } cases[] = {
        {"missing file", "fetch missing.txt", {}, {}, false},
        {"broken stream", "fetch data.txt", {"--break", AppUrl("data.txt")}, {}, false},
        {"over the cap", "fetch big.txt", {"--chunk", "10"}, {{"LC_PAGEHOST_RECEIVE_LIMIT", "64"}}, false},
        {"at the cap", "fetch big.txt", {"--chunk", "10"}, {{"LC_PAGEHOST_RECEIVE_LIMIT", "100"}}, true},
        {"routine fails", "fetch data.txt;data-result 5", {}, {}, true},
    };
    for (const Case& c : cases) {
        Transcript t = RunSteps(c.steps, c.args, c.env);
        int fetched = t.Find("runcore: fetch ");
        ASSERT_NE(fetched, -1) << c.name << "\n" << t.Text();
        EXPECT_NE(t.lines[static_cast<std::size_t>(fetched)].find("-> 0x00000000"), std::string::npos);
        EXPECT_EQ(t.Count("runcore: routine InternetData"), c.delivered ? 1 : 0) << c.name << "\n" << t.Text();
        EXPECT_TRUE(t.InOrder({"page: destroy-stream 1 get3", "runcore: reference to result1 dropped",
                               "page: NPP_Destroy 1"}))
            << c.name;
    }
}

// A header text is lines "Name: value" ended by CRLF and one empty line,
// without a header the browser owns; data posted without one may not begin
// with header lines. Anything else is refused before posting.
TEST(InternetService, BadHeaderTextsAreRefused) {
    const char* headers[] = {
        "Host: evil.test\\r\\n\\r\\n",
        "X-A: 1\\r\\ncontent-length: 5\\r\\n\\r\\n",
        "X-A: 1\\r\\n",
        "X-A: 1\\n\\n",
        "X-A 1\\r\\n\\r\\n",
        "X-A: 1\\r\\n\\r\\nsmuggled",
        "X-A: 1\\r\\nX-B: a\\rb\\r\\n\\r\\n",
        "Transfer-Encoding: chunked\\r\\n\\r\\n",
        "Connection: close\\r\\n\\r\\n",
        "Cookie: session=stolen\\r\\n\\r\\n",
        "Origin: https://evil.test\\r\\n\\r\\n",
        "Authorization: Basic dXNlcjpwdw==\\r\\n\\r\\n",
        "Proxy-Authorization: Basic eA==\\r\\n\\r\\n",
        "X-A: 1\\r\\nreferer: https://evil.test/\\r\\n\\r\\n",
    };
    const int count = sizeof headers / sizeof headers[0];
    std::string steps;
    for (const char* h : headers) steps += std::string("post answer.txt data \"") + h + "\";";
    // Without a header text, data that opens with a header block.
    steps += "post answer.txt \"Cookie: session=stolen\\r\\n\\r\\nbody\";";
    steps += "post answer.txt \"X-A: 1\\nTransfer-Encoding: chunked\\n\\n0\";";
    Transcript t = RunSteps(steps);
    EXPECT_EQ(t.Count("runcore: post answer.txt"), count + 2) << t.Text();
    EXPECT_EQ(t.Count("-> 0x80004005"), count + 2) << t.Text();
    EXPECT_EQ(t.Find("page: PostURLNotify"), -1) << t.Text();

    // The safe forms still go out: an empty header block ahead of such data.
    Transcript safe = RunSteps("post answer.txt \"Cookie: a\\r\\n\\r\\nbody\" \"\\r\\n\"");
    EXPECT_NE(safe.Find("page: PostURLNotify 1 post1 file://" + pagetest::Fixtures() +
                        "/pages/app/answer.txt length=19 body=\"\\r\\nCookie: a\\r\\n\\r\\nbody\""),
              -1)
        << safe.Text();
}

// Once NPP_Destroy has begun, every service answers E_FAIL.
TEST(ContextServices, ServicesFailOnceTheInstanceIsDestroyed) {
    Transcript t = RunSteps("service Internet;at-stop fetch data.txt;at-stop service Keyword;"
                            "at-stop navigate https://other.test/");
    int stop = t.Find("runcore: FN_PluginStop");
    ASSERT_NE(stop, -1) << t.Text();
    EXPECT_NE(t.Find("runcore: fetch data.txt object=result1 -> 0x80004005", stop), -1) << t.Text();
    EXPECT_NE(t.Find("runcore: service Keyword -> 0x80004005 instance=null", stop), -1) << t.Text();
    EXPECT_NE(t.Find("runcore: navigate https://other.test/ -> 0x80004005", stop), -1) << t.Text();
    EXPECT_EQ(t.Find("page: navigate"), -1) << t.Text();
}

}  // namespace
