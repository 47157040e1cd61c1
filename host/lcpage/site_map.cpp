/*
 * Turns the references of a page into absolute URLs, and absolute URLs into files and MIME types.
 * ResolveUrl cleans a reference, has ResolveRaw join it to the base, and encodes the result.
 * Locate goes the other way: it splits a URL, removes dot segments, decodes the path, picks the
 * root folder by scheme or site, and accepts a regular file only inside that root. AddOrigin and
 * Locate both build their map key with SiteKey, so two spellings of one site meet. File URLs are
 * refused until SetPageFolder has been called.
 */
#include "site_map.h"

#include <cctype>
#include <vector>

#include "plugin/version_info.h"

namespace lcpage {

namespace fs = std::filesystem;

namespace {

// The cast to unsigned char matters: tolower is undefined for negative values, which a plain char
// above 0x7F may hold.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Expects a path that starts with '/', as the scan begins at index 1. A ".." at the root is
// dropped instead of climbing: "/../a" gives "/a".
std::string RemoveDots(const std::string& path) {
    std::vector<std::string> segs;
    std::size_t i = 1;
    bool trailing = false;
    // The "<=" admits one last empty segment, so "/a/" yields "a" and "" and keeps its closing
    // slash.
    while (i <= path.size()) {
        std::size_t end = path.find('/', i);
        if (end == std::string::npos) end = path.size();
        std::string s = path.substr(i, end - i);
        bool last = end >= path.size();
        if (s == "..") {
            if (!segs.empty()) segs.pop_back();
            trailing = last;
        } else if (s == ".") {
            trailing = last;
        } else {
            segs.push_back(s);
            trailing = false;
        }
        i = end + 1;
    }
    std::string out;
    for (const std::string& s : segs) out += "/" + s;
    // A path that ended in "." or ".." names a folder and keeps a slash: "/a/b/.." becomes "/a/",
    // so that a later relative reference still resolves inside it.
    if (out.empty() || trailing) out += "/";
    return out;
}

// scheme, "//authority" part and the rest (path with query) of an absolute URL.
bool SplitUrl(const std::string& url, std::string& scheme, std::string& authority, std::string& path,
              std::string& tail) {
    std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    // A '/' before the colon fails here, so "pics/a:b.txt" counts as a relative reference and not
    // as a URL with a scheme.
    for (std::size_t i = 0; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(url[i])) && url[i] != '+' && url[i] != '-' &&
            url[i] != '.')
            return false;
    scheme = Lower(url.substr(0, colon));
    std::string rest = url.substr(colon + 1);
    std::size_t cut = rest.find_first_of("?#");
    tail = cut == std::string::npos ? "" : rest.substr(cut);
    rest = cut == std::string::npos ? rest : rest.substr(0, cut);
    authority.clear();
    if (rest.compare(0, 2, "//") == 0) {
        std::size_t slash = rest.find('/', 2);
        authority = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        rest = slash == std::string::npos ? "/" : rest.substr(slash);
    }
    path = rest.empty() ? "/" : rest;
    return true;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes once only: "%2541" becomes "%41". A '%' without two hex digits after it is copied as it
// is.
std::string PercentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
            out += static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// True when `inner` (an existing or not yet existing path) lies inside `folder`.
bool Inside(const fs::path& folder, const fs::path& inner) {
    // weakly_canonical follows symbolic links and ".." in the part that exists, so a link inside
    // the folder that leads out of it does not pass. An error counts as outside.
    std::error_code ec;
    fs::path a = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    fs::path b = fs::weakly_canonical(inner, ec);
    if (ec) return false;
    std::string as = a.string(), bs = b.string();
    // Without the closing slash "/srv/site" would also be a prefix of "/srv/site-old/x".
    if (!as.empty() && as.back() != '/') as += '/';
    return bs.compare(0, as.size(), as) == 0;
}

// The key of a site as a browser compares it: the host in lower case,
// without user information, without the scheme's default port.
std::string SiteKey(const std::string& scheme, const std::string& authority) {
    std::string host = Lower(authority.substr(authority.rfind('@') == std::string::npos
                                                  ? 0
                                                  : authority.rfind('@') + 1));
    // In "[::1]" the last colon belongs to the address, as a ']' follows it; in "[::1]:80" it
    // starts the port.
    std::size_t colon = host.rfind(':');
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
        std::string port = host.substr(colon + 1);
        while (port.size() > 1 && port[0] == '0') port.erase(0, 1);
        if (port.empty() || (scheme == "https" && port == "443") || (scheme == "http" && port == "80"))
            host.erase(colon);
    }
    return scheme + "://" + host;
}

}  // namespace

