// The C++ emitters' fields, ownership and class names.
#include "cppgen/cpp_emitters.h"

namespace {

// Indexes of the emitter class names.
enum EmitterName { kEnumHeader, kClassHeader, kClassSource, kVarHeader, kVarSource, kScriptHeader, kScriptSource, kNameCount };

// The emitter class names, made on first use and released when the module
// unloads.
class EmitterNames {
public:
    // Slots whose name was never asked for are still null and are skipped. Only the table's own
    // references end here; those given out by Get belong to their callers.
    ~EmitterNames() {
        for (LCIString*& s : names_)
            if (s) s->Release();
    }
    // A new reference to name `index` (made from `text` on first use).
    int32_t Get(int index, const char* text, LCIString** out) {
        if (!out) return static_cast<int32_t>(0x80043C00u);
        // The slot is filled only after a successful creation, so a failure leaves it null, leaves
        // `out` untouched, and lets the next call try again. Once it is filled, `text` is ignored:
        // two classes sharing an index would both get the name asked for first.
        if (!names_[index]) {
            LCIString* made = nullptr;
            int32_t r = CreateLCIString(text, &made);
            if (r < 0) return r;
            // The creation's reference stays with the table, which is why the caller needs the
            // AddRef below; without it, the caller's Release would use up the table's reference.
            names_[index] = made;
        }
        *out = names_[index];
        (*out)->AddRef();
        return 0;
    }

private:
    LCIString* names_[kNameCount] = {};  // one reference each, or null before first use
};

EmitterNames& Names() {
    // Constructed on the first call, so the destructor is registered only if some emitter name was
    // asked for.
    static EmitterNames names;
    return names;
}

// Takes one reference for a field.
template <class T>
T* Keep(T* p) {
    // Null passes through, and the pointer is returned so that constructors can call this in their
    // initializer lists.
    if (p) p->AddRef();
    return p;
}

// Undoes one Keep. The caller's pointer isn't cleared, so this suits destructors, where the field
// isn't used again.
template <class T>
void Drop(T* p) {
    if (p) p->Release();
}

}  // namespace

LCCPPEnumerationHeaderEmitter::LCCPPEnumerationHeaderEmitter(LCIEnumerationDef* definition)
    : definition_(Keep(definition)) {}
LCCPPEnumerationHeaderEmitter::~LCCPPEnumerationHeaderEmitter() { Drop(definition_); }
int32_t LCCPPEnumerationHeaderEmitter::GetEmitterClassName(LCIString** name) {
    return Names().Get(kEnumHeader, "LCCPPEnumerationHeaderEmitter", name);
}

// Only the definition goes through Keep. The lists are stored as plain pointers, so the destructor
// must not release or delete them.
LCCPPClassEmitter::LCCPPClassEmitter(LCIClassDef* definition, LCGLinkedList* variables, LCGLinkedList* scripts,
                                     LCGLinkedList* others)
    : definition_(Keep(definition)), variables_(variables), scripts_(scripts), others_(others) {}
LCCPPClassEmitter::~LCCPPClassEmitter() { Drop(definition_); }

LCCPPClassHeaderEmitter::~LCCPPClassHeaderEmitter() = default;
int32_t LCCPPClassHeaderEmitter::GetEmitterClassName(LCIString** name) {
    return Names().Get(kClassHeader, "LCCPPClassHeaderEmitter", name);
}

LCCPPClassSourceEmitter::~LCCPPClassSourceEmitter() = default;
int32_t LCCPPClassSourceEmitter::GetEmitterClassName(LCIString** name) {
    return Names().Get(kClassSource, "LCCPPClassSourceEmitter", name);
}

LCCPPVariableEmitter::LCCPPVariableEmitter(LCIVariableDef* definition, LCIClassDef* owner)
    : definition_(Keep(definition)), owner_(Keep(owner)) {}
// Balances the two Keep calls of the constructor. The header and source emitters derived from this
// class add no fields, so their destructors leave the releasing to this one.
LCCPPVariableEmitter::~LCCPPVariableEmitter() {
    Drop(definition_);
    Drop(owner_);
}

LCCPPVariableHeaderEmitter::~LCCPPVariableHeaderEmitter() = default;
int32_t LCCPPVariableHeaderEmitter::GetEmitterClassName(LCIString** name) {
    return Names().Get(kVarHeader, "LCCPPVariableHeaderEmitter", name);
}

LCCPPVariableSourceEmitter::~LCCPPVariableSourceEmitter() = default;
int32_t LCCPPVariableSourceEmitter::GetEmitterClassName(LCIString** name) {
    return Names().Get(kVarSource, "LCCPPVariableSourceEmitter", name);
}

LCCPPScriptEmitter::LCCPPScriptEmitter(LCIScriptDef* definition, LCIClassDef* owner)
    : definition_(Keep(definition)), owner_(Keep(owner)) {}
// The owner is released separately because it has its own reference, independent of the script's.
LCCPPScriptEmitter::~LCCPPScriptEmitter() {
    Drop(definition_);
    Drop(owner_);
}

LCCPPScriptHeaderEmitter::~LCCPPScriptHeaderEmitter() = default;
int32_t LCCPPScriptHeaderEmitter::GetEmitterClassName(LCIString** name) {
    return Names().Get(kScriptHeader, "LCCPPScriptHeaderEmitter", name);
}

LCCPPScriptSourceEmitter::~LCCPPScriptSourceEmitter() = default;
int32_t LCCPPScriptSourceEmitter::GetEmitterClassName(LCIString** name) {
    return Names().Get(kScriptSource, "LCCPPScriptSourceEmitter", name);
}
