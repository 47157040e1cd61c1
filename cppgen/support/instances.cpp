// Sessions, instances and script bodies of the support library.
#include <fstream>
#include <map>
#include <new>
#include <sstream>

#include "model.h"
#include "objects.h"

namespace lcgsupport {

namespace {

// A registered script body.
struct Body {
    // The function that carries out the script; FindBody's callers reach it only through a
    // registered entry.
    LCScriptBody run = nullptr;
    // Handed back unchanged to the function on each run. Only the pointer is stored, so what it
    // points to must outlive the registration.
    void* context = nullptr;
};

// The map is built on the first call, so a registration made while other static objects are still
// being initialized finds it ready.
std::map<std::string, Body>& Bodies() {
    static std::map<std::string, Body> bodies;  // "class.script", lower case
    return bodies;
}

// The body for `script` of `cls` or of its nearest ancestor that has one.
const Body* FindBody(const ClassModel* cls, const std::string& script) {
    // The walk starts at the instance's own class, so a body registered for a descendant overrides
    // its ancestor's. The result points into the map and stays valid until that key is erased.
    for (; cls; cls = cls->ancestor) {
        auto it = Bodies().find(Lower(cls->name) + "." + Lower(script));
        // The full class name is tried first; the short name counts only when the full one has no
        // entry for this script.
        if (it == Bodies().end()) it = Bodies().find(Lower(cls->shortName) + "." + Lower(script));
        if (it != Bodies().end()) return &it->second;
    }
    return nullptr;
}

// Whether `value` fits a variable or argument of `type`.
bool Fits(LCIValue* value, const TypeModel& type) {
    LCValueType have = LCValueTypeAny;
    // A missing value object never fits, not even a variable of type Any.
    if (!value || FAILED(value->GetValueType(&have))) return false;
    LCValueType want = static_cast<LCValueType>(type.valueType);
    if (want == LCValueTypeAny) return true;
    // Any number type fits any other, so this must come before the exact comparison below. Only
    // the types are compared, not whether the number is in range.
    if (IsNumberType(want)) return IsNumberType(have);
    if (have != want) return false;
    if (want == LCValueTypeArray) {
        // An array variable or argument keeps the shape it is declared with.
        Ref<LCIArray> array;
        // A null array value fails the getter and so does not fit.
        return SUCCEEDED(value->GetValueAsArray(array.out())) && ArrayHasShape(array.get(), type.upper);
    }
    if (want != LCValueTypeInstance) return true;
    Ref<LCIInstance> instance;
    if (FAILED(value->GetValueAsInstance(instance.out()))) return false;
    LCBOOL is = LCFALSE;
    // A null instance fits every class; a real one must be of the declared class or derive from
    // it.
    return !instance || (SUCCEEDED(instance->IsA(type.className.c_str(), &is)) && is);
}

// A copy of `value` converted to `type` (an array's elements too; an array
// declared without bounds stays one that grows).
LCRESULT Converted(LCIValue* value, const TypeModel& type, LCISession* session, LCIValue** out) {
    // Empty upper bounds on a declared array mean that it has none, the same rule DefaultOf
    // follows when it builds one.
    const bool growing = type.valueType == LCValueTypeArray && type.upper.empty();
    LCValueType want = static_cast<LCValueType>(type.valueType);
    // A variable of type Any has no type of its own to convert to, so the copy takes the type the
    // value already has.
    if (want == LCValueTypeAny) {
        LCValueType have = LCValueTypeAny;
        value->GetValueType(&have);
        want = have;
    }
    if (want != LCValueTypeArray) return ConvertValue(value, want, session, out);
    Ref<LCIArray> array, copy;
    // From here each step runs only if the ones before it succeeded, and r keeps the first
    // failure. The array is copied first and then wrapped in a new value, so the result does not
    // share its array with the source.
    LCRESULT r = value->GetValueAsArray(array.out());
    if (SUCCEEDED(r)) r = CopyArray(array.get(), static_cast<LCValueType>(type.elementType), growing, copy.out());
    Ref<LCIValue> made;
    if (SUCCEEDED(r)) r = CreateLCIValue(LCValueTypeArray, session, made.out());
    if (SUCCEEDED(r)) r = made->SetValueFromArray(copy.get());
    // The caller's pointer is written only once everything has worked; Detach passes it the
    // reference.
    if (SUCCEEDED(r)) *out = made.Detach();
    return r;
}

// The default value of a fresh variable of `type`.
LCRESULT DefaultOf(const TypeModel& type, LCISession* session, LCIValue** out) {
    if (type.valueType != LCValueTypeArray)
        return CreateDefaultValue(static_cast<LCValueType>(type.valueType), session, out);
    Ref<LCIArrayBoundsList> bounds;
    LCRESULT r = CreateLCIArrayBoundsList(bounds.out());
    // Each declared dimension starts at 1: upper bounds 3 and 4 give 1 to 3 and 1 to 4. With no
    // upper bounds the list stays empty, which makes an array that grows.
    for (LCLONG upper : type.upper)
        if (SUCCEEDED(r)) r = bounds->Add(1, upper);
    Ref<LCIArray> array;
    if (SUCCEEDED(r))
        r = MakeArray(static_cast<LCValueType>(type.elementType), type.className, bounds.get(), session, array.out());
    Ref<LCIValue> value;
    if (SUCCEEDED(r)) r = CreateLCIValue(LCValueTypeArray, session, value.out());
    if (SUCCEEDED(r)) r = value->SetValueFromArray(array.get());
    if (SUCCEEDED(r)) *out = value.Detach();
    return r;
}

// Stores a new exception with `text`; the failure result.
LCRESULT Raise(LCIException** exception, const std::string& text) {
    // Whether the exception could be made is not checked: the call being reported fails either
    // way, with or without a description.
    if (exception) CreateLCIException(text.c_str(), exception);
    return LCRESULT_FAIL;
}

class SessionObj final : public Counted<LCISession> {
public:
    explicit SessionObj(std::shared_ptr<const Model> model) : model_(std::move(model)) {}
    LCRESULT CreateInstance(LCIString* className, LCIInstance** out) override {
        if (!out) return LCRESULT_FAIL;
        *out = nullptr;
        // The caller's pointer was cleared just before, so an unknown or null class name leaves it
        // null.
        const ClassModel* cls = className ? model_->Find(TextOf(className)) : nullptr;
        if (!cls) return LCRESULT_FAIL;
        return CreateInstanceOf(this, cls, out);
    }
    // Lent, and valid only while the session lives.
    const Model* GetModel() const { return model_.get(); }

private:
    const LCIID& Id() const override { return IID_LCISession; }
    std::shared_ptr<const Model> model_;  // the classes of the session's libraries
};

// One run-time instance. Its values sit in the same order as the class's variables, so one index
// serves both lists. Its reference to the session keeps the model, and with it the class
// description, alive.
class InstanceObj final : public Counted<LCIInstance> {
public:
    InstanceObj(LCISession* session, const ClassModel* cls) : session_(Hold(session)), class_(cls) {}

