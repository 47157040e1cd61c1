// CLCJdbcSyntax: the syntax object of one connection, over its metadata's
// driver profile.
#include "dbi/schema/syntax.h"

#include <cstring>
#include <string>

#include "dbi/core/extension_block.h"
#include "dbi/core/hresult.h"
#include "dbi/core/metadata.h"
#include "dbi/schema/syntax_engine.h"

namespace {

// Templates of the connection's metadata: its profile, read anew each time.
class MetaDataTemplateSource : public SyntaxTemplateSource {
public:
    explicit MetaDataTemplateSource(CLCJdbcDatabaseMetaData* metaData) : metaData_(metaData) {}
    bool GetDbmsSetName(std::string& name) override {
        // A failed read and an empty name both count as having no DBMS set, so the engine goes on
        // to the grammar level set.
        return metaData_->GetProfileString("LCSyntax", name) >= 0 && !name.empty();
    }
    bool GetTemplate(const char* set, const char* key, std::string& text) override {
        return metaData_->GetSectionString(set, key, text) >= 0 && !text.empty();
    }

private:
    CLCJdbcDatabaseMetaData* metaData_;  // the connection's metadata (not owned here)
};

// Runs one engine call over the syntax object's metadata.
template <class Call>
int32_t WithEngine(CLCJdbcDatabaseMetaData* metaData, const char* levelSet, Call call) {
    // Without metadata the engine gets a null source, so its lookups fail, but the call still runs
    // and the engine resets the caller's flag or output pointer.
    if (metaData == nullptr) {
        SyntaxEngine engine(nullptr, levelSet);
        return call(engine);
    }
    // Source and engine live on the stack for this one call, so nothing a call hands back may
    // point into them.
    MetaDataTemplateSource source(metaData);
    SyntaxEngine engine(&source, levelSet);
    return call(engine);
}

}  // namespace

CLCJdbcSyntax::CLCJdbcSyntax(ExtensionBlock* extension, CLCJdbcDatabaseMetaData* metaData)
    : MetaData_(metaData), Extension_(extension) {
    const char* level = "MINIMUM_SYNTAX";
    if (MetaData_ != nullptr) {
        // This reference is held until the destructor releases it, which keeps the raw pointer
        // usable for every later lookup.
        MetaData_->AddRef();
        int32_t extended = 0;
        int32_t core = 0;
        bool extendedAsked = MetaData_->supportsExtendedSQLGrammar(&extended) >= 0;
        bool coreAsked = false;
        // The core question is put only when the extended one failed or its answer was not 1;
        // otherwise coreAsked stays false and ChooseLevelSet has already settled on the extended
        // set.
        if (!(extendedAsked && extended == 1))
            coreAsked = MetaData_->supportsCoreSQLGrammar(&core) >= 0;
        level = ChooseLevelSet(extendedAsked, extended, coreAsked, core);
    }
    // strncpy adds no terminator when the source fills the count, hence the explicit zero below.
    // The longest set name, "EXTENDED_SYNTAX", takes 15 of the 32 usable characters.
    std::strncpy(LevelSet_, level, sizeof LevelSet_ - 1);
    LevelSet_[sizeof LevelSet_ - 1] = 0;
}

CLCJdbcSyntax::~CLCJdbcSyntax() {
    if (MetaData_ != nullptr) MetaData_->Release();
    MetaData_ = nullptr;
}

void DestroySyntax(CLCJdbcSyntax* syntax) { delete syntax; }

int32_t CLCJdbcSyntax::IsSyntaxSupported(const char* key, int32_t* flag) {
    return WithEngine(MetaData_, LevelSet_,
                      [&](SyntaxEngine& e) { return e.IsSyntaxSupported(key, flag); });
}

int32_t CLCJdbcSyntax::SyntaxContains(const char* key, const char* text, int32_t* flag) {
    return WithEngine(MetaData_, LevelSet_,
                      [&](SyntaxEngine& e) { return e.SyntaxContains(key, text, flag); });
}

// The tokens hold heap copies of their text, so the list outlives the engine that made it.
int32_t CLCJdbcSyntax::ParseSyntax(const char* key, PtrList** tokens) {
    return WithEngine(MetaData_, LevelSet_,
                      [&](SyntaxEngine& e) { return e.ParseSyntax(key, tokens); });
}

int32_t CLCJdbcSyntax::FreeSyntaxTokens(PtrList** tokens) {
    if (tokens != nullptr) {
        // DeleteSyntaxTokens accepts a null list, and the pointer is cleared afterwards, so
        // freeing the same variable twice does nothing the second time.
        DeleteSyntaxTokens(*tokens);
        *tokens = nullptr;
    }
    return kDbiOk;
}

// A template that holds a "::Name" element fails here and leaves the buffer empty; such templates
// need ExpandSyntaxNested.
int32_t CLCJdbcSyntax::ExpandSyntax(const char* key, char* buffer, int32_t size,
                                    PtrList* parameters) {
    return WithEngine(MetaData_, LevelSet_, [&](SyntaxEngine& e) {
        return e.ExpandSyntax(key, buffer, size, parameters);
    });
}

// A repeated parameter fails in this form, and each element is expanded through its own 512-byte
// buffer, so one element yields at most 510 characters.
int32_t CLCJdbcSyntax::ExpandSyntaxNested(const char* key, char* buffer, int32_t size,
                                          PtrList* parameters) {
    return WithEngine(MetaData_, LevelSet_, [&](SyntaxEngine& e) {
        return e.ExpandSyntaxNested(key, buffer, size, parameters);
    });
}
