// The RNI layer served over the process's JVM through JNI.
//
// What the VM would keep in its own heap the layer keeps beside JNI:
// - an object pointer is a JNI global reference that the layer's "collector"
//   (a ring of the most recent objects) drops once many newer objects were
//   made; a GC handle is a cell of our own whose first word is the object;
// - an array object is a block of RniArrayHeader and elements, mirrored into
//   its Java array whenever it is handed to Java and read back after the call
//   (byte arrays), so that the bridge can use the elements directly;
// - the pending exception is kept per thread, so that no JNI call is ever
//   made with an exception pending in JNI itself.
#include "dbi/rni/rni_layer.h"

#include <jni.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/lock.h"
#include "platform/thread.h"

namespace {

// ---- Threads -------------------------------------------------------------

thread_local JNIEnv* t_env = nullptr;      // the prepared thread's environment
thread_local int t_depth = 0;              // nesting depth of preparations
thread_local jobject t_pending = nullptr;  // the pending exception (global), null when none

std::atomic<uint64_t> g_prepared{0};
std::atomic<uint64_t> g_unprepared{0};
std::atomic<uint64_t> g_refused{0};
std::atomic<uint64_t> g_unguarded{0};

// The calling thread's environment when it is prepared; a call on a thread
// that is not is refused and counted.
JNIEnv* PreparedEnv() {
    if (t_depth > 0 && t_env) return t_env;
    g_unguarded.fetch_add(1);
    return nullptr;
}

// The VM that the process runs, null when none.
JavaVM* RunningVm() {
    JavaVM* vm = nullptr;
    jsize count = 0;
    if (JNI_GetCreatedJavaVMs(&vm, 1, &count) != JNI_OK || count < 1) return nullptr;
    return vm;
}

// Moves an exception raised in JNI into the thread's pending slot.
void Capture(JNIEnv* env) {
    if (!env->ExceptionCheck()) return;
    jthrowable raised = env->ExceptionOccurred();
    env->ExceptionClear();
    if (t_pending) env->DeleteGlobalRef(t_pending);
    t_pending = raised ? env->NewGlobalRef(raised) : nullptr;
    if (raised) env->DeleteLocalRef(raised);
}

// ---- Objects, handles and arrays ----------------------------------------

// An array object: the header the bridge reads, then the elements.
struct ArrayBlock {
    RniArrayHeader Header;  // Reserved holds the Java array (global reference)
};

// What the layer knows of a block besides its layout.
struct ArrayInfo {
    int Kind;         // kRniArrayOfObjects or kRniArrayOfBytes
    int References;   // the ring's and each handle's share
};

// A GC handle: its first word is the object it holds.
struct HandleCell {
    RniObject Object;  // the object, read at the moment of use
};

// How many recent objects the collector keeps before dropping the oldest.
constexpr size_t kRecentObjects = 16384;

plat::Lock g_lock;                                      // guards the tables below
std::deque<RniObject> g_recent;                         // the collector's ring, oldest first
std::unordered_map<void*, ArrayInfo> g_arrays;          // live array blocks
std::unordered_map<void*, bool> g_handles;              // live GC handle cells

// Drops one share of an array block, freeing it with the last (lock held).
void ReleaseArray(JNIEnv* env, void* block) {
    auto it = g_arrays.find(block);
    if (it == g_arrays.end()) return;
    if (--it->second.References > 0) return;
    g_arrays.erase(it);
    auto* array = static_cast<ArrayBlock*>(block);
    env->DeleteGlobalRef(static_cast<jobject>(array->Header.Reserved));
    std::free(block);
}

// Drops an object the collector no longer keeps (lock held).
void Collect(JNIEnv* env, RniObject object) {
    if (g_arrays.count(object)) {
        ReleaseArray(env, object);
    } else {
        env->DeleteGlobalRef(reinterpret_cast<jobject>(object));
    }
}

// Puts `object` into the ring, dropping the oldest when it is full.
void Remember(JNIEnv* env, RniObject object) {
    plat::LockGuard guard(g_lock);
    g_recent.push_back(object);
    while (g_recent.size() > kRecentObjects) {
        Collect(env, g_recent.front());
        g_recent.pop_front();
    }
}

// An object pointer for a local reference that JNI gave (null stays null).
RniObject FromLocal(JNIEnv* env, jobject local) {
    if (!local) return nullptr;
    jobject global = env->NewGlobalRef(local);
    env->DeleteLocalRef(local);
    if (!global) return nullptr;
    auto object = reinterpret_cast<RniObject>(global);
    Remember(env, object);
    return object;
}

// Copies an array block's elements into its Java array.
void PushArray(JNIEnv* env, ArrayBlock* block, int kind) {
    auto java = static_cast<jarray>(block->Header.Reserved);
    if (kind == kRniArrayOfBytes) {
        env->SetByteArrayRegion(static_cast<jbyteArray>(java), 0, static_cast<jsize>(block->Header.Count),
                                static_cast<const jbyte*>(RniArrayElements(reinterpret_cast<RniObject>(block))));
        return;
    }
    auto* elements = static_cast<RniObject*>(RniArrayElements(reinterpret_cast<RniObject>(block)));
    for (uint32_t i = 0; i < block->Header.Count; ++i) {
        RniObject element = elements[i];
        jobject value = reinterpret_cast<jobject>(element);
        if (element && g_handles.count(element)) value = reinterpret_cast<jobject>(reinterpret_cast<HandleCell*>(element)->Object);
        env->SetObjectArrayElement(static_cast<jobjectArray>(java), static_cast<jsize>(i), value);
    }
}

// Copies a byte array's Java elements back into its block.
void PullArray(JNIEnv* env, ArrayBlock* block, int kind) {
    if (kind != kRniArrayOfBytes) return;
    env->GetByteArrayRegion(static_cast<jbyteArray>(block->Header.Reserved), 0,
                            static_cast<jsize>(block->Header.Count),
                            static_cast<jbyte*>(RniArrayElements(reinterpret_cast<RniObject>(block))));
}

// The JNI reference for an object pointer. A handle given where an object is
// expected is read at once; an array is mirrored into Java and noted in
// `arrays` (when given) to be read back after the call.
jobject ToJava(JNIEnv* env, RniObject object, std::vector<std::pair<ArrayBlock*, int>>* arrays) {
    if (!object) return nullptr;
    plat::LockGuard guard(g_lock);
    if (g_handles.count(object)) object = reinterpret_cast<HandleCell*>(object)->Object;
    auto it = g_arrays.find(object);
    if (it == g_arrays.end()) return reinterpret_cast<jobject>(object);
    auto* block = reinterpret_cast<ArrayBlock*>(object);
    PushArray(env, block, it->second.Kind);
    if (arrays) arrays->emplace_back(block, it->second.Kind);
    return static_cast<jobject>(block->Header.Reserved);
}

// Reads back the arrays a call was given.
void PullArrays(JNIEnv* env, const std::vector<std::pair<ArrayBlock*, int>>& arrays) {
    plat::LockGuard guard(g_lock);
    for (const auto& a : arrays) PullArray(env, a.first, a.second);
}

// ---- Calls -------------------------------------------------------------------

// The arguments of a call, converted from a va_list by its descriptor.
struct CallArguments {
    std::vector<jvalue> Values;                          // one per parameter
    std::vector<std::pair<ArrayBlock*, int>> Arrays;     // arrays to read back afterwards
    char Result = 'V';                                   // the result's type letter
    bool Valid = false;                                  // the descriptor could be read
};

// Reads `descriptor` ("(ILjava/lang/String;)Z") and takes the arguments.
CallArguments TakeArguments(JNIEnv* env, const char* descriptor, va_list args) {
    CallArguments out;
    const char* p = descriptor;
    if (!p || *p != '(') return out;
    ++p;
    while (*p && *p != ')') {
        jvalue v;
        std::memset(&v, 0, sizeof v);
        const char* start = p;
        while (*p == '[') ++p;
        bool array = p != start;
        char kind = *p;
        if (kind == 'L') {
            while (*p && *p != ';') ++p;
            if (!*p) return out;
        } else if (!kind) {
            return out;
        }
        ++p;
        if (array || kind == 'L') {
            v.l = ToJava(env, va_arg(args, RniObject), &out.Arrays);
        } else {
            switch (kind) {
            case 'Z': v.z = static_cast<jboolean>(va_arg(args, int)); break;
            case 'B': v.b = static_cast<jbyte>(va_arg(args, int)); break;
            case 'C': v.c = static_cast<jchar>(va_arg(args, int)); break;
            case 'S': v.s = static_cast<jshort>(va_arg(args, int)); break;
            case 'I': v.i = static_cast<jint>(va_arg(args, int)); break;
            case 'J': v.j = static_cast<jlong>(va_arg(args, int64_t)); break;
            case 'F': v.f = static_cast<jfloat>(va_arg(args, double)); break;
            case 'D': v.d = va_arg(args, double); break;
            default: return out;
            }
        }
        out.Values.push_back(v);
    }
    if (*p != ')') return out;
    out.Result = p[1] == '[' ? 'L' : p[1];
    out.Valid = out.Result != '\0';
    return out;
}

// Raises a Java exception of `class_name` as pending on the calling thread.
void RaisePending(JNIEnv* env, const char* class_name, const char* message) {
    jclass cls = env->FindClass(class_name);
    if (cls) {
        env->ThrowNew(cls, message);
        env->DeleteLocalRef(cls);
    }
    Capture(env);
}

// Packs a float's bits into the low 32 bits of a result.
int64_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return static_cast<int64_t>(bits);
}

