// Building the static library through the development environment's C++
// build service.
#include "cppgen/generator.h"
#include "cppgen/generator_paths.h"
#include "cppgen/module.h"
#include "cppgen/results.h"
#include "platform/env.h"
#include "runcore/studiocore_build.h"

namespace {

// The include directory of the run-time's C++ support files: MYLCDIR's
// "cinclude", else LCHOME's "shared/cppgen/include", else empty. A variable
// set to an empty text counts as unset.
std::string IncludeDirectory() {
    std::string value;
    const std::string sep(1, lcg::kPathSeparator);
    if (plat::GetEnv("MYLCDIR", value) && !value.empty()) return value + sep + "cinclude";
    if (plat::GetEnv("LCHOME", value) && !value.empty())
        return value + sep + "shared" + sep + "cppgen" + sep + "include";
    return std::string();
}

// A new run-time string of `text` held by `out`; the creation's result.
int32_t Text(const std::string& text, lcg::Ref<LCIString>& out) { return CreateLCIString(text.c_str(), out.out()); }

// Shows `failed` (string 3009 or 3010), with " : " and the error object's
// description when there is one.
void ShowBuildFailure(unsigned failed, LCIBuildError* error) {
    std::string message = lcg::LoadText(failed);
    if (error) {
        lcg::Ref<LCIString> description;
        if (error->GetDescription(description.out()) >= 0 && description)
            message += " : " + lcg::TextOf(description.get());
    }
    lcg::ShowError(message);
}

}  // namespace


int32_t LCCPPGenerator::BuildBinaryTarget() {
    if (!site_ || !binaryPath_) return lcg::kFail;
    SetStatus(lcg::LoadText(lcg::kStrBuilding).c_str());

    lcg::Ref<LCIGeneratorSession> session;
    lcg::Ref<LCIUnknown> service;
    lcg::Ref<LCICppCompiler> compiler;
    lcg::Ref<LCICppLinker> linker;
    int32_t r = site_->GetSession(session.out());
    if (r >= 0) r = CreateDevObject(session.get(), &CLSID_LCCppBuildService, service.out());
    if (r >= 0 && !service) r = lcg::kFail;
    if (r >= 0) r = service->QueryInterface(IID_LCICppCompiler, reinterpret_cast<void**>(compiler.out()));
    if (r >= 0) r = service->QueryInterface(IID_LCICppLinker, reinterpret_cast<void**>(linker.out()));

    const std::string binary = lcg::TextOf(binaryPath_);
    const std::string directory = lcg::DirectoryOrCurrent(binary);
    const std::string target = lcg::FileBaseName(binary);
    lcg::Ref<LCIString> text;
    if (r >= 0) r = Text(directory, text);
    if (r >= 0) r = linker->SetTargetDirectory(text.get());
    if (r >= 0) r = Text(target, text);
    if (r >= 0) r = linker->SetTargetName(text.get());
    if (r >= 0) r = Text(directory + lcg::kPathSeparator + target + ".log", text);
    if (r >= 0) r = linker->SetLogFile(text.get());
    if (r >= 0) r = linker->SetDebugInfo(0);
    if (r >= 0) r = linker->SetTargetKind(2);

    const std::string source = lcg::TextOf(sourcePath_);
    if (r >= 0) r = Text(lcg::DirectoryOrCurrent(source), text);
    if (r >= 0) r = compiler->SetSourceDirectory(text.get());
    if (r >= 0) {
        lcg::Ref<LCIString> include;
        if (Text(IncludeDirectory(), include) >= 0) compiler->SetIncludePath(include.get());
    }
    if (r >= 0) r = Text(lcg::FileNameOf(source), text);
    if (r >= 0) {
        lcg::Ref<LCIBuildError> error;
        r = compiler->Compile(text.get(), error.out());
        if (r < 0) ShowBuildFailure(lcg::kStrCompileFailed, error.get());
        else {
            r = linker->Link(error.out());
            if (r < 0) ShowBuildFailure(lcg::kStrLinkFailed, error.get());
        }
    }
    SetStatus(lcg::LoadText(lcg::kStrReady).c_str());
    return r;
}
