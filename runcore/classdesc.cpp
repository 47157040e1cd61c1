// Reader of class descriptions (format in classdesc.h).
#include "runcore/classdesc.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <set>

namespace lcrt {
namespace classdesc {

namespace {

// The built-in simple types, in the order they are made.
const char* const kSimpleTypes[] = {"boolean", "character", "integer", "unsignedinteger", "long",
                                    "unsignedlong", "real", "double", "decimal", "string",
                                    "date", "time", "datetime", "blob", "any"};

// Lower-case copy of an ASCII text.
std::string Lower(const std::string& s) {
    std::string r(s);
    // The ranges are compared directly rather than through the C locale, so 'Q' becomes 'q' and
    // bytes outside A to Z pass through unchanged. Names that differ in the case of other letters
    // therefore stay different.
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// True for the characters that stand alone as tokens.
bool IsPunct(char c) { return c == ':' || c == '(' || c == ')' || c == '[' || c == ']' || c == ',' || c == '='; }

// One token of a line: a word, or a stand-alone character.
struct Token {
    std::string text;    // the word, or the one character
    bool punct = false;  // a stand-alone character
};

// The error that stops a load: the line and the message.
struct LoadError {
    int line;             // 1-based line number
    std::string message;  // what is wrong
};

// Splits one line (comment already cut) into tokens.
std::vector<Token> Tokenize(const std::string& line) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // A carriage return counts as a blank, so text with CRLF line ends reads the same as text
        // with bare newlines.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (IsPunct(c)) {
            tokens.push_back(Token{std::string(1, c), true});
            ++i;
        } else {
            // A word runs up to the next blank or stand-alone character, so "count[3]" gives the
            // tokens count, [, 3 and ] without needing spaces. The first character has already
            // been ruled out as either, so a word is never empty.
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && !IsPunct(line[i])) ++i;
            tokens.push_back(Token{line.substr(start, i - start), false});
        }
    }
    return tokens;
}