// Packs a double's bits into a result.
int64_t DoubleBits(double d) {
    int64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// An object result as 64 bits.
int64_t ObjectBits(RniObject o) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(o)); }

// Calls an instance (cls null) or static method and packs its result.
int64_t Invoke(JNIEnv* env, jobject target, jclass cls, const char* name, const char* descriptor, va_list args) {
    if (!env || !target || !name) return 0;
    CallArguments a = TakeArguments(env, descriptor, args);
    if (!a.Valid) {
        RaisePending(env, "java/lang/IllegalArgumentException", "bad method descriptor");
        return 0;
    }
    jclass own = cls ? cls : env->GetObjectClass(target);
    jmethodID m = cls ? env->GetStaticMethodID(own, name, descriptor) : env->GetMethodID(own, name, descriptor);
    int64_t r = 0;
    if (m && !env->ExceptionCheck()) {
        const jvalue* v = a.Values.empty() ? nullptr : a.Values.data();
#define LC_RNI_CALL(Kind) (cls ? env->CallStatic##Kind##MethodA(cls, m, v) : env->Call##Kind##MethodA(target, m, v))
        switch (a.Result) {
        case 'V': if (cls) env->CallStaticVoidMethodA(cls, m, v); else env->CallVoidMethodA(target, m, v); break;
        case 'Z': r = LC_RNI_CALL(Boolean); break;
        case 'B': r = LC_RNI_CALL(Byte); break;
        case 'C': r = LC_RNI_CALL(Char); break;
        case 'S': r = LC_RNI_CALL(Short); break;
        case 'I': r = LC_RNI_CALL(Int); break;
        case 'J': r = LC_RNI_CALL(Long); break;
        case 'F': r = FloatBits(LC_RNI_CALL(Float)); break;
        case 'D': r = DoubleBits(LC_RNI_CALL(Double)); break;
        case 'L': {
            jobject o = LC_RNI_CALL(Object);
            if (env->ExceptionCheck()) {
                if (o) env->DeleteLocalRef(o);
            } else {
                r = ObjectBits(FromLocal(env, o));
            }
            break;
        }
        default: break;
        }
#undef LC_RNI_CALL
    }
    if (!cls) env->DeleteLocalRef(own);
    if (env->ExceptionCheck()) r = a.Result == 'L' ? 0 : r;
    Capture(env);
    PullArrays(env, a.Arrays);
    return r;
}

