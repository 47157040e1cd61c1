// The SQL template engine: template lookup in two sets, the tokenizer and
// the flat and nested expanders.
//
// Templates come from a source: the DBMS set (named by the profile string
// "LCSyntax") is asked first, the grammar-level set second. A template of one
// blank (" ") says the DBMS does not support the statement. The engine keeps
// no state of its own: every lookup asks the source again and every
// expansion parses its template again.
#ifndef LC_DBI_SCHEMA_SYNTAX_ENGINE_H
#define LC_DBI_SCHEMA_SYNTAX_ENGINE_H

#include <cstdint>
#include <string>
#include <vector>

#include "dbi/schema/syntax.h"

class CLCJdbcProfile;

// Where templates come from.
class SyntaxTemplateSource {
public:
    virtual ~SyntaxTemplateSource() = default;
    // The name of the DBMS template set; false when there is none.
    virtual bool GetDbmsSetName(std::string& name) = 0;
    // The template `key` of the set `set`; false when missing or empty.
    virtual bool GetTemplate(const char* set, const char* key, std::string& text) = 0;
};

// Templates of a driver profile.
class ProfileTemplateSource : public SyntaxTemplateSource {
public:
    explicit ProfileTemplateSource(const CLCJdbcProfile& profile) : profile_(profile) {}
    bool GetDbmsSetName(std::string& name) override;
    bool GetTemplate(const char* set, const char* key, std::string& text) override;

private:
    const CLCJdbcProfile& profile_;  // the connection's profile
};

// One token of a parsed template, as the engine keeps it while it works.
struct ParsedToken {
    uint32_t Kind = kSyntaxWord;  // LcSyntaxTokenKind
    std::string Text;             // the token's text as written
    bool SpaceAfter = false;      // white space follows the token
    bool Repeated = false;        // the token carries a repetition mark
    char Separator = ',';         // written between repeated items
};

// Splits a template text into tokens. S_OK with the tokens (a text that ends
// inside a comment or quoted literal gives the tokens before it); E_FAIL for
// a malformed template (a repetition mark that does not match, a single
// colon), `tokens` then empty.
int32_t TokenizeTemplate(const std::string& text, std::vector<ParsedToken>& tokens);

// The level set for the driver's grammar answers (each a flag that counts
// only when its question succeeded).
const char* ChooseLevelSet(bool extendedAsked, int32_t extended, bool coreAsked, int32_t core);

class SyntaxEngine {
public:
    // An engine over `source` (null: every lookup fails) with the level set
    // `levelSet`.
    SyntaxEngine(SyntaxTemplateSource* source, const char* levelSet);

    int32_t IsSyntaxSupported(const char* key, int32_t* flag);
    int32_t SyntaxContains(const char* key, const char* text, int32_t* flag);
    // The template the parser and the expanders use for `key`.
    int32_t FindTemplate(const char* key, std::string& text);
    int32_t ParseSyntax(const char* key, PtrList** tokens);
    int32_t ExpandSyntax(const char* key, char* buffer, int32_t size, PtrList* parameters);
    int32_t ExpandSyntaxNested(const char* key, char* buffer, int32_t size, PtrList* parameters);

    // Nested elements deeper than this fail the expansion.
    static constexpr int kMaxNesting = 32;
    // Size of the work buffer of each nested element.
    static constexpr int32_t kElementBuffer = 512;

private:
    // ExpandSyntaxNested with the keys of the templates being expanded.
    int32_t ExpandNested(const char* key, char* buffer, int32_t size, PtrList* parameters,
                         std::vector<std::string>& active);

    SyntaxTemplateSource* source_;  // where templates come from, or null
    std::string levelSet_;          // the grammar-level set's name
};

// Deletes every token of a token list and the list.
void DeleteSyntaxTokens(PtrList* tokens);

#endif
