// Method and field ids of the classes the bridge calls, kept per calling
// thread so that a member is looked up once rather than at every call.
//
// A lookup that fails is never kept: the next call looks again, and the
// failure leaves its exception (NoSuchMethodError, NoSuchFieldError)
// pending as the plain lookup does. Ids are kept under the class reference
// they were found through; they are forgotten when that reference is
// released (a local one in its own thread, a held one in every thread),
// when the thread's environment changes, and when a thread's environment is
// replaced, so that a reused reference value never finds another class's id.
#ifndef LC_DBI_JNI_METHOD_CACHE_H
#define LC_DBI_JNI_METHOD_CACHE_H

#include <jni.h>

namespace lcjni {

// The id of instance method `name` `descriptor` of `cls`, looked up on the
// first call; null when the lookup fails (its exception pending).
jmethodID CachedMethodID(JNIEnv* env, jclass cls, const char* name, const char* descriptor);

// The same for a static method and a static field.
jmethodID CachedStaticMethodID(JNIEnv* env, jclass cls, const char* name, const char* descriptor);
jfieldID CachedStaticFieldID(JNIEnv* env, jclass cls, const char* name, const char* descriptor);

// Forgets the ids found through the local reference `ref` in this thread.
void ForgetLocalClass(jobject ref);

// Forgets every id in every thread (a held reference was released, or a
// thread's environment was replaced).
void ForgetAllClasses();

}  // namespace lcjni

#endif
