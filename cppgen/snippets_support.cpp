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

// One emitter per node, made, run and deleted.
void EmitMembers(LCGLinkedList* nodes, EmitterNameAccessor accessor, std::ostream& stream,
                 LCGNameValueList& options) {
    if (!nodes) return;
    Ref<LCIString> emitterName;
    if (accessor(emitterName.out()) < 0 || !emitterName) return;
    for (void* p = nodes->GetFirst(); p; p = nodes->GetNext()) {
        LCGEmitter* emitter = nullptr;
        static_cast<LCGDefinition*>(p)->GetEmitter(emitterName.get(), &emitter);
        if (!emitter) continue;
        emitter->Emit(stream, options);
        delete emitter;
    }
}

int32_t Finish(int32_t result, const TextOut& out) {
    if (result < 0) return result;
    return out.Good() ? kOk : kFail;
}

}  // namespace lcg
