// Runs the lcpage browser on a fixture page as a child process and keeps
// its transcript (lcpage's "page:" lines and the run-time's "runcore:" lines).
#ifndef LC_TESTS_PLUGIN_PAGE_RUNNER_H
#define LC_TESTS_PLUGIN_PAGE_RUNNER_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pagetest {

// The output of one lcpage run.
struct Transcript {
    int exitCode = -1;               // lcpage's exit status
    std::vector<std::string> lines;  // every output line

    // Index of the first line at or after `from` that contains `part`; -1 if none.
    int Find(const std::string& part, int from = 0) const;
    // Passes when each of `parts` is found on a line after the line of the
    // part before it (the first at or after line `from`); fails naming the
    // first part that is missing or out of place.
    ::testing::AssertionResult InOrder(const std::vector<std::string>& parts, int from = 0) const;
    // Number of lines that contain `part`.
    int Count(const std::string& part) const;
    // Every line, for failure messages.
    std::string Text() const;
};

// How to run a page.
struct PageRun {
    std::vector<std::string> args;                            // lcpage options
    std::vector<std::pair<std::string, std::string>> env;     // extra settings
    std::string steps;                                        // the stand-in application's steps
    bool runtimeDir = true;                                   // set the run-time folder setting
};

// Checks that a run ended cleanly: exit 0, the plug-in shut down, MemAlloc
// and MemFree balanced, nothing freed that was not allocated.
void ExpectCleanEnd(const Transcript& t);

// Runs `page` (a path under the fixture folder, an absolute path, or an
// http(s) URL).
Transcript RunPage(const std::string& page, const PageRun& run);

// The fixture folder of these tests.
std::string Fixtures();

// `text` as the transcript quotes it ("\n" for a line feed, quotes escaped).
std::string Quoted(const std::string& text);

// The start error message for cause `cause`, as the transcript shows it.
std::string StartMessage(const std::string& cause);

// Message texts of the plug-in.
extern const char kText1001[];
extern const char kText1002[];
extern const char kText1003[];
extern const char kText1006[];
extern const char kText1007[];
extern const char kText1008[];

}  // namespace pagetest

#endif