    // Must succeed before the instance is used, because the constructor leaves the property list
    // empty and cannot report a failure. It stops at the first variable that gets no default.
    LCRESULT Init() {
        properties_.resize(class_->variables.size());
        for (std::size_t i = 0; i < properties_.size(); ++i) {
            LCRESULT r = DefaultOf(class_->variables[i].type, session_.get(), properties_[i].out());
            if (FAILED(r)) return r;
        }
        return LCRESULT_OK;
    }

    LCRESULT GetSession(LCISession** session) override {
        if (!session) return LCRESULT_FAIL;
        *session = Share(session_);
        return session_ ? LCRESULT_OK : LCRESULT_FAIL;
    }
    LCRESULT GetClassName(LCIString** name) override { return CreateLCIString(class_->name.c_str(), name); }
    LCRESULT IsA(const LCCHAR* className, LCBOOL* flag) override {
        if (!className || !flag) return LCRESULT_FAIL;
        *flag = Model::IsA(class_, className) ? LCTRUE : LCFALSE;
        return LCRESULT_OK;
    }
    LCRESULT GetProperty(LCIString* name, LCIValue** value) override {
        if (!value) return LCRESULT_FAIL;
        *value = nullptr;
        int index = Find(name);
        if (index < 0) return LCRESULT_FAIL;
        // The caller gets a converted copy, so changing it does not change the property;
        // SetProperty is needed to store it back.
        return Converted(properties_[index].get(), class_->variables[index].type, session_.get(), value);
    }
    LCRESULT SetProperty(LCIString* name, LCIValue* value) override {
        int index = Find(name);
        if (index < 0 || !Fits(value, class_->variables[index].type)) return LCRESULT_FAIL;
        Ref<LCIValue> stored;
        // The new value is built on the side and moved in only on success, so a failed conversion
        // leaves the old value in place.
        LCRESULT r = Converted(value, class_->variables[index].type, session_.get(), stored.out());
        if (SUCCEEDED(r)) properties_[index] = std::move(stored);
        return r;
    }
    LCRESULT DoMethod(LCIString* name, LCIArgument** arguments, LCINDEX count, LCIValue** result,
                      LCIException** exception, LCINDEX* badArgument) override;
    LCRESULT TriggerEvent(LCIString* name, LCIValue** arguments, LCINDEX count) override;

