// The fetch benchmark: the same rows of one in-memory H2 table read through
// LC_DB_Rout (prepare, execute and describe, fetch until the end of rows)
// and through plain JDBC loops in the same Java VM, side by side in one run.
//
// The baseline is the fastest plain loop: each column through its own typed
// getter (getInt, getString, getBigDecimal, getDate or getObject as a
// LocalDate, getDouble). The loop calling getString on every column is
// timed too. Every path runs twice before it is timed; then each path runs
// once per sample, the order turning from sample to sample so no path is
// always first, and before each timed run the VM collects the garbage that
// the runs before left, so that no sample pays for another's. The table's key orders the rows, so the query's ORDER BY
// walks the key and no sort is timed.
//
// Prints min, median and max seconds per path, then the ratios of the
// medians: "ratio bridge/jdbc" (against the getString loop) and, last, the
// headline "ratio bridge/typed". With --both the per-column fetch is timed
// too; --ratio-file FILE also writes the ratio lines into FILE.
#include <jni.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dbi/requests/dispatcher.h"
#include "platform/env.h"
#include "runcore/column_records.h"
#include "runcore/dbparm.h"
#include "runcore/descriptor_list.h"
#include "runcore/list.h"
#include "runcore/transaction_block.h"

namespace {

const char kUrl[] = "jdbc:h2:mem:lcbench;DB_CLOSE_DELAY=-1";
const char kQuery[] = "select i, s, d, dt, f from bench order by i";

// Date forms of FetchLoop.RunTyped.
constexpr int kDateGetDate = 0;
constexpr int kDateLocalDate = 1;

// Sends one request; false (the error printed) unless ReturnCode is 0 or,
// for a fetch, 1.
bool Request(TransactionBlock* block, uint32_t code) {
    block->RequestCode = code;
    LC_DB_Rout(block);
    if (block->ReturnCode == 0 || (code == 23 && block->ReturnCode == 1)) return true;
    std::fprintf(stderr, "fetch: request %u failed: %s [ReturnCode %d]\n", code, block->ErrorText,
                 block->ReturnCode);
    return false;
}

bool Immediate(TransactionBlock* block, const std::string& sql) {
    std::string text = sql;
    block->SqlText = &text[0];
    bool ok = Request(block, 88);
    block->SqlText = nullptr;
    return ok;
}

// Reads every row of the query through the interface; -1 on failure.
long long BridgeFetch(TransactionBlock* block) {
    std::string text = kQuery;
    block->SqlText = &text[0];
    bool ok = Request(block, 2) && Request(block, 22);
    block->SqlText = nullptr;
    if (!ok) return -1;
    std::vector<std::vector<char>> data;
    std::vector<int32_t> indicators(lcstg_list_count(block->DescriptorList));
    std::size_t n = 0;
    for (void* r = lcstg_list_first(block->DescriptorList); r; r = lcstg_list_next(block->DescriptorList), ++n) {
        auto* d = static_cast<ColumnDescriptor*>(r);
        data.emplace_back(static_cast<std::size_t>(d->Length > 16 ? d->Length : 16), '\0');
        d->DataAddress = data.back().data();
        d->IndicatorAddress = &indicators[n];
    }
    long long rows = 0;
    for (;;) {
        if (!Request(block, 23)) return -1;
        if (block->ReturnCode == 1) break;
        ++rows;
    }
    rtDbFreeDescriptorList(block);
    return rows;
}

// The interface's per-column fetch: row sets made while the variable is
// set use it.
long long PerColumnFetch(TransactionBlock* block) {
    plat::SetEnv("LC_FETCH_PATH", "columns");
    long long rows = BridgeFetch(block);
    plat::SetEnv("LC_FETCH_PATH", "blocks");
    return rows;
}

// Clears and prints a pending Java exception; true when there was one.
bool JavaFailed(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

// The plain loops of FetchLoop, in the VM the interface started.
class PlainLoops {
public:
    bool Open() {
        JavaVM* vm = nullptr;
        jsize count = 0;
        if (JNI_GetCreatedJavaVMs(&vm, 1, &count) != JNI_OK || count < 1) return false;
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr) != JNI_OK) return false;
        jclass loop = env_->FindClass("FetchLoop");
        if (!loop || JavaFailed(env_)) return false;
        loop_ = static_cast<jclass>(env_->NewGlobalRef(loop));
        env_->DeleteLocalRef(loop);
        jclass system = env_->FindClass("java/lang/System");
        if (!system || JavaFailed(env_)) return false;
        system_ = static_cast<jclass>(env_->NewGlobalRef(system));
        env_->DeleteLocalRef(system);
        gc_ = env_->GetStaticMethodID(system_, "gc", "()V");
        strings_ = env_->GetStaticMethodID(loop_, "RunStrings", "(Ljava/lang/String;Ljava/lang/String;)J");
        typed_ = env_->GetStaticMethodID(loop_, "RunTyped", "(Ljava/lang/String;Ljava/lang/String;I)J");
        if (!gc_ || !strings_ || !typed_ || JavaFailed(env_)) return false;
        return true;
    }
    ~PlainLoops() {
        if (loop_) env_->DeleteGlobalRef(loop_);
        if (system_) env_->DeleteGlobalRef(system_);
    }

