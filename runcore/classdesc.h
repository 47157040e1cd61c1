// Class descriptions: the stand-in's text form of a library of user objects,
// and the model that the reflection objects read (inner to runcore).
//
// Format. A description is a text of lines; '#' starts a comment that runs
// to the end of the line, and blank lines are skipped. Words are separated
// by blanks or tabs; the characters : ( ) [ ] , = stand alone.
//
//   library NAME                          name of the library (optional, once)
//   enum NAME                             an enumerated type, up to its end
//     item NAME = VALUE                   an item, VALUE a signed 32-bit number
//   end
//   [system] [visual] class NAME [: ANCESTOR]   a class, up to its end
//     var TYPE NAME[DIMS] [OPTIONS]       an instance variable
//     function TYPE NAME(ARGS) [OPTIONS]  a function the class scripts
//     event TYPE NAME(ARGS) [OPTIONS]     an event the class scripts
//   end
//
// NAME: any run of characters other than blanks and the stand-alone ones,
// so a nested class may read outer`inner. Type names (enumerations,
// classes and the built-in simple types) share one name space and are told
// apart without regard to letter case; a type may be used before the line
// that declares it. TYPE is a built-in simple type (boolean, character,
// integer, unsignedinteger, long, unsignedlong, real, double, decimal,
// string, date, time, datetime, blob, any), an enumeration or a class; for a
// script, "none" means no return value.
// DIMS: "[]" for an unbounded array, "[N]" or "[N,M,...]" for an array
// bounded 1..N in each dimension (N from 1); none for a scalar.
// ARGS: empty, or arguments separated by ',', each [ref|value|readonly]
// TYPE NAME[DIMS]; an argument is passed by value unless told otherwise.
// Variable options: public, protected or private sets both accesses
// (default public); read=ACCESS and write=ACCESS set one of them.
// Script options: public, protected or private (default public);
// system=NAME marks a system function; unscripted declares the script
// without scripting it in this class.
//
// Rules. A class without the system flag has an ancestor; a system class
// derives from nothing or from a system class; ancestor chains do not loop.
// A class that derives from a visual class is visual itself.
// Variable names are unique in a class, inherited ones included. A script
// whose name and argument types match an inherited one scripts that one
// again and must have its return type; two such scripts in one class are an
// error. Enumeration item names are unique in their enumeration.
//
// Any error stops the load with "line N: message"; nothing is kept.
#ifndef LC_RUNCORE_CLASSDESC_H
#define LC_RUNCORE_CLASSDESC_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lcrt {
namespace classdesc {

struct Type;

// A variable of a class, or an argument of a script.
struct Variable {
    std::string name;            // as written
    std::string typeName;        // as written, resolved into `type`
    const Type* type = nullptr;  // element type for an array
    int32_t arrayKind = 0;       // 0 scalar, 1 bounded, 2 unbounded
    std::vector<int32_t> upper;  // upper bound of each bounded dimension (lower is 1)
    int32_t readAccess = 1;      // access code of reading
    int32_t writeAccess = 1;     // access code of writing
    int32_t passing = 1;         // 0 by reference, 1 by value, 2 read-only
    int line = 0;                // line of the declaration
};

// A script as one class declares it.
struct Script {
    std::string name;                 // as written
    int32_t kind = 1;                 // 1 function, 2 event
    std::string returnName;           // as written ("none" for no value)
    const Type* returnType = nullptr; // the empty-named simple type for none
    std::vector<Variable> args;       // in order
    int32_t access = 1;               // access code
    std::string systemFunction;       // empty for an ordinary script
    bool scripted = true;             // false for an "unscripted" declaration
    std::string signature;            // "(" argument types ")" return type
    std::string key;                  // lower-case name and argument part: matches re-scripts
    int line = 0;                     // line of the declaration
};

// One entry of a class's script list.
struct ScriptEntry {
    const Script* script = nullptr;     // the declaration in force for the class
    const Type* declaring = nullptr;    // class that first declared the script
    bool locallyScripted = false;       // the class itself scripts it
};

// A type: built-in simple type, enumeration or class.
struct Type {
    std::string name;                    // as declared (built-ins in lower case)
    int32_t category = 0;                // 0 simple, 1 enumerated, 2 class
    bool system = false;                 // system type
    bool visual = false;                 // visual type
    int line = 0;                        // line of the declaration (0 for built-ins)
    std::vector<std::pair<std::string, int32_t>> items;  // enumeration items in order
    std::string ancestorName;            // class: as written, resolved into `ancestor`
    const Type* ancestor = nullptr;      // class: direct ancestor or null
    std::vector<Variable> ownVariables;  // class: declared by the class itself
    std::vector<Script> ownScripts;      // class: declared by the class itself
    std::vector<const Variable*> variables;   // class: inherited first, then own
    std::vector<ScriptEntry> scripts;         // class: inherited first, then own
};

// A loaded description.
struct Library {
    std::string name;                                 // from the library line, may be empty
    std::vector<std::unique_ptr<Type>> types;         // every type, built-ins first
    std::vector<const Type*> declared;                // enumerations and classes in order
    std::map<std::string, const Type*> byName;        // lower-case name to type
    const Type* noneType = nullptr;                   // the empty-named return type of "none"

    // The type named `name` without regard to letter case, or null.
    const Type* Find(const std::string& name) const;
};

// Reads a description. Returns the library, or null with `error` set to
// "line N: message".
std::shared_ptr<const Library> Read(const char* text, std::string* error);

}  // namespace classdesc
}  // namespace lcrt

#endif
