// Result codes of the generator and a holder for one run-time reference.
#ifndef LC_CPPGEN_RESULTS_H
#define LC_CPPGEN_RESULTS_H

#include <cstdint>

namespace lcg {

constexpr int32_t kOk = 0;                                              // success
constexpr int32_t kFail = static_cast<int32_t>(0x80043C00u);            // general failure
constexpr int32_t kSystemType = static_cast<int32_t>(0x80043C01u);      // the class is a system type
constexpr int32_t kVisualType = static_cast<int32_t>(0x80043C02u);      // the class is or holds a visual type

// Owns one reference to a run-time interface and releases it when it goes.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}  // takes over a reference the caller holds
    ~Ref() { Reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : p_(other.Detach()) {}
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) Attach(other.Detach());
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Releases what is held and gives the address an out argument fills.
    T** out() {
        Reset();
        return &p_;
    }
    // Takes over a reference the caller holds, releasing the old one.
    void Attach(T* p) {
        Reset();
        p_ = p;
    }
    // Hands the reference to the caller.
    T* Detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    void Reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }

private:
    T* p_ = nullptr;  // the reference held, or null
};

}  // namespace lcg

#endif
