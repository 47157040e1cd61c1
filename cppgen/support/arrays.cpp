// Arrays of the support library: elements of one value type, addressed by
// one offset per dimension.
#include <new>

#include "objects.h"

namespace lcgsupport {

namespace {

// Whether `value` holds no instance or one of `className` (any class when
// `className` is empty).
bool FitsClass(LCIValue* value, const std::string& className) {
    if (className.empty()) return true;
    Ref<LCIInstance> instance;
    if (FAILED(value->GetValueAsInstance(instance.out()))) return false;
    LCBOOL is = LCFALSE;
    return !instance || (SUCCEEDED(instance->IsA(className.c_str(), &is)) && is);
}

// The most elements an array holds: a bounded array of more is not made,
// and a growing one does not grow past it (every element up to an offset
// is made when the offset is set).
constexpr std::size_t kMostElements = 1u << 20;

class ArrayObj final : public Counted<LCIArray> {
public:
    ArrayObj(LCValueType type, std::string className, std::vector<std::pair<LCLONG, LCLONG>> bounds,
             LCISession* session)
        : type_(type), className_(std::move(className)), bounds_(std::move(bounds)), session_(Hold(session)) {}

    // Fills a bounded array with default elements.
    LCRESULT Fill() {
        std::size_t count = bounds_.empty() ? 0 : 1;
        for (const auto& b : bounds_) {
            const std::size_t extent = static_cast<std::size_t>(b.second - b.first + 1);
            if (count > kMostElements / extent) return LCRESULT_FAIL;
            count *= extent;
        }
        if (!Reserve(count)) return LCRESULT_FAIL;
        while (elements_.size() < count) {
            Ref<LCIValue> e;
            LCRESULT r = CreateDefaultValue(type_, session_.get(), e.out());
            if (FAILED(r)) return r;
            elements_.push_back(std::move(e));
        }
        return LCRESULT_OK;
    }

    LCRESULT GetSession(LCISession** session) override {
        if (!session) return LCRESULT_FAIL;
        *session = Share(session_);
        return session_ ? LCRESULT_OK : LCRESULT_FAIL;
    }
    LCRESULT GetElementType(LCValueType* type) override {
        if (!type) return LCRESULT_FAIL;
        *type = type_;
        return LCRESULT_OK;
    }
    LCRESULT GetCount(LCLONG* count) override {
        if (!count) return LCRESULT_FAIL;
        *count = static_cast<LCLONG>(elements_.size());
        return LCRESULT_OK;
    }
    LCRESULT GetValueAt(LCLONG* offsets, LCINDEX dims, LCIValue** value) override {
        if (!value) return LCRESULT_FAIL;
        *value = nullptr;
        std::size_t index = 0;
        if (!Locate(offsets, dims, &index) || index >= elements_.size()) return LCRESULT_FAIL;
        return ConvertValue(elements_[index].get(), type_, session_.get(), value);
    }
    LCRESULT SetValueAt(LCLONG* offsets, LCINDEX dims, LCIValue* value) override {
        std::size_t index = 0;
        if (!value || !Locate(offsets, dims, &index) || !FitsClass(value, className_)) return LCRESULT_FAIL;
        Ref<LCIValue> stored;
        LCRESULT r = ConvertValue(value, type_, session_.get(), stored.out());
        if (FAILED(r)) return r;
        if (index >= elements_.size() && !Reserve(index + 1)) return LCRESULT_FAIL;
        while (elements_.size() <= index) {
            Ref<LCIValue> filler;
            r = CreateDefaultValue(type_, session_.get(), filler.out());
            if (FAILED(r)) return r;
            elements_.push_back(std::move(filler));
        }
        elements_[index] = std::move(stored);
        return LCRESULT_OK;
    }

    // Whether the array has the shape of an array declared with the upper
    // bounds `upper`, each dimension from 1; without bounds one growing
    // dimension, which takes a growing array or one dimension from 1.
    bool HasShape(const std::vector<int32_t>& upper) const {
        if (upper.empty()) return bounds_.empty() || (bounds_.size() == 1 && bounds_[0].first == 1);
        if (bounds_.size() != upper.size()) return false;
        for (std::size_t d = 0; d < upper.size(); ++d)
            if (bounds_[d].first != 1 || bounds_[d].second != upper[d]) return false;
        return true;
    }

