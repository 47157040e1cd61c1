// lcsql run as a process (this executable starts no VM): the \tables and
// \procedures lists on the embedded drivers, and a slow statement run with
// --dbparm Async=1 that a SIGINT cancels with the "Request has been
// cancelled." error line.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// What one lcsql run gave.
struct RunResult {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error, without the VM's note on picked-up options
    double seconds = 0;  // how long it ran
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs lcsql with `args`, `input` on its standard input and the test jar on
// its class path. With `interruptAfter` set, waits until its standard
// output holds that text, then sends it SIGINT `delayMs` later.
RunResult Lcsql(const std::vector<std::string>& args, const char* interruptAfter = nullptr, int delayMs = 0,
                const std::string& input = "") {
    static int counter = 0;
    std::string base = std::string(LC_TEST_BINARY_DIR) + "/lcsql_lists_" + std::to_string(getpid()) + "_" +
                       std::to_string(++counter);
    std::string inFile = base + ".in", outFile = base + ".out", errFile = base + ".err";
    std::ofstream(inFile, std::ios::binary) << input;
    setenv("CLASSPATH", LCSQL_TEST_CLASSPATH, 1);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, inFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all = {LCSQL_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    RunResult run;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, LCSQL_PATH, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    unsetenv("CLASSPATH");
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start lcsql";
        return run;
    }
    if (interruptAfter) {
        for (int i = 0; i < 600 && ReadFile(outFile).find(interruptAfter) == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(pid, SIGINT);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(outFile);
    std::istringstream err(ReadFile(errFile));
    for (std::string line; std::getline(err, line);)
        if (line.rfind("Picked up JAVA_TOOL_OPTIONS", 0) != 0) run.err += line + "\n";
    std::remove(inFile.c_str());
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());
    for (const char* warning : {"WARNING in native method", "JNI local refs", "WARNING: JNI"})
        if (run.err.find(warning) != std::string::npos) ADD_FAILURE() << "lcsql: " << run.err;
    return run;
}

TEST(LcsqlLists, TablesListsMatchingTablesAndViewsWithOwners) {
    RunResult run = Lcsql({"--csv", "-e",
                           "create table lc_list_a (i int); create table lc_list_b (i int); "
                           "create table other_t (i int); create view lc_list_v as select i from lc_list_a; "
                           "\\tables lc_list_%; \\tables public.other%; \\tables nobody.lc%"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "owner,name,type\r\n"
              "PUBLIC,LC_LIST_A,TABLE\r\nPUBLIC,LC_LIST_B,TABLE\r\nPUBLIC,LC_LIST_V,VIEW\r\n"
              "owner,name,type\r\nPUBLIC,OTHER_T,TABLE\r\n"
              "owner,name,type\r\n");
}

TEST(LcsqlLists, TablesPrintAsATableWithItsRowCount) {
    RunResult run = Lcsql({"-e", "create table lc_one (i int); \\tables lc_one"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("PUBLIC | LC_ONE | TABLE"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("(1 row"), std::string::npos) << run.out;
}

TEST(LcsqlLists, OnStandardInputACommandLineNeedsNoSemicolon) {
    RunResult run = Lcsql({"--csv"}, nullptr, 0,
                          "create table lc_in (i int);\n\\tables lc_in\nselect 5 as five\n;\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "owner,name,type\r\nPUBLIC,LC_IN,TABLE\r\nFIVE\r\n5\r\n");
}

TEST(LcsqlLists, ProceduresListsTheDatabasesProcedures) {
    RunResult run = Lcsql({"--driver", "org.apache.derby.jdbc.EmbeddedDriver", "--url",
                           "jdbc:derby:memory:lcsqllists;create=true", "--csv", "-e",
                           "create procedure lc_gc() parameter style java language java no sql "
                           "external name 'java.lang.System.gc'; "
                           "\\procedures lc_%; \\procedures app.LC_GC; \\procedures sys.lc_%"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "owner,name\r\nAPP,LC_GC\r\n"
                       "owner,name\r\nAPP,LC_GC\r\n"
                       "owner,name\r\n");
}

TEST(LcsqlLists, ADatabaseWithoutProceduresGivesItsErrorLine) {
    RunResult run = Lcsql({"-e", "\\procedures"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("error: The database does not support stored procedures."), std::string::npos)
        << run.err;
}

TEST(LcsqlLists, AnUnknownCommandIsRefusedAndTheScriptGoesOn) {
    RunResult run = Lcsql({"--csv", "-e", "\\tablez; values 7"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("unknown command \\tablez"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("7"), std::string::npos) << run.out;
}

// ---- Asynchronous execute ------------------------------------------------------

const char kCreateSleep[] =
    "create alias lc_sleep for \"com.velmor.loomcraft.jdbc.test.SlowFunctions.sleepMillis\"; "
    "create table lc_done (i int); ";

TEST(LcsqlAsync, ASlowStatementRunsAsynchronouslyToItsEnd) {
    RunResult run = Lcsql({"--dbparm", "Async=1", "-e",
                           std::string(kCreateSleep) + "insert into lc_done select lc_sleep(1200); "
                                                       "select count(*) as n from lc_done"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("1 row affected"), std::string::npos) << run.out;
}

TEST(LcsqlAsync, SigintCancelsTheRunningStatement) {
    RunResult run = Lcsql({"--dbparm", "Async=1", "-e",
                           std::string(kCreateSleep) + "insert into lc_done select 1; "
                                                       "insert into lc_done select lc_sleep(120000); "
                                                       "insert into lc_done select 2"},
                          "1 row affected", 1500);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("error: Request has been cancelled. [SqlCode"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("ReturnCode 999]"), std::string::npos) << run.err;
    // The statement after the cancelled one does not run, and lcsql ended
    // long before the two minutes of the sleep.
    EXPECT_EQ(run.out, "0 rows affected\n0 rows affected\n1 row affected\n");
    EXPECT_LT(run.seconds, 60.0);
}

TEST(LcsqlAsync, WithoutAsyncASigintStillStopsTheScript) {
    // Without the DBParm the statement runs synchronously: the interrupt
    // only stops the script after it.
    RunResult run = Lcsql({"-e", std::string(kCreateSleep) + "insert into lc_done select 1; "
                                                             "insert into lc_done select lc_sleep(2000); "
                                                             "insert into lc_done select 2"},
                          "1 row affected", 300);
    EXPECT_EQ(run.out, "0 rows affected\n0 rows affected\n1 row affected\n1 row affected\n");
    EXPECT_EQ(run.err.find("cancelled"), std::string::npos) << run.err;
}

}  // namespace