    // Collects the garbage that the runs before left, so that no sample
    // pays for another's.
    void Settle() {
        env_->CallStaticVoidMethod(system_, gc_);
        JavaFailed(env_);
    }

    // The getString loop; -1 on failure.
    long long Strings() { return Call(strings_, -1); }
    // The typed-getter loop with the date read in `dateForm`; -1 on failure.
    long long Typed(int dateForm) { return Call(typed_, dateForm); }

private:
    long long Call(jmethodID method, int dateForm) {
        jstring url = env_->NewStringUTF(kUrl);
        jstring query = env_->NewStringUTF(kQuery);
        long long rows = -1;
        if (url && query) {
            rows = method == typed_ ? env_->CallStaticLongMethod(loop_, method, url, query, dateForm)
                                    : env_->CallStaticLongMethod(loop_, method, url, query);
        }
        if (JavaFailed(env_)) rows = -1;
        if (query) env_->DeleteLocalRef(query);
        if (url) env_->DeleteLocalRef(url);
        return rows;
    }

    JNIEnv* env_ = nullptr;
    jclass loop_ = nullptr;
    jclass system_ = nullptr;
    jmethodID gc_ = nullptr;
    jmethodID strings_ = nullptr;
    jmethodID typed_ = nullptr;
};

// One way of reading the rows, and its timed samples.
struct Path {
    const char* name;
    std::function<long long()> run;
    std::vector<double> seconds;

    double Min() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double Max() const { return *std::max_element(seconds.begin(), seconds.end()); }
    double Median() const {
        std::vector<double> s = seconds;
        std::sort(s.begin(), s.end());
        std::size_t n = s.size();
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
};

// Runs every path twice untimed, then `samples` timed rounds in turning
// order; false (said why) when a run did not read every row.
bool Measure(std::vector<Path>& paths, long long rows, int samples, const std::function<void()>& settle) {
    for (int warm = 0; warm < 2; ++warm) {
        for (Path& p : paths) {
            long long got = p.run();
            if (got != rows) {
                std::fprintf(stderr, "fetch: warm-up of %s read %lld of %lld rows\n", p.name, got, rows);
                return false;
            }
        }
    }
    for (int s = 0; s < samples; ++s) {
        for (std::size_t k = 0; k < paths.size(); ++k) {
            Path& p = paths[(k + static_cast<std::size_t>(s)) % paths.size()];
            settle();
            auto start = std::chrono::steady_clock::now();
            long long got = p.run();
            p.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (got != rows) {
                std::fprintf(stderr, "fetch: %s read %lld of %lld rows\n", p.name, got, rows);
                return false;
            }
        }
    }
    return true;
}

bool Fill(TransactionBlock* block, long long rows) {
    std::printf("filling %lld rows of five columns (integer, varchar(20), decimal(12,2), date, double)\n", rows);
    return Immediate(block, "create table bench (i integer primary key, s varchar(20), d decimal(12,2), "
                            "dt date, f double)") &&
           Immediate(block, "insert into bench select x, 'row ' || x, x * 1.25, dateadd('DAY', mod(x, 3650), "
                            "date '2000-01-01'), cast(x as double) / 7 from system_range(1, " + std::to_string(rows) + ")");
}

struct Options {
    long long rows = 1000000;
    int samples = 5;
    bool both = false;
    const char* ratioFile = nullptr;
};

// Parses the command line; false after printing the usage.
bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
            o->rows = std::atoll(argv[++i]);
        } else if (std::strcmp(argv[i], "--samples") == 0 && i + 1 < argc) {
            o->samples = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--both") == 0) {
            o->both = true;
        } else if (std::strcmp(argv[i], "--ratio-file") == 0 && i + 1 < argc) {
            o->ratioFile = argv[++i];
        } else {
            std::fprintf(stderr, "usage: fetch [--rows N] [--samples K] [--both] [--ratio-file FILE]\n");
            return false;
        }
    }
    if (o->rows < 1 || o->samples < 1) {
        std::fprintf(stderr, "fetch: --rows and --samples need positive counts\n");
        return false;
    }
    return true;
}