// ---- Texts -----------------------------------------------------------------

// UTF-8 into UTF-16; false when the text is not UTF-8.
bool Utf8ToUtf16(const unsigned char* s, size_t n, std::vector<jchar>& out) {
    out.clear();
    for (size_t i = 0; i < n;) {
        uint32_t c = s[i];
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 9;
        if (extra == 9 || i + extra >= n) return false;
        if (extra) c &= (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<jchar>(0xD800 + (c >> 10)));
            out.push_back(static_cast<jchar>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<jchar>(c));
        }
        i += extra + 1;
    }
    return true;
}

// UTF-16 into UTF-8 with a zero after it. False, with the empty text in
// `out`, when the text and its zero need more than `size` bytes (a text is
// never cut) or when it holds an unpaired surrogate, which has no UTF-8 form.
bool Utf16ToUtf8(const jchar* u, size_t n, char* out, size_t size) {
    size_t o = 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = u[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out[0] = '\0';  // an unpaired surrogate has no UTF-8 form
            return false;
        }
        char b[4];
        size_t len;
        if (c < 0x80) { b[0] = static_cast<char>(c); len = 1; }
        else if (c < 0x800) { b[0] = static_cast<char>(0xC0 | (c >> 6)); b[1] = static_cast<char>(0x80 | (c & 0x3F)); len = 2; }
        else if (c < 0x10000) { b[0] = static_cast<char>(0xE0 | (c >> 12)); b[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F)); b[2] = static_cast<char>(0x80 | (c & 0x3F)); len = 3; }
        else { b[0] = static_cast<char>(0xF0 | (c >> 18)); b[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F)); b[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F)); b[3] = static_cast<char>(0x80 | (c & 0x3F)); len = 4; }
        if (o + len + 1 > size) {
            out[0] = '\0';
            return false;
        }
        std::memcpy(out + o, b, len);
        o += len;
    }
    out[o] = '\0';
    return true;
}

