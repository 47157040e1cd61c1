// The plug-in's URL, origin, header and wide-text rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/env.h"
#include "plugin/settings.h"
#include "plugin/url_receiver.h"
#include "plugin/url_rules.h"
#include "plugin/wide_text.h"

using pagehost::CheckOrigin;
using pagehost::UrlVerdict;

namespace {

// Calls the plug-in's rule functions directly, without a page, and compares their results with
// tables of cases. The rules cover one path of a request: a reference is resolved to a full URL,
// the URL is judged against the source's origin or folder, and header texts, posted data and
// received sizes have limits of their own. Most tests use plain values only. Two reach further:
// one sets LC_PAGEHOST_RECEIVE_LIMIT for the process, the other builds a folder of files and
// links; both undo this at their end.
TEST(OriginRule, LibrariesAndRequestsFromAllowedPlacesOnly) {
    const std::vector<std::string> trusted = {"https://cdn.test", "http://legacy.test:8080"};
    struct Case {
        const char* source;
        const char* url;
        // kBadUrl goes to "lib/a.lcd", which has no scheme: CheckOrigin expects a full URL, so a
        // relative reference has to be resolved first.
        UrlVerdict verdict;
    } cases[] = {
        {"https://shop.test/app/main.lcd", "https://shop.test/lib/a.lcd", UrlVerdict::kAllowed},
        {"https://shop.test/app/main.lcd", "https://SHOP.test:443/a.lcd", UrlVerdict::kAllowed},
        {"https://shop.test/app/main.lcd", "https://shop.test:8443/a.lcd", UrlVerdict::kOtherOrigin},
        {"https://shop.test/app/main.lcd", "https://evil.test/a.lcd", UrlVerdict::kOtherOrigin},
        {"https://shop.test/app/main.lcd", "https://shop.test@evil.test/a.lcd", UrlVerdict::kOtherOrigin},
        {"https://shop.test/app/main.lcd", "https://cdn.test/a.lcd", UrlVerdict::kAllowed},
        {"https://shop.test/app/main.lcd", "http://shop.test/a.lcd", UrlVerdict::kOtherOrigin},
        {"https://shop.test/app/main.lcd", "http://legacy.test:8080/a.lcd", UrlVerdict::kAllowed},
        {"https://shop.test/app/main.lcd", "http://legacy.test/a.lcd", UrlVerdict::kOtherOrigin},
        {"http://legacy.test:8080/main.lcd", "http://legacy.test:8080/a.lcd", UrlVerdict::kAllowed},
        {"http://plain.test/main.lcd", "http://plain.test/a.lcd", UrlVerdict::kOtherOrigin},
        {"https://shop.test/app/main.lcd", "file:///tmp/a.lcd", UrlVerdict::kOtherOrigin},
        {"https://shop.test/app/main.lcd", "ftp://shop.test/a.lcd", UrlVerdict::kOtherOrigin},
        {"https://shop.test/app/main.lcd", "javascript:alert(1)", UrlVerdict::kOtherOrigin},
        {"https://shop.test/app/main.lcd", "lib/a.lcd", UrlVerdict::kBadUrl},
        {"file:///site/app/main.lcd", "file:///site/app/a.lcd", UrlVerdict::kAllowed},
        {"file:///site/app/main.lcd", "file:///site/app/sub/a.lcd", UrlVerdict::kAllowed},
        {"file:///site/app/main.lcd", "file://localhost/site/app/a.lcd", UrlVerdict::kAllowed},
        {"file:///site/app/main.lcd", "file:///site/app/../secret.lcd", UrlVerdict::kOutsideFolder},
        {"file:///site/app/main.lcd", "file:///site/app/%2e%2e/secret.lcd", UrlVerdict::kOutsideFolder},
        {"file:///site/app/main.lcd", "file:///site/app/..%2fsecret.lcd", UrlVerdict::kOutsideFolder},
        {"file:///site/app/main.lcd", "file:///site/application/a.lcd", UrlVerdict::kOutsideFolder},
        {"file:///site/app/main.lcd", "file:///site/app/", UrlVerdict::kOutsideFolder},
        {"file:///site/app/main.lcd", "file://server/site/app/a.lcd", UrlVerdict::kOtherOrigin},
        {"file:///site/app/main.lcd", "https://cdn.test/a.lcd", UrlVerdict::kAllowed},
        {"file:///site/app/main.lcd", "https://shop.test/a.lcd", UrlVerdict::kOtherOrigin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckOrigin(c.source, c.url, trusted), c.verdict) << c.source << " -> " << c.url;
}

TEST(OriginRule, SettingEntriesAreNormalisedOrDropped) {
    // An accepted entry ends in one spelling: lower-case host, no closing slash, no default port,
    // so :80 goes from http while :8443 stays. A path, a user name, another scheme or no scheme
    // refuses the whole entry; it is not trimmed to its usable part.
    struct Case {
        const char* text;
        const char* origin;  // null: refused
    } cases[] = {
        {"https://CDN.test/", "https://cdn.test"},
        {"http://legacy.test:80", "http://legacy.test"},
        {"https://cdn.test:8443", "https://cdn.test:8443"},
        {"https://cdn.test/path", nullptr},
        {"ftp://cdn.test", nullptr},
        {"https://user@cdn.test", nullptr},
        {"cdn.test", nullptr},
    };
    for (const Case& c : cases) {
        std::string origin;
        bool ok = pagehost::NormalizeOrigin(c.text, origin);
        EXPECT_EQ(ok, c.origin != nullptr) << c.text;
        // EXPECT_EQ goes on after a mismatch, so both conditions are needed here: comparing a
        // std::string with a null pointer is undefined.
        if (ok && c.origin) {
            EXPECT_EQ(origin, c.origin) << c.text;
        }
    }
}

TEST(UrlResolution, ReferencesResolveAgainstTheSource) {
    struct Case {
        const char* base;
        const char* ref;
        const char* resolved;
    } cases[] = {
        {"https://shop.test/app/main.lcd", "data.txt", "https://shop.test/app/data.txt"},
        {"https://shop.test/app/main.lcd", "../x/data.txt?q=1", "https://shop.test/x/data.txt?q=1"},
        {"https://shop.test/app/main.lcd", "/data.txt", "https://shop.test/data.txt"},
        {"https://shop.test/app/main.lcd", "//cdn.test/a", "https://cdn.test/a"},
        {"https://shop.test/app/main.lcd", "https://other.test/b", "https://other.test/b"},
        {"file:///site/app/main.lcd", "sub/./a.lcd", "file:///site/app/sub/a.lcd"},
        {"file:///site/app/main.lcd", "my app.lcd", "file:///site/app/my%20app.lcd"},
        {"file:///site/app/main.lcd", "sub\\a b\\..\\c.lcd", "file:///site/app/sub/c.lcd"},
        {"file:///site/app/main.lcd", "..\\..\\etc\\passwd", "file:///etc/passwd"},
        {"https://shop.test/app/main.lcd", "\\\\cdn.test\\a", "https://cdn.test/a"},
        {"https://shop.test/app/main.lcd", " \tda\nta.txt\r\n", "https://shop.test/app/data.txt"},
        {"https://shop.test/app/main.lcd", "\n//cdn.test/a", "https://cdn.test/a"},
    };
    for (const Case& c : cases) EXPECT_EQ(pagehost::ResolveReference(c.base, c.ref), c.resolved) << c.ref;
}

TEST(SourceStream, TheElementsSrcNamesItsOwnStream) {
    // The page's address is not a parameter, so a relative SRC is compared with the end of the
    // stream's URL. That end must begin at a slash: "main.lcd" does not match /app/xmain.lcd.
    // Leading "./" and "../" do not hinder a match, and a blank in SRC equals %20 in the stream. A
    // full URL in SRC must agree in its host too.
    struct Case {
        const char* stream;
        const char* src;
        bool match;
    } cases[] = {
        {"https://shop.test/app/main.lcd", "app/main.lcd", true},
        {"https://shop.test/app/main.lcd", "./app/main.lcd", true},
        {"https://shop.test/app/main.lcd", "/app/main.lcd", true},
        {"https://shop.test/app/main.lcd", "https://shop.test/app/main.lcd", true},
        {"https://shop.test/app/main.lcd", "../app/main.lcd", true},
        {"https://shop.test/app/main.lcd?v=2", "app/main.lcd?v=2", true},
        {"https://shop.test/app/lib1.lcd", "app/main.lcd", false},
        {"https://shop.test/app/xmain.lcd", "main.lcd", false},
        {"https://shop.test/app/main.lcd", "https://cdn.test/app/main.lcd", false},
        {"https://shop.test/app/main.lcd", "", false},
        {"https://shop.test/app/my%20app.lcd", "app/my app.lcd", true},
        {"https://shop.test/app/my%20app.lcd", "https://shop.test/app/my app.lcd", true},
        {"https://shop.test/app/main.lcd", "app/main.lcd/", false},
        // Read as the browser reads SRC: blanks and controls around it, tabs
        // and line breaks in it dropped, a backslash for a slash.
        {"https://shop.test/app/main.lcd", "\t app\\ma\nin.lcd \r\n", true},
        {"https://shop.test/app/main.lcd", " https://shop.test/app/main.lcd\n", true},
        {"https://shop.test/app/main.lcd", "app/ma in.lcd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pagehost::IsSourceStream(c.stream, c.src), c.match) << c.stream << " / " << c.src;
}

TEST(HeaderText, OnlyWellFormedHeaderLinesPass) {
    // A text with headers must end in an empty line and have nothing after it, and each line must
    // end in \r\n; a bare \n or \r is refused. X-Proxy and X-Sec pass because the refused Proxy-
    // and Sec- names count only at the start of a header's name.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},
        {"\r\n", true},
        {"Content-Type: text/plain\r\n\r\n", true},
        {"X-A: 1\r\nX-B:2\r\n\r\n", true},
        {"X-A: tab\tinside\r\n\r\n", true},
        {"Host: evil.test\r\n\r\n", false},
        {"HOST: evil.test\r\n\r\n", false},
        {"X-A: 1\r\nContent-Length: 9\r\n\r\n", false},
        {"X-A: 1\r\n", false},
        {"X-A: 1", false},
        {"X-A: 1\n\n", false},
        {"X-A: 1\r\n\r\nbody", false},
        {"X A: 1\r\n\r\n", false},
        {": 1\r\n\r\n", false},
        {"X-A: 1\rX-B: 2\r\n\r\n", false},
        {"X-A: \x01\r\n\r\n", false},
        {"Content-Type: text/plain\r\nAccept: */*\r\nX-Proxy: 1\r\n\r\n", true},
        {"X-Sec: 1\r\nUser-Agent: app\r\n\r\n", true},
    };
    for (const Case& c : cases) EXPECT_EQ(pagehost::IsValidHeaderText(c.text), c.valid) << c.text;
    // A null pointer stands for no header text at all and is accepted.
    EXPECT_TRUE(pagehost::IsValidHeaderText(nullptr));
}

// Headers that frame, route or authenticate the request, or that the
// browser writes itself, are refused in any case of letters.
TEST(HeaderText, BrowserOwnedHeadersAreRefused) {
    // "proxy-anything" is no real header; it is here to show that the whole Proxy- prefix is
    // refused and not a list of known names. The method override names are included because some
    // servers let them replace the method of the request.
    const char* names[] = {
        "Transfer-Encoding", "Connection", "Cookie", "Cookie2", "Origin", "Authorization",
        "Proxy-Authorization", "Proxy-Connection", "proxy-anything", "Referer", "Keep-Alive", "TE",
        "Trailer", "Upgrade", "Via", "Expect", "Date", "DNT", "Accept-Charset", "Accept-Encoding",
        "Access-Control-Request-Method", "Access-Control-Request-Headers", "Set-Cookie",
        "Sec-Fetch-Site", "SEC-CH-UA", "X-HTTP-Method-Override", "X-HTTP-Method", "X-Method-Override",
        "tRaNsFeR-eNcOdInG",
    };
    for (const char* name : names) {
        // The tested header follows a good one and the block is closed properly, so its name is
        // the only reason left for a refusal, and a check that stopped after the first line would
        // be caught.
        std::string text = std::string("X-A: 1\r\n") + name + ": x\r\n\r\n";
        EXPECT_FALSE(pagehost::IsValidHeaderText(text.c_str())) << name;
    }
}

// Data posted without a header text must not itself begin with a header
// block, which the browser would read as the request's headers.
TEST(HeaderText, DataThatBeginsWithHeaderLines) {
    // This test is looser than IsValidHeaderText on purpose, since it must notice whatever a
    // browser might take for headers: bare \n or \r as line ends, mixed ends, blanks before the
    // name or before the colon. It still needs a plausible name, a colon and a closing empty line,
    // so JSON text and "word word: x" are plain data. Data that opens with empty lines has no
    // header block at its start.
    struct Case {
        const char* data;
        bool headers;
    } cases[] = {
        {"Cookie: a=b\r\n\r\nbody", true},
        {"X-A: 1\nX-B: 2\n\nbody", true},
        {"Transfer-Encoding: chunked\r\n\r\n", true},
        {"Host: x\r\rbody", true},
        {"X-A: 1\rCookie: a\r\r", true},
        {"Host: x\n\r\nbody", true},
        {" Host: x\r\n\r\nbody", true},
        {"Host\t: x\r\n\r\nbody", true},
        {"X-A: 1\r\n\tHost : x\r\n\r\n", true},
        {"a=1&b=2", false},
        {"{\"k\": 1}\n\n", false},
        {"Subject: no empty line follows", false},
        {"Subject: x\r\nbody without a blank line", false},
        {"\r\n\r\nCookie: a\r\n\r\n", false},
        {"word word: x\r\n\r\n", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pagehost::BeginsWithHeaderLines(c.data, static_cast<std::uint32_t>(std::strlen(c.data))),
                  c.headers)
            << c.data;
    // Only the given length counts: the block's end lies beyond it.
    EXPECT_FALSE(pagehost::BeginsWithHeaderLines("X-A: 1\r\n\r\n", 8));
    // With length 0 the pointer must not be read, so null is a valid argument.
    EXPECT_FALSE(pagehost::BeginsWithHeaderLines(nullptr, 0));
}

// The cap is met in 64 bits: a 32-bit length never wraps past it.
TEST(ReceiveCap, SizesDoNotWrap) {
    const std::size_t huge = std::numeric_limits<std::size_t>::max();  // any limit above 32 bits
    // The limit itself still fits: 0 + 100 is allowed under 100, one byte more is not.
    EXPECT_TRUE(pagehost::FitsUnderLimit(0, 100, 100));
    EXPECT_FALSE(pagehost::FitsUnderLimit(1, 100, 100));
    // The sum is 0x100000010, which 32 bits would cut to 0x10 and let pass. It is refused even
    // under a huge limit, so the total may not exceed 0xFFFFFFFF whatever the limit is. The next
    // line adds 0x0F and lands exactly on that value, which is allowed.
    EXPECT_FALSE(pagehost::FitsUnderLimit(0xFFFFFFF0u, 0x20, huge));
    EXPECT_TRUE(pagehost::FitsUnderLimit(0xFFFFFFF0u, 0x0F, huge));
    EXPECT_FALSE(pagehost::FitsUnderLimit(0xFFFFFFFFu, 1, huge));
    EXPECT_TRUE(pagehost::FitsUnderLimit(0, 0xFFFFFFFFu, huge));
}

TEST(ReceiveCap, SettingIsReadAndClamped) {
    // "0" is a real limit of zero and not a way to ask for the default. A sign or trailing letters
    // make the whole text invalid and give the default, while a number that is too large is cut to
    // 0xFFFFFFFF, even the last one, which does not fit in 64 bits.
    struct Case {
        const char* text;  // null: unset
        std::size_t limit;
    } cases[] = {
        {nullptr, pagehost::kDefaultReceiveLimit},
        {"", pagehost::kDefaultReceiveLimit},
        {"100", 100},
        {"0", 0},
        {"-1", pagehost::kDefaultReceiveLimit},
        {"12abc", pagehost::kDefaultReceiveLimit},
        {"4294967295", 0xFFFFFFFFu},
        {"4294967296", 0xFFFFFFFFu},
        {"99999999999999999999999", 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        // The value changes with each case, so ReceiveLimit has to read the environment on every
        // call; a value kept from the first call would fail the third case.
        plat::SetEnv("LC_PAGEHOST_RECEIVE_LIMIT", c.text);
        EXPECT_EQ(pagehost::ReceiveLimit(), c.limit) << (c.text ? c.text : "unset");
    }
    // The variable belongs to the whole process, so it is unset again for tests that run later.
    plat::SetEnv("LC_PAGEHOST_RECEIVE_LIMIT", nullptr);
}

// A folder with real files and links: the rule follows the links.
TEST(OriginRule, FolderRuleFollowsSymbolicLinks) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(LC_TEST_BINARY_DIR) / "folder_rule";
    // A run that broke off may have left its links behind, and create_symlink throws when the name
    // already exists.
    fs::remove_all(root);
    fs::create_directories(root / "site/app/sub");
    fs::create_directories(root / "secret");
    std::ofstream(root / "site/app/main.lcd") << "main";
    std::ofstream(root / "site/app/lib.lcd") << "lib";
    std::ofstream(root / "secret/key.txt") << "key";
    // A relative link target counts from the folder that holds the link: from site/app,
    // "../../secret/key.txt" leads to secret/key.txt under root. key.lcd and hole therefore look
    // like parts of the application but lie outside it.
    fs::create_symlink("../../secret/key.txt", root / "site/app/key.lcd");
    fs::create_symlink("../../secret", root / "site/app/hole");
    // These two links stay inside: alias.lcd leads to the file beside it, and sub/up leads back to
    // site/app, so sub/up/lib.lcd is lib.lcd itself.
    fs::create_symlink("lib.lcd", root / "site/app/alias.lcd");
    fs::create_symlink("..", root / "site/app/sub/up");
    const std::string base = "file://" + root.string();
    const std::string source = base + "/site/app/main.lcd";
    // A file that does not exist is judged by the folder it would lie in: missing.txt is allowed
    // in site/app, but hole/none.txt is refused because hole leads to secret. A rule that followed
    // links only for existing files would let the latter pass.
    struct Case {
        const char* path;
        UrlVerdict verdict;
    } cases[] = {
        {"/site/app/lib.lcd", UrlVerdict::kAllowed},
        {"/site/app/alias.lcd", UrlVerdict::kAllowed},
        {"/site/app/sub/up/lib.lcd", UrlVerdict::kAllowed},
        {"/site/app/missing.txt", UrlVerdict::kAllowed},
        {"/site/app/key.lcd", UrlVerdict::kOutsideFolder},
        {"/site/app/hole/key.txt", UrlVerdict::kOutsideFolder},
        {"/site/app/hole/none.txt", UrlVerdict::kOutsideFolder},
        {"/secret/key.txt", UrlVerdict::kOutsideFolder},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckOrigin(source, base + c.path, {}), c.verdict) << c.path;
    // A page reached through a link to its folder reads beside its files.
    fs::create_symlink(root / "site/app", root / "applink");
    // Both paths go through applink, so source and library resolve to site/app and match.
    // Resolving only one of them would make neighbours look like strangers. key.lcd stays refused,
    // as its own link still leads out.
    EXPECT_EQ(CheckOrigin(base + "/applink/main.lcd", base + "/applink/lib.lcd", {}), UrlVerdict::kAllowed);
    EXPECT_EQ(CheckOrigin(base + "/applink/main.lcd", base + "/applink/key.lcd", {}),
              UrlVerdict::kOutsideFolder);
    // remove_all deletes links themselves and does not follow them, so sub/up, which points back
    // up the tree, causes no endless walk.
    fs::remove_all(root);
}

// In the broken-sequence case the literal is split before "b" because a hex escape takes every hex
// digit that follows it; unsplit, \xc3b would be read as one number.
TEST(WideText, Utf8BecomesUtf16) {
    EXPECT_EQ(pagehost::ToWide("w_main"), u"w_main");
    // Two and three bytes become one unit each: C3 BC is U+00FC and E2 82 AC is U+20AC.
    EXPECT_EQ(pagehost::ToWide("\xc3\xbc\xe2\x82\xac"), u"\u00fc\u20ac");
    // A character above U+FFFF takes two UTF-16 units, here D83D and DE00, so the result is longer
    // than the number of characters.
    EXPECT_EQ(pagehost::ToWide("\xf0\x9f\x98\x80"), u"\U0001F600");
    // Broken sequences become U+FFFD and never swallow the next character.
    EXPECT_EQ(pagehost::ToWide("a\xc3" "b"), u"a\uFFFDb");
    // A sequence cut short gives one U+FFFD for each of its bytes, not one for the whole.
    EXPECT_EQ(pagehost::ToWide("\xe2\x82"), u"\uFFFD\uFFFD");
    // C0 AF is an overlong form of the slash. It must not be decoded to "/", so both bytes are
    // replaced.
    EXPECT_EQ(pagehost::ToWide("\xc0\xaf"), u"\uFFFD\uFFFD");
    EXPECT_EQ(pagehost::ToWide(""), u"");
    // Null gives an empty text, so a caller need not test for it before converting.
    EXPECT_EQ(pagehost::ToWide(nullptr), u"");
}

}  // namespace
