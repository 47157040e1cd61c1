// Small owners and helpers for the run-time's key and text interfaces.
#ifndef LC_TESTS_PROFILE_KEY_SUPPORT_H
#define LC_TESTS_PROFILE_KEY_SUPPORT_H

#include <string>

#include "runcore/lcikey.h"
#include "runcore/lcitext.h"

// Owns one reference to a key or text interface.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}
    ~Ref() { reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T** out() {
        reset();
        return &p_;
    }
    void reset() {
        if (p_ != nullptr) p_->Release();
        p_ = nullptr;
    }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;  // the owned reference, or null
};

// Wraps a text for one call and releases it afterwards.
class Text {
public:
    explicit Text(const char* text) { CreateLCIText(text, &t_); }
    ~Text() {
        if (t_ != nullptr) t_->Release();
    }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    operator LCIText*() const { return t_; }

private:
    LCIText* t_ = nullptr;  // the owned text object
};

// The text of a text object.
inline std::string Str(LCIText* t) {
    const char* s = nullptr;
    if (t == nullptr || t->GetText(&s) < 0 || s == nullptr) return "<null>";
    return s;
}

// The text value `name` of `key`, or "<missing>".
inline std::string ValueOf(LCIKey* key, const char* name) {
    Ref<LCIText> v;
    if (key->GetValue(Text(name), v.out()) < 0 || !v) return "<missing>";
    return Str(v.get());
}

// Opens `path` below `key`; null when missing.
inline LCIKey* OpenSub(LCIKey* key, const char* path, uint32_t access = kLciKeyRead) {
    LCIKey* sub = nullptr;
    if (key->OpenKey(Text(path), access, &sub) < 0) return nullptr;
    return sub;
}

#endif
