// What the programs over generated proxies share: checks that count
// failures, proxy names with the project's prefix, and helpers for script
// bodies.
#ifndef LC_TESTS_CPPGEN_BUILD_CHECK_H
#define LC_TESTS_CPPGEN_BUILD_CHECK_H

#include <cstdio>
#include <cstring>
#include <string>

#include "lcgcpprt.h"

// The proxy class of `name`: PREFIX (given on the command line, possibly
// empty) followed by the name.
#define LCG_JOIN2(a, b) a##b
#define LCG_JOIN(a, b) LCG_JOIN2(a, b)
#define P(name) LCG_JOIN(PREFIX, name)

static int g_failures = 0;  // checks that failed

// Counts and reports a failed check.
inline void Check(bool ok, const char* what) {
    if (ok) return;
    ++g_failures;
    std::printf("FAILED: %s\n", what);
}

// Equal texts.
inline bool Same(const LCCHAR* a, const char* b) { return std::strcmp(a ? a : "", b) == 0; }

// Fails a script body with `text` as its description.
inline LCRESULT Refuse(LCIString** error, const char* text) {
    if (error) CreateLCIString(text, error);
    return LCRESULT_FAIL;
}

// The text of a value holding a string ("" when it does not).
inline std::string TextOfValue(LCIValue* value) {
    LCIString* s = NULL;
    std::string text;
    LCCHAR* chars = NULL;
    if (SUCCEEDED(value->GetValueAsString(&s)) && s && SUCCEEDED(s->GetValue(&chars))) text = chars;
    if (s) s->Release();
    return text;
}

// Stores a string value in `value`.
inline LCRESULT SetText(LCIValue* value, const char* text) {
    LCIString* s = NULL;
    LCRESULT r = CreateLCIString(text, &s);
    if (SUCCEEDED(r)) r = value->SetValueFromString(s);
    if (s) s->Release();
    return r;
}

// The property `name` of `self` into a new value (the caller releases it).
inline LCIValue* Property(LCIInstance* self, const char* name) {
    LCIString* n = NULL;
    LCIValue* v = NULL;
    if (SUCCEEDED(CreateLCIString(name, &n))) self->GetProperty(n, &v);
    if (n) n->Release();
    return v;
}

// Stores `value` in the property `name` of `self`.
inline LCRESULT SetProperty(LCIInstance* self, const char* name, LCIValue* value) {
    LCIString* n = NULL;
    LCRESULT r = CreateLCIString(name, &n);
    if (SUCCEEDED(r)) r = self->SetProperty(n, value);
    if (n) n->Release();
    return r;
}

// Ends the program: once the master session is dropped, the only run-time
// objects left are the class names that the proxies of `namedClasses`
// classes keep in function statics until the program exits.
inline int Finish(long namedClasses) {
    LCReleaseMasterSession();
    Check(LCLiveObjectCount() == namedClasses, "every run-time object was released");
    if (LCLiveObjectCount() != 0) std::printf("objects left: %ld\n", LCLiveObjectCount());
    std::printf(g_failures ? "%d checks failed\n" : "all checks passed\n", g_failures);
    return g_failures ? 1 : 0;
}

#endif