// ---- Fields --------------------------------------------------------------------

// A field found by Class_GetField, kept for the life of the process.
struct FieldEntry {
    jobject Class;     // the class (global reference)
    std::string Name;  // the field's name
    bool Static;       // a static int or short field
    int32_t Value;     // its value, refreshed at each lookup (a short sign-extended)
};

std::vector<std::unique_ptr<FieldEntry>> g_fields;  // under g_lock

// Lets the VM forget a thread that the layer attached, when it ends.
void DetachAtExit(void* vm) {
    if (t_env && t_pending) t_env->DeleteGlobalRef(t_pending);
    t_pending = nullptr;
    t_env = nullptr;
    static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

}  // namespace

// ---- Threads -------------------------------------------------------------------

bool PrepareThreadForJava(void* frame) {
    JavaVM* vm = frame ? RunningVm() : nullptr;
    JNIEnv* env = nullptr;
    if (vm) {
        void* raw = nullptr;
        jint rc = vm->GetEnv(&raw, JNI_VERSION_1_8);
        if (rc == JNI_EDETACHED) {
            rc = vm->AttachCurrentThreadAsDaemon(&raw, nullptr);
            // The VM knows the thread from now on, until the thread ends.
            if (rc == JNI_OK) plat::OnThreadExit(&DetachAtExit, vm);
        }
        if (rc == JNI_OK) env = static_cast<JNIEnv*>(raw);
    }
    if (!env) {
        g_refused.fetch_add(1);
        return false;
    }
    std::memset(frame, 0, kRniThreadFrameSize);
    t_env = env;
    ++t_depth;
    g_prepared.fetch_add(1);
    return true;
}

void UnprepareThreadForJava(void* frame) {
    if (!frame) return;
    g_unprepared.fetch_add(1);
    if (t_depth > 0) --t_depth;
}

RniGuardCounts RniGetGuardCounts() {
    return RniGuardCounts{g_prepared.load(), g_unprepared.load(), g_refused.load(), g_unguarded.load()};
}

int RniPreparedDepth() { return t_depth; }

// ---- Classes, handles, strings ---------------------------------------------------

RniObject FindClass(RniEnv, const char* name, int) {
    JNIEnv* env = PreparedEnv();
    if (!env || !name) return nullptr;
    jclass cls = env->FindClass(name);
    Capture(env);
    return FromLocal(env, cls);
}

