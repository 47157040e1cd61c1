// What the emitters share: string texts, the prefix option, proxy names
// and the member emitter runs.
#include "cppgen/snippets_support.h"

#include "cppgen/definitions.h"
#include "cppgen/results.h"
#include "cppgen/type_names.h"
#include "runcore/lcivalue.h"

namespace lcg {

// Copies a string's text.
int32_t TextOf(LCIString* s, std::string* text) {
    if (!s) return kFail;
    const char* chars = nullptr;
    int32_t r = s->GetValue(&chars);
    if (r < 0) return r;
    text->assign(chars ? chars : "");
    return kOk;
}

// Copies the text of a string just obtained and releases it.
int32_t TakeText(int32_t got, LCIString*& s, std::string* text) {
    Ref<LCIString> held(s);
    s = nullptr;
    if (got < 0) return got;
    return TextOf(held.get(), text);
}

// Looks the prefix up by name and reads its value as text.
int32_t PrefixOf(LCGNameValueList& options, std::string* prefix) {
    Ref<LCIString> name;
    int32_t r = CreateLCIString("UserObjectPrefix", name.out());
    if (r < 0) return r;
    if (!name) return kFail;
    Ref<LCIValue> value;
    r = options.Find(name.get(), value.out());
    if (r < 0) return r;
    if (!value) return kFail;
    LCIString* text = nullptr;
    r = value->GetValueAsString(&text);
    return TakeText(r, text, prefix);
}

// Cuts at the last character start that leaves at most the limit.
std::string BoundedName(const std::string& name) {
    if (name.size() <= kMaxProxyName) return name;
    size_t end = kMaxProxyName;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

// Prefix, then RAW through the C++ type-name mapper.
int32_t ProxyNames(LCGNameValueList& options, LCIClassDef* cls, std::string* prefix, std::string* raw,
                   std::string* full) {
    int32_t r = PrefixOf(options, prefix);
    if (r < 0) return r;
    LCCPPTypeNameMapper mapper;
    LCIString* name = nullptr;
    r = mapper.GetClassName(cls, &name);
    r = TakeText(r, name, raw);
    if (r < 0) return r;
    *full = BoundedName(*prefix + *raw);
    return kOk;
}

namespace {

EmitFailure g_emitFailure;  // the module's one generation runs on the host's thread

// The run-time name of a member node, or "?" when it has none.
std::string MemberName(void* node, MemberKind kind) {
    LCIString* name = nullptr;
    int32_t r = kind == MemberKind::kVariable
                    ? static_cast<LCGVariableDef*>(node)->GetDefinition()->GetName(&name)
                    : static_cast<LCGScriptDef*>(node)->GetDefinition()->GetName(&name);
    std::string text;
    if (TakeText(r, name, &text) < 0 || text.empty()) return "?";
    return text;
}

}  // namespace

const EmitFailure& LastEmitFailure() { return g_emitFailure; }

void ClearEmitFailure() { g_emitFailure = EmitFailure(); }

void RecordEmitFailure(int32_t result, const std::string& where) {
    if (g_emitFailure.result < 0 || result >= 0) return;
    g_emitFailure.result = result;
    g_emitFailure.where = where;
}

// One emitter per node, made, run and deleted.
int32_t EmitMembers(LCGLinkedList* nodes, MemberKind kind, EmitterNameAccessor accessor, const std::string& owner,
                    std::ostream& stream, LCGNameValueList& options) {
    if (!nodes) return kOk;
    Ref<LCIString> emitterName;
    int32_t r = accessor(emitterName.out());
    if (r < 0 || !emitterName) return r < 0 ? r : kFail;
    int32_t first = kOk;
    for (void* p = nodes->GetFirst(); p; p = nodes->GetNext()) {
        LCGEmitter* emitter = nullptr;
        static_cast<LCGDefinition*>(p)->GetEmitter(emitterName.get(), &emitter);
        if (!emitter) continue;
        r = emitter->Emit(stream, options);
        delete emitter;
        if (r < 0 && first >= 0) {
            first = r;
            RecordEmitFailure(r, owner + "." + MemberName(p, kind));
        }
    }
    return first;
}

int32_t Finish(int32_t result, const TextOut& out) {
    if (result < 0) return result;
    return out.Good() ? kOk : kFail;
}

}  // namespace lcg
