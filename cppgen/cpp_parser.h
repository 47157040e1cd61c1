// LCCPPParser: the C++ language's class-definition parser.
//
// It creates the C++ nodes, names class nodes by their C++ class name,
// skips classes and enumerations that are already in the tree, and makes no
// node for simple types.
#ifndef LC_CPPGEN_CPP_PARSER_H
#define LC_CPPGEN_CPP_PARSER_H

#include <cstdint>

#include "cppgen/parser.h"

class LCCPPParser : public LCGParser {
public:
    LCCPPParser() = default;
    ~LCCPPParser() override;

    // 0 without a new node when a class of the same C++ class name is in
    // the tree; else the framework's walk.
    int32_t AddClassType(int32_t level, LCIClassDef* cls) override;
    // 0 without a new node when an enumeration of the same name is in the
    // tree; else the framework's.
    int32_t AddEnumeratedType(int32_t level, LCITypeDef* type) override;
    // Makes nothing; 0.
    int32_t AddSimpleType(int32_t level, LCITypeDef* type) override;

    int32_t CreateScriptNode(LCIScriptDef* script, LCIClassDef* owner, LCGScriptDef** node) override;
    int32_t CreateVariableNode(LCIVariableDef* variable, LCIClassDef* owner, LCGVariableDef** node) override;
    // A C++ class node, both of whose names are the C++ class name.
    int32_t CreateClassNode(LCIClassDef* cls, int32_t level, LCGClassDef** node) override;
    int32_t CreateEnumerationNode(LCITypeDef* type, int32_t level, LCGEnumerationDef** node) override;
    // No node: null and 0.
    int32_t CreateTypeNode(LCITypeDef* type, int32_t level, LCGTypeDef** node) override;
};

#endif
