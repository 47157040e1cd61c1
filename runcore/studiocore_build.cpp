// The C++ build service: compiles with g++ and packs a static library with
// ar, each run as a child process with its own argument list.
#include "runcore/studiocore_build.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/userfile.h"

namespace {

constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
constexpr std::size_t kDescriptionLimit = 480;  // characters of tool output kept in a description

std::atomic<long> g_liveServices{0};  // build-service objects alive

// Text of a run-time string, empty for none.
std::string TextOf(LCIString* s) {
    const char* text = nullptr;
    if (s && s->GetValue(&text) >= 0 && text) return text;
    return std::string();
}

// The error object of one failed step.
class BuildError final : public LCIBuildError {
public:
    explicit BuildError(std::string text) : text_(std::move(text)) {}
    int32_t LC_CALL QueryInterface(const LCIID& iid, void** out) override {
        if (!out) return kFail;
        if (!LcSameIID(iid, IID_LCIUnknown)) {
            *out = nullptr;
            return kLciNoInterface;
        }
        *out = static_cast<LCIBuildError*>(this);
        AddRef();
        return 0;
    }
    uint32_t LC_CALL AddRef() override { return ++refs_; }
    uint32_t LC_CALL Release() override {
        uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    int32_t GetDescription(LCIString** text) override { return CreateLCIString(text_.c_str(), text); }

private:
    ~BuildError() = default;
    uint32_t refs_ = 1;  // references held
    std::string text_;   // the description
};

// The build service: one object behind both interfaces.
class BuildService final : public LCICppCompiler, public LCICppLinker {
public:
    BuildService() { ++g_liveServices; }

