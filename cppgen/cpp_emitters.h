// The C++ emitters: what each holds and its class name.
//
// A C++ node creates its emitter by class name (cpp_nodes.h); the caller
// runs Emit once and deletes it. Enumeration, variable and script emitters
// hold their definitions with one reference each; class emitters hold the
// class definition the same way and borrow the class node's three member
// lists (the node outlives the emitter). Emit writes the emitter's C++
// text to the stream and answers 0 or the first failing result: a run-time
// call's failure, 0x80043C00 for a missing definition or a failed write.
//
// Each emitter class keeps its own class name as a run-time string, made on
// first use and kept until the module unloads; GetEmitterClassName hands
// out a new reference to it (the caller releases it), or the creation's
// failure.
#ifndef LC_CPPGEN_CPP_EMITTERS_H
#define LC_CPPGEN_CPP_EMITTERS_H

#include <cstdint>

#include "cppgen/definitions.h"
#include "cppgen/linked_list.h"
#include "runcore/lcistring.h"
#include "runcore/reflection.h"

// Header text of one enumeration.
class LCCPPEnumerationHeaderEmitter : public LCGEmitter {
public:
    explicit LCCPPEnumerationHeaderEmitter(LCIEnumerationDef* definition);
    ~LCCPPEnumerationHeaderEmitter() override;
    static int32_t GetEmitterClassName(LCIString** name);
    int32_t Emit(std::ostream& stream, LCGNameValueList& options) override;

protected:
    LCIEnumerationDef* definition_;  // the enumeration, one reference
};

// Common fields of the class emitters.
class LCCPPClassEmitter : public LCGEmitter {
public:
    LCCPPClassEmitter(LCIClassDef* definition, LCGLinkedList* variables, LCGLinkedList* scripts,
                      LCGLinkedList* others);
    ~LCCPPClassEmitter() override;

protected:
    LCIClassDef* definition_;    // the class, one reference
    LCGLinkedList* variables_;   // the class node's variable nodes, borrowed
    LCGLinkedList* scripts_;     // the class node's script nodes, borrowed
    LCGLinkedList* others_;      // the class node's third member list, borrowed, not read
};

// Header text (class declaration) of one class.
class LCCPPClassHeaderEmitter : public LCCPPClassEmitter {
public:
    using LCCPPClassEmitter::LCCPPClassEmitter;
    ~LCCPPClassHeaderEmitter() override;
    static int32_t GetEmitterClassName(LCIString** name);
    int32_t Emit(std::ostream& stream, LCGNameValueList& options) override;
};

// Source text (class implementation) of one class.
class LCCPPClassSourceEmitter : public LCCPPClassEmitter {
public:
    using LCCPPClassEmitter::LCCPPClassEmitter;
    ~LCCPPClassSourceEmitter() override;
    static int32_t GetEmitterClassName(LCIString** name);
    int32_t Emit(std::ostream& stream, LCGNameValueList& options) override;
};

// Common fields of the variable emitters.
class LCCPPVariableEmitter : public LCGEmitter {
public:
    LCCPPVariableEmitter(LCIVariableDef* definition, LCIClassDef* owner);
    ~LCCPPVariableEmitter() override;

protected:
    LCIVariableDef* definition_;  // the variable, one reference
    LCIClassDef* owner_;          // the owning class, one reference
};

// Accessor declarations of one variable.
class LCCPPVariableHeaderEmitter : public LCCPPVariableEmitter {
public:
    using LCCPPVariableEmitter::LCCPPVariableEmitter;
    ~LCCPPVariableHeaderEmitter() override;
    static int32_t GetEmitterClassName(LCIString** name);
    int32_t Emit(std::ostream& stream, LCGNameValueList& options) override;
};

// Accessor bodies of one variable.
class LCCPPVariableSourceEmitter : public LCCPPVariableEmitter {
public:
    using LCCPPVariableEmitter::LCCPPVariableEmitter;
    ~LCCPPVariableSourceEmitter() override;
    static int32_t GetEmitterClassName(LCIString** name);
    int32_t Emit(std::ostream& stream, LCGNameValueList& options) override;
};

// Common fields of the script emitters.
class LCCPPScriptEmitter : public LCGEmitter {
public:
    LCCPPScriptEmitter(LCIScriptDef* definition, LCIClassDef* owner);
    ~LCCPPScriptEmitter() override;

protected:
    LCIScriptDef* definition_;  // the script, one reference
    LCIClassDef* owner_;        // the owning class, one reference
};

// Method declaration of one script.
class LCCPPScriptHeaderEmitter : public LCCPPScriptEmitter {
public:
    using LCCPPScriptEmitter::LCCPPScriptEmitter;
    ~LCCPPScriptHeaderEmitter() override;
    static int32_t GetEmitterClassName(LCIString** name);
    int32_t Emit(std::ostream& stream, LCGNameValueList& options) override;
};

// Method body of one script.
class LCCPPScriptSourceEmitter : public LCCPPScriptEmitter {
public:
    using LCCPPScriptEmitter::LCCPPScriptEmitter;
    ~LCCPPScriptSourceEmitter() override;
    static int32_t GetEmitterClassName(LCIString** name);
    int32_t Emit(std::ostream& stream, LCGNameValueList& options) override;
};

#endif
