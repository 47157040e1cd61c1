// The Raw Native Interface that msbridge calls, as a layer of our own.
//
// On the target the VM that serves these functions runs in the process
// already. Here the layer serves them over the JVM that the process has
// created (through JNI), so msbridge reaches the same Java classes and
// drivers as sunbridge. The layer never starts a VM: with none running, a
// thread cannot be prepared and the bridge answers its failure values.
//
// Objects. A plain object pointer (an RniObject) is what a call has just
// returned; it stays valid for a good while but not for ever, as the VM's
// collector may take it: keep an object across calls through a GC handle
// (GCNewHandle), whose first word holds the object at the moment of use.
// Arrays are objects laid out as RniArrayHeader followed by the elements.
//
// Every function takes a null execution environment where it has one, so
// the calling thread's is used; the thread must have been prepared: a call
// on a thread that is not fails as if nothing were found, and is counted.
#ifndef LC_DBI_RNI_RNI_LAYER_H
#define LC_DBI_RNI_RNI_LAYER_H

#include <cstdarg>
#include <cstdint>

typedef struct RniObjectOpaque* RniObject;   // an object (also a class or a string)
typedef struct RniFieldOpaque* RniField;     // a field of a class
typedef void* RniEnv;                        // an execution environment; always null here

// The head of an array object; the elements follow at ArrayElements.
struct RniArrayHeader {
    void* Reserved;   // the VM's own word
    uint32_t Count;   // number of elements
    uint32_t Filler;  // keeps the elements aligned
};

// Element kinds of ClassArrayAlloc.
constexpr int kRniArrayOfObjects = 2;
constexpr int kRniArrayOfBytes = 8;

// The elements of an array object.
inline void* RniArrayElements(RniObject array) {
    return reinterpret_cast<char*>(array) + sizeof(RniArrayHeader);
}

// Size of the thread frame block handed to PrepareThreadForJava.
constexpr int kRniThreadFrameSize = 24;

// Prepares the calling thread for the VM, using `frame` (24 bytes) as its
// frame; false when no VM serves this process. Preparations nest.
bool PrepareThreadForJava(void* frame);
// Releases a preparation made with `frame`.
void UnprepareThreadForJava(void* frame);

// The class of a slash-separated name; null when not found (an exception is
// then pending). `resolve` is ignored.
RniObject FindClass(RniEnv env, const char* name, int resolve);

// A GC handle holding `object`; null on failure.
RniObject* GCNewHandle(RniObject object);
// Frees a GC handle (null: nothing).
void GCFreeHandle(RniObject* handle);

// A string of `length` bytes of UTF-8 text; null when the text is not UTF-8.
RniObject makeJavaString(const char* text, int length);
// The string's length in characters (UTF-16 units); -1 for null.
int javaStringLength(RniObject string);
// Converts the string into `buffer` of `size` bytes as UTF-8 with a zero
// after it; null on failure, and null with the empty text when the text
// and its zero do not fit (a text is never cut) or it has no UTF-8 form.
char* javaString2CString(RniObject string, char* buffer, int size);

// A new object of `cls` through the constructor of argument signature
// `signature` ("()", "(I)"); `class_name` is not used. Null on an exception.
RniObject execute_java_constructor(RniEnv env, const char* class_name, RniObject cls,
                                   const char* signature, ...);
RniObject execute_java_constructorV(RniEnv env, const char* class_name, RniObject cls,
                                    const char* signature, va_list args);

// Calls the instance method `name` of descriptor `descriptor` on `object`,
// looked up through the object's own class. The result is 64 bits wide:
// ints, shorts, bytes, booleans and chars in the low bits, a float's bits in
// the low 32, a double's 64 bits, an object pointer in the pointer's width.
// Arguments: ints for the integral types, doubles for float and double, an
// int64 for long, RniObject for objects and arrays.
int64_t execute_java_dynamic_method(RniEnv env, RniObject object, const char* name,
                                    const char* descriptor, ...);
int64_t execute_java_dynamic_methodV(RniEnv env, RniObject object, const char* name,
                                     const char* descriptor, va_list args);
// The same for the static method of `cls`.
int64_t execute_java_static_methodV(RniEnv env, RniObject cls, const char* name,
                                    const char* descriptor, va_list args);

// 1 when an exception is pending on the calling thread, else 0.
int exceptionOccurred(RniEnv env);
// The pending exception, null when none.
RniObject getPendingException(RniEnv env);
// Drops the pending exception.
void exceptionClear(RniEnv env);

// The static or instance field `name` of `cls`; null when there is none.
RniField Class_GetField(RniObject cls, const char* name);
// The address of a static field's value (int and short fields; a short at
// the address's first 16 bits); null for a field that is not static.
void* Field_GetStaticPtr(RniField field);

// A new array of `count` elements of `kind` (kRniArrayOfObjects with the
// element class's name, or kRniArrayOfBytes); object elements start null,
// bytes zero. Null on failure.
RniObject ClassArrayAlloc(int kind, int count, const char* element_class);

// ---- Host side: what a test may ask of the layer -------------------------

// Counts of preparations that succeeded, releases and refused preparations
// since the process started, over all threads.
struct RniGuardCounts {
    uint64_t Prepared;    // PrepareThreadForJava calls that answered true
    uint64_t Unprepared;  // UnprepareThreadForJava calls
    uint64_t Refused;     // PrepareThreadForJava calls that answered false
    uint64_t Unguarded;   // calls refused because the thread was not prepared
};
RniGuardCounts RniGetGuardCounts();

// The calling thread's current nesting depth of preparations.
int RniPreparedDepth();

#endif