RniObject* GCNewHandle(RniObject object) {
    JNIEnv* env = PreparedEnv();
    if (!env || !object) return nullptr;
    auto* cell = new HandleCell{nullptr};
    plat::LockGuard guard(g_lock);
    auto array = g_arrays.find(object);
    if (array != g_arrays.end()) {
        ++array->second.References;
        cell->Object = object;
    } else {
        jobject java = reinterpret_cast<jobject>(object);
        if (g_handles.count(object)) java = reinterpret_cast<jobject>(reinterpret_cast<HandleCell*>(object)->Object);
        cell->Object = reinterpret_cast<RniObject>(env->NewGlobalRef(java));
    }
    g_handles[cell] = true;
    return reinterpret_cast<RniObject*>(cell);
}

void GCFreeHandle(RniObject* handle) {
    JNIEnv* env = PreparedEnv();
    if (!env || !handle) return;
    plat::LockGuard guard(g_lock);
    auto it = g_handles.find(handle);
    if (it == g_handles.end()) return;
    g_handles.erase(it);
    auto* cell = reinterpret_cast<HandleCell*>(handle);
    if (g_arrays.count(cell->Object)) {
        ReleaseArray(env, cell->Object);
    } else if (cell->Object) {
        env->DeleteGlobalRef(reinterpret_cast<jobject>(cell->Object));
    }
    delete cell;
}

RniObject makeJavaString(const char* text, int length) {
    JNIEnv* env = PreparedEnv();
    if (!env || !text || length < 0) return nullptr;
    std::vector<jchar> units;
    if (!Utf8ToUtf16(reinterpret_cast<const unsigned char*>(text), static_cast<size_t>(length), units)) return nullptr;
    jstring s = env->NewString(units.empty() ? nullptr : units.data(), static_cast<jsize>(units.size()));
    Capture(env);
    return FromLocal(env, s);
}

int javaStringLength(RniObject string) {
    JNIEnv* env = PreparedEnv();
    if (!env || !string) return -1;
    jsize n = env->GetStringLength(static_cast<jstring>(ToJava(env, string, nullptr)));
    Capture(env);
    return n;
}

char* javaString2CString(RniObject string, char* buffer, int size) {
    JNIEnv* env = PreparedEnv();
    if (!env || !string || !buffer || size < 1) return nullptr;
    auto s = static_cast<jstring>(ToJava(env, string, nullptr));
    jsize n = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    if (!chars) {
        Capture(env);
        return nullptr;
    }
    bool fits = Utf16ToUtf8(chars, static_cast<size_t>(n), buffer, static_cast<size_t>(size));
    env->ReleaseStringChars(s, chars);
    return fits ? buffer : nullptr;
}

// ---- Objects and calls ----------------------------------------------------------

RniObject execute_java_constructorV(RniEnv, const char*, RniObject cls, const char* signature, va_list args) {
    JNIEnv* env = PreparedEnv();
    if (!env || !cls || !signature) return nullptr;
    std::string descriptor = std::string(signature) + "V";
    CallArguments a = TakeArguments(env, descriptor.c_str(), args);
    if (!a.Valid) {
        RaisePending(env, "java/lang/IllegalArgumentException", "bad constructor signature");
        return nullptr;
    }
    auto java_class = static_cast<jclass>(ToJava(env, cls, nullptr));
    jmethodID ctor = env->GetMethodID(java_class, "<init>", descriptor.c_str());
    jobject object = nullptr;
    if (ctor && !env->ExceptionCheck()) object = env->NewObjectA(java_class, ctor, a.Values.empty() ? nullptr : a.Values.data());
    if (env->ExceptionCheck() && object) {
        env->DeleteLocalRef(object);
        object = nullptr;
    }
    Capture(env);
    PullArrays(env, a.Arrays);
    return FromLocal(env, object);
}

RniObject execute_java_constructor(RniEnv env, const char* class_name, RniObject cls, const char* signature, ...) {
    va_list args;
    va_start(args, signature);
    RniObject r = execute_java_constructorV(env, class_name, cls, signature, args);
    va_end(args);
    return r;
}

int64_t execute_java_dynamic_methodV(RniEnv, RniObject object, const char* name, const char* descriptor,
                                     va_list args) {
    JNIEnv* env = PreparedEnv();
    if (!env) return 0;
    std::vector<std::pair<ArrayBlock*, int>> arrays;
    jobject target = ToJava(env, object, &arrays);
    int64_t r = Invoke(env, target, nullptr, name, descriptor, args);
    PullArrays(env, arrays);
    return r;
}

