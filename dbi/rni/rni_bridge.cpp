// The Java bridge over RNI: every operation prepares the calling thread for
// the VM through a JavaThreadGuard and passes a null execution environment,
// so the VM uses the calling thread's. Held references are GC handles whose
// first word is read at the moment of use.
#include <cstdarg>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dbi/core/error_text.h"
#include "dbi/core/javabridge.h"
#include "dbi/core/utf8_units.h"
#include "dbi/rni/rni_bridge_texts.h"
#include "dbi/rni/rni_layer.h"
#include "dbi/rni/thread_guard.h"
#include "platform/resources.h"

using lcrni::JavaThreadGuard;

namespace {

inline RniObject O(JavaRef r) { return reinterpret_cast<RniObject>(r); }
inline JavaRef R(RniObject o) { return reinterpret_cast<JavaRef>(o); }

// The object a GC handle holds now.
inline RniObject Held(JavaRef handle) { return *reinterpret_cast<RniObject*>(handle); }

// Stores a new JavaErrorText of `text` in the slot when there is one.
inline void StoreText(char** slot, const char* text) {
    if (slot) *slot = JavaCopyErrorText(text);
}

// The 64-bit result of a call, cut to each result type.
template <typename T>
T Typed(int64_t raw);
template <> int Typed<int>(int64_t raw) { return static_cast<int>(static_cast<uint32_t>(raw)); }
template <> short Typed<short>(int64_t raw) { return static_cast<short>(static_cast<uint16_t>(raw)); }
template <> signed char Typed<signed char>(int64_t raw) { return static_cast<signed char>(static_cast<uint8_t>(raw)); }
template <> unsigned char Typed<unsigned char>(int64_t raw) { return static_cast<unsigned char>(raw); }
template <> float Typed<float>(int64_t raw) {
    uint32_t bits = static_cast<uint32_t>(raw);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
template <> double Typed<double>(int64_t raw) {
    double d;
    std::memcpy(&d, &raw, sizeof d);
    return d;
}
// An object result takes the pointer's whole width.
template <> JavaRef Typed<JavaRef>(int64_t raw) { return reinterpret_cast<JavaRef>(static_cast<intptr_t>(raw)); }

// A typed instance call; `held` reads the object through its handle.
template <typename T>
T CallInstance(char** slot, JavaRef cls, JavaRef object, const char* name, const char* descriptor, T failure,
               bool held, va_list args) {
    if (!cls || !object || !name) {
        StoreText(slot, LC_JAVA_TEXT_INTERNAL);
        return failure;
    }
    JavaThreadGuard guard;
    if (!guard.Frame) {
        StoreText(slot, LC_RNI_TEXT_NO_ENV);
        return failure;
    }
    if (slot) {
        *slot = nullptr;
        exceptionClear(nullptr);
    }
    RniObject target = held ? Held(object) : O(object);
    T result = Typed<T>(execute_java_dynamic_methodV(nullptr, target, name, descriptor, args));
    if (slot && JavaExceptionText(slot, reinterpret_cast<JavaEnv>(guard.Frame))) result = failure;
    return result;
}

}  // namespace

JavaEnv GetThreadJniEnv() {
    JavaThreadGuard guard;
    static char token;
    return guard.Frame ? reinterpret_cast<JavaEnv>(&token) : nullptr;
}

void JavaReleaseLocal(JavaRef) {}

void JavaFreeHandle(JavaRef held) {
    if (!held) return;
    JavaThreadGuard guard;
    if (guard.Frame) GCFreeHandle(reinterpret_cast<RniObject*>(held));
}

// The VM of this build runs in the process already; a thread it cannot take
// has no reason of ours to tell.
std::string JavaEnvironmentFault() { return std::string(); }

JavaRef JavaFindClass(const char* name) {
    if (!name) return nullptr;
    JavaThreadGuard guard;
    if (!guard.Frame) return nullptr;
    return R(FindClass(nullptr, name, 0));
}

JavaRef JavaNewHandle(JavaRef ref) {
    if (!ref) return nullptr;
    JavaThreadGuard guard;
    if (!guard.Frame) return nullptr;
    return reinterpret_cast<JavaRef>(GCNewHandle(O(ref)));
}

JavaRef JavaNewString(const char* text) {
    if (!text) return nullptr;
    JavaThreadGuard guard;
    if (!guard.Frame) return nullptr;
    return R(makeJavaString(text, static_cast<int>(std::strlen(text))));
}

int JavaStringLength(JavaRef string) {
    if (!string) return -1;
    JavaThreadGuard guard;
    if (!guard.Frame) return -1;
    return javaStringLength(O(string));
}

namespace {

// Converts a string of `units` UTF-16 units into a buffer that always has
// room (a unit takes at most three bytes); `*bytes` = the text's length,
// zero bytes inside it included. False on failure.
bool ConvertWhole(JavaRef string, int units, std::vector<char>& buffer, int* bytes) {
    buffer.assign(static_cast<size_t>(units) * 3 + 1, '\0');
    JavaThreadGuard guard;
    if (!guard.Frame) return false;
    if (!javaString2CString(O(string), buffer.data(), static_cast<int>(buffer.size()))) return false;
    *bytes = dbi::Utf8BytesOfUnits(buffer.data(), static_cast<int>(buffer.size()) - 1, units);
    return *bytes >= 0;
}

}  // namespace

int JavaStringToC(JavaRef string, char* buffer, int size) {
    if (!string || !buffer || size < 1) return -1;
    int n = JavaStringLength(string);
    if (n < 0) return -1;
    if (n >= size) return n + 1;
    {
        JavaThreadGuard guard;
        if (!guard.Frame) return -1;
        if (javaString2CString(O(string), buffer, size)) return 0;
    }
    // Characters of more than one byte: the text does not fit, or failed.
    // The size it needs is measured on a copy; the buffer stays empty.
    std::vector<char> whole;
    int bytes = 0;
    if (!ConvertWhole(string, n, whole, &bytes)) return -1;
    return bytes < size ? -1 : bytes + 1;
}

int JavaStringToText(JavaRef string, std::string& text) {
    text.clear();
    if (!string) return 0;
    int n = JavaStringLength(string);
    if (n < 0) return -1;
    std::vector<char> buffer;
    int bytes = 0;
    if (!ConvertWhole(string, n, buffer, &bytes)) return -1;
    text.assign(buffer.data(), static_cast<size_t>(bytes));
    return 0;
}

JavaRef JavaNewStringArray(int count) {
    if (count < 0) return nullptr;
    JavaThreadGuard guard;
    if (!guard.Frame) return nullptr;
    return R(ClassArrayAlloc(kRniArrayOfObjects, count, "java/lang/String"));
}

int JavaSetArrayElement(JavaRef array, int index, JavaRef value) {
    if (!array) return 0;
    JavaThreadGuard guard;
    if (!guard.Frame) return 0;
    RniObject a = O(array);
    uint32_t count = reinterpret_cast<RniArrayHeader*>(a)->Count;
    if (static_cast<uint32_t>(index) >= count) return 0;
    static_cast<RniObject*>(RniArrayElements(a))[index] = O(value);
    return 1;
}

JavaRef JavaNewObject(JavaRef cls) {
    if (!cls) return nullptr;
    JavaThreadGuard guard;
    if (!guard.Frame) return nullptr;
    return R(execute_java_constructor(nullptr, nullptr, O(cls), "()"));
}

JavaRef JavaNewObjectV(JavaRef cls, const char* signature, ...) {
    if (!cls || !signature) return nullptr;
    JavaThreadGuard guard;
    if (!guard.Frame) return nullptr;
    va_list args;
    va_start(args, signature);
    RniObject object = execute_java_constructorV(nullptr, nullptr, O(cls), signature, args);
    va_end(args);
    return R(object);
}

// ---- Typed calls ----------------------------------------------------------------

#define LC_RNI_CALL(Type, Failure, HeldForm)                                                        \
    va_list args;                                                                                 \
    va_start(args, descriptor);                                                                   \
    Type result = CallInstance<Type>(slot, cls, object, name, descriptor, Failure, HeldForm, args); \
    va_end(args);                                                                                 \
    return result

int JavaCallIntMethod(char** slot, JavaRef cls, JavaRef object, const char* name, const char* descriptor, ...) {
    LC_RNI_CALL(int, kJavaIntFailure, true);
}

short JavaCallShortMethod(char** slot, JavaRef cls, JavaRef object, const char* name, const char* descriptor,
                          ...) {
    LC_RNI_CALL(short, kJavaShortFailure, true);
}

float JavaCallFloatMethod(char** slot, JavaRef cls, JavaRef object, const char* name, const char* descriptor,
                          ...) {
    LC_RNI_CALL(float, kJavaFloatFailure, true);
}

double JavaCallDoubleMethod(char** slot, JavaRef cls, JavaRef object, const char* name, const char* descriptor,
                            ...) {
    LC_RNI_CALL(double, kJavaDoubleFailure, true);
}

signed char JavaCallByteMethod(char** slot, JavaRef cls, JavaRef object, const char* name,
                               const char* descriptor, ...) {
    LC_RNI_CALL(signed char, kRniByteFailure, true);
}

unsigned char JavaCallBooleanMethod(char** slot, JavaRef cls, JavaRef object, const char* name,
                                    const char* descriptor, ...) {
    LC_RNI_CALL(unsigned char, static_cast<unsigned char>(0), true);
}

JavaRef JavaCallObjectMethod(char** slot, JavaRef cls, JavaRef object, const char* name, const char* descriptor,
                             ...) {
    LC_RNI_CALL(JavaRef, static_cast<JavaRef>(nullptr), true);
}

int JavaCallIntMethodOnLocal(char** slot, JavaRef cls, JavaRef object, const char* name, const char* descriptor,
                             ...) {
    LC_RNI_CALL(int, kJavaIntFailure, false);
}

JavaRef JavaCallObjectMethodOnLocal(char** slot, JavaRef cls, JavaRef object, const char* name,
                                    const char* descriptor, ...) {
    LC_RNI_CALL(JavaRef, static_cast<JavaRef>(nullptr), false);
}

#undef LC_RNI_CALL

namespace {

// Calls the static method with one int argument through a va_list.
int64_t StaticCall(RniObject cls, const char* name, const char* descriptor, ...) {
    va_list args;
    va_start(args, descriptor);
    int64_t r = execute_java_static_methodV(nullptr, cls, name, descriptor, args);
    va_end(args);
    return r;
}

// Reads a static field by name; `wide` chooses 32 or 16 bits.
int32_t StaticField(char** slot, JavaRef cls, const char* name, bool wide, int32_t failure) {
    if (!cls || !name) {
        StoreText(slot, LC_JAVA_TEXT_INTERNAL);
        return failure;
    }
    JavaThreadGuard guard;
    if (!guard.Frame) {
        StoreText(slot, LC_RNI_TEXT_NO_ENV);
        return failure;
    }
    if (slot) {
        *slot = nullptr;
        exceptionClear(nullptr);
    }
    void* address = Field_GetStaticPtr(Class_GetField(O(cls), name));
    if (!address) {
        StoreText(slot, LC_JAVA_TEXT_INTERNAL);
        return failure;
    }
    if (wide) {
        int32_t v;
        std::memcpy(&v, address, sizeof v);
        return v;
    }
    int16_t v;
    std::memcpy(&v, address, sizeof v);
    return v;
}

}  // namespace

unsigned char JavaCallStaticBooleanMethod(char** slot, JavaRef cls, const char* name, const char* descriptor,
                                          int argument) {
    if (!cls || !name || !descriptor) {
        StoreText(slot, LC_JAVA_TEXT_INTERNAL);
        return 0;
    }
    JavaThreadGuard guard;
    if (!guard.Frame) {
        StoreText(slot, LC_RNI_TEXT_NO_ENV);
        return 0;
    }
    if (slot) {
        *slot = nullptr;
        exceptionClear(nullptr);
    }
    unsigned char result = static_cast<unsigned char>(StaticCall(O(cls), name, descriptor, argument));
    if (slot && JavaExceptionText(slot, reinterpret_cast<JavaEnv>(guard.Frame))) result = 0;
    return result;
}

int JavaGetStaticIntField(char** slot, JavaRef cls, const char* name) {
    return StaticField(slot, cls, name, true, kJavaIntFailure);
}

short JavaGetStaticShortField(char** slot, JavaRef cls, const char* name) {
    return static_cast<short>(StaticField(slot, cls, name, false, kJavaShortFailure));
}

// ---- Exceptions and texts ------------------------------------------------------

int JavaExceptionText(char** slot, JavaEnv frame) {
    if (slot) *slot = nullptr;
    if (!frame) {
        StoreText(slot, LC_RNI_TEXT_NO_ENV);
        return 1;
    }
    // The caller's environment may come from an earlier operation: the
    // thread is prepared again for the work here.
    JavaThreadGuard guard;
    if (!guard.Frame) {
        StoreText(slot, LC_RNI_TEXT_NO_ENV);
        return 1;
    }
    if (exceptionOccurred(nullptr) != 1) return 0;
    bool stored = false;
    RniObject pending = getPendingException(nullptr);
    JavaRef throwable = JavaFindClass("java/lang/Throwable");
    if (pending && throwable) {
        JavaRef text = Typed<JavaRef>(
            execute_java_dynamic_method(nullptr, pending, "toString", "()Ljava/lang/String;"));
        char buffer[kJavaErrorTextSize];
        if (text && JavaStringToC(text, buffer, sizeof buffer) == 0) {
            // The driver's message may carry the login: it is masked like
            // every other error text.
            std::string masked(buffer);
            MaskPasswords(masked);
            StoreText(slot, masked.c_str());
            stored = true;
        }
    }
    if (!stored) StoreText(slot, LC_JAVA_TEXT_UNKNOWN);
    exceptionClear(nullptr);
    return 1;
}

void JavaClearException(JavaEnv env) {
    if (!env) return;
    JavaThreadGuard guard;
    if (guard.Frame) exceptionClear(nullptr);
}

char* JavaCopyErrorText(const char* text) {
    char* block = new (std::nothrow) char[kJavaErrorTextSize];
    if (!block) return nullptr;
    plat::CopyTextBounded(text ? text : "", block, kJavaErrorTextSize);
    return block;
}

void JavaFreeErrorText(char* text) { delete[] text; }
