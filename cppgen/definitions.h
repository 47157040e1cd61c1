// Definition nodes of the generator framework and the emitter base.
//
// The parser turns reflection objects into a tree of nodes: its definition
// list holds type-level nodes (enumerations, kind 1, and classes, kind 2),
// and each class node holds the nodes of its variables and scripts. Nodes
// hold their run-time objects with one reference each, released when a
// field is replaced or the node is destroyed. A class node owns its member
// nodes. Virtual operations are declared in their slot order.
#ifndef LC_CPPGEN_DEFINITIONS_H
#define LC_CPPGEN_DEFINITIONS_H

#include <cstdint>
#include <ostream>

#include "cppgen/linked_list.h"
#include "cppgen/name_value_list.h"
#include "runcore/lcistring.h"
#include "runcore/reflection.h"

// Base of every emitter: writes one node's text. Made by a node's
// GetEmitter, used for one Emit and deleted by the caller.
class LCGEmitter {
public:
    LCGEmitter() = default;
    LCGEmitter(const LCGEmitter&) = delete;
    LCGEmitter& operator=(const LCGEmitter&) = delete;
    virtual ~LCGEmitter();                                                // 0
    // Writes the text to `stream` with the generation options; the base
    // writes nothing and answers 0x80043C00.
    virtual int32_t Emit(std::ostream& stream, LCGNameValueList& options);  // 1
};

// Base of every node.
class LCGDefinition {
public:
    LCGDefinition() = default;
    LCGDefinition(const LCGDefinition&) = delete;
    LCGDefinition& operator=(const LCGDefinition&) = delete;
    virtual ~LCGDefinition();                                              // 0
    // The emitter named by its class name; the base answers 0x80043C00 and
    // writes nothing.
    virtual int32_t GetEmitter(LCIString* emitterClassName, LCGEmitter** emitter);  // 1
};

// Base of the type-level nodes.
class LCGTypeDef : public LCGDefinition {
public:
    // Starts empty and calls Assign.
    LCGTypeDef(LCITypeDef* definition, int32_t level, int32_t kind);
    ~LCGTypeDef() override;                                    // 0
    virtual LCITypeDef* GetDefinition();                       // 2: no new reference
    virtual int32_t GetLevel();                                // 3
    virtual int32_t GetKind();                                 // 4
    virtual LCIString* GetName();                              // 5: no new reference
    virtual int32_t SetName(LCIString* name);                  // 6: 0
    virtual LCIString* GetAlternateName();                     // 7: no new reference
    virtual int32_t SetAlternateName(LCIString* name);         // 8: 0
    // Releases the old definition and names, stores the three values and,
    // for a definition, fills both names from its own name (null when it
    // gives none).
    virtual void Assign(LCITypeDef* definition, int32_t level, int32_t kind);  // 9

private:
    LCITypeDef* definition_ = nullptr;      // the run-time type (a class's LCIClassDef), one reference
    int32_t level_ = 0;                     // nesting depth at which the parser met the type
    int32_t kind_ = 0;                      // 1 enumeration, 2 class
    LCIString* name_ = nullptr;             // node name, one reference
    LCIString* alternateName_ = nullptr;    // alternate name, one reference
};

// An enumerated type met by the parser.
class LCGEnumerationDef : public LCGTypeDef {
public:
    LCGEnumerationDef(LCITypeDef* definition, int32_t level);
    ~LCGEnumerationDef() override;
    virtual LCITypeDef* GetEnumerationDefinition();                    // 10: GetDefinition
    virtual void OnConstruct(LCITypeDef* definition, int32_t level);   // 11: hook, does nothing
};

class LCGVariableDef;
class LCGScriptDef;

// A class met by the parser, with its member nodes.
class LCGClassDef : public LCGTypeDef {
public:
    LCGClassDef(LCIClassDef* definition, int32_t level);
    // Deletes every member node, then the lists.
    ~LCGClassDef() override;
    virtual LCIClassDef* GetClassDefinition();                        // 10: GetDefinition
    virtual int32_t AddVariable(LCGVariableDef* node);                 // 11: the list's result
    virtual int32_t AddScript(LCGScriptDef* node);                     // 12
    virtual int32_t AddOtherMember(LCGDefinition* node);               // 13
    virtual void OnConstruct(LCIClassDef* definition, int32_t level);  // 14: hook, does nothing

    // The member lists (nodes owned by this node).
    LCGLinkedList* GetVariableList() { return &variables_; }
    LCGLinkedList* GetScriptList() { return &scripts_; }
    LCGLinkedList* GetOtherMemberList() { return &others_; }

private:
    // Deletes every node of `list` and empties it.
    static void DeleteMembers(LCGLinkedList& list);

    LCGLinkedList variables_;  // LCGVariableDef* nodes
    LCGLinkedList scripts_;    // LCGScriptDef* nodes
    LCGLinkedList others_;     // LCGDefinition* nodes; the parser adds none
};

// A variable of a class.
class LCGVariableDef : public LCGDefinition {
public:
    LCGVariableDef(LCIVariableDef* definition, LCIClassDef* owner);
    ~LCGVariableDef() override;
    virtual LCIVariableDef* GetDefinition();                          // 2: no new reference
    virtual LCIClassDef* GetOwnerDefinition();                        // 3: no new reference
    virtual void Assign(LCIVariableDef* definition, LCIClassDef* owner);  // 4

private:
    LCIVariableDef* definition_ = nullptr;  // the variable, one reference
    LCIClassDef* owner_ = nullptr;          // class owning it, one reference
};

// A script of a class.
class LCGScriptDef : public LCGDefinition {
public:
    LCGScriptDef(LCIScriptDef* definition, LCIClassDef* owner);
    ~LCGScriptDef() override;
    virtual LCIScriptDef* GetDefinition();                            // 2
    virtual LCIClassDef* GetOwnerDefinition();                        // 3
    virtual void Assign(LCIScriptDef* definition, LCIClassDef* owner);    // 4

private:
    LCIScriptDef* definition_ = nullptr;  // the script, one reference
    LCIClassDef* owner_ = nullptr;        // class owning it, one reference
};

#endif
