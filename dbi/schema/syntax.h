// CLCJdbcSyntax: the connection's SQL syntax templates.
//
// Every connection owns one syntax object. It knows which templates apply to
// the connected DBMS (the profile's "LCSyntax" set first, then the grammar
// level set chosen at construction) and turns a template into statement text:
// literal SQL words mixed with parameters ("&Name"), references to other
// templates ("::Name") and repetition marks ("[, &Name]...").
#ifndef LC_DBI_SCHEMA_SYNTAX_H
#define LC_DBI_SCHEMA_SYNTAX_H

#include <cstdint>
#include <string>

class CLCJdbcDatabaseMetaData;
class PtrList;
struct ExtensionBlock;

// Token kinds of a parsed template.
enum LcSyntaxTokenKind : uint32_t {
    kSyntaxComment = 0,    // "/*" to "*/" inclusive
    kSyntaxLiteral = 1,    // a quoted literal, quotes included
    kSyntaxParameter = 2,  // "&" and the name
    kSyntaxElement = 3,    // the name of another template, without "::"
    kSyntaxOwnerDot = 4,   // "." right after a parameter
    kSyntaxWord = 5,       // a word or one of , ( ) " and a "." not after a parameter
};

// One piece of a parsed template.
struct SyntaxToken {
    uint32_t Kind;        // LcSyntaxTokenKind
    char* Text;           // the token's text as written (owned heap copy)
    uint32_t SpaceAfter;  // 1 when white space follows the token in the template
    uint32_t Repeated;    // 1 when the token carries a repetition mark
    char Separator;       // written between repeated items ("," by default)
};

// Largest name of a parameter and largest value text, without the zero.
constexpr int kSyntaxNameMax = 32;

// One value of a parameter. The value record holds the whole text: a long
// identifier stays whole, only the expansion's budget bounds it.
struct SyntaxValue {
    std::string Text;  // the value text
};

// One named parameter of an expansion: its name with the "&" and its values.
struct SyntaxParameter {
    char Name[kSyntaxNameMax + 1];  // "&" and the name, terminated
    PtrList* Values;                // PtrList of SyntaxValue pointers, not owned
};

class CLCJdbcSyntax {
public:
    // Made by connect over the connection's ExtensionBlock and its metadata
    // (may be null: then every lookup fails and the level set is the minimum
    // one). Takes one metadata reference.
    CLCJdbcSyntax(ExtensionBlock* extension, CLCJdbcDatabaseMetaData* metaData);
    ~CLCJdbcSyntax();
    CLCJdbcSyntax(const CLCJdbcSyntax&) = delete;
    CLCJdbcSyntax& operator=(const CLCJdbcSyntax&) = delete;

    // Flag 1 when a usable template of `key` exists.
    int32_t IsSyntaxSupported(const char* key, int32_t* flag);
    // Flag 1 when the template of `key` contains `text` (case-sensitive).
    int32_t SyntaxContains(const char* key, const char* text, int32_t* flag);
    // The template of `key` as a PtrList of SyntaxToken pointers (the
    // caller's; give it back with FreeSyntaxTokens), or null with E_FAIL.
    int32_t ParseSyntax(const char* key, PtrList** tokens);
    // Deletes every token and the list; sets *tokens to null. Always 0.
    static int32_t FreeSyntaxTokens(PtrList** tokens);
    // Flat expansion of `key` into `buffer` of `size` bytes.
    int32_t ExpandSyntax(const char* key, char* buffer, int32_t size, PtrList* parameters);
    // Expansion with elements expanded recursively.
    int32_t ExpandSyntaxNested(const char* key, char* buffer, int32_t size, PtrList* parameters);

    // The level set chosen at construction.
    const char* LevelSet() const { return LevelSet_; }
    CLCJdbcDatabaseMetaData* MetaData() const { return MetaData_; }
    ExtensionBlock* Extension() const { return Extension_; }

private:
    CLCJdbcDatabaseMetaData* MetaData_;  // counted reference, or null
    ExtensionBlock* Extension_;          // the owning ExtensionBlock, not owned
    char LevelSet_[33];                  // "EXTENDED_SYNTAX", "CORE_SYNTAX" or "MINIMUM_SYNTAX"
};

#endif