    // Runs the body of `script` with `values`; `result` for its return value.
    LCRESULT Run(const ScriptModel& script, std::vector<LCIValue*>& values, LCIValue* result,
                 LCIException** exception);

private:
    const LCIID& Id() const override { return IID_LCIInstance; }

    // Position of the variable in both lists, or -1. Names are compared in lower case and the
    // first match wins.
    int Find(LCIString* name) const {
        const std::string wanted = Lower(TextOf(name));
        for (std::size_t i = 0; i < class_->variables.size(); ++i)
            if (Lower(class_->variables[i].name) == wanted) return static_cast<int>(i);
        return -1;
    }
    // A kind of 0 accepts scripts of every kind. Only the class's own script list is searched;
    // unlike FindBody, this does not climb to the ancestors.
    const ScriptModel* FindScript(const std::string& name, LCINDEX count, int kind) const {
        const std::string wanted = Lower(name);
        for (const ScriptModel& s : class_->scripts)
            if (Lower(s.name) == wanted && static_cast<LCINDEX>(s.arguments.size()) == count &&
                (kind == 0 || s.kind == kind))
                return &s;
        return nullptr;
    }
    // The script a call names: of the overloads with that name and number
    // of arguments, the first that every argument's value fits, else the
    // first of them (whose check then reports the argument that does not).
    const ScriptModel* FindCall(const std::string& name, LCIArgument** arguments, LCINDEX count) const {
        // Null only when no script has this name and argument count, in which case the loop below
        // finds nothing either.
        const ScriptModel* first = FindScript(name, count, 0);
        const std::string wanted = Lower(name);
        for (const ScriptModel& s : class_->scripts) {
            if (Lower(s.name) != wanted || static_cast<LCINDEX>(s.arguments.size()) != count) continue;
            bool fits = true;
            // With overloads taking a string and a long, a call passing a short skips the first,
            // whose type differs, and picks the second, because both are numbers.
            for (LCINDEX i = 0; fits && i < count; ++i) {
                Ref<LCIValue> value;
                // A null argument entry counts as not fitting, so it is never dereferenced here.
                fits = arguments[i] && SUCCEEDED(arguments[i]->GetValue(value.out())) &&
                       Fits(value.get(), s.arguments[i].type);
            }
            if (fits) return &s;
        }
        return first;
    }

