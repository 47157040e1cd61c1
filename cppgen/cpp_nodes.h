// The C++ definition nodes: the framework nodes that hand out the C++
// emitters by emitter class name.
//
// GetEmitter compares the name with the class name of each emitter the node
// answers for (first the header emitter, then the source emitter) and
// creates the one that matches with the node's definitions. A name that
// matches none, a missing definition, a null name or a null out address
// give 0x80043C00 and leave the out address untouched; a failing comparison
// gives the comparison's result. The caller owns the emitter.
#ifndef LC_CPPGEN_CPP_NODES_H
#define LC_CPPGEN_CPP_NODES_H

#include <cstdint>

#include "cppgen/definitions.h"

// Answers "LCCPPEnumerationHeaderEmitter".
class LCCPPEnumerationDef : public LCGEnumerationDef {
public:
    LCCPPEnumerationDef(LCITypeDef* definition, int32_t level) : LCGEnumerationDef(definition, level) {}
    ~LCCPPEnumerationDef() override;
    int32_t GetEmitter(LCIString* emitterClassName, LCGEmitter** emitter) override;
};

// Answers "LCCPPClassHeaderEmitter" and "LCCPPClassSourceEmitter".
class LCCPPClassDef : public LCGClassDef {
public:
    LCCPPClassDef(LCIClassDef* definition, int32_t level) : LCGClassDef(definition, level) {}
    ~LCCPPClassDef() override;
    int32_t GetEmitter(LCIString* emitterClassName, LCGEmitter** emitter) override;
};

// Answers "LCCPPVariableHeaderEmitter" and "LCCPPVariableSourceEmitter".
class LCCPPVariableDef : public LCGVariableDef {
public:
    LCCPPVariableDef(LCIVariableDef* definition, LCIClassDef* owner) : LCGVariableDef(definition, owner) {}
    ~LCCPPVariableDef() override;
    int32_t GetEmitter(LCIString* emitterClassName, LCGEmitter** emitter) override;
};

// Answers "LCCPPScriptHeaderEmitter" and "LCCPPScriptSourceEmitter".
class LCCPPScriptDef : public LCGScriptDef {
public:
    LCCPPScriptDef(LCIScriptDef* definition, LCIClassDef* owner) : LCGScriptDef(definition, owner) {}
    ~LCCPPScriptDef() override;
    int32_t GetEmitter(LCIString* emitterClassName, LCGEmitter** emitter) override;
};

#endif
