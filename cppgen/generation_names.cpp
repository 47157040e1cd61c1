// The names check before generation: every name that the proxies write as
// a C++ identifier must be one, and names that share a C++ scope must
// differ. The first name that fails is reported; nothing is written then.
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "cppgen/cpp_identifiers.h"
#include "cppgen/generator.h"
#include "cppgen/generator_paths.h"
#include "cppgen/module.h"
#include "cppgen/results.h"
#include "cppgen/snippets_support.h"
#include "cppgen/type_names.h"

namespace {

// Finds the first name that the generated code cannot use.
class NameCheck {
public:
    static constexpr std::size_t kShownName = 64;  // bytes of a name that a message shows

    NameCheck(const std::string& prefix, const std::string& guard) : prefix_(prefix), guard_(guard) {}

    // Notes the function through which the source names the run-time class
    // of the proxy of `node`: another name of the files' scope, or a
    // member function, must not be it.
    void NamingFunction(LCGClassDef* node) {
        LCIClassDef* definition = node->GetClassDefinition();
        LCCPPTypeNameMapper mapper;
        LCIString* s = nullptr;
        std::string raw;
        if (!definition || lcg::TakeText(mapper.GetClassName(definition, &s), s, &raw) < 0) return;
        functions_.emplace("Get" + prefix_ + raw + "ClassName", Shown(raw));
        types_.emplace(prefix_ + raw, "the proxy of the class " + Shown(raw));
    }

    // The message for the first failing name, or empty.
    const std::string& Message() const { return message_; }

    void Enumeration(LCITypeDef* definition) {
        std::string name;
        if (!Name(definition, &name)) return;
        if (!Check("the enumeration " + Shown(name), name, true) || !Global("the enumeration " + Shown(name), name) ||
            !NotNaming("the enumeration " + Shown(name), name))
            return;
        types_.emplace(name, "the enumeration " + Shown(name));
        lcg::Ref<LCIEnumerationDef> enumeration;
        if (definition->QueryInterface(IID_LCIEnumerationDef, reinterpret_cast<void**>(enumeration.out())) < 0 ||
            !enumeration)
            return;
        int32_t count = 0;
        if (enumeration->GetItemCount(&count) < 0) return;
        for (int32_t i = 0; i < count && message_.empty(); ++i) {
            LCIString* s = nullptr;
            std::string item;
            if (lcg::TakeText(enumeration->GetItemName(i, &s), s, &item) < 0) return;
            const std::string what = "an item of the enumeration " + Shown(name);
            // The items of every enumeration share the scope of the file.
            if (!Check(what, item, true) || !Global(what, item) || !NotNaming(what, item)) return;
        }
    }

    void Class(LCGClassDef* node) {
        LCIClassDef* definition = node->GetClassDefinition();
        if (!definition) return;
        LCCPPTypeNameMapper mapper;
        LCIString* s = nullptr;
        std::string raw;
        if (lcg::TakeText(mapper.GetClassName(definition, &s), s, &raw) < 0) return;
        const std::string what = "the class " + Shown(raw);
        if (!Check(what, raw, true)) return;
        const std::string full = prefix_ + raw;
        if (full.size() > lcg::kMaxProxyName)
            return Fail(what, full, "is longer than " + std::to_string(lcg::kMaxProxyName) + " bytes");
        if (!Check(what, full, true) || !NotNaming(what, full)) return;
        if (!ClassType(definition)) return;
        auto global = globals_.find(full);
        if (global != globals_.end()) return Fail(what, full, "is also " + global->second);
        proxy_ = full;

        std::string runtime;
        if (!Name(definition, &runtime)) return;
        Members& own = members_[runtime];
        own = Members();
        const Members inherited = Inherited(definition);
        LCGLinkedList* variables = node->GetVariableList();
        for (void* v = variables->GetFirst(); v && message_.empty(); v = variables->GetNext())
            Variable(Shown(raw), static_cast<LCGVariableDef*>(v)->GetDefinition(), own, inherited);
        LCGLinkedList* scripts = node->GetScriptList();
        for (void* v = scripts->GetFirst(); v && message_.empty(); v = scripts->GetNext())
            Script(Shown(raw), static_cast<LCGScriptDef*>(v)->GetDefinition(), own, inherited);
    }

private:
    // The member functions of a proxy that its class's nodes give: the
    // accessors of its variables and the functions of its scripts, each
    // with what it stands for.
    struct Members {
        std::map<std::string, std::string> accessors;  // get_NAME and set_NAME, with the variable
        std::map<std::string, std::string> functions;  // script names, with the script
    };