namespace {

// Encodes blanks, controls and non-ASCII bytes, as a browser does with the
// URLs of a page.
std::string EncodeUnsafe(const std::string& url) {
    // '%' passes unchanged, so escapes already present are not encoded twice. The loop reads
    // unsigned bytes, which the test against 0x7F needs.
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string ResolveRaw(const std::string& base, const std::string& ref);

}  // namespace

std::string ResolveUrl(const std::string& base, const std::string& ref) {
    // As a browser's URL parser: blanks and controls around the reference
    // are dropped, and so are tabs and line breaks inside it; a backslash
    // is a slash in the URLs lcpage serves.
    std::size_t first = 0, last = ref.size();
    while (first < last && static_cast<unsigned char>(ref[first]) <= 0x20) ++first;
    while (last > first && static_cast<unsigned char>(ref[last - 1]) <= 0x20) --last;
    std::string read;
    for (std::size_t i = first; i < last; ++i)
        if (ref[i] != '\t' && ref[i] != '\n' && ref[i] != '\r') read += ref[i] == '\\' ? '/' : ref[i];
    return EncodeUnsafe(ResolveRaw(base, read));
}

namespace {

std::string ResolveRaw(const std::string& base, const std::string& ref) {
    std::string s, a, p, t;
    // A reference with its own scheme ignores the base. Only the "//" form is rebuilt; others,
    // such as "mailto:x", are returned untouched.
    if (SplitUrl(ref, s, a, p, t)) {
        if (ref.compare(s.size() + 1, 2, "//") == 0) return s + "://" + a + RemoveDots(p) + t;
        return ref;
    }
    std::string scheme, authority, path, tail;
    if (!SplitUrl(base, scheme, authority, path, tail)) return ref;
    std::string prefix = scheme + "://" + authority;
    if (ref.compare(0, 2, "//") == 0) return scheme + ":" + ref;
    std::size_t cut = ref.find_first_of("?#");
    std::string rpath = cut == std::string::npos ? ref : ref.substr(0, cut);
    std::string rtail = cut == std::string::npos ? "" : ref.substr(cut);
    if (rpath.empty()) return prefix + path + (rtail.empty() ? tail : rtail);
    if (rpath[0] == '/') return prefix + RemoveDots(rpath) + rtail;
    // The base's last segment is dropped first: "/d/p.html" and "../a.txt" join to "/d/../a.txt",
    // which becomes "/a.txt".
    std::string dir = path.substr(0, path.rfind('/') + 1);
    return prefix + RemoveDots(dir + rpath) + rtail;
}

}  // namespace

std::string FileUrlOf(const fs::path& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool SiteMap::AddOrigin(const std::string& origin, const fs::path& folder) {
    std::string scheme, authority, path, tail;
    if (!SplitUrl(origin, scheme, authority, path, tail) || (scheme != "http" && scheme != "https") ||
        authority.empty())
        return false;
    // Declaring the same site again replaces its folder. The path is made absolute now, so a later
    // change of the working folder does not move it.
    origins_[SiteKey(scheme, authority)] = fs::absolute(folder);
    return true;
}

void SiteMap::SetPageFolder(const fs::path& folder) { pageFolder_ = fs::absolute(folder); }

bool SiteMap::Locate(const std::string& url, fs::path& file, std::string& problem) const {
    std::string scheme, authority, path, tail;
    if (!SplitUrl(url, scheme, authority, path, tail)) {
        problem = "not an absolute URL";
        return false;
    }
    // Dot segments go before decoding, so an encoded "%2E%2E" turns into ".." only here; the
    // Inside checks below judge the path after that.
    std::string decoded = PercentDecode(RemoveDots(path));
    if (decoded.find('\0') != std::string::npos) {
        // A file name cannot hold a zero byte: serving what comes before it
        // would answer for another file.
        problem = "a zero byte in the path";
        return false;
    }
    fs::path root;
    if (scheme == "file") {
        if (!authority.empty() && Lower(authority) != "localhost") {
            problem = "a file URL of another machine";
            return false;
        }
        root = pageFolder_;
        file = fs::path(decoded);
        if (root.empty() || !Inside(root, file)) {
            problem = "outside the page's folder";
            return false;
        }
    } else {
        auto it = origins_.find(SiteKey(scheme, authority));
        if (it == origins_.end()) {
            problem = "no such site";
            return false;
        }
        root = it->second;
        // relative_path drops the leading slash; joining an absolute path to the root would
        // discard the root.
        file = root / fs::path(decoded).relative_path();
        if (!Inside(root, file)) {
            problem = "outside the site's folder";
            return false;
        }
    }
    std::error_code ec;
    // The error_code form reports a failed lookup as "not found" instead of throwing. Folders fail
    // here too, so no index page is served.
    if (!fs::is_regular_file(file, ec)) {
        problem = "not found";
        return false;
    }
    return true;
}

// The key is the exact text of the URL, so it must be spelled as the one later given to MimeType.
void SiteMap::SetMimeType(const std::string& url, const std::string& type) { types_[url] = type; }

std::string SiteMap::MimeType(const std::string& url) const {
    auto it = types_.find(url);
    if (it != types_.end()) return it->second;
    std::string ext = Lower(SanitizedExtension(url));
    if (ext == pagehost::kFileExtents || ext == "lud" || ext == "lul" || ext == "lcl")
        return pagehost::kMimeType;
    if (ext == "glf") return "application/gridleaf7";
    if (ext == "html" || ext == "htm") return "text/html";
    if (ext == "txt") return "text/plain";
    if (ext == "json") return "application/json";
    return "application/octet-stream";
}

// The query is cut first, so "x.cgi?f=a.txt" gives "cgi". Looking only at the last segment keeps
// the dot of a folder out: "/v1.2/file" gives "".
std::string SanitizedExtension(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    std::string last = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    std::size_t dot = last.rfind('.');
    if (dot == std::string::npos) return "";
    std::string ext;
    for (char c : last.substr(dot + 1)) {
        // Other characters are skipped, not treated as an end: "a.p_d-f" gives "pdf".
        if (std::isalnum(static_cast<unsigned char>(c))) ext += c;
        if (ext.size() == 8) break;
    }
    return ext;
}

}  // namespace lcpage
