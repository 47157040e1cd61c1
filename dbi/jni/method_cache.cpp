// The per-thread cache of method and field ids.
#include "dbi/jni/method_cache.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace lcjni {
namespace {

// What kind of id an entry holds.
enum class IdKind : unsigned char { Method, StaticMethod, StaticField };

// One kept id.
struct CacheEntry {
    jobject cls;             // the class reference the id was found through
    uint32_t hash;           // hash of kind, name and descriptor, compared first
    IdKind kind;             // instance method, static method or static field
    std::string name;        // the member's name
    std::string descriptor;  // the member's descriptor
    void* id;                // the jmethodID or jfieldID
};

// One thread's kept ids.
struct ThreadCache {
    JNIEnv* env = nullptr;           // the environment the ids were found through
    uint64_t generation = 0;         // g_generation when the ids were found
    std::vector<CacheEntry> entries;  // the ids, in lookup order
};

// Raised whenever every thread must forget its ids.
std::atomic<uint64_t> g_generation{1};

thread_local ThreadCache t_cache;

uint32_t Hash(IdKind kind, const char* name, const char* descriptor) {
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(kind);
    for (const char* p = name; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    h = (h ^ ' ') * 16777619u;
    for (const char* p = descriptor; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 16777619u;
    return h;
}

// The thread's cache, emptied first when it belongs to another environment
// or an older generation.
ThreadCache& CacheFor(JNIEnv* env) {
    ThreadCache& cache = t_cache;
    uint64_t generation = g_generation.load(std::memory_order_acquire);
    if (cache.env != env || cache.generation != generation) {
        cache.entries.clear();
        cache.env = env;
        cache.generation = generation;
    }
    return cache;
}

// Finds the id in the cache, else looks it up with `lookup` and keeps it
// when the lookup succeeded without an exception.
template <typename Lookup>
void* Find(JNIEnv* env, jclass cls, IdKind kind, const char* name, const char* descriptor, Lookup lookup) {
    if (!env || !cls || !name || !descriptor) return lookup();
    ThreadCache& cache = CacheFor(env);
    uint32_t hash = Hash(kind, name, descriptor);
    for (const CacheEntry& e : cache.entries) {
        if (e.hash == hash && e.cls == cls && e.kind == kind && e.name == name && e.descriptor == descriptor)
            return e.id;
    }
    void* id = lookup();
    if (id && !env->ExceptionCheck()) cache.entries.push_back(CacheEntry{cls, hash, kind, name, descriptor, id});
    return id;
}

}  // namespace

jmethodID CachedMethodID(JNIEnv* env, jclass cls, const char* name, const char* descriptor) {
    return static_cast<jmethodID>(Find(env, cls, IdKind::Method, name, descriptor, [&]() -> void* {
        return env->GetMethodID(cls, name, descriptor);
    }));
}

jmethodID CachedStaticMethodID(JNIEnv* env, jclass cls, const char* name, const char* descriptor) {
    return static_cast<jmethodID>(Find(env, cls, IdKind::StaticMethod, name, descriptor, [&]() -> void* {
        return env->GetStaticMethodID(cls, name, descriptor);
    }));
}

jfieldID CachedStaticFieldID(JNIEnv* env, jclass cls, const char* name, const char* descriptor) {
    return static_cast<jfieldID>(Find(env, cls, IdKind::StaticField, name, descriptor, [&]() -> void* {
        return env->GetStaticFieldID(cls, name, descriptor);
    }));
}

void ForgetLocalClass(jobject ref) {
    std::vector<CacheEntry>& entries = t_cache.entries;
    for (std::size_t i = 0; i < entries.size();) {
        if (entries[i].cls == ref) {
            entries[i] = std::move(entries.back());
            entries.pop_back();
        } else {
            ++i;
        }
    }
}

void ForgetAllClasses() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace lcjni
