// What the emitters share besides the snippets: a writer of rows, the
// texts of run-time strings, the class-name prefix of the generation
// options, the proxy class name and the run of a class's member emitters.
#ifndef LC_CPPGEN_SNIPPETS_SUPPORT_H
#define LC_CPPGEN_SNIPPETS_SUPPORT_H

#include <cstdint>
#include <ostream>
#include <string>

#include "cppgen/linked_list.h"
#include "cppgen/name_value_list.h"
#include "cppgen/snippets.h"
#include "runcore/lcistring.h"
#include "runcore/reflection.h"

namespace lcg {

// Longest proxy class name: names are composed in 512-byte buffers.
constexpr size_t kMaxProxyName = 511;

// Writes generated text. Every row starts with the line-feed snippet; the
// pieces of a row follow with <<.
class TextOut {
public:
    explicit TextOut(std::ostream& stream) : stream_(stream), s_(LCCPPSnippets::Get()) {}
    // Starts a row: one line feed.
    TextOut& Row() {
        stream_ << s_.NewLine();
        return *this;
    }
    TextOut& operator<<(const char* text) {
        stream_ << text;
        return *this;
    }
    TextOut& operator<<(const std::string& text) {
        stream_ << text;
        return *this;
    }
    TextOut& operator<<(int32_t number) {
        stream_ << number;
        return *this;
    }
    // The snippets, for composing rows.
    const LCCPPSnippets& S() const { return s_; }
    // False once a write failed.
    bool Good() const { return static_cast<bool>(stream_); }

private:
    std::ostream& stream_;     // the output stream, borrowed
    const LCCPPSnippets& s_;   // the module's snippets
};

// Copies the text of `s` (which the caller keeps) into `text`; 0x80043C00
// for a null string, or the failure of GetValue.
int32_t TextOf(LCIString* s, std::string* text);

// Takes over `s` (a new reference that the call giving `got` stored,
// released here) and copies its text. `s` is taken by reference so that it
// is read only after that call ran, whatever the order in which the
// arguments are evaluated.
int32_t TakeText(int32_t got, LCIString*& s, std::string* text);

// The class-name prefix: the text of the option "UserObjectPrefix".
int32_t PrefixOf(LCGNameValueList& options, std::string* prefix);

// `name` cut to at most kMaxProxyName bytes, at a character boundary.
std::string BoundedName(const std::string& name);

// RAW (the C++ class name of `cls`) and FULL (prefix + RAW, bounded):
// prefix first, then RAW; the first failure is returned.
int32_t ProxyNames(LCGNameValueList& options, LCIClassDef* cls, std::string* prefix, std::string* raw,
                   std::string* full);

// Accessor of an emitter class's name.
using EmitterNameAccessor = int32_t (*)(LCIString**);

// The first emitter that failed since the last ClearEmitFailure: its
// result and what it was writing ("class" or "class.member"). A generation
// that writes text it could not complete fails with it.
struct EmitFailure {
    int32_t result = 0;   // 0 while nothing failed
    std::string where;    // the class, or the class and member, by name
};
const EmitFailure& LastEmitFailure();
void ClearEmitFailure();
// Records a failure unless an earlier one is recorded.
void RecordEmitFailure(int32_t result, const std::string& where);

// Which member list EmitMembers runs.
enum class MemberKind { kVariable, kScript };

// Runs, for every node of `nodes` in list order, the emitter named by
// `accessor` with the stream and options, and deletes it; nodes that yield
// no emitter are skipped. The first failing emitter's result is returned
// and recorded with `owner` (the class's name) and the member's name; the
// later members are still written.
int32_t EmitMembers(LCGLinkedList* nodes, MemberKind kind, EmitterNameAccessor accessor, const std::string& owner,
                    std::ostream& stream, LCGNameValueList& options);

// The result of an emitter: `result` when it already failed, 0x80043C00
// when a write failed, else 0.
int32_t Finish(int32_t result, const TextOut& out);

}  // namespace lcg

#endif
