// The fetch benchmark: the same rows of one in-memory H2 table read through
// LC_DB_Rout (prepare, execute and describe, fetch until the end of rows)
// and through a plain JDBC loop in the same Java VM, side by side in one
// run. Prints rows per second for both and, last, the ratio of the
// interface's time to the plain loop's. With --both the interface's
// per-column fetch is timed too (its ratio printed before the last line);
// --ratio-file FILE also writes the ratio lines into FILE.
#include <jni.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbi/core/dispatcher.h"
#include "platform/env.h"
#include "runcore/column_records.h"
#include "runcore/dbparm.h"
#include "runcore/descriptor_list.h"
#include "runcore/list.h"
#include "runcore/transaction_block.h"

namespace {

const char kUrl[] = "jdbc:h2:mem:lcbench;DB_CLOSE_DELAY=-1";
const char kQuery[] = "select i, s, d, dt, f from bench order by i";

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

// The plain loop: FetchLoop.Run in the VM the interface started; -1 on failure.
long long JdbcFetch() {
    JavaVM* vm = nullptr;
    jsize count = 0;
    if (JNI_GetCreatedJavaVMs(&vm, 1, &count) != JNI_OK || count < 1) return -1;
    JNIEnv* env = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return -1;
    jclass loop = env->FindClass("FetchLoop");
    if (!loop) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        return -1;
    }
    jmethodID run = env->GetStaticMethodID(loop, "Run", "(Ljava/lang/String;Ljava/lang/String;)J");
    jstring url = env->NewStringUTF(kUrl);
    jstring query = env->NewStringUTF(kQuery);
    long long rows = run && url && query ? env->CallStaticLongMethod(loop, run, url, query) : -1;
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        rows = -1;
    }
    env->DeleteLocalRef(query);
    env->DeleteLocalRef(url);
    env->DeleteLocalRef(loop);
    return rows;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    long long rows = 1000000;
    bool both = false;
    const char* ratioFile = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
            rows = std::atoll(argv[++i]);
        } else if (std::strcmp(argv[i], "--both") == 0) {
            both = true;
        } else if (std::strcmp(argv[i], "--ratio-file") == 0 && i + 1 < argc) {
            ratioFile = argv[++i];
        } else {
            std::fprintf(stderr, "usage: fetch [--rows N] [--both] [--ratio-file FILE]\n");
            return 2;
        }
    }
    if (rows < 1) {
        std::fprintf(stderr, "fetch: --rows needs a positive count\n");
        return 2;
    }
    std::string classPath;
    if (!plat::GetEnv("CLASSPATH", classPath) || classPath.empty()) plat::SetEnv("CLASSPATH", LC_BENCH_CLASSPATH);

    TransactionBlock* block = lchost_block_create(nullptr);
    lchost_block_add_dbparm(block, "Driver", "org.h2.Driver", 0);
    lchost_block_add_dbparm(block, "URL", kUrl, 0);
    block->NoCatalog = 1;
    if (!Request(block, 35)) return 1;

    std::printf("filling %lld rows of five columns (integer, varchar(20), decimal(12,2), date, double)\n", rows);
    bool filled =
        Immediate(block, "create table bench (i integer, s varchar(20), d decimal(12,2), dt date, f double)") &&
        Immediate(block, "insert into bench select x, 'row ' || x, x * 1.25, dateadd('DAY', mod(x, 3650), "
                         "date '2000-01-01'), x / 7.0 from system_range(1, " + std::to_string(rows) + ")");
    if (!filled) return 1;

    // Both paths run once before they are timed, so neither pays for the
    // other's class loading and compilation.
    if (BridgeFetch(block) != rows || JdbcFetch() != rows) {
        std::fprintf(stderr, "fetch: a warm-up pass did not read every row\n");
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    long long jdbcRows = JdbcFetch();
    double jdbcSeconds = Seconds(start);
    start = std::chrono::steady_clock::now();
    long long bridgeRows = BridgeFetch(block);
    double bridgeSeconds = Seconds(start);
    if (jdbcRows != rows || bridgeRows != rows) {
        std::fprintf(stderr, "fetch: read %lld (plain) and %lld (interface) of %lld rows\n", jdbcRows,
                     bridgeRows, rows);
        return 1;
    }
    std::string lines;
    char line[160];
    std::printf("plain JDBC loop:    %12.0f rows/s (%.3f s)\n", rows / jdbcSeconds, jdbcSeconds);
    if (both) {
        // The per-column fetch: row sets made while the variable is set use it.
        plat::SetEnv("LC_FETCH_PATH", "columns");
        if (BridgeFetch(block) != rows) return 1;
        start = std::chrono::steady_clock::now();
        long long columnRows = BridgeFetch(block);
        double columnSeconds = Seconds(start);
        plat::SetEnv("LC_FETCH_PATH", "blocks");
        if (columnRows != rows) return 1;
        std::printf("per column:         %12.0f rows/s (%.3f s)\n", rows / columnSeconds, columnSeconds);
        std::snprintf(line, sizeof line, "ratio per-column/jdbc: %.2f\n", columnSeconds / jdbcSeconds);
        lines += line;
    }
    std::printf("through LC_DB_Rout: %12.0f rows/s (%.3f s)\n", rows / bridgeSeconds, bridgeSeconds);
    std::snprintf(line, sizeof line, "ratio bridge/jdbc: %.2f\n", bridgeSeconds / jdbcSeconds);
    lines += line;
    std::fputs(lines.c_str(), stdout);
    if (ratioFile) {
        std::FILE* out = std::fopen(ratioFile, "w");
        bool written = out && std::fprintf(out, "fetch benchmark, %lld rows:\n%s", rows, lines.c_str()) >= 0;
        if (out && std::fclose(out) != 0) written = false;
        if (!written) {
            std::fprintf(stderr, "fetch: cannot write %s\n", ratioFile);
            return 1;
        }
    }

    Request(block, 4);
    lchost_block_free(block);
    return 0;
}
