// Scope owners of the local Java references a wrapper makes for one call.
#ifndef LC_DBI_CORE_JAVA_LOCAL_H
#define LC_DBI_CORE_JAVA_LOCAL_H

#include "dbi/core/javabridge.h"

// A local reference dropped with JavaReleaseLocal at scope end (null: none).
class JavaLocal {
public:
    explicit JavaLocal(JavaRef ref) : ref_(ref) {}
    ~JavaLocal() { JavaReleaseLocal(ref_); }
    JavaLocal(const JavaLocal&) = delete;
    JavaLocal& operator=(const JavaLocal&) = delete;
    JavaRef get() const { return ref_; }

private:
    JavaRef ref_;  // the local reference, or null
};

// A local Java string for one call; a null text gives a null string.
class JavaCallString : public JavaLocal {
public:
    explicit JavaCallString(const char* text) : JavaLocal(text ? JavaNewString(text) : nullptr) {}
};

#endif
