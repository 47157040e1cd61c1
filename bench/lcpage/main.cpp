// The page benchmark: lcpage on two generated pages, one with N EMBED
// elements and one with 4N, side by side in one run. Each element is a
// plug-in instance of its own. Prints the time of each run and the ratio of
// the cost per element on the larger page to the cost on the smaller: about
// 1 when finding and serving elements takes time linear in the page, 4 when
// it is quadratic. Both the listing (the HTML parse alone) and the full run
// (parse, NPP_New, NPP_Destroy) are timed.
//
//   lcpage_bench [--elements N] [--ratio-file FILE]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A page of `count` elements, each with a few attributes and a comment
// between them, about 100 bytes an element.
fs::path WritePage(const fs::path& folder, long count) {
    fs::path page = folder / ("page" + std::to_string(count) + ".html");
    std::ofstream out(page);
    out << "<!DOCTYPE html><html><body>\n";
    for (long i = 0; i < count; ++i)
        out << "<!-- item " << i << " --><embed application=a" << i << " window=w" << i
            << " commandparm=\"open &amp; show\">\n";
    out << "</body></html>\n";
    return page;
}

// Seconds taken by lcpage with `args` on `page`; negative when it failed.
double TimeRun(const std::string& args, const fs::path& page) {
    std::string cmd = "env -u LC_RUNTIME_DIR '" LCPAGE_PATH "' --plugin '" PAGEHOST_PATH "' " + args + " '" +
                      page.string() + "' > /dev/null 2>&1";
    auto start = std::chrono::steady_clock::now();
    int status = std::system(cmd.c_str());
    auto end = std::chrono::steady_clock::now();
    if (status != 0) return -1;
    return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    long n = 40000;
    std::string ratioFile;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--elements" && i + 1 < argc) n = std::atol(argv[++i]);
        else if (a == "--ratio-file" && i + 1 < argc) ratioFile = argv[++i];
        else {
            std::fprintf(stderr, "usage: lcpage_bench [--elements N] [--ratio-file FILE]\n");
            return 2;
        }
    }
    if (n < 1) n = 1;
    fs::path folder = fs::temp_directory_path() / ("lcpage-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::path small = WritePage(folder, n), large = WritePage(folder, 4 * n);
    std::string ratios;
    int status = 0;
    for (const char* mode : {"--list", "--order destroy"}) {
        double ts = TimeRun(mode, small), tl = TimeRun(mode, large);
        if (ts < 0 || tl < 0) {
            std::fprintf(stderr, "lcpage_bench: lcpage %s failed\n", mode);
            status = 1;
            continue;
        }
        std::printf("%-16s %8ld elements: %.3f s   %8ld elements: %.3f s\n", mode, n, ts, 4 * n, tl);
        char line[160];
        std::snprintf(line, sizeof line, "ratio per-element cost %ldx/%ldx (%s): %.2f (linear 1, quadratic 4)\n",
                      4 * n, n, mode, ts > 0 ? (tl / (4 * n)) / (ts / n) : 0.0);
        std::fputs(line, stdout);
        ratios += line;
    }
    fs::remove_all(folder);
    if (!ratioFile.empty()) std::ofstream(ratioFile) << ratios;
    return status;
}
