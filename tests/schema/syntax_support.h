// Helpers of the template-engine tests: a template table, parameter lists
// and a compact picture of a token list.
#ifndef LC_TESTS_SCHEMA_SYNTAX_SUPPORT_H
#define LC_TESTS_SCHEMA_SYNTAX_SUPPORT_H

#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "dbi/core/ptrlist.h"
#include "dbi/schema/syntax_engine.h"

// Templates held in a test: sets of keys and texts, and the DBMS set's name.
class TableSource : public SyntaxTemplateSource {
public:
    std::string DbmsSet;                                             // "" for none
    std::map<std::string, std::map<std::string, std::string>> Sets;  // set -> key -> text

    bool GetDbmsSetName(std::string& name) override {
        name = DbmsSet;
        return !name.empty();
    }
    bool GetTemplate(const char* set, const char* key, std::string& text) override {
        text.clear();
        auto s = Sets.find(set);
        if (s == Sets.end()) return false;
        auto k = s->second.find(key);
        if (k == s->second.end() || k->second.empty()) return false;
        text = k->second;
        return true;
    }
};

// A parameter list the way the generators build one.
class Params {
public:
    Params() = default;
    Params(const Params&) = delete;
    Params& operator=(const Params&) = delete;
    ~Params() {
        for (PtrList& values : lists_) values.RemoveAll();
        list_.RemoveAll();
    }

    // Adds the parameter `name` (with its "&") and its values.
    Params& Add(const char* name, std::initializer_list<std::string> values) {
        return Add(name, std::vector<std::string>(values));
    }
    Params& Add(const char* name, const std::vector<std::string>& values) {
        lists_.emplace_back();
        PtrList& valueList = lists_.back();
        for (const std::string& v : values) {
            values_.push_back(SyntaxValue{v});
            valueList.AddTail(&values_.back());
        }
        params_.emplace_back();
        SyntaxParameter& p = params_.back();
        std::snprintf(p.Name, sizeof p.Name, "%s", name);
        p.Values = &valueList;
        list_.AddTail(&p);
        return *this;
    }
    PtrList* List() { return &list_; }

private:
    std::deque<SyntaxValue> values_;      // every value made
    std::deque<PtrList> lists_;           // one values list per parameter
    std::deque<SyntaxParameter> params_;  // the parameters
    PtrList list_;                        // the parameter list
};

// A picture of tokens: kind and text, "_" for a blank after, "*x" for a
// repetition mark with separator x; tokens joined by one blank.
inline std::string Picture(const std::vector<ParsedToken>& tokens) {
    std::string out;
    for (const ParsedToken& t : tokens) {
        if (!out.empty()) out += ' ';
        out += std::to_string(t.Kind) + ":" + t.Text;
        if (t.Repeated) {
            out += '*';
            out += t.Separator;
        }
        if (t.SpaceAfter) out += '_';
    }
    return out;
}

// Tokenizes `text`; "<malformed>" when the tokenizer refuses it.
inline std::string Tokens(const std::string& text) {
    std::vector<ParsedToken> tokens;
    if (TokenizeTemplate(text, tokens) < 0) {
        return tokens.empty() ? "<malformed>" : "<malformed with tokens>";
    }
    return Picture(tokens);
}

#endif
