// lcsql run as a process (this executable starts no VM): the \tables and
// \procedures lists on the embedded drivers, and a slow statement run with
// --dbparm Async=1 that a SIGINT cancels with the "Request has been
// cancelled." error line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lcsql_process.h"

namespace {

typedef lcsqltest::Process RunResult;

// Runs lcsql with `args`, `input` on its standard input and the test jar on
// its class path. With `interruptAfter` set, waits until its standard
// output holds that text, then sends it SIGINT `delayMs` later.
RunResult Lcsql(const std::vector<std::string>& args, const char* interruptAfter = nullptr, int delayMs = 0,
                const std::string& input = "") {
    lcsqltest::RunOptions options;
    options.interruptAfter = interruptAfter;
    options.delayMs = delayMs;
    options.classPath = LCSQL_TEST_CLASSPATH;
    return lcsqltest::RunLcsql(args, input, options);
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
    EXPECT_NE(run.err.find("error: -e:1: statement 1 (\\procedures): The database does not support stored procedures."), std::string::npos)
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
    EXPECT_NE(run.err.find("): Request has been cancelled. [SqlCode"), std::string::npos) << run.err;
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
    // It says that the interrupt came too late to stop the statement.
    EXPECT_NE(run.err.find("interrupted while statement 4 ran; it had finished"), std::string::npos) << run.err;
    EXPECT_EQ(run.status, 1);
}

TEST(LcsqlAsync, SigintCancelsARunningQuery) {
    RunResult run = Lcsql({"--dbparm", "Async=1", "--csv", "-e",
                           std::string(kCreateSleep) + "select 1 as one; select lc_sleep(120000) as slept; "
                                                       "insert into lc_done select 2"},
                          "ONE\r\n1\r\n", 1500);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("(select lc_sleep(120000) as slept): Request has been cancelled."), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "ONE\r\n1\r\n");
    EXPECT_LT(run.seconds, 60.0);
}

}  // namespace