    // The members of the proxies of the ancestors of `definition` whose
    // nodes were checked before it (the base classes come first).
    Members Inherited(LCIClassDef* definition) {
        Members all;
        lcg::Ref<LCIClassDef> ancestor;
        if (definition->GetAncestor(ancestor.out()) < 0) return all;
        for (int depth = 0; ancestor && depth < 1024; ++depth) {
            std::string name;
            if (!Name(ancestor.get(), &name)) break;
            auto found = members_.find(name);
            if (found != members_.end()) {
                all.accessors.insert(found->second.accessors.begin(), found->second.accessors.end());
                all.functions.insert(found->second.functions.begin(), found->second.functions.end());
            }
            lcg::Ref<LCIClassDef> next;
            if (ancestor->GetAncestor(next.out()) < 0) break;
            ancestor = std::move(next);
        }
        return all;
    }

    void Variable(const std::string& owner, LCIVariableDef* definition, Members& own, const Members& inherited) {
        std::string name;
        if (!definition || !Name(definition, &name)) return;
        const std::string what = "the variable " + owner + "." + Shown(name);
        if (Check(what, name) && lcg::IsBodyName(name)) Fail(what, name, "is a name of the generated code itself");
        // The accessors name their class, which a parameter of its name hides.
        if (name == proxy_) Fail(what, name, "is the name of its proxy class");
        // An accessor and a function of one name in a proxy and its bases
        // would overload or hide each other: a call would reach the other.
        int32_t read = 0, write = 0;
        if (message_.empty() && definition->GetReadAccess(&read) >= 0 && definition->GetWriteAccess(&write) >= 0) {
            for (const char* kind : {"get_", "set_"}) {
                if ((kind[0] == 'g' ? read : write) != kLcAccessPublic) continue;
                const std::string accessor = kind + name;
                auto function = inherited.functions.find(accessor);
                if (function != inherited.functions.end())
                    return Fail(what, name, "gives the accessor " + Shown(accessor) + ", which is also the function " +
                                                function->second);
                own.accessors.emplace(accessor, what);
            }
        }
        lcg::Ref<LCITypeDef> type;
        if (message_.empty() && definition->GetTypeInfo(type.out()) >= 0 && ClassType(type.get()))
            CppType(what, "type", type.get());
    }

    // A class-typed value is written with the proxy that the C++ name of
    // its class gives: two classes whose names give one C++ name (nested
    // classes of one inner name) would share a proxy. False when `type`
    // is such a second class.
    bool ClassType(LCITypeDef* type) {
        int32_t category = 0;
        if (!type || type->GetCategory(&category) < 0 || category != 2) return true;
        LCCPPTypeNameMapper mapper;
        LCIString* s = nullptr;
        std::string raw, runtime;
        if (lcg::TakeText(mapper.GetClassName(type, &s), s, &raw) < 0) return true;
        s = nullptr;
        if (lcg::TakeText(type->GetName(&s), s, &runtime) < 0) return true;
        auto seen = classes_.emplace(prefix_ + raw, runtime);
        if (seen.second || seen.first->second == runtime) return true;
        Fail("the class " + Shown(runtime), prefix_ + raw, "is also the proxy of the class " + Shown(seen.first->second));
        return false;
    }

