// The generation driver: checks, steps, cancelling, status and the emitter
// passes over the parsed classes.
#include <cstdio>
#include <string>
#include <vector>

#include "cppgen/generator.h"
#include "cppgen/generator_paths.h"
#include "cppgen/iterators.h"
#include "cppgen/module.h"
#include "cppgen/results.h"
#include "cppgen/snippets_support.h"
#include "runcore/lcivalue.h"

namespace {

// True when the site asks to stop (its answer is not checked).
bool StopRequested(LCIGeneratorSite* site) {
    int32_t stop = 0;
    site->QueryCancel(&stop);
    return stop != 0;
}

// The message when the file of `path` would have the name of a file of
// the support library that the generated files include (letter case
// aside, as on the Windows file system): the generated file would
// include itself in its place. Empty otherwise.
std::string SupportFileProblem(const char* which, const std::string& path) {
    static const char* const kSupportFiles[] = {"lcgclsif.h", "lcgcpprt.h", "lcgiunif.h", "lcgreslt.h", "lcgrunif.h",
                                                "lcgtypes.h", "lcgtypif.h", "lcgutil.h",  "lcgcpprt.cpp"};
    std::string name = lcg::FileNameOf(path);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const char* file : kSupportFiles) {
        if (name != file) continue;
        std::vector<char> text(path.size() + 512);
        std::snprintf(text.data(), text.size(), lcg::LoadText(lcg::kStrSupportFileName).c_str(), which,
                      lcg::FileNameOf(path).c_str());
        return text.data();
    }
    return std::string();
}

// True when the parser's definition list holds a class node.
bool HasClassNode(LCGLinkedList& definitions) {
    LCGClassIterator classes(definitions);
    return classes.First() != nullptr;
}

}  // namespace

int32_t LCCPPGenerator::CreateDynamicLibraries() { return lcg::kOk; }

int32_t LCCPPGenerator::BuildOptions(LCGNameValueList& options) {
    lcg::Ref<LCIGeneratorSession> session;
    int32_t r = site_->GetSession(session.out());
    if (r < 0) return r;
    lcg::Ref<LCIString> name;
    r = CreateLCIString("UserObjectPrefix", name.out());
    if (r < 0) return r;
    lcg::Ref<LCIValue> value;
    r = CreateLCIValue(kLcValueString, session.get(), value.out());
    if (r < 0) return r;
    lcg::Ref<LCIString> prefix;
    if (prefix_) {
        prefix_->AddRef();
        prefix.Attach(prefix_);
    } else {
        r = CreateLCIString("", prefix.out());
        if (r < 0) return r;
    }
    r = value->SetValueFromString(prefix.get());
    if (r < 0) return r;
    return options.Add(name.get(), value.get());
}

std::vector<LCGTypeDef*> LCCPPGenerator::PassNodes(bool classes) {
    // The nodes are gathered first: the iterators move the list's one
    // cursor, which an emitter must be free to use.
    std::vector<LCGTypeDef*> nodes;
    LCGLinkedList& definitions = parser_.GetDefinitions();
    if (!classes) {
        LCGEnumerationIterator it(definitions);
        for (LCGTypeDef* node = it.First(); node; node = it.Next()) nodes.push_back(node);
    } else {
        for (int32_t level = parser_.GetMaxLevel(); level >= 0; --level) {
            LCGClassLevelIterator it(definitions, level);
            for (LCGTypeDef* node = it.First(); node; node = it.Next()) nodes.push_back(node);
        }
    }
    return nodes;
}

int32_t LCCPPGenerator::EmitPass(std::ostream& out, LCGNameValueList& options, const char* emitterName,
                                 bool classes) {
    lcg::Ref<LCIString> name;
    int32_t r = CreateLCIString(emitterName, name.out());
    if (r < 0) return r;
    lcg::ClearEmitFailure();
    for (LCGTypeDef* node : PassNodes(classes)) {
        LCGEmitter* emitter = nullptr;
        node->GetEmitter(name.get(), &emitter);
        if (!emitter) continue;
        r = emitter->Emit(out, options);
        delete emitter;
        if (r < 0) lcg::RecordEmitFailure(r, lcg::TextOf(node->GetName()));
    }
    const lcg::EmitFailure& failed = lcg::LastEmitFailure();
    if (failed.result >= 0) return lcg::kOk;
    char text[512];
    std::snprintf(text, sizeof text, lcg::LoadText(lcg::kStrCannotGenerate).c_str(), failed.where.c_str(),
                  static_cast<unsigned>(failed.result));
    lcg::ShowError(text);
    return failed.result;
}

void LCCPPGenerator::WriteForwardDeclarations(std::ostream& out, LCGNameValueList& options) {
    std::string prefix;
    if (lcg::PrefixOf(options, &prefix) < 0) return;
    std::vector<LCGTypeDef*> nodes = PassNodes(true);
    for (LCGTypeDef* node : nodes) out << "class " << lcg::BoundedName(prefix + lcg::TextOf(node->GetName())) << ";\n";
    if (!nodes.empty()) out << "\n";
}

int32_t LCCPPGenerator::Generate() {
    if (!site_) return lcg::kFail;

    // Checks: a later failing check of the session or the selection
    // replaces the message; the paths are checked only when both passed.
    std::string message;
    bool sessionOk = false;
    {
        lcg::Ref<LCIGeneratorSession> session;
        sessionOk = site_->GetSession(session.out()) >= 0;
    }
    if (!sessionOk) message = lcg::LoadText(lcg::kStrNoSession);
    bool selected = HasClassNode(parser_.GetDefinitions());
    if (!selected) message = lcg::LoadText(lcg::kStrNoObjects);
    if (sessionOk && selected) {
        if (lcg::TextOf(headerPath_).empty()) {
            message = lcg::LoadText(lcg::kStrNoHeaderPath);
        } else if (buildBinary_ ? lcg::TextOf(binaryPath_).empty() : lcg::TextOf(sourcePath_).empty()) {
            message = lcg::LoadText(buildBinary_ ? lcg::kStrNoBinaryPath : lcg::kStrNoSourcePath);
        }
    }
    if (message.empty()) message = SupportFileProblem("header", lcg::TextOf(headerPath_));
    if (message.empty()) message = SupportFileProblem("source", lcg::TextOf(sourcePath_));
    // A name that cannot be a C++ identifier would give files that do not
    // compile: nothing is written.
    if (message.empty()) message = NameProblem();
    if (!message.empty()) {
        lcg::ShowError(message);
        return lcg::kFail;
    }

    site_->BeginGeneration(this);
    if (StopRequested(site_)) return lcg::kOk;
    SetStatus(lcg::LoadText(lcg::kStrCreatingLibraries).c_str());
    CreateDynamicLibraries();
    SetStatus(lcg::LoadText(lcg::kStrBeginning).c_str());

    int32_t r;
    {
        LCGNameValueList options;
        r = BuildOptions(options);
        if (r >= 0) {
            bool stopped = StopRequested(site_);
            if (!stopped) r = WriteHeaderFile(options);
            if (!stopped && r >= 0) {
                stopped = StopRequested(site_);
                if (!stopped) r = WriteSourceFile(options);
            }
            if (!stopped && r >= 0 && buildBinary_) {
                stopped = StopRequested(site_);
                if (!stopped) r = BuildBinaryTarget();
            }
        }
    }
    if (r >= 0) SetStatus(lcg::LoadText(lcg::kStrComplete).c_str());
    site_->EndGeneration(this);
    if (r >= 0) SetStatus(lcg::LoadText(lcg::kStrReady).c_str());
    return r;
}