// Prints each path's samples and returns the ratio lines.
std::string Report(const std::vector<Path>& paths, long long rows, int samples) {
    std::printf("%d samples of %lld rows, seconds:       min      median         max     rows/s (median)\n",
                samples, rows);
    for (const Path& p : paths)
        std::printf("  %-28s %11.3f %11.3f %11.3f %14.0f\n", p.name, p.Min(), p.Median(), p.Max(), rows / p.Median());
    auto median = [&](const char* name) {
        for (const Path& p : paths)
            if (std::strcmp(p.name, name) == 0) return p.Median();
        return 0.0;
    };
    double typed = std::min(median("typed getters (getDate)"), median("typed getters (LocalDate)"));
    double strings = median("getString loop");
    std::string lines;
    char line[160];
    if (median("per column")) {
        std::snprintf(line, sizeof line, "ratio per-column/jdbc: %.2f\nratio per-column/typed: %.2f\n",
                      median("per column") / strings, median("per column") / typed);
        lines += line;
    }
    std::snprintf(line, sizeof line, "ratio bridge/jdbc: %.2f\nratio bridge/typed: %.2f\n",
                  median("through LC_DB_Rout") / strings, median("through LC_DB_Rout") / typed);
    lines += line;
    return lines;
}

bool WriteRatioFile(const char* path, long long rows, const std::string& lines) {
    std::FILE* out = std::fopen(path, "w");
    bool written = out && std::fprintf(out, "fetch benchmark, %lld rows:\n%s", rows, lines.c_str()) >= 0;
    if (out && std::fclose(out) != 0) written = false;
    if (!written) std::fprintf(stderr, "fetch: cannot write %s\n", path);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, &o)) return 2;
    std::string classPath;
    if (!plat::GetEnv("CLASSPATH", classPath) || classPath.empty()) plat::SetEnv("CLASSPATH", LC_BENCH_CLASSPATH);

    TransactionBlock* block = lchost_block_create(nullptr);
    lchost_block_add_dbparm(block, "Driver", "org.h2.Driver", 0);
    lchost_block_add_dbparm(block, "URL", kUrl, 0);
    block->NoCatalog = 1;
    if (!Request(block, 35) || !Fill(block, o.rows)) return 1;

    PlainLoops plain;
    if (!plain.Open()) {
        std::fprintf(stderr, "fetch: the plain loops (FetchLoop) cannot be called\n");
        return 1;
    }
    std::vector<Path> paths;
    paths.push_back({"typed getters (getDate)", [&] { return plain.Typed(kDateGetDate); }, {}});
    paths.push_back({"typed getters (LocalDate)", [&] { return plain.Typed(kDateLocalDate); }, {}});
    paths.push_back({"getString loop", [&] { return plain.Strings(); }, {}});
    paths.push_back({"through LC_DB_Rout", [&] { return BridgeFetch(block); }, {}});
    if (o.both) paths.push_back({"per column", [&] { return PerColumnFetch(block); }, {}});
    if (!Measure(paths, o.rows, o.samples, [&] { plain.Settle(); })) return 1;

    std::string lines = Report(paths, o.rows, o.samples);
    std::fputs(lines.c_str(), stdout);
    if (o.ratioFile && !WriteRatioFile(o.ratioFile, o.rows, lines)) return 1;

    Request(block, 4);
    lchost_block_free(block);
    return 0;
}