    // A new array like this one with its elements converted to `type`;
    // a `growing` one without this one's bounds.
    LCRESULT Copy(LCValueType type, bool growing, LCIArray** out) const {
        auto* made = new (std::nothrow)
            ArrayObj(type, className_, growing ? std::vector<std::pair<LCLONG, LCLONG>>() : bounds_, session_.get());
        if (!made) return LCRESULT_FAIL;
        Ref<LCIArray> copy(made);
        for (const auto& e : elements_) {
            Ref<LCIValue> converted;
            LCRESULT r = ConvertValue(e.get(), type, session_.get(), converted.out());
            if (FAILED(r)) return r;
            made->elements_.push_back(std::move(converted));
        }
        *out = copy.Detach();
        return LCRESULT_OK;
    }

private:
    const LCIID& Id() const override { return IID_LCIArray; }

    // Room for `count` elements, at most kMostElements; false when there
    // is none, the elements staying as they were.
    bool Reserve(std::size_t count) {
        if (count > kMostElements) return false;
        try {
            elements_.reserve(count);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    // The element's position for `offsets`: one per dimension, within the
    // bounds (from 1 up without bounds).
    bool Locate(const LCLONG* offsets, LCINDEX dims, std::size_t* index) const {
        if (!offsets) return false;
        if (bounds_.empty()) {
            if (dims != 1 || offsets[0] < 1) return false;
            *index = static_cast<std::size_t>(offsets[0] - 1);
            return true;
        }
        if (dims != static_cast<LCINDEX>(bounds_.size())) return false;
        std::size_t at = 0;
        for (std::size_t d = 0; d < bounds_.size(); ++d) {
            const auto& b = bounds_[d];
            if (offsets[d] < b.first || offsets[d] > b.second) return false;
            at = at * static_cast<std::size_t>(b.second - b.first + 1) + static_cast<std::size_t>(offsets[d] - b.first);
        }
        *index = at;
        return true;
    }

    LCValueType type_;                                // element type
    std::string className_;                           // class of instance elements, or empty
    std::vector<std::pair<LCLONG, LCLONG>> bounds_;   // per dimension; empty: one growing dimension
    Ref<LCISession> session_;                         // the session, or null
    std::vector<Ref<LCIValue>> elements_;             // row by row
};

}  // namespace

LCRESULT MakeArray(LCValueType type, const std::string& className, LCIArrayBoundsList* bounds, LCISession* session,
                   LCIArray** out) {
    if (!out) return LCRESULT_FAIL;
    *out = nullptr;
    if (type < LCValueTypeBoolean || type > LCValueTypeString || type == LCValueTypeArray) return LCRESULT_FAIL;
    std::vector<std::pair<LCLONG, LCLONG>> pairs;
    LCLONG count = 0;
    if (bounds && FAILED(bounds->GetCount(&count))) return LCRESULT_FAIL;
    for (LCLONG i = 0; i < count; ++i) {
        LCLONG lower = 0, upper = 0;
        if (FAILED(bounds->GetBounds(i, &lower, &upper)) || upper - lower > 1000000) return LCRESULT_FAIL;
        pairs.push_back({lower, upper});
    }
    auto* made = new (std::nothrow) ArrayObj(type, className, std::move(pairs), session);
    if (!made) return LCRESULT_FAIL;
    Ref<LCIArray> array(made);
    LCRESULT r = made->Fill();
    if (FAILED(r)) return r;
    *out = array.Detach();
    return LCRESULT_OK;
}

LCRESULT CopyArray(LCIArray* array, LCValueType type, bool growing, LCIArray** out) {
    auto* from = dynamic_cast<ArrayObj*>(array);
    if (!from || !out) return LCRESULT_FAIL;
    *out = nullptr;
    return from->Copy(type, growing, out);
}

bool ArrayHasShape(LCIArray* array, const std::vector<int32_t>& upper) {
    auto* a = dynamic_cast<ArrayObj*>(array);
    return a && a->HasShape(upper);
}

}  // namespace lcgsupport

inline namespace lcgcpp {

LCRESULT CreateLCIArrayOf(LCValueType type, LCIArrayBoundsList* bounds, LCISession* session, LCIArray** out) {
    if (type == LCValueTypeInstance) return LCRESULT_FAIL;
    return lcgsupport::MakeArray(type, std::string(), bounds, session, out);
}

LCRESULT CreateLCIArrayOfObject(LCIArrayBoundsList* bounds, LCIString* className, LCISession* session,
                                LCIArray** out) {
    if (!className) return LCRESULT_FAIL;
    return lcgsupport::MakeArray(LCValueTypeInstance, lcgsupport::TextOf(className), bounds, session, out);
}

}  // namespace lcgcpp