int64_t execute_java_dynamic_method(RniEnv env, RniObject object, const char* name, const char* descriptor, ...) {
    va_list args;
    va_start(args, descriptor);
    int64_t r = execute_java_dynamic_methodV(env, object, name, descriptor, args);
    va_end(args);
    return r;
}

int64_t execute_java_static_methodV(RniEnv, RniObject cls, const char* name, const char* descriptor, va_list args) {
    JNIEnv* env = PreparedEnv();
    if (!env || !cls) return 0;
    auto java_class = static_cast<jclass>(ToJava(env, cls, nullptr));
    return Invoke(env, java_class, java_class, name, descriptor, args);
}

// ---- Exceptions --------------------------------------------------------------------

int exceptionOccurred(RniEnv) { return PreparedEnv() && t_pending ? 1 : 0; }

RniObject getPendingException(RniEnv) {
    JNIEnv* env = PreparedEnv();
    if (!env || !t_pending) return nullptr;
    return FromLocal(env, env->NewLocalRef(t_pending));
}

void exceptionClear(RniEnv) {
    JNIEnv* env = PreparedEnv();
    if (!env || !t_pending) return;
    env->DeleteGlobalRef(t_pending);
    t_pending = nullptr;
}

// ---- Fields and arrays ------------------------------------------------------------

RniField Class_GetField(RniObject cls, const char* name) {
    JNIEnv* env = PreparedEnv();
    if (!env || !cls || !name) return nullptr;
    auto java_class = static_cast<jclass>(ToJava(env, cls, nullptr));
    bool found = false;
    int32_t value = 0;
    jfieldID id = env->GetStaticFieldID(java_class, name, "I");
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        id = env->GetStaticFieldID(java_class, name, "S");
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (id) {
            value = env->GetStaticShortField(java_class, id);
            found = true;
        }
    } else if (id) {
        value = env->GetStaticIntField(java_class, id);
        found = true;
    }
    if (!found) return nullptr;
    plat::LockGuard guard(g_lock);
    for (auto& f : g_fields) {
        if (f->Name == name && env->IsSameObject(f->Class, java_class)) {
            f->Value = value;
            return reinterpret_cast<RniField>(f.get());
        }
    }
    g_fields.push_back(std::unique_ptr<FieldEntry>(new FieldEntry{env->NewGlobalRef(java_class), name, true, value}));
    return reinterpret_cast<RniField>(g_fields.back().get());
}

void* Field_GetStaticPtr(RniField field) {
    if (!field) return nullptr;
    auto* f = reinterpret_cast<FieldEntry*>(field);
    return f->Static ? &f->Value : nullptr;
}

RniObject ClassArrayAlloc(int kind, int count, const char* element_class) {
    JNIEnv* env = PreparedEnv();
    if (!env || count < 0 || (kind != kRniArrayOfObjects && kind != kRniArrayOfBytes)) return nullptr;
    jarray java = nullptr;
    if (kind == kRniArrayOfBytes) {
        java = env->NewByteArray(count);
    } else {
        if (!element_class) return nullptr;
        jclass cls = env->FindClass(element_class);
        if (cls) java = env->NewObjectArray(count, cls, nullptr);
        if (cls) env->DeleteLocalRef(cls);
    }
    if (env->ExceptionCheck() || !java) {
        if (java) env->DeleteLocalRef(java);
        Capture(env);
        return nullptr;
    }
    size_t element = kind == kRniArrayOfBytes ? 1 : sizeof(RniObject);
    void* memory = std::calloc(1, sizeof(RniArrayHeader) + element * static_cast<size_t>(count));
    if (!memory) {
        env->DeleteLocalRef(java);
        return nullptr;
    }
    auto* block = static_cast<ArrayBlock*>(memory);
    block->Header.Reserved = env->NewGlobalRef(java);
    block->Header.Count = static_cast<uint32_t>(count);
    env->DeleteLocalRef(java);
    auto object = reinterpret_cast<RniObject>(block);
    {
        plat::LockGuard guard(g_lock);
        g_arrays[block] = ArrayInfo{kind, 1};
    }
    Remember(env, object);
    return object;
}
