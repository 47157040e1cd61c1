// LCGParser: the framework's class-definition parser.
//
// It turns selected classes into the definition tree: for each selected
// class it walks the class, its ancestors, its variables and scripts and the
// types they use, and adds a node for every class and enumerated type that
// generated code needs, with the level at which it was met (0 for a selected
// class, one more for each ancestor or member step). The node factories and
// the type hooks are virtual; a language's parser overrides them. One node
// stands for one class: a class met again while it is being expanded ends
// that branch, and a node is appended only when no node of the same name and
// category is in the list yet (so a class referred to from deeper levels
// keeps its deepest node).
//
// Virtual operations are declared in slot order (0 to 4 are LCGOptions').
#ifndef LC_CPPGEN_PARSER_H
#define LC_CPPGEN_PARSER_H

#include <cstdint>

#include "cppgen/definitions.h"
#include "cppgen/name_table.h"
#include "cppgen/options.h"

class LCGParser : public LCGOptions {
public:
    LCGParser();

    // Takes the list and reads the three options from it.
    int32_t SetOptions(const LCGNameValueList& options) override;     // 0
    // CheckClass, then AddClassType at level 0.
    int32_t Parse(LCIClassDef* cls) override;                          // 1
    // Empties the tree and the options, resets the walk table.
    void Reset() override;                                             // 2
    ~LCGParser() override;                                             // 3
    virtual int32_t GetRepetitionFlag();                               // 5
    virtual void ClearRepetitionFlag();                                // 6
    virtual int32_t AddClassType(int32_t level, LCIClassDef* cls);     // 7
    virtual int32_t AddEnumeratedType(int32_t level, LCITypeDef* type);  // 8
    virtual int32_t AddSimpleType(int32_t level, LCITypeDef* type);    // 9
    virtual int32_t AddType(int32_t level, LCITypeDef* type);          // 10
    virtual int32_t CheckClass(LCIClassDef* cls);                      // 11
    virtual int32_t CheckAncestor(LCIClassDef* cls);                   // 12
    virtual int32_t CheckVisual(LCIClassDef* cls);                     // 13
    virtual int32_t CheckSimpleType(LCITypeDef* type);                 // 14
    virtual int32_t CheckEnumeratedType(LCITypeDef* type);             // 15
    virtual int32_t GetVariables(LCIClassDef* cls, LCIVariableDefList** list);  // 16
    virtual int32_t GetScripts(LCIClassDef* cls, LCIScriptDefList** list);      // 17
    virtual int32_t GetOtherMembers(LCIClassDef* cls, LCIUnknown** list);       // 18
    virtual int32_t BuildScriptNode(LCIScriptDef* script, LCIClassDef* owner, int32_t level, LCGScriptDef** node);        // 19
    virtual int32_t BuildVariableNode(LCIVariableDef* variable, LCIClassDef* owner, int32_t level, LCGVariableDef** node);  // 20
    virtual int32_t BuildClassNode(LCIClassDef* cls, int32_t level, LCGClassDef** node);                // 21
    virtual int32_t BuildEnumerationNode(LCITypeDef* type, int32_t level, LCGEnumerationDef** node);    // 22
    virtual int32_t BuildTypeNode(LCITypeDef* type, int32_t level, LCGTypeDef** node);                  // 23
    // Node factories; the framework's answer 0x80043C00.
    virtual int32_t CreateScriptNode(LCIScriptDef* script, LCIClassDef* owner, LCGScriptDef** node);          // 24
    virtual int32_t CreateVariableNode(LCIVariableDef* variable, LCIClassDef* owner, LCGVariableDef** node);  // 25
    virtual int32_t CreateClassNode(LCIClassDef* cls, int32_t level, LCGClassDef** node);                     // 26
    virtual int32_t CreateEnumerationNode(LCITypeDef* type, int32_t level, LCGEnumerationDef** node);         // 27
    virtual int32_t CreateTypeNode(LCITypeDef* type, int32_t level, LCGTypeDef** node);                       // 28

    // Names of the first classes of walks that met a class again.
    const LCGNameTable& GetRepetitionTable() const { return repetitions_; }

private:
    // Reads one number option of `name` into `field` when the list has it.
    void ReadOption(const char* name, int32_t* field);
    // Records a failure: sets the error text and answers 0x80043C00.
    int32_t Failure(const char* message);
    // Appends a new type-level node, or deletes it when the list cannot
    // take it.
    int32_t Append(LCGTypeDef* node);
    // Whether a script passes the filters of the first or second pass.
    int32_t ScriptWanted(LCIScriptDef* script, bool eventsAllowed, bool* wanted);

    int32_t collapseClassHierarchy_ = 0;       // option: walk to the first system ancestor
    int32_t includeEventsInScriptList_ = 0;    // option: take events as scripts
    int32_t allowVisualTypes_ = 0;             // option: let visual types through
    LCGNameTable walk_;                        // classes met while one member's types are expanded
    LCGNameTable repetitions_;                 // first class of each walk that met a class again
    int32_t repetitionFlag_ = 0;               // a class was met again
};

#endif
