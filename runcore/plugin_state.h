// Inner state of the stand-in run-time behind the plug-in exports: sessions,
// application objects, arrays, binary values and the record of events.
// Internal to runcore; the plug-in sees only runcore/plugin_exports.h.
#ifndef LC_RUNCORE_PLUGIN_STATE_H
#define LC_RUNCORE_PLUGIN_STATE_H

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runcore/heap.h"
#include "runcore/plugin_services.h"

namespace rtplugin {

// One application object made by rt_create_obinst or by the application.
struct RtObject {
    std::string className;                  // run-time class name
    std::string name;                       // name used in the record
    std::map<std::uint32_t, LCRtValue> fields;  // fields set by ob_set_field
    long refs = 0;                          // references taken by ob_insert_instance_ref
};

// One array made by ot_array_create_unbounded; elements keep their addresses.
struct RtArray {
    std::uint32_t elementType = 0;          // element type word
    std::deque<LCRtValue> elements;         // value records, filled by the caller
};

// One started application. The run-time session handed out is the address
// of its header.
struct RtSession {
    LCRtSessionHeader header{};             // what the plug-in reads (storage at 16)
    bool running = false;                   // between start and stop
    LCIContextServiceProvider* provider = nullptr;  // held with one reference while running
    std::vector<LCIInternetService*> services;      // Internet services the application holds
    void* childWindow = nullptr;            // the application's window
    int fetchCount = 0;                     // result objects made so far
};

// A parsed step of the scripted application.
struct Step {
    std::vector<std::string> words;         // the step's words, unquoted
};

// The whole stand-in.
struct PluginRuntime {
    std::recursive_mutex mutex;
    std::vector<std::unique_ptr<RtSession>> sessions;
    std::vector<std::unique_ptr<RtObject>> objects;
    std::vector<std::unique_ptr<RtArray>> arrays;
    std::map<std::uint32_t, std::vector<unsigned char>> blobs;  // binary arguments by handle
    std::uint32_t nextBlob = 1;
    bool scriptLoaded = false;
    std::vector<Step> steps;                // application steps run at start
    std::vector<Step> stopSteps;            // application steps run when stopped ("at-stop ...")
    std::vector<void*> providers;           // distinct providers seen, numbered from 1
    std::vector<int> startResults;          // results of successive starts (last repeats)
    int startCalls = 0;
    int dataResult = 0;                     // answer of rtRoutineExecByName
    bool createWindow = true;               // start makes a child window
    bool keepServices = false;              // services outlive the stop
    std::string record;                     // every recorded line

    ~PluginRuntime();
};

PluginRuntime& Runtime();

// Appends one line to the record and writes it to standard output.
void Record(const std::string& line);

// A printable, quoted form of `length` bytes (cut after 200).
std::string Quote(const void* bytes, std::size_t length);
std::string Quote(const char* text);

RtSession* FindSession(void* session);
RtObject* FindObject(void* object);
RtArray* FindArray(void* array);
RtObject* NewObject(const std::string& className, const std::string& name);

// Reads the script from the settings when not read yet.
void LoadScript(PluginRuntime& rt);
// Splits a script text into steps (lines or ';').
std::vector<Step> ParseSteps(const std::string& text);
// Runs one step as the application of `session`; false when it failed.
bool RunStep(RtSession& session, const Step& step);
// Releases what the application holds (services, provider).
void ReleaseHeld(RtSession& session, bool services, bool provider);

}  // namespace rtplugin

#endif