// Reads a signed 32-bit decimal number; false when the word is not one.
bool ParseNumber(const std::string& word, int32_t* value) {
    // strtoll would return 0 for an empty word and leave `end` on the terminator, which would pass
    // the checks below as a valid number.
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 10);
    // The value is parsed in 64 bits so that a word such as 2147483648 is seen to exceed the
    // 32-bit range instead of wrapping. Trailing characters, as in "12x", leave `end` before the
    // terminator and are refused too.
    if (*end != 0 || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// The access code named by `word`, or 0.
int32_t AccessCode(const std::string& word) {
    // Spelling must match exactly, so "Public" gives 0. Because no real code is 0, callers can use
    // the result directly as a test for "this word is an access".
    if (word == "public") return 1;
    if (word == "protected") return 2;
    if (word == "private") return 3;
    return 0;
}

// Reader of one description: walks the lines, then resolves the names.
class Reader {
public:
    explicit Reader(Library* lib) : lib_(lib) {}

    // Reads the whole text; throws LoadError at the first error.
    void Run(const char* text) {
        AddBuiltins();
        // A null text is read as an empty one, which loads successfully as a library holding just
        // the built-in types.
        std::string all(text ? text : "");
        size_t pos = 0;
        int number = 0;
        // The loop leaves through the break at the last line. A text ending in a newline still
        // gets one more, empty, pass, which is why the condition allows `pos` to equal the size.
        while (pos <= all.size()) {
            size_t nl = all.find('\n', pos);
            std::string line = all.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
            // Blank and comment lines are counted too, so the numbers in messages match the lines
            // of the text.
            ++number;
            size_t hash = line.find('#');
            if (hash != std::string::npos) line.erase(hash);
            line_ = number;
            tokens_ = Tokenize(line);
            at_ = 0;
            if (!tokens_.empty()) Line();
            if (nl == std::string::npos) break;
            pos = nl + 1;
        }
        // A block left open is reported at the line that opened it, since the last line of the
        // text would say nothing about which block lacks its end.
        if (open_) Fail(open_->line, (open_->category == 1 ? "enum '" : "class '") + open_->name + "' has no end");
        // Names can be resolved only now: a type may be declared after its use, and from here on
        // no member is added to a class, so pointers to its variables and scripts stay valid.
        Resolve();
    }

private:
    // The form with a line is for checks made after the lines are read, when `line_` has moved on
    // to the end of the text.
    [[noreturn]] void Fail(int line, const std::string& message) { throw LoadError{line, message}; }
    [[noreturn]] void Fail(const std::string& message) { Fail(line_, message); }

    // Makes the built-in simple types and the empty-named return type of "none".
    void AddBuiltins() {
        for (const char* name : kSimpleTypes) {
            auto t = std::make_unique<Type>();
            t->name = name;
            // `line` stays 0 for these types, and Declare relies on that to tell a clash with a
            // built-in type from a clash with an earlier declaration.
            lib_->byName[name] = t.get();
            lib_->types.push_back(std::move(t));
        }
        auto none = std::make_unique<Type>();
        // This type is kept out of `byName`, so Find cannot return it; it is reached through
        // `noneType`, which Use hands out where a return type is allowed to be absent.
        lib_->noneType = none.get();
        lib_->types.push_back(std::move(none));
    }

    bool More() const { return at_ < tokens_.size(); }
    // The next token, which must be a word; `what` names it in the error.
    std::string Word(const char* what) {
        // More comes first because it guards the index: at the end of the line there is no token
        // to look at.
        if (!More() || tokens_[at_].punct) Fail(std::string("expected ") + what);
        return tokens_[at_++].text;
    }
    // True (and consumed) when the next token is the stand-alone `c`.
    bool Accept(char c) {
        if (More() && tokens_[at_].punct && tokens_[at_].text[0] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Accept(c)) Fail(std::string("expected '") + c + "'");
    }
    void End() {
        if (More()) Fail("unexpected '" + tokens_[at_].text + "'");
    }

    // Handles one non-empty line.
    void Line() {
        // Keywords are matched in exact case, unlike type and member names, which are compared
        // through Lower.
        std::string keyword = Word("a keyword");
        if (keyword == "library") {
            if (open_) Fail("library inside a block");
            if (sawLibrary_) Fail("library given twice");
            lib_->name = Word("a library name");
            sawLibrary_ = true;
            End();
        } else if (keyword == "enum") {
            if (open_) Fail("enum inside a block");
            open_ = Declare(Word("an enumeration name"), 1);
            End();
        } else if (keyword == "system" || keyword == "visual" || keyword == "class") {
            if (open_) Fail(keyword + " inside a block");
            ClassLine(keyword);
        } else if (keyword == "item") {
            if (!open_ || open_->category != 1) Fail("item outside an enum");
            ItemLine();
        } else if (keyword == "var") {
            if (!open_ || open_->category != 2) Fail("var outside a class");
            VarLine();
        } else if (keyword == "function" || keyword == "event") {
            if (!open_ || open_->category != 2) Fail(keyword + " outside a class");
            ScriptLine(keyword == "function" ? 1 : 2);
        } else if (keyword == "end") {
            if (!open_) Fail("end without a block");
            // The check for leftover words comes before the block is closed; there is one `end`
            // for both kinds of block, so it needs no look at the category.
            End();
            open_ = nullptr;
        } else {
            Fail("unknown keyword '" + keyword + "'");
        }
    }

    // Adds a new enumeration or class named `name`.
    Type* Declare(const std::string& name, int32_t category) {
        // The lower-case key serves the search and the map, while the type keeps the spelling
        // given, so "Integer" collides with the built-in "integer".
        std::string key = Lower(name);
        auto found = lib_->byName.find(key);
        if (found != lib_->byName.end()) {
            if (found->second->line == 0) Fail("'" + name + "' is a built-in type");
            Fail("type '" + name + "' is already declared on line " + std::to_string(found->second->line));
        }
        // The map has no entry for "none", so the search above cannot catch it. If it were
        // accepted, a script returning that type would be taken by Use as returning nothing.
        if (key == "none") Fail("'none' is not a type name");
        auto t = std::make_unique<Type>();
        t->name = name;
        t->category = category;
        t->line = line_;
        // The raw pointer is taken before ownership moves into `types`. It stays good as that
        // vector grows, because only the owning pointers move, not the Type itself; `byName`,
        // `declared` and `open_` depend on this.
        Type* raw = t.get();
        lib_->byName[key] = raw;
        lib_->types.push_back(std::move(t));
        lib_->declared.push_back(raw);
        return raw;
    }

    // [system] [visual] class NAME [: ANCESTOR]
    void ClassLine(std::string keyword) {
        bool system = false, visual = false;
        // The flags may come in either order but once each: "visual system class x" is accepted,
        // while "system system class x" stops at the second flag.
        while (keyword != "class") {
            if (keyword == "system" && !system) system = true;
            else if (keyword == "visual" && !visual) visual = true;
            else Fail("expected 'class' after the flags");
            keyword = Word("'class'");
        }
        Type* t = Declare(Word("a class name"), 2);
        t->system = system;
        t->visual = visual;
        // The ancestor is kept as text here, as its own declaration may come later; Resolve turns
        // it into a pointer.
        if (Accept(':')) t->ancestorName = Word("an ancestor name");
        End();
        open_ = t;
    }

    // item NAME = VALUE
    void ItemLine() {
        std::string name = Word("an item name");
        Expect('=');
        std::string word = Word("an item value");
        int32_t value = 0;
        if (!ParseNumber(word, &value)) Fail("item value '" + word + "' is not a 32-bit whole number");
        End();
        // Only names have to differ within an enumeration; two items may carry the same value.
        for (const auto& item : open_->items)
            if (Lower(item.first) == Lower(name)) Fail("item '" + name + "' is already in enum '" + open_->name + "'");
        open_->items.emplace_back(name, value);
    }

    // Reads optional array dimensions into `v`.
    void Dimensions(Variable* v) {
        // With no bracket the variable keeps its scalar default. "[]" gives kind 2 with no bounds,
        // "[3,4]" gives kind 1 with `upper` holding 3 and 4, and "[0]" is refused.
        if (!Accept('[')) return;
        if (Accept(']')) {
            v->arrayKind = 2;
            return;
        }
        v->arrayKind = 1;
        do {
            std::string word = Word("an array bound");
            int32_t n = 0;
            if (!ParseNumber(word, &n) || n < 1) Fail("array bound '" + word + "' is not a number from 1");
            v->upper.push_back(n);
        } while (Accept(','));
        Expect(']');
    }

    // var TYPE NAME[DIMS] [OPTIONS]
    void VarLine() {
        Variable v;
        v.line = line_;
        v.typeName = Word("a variable type");
        v.name = Word("a variable name");
        Dimensions(&v);
        // Options apply from left to right and a later one overwrites an earlier one: "private
        // read=public" ends with read 1 and write 3, whereas "read=public private" ends with both
        // at 3.
        while (More()) {
            std::string option = Word("an option");
            int32_t code = AccessCode(option);
            if (code) {
                v.readAccess = v.writeAccess = code;
            } else if (option == "read" || option == "write") {
                Expect('=');
                std::string word = Word("an access");
                int32_t c = AccessCode(word);
                if (!c) Fail("unknown access '" + word + "'");
                (option == "read" ? v.readAccess : v.writeAccess) = c;
            } else {
                Fail("unknown variable option '" + option + "'");
            }
        }
        // Only the class's own variables can be compared at this point; clashes with inherited
        // ones are found in Members, once the ancestors are known.
        for (const auto& other : open_->ownVariables)
            if (Lower(other.name) == Lower(v.name)) Fail("variable '" + v.name + "' is already declared on line " + std::to_string(other.line));
        open_->ownVariables.push_back(std::move(v));
    }

    // function|event TYPE NAME(ARGS) [OPTIONS]
    void ScriptLine(int32_t kind) {
        Script s;
        s.line = line_;
        s.kind = kind;
        s.returnName = Word("a return type or 'none'");
        s.name = Word("a script name");
        Expect('(');
        // "()" is handled apart because the loop demands at least one argument. A trailing comma
        // fails, since a type word must follow each comma.
        if (!Accept(')')) {
            do {
                Variable a;
                a.line = line_;
                a.typeName = Word("an argument type");
                // The first word may be a passing mode or already the type. If it is a mode, the
                // type is read from the next word; if not, `passing` keeps its default of 1.
                if (a.typeName == "ref" || a.typeName == "value" || a.typeName == "readonly") {
                    a.passing = a.typeName == "ref" ? 0 : a.typeName == "value" ? 1 : 2;
                    a.typeName = Word("an argument type");
                }
                a.name = Word("an argument name");
                Dimensions(&a);
                for (const auto& other : s.args)
                    if (Lower(other.name) == Lower(a.name)) Fail("argument '" + a.name + "' is given twice");
                s.args.push_back(std::move(a));
            } while (Accept(','));
            Expect(')');
        }
        while (More()) {
            std::string option = Word("an option");
            int32_t code = AccessCode(option);
            if (code) {
                s.access = code;
            } else if (option == "unscripted") {
                s.scripted = false;
            } else if (option == "system") {
                Expect('=');
                s.systemFunction = Word("a system function name");
            } else {
                Fail("unknown script option '" + option + "'");
            }
        }
        // No comparison with earlier scripts is made here, because matching needs the key, which
        // Resolve builds from the resolved argument types.
        open_->ownScripts.push_back(std::move(s));
    }

    // The type named `name` used on `line`; "none" only where `allowNone`.
    const Type* Use(const std::string& name, int line, bool allowNone) {
        // Only the exact lower-case word is taken as no value. Any other casing falls through to
        // Find and is reported as unknown, as Declare refuses that name in every casing.
        if (allowNone && name == "none") return lib_->noneType;
        const Type* t = lib_->Find(name);
        if (!t) Fail(line, "unknown type '" + name + "'");
        return t;
    }

    // Resolves every name and builds the inherited member lists.
    void Resolve() {
        for (const Type* ct : lib_->declared) {
            // `declared` hands out const pointers for readers of the finished library; the objects
            // themselves were created non-const, so writing to them through the cast is well
            // defined.
            Type* t = const_cast<Type*>(ct);
            if (t->category != 2) continue;
            if (!t->ancestorName.empty()) {
                const Type* a = lib_->Find(t->ancestorName);
                if (!a) Fail(t->line, "unknown ancestor '" + t->ancestorName + "'");
                if (a->category != 2) Fail(t->line, "ancestor '" + t->ancestorName + "' is not a class");
                // A user class may derive from either sort, but a system class must have system
                // classes all the way up.
                if (t->system && !a->system) Fail(t->line, "system class '" + t->name + "' derives from user class '" + a->name + "'");
                t->ancestor = a;
            } else if (!t->system) {
                Fail(t->line, "class '" + t->name + "' has no ancestor; a user class derives from a system class");
            }
            for (auto& v : t->ownVariables) v.type = Use(v.typeName, v.line, false);
            for (auto& s : t->ownScripts) {
                s.returnType = Use(s.returnName, s.line, true);
                // For "function integer Sum(ref LONG a[3], string b)" the argument text becomes
                // "ref long[],string", the signature "(ref long[],string)integer" and the key
                // "sum(ref long[],string)". Using the resolved type's name removes differences in
                // spelling. Bounds are left out, so long[3] and long[] match, while the passing
                // mode does count.
                std::string args;
                for (auto& a : s.args) {
                    a.type = Use(a.typeName, a.line, false);
                    if (!args.empty()) args += ",";
                    if (a.passing == 0) args += "ref ";
                    if (a.passing == 2) args += "readonly ";
                    args += a.type->name;
                    if (a.arrayKind) args += "[]";
                }
                s.signature = "(" + args + ")" + s.returnType->name;
                // The return type is not part of the key, so that a script that differs from the
                // inherited one just in that respect is still matched and can be reported by
                // Members.
                s.key = Lower(s.name) + "(" + Lower(args) + ")";
            }
        }
        // Ancestor loops: walking up from any class must reach the top.
        for (const Type* t : lib_->declared) {
            if (t->category != 2) continue;
            size_t steps = 0;
            // A chain without a loop cannot hold more ancestors than there are declared types.
            // With A deriving from B and B from A, the count is 2 and the third step fails. This
            // needs every `ancestor` set, hence the separate pass, and must precede Members, whose
            // recursion would not end on a loop.
            for (const Type* a = t->ancestor; a; a = a->ancestor)
                if (++steps > lib_->declared.size()) Fail(t->line, "ancestor chain of class '" + t->name + "' loops");
        }
        std::set<const Type*> done;
        for (const Type* t : lib_->declared)
            if (t->category == 2) Members(const_cast<Type*>(t), &done);
    }

    // Builds a class's lists after its ancestor's.
    void Members(Type* t, std::set<const Type*>* done) {
        // A class may be reached both from the list and through a descendant declared earlier;
        // without this test its lists would be filled twice.
        if (done->count(t)) return;
        // The ancestor must be complete first, because its lists and its visual flag are copied
        // below. Recursion makes the order of declaration irrelevant.
        if (t->ancestor) Members(const_cast<Type*>(t->ancestor), done);
        done->insert(t);
        // A class that derives from a visual class is visual too.
        if (t->ancestor && t->ancestor->visual) t->visual = true;
        if (t->ancestor) {
            // The pointers are shared, not the variables: each still refers to the declaration
            // held by the ancestor that made it. Copied script entries likewise keep their
            // declaring class but start as not scripted here.
            t->variables = t->ancestor->variables;
            for (const auto& e : t->ancestor->scripts) t->scripts.push_back(ScriptEntry{e.script, e.declaring, false});
        }
        for (const auto& v : t->ownVariables) {
            for (const Variable* inherited : t->variables)
                if (Lower(inherited->name) == Lower(v.name))
                    Fail(v.line, "variable '" + v.name + "' is already declared by an ancestor of '" + t->name + "'");
            // This points into `ownVariables`, so that vector must not grow or be reordered for as
            // long as the library is in use.
            t->variables.push_back(&v);
        }
        size_t inherited = t->scripts.size();
        for (const auto& s : t->ownScripts) {
            bool placed = false;
            for (size_t i = 0; i < t->scripts.size(); ++i) {
                ScriptEntry& e = t->scripts[i];
                if (e.script->key != s.key) continue;
                if (i >= inherited) Fail(s.line, "script '" + s.name + "' is declared twice in class '" + t->name + "'");
                // Comparing pointers is enough for the return type, since a type name resolves to
                // a single Type object.
                if (e.script->returnType != s.returnType || e.script->kind != s.kind)
                    Fail(s.line, "script '" + s.name + "' scripts an inherited one with another return type or kind");
                // The entry is replaced in place, so a script keeps its position in the list and
                // its first declaring class, and later descendants inherit this newer declaration.
                e.script = &s;
                e.locallyScripted = s.scripted;
                placed = true;
                break;
            }
            if (!placed) t->scripts.push_back(ScriptEntry{&s, t, s.scripted});
        }
    }

    // Not owned: the library has to outlive the reader, which holds here because Read keeps it in
    // a shared pointer.
    Library* lib_;                 // what is being filled
    std::vector<Token> tokens_;    // tokens of the current line
    size_t at_ = 0;                // next token
    int line_ = 0;                 // number of the current line
    // One pointer is enough because blocks do not nest. It refers to a type owned by `lib_`.
    Type* open_ = nullptr;         // the enum or class being read, or null
    bool sawLibrary_ = false;      // a library line was read
};

}  // namespace

// The type named `name` without regard to letter case, or null.
const Type* Library::Find(const std::string& name) const {
    // This works because keys are stored in lower case: built-in names are spelled that way and
    // Declare lowers the rest.
    auto found = byName.find(Lower(name));
    return found == byName.end() ? nullptr : found->second;
}

// Reads a description into a new library.
std::shared_ptr<const Library> Read(const char* text, std::string* error) {
    try {
        // If reading throws, this pointer releases the partly filled library during unwinding, so
        // the caller never receives one.
        auto lib = std::make_shared<Library>();
        Reader reader(lib.get());
        reader.Run(text);
        return lib;
    } catch (const LoadError& e) {
        // `error` may be null when the caller wants no message, and it is left untouched when the
        // load succeeds.
        if (error) *error = "line " + std::to_string(e.line) + ": " + e.message;
    } catch (const std::bad_alloc&) {
        if (error) *error = "line 0: out of memory";
    }
    return nullptr;
}

}  // namespace classdesc
}  // namespace lcrt