    void Script(const std::string& owner, LCIScriptDef* definition, Members& own, const Members& inherited) {
        std::string name;
        if (!definition || !Name(definition, &name)) return;
        const std::string script = owner + "." + Shown(name);
        if (!Check("the function " + script, name)) return;
        using Accessors = const std::map<std::string, std::string>;
        for (Accessors* accessors : {static_cast<Accessors*>(&own.accessors), &inherited.accessors}) {
            auto accessor = accessors->find(name);
            if (accessor != accessors->end())
                return Fail("the function " + script, name, "is also the accessor of " + accessor->second);
        }
        own.functions.emplace(name, script);
        if (lcg::IsBodyName(name)) return Fail("the function " + script, name, "is a name of the generated code itself");
        if (lcg::IsBaseMember(name)) return Fail("the function " + script, name, "is a member of the proxies' base class");
        if (name == proxy_) return Fail("the function " + script, name, "is the name of its proxy class");
        if (!NotNaming("the function " + script, name)) return;
        // A member function hides a type of its name in the proxy's scope
        // and in those of the proxies derived from it.
        auto type = types_.find(name);
        if (type != types_.end()) return Fail("the function " + script, name, "is also the name of " + type->second);
        lcg::Ref<LCITypeDef> returned;
        if (definition->GetReturnType(returned.out()) >= 0 &&
            (!ClassType(returned.get()) || !CppType("the function " + script, "return type", returned.get())))
            return;
        lcg::Ref<LCIVariableDefList> args;
        if (definition->GetArgumentList(args.out()) < 0 || !args) return;
        // The arguments first: a parameter named like the type of a later
        // parameter (the return value's is the last) hides that type.
        std::vector<std::pair<std::string, lcg::Ref<LCITypeDef>>> list;
        lcg::Ref<LCIVariableDef> arg;
        for (int32_t r = args->GetFirst(arg.out()); r >= 0 && arg; r = args->GetNext(arg.out())) {
            std::string argName;
            if (!Name(arg.get(), &argName)) return;
            lcg::Ref<LCITypeDef> type;
            arg->GetTypeInfo(type.out());
            list.emplace_back(argName, std::move(type));
        }
        std::set<std::string> seen;
        for (std::size_t i = 0; i < list.size() && message_.empty(); ++i) {
            const std::string& argName = list[i].first;
            LCITypeDef* type = list[i].second.get();
            const std::string what = "an argument of " + script;
            if (!Check(what, argName)) return;
            if (lcg::IsBodyName(argName)) return Fail(what, argName, "is a name of the generated code itself");
            if (!seen.insert(argName).second) return Fail(what, argName, "is the name of another argument");
            for (std::size_t j = i + 1; j < list.size(); ++j)
                if (argName == WrittenType(list[j].second.get()))
                    return Fail(what, argName, "is the type of the argument " + Shown(list[j].first) + " after it");
            if (returned && argName == WrittenType(returned.get()))
                return Fail(what, argName, "is the type of the return value");
            if (type && (!ClassType(type) || !CppType("the argument " + Shown(argName) + " of " + script, "type", type)))
                return;
        }
    }

    // The name that the files write for values of a class (its proxy) or
    // an enumeration; empty for other types.
    std::string WrittenType(LCITypeDef* type) {
        int32_t category = 0;
        if (!type || type->GetCategory(&category) < 0) return std::string();
        LCIString* s = nullptr;
        std::string name;
        if (category == 1 && lcg::TakeText(type->GetName(&s), s, &name) >= 0) return name;
        LCCPPTypeNameMapper mapper;
        if (category == 2 && lcg::TakeText(mapper.GetClassName(type, &s), s, &name) >= 0) return prefix_ + name;
        return std::string();
    }

