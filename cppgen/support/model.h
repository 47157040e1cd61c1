// The classes of the application's libraries, as the support library's
// objects use them: read once from runcore's reflection of each library's
// class description (model.cpp, the one file that sees runcore's
// interfaces) into plain records.
#ifndef LC_CPPGEN_SUPPORT_MODEL_H
#define LC_CPPGEN_SUPPORT_MODEL_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lcgsupport {

// The type of a variable, argument or return value.
struct TypeModel {
    int32_t valueType = 0;             // LCValueType of the value; Array for an array
    int32_t elementType = 0;           // an array's element value type
    std::string className;             // class of an instance value or element
    std::vector<int32_t> upper;        // a bounded array's upper bounds (lower 1)
};

struct VariableModel {
    std::string name;
    TypeModel type;
    int32_t readAccess = 1;            // access codes, 1 public
    int32_t writeAccess = 1;
    int32_t passing = 1;               // an argument's passing mode
};

struct ScriptModel {
    std::string name;
    int32_t kind = 1;                  // 1 function, 2 event
    bool returns = false;              // has a return value
    TypeModel result;                  // its type
    std::vector<VariableModel> arguments;
};

struct ClassModel {
    std::string name;                  // run-time name
    std::string shortName;             // the name after a backquote and quotes
    const ClassModel* ancestor = nullptr;
    bool system = false;
    std::vector<VariableModel> variables;  // inherited first
    std::vector<ScriptModel> scripts;      // inherited first, re-scripts in place
};

class Model {
public:
    // Reads the class descriptions `texts`, each of which may use the
    // classes of the others; null with `error` set (and `failed`, when
    // given, the position of the text) when one does not load.
    static std::shared_ptr<const Model> Load(const std::vector<std::string>& texts, std::string* error,
                                             std::size_t* failed = nullptr);
    // The class named `name` (run-time or short name, case not counting).
    const ClassModel* Find(const std::string& name) const;
    // Whether `cls` is the class `name` or derives from it.
    static bool IsA(const ClassModel* cls, const std::string& name);

private:
    std::vector<std::unique_ptr<ClassModel>> classes_;  // every class of every library
};

}  // namespace lcgsupport

#endif