    int32_t LC_CALL QueryInterface(const LCIID& iid, void** out) override {
        if (!out) return kFail;
        if (LcSameIID(iid, IID_LCIUnknown) || LcSameIID(iid, IID_LCICppCompiler)) {
            *out = static_cast<LCICppCompiler*>(this);
        } else if (LcSameIID(iid, IID_LCICppLinker)) {
            *out = static_cast<LCICppLinker*>(this);
        } else {
            *out = nullptr;
            return kLciNoInterface;
        }
        AddRef();
        return 0;
    }
    uint32_t LC_CALL AddRef() override { return ++refs_; }
    uint32_t LC_CALL Release() override {
        uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    int32_t Reserved3() override { return kLciNotImplemented; }
    int32_t Reserved5() override { return kLciNotImplemented; }
    int32_t Reserved7() override { return kLciNotImplemented; }
    int32_t Reserved9() override { return kLciNotImplemented; }
    int32_t Reserved6() override { return kLciNotImplemented; }
    int32_t Reserved8() override { return kLciNotImplemented; }
    int32_t Reserved10() override { return kLciNotImplemented; }
    int32_t Reserved11() override { return kLciNotImplemented; }
    int32_t Reserved12() override { return kLciNotImplemented; }
    int32_t Reserved13() override { return kLciNotImplemented; }
    int32_t Reserved14() override { return kLciNotImplemented; }
    int32_t Reserved15() override { return kLciNotImplemented; }
    int32_t Reserved16() override { return kLciNotImplemented; }
    int32_t Reserved17() override { return kLciNotImplemented; }
    int32_t Reserved18() override { return kLciNotImplemented; }
    int32_t Reserved19() override { return kLciNotImplemented; }
    int32_t Reserved20() override { return kLciNotImplemented; }
    int32_t Reserved21() override { return kLciNotImplemented; }
    int32_t Reserved22() override { return kLciNotImplemented; }
    int32_t Reserved23() override { return kLciNotImplemented; }

    int32_t SetSourceDirectory(LCIString* directory) override {
        sourceDirectory_ = TextOf(directory);
        return 0;
    }
    int32_t SetIncludePath(LCIString* directory) override {
        includePath_ = TextOf(directory);
        return 0;
    }
    int32_t Compile(LCIString* name, LCIBuildError** error) override;

    int32_t SetTargetName(LCIString* name) override {
        targetName_ = TextOf(name);
        return 0;
    }
    int32_t SetTargetDirectory(LCIString* directory) override {
        targetDirectory_ = TextOf(directory);
        return 0;
    }
    int32_t SetTargetKind(int32_t kind) override {
        targetKind_ = kind;
        return 0;
    }
    int32_t SetDebugInfo(int32_t flag) override {
        debugInfo_ = flag;
        return 0;
    }
    int32_t SetLogFile(LCIString* path) override {
        logFile_ = TextOf(path);
        return 0;
    }
    int32_t Link(LCIBuildError** error) override;

private:
    ~BuildService() { --g_liveServices; }

    // Stores a new error object in `error` (when given) and answers kFail.
    static int32_t Fail(LCIBuildError** error, const std::string& text) {
        if (error) *error = new (std::nothrow) BuildError(text);
        return kFail;
    }
    // Runs one tool, logging its command and output; its exit status.
    int Run(const std::vector<std::string>& arguments, std::string& output);
    // "tool failed (status N): " and the start of its output.
    static std::string Describe(const std::string& tool, int status, const std::string& output);

    uint32_t refs_ = 1;                 // references held
    std::string sourceDirectory_;       // where Compile finds its file
    std::string includePath_;           // the one include directory, or empty
    std::string targetName_;            // base name of the library
    std::string targetDirectory_;       // where Link writes it
    std::string logFile_;               // log of the tools' output, or empty
    int32_t targetKind_ = 2;            // 2 a static library
    int32_t debugInfo_ = 0;             // 1 compiles with -g
    std::vector<std::string> objects_;  // object files compiled so far, in order
};

// Prefix under which a path is handed to a tool: a relative one gets "./"
// so that it can never read as an option.
std::string Anchored(const std::string& path) {
    if (path.empty() || plat::PathIsAbsolute(path.c_str())) return path;
    return "./" + path;
}

int BuildService::Run(const std::vector<std::string>& arguments, std::string& output) {
    int status = plat::RunProcess(arguments, output);
    if (!logFile_.empty()) {
        std::ofstream log(logFile_, std::ios::app | std::ios::binary);
        if (log) {
            for (const std::string& a : arguments) log << a << ' ';
            log << "\n" << output << "\n";
        }
    }
    return status;
}

std::string BuildService::Describe(const std::string& tool, int status, const std::string& output) {
    std::string text = tool + (status < 0 ? " could not run" : " failed (status " + std::to_string(status) + ")");
    if (!output.empty()) text += ": " + output.substr(0, kDescriptionLimit);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

int32_t BuildService::Compile(LCIString* name, LCIBuildError** error) {
    if (error) *error = nullptr;
    std::string file = TextOf(name);
    if (file.empty() || file.find('/') != std::string::npos || file.find('\\') != std::string::npos)
        return Fail(error, "the source file name must be a plain file name: '" + file + "'");
    std::string directory = sourceDirectory_.empty() ? std::string(".") : sourceDirectory_;
    std::string source = Anchored(directory + "/" + file);
    std::string stem = file.substr(0, file.rfind('.'));
    std::string object = Anchored(directory + "/" + stem + ".o");
    std::vector<std::string> args = {"g++", "-c", "-std=c++17", "-fPIC", "-w"};
    if (debugInfo_) args.push_back("-g");
    if (!includePath_.empty()) {
        args.push_back("-I");
        args.push_back(Anchored(includePath_));
    }
    args.insert(args.end(), {"-o", object, source});
    std::string output;
    int status = Run(args, output);
    if (status != 0) return Fail(error, Describe("g++", status, output));
    objects_.push_back(object);
    return 0;
}

int32_t BuildService::Link(LCIBuildError** error) {
    if (error) *error = nullptr;
    if (targetKind_ != 2) return Fail(error, "only static libraries are built");
    if (targetName_.empty() || targetName_.find_first_of("\\/") != std::string::npos)
        return Fail(error, "the target name must be a plain file name: '" + targetName_ + "'");
    if (objects_.empty()) return Fail(error, "nothing was compiled");
    std::string directory = targetDirectory_.empty() ? std::string(".") : targetDirectory_;
    std::string archive = Anchored(directory + "/" + targetName_ + ".a");
    std::remove(archive.c_str());  // ar adds to an archive that exists
    std::vector<std::string> args = {"ar", "rcs", archive};
    args.insert(args.end(), objects_.begin(), objects_.end());
    std::string output;
    int status = Run(args, output);
    if (status != 0) return Fail(error, Describe("ar", status, output));
    return 0;
}

}  // namespace

extern "C" {

int32_t LC_CALL CreateDevObject(LCIUnknown*, const LCIID* classId, LCIUnknown** out) {
    if (!out) return kFail;
    *out = nullptr;
    if (!classId || !LcSameIID(*classId, CLSID_LCCppBuildService)) return kFail;
    BuildService* service = new (std::nothrow) BuildService();
    if (!service) return kFail;
    *out = static_cast<LCICppCompiler*>(service);
    return 0;
}

long LC_CALL lcbuild_live_objects() { return g_liveServices.load(); }

}  // extern "C"