    Ref<LCISession> session_;              // the session that made the instance
    const ClassModel* class_;              // its class, kept alive by the session's model
    std::vector<Ref<LCIValue>> properties_;  // one value per variable of the class
};

LCRESULT InstanceObj::Run(const ScriptModel& script, std::vector<LCIValue*>& values, LCIValue* result,
                          LCIException** exception) {
    // The search starts from the instance's class, not from the class that declared the script, so
    // a descendant's body is found first.
    const Body* body = FindBody(class_, script.name);
    if (!body) return Raise(exception, script.name + " of " + class_->name + " has no script body in this run-time");
    Ref<LCIString> error;
    // The body gets a null pointer rather than the data of an empty vector when there are no
    // arguments.
    LCRESULT r = body->run(body->context, this, values.empty() ? nullptr : values.data(),
                           static_cast<LCINDEX>(values.size()), result, error.out());
    // The body's own error text is preferred; without one the message only names the script. Text
    // left by a body that succeeds is dropped.
    if (FAILED(r)) return Raise(exception, error ? TextOf(error.get()) : script.name + " failed");
    return r;
}

LCRESULT InstanceObj::DoMethod(LCIString* name, LCIArgument** arguments, LCINDEX count, LCIValue** result,
                               LCIException** exception, LCINDEX* badArgument) {
    // Both outputs are reset before any check, so an early return leaves no stale exception or
    // position behind.
    if (exception) *exception = nullptr;
    if (badArgument) *badArgument = -1;
    if (!name || count < 0 || (count > 0 && !arguments)) return Raise(exception, "bad call");
    const ScriptModel* script = FindCall(TextOf(name), arguments, count);
    if (!script)
        return Raise(exception, class_->name + " has no script " + TextOf(name) + " taking " + std::to_string(count) +
                                    " arguments");
    // A by-reference argument's value is the caller's; every other one is
    // a copy the script may change freely.
    std::vector<Ref<LCIValue>> held(count);
    // Borrowed pointers into held, which owns the references and must therefore outlive the call
    // to Run.
    std::vector<LCIValue*> values(count);
    for (LCINDEX i = 0; i < count; ++i) {
        Ref<LCIValue> value;
        LCArgCallConvention convention = LCArgCallConventionByValue;
        // The fit is tested again because FindCall may return an overload that does not fit, just
        // so that the offending argument is reported here.
        if (!arguments[i] || FAILED(arguments[i]->GetValue(value.out())) ||
            FAILED(arguments[i]->GetConvention(&convention)) || !Fits(value.get(), script->arguments[i].type)) {
            // The position counts from 0 and the message from 1: a refused second argument gives 1
            // here and "argument 2" in the text.
            if (badArgument) *badArgument = i;
            return Raise(exception, "argument " + std::to_string(i + 1) + " of " + script->name + " does not fit");
        }
        // A by-reference value is passed as it is, without conversion, so a short given for a long
        // argument reaches the body as a short. By-value and read-only arguments are both copied
        // and converted.
        if (convention == LCArgCallConventionByReference)
            held[i] = std::move(value);
        else if (FAILED(Converted(value.get(), script->arguments[i].type, session_.get(), held[i].out())))
            return Raise(exception, "argument " + std::to_string(i + 1) + " of " + script->name + " cannot be copied");
        values[i] = held[i].get();
    }
    Ref<LCIValue> ret;
    if (script->returns) {
        // A value supplied by the caller is filled in place. Otherwise a default is made, even
        // when the caller wants no result, so the body of a returning script has a value to write
        // to.
        if (result && *result)
            ret = Hold(*result);
        else if (FAILED(DefaultOf(script->result, session_.get(), ret.out())))
            return Raise(exception, "no return value for " + script->name);
    }
    LCRESULT r = Run(*script, values, ret.get(), exception);
    // Only a value made here is handed over. One the caller supplied already holds the result, and
    // after a failure nothing is handed out.
    if (SUCCEEDED(r) && result && !*result) *result = ret.Detach();
    return r;
}

LCRESULT InstanceObj::TriggerEvent(LCIString* name, LCIValue** arguments, LCINDEX count) {
    if (!name || count < 0 || (count > 0 && !arguments)) return LCRESULT_FAIL;
    const ScriptModel* event = FindScript(TextOf(name), count, 2);
    // An event that is not declared with this many arguments, or has no body, counts as success.
    // Without the body check, Run would report a failure.
    if (!event || !FindBody(class_, event->name)) return LCRESULT_OK;
    // The caller's values are passed on without copies, so changes the body makes to them are
    // visible to the caller.
    std::vector<LCIValue*> values(arguments, arguments + count);
    Ref<LCIValue> ret;
    if (event->returns && FAILED(DefaultOf(event->result, session_.get(), ret.out()))) return LCRESULT_FAIL;
    Ref<LCIException> ignored;
    // The description of a failure is released here; the caller sees only the result code.
    return Run(*event, values, ret.get(), ignored.out());
}

// The application's libraries and its master session.
struct Application {
    std::string libraries;          // entries separated by ';'
    Ref<LCISession> master;         // opened on first use
    std::string error;              // why it could not be opened
};

// Built on first call, because LCSetApplication runs before the program starts, when a global
// object in this file might not be constructed yet.
Application& App() {
    static Application app;
    return app;
}

// Reads every library of `list` and opens a session over their classes.
LCRESULT OpenSession(const std::string& list, LCISession** out, std::string* error) {
    // Both lists grow together, one entry per library, because the failed index from loading the
    // texts is used to look up the path.
    std::vector<std::string> texts, paths;
    std::stringstream entries(list);
    std::string path;
    while (std::getline(entries, path, ';')) {
        // Empty entries are skipped before either list grows: "a.lcd;;b.lcd" gives two paths, and
        // a failed index of 1 names b.lcd.
        if (path.empty()) continue;
        paths.push_back(path);
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        // Inserting a stream buffer fails when it yields no characters, so an empty file is
        // reported here just like one that cannot be opened.
        if (!(text << file.rdbuf())) {
            *error = "cannot read the library " + path;
            return LCRESULT_FAIL;
        }
        texts.push_back(text.str());
    }
    // Reached for an empty list and for one made only of separators.
    if (texts.empty()) {
        *error = "the application names no libraries";
        return LCRESULT_FAIL;
    }
    std::string why;
    std::size_t failed = 0;
    std::shared_ptr<const Model> model = Model::Load(texts, &why, &failed);
    if (!model) {
        *error = "the library " + paths[failed] + " does not load: " + why;
        return LCRESULT_FAIL;
    }
    return CreateSession(model, out);
}

}  // namespace

LCRESULT CreateSession(std::shared_ptr<const Model> model, LCISession** out) {
    if (!out || !model) return LCRESULT_FAIL;
    *out = new (std::nothrow) SessionObj(std::move(model));
    return *out ? LCRESULT_OK : LCRESULT_FAIL;
}

const Model* ModelOf(LCISession* session) {
    // Gives null for a null session and for a session object of another class.
    auto* s = dynamic_cast<SessionObj*>(session);
    return s ? s->GetModel() : nullptr;
}

LCRESULT CreateInstanceOf(LCISession* session, const ClassModel* cls, LCIInstance** out) {
    auto* made = new (std::nothrow) InstanceObj(session, cls);
    if (!made) return LCRESULT_FAIL;
    // Takes over the new object's first reference, so returning early when Init fails destroys the
    // instance.
    Ref<LCIInstance> instance(made);
    LCRESULT r = made->Init();
    if (FAILED(r)) return r;
    Ref<LCIString> create;
    // The create event runs after every variable has its default and before the caller sees the
    // instance. Its result is ignored, so a failing create script still yields an instance.
    if (SUCCEEDED(CreateLCIString("create", create.out()))) made->TriggerEvent(create.get(), nullptr, 0);
    *out = instance.Detach();
    return LCRESULT_OK;
}

// Opens a session over one library file.
LCRESULT OpenLibrarySession(const std::string& path, LCISession** out, std::string* error) {
    // OpenSession splits its list at semicolons, so a path such as "a;b.lcd" would be read as two
    // libraries.
    if (path.find(';') != std::string::npos) {
        *error = "a library path holds a ';'";
        return LCRESULT_FAIL;
    }
    return OpenSession(path, out, error);
}

// The master session with a new reference, opened on first use.
LCRESULT MasterSession(LCISession** out) {
    Application& app = App();
    // A failed opening leaves the master empty, so the next call reads the libraries again.
    if (!app.master) {
        std::string error;
        if (FAILED(OpenSession(app.libraries, app.master.out(), &error))) {
            // The reason stays readable through LCMasterSessionError until a later opening
            // succeeds and clears it.
            app.error = error;
            *out = nullptr;
            return LCRESULT_FAIL;
        }
        app.error.clear();
    }
    *out = Share(app.master);
    return LCRESULT_OK;
}

}  // namespace lcgsupport

