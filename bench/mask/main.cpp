// The masking benchmark of the native side: texts of one size in three
// shapes (a run of letters and digits, an error text that echoes SQL with a
// password pair, a list of password pairs), each masked by MaskPasswords side
// by side with a plain scan of the same text. Prints the best time of each
// and the ratio mask/scan per shape.
//
// Arguments: [--size BYTES] [--rounds N] (1 MiB and 5 by default).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dbi/core/error_text.h"

namespace {

// The plain scan: every byte looked at once, the delimiters counted.
size_t Scan(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += (c == '=' || c == ':' || c == ';');
    return n;
}

double MillisecondsSince(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    size_t size = 1u << 20;
    int rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") == 0) size = std::strtoul(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
    }
    const char* shapes[][2] = {
        {"letters", "abcdefghijklmnopqrstuvwxyz0123456789"},
        {"sql-echo",
         "ERROR: column \"secret\" does not exist; SQL statement: select * from t where login='bob' and "
         "password=Kx7,Tail)Q9 and note = 'e' -- "},
        {"pairs", "user=bob;password=abc123;pwd=\"q;r\";"},
    };
    size_t sink = 0;
    for (const auto& shape : shapes) {
        std::string text;
        while (text.size() < size) text += shape[1];
        text.resize(size);
        double mask = 1e300, scan = 1e300;
        for (int r = 0; r < rounds; ++r) {
            std::string copy = text;
            auto t0 = std::chrono::steady_clock::now();
            MaskPasswords(copy);
            mask = std::min(mask, MillisecondsSince(t0));
            sink += copy.size();
            auto t1 = std::chrono::steady_clock::now();
            sink += Scan(text);
            scan = std::min(scan, MillisecondsSince(t1));
        }
        std::printf("native %s: %zu bytes masked in %.2f ms, scanned in %.2f ms\n", shape[0], size, mask, scan);
        std::printf("ratio native-mask/scan %s: %.2f\n", shape[0], mask / scan);
    }
    return sink == 42 ? 1 : 0;
}
