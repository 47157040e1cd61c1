// Template lookup and the flat and nested expanders.
#include "dbi/schema/syntax_engine.h"

#include <cstring>
#include <new>

#include "dbi/core/hresult.h"
#include "dbi/core/profile.h"
#include "dbi/core/ptrlist.h"

namespace {

// The one-blank template: the DBMS does not support the statement.
bool IsBlankTemplate(const std::string& text) { return text == " "; }

// True when two template keys are the same key (profile keys compare
// without regard to letter case).
bool SameKey(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Writes an expansion into the caller's buffer under the budget rule: the
// room left starts at the buffer size; a piece of length L fits only when L
// is less than the room left; a blank needs a room of 2; so does the
// terminator. The finished text holds at most size - 2 characters.
class Output {
public:
    Output(char* buffer, int32_t size) : buffer_(buffer), room_(size) {}

    bool Put(const char* piece, size_t length) {
        if (static_cast<int64_t>(length) >= room_) return false;
        text_.append(piece, length);
        room_ -= static_cast<int64_t>(length);
        return true;
    }
    bool Put(const std::string& piece) { return Put(piece.data(), piece.size()); }
    bool Blank() {
        if (room_ < 2) return false;
        text_.push_back(' ');
        --room_;
        return true;
    }
    int64_t Room() const { return room_; }
    // Writes one character that the caller has checked room for.
    void PutChar(char c) {
        text_.push_back(c);
        --room_;
    }
    // Copies the text and its terminator into the buffer; false when the
    // terminator does not fit.
    bool Finish() {
        if (room_ < 2) return false;
        std::memcpy(buffer_, text_.c_str(), text_.size() + 1);
        return true;
    }

private:
    char* buffer_;      // the caller's buffer
    int64_t room_;      // room left under the budget rule
    std::string text_;  // the text written so far
};

// The first parameter of the list named exactly `name`, or null.
SyntaxParameter* FindParameter(PtrList* parameters, const std::string& name) {
    if (parameters == nullptr) return nullptr;
    PtrListIterator it(parameters);
    for (void* p = it.First(); p != nullptr; p = it.Next()) {
        SyntaxParameter* parameter = static_cast<SyntaxParameter*>(p);
        if (name == parameter->Name) return parameter;
    }
    return nullptr;
}

// The first value of a parameter, or null when it has none.
SyntaxValue* FirstValue(SyntaxParameter* parameter) {
    if (parameter == nullptr || parameter->Values == nullptr) return nullptr;
    PtrListIterator it(parameter->Values);
    return static_cast<SyntaxValue*>(it.First());
}

// Writes a parameter token's value (or, repeated, all its values).
bool WriteParameter(Output& out, const ParsedToken& token, PtrList* parameters) {
    SyntaxParameter* parameter = FindParameter(parameters, token.Text);
    SyntaxValue* first = FirstValue(parameter);
    if (first == nullptr) return false;
    if (!token.Repeated) return out.Put(first->Text);
    // The separator and its blank are a piece like any other: a list whose
    // separator does not fit fails instead of running its values together.
    const char separator[2] = {token.Separator, ' '};
    PtrListIterator it(parameter->Values);
    bool firstValue = true;
    for (void* v = it.First(); v != nullptr; v = it.Next()) {
        if (!firstValue && !out.Put(separator, sizeof separator)) return false;
        if (!out.Put(static_cast<SyntaxValue*>(v)->Text)) return false;
        firstValue = false;
    }
    return true;
}

// Writes a quoted literal with each doubled quote as one quote.
bool WriteLiteralFlat(Output& out, const std::string& literal) {
    const int64_t length = static_cast<int64_t>(literal.size());
    for (size_t i = 0; i < literal.size(); ++i) {
        if (out.Room() <= length) return false;
        out.PutChar(literal[i]);
        if (literal[i] == '\'' && i + 1 < literal.size() && literal[i + 1] == '\'') ++i;
    }
    return true;
}

// Clears the caller's buffer for a failed expansion.
int32_t Failed(char* buffer, int32_t size) {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
    return kDbiFail;
}

}  // namespace

bool ProfileTemplateSource::GetDbmsSetName(std::string& name) {
    return profile_.GetProfileString("LCSyntax", name) >= 0 && !name.empty();
}

bool ProfileTemplateSource::GetTemplate(const char* set, const char* key, std::string& text) {
    return profile_.GetSectionString(set, key, text) >= 0 && !text.empty();
}

const char* ChooseLevelSet(bool extendedAsked, int32_t extended, bool coreAsked, int32_t core) {
    if (extendedAsked && extended == 1) return "EXTENDED_SYNTAX";
    if (coreAsked && core == 1) return "CORE_SYNTAX";
    return "MINIMUM_SYNTAX";
}

SyntaxEngine::SyntaxEngine(SyntaxTemplateSource* source, const char* levelSet)
    : source_(source), levelSet_(levelSet != nullptr ? levelSet : "MINIMUM_SYNTAX") {}

int32_t SyntaxEngine::IsSyntaxSupported(const char* key, int32_t* flag) {
    if (flag == nullptr) return kDbiFail;
    *flag = 0;
    if (source_ == nullptr || key == nullptr) return kDbiFail;
    std::string set, text;
    if (source_->GetDbmsSetName(set) && source_->GetTemplate(set.c_str(), key, text)) {
        *flag = IsBlankTemplate(text) ? 0 : 1;
        return kDbiOk;
    }
    if (!source_->GetTemplate(levelSet_.c_str(), key, text)) return kDbiFail;
    *flag = IsBlankTemplate(text) ? 0 : 1;
    return kDbiOk;
}

int32_t SyntaxEngine::SyntaxContains(const char* key, const char* text, int32_t* flag) {
    if (flag == nullptr) return kDbiFail;
    *flag = 0;
    if (source_ == nullptr || key == nullptr || text == nullptr) return kDbiFail;
    std::string set, found;
    if (!(source_->GetDbmsSetName(set) && source_->GetTemplate(set.c_str(), key, found)) &&
        !source_->GetTemplate(levelSet_.c_str(), key, found))
        return kDbiFail;
    *flag = found.find(text) != std::string::npos ? 1 : 0;
    return kDbiOk;
}

int32_t SyntaxEngine::FindTemplate(const char* key, std::string& text) {
    text.clear();
    if (source_ == nullptr || key == nullptr) return kDbiFail;
    std::string set;
    if (source_->GetDbmsSetName(set) && source_->GetTemplate(set.c_str(), key, text) &&
        !IsBlankTemplate(text))
        return kDbiOk;
    if (source_->GetTemplate(levelSet_.c_str(), key, text) && !IsBlankTemplate(text))
        return kDbiOk;
    text.clear();
    return kDbiFail;
}

int32_t SyntaxEngine::ParseSyntax(const char* key, PtrList** tokens) {
    if (tokens == nullptr) return kDbiFail;
    *tokens = nullptr;
    std::string text;
    std::vector<ParsedToken> parsed;
    if (FindTemplate(key, text) < 0 || TokenizeTemplate(text, parsed) < 0) return kDbiFail;
    PtrList* list = new (std::nothrow) PtrList;
    if (list == nullptr) return kDbiFail;
    for (const ParsedToken& p : parsed) {
        SyntaxToken* token = new (std::nothrow) SyntaxToken;
        char* copy = new (std::nothrow) char[p.Text.size() + 1];
        if (token == nullptr || copy == nullptr) {
            delete token;
            delete[] copy;
            DeleteSyntaxTokens(list);
            return kDbiFail;
        }
        std::memcpy(copy, p.Text.c_str(), p.Text.size() + 1);
        token->Kind = p.Kind;
        token->Text = copy;
        token->SpaceAfter = p.SpaceAfter ? 1 : 0;
        token->Repeated = p.Repeated ? 1 : 0;
        token->Separator = p.Separator;
        if (list->AddTail(token) == nullptr) {
            delete[] copy;
            delete token;
            DeleteSyntaxTokens(list);
            return kDbiFail;
        }
    }
    *tokens = list;
    return kDbiOk;
}

void DeleteSyntaxTokens(PtrList* tokens) {
    if (tokens == nullptr) return;
    while (void* p = tokens->RemoveHead()) {
        SyntaxToken* token = static_cast<SyntaxToken*>(p);
        delete[] token->Text;
        delete token;
    }
    delete tokens;
}

int32_t SyntaxEngine::ExpandSyntax(const char* key, char* buffer, int32_t size,
                                   PtrList* parameters) {
    if (buffer == nullptr || size <= 0) return kDbiFail;
    buffer[0] = 0;
    std::string text;
    std::vector<ParsedToken> tokens;
    if (FindTemplate(key, text) < 0 || TokenizeTemplate(text, tokens) < 0) return kDbiFail;
    try {
        Output out(buffer, size);
        for (const ParsedToken& token : tokens) {
            bool ok;
            switch (token.Kind) {
            case kSyntaxLiteral:
                ok = WriteLiteralFlat(out, token.Text);
                break;
            case kSyntaxParameter:
                ok = WriteParameter(out, token, parameters);
                break;
            case kSyntaxElement:
                ok = false;  // elements have no place in a flat template
                break;
            default:
                ok = out.Put(token.Text);
                break;
            }
            if (!ok || (token.SpaceAfter && !out.Blank())) return Failed(buffer, size);
        }
        if (!out.Finish()) return Failed(buffer, size);
    } catch (...) {
        return Failed(buffer, size);
    }
    return kDbiOk;
}

int32_t SyntaxEngine::ExpandSyntaxNested(const char* key, char* buffer, int32_t size,
                                         PtrList* parameters) {
    std::vector<std::string> active;
    try {
        return ExpandNested(key, buffer, size, parameters, active);
    } catch (...) {
        return Failed(buffer, size);
    }
}

int32_t SyntaxEngine::ExpandNested(const char* key, char* buffer, int32_t size,
                                   PtrList* parameters, std::vector<std::string>& active) {
    if (buffer == nullptr || size <= 0) return kDbiFail;
    buffer[0] = 0;
    if (key == nullptr) return kDbiFail;
    // A template met again while it is being expanded refers back to itself.
    for (const std::string& open : active)
        if (SameKey(open, key)) return kDbiFail;
    if (static_cast<int>(active.size()) >= kMaxNesting) return kDbiFail;
    std::string text;
    std::vector<ParsedToken> tokens;
    if (FindTemplate(key, text) < 0 || TokenizeTemplate(text, tokens) < 0) return kDbiFail;
    active.emplace_back(key);
    Output out(buffer, size);
    bool ok = true;
    for (const ParsedToken& token : tokens) {
        switch (token.Kind) {
        case kSyntaxParameter:
            ok = !token.Repeated && WriteParameter(out, token, parameters);
            break;
        case kSyntaxElement: {
            char work[kElementBuffer];
            ok = ExpandNested(token.Text.c_str(), work, sizeof work, parameters, active) >= 0 &&
                 out.Put(work, std::strlen(work));
            // The element's own blank, mark and separator are the generators' business.
            if (ok) continue;
            break;
        }
        default:  // comments, literals as stored, owner dots, words
            ok = out.Put(token.Text);
            break;
        }
        if (!ok || (token.SpaceAfter && !out.Blank())) {
            ok = false;
            break;
        }
    }
    active.pop_back();
    if (!ok || !out.Finish()) return Failed(buffer, size);
    return kDbiOk;
}
