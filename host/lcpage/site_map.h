// Where lcpage finds what a URL names: files under the page's own folder
// for file URLs, and a fixture folder for each declared http(s) origin.
#ifndef LC_HOST_LCPAGE_SITE_MAP_H
#define LC_HOST_LCPAGE_SITE_MAP_H

#include <filesystem>
#include <map>
#include <string>

namespace lcpage {

// `ref` resolved against the absolute URL `base` (dot segments removed).
std::string ResolveUrl(const std::string& base, const std::string& ref);

// The file URL of an absolute path.
std::string FileUrlOf(const std::filesystem::path& path);

class SiteMap {
public:
    // Declares that `origin` ("https://host[:port]") is served from `folder`.
    bool AddOrigin(const std::string& origin, const std::filesystem::path& folder);
    // File URLs are served only from inside `folder` (the page's folder).
    void SetPageFolder(const std::filesystem::path& folder);

    // The file behind `url`, or false with the reason in `problem`.
    bool Locate(const std::string& url, std::filesystem::path& file, std::string& problem) const;

    // The MIME type the browser reports for `url` (by extension, or as overridden).
    std::string MimeType(const std::string& url) const;
    void SetMimeType(const std::string& url, const std::string& type);

private:
    std::map<std::string, std::filesystem::path> origins_;  // origin -> fixture folder
    std::map<std::string, std::string> types_;              // URL -> overridden MIME type
    std::filesystem::path pageFolder_;                       // root of file URLs
};

// The extension to keep for a saved download of `url`: the letters and
// digits after the last '.' of its last path segment, at most 8; may be empty.
std::string SanitizedExtension(const std::string& url);

}  // namespace lcpage

#endif
