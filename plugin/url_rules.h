// The rules pagehost applies to URLs and header texts: which origins code
// and requests may come from, where a page opened from a file may read,
// which URLs the top frame may be sent to, what a header text may hold.
#ifndef LC_PLUGIN_URL_RULES_H
#define LC_PLUGIN_URL_RULES_H

#include <cstdint>
#include <string>
#include <vector>

namespace pagehost {

// An absolute URL split into its parts; scheme and host lower-cased, a
// default port dropped, the path with its dot segments removed.
struct ParsedUrl {
    std::string scheme;  // "https", "http", "file", ...
    std::string host;    // host name or address; empty for most file URLs
    std::string port;    // explicit non-default port, or empty
    std::string path;    // path, dot segments removed, still percent-encoded
    std::string rest;    // "?query#fragment" as given
};

// Splits an absolute URL; false when it is not one (no scheme, bad authority,
// control characters or blanks).
bool ParseAbsoluteUrl(const std::string& url, ParsedUrl& out);

// "scheme://host[:port]" of a parsed URL.
std::string OriginOf(const ParsedUrl& url);

// Normalises an origin text of a setting; false unless it is an http or
// https origin without path, query or user information.
bool NormalizeOrigin(const std::string& text, std::string& origin);

// `ref` resolved against the absolute `base`, or `ref` itself when absolute,
// read as a browser reads a reference: blanks and controls around it and
// tabs and line breaks inside it dropped, its blanks encoded and its
// backslashes taken for slashes.
std::string ResolveReference(const std::string& base, const std::string& ref);

// Verdicts of the code-origin rule.
enum class UrlVerdict {
    kAllowed,
    kOtherOrigin,     // another origin, http not listed, or a scheme not allowed
    kOutsideFolder,   // a file URL outside the folder of the page's plug-in file
    kBadUrl,          // not an absolute URL
};

// Whether code or a request at `url` may be used by an element whose own
// source stream came from `sourceUrl`: https from the source's origin or a
// listed one, http only from a listed origin, or, for a source opened from a
// file, a file inside the source file's folder, also once symbolic links of
// either path are followed.
UrlVerdict CheckOrigin(const std::string& sourceUrl, const std::string& url,
                       const std::vector<std::string>& trusted);

// True for an absolute http or https URL with a host (what the top frame may show).
bool IsNavigableUrl(const std::string& url);

// True when `headers` is empty, or lines "Name: value" each ended by CRLF and
// then one empty line, with no header that the browser owns (Host,
// Content-Length, Transfer-Encoding, Connection, Cookie, Origin,
// Authorization, Referer, Proxy-*, Sec-* and the others a page may not set).
bool IsValidHeaderText(const char* headers);

// True when `data` begins with header lines ("Name: value", ended by LF,
// CRLF or a bare CR, blanks allowed around the name) followed by an empty
// line: sent without a header text, the browser would take those lines for
// the request's headers.
bool BeginsWithHeaderLines(const void* data, std::uint32_t length);

// True when the stream URL `streamUrl` is the element's source named by the
// SRC value `src` (absolute, or relative to the page; read as a browser
// reads it).
bool IsSourceStream(const std::string& streamUrl, const std::string& src);

}  // namespace pagehost

#endif