    // True when values of `type` have a C++ type (a built-in type such as
    // any has none): otherwise the files would hold a declaration without
    // its type, and the failure is kept. `role` says what the type is to
    // `what`.
    bool CppType(const std::string& what, const char* role, LCITypeDef* type) {
        LCCPPTypeNameMapper mapper;
        LCIString* s = nullptr;
        std::string cpp;
        if (!type || lcg::TakeText(mapper.GetTypeName(type, &s), s, &cpp) >= 0) return true;
        std::string name;
        if (!Name(type, &name)) return true;  // the emitters report that failure
        if (!message_.empty()) return false;
        std::vector<char> text(what.size() + name.size() + 512);
        std::snprintf(text.data(), text.size(), lcg::LoadText(lcg::kStrNoCppType).c_str(), what.c_str(), role,
                      Shown(name).c_str());
        message_ = text.data();
        return false;
    }

    // The run-time name of a definition; false when it cannot be had (the
    // emitters report that failure).
    template <class Definition>
    static bool Name(Definition* definition, std::string* name) {
        LCIString* s = nullptr;
        return lcg::TakeText(definition->GetName(&s), s, name) >= 0;
    }

    // True when no other name of the files' scope (an enumeration or an
    // item) is `name`, which then becomes one; otherwise the failure is kept.
    bool Global(const std::string& what, const std::string& name) {
        auto seen = globals_.emplace(name, what);
        if (seen.second) return true;
        Fail(what, name, "is also " + seen.first->second);
        return false;
    }

    // True when `name` can be an identifier; otherwise the failure is kept.
    // The header's include guard is a macro that every name meets.
    bool Check(const std::string& what, const std::string& name, bool global = false) {
        std::string problem = lcg::IdentifierProblem(name, global);
        if (problem.empty() && name == guard_) problem = "is the include guard of the header";
        if (problem.empty()) return true;
        Fail(what, name, problem);
        return false;
    }

    // True when `name` is not a function that names a proxy's class;
    // otherwise the failure is kept.
    bool NotNaming(const std::string& what, const std::string& name) {
        auto function = functions_.find(name);
        if (function == functions_.end()) return true;
        Fail(what, name, "is the function that names the class " + function->second + " in the source");
        return false;
    }

    // A name as a message shows it: a long one is cut after 64 bytes (at a
    // character start) and marked, so that the message still says why.
    static std::string Shown(const std::string& name) {
        if (name.size() <= kShownName) return name;
        std::size_t end = kShownName;
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
        return name.substr(0, end) + "...";
    }

    void Fail(const std::string& what, const std::string& name, const std::string& problem) {
        if (!message_.empty()) return;
        std::vector<char> text(what.size() + name.size() + problem.size() + 512);
        std::snprintf(text.data(), text.size(), lcg::LoadText(lcg::kStrNotAnIdentifier).c_str(), what.c_str(),
                      Shown(name).c_str(), problem.c_str());
        message_ = text.data();
    }

    std::string prefix_;                         // the class-name prefix
    std::string guard_;                          // the header's include guard
    std::map<std::string, std::string> functions_; // functions naming a proxy's class, with that class
    std::map<std::string, Members> members_;     // members of the proxies checked, by run-time class name
    std::map<std::string, std::string> types_;   // proxy classes and enumerations, with what each is
    std::string message_;                        // the first failure
    std::map<std::string, std::string> globals_; // enumerations and items met, with what each is
    std::string proxy_;                          // the proxy class whose members are checked
    std::map<std::string, std::string> classes_; // proxy class names met, with the run-time name of their class
};

}  // namespace

std::string LCCPPGenerator::NameProblem() {
    NameCheck check(lcg::TextOf(prefix_), lcg::GuardName(lcg::FileBaseName(lcg::TextOf(headerPath_))));
    for (LCGTypeDef* node : PassNodes(true)) check.NamingFunction(static_cast<LCGClassDef*>(node));
    for (LCGTypeDef* node : PassNodes(false))
        if (check.Message().empty()) check.Enumeration(node->GetDefinition());
    for (LCGTypeDef* node : PassNodes(true))
        if (check.Message().empty()) check.Class(static_cast<LCGClassDef*>(node));
    return check.Message();
}
