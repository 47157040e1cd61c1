// LCCPPSnippets: the short pieces of text that every emitter writes the
// same way (comment marker, line break, braces, tab and the result idiom of
// the generated code).
//
// One instance lives for the whole module: it is built during static
// initialisation and destroyed at unload. It owns a heap copy of every text;
// the emitters only read them.
#ifndef LC_CPPGEN_SNIPPETS_H
#define LC_CPPGEN_SNIPPETS_H

class LCCPPSnippets {
public:
    LCCPPSnippets();
    ~LCCPPSnippets();
    LCCPPSnippets(const LCCPPSnippets&) = delete;
    LCCPPSnippets& operator=(const LCCPPSnippets&) = delete;

    // The module's instance.
    static const LCCPPSnippets& Get();

    const char* Comment() const { return texts_[kComment]; }              // "//"
    const char* NewLine() const { return texts_[kNewLine]; }              // one line feed
    const char* OpenBrace() const { return texts_[kOpenBrace]; }          // "{"
    const char* CloseBrace() const { return texts_[kCloseBrace]; }        // "}"
    const char* Semicolon() const { return texts_[kSemicolon]; }          // ";"
    const char* Tab() const { return texts_[kTab]; }                      // one tab
    const char* IfSucceeded() const { return texts_[kIfSucceeded]; }      // "if (SUCCEEDED(lc__RESULT))"
    const char* IfFailed() const { return texts_[kIfFailed]; }            // "if (FAILED(lc__RESULT))"
    const char* DeclareResult() const { return texts_[kDeclareResult]; }  // "LCRESULT lc__RESULT = LCRESULT_OK;"
    const char* AssignResult() const { return texts_[kAssignResult]; }    // "lc__RESULT = "

private:
    enum Index {
        kComment,
        kNewLine,
        kOpenBrace,
        kCloseBrace,
        kSemicolon,
        kTab,
        kIfSucceeded,
        kIfFailed,
        kDeclareResult,
        kAssignResult,
        kCount
    };

    char* copies_[kCount];       // heap copies owned by the object; null when a copy failed
    const char* texts_[kCount];  // what the accessors hand out: the copy, or the literal when it failed
};

#endif
