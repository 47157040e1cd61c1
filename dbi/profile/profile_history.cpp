#include "dbi/profile/profile_history.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "dbi/core/connect_info.h"
#include "dbi/core/dbparm_list.h"
#include "dbi/core/extension_block.h"
#include "dbi/profile/handler_support.h"
#include "runcore/lcitext.h"

namespace dbi {

namespace {

// The module's history key while the profile dialog has it open.
LCIKey* g_history_key = nullptr;

// Owns one interface reference and releases it at the end of its scope.
template <typename T>
struct Held {
    T* p = nullptr;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (p) p->Release();
    }
};

// A text object of `text`, or null when it cannot be made.
bool MakeText(const char* text, Held<LCIText>& out) { return CreateLCIText(text, &out.p) >= 0 && out.p; }

// The text of a text object ("" when it has none).
const char* TextOf(LCIText* text) {
    const char* s = nullptr;
    if (!text || text->GetText(&s) < 0 || !s) return "";
    return s;
}

// Lower-cased ASCII copy.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// True for a parameter name that names a password ("password", "pwd",
// "passwd", or any name ending in "password" such as "sslpassword").
bool IsPasswordName(const std::string& name) {
    std::string n = Lower(name);
    while (!n.empty() && n.back() == ' ') n.pop_back();
    while (!n.empty() && n.front() == ' ') n.erase(0, 1);
    if (n == "pwd" || n == "passwd") return true;
    const std::string tail = "password";
    return n.size() >= tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0;
}

// Drops the "name=value" parameters that name a password from a URL whose
// parameters follow ';', '?' or '&'. When the first parameter of a query
// ("?...") is dropped, the next one kept after '&' starts the query.
std::string DropPasswordParameters(const std::string& url) {
    const char* separators = ";?&";
    std::size_t first = url.find_first_of(separators);
    if (first == std::string::npos) return url;
    std::string out = url.substr(0, first);
    bool query_dropped = false;
    for (std::size_t i = first; i < url.size();) {
        char separator = url[i];
        std::size_t end = url.find_first_of(separators, i + 1);
        if (end == std::string::npos) end = url.size();
        std::string piece = url.substr(i + 1, end - i - 1);
        i = end;
        std::size_t eq = piece.find('=');
        if (eq != std::string::npos && IsPasswordName(piece.substr(0, eq))) {
            if (separator == '?') query_dropped = true;
            continue;
        }
        if (query_dropped && separator == '&') separator = '?';
        query_dropped = false;
        out += separator;
        out += piece;
    }
    return out;
}

// Drops the password of "//user:password@host": from the first ':' of the
// authority to its last '@' (a password may hold '@').
std::string DropAuthorityPassword(const std::string& url) {
    std::size_t slashes = url.find("//");
    if (slashes == std::string::npos) return url;
    std::size_t start = slashes + 2;
    std::size_t first_at = url.find('@', start);
    if (first_at == std::string::npos) return url;
    // The authority ends at the first '/', '?' or ';' after an '@' of it.
    std::size_t stop = url.find_first_of("/?;", start);
    if (stop != std::string::npos && stop < first_at) return url;  // the '@' is past the authority
    stop = url.find_first_of("/?;", first_at);
    std::size_t last_at = url.rfind('@', stop == std::string::npos ? std::string::npos : stop);
    std::size_t colon = url.find(':', start);
    if (colon == std::string::npos || colon > first_at) return url;
    return url.substr(0, colon) + url.substr(last_at);
}

// Drops the password of "user/password@host" standing after the URL's last
// ':' before the '@' (as "thin:scott/tiger@host"): the piece there holds one
// '/' and no parameter characters.
std::string DropSlashPassword(const std::string& url) {
    std::size_t at = url.rfind('@');
    if (at == std::string::npos) return url;
    std::size_t colon = url.rfind(':', at);
    if (colon == std::string::npos) return url;
    std::string piece = url.substr(colon + 1, at - colon - 1);
    std::size_t slash = piece.find('/');
    if (slash == std::string::npos || slash == 0 || piece.find('/', slash + 1) != std::string::npos ||
        piece.find_first_of("?;&=") != std::string::npos)
        return url;
    return url.substr(0, colon + 1 + slash) + url.substr(at);
}

}  // namespace

std::string ProfileHistoryPath(uint32_t hostFlags) {
    return std::string(HostRegistryKey(hostFlags)) + "\\lcjdbc\\profiles";
}

bool OpenProfileHistoryKey(uint32_t hostFlags) {
    CloseProfileHistoryKey();
    Held<LCIText> path;
    if (!MakeText(ProfileHistoryPath(hostFlags).c_str(), path)) return false;
    LCIKey* key = nullptr;
    if (OpenLCIRegistryKey(kLciHkeyCurrentUser, path.p, kLciKeyRead, &key) < 0 || !key) {
        if (key) key->Release();
        return false;
    }
    g_history_key = key;
    return true;
}

void CloseProfileHistoryKey() {
    if (g_history_key) g_history_key->Release();
    g_history_key = nullptr;
}

LCIKey* ProfileHistoryKey() { return g_history_key; }

std::string UrlWithoutPassword(const std::string& url) {
    return DropSlashPassword(DropAuthorityPassword(DropPasswordParameters(url)));
}

bool AddToHistoryList(LCIKey* history, const char* subkey, const char* text) {
    if (!history || !subkey || !text) return false;
    Held<LCIText> name;
    if (!MakeText(subkey, name)) return false;
    Held<LCIKey> list;
    if (history->CreateKey(name.p, kLciKeyAllAccess, &list.p) < 0 || !list.p) return false;
    // The values read: stop at the first that holds the text already.
    std::set<long> used;
    uint32_t count = 0;
    for (;; ++count) {
        Held<LCIText> valueName;
        Held<LCIText> value;
        if (list.p->EnumValue(count, &valueName.p, &value.p) < 0 || !valueName.p || !value.p) break;
        if (TextsEqualNoCase(TextOf(value.p), text)) return true;
        char* end = nullptr;
        const char* n = TextOf(valueName.p);
        long number = std::strtol(n, &end, 10);
        if (end != n && *end == '\0') used.insert(number);
    }
    // The next number after those read; one taken by a value named outside
    // the interface is skipped, so no entry is replaced.
    long next = static_cast<long>(count) + 1;
    while (used.count(next)) ++next;
    char number[24];
    std::snprintf(number, sizeof number, "%ld", next);
    Held<LCIText> newName;
    Held<LCIText> newValue;
    if (!MakeText(number, newName) || !MakeText(text, newValue)) return false;
    return list.p->SetValue(newName.p, newValue.p) >= 0;
}

void RecordProfileHistory(ExtensionBlock* extension) {
    if (!extension || !extension->Block) return;
    TransactionBlock* block = extension->Block;
    Held<LCIText> path;
    if (!MakeText(ProfileHistoryPath(block->HostFlags).c_str(), path)) return;
    Held<LCIKey> history;
    if (OpenLCIRegistryKey(kLciHkeyCurrentUser, path.p, kLciKeyAllAccess, &history.p) < 0 || !history.p) return;
    DBParmList* dbparms = extension->DBParms;
    if (!dbparms) return;
    // An empty text is no entry of a list.
    const char* driver = dbparms->FindDBParm(kDBParmDriver);
    if (driver && driver[0]) AddToHistoryList(history.p, LC_HISTORY_DRIVERS, driver);
    const char* url = dbparms->FindDBParm(kDBParmURL);
    if (url && url[0]) AddToHistoryList(history.p, LC_HISTORY_URLS, UrlWithoutPassword(url).c_str());
}

}  // namespace dbi
