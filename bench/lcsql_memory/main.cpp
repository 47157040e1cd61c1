// lcsql's memory on a large export: the most memory an lcsql process holds
// while it writes a table of many rows as CSV, against the same export of
// few rows, on an H2 file database and (when the test script's server is
// there) on PostgreSQL. Flat memory gives a ratio near 1.
//
//   lcsql_memory --lcsql PATH [--rows N] [--base M]
//
// Each export is a process of its own (so the Java VM's start is in both
// measures), with its output thrown away; the largest resident size comes
// from the operating system's accounting of the ended child. Prints per
// database "max resident <db> <rows> rows: <KiB> KiB" for both counts and
// "ratio lcsql/memory <db>: <ratio>" for the CSV export, and the same with
// "<db> table" for the aligned table. Times are not measured.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// One lcsql run: whether it succeeded and the largest resident size in KiB.
struct Measure {
    bool ok = false;
    long maxResidentKiB = 0;
};

// Runs lcsql with `args`, its standard output thrown away.
Measure Run(const std::string& lcsql, const std::vector<std::string>& args) {
    std::vector<std::string> all = {lcsql};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    Measure m;
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, lcsql.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return m;
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid) return m;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    m.maxResidentKiB = usage.ru_maxrss;
    return m;
}

// The connection options of one database.
struct Database {
    std::string name;                  // as the ratio line names it
    std::vector<std::string> connect;  // lcsql's options that reach it
    std::string fill;                  // a query of rows 1..%N% (id, name, amount, added, ratio)
};

// Fills table `table` with `rows` rows.
bool Fill(const std::string& lcsql, const Database& db, const std::string& table, long rows) {
    std::string fill = db.fill;
    std::size_t at = fill.find("%N%");
    fill.replace(at, 3, std::to_string(rows));
    std::vector<std::string> make = db.connect;
    for (const std::string& sql : {"drop table if exists " + table, "create table " + table + " as " + fill}) {
        make.push_back("-e");
        make.push_back(sql);
    }
    if (Run(lcsql, make).ok) return true;
    std::fprintf(stderr, "lcsql_memory: cannot fill %s on %s\n", table.c_str(), db.name.c_str());
    return false;
}

// Prints the largest resident sizes of printing both tables in one form
// (CSV, or the aligned table when `form` is "table") and their ratio.
bool Compare(const std::string& lcsql, const Database& db, const char* form, long rows, long base) {
    Measure measures[2];
    const char* tables[] = {"lcsql_memory_base", "lcsql_memory_rows"};
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string> args = db.connect;
        if (std::string(form) == "csv") args.push_back("--csv");
        args.insert(args.end(), {"-e", std::string("select * from ") + tables[i]});
        measures[i] = Run(lcsql, args);
        if (!measures[i].ok || measures[i].maxResidentKiB <= 0) {
            std::fprintf(stderr, "lcsql_memory: the %s export on %s failed\n", form, db.name.c_str());
            return false;
        }
    }
    std::string label = db.name + (std::string(form) == "csv" ? "" : " " + std::string(form));
    std::printf("max resident %s %ld rows: %ld KiB\n", label.c_str(), base, measures[0].maxResidentKiB);
    std::printf("max resident %s %ld rows: %ld KiB\n", label.c_str(), rows, measures[1].maxResidentKiB);
    std::printf("ratio lcsql/memory %s: %.2f\n", label.c_str(),
                static_cast<double>(measures[1].maxResidentKiB) / static_cast<double>(measures[0].maxResidentKiB));
    return true;
}

bool MeasureDatabase(const std::string& lcsql, const Database& db, long rows, long base) {
    bool ok = Fill(lcsql, db, "lcsql_memory_base", base) && Fill(lcsql, db, "lcsql_memory_rows", rows);
    ok = ok && Compare(lcsql, db, "csv", rows, base);
    ok = ok && Compare(lcsql, db, "table", rows, base);
    std::vector<std::string> drop = db.connect;
    drop.insert(drop.end(), {"-e", "drop table lcsql_memory_base", "-e", "drop table lcsql_memory_rows"});
    Run(lcsql, drop);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string lcsql;
    long rows = 4000000, base = 100000;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        if (arg == "--lcsql") lcsql = argv[i + 1];
        else if (arg == "--rows") rows = std::atol(argv[i + 1]);
        else if (arg == "--base") base = std::atol(argv[i + 1]);
    }
    if (lcsql.empty() || rows <= 0 || base <= 0) {
        std::fprintf(stderr, "usage: lcsql_memory --lcsql PATH [--rows N] [--base M]\n");
        return 2;
    }
    // The VM's heap is capped alike for every run: without a cap the VM grows
    // its heap with the garbage of a long export before it collects, which
    // measures the collector rather than what lcsql and the driver keep.
    if (!std::getenv("LC_JVM_OPTIONS")) setenv("LC_JVM_OPTIONS", "-Xmx256m -Dderby.stream.error.file=/dev/null", 1);
    std::printf("java options: %s\n", std::getenv("LC_JVM_OPTIONS"));
    char folder[] = "/tmp/lcsql-memory.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    std::vector<Database> databases = {
        {"h2",
         {"--driver", "org.h2.Driver", "--url", std::string("jdbc:h2:") + folder + "/db"},
         "select x as id, concat('name ', x) as name, cast(x * 1.25 as decimal(12,2)) as amount, "
         "dateadd(day, mod(x, 3650), date '2000-01-01') as added, x / 7.0e0 as ratio from system_range(1, %N%)"},
    };
    const char* url = std::getenv("LC_PG_URL");
    const char* user = std::getenv("LC_PG_USER");
    if (url && user && std::getenv("LC_PG_PASSWORD")) {
        databases.push_back(
            {"postgresql",
             {"--driver", "org.postgresql.Driver", "--url", url, "--user", user, "--password-env", "LC_PG_PASSWORD"},
             "select x as id, 'name ' || x as name, cast(x * 1.25 as decimal(12,2)) as amount, "
             "date '2000-01-01' + (x % 3650)::integer as added, x / 7.0::float8 as ratio "
             "from generate_series(1, %N%) as x"});
    } else {
        std::printf("postgresql left out: no server (LC_PG_URL unset)\n");
    }
    bool ok = true;
    for (const Database& db : databases)
        if (!MeasureDatabase(lcsql, db, rows, base)) ok = false;
    std::system((std::string("rm -rf '") + folder + "'").c_str());
    return ok ? 0 : 1;
}