using namespace lcgsupport;

inline namespace lcgcpp {

void LCSetApplication(const LCCHAR*, const LCCHAR* libraryList, LCLibraryType) {
    // A null list is kept as an empty one, and opening the master session then fails for lack of
    // libraries.
    App().libraries = libraryList ? libraryList : "";
    // A session opened from the earlier list is let go, so the next use opens the new one.
    // Instances already made hold their own reference to the old session and keep working with its
    // classes.
    App().master.Reset();
}

// The pointer leads into the stored text and is good only until that text next changes.
const LCCHAR* LCMasterSessionError() { return App().error.c_str(); }

void LCReleaseMasterSession() { App().master.Reset(); }

LCRESULT LCRegisterScriptBody(const LCCHAR* className, const LCCHAR* scriptName, LCScriptBody body, void* context) {
    if (!className || !scriptName) return LCRESULT_FAIL;
    // The key must be built just as FindBody builds it. The class name may be the full or the
    // short one, and neither name is checked against a loaded model.
    std::string key = Lower(className) + "." + Lower(scriptName);
    if (!body) {
        // A null body withdraws the registration; withdrawing one that does not exist also
        // succeeds.
        Bodies().erase(key);
    } else {
        Body entry;
        entry.run = body;
        entry.context = context;
        // A second registration under the same key replaces the first.
        Bodies()[key] = entry;
    }
    return LCRESULT_OK;
}

}  // namespace lcgcpp
