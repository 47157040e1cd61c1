// The plug-in's URL, origin, header and wide-text rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/url_rules.h"
#include "plugin/wide_text.h"

using pagehost::CheckOrigin;
using pagehost::UrlVerdict;

namespace {

TEST(OriginRule, LibrariesAndRequestsFromAllowedPlacesOnly) {
    const std::vector<std::string> trusted = {"https://cdn.test", "http://legacy.test:8080"};
    struct Case {
        const char* source;
        const char* url;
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
    };
    for (const Case& c : cases) EXPECT_EQ(pagehost::ResolveReference(c.base, c.ref), c.resolved) << c.ref;
}

TEST(SourceStream, TheElementsSrcNamesItsOwnStream) {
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
        {"https://shop.test/app/my%20app.lcd", "https://shop.test/app/my app.lcd", false},
        {"https://shop.test/app/main.lcd", "app/main.lcd/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pagehost::IsSourceStream(c.stream, c.src), c.match) << c.stream << " / " << c.src;
}

TEST(HeaderText, OnlyWellFormedHeaderLinesPass) {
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
    };
    for (const Case& c : cases) EXPECT_EQ(pagehost::IsValidHeaderText(c.text), c.valid) << c.text;
    EXPECT_TRUE(pagehost::IsValidHeaderText(nullptr));
}

TEST(WideText, Utf8BecomesUtf16) {
    EXPECT_EQ(pagehost::ToWide("w_main"), u"w_main");
    EXPECT_EQ(pagehost::ToWide("\xc3\xbc\xe2\x82\xac"), u"\u00fc\u20ac");
    EXPECT_EQ(pagehost::ToWide("\xf0\x9f\x98\x80"), u"\U0001F600");
    // Broken sequences become U+FFFD and never swallow the next character.
    EXPECT_EQ(pagehost::ToWide("a\xc3" "b"), u"a\uFFFDb");
    EXPECT_EQ(pagehost::ToWide("\xe2\x82"), u"\uFFFD\uFFFD");
    EXPECT_EQ(pagehost::ToWide("\xc0\xaf"), u"\uFFFD\uFFFD");
    EXPECT_EQ(pagehost::ToWide(""), u"");
    EXPECT_EQ(pagehost::ToWide(nullptr), u"");
}

}  // namespace
