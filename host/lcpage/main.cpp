// lcpage: a stand-in browser for the plug-in. It opens an HTML page (a file,
// or an http(s) URL of a declared origin), creates one plug-in instance per
// EMBED element and serves what the instances ask for, in the order given.
//
//   lcpage [--plugin PATH] [--origin ORIGIN=FOLDER]... [--order TOKENS]
//          [--break URL]... [--stall URL]... [--unreachable URL]...
//          [--redirect URL=URL]...
//          [--type URL=MIME]... [--refuse-posts] [--answers-as-files]
//          [--chunk N] [--downloads FOLDER] [--keep-downloads]
//          [--browser-version N] [--browser-size N] [--list] PAGE
//
// --stall leaves the URL's stream open after its bytes (no file, no end);
// it is ended only after its instance is destroyed. --unreachable answers a
// request of the URL with a network error and no stream at all. --list prints the
// page's EMBED elements as the HTML parser finds them, and loads nothing.
//
// TOKENS is a comma list, each token optionally prefixed "N:" for instance N:
// src, getK, postK (deliver that request), next, rest (deliver pending
// requests), window, nowindow (NPP_SetWindow with or without a window),
// destroy. Without --order: rest,window,rest. Every instance still alive at
// the end is destroyed, then NP_Shutdown is called.
#include <cstdlib>
#include <iostream>

#include "browser.h"

#ifndef LCPAGE_DEFAULT_PLUGIN
#define LCPAGE_DEFAULT_PLUGIN ""
#endif

namespace {

int Usage() {
    std::cerr << "usage: lcpage [--plugin PATH] [--origin ORIGIN=FOLDER]... [--order TOKENS]\n"
                 "              [--break URL]... [--stall URL]... [--unreachable URL]...\n"
                 "              [--redirect URL=URL]...\n"
                 "              [--type URL=MIME]... [--refuse-posts] [--answers-as-files]\n"
                 "              [--chunk N] [--downloads FOLDER] [--keep-downloads]\n"
                 "              [--browser-version N] [--browser-size N] [--list] PAGE\n";
    return 2;
}

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> out;
    std::string item;
    for (char c : text) {
        if (c == ',') {
            if (!item.empty()) out.push_back(item);
            item.clear();
        } else if (c != ' ') {
            item += c;
        }
    }
    if (!item.empty()) out.push_back(item);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    lcpage::Options options;
    options.plugin = LCPAGE_DEFAULT_PLUGIN;
    lcpage::SiteMap sites;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--plugin" && value(v)) {
            options.plugin = v;
        } else if (a == "--origin" && value(v)) {
            std::size_t eq = v.find('=');
            if (eq == std::string::npos || !sites.AddOrigin(v.substr(0, eq), v.substr(eq + 1))) {
                std::cerr << "lcpage: bad --origin " << v << "\n";
                return 2;
            }
        } else if (a == "--order" && value(v)) {
            options.order = SplitCommas(v);
        } else if (a == "--redirect" && value(v)) {
            // FROM=TO, split at the first '=' (FROM holds none).
            std::size_t eq = v.find('=');
            if (eq == std::string::npos) return Usage();
            options.redirects[v.substr(0, eq)] = v.substr(eq + 1);
        } else if (a == "--break" && value(v)) {
            options.breakUrls.insert(v);
        } else if (a == "--stall" && value(v)) {
            options.stallUrls.insert(v);
        } else if (a == "--unreachable" && value(v)) {
            options.unreachableUrls.insert(v);
        } else if (a == "--list") {
            options.listOnly = true;
        } else if (a == "--type" && value(v)) {
            std::size_t eq = v.rfind('=');
            if (eq == std::string::npos) return Usage();
            sites.SetMimeType(v.substr(0, eq), v.substr(eq + 1));
        } else if (a == "--answers-as-files") {
            options.answersAsFiles = true;
        } else if (a == "--refuse-posts") {
            options.refusePosts = true;
        } else if (a == "--chunk" && value(v)) {
            options.chunk = static_cast<std::size_t>(std::strtoul(v.c_str(), nullptr, 10));
            if (options.chunk == 0) options.chunk = 1;
        } else if (a == "--downloads" && value(v)) {
            options.downloads = v;
        } else if (a == "--keep-downloads") {
            options.keepDownloads = true;
        } else if (a == "--browser-version" && value(v)) {
            options.browserVersion = static_cast<std::uint16_t>(std::strtoul(v.c_str(), nullptr, 0));
        } else if (a == "--browser-size" && value(v)) {
            options.browserSize = static_cast<std::uint16_t>(std::strtoul(v.c_str(), nullptr, 0));
        } else if (!a.empty() && a[0] != '-' && options.page.empty()) {
            options.page = a;
        } else {
            return Usage();
        }
    }
    if (options.page.empty() || options.plugin.empty()) return Usage();
    lcpage::Browser browser(options, sites);
    return browser.Run();
}
