// The C++ wrappers of the support library and LCInstance.
#include "objects.h"

using namespace lcgsupport;

// Wraps the support library's reference-counted objects in C++ value classes. LCUnknown holds one
// interface pointer and does the counting: copies share the object, and the destructor gives the
// reference back. The derived wrappers hand a newly created object to TakeInterface and cast the
// pointer back to its own type when they read from it. A failed creation leaves the wrapper empty,
// and its readers then report empty or false values. LCInstance adds a class name and keeps an
// error code and text when no session or instance could be had.
inline namespace lcgcpp {

// ---- LCUnknown ----

LCUnknown::LCUnknown() : interface_(NULL) {}

LCUnknown::LCUnknown(const LCUnknown& other) : interface_(other.interface_) {
    if (interface_) interface_->AddRef();
}

LCUnknown::~LCUnknown() {
    if (interface_) interface_->Release();
}

LCUnknown& LCUnknown::operator=(const LCUnknown& other) {
    SetInterface(other.interface_);
    return *this;
}

// Null is accepted, so a wrapper can be cleared. Any other object must answer QueryInterface for
// this wrapper's InterfaceId().
LCBOOL LCUnknown::Accepts(LCIUnknown* p) const {
    if (!p) return LCTRUE;
    Ref<LCIUnknown> same;
    return SUCCEEDED(p->QueryInterface(InterfaceId(), reinterpret_cast<void**>(same.out()))) ? LCTRUE : LCFALSE;
}

const LCIID& LCUnknown::InterfaceId() const { return IID_LCIUnknown; }

// AddRef comes before the old reference is dropped: if p is the object already held, its count
// goes from 1 to 2 and back to 1 instead of passing through 0.
void LCUnknown::SetInterface(LCIUnknown* p) {
    if (p) p->AddRef();
    TakeInterface(p);
}

// Takes over the caller's reference without adding one, as fits a pointer fresh from a Create
// call. The field is switched before the old object is released, so code run by that Release
// already finds the new pointer here.
void LCUnknown::TakeInterface(LCIUnknown* p) {
    LCIUnknown* old = interface_;
    interface_ = p;
    if (old) old->Release();
}

LCIUnknown* GetInterfaceFrom(const LCUnknown& object) { return object.GetInterface(); }

// The Accepts test must come first, because the wrappers later static_cast the pointer without a
// check. On refusal the wrapper keeps what it held. The caller's own reference is not consumed.
LCBOOL SetInterfaceOn(LCUnknown& object, LCIUnknown* p) {
    if (!object.Accepts(p)) return LCFALSE;
    object.SetInterface(p);
    return LCTRUE;
}

// ---- plain wrappers ----

LCString::LCString() {}

LCString::LCString(const LCCHAR* text) {
    LCIString* s = NULL;
    if (SUCCEEDED(CreateLCIString(text, &s))) TakeInterface(s);
}

// The text is passed on uncopied, so it must not be used after the string object is gone. An empty
// wrapper, a failed call and a null text all give "", so callers need no null test.
const LCCHAR* LCString::GetText() const {
    LCCHAR* text = NULL;
    LCIString* s = static_cast<LCIString*>(GetInterface());
    if (s && SUCCEEDED(s->GetValue(&text)) && text) return text;
    return "";
}

const LCIID& LCString::InterfaceId() const { return IID_LCIString; }
const LCIID& LCSession::InterfaceId() const { return IID_LCISession; }

LCDecimal::LCDecimal() {}

LCDecimal::LCDecimal(const LCCHAR* text) {
    LCIDecimal* d = NULL;
    if (SUCCEEDED(CreateLCIDecimal(text, &d))) TakeInterface(d);
}

LCString LCDecimal::GetText() const {
    LCIDecimal* d = static_cast<LCIDecimal*>(GetInterface());
    Ref<LCIString> text;
    if (!d || FAILED(d->GetText(text.out()))) return LCString();
    return LCString(TextOf(text.get()).c_str());
}

const LCIID& LCDecimal::InterfaceId() const { return IID_LCIDecimal; }

LCDate::LCDate() {}

LCDate::LCDate(LCSHORT year, LCSHORT month, LCSHORT day) {
    LCIDate* d = NULL;
    if (SUCCEEDED(CreateLCIDate(year, month, day, &d))) TakeInterface(d);
}

// With no date held the outputs are left untouched, so test the result before reading them.
LCBOOL LCDate::Get(LCSHORT* year, LCSHORT* month, LCSHORT* day) const {
    LCIDate* d = static_cast<LCIDate*>(GetInterface());
    return d && SUCCEEDED(d->GetDate(year, month, day));
}

const LCIID& LCDate::InterfaceId() const { return IID_LCIDate; }

LCTime::LCTime() {}

LCTime::LCTime(LCSHORT hour, LCSHORT minute, LCSHORT second, LCLONG microsecond) {
    LCITime* t = NULL;
    if (SUCCEEDED(CreateLCITime(hour, minute, second, microsecond, &t))) TakeInterface(t);
}

LCBOOL LCTime::Get(LCSHORT* hour, LCSHORT* minute, LCSHORT* second, LCLONG* microsecond) const {
    LCITime* t = static_cast<LCITime*>(GetInterface());
    return t && SUCCEEDED(t->GetTime(hour, minute, second, microsecond));
}

const LCIID& LCTime::InterfaceId() const { return IID_LCITime; }

LCDateTime::LCDateTime() {}

// An empty date or time wrapper is passed on as a null pointer.
LCDateTime::LCDateTime(const LCDate& date, const LCTime& time) {
    LCIDateTime* dt = NULL;
    if (SUCCEEDED(CreateLCIDateTime(static_cast<LCIDate*>(GetInterfaceFrom(date)),
                                    static_cast<LCITime*>(GetInterfaceFrom(time)), &dt)))
        TakeInterface(dt);
}

// Builds a separate LCDate from the parts. On failure the result is an empty wrapper, not a date
// made of the zeros above.
LCDate LCDateTime::GetDate() const {
    LCIDateTime* dt = static_cast<LCIDateTime*>(GetInterface());
    LCSHORT y = 0, m = 0, d = 0;
    if (!dt || FAILED(dt->GetDate(&y, &m, &d))) return LCDate();
    return LCDate(y, m, d);
}

LCTime LCDateTime::GetTime() const {
    LCIDateTime* dt = static_cast<LCIDateTime*>(GetInterface());
    LCSHORT h = 0, m = 0, s = 0;
    LCLONG us = 0;
    if (!dt || FAILED(dt->GetTime(&h, &m, &s, &us))) return LCTime();
    return LCTime(h, m, s, us);
}

const LCIID& LCDateTime::InterfaceId() const { return IID_LCIDateTime; }

LCBlob::LCBlob() {}

LCBlob::LCBlob(const void* data, LCLONG length) {
    LCIBlob* b = NULL;
    if (SUCCEEDED(CreateLCIBlob(data, length, &b))) TakeInterface(b);
}

// Zero stands for an empty wrapper and a failed call as well as for a blob without bytes.
LCLONG LCBlob::GetLength() const {
    LCIBlob* b = static_cast<LCIBlob*>(GetInterface());
    const unsigned char* data = NULL;
    LCLONG length = 0;
    if (!b || FAILED(b->GetBytes(&data, &length))) return 0;
    return length;
}

// Points at the blob's bytes without copying them; the length has to be fetched with GetLength.
const unsigned char* LCBlob::GetData() const {
    LCIBlob* b = static_cast<LCIBlob*>(GetInterface());
    const unsigned char* data = NULL;
    LCLONG length = 0;
    if (!b || FAILED(b->GetBytes(&data, &length))) return NULL;
    return data;
}

const LCIID& LCBlob::InterfaceId() const { return IID_LCIBlob; }

// Unlike the other default constructors, this one creates its object at once, so Add works on a
// fresh list.
LCArrayBoundsList::LCArrayBoundsList() {
    LCIArrayBoundsList* b = NULL;
    if (SUCCEEDED(CreateLCIArrayBoundsList(&b))) TakeInterface(b);
}

LCBOOL LCArrayBoundsList::Add(LCLONG lower, LCLONG upper) {
    LCIArrayBoundsList* b = static_cast<LCIArrayBoundsList*>(GetInterface());
    return b && SUCCEEDED(b->Add(lower, upper));
}

const LCIID& LCArrayBoundsList::InterfaceId() const { return IID_LCIArrayBoundsList; }

LCSession GetMasterSession() {
    LCSession session;
    LCISession* s = NULL;
    if (SUCCEEDED(MasterSession(&s))) SetInterfaceOn(session, s);
    // SetInterfaceOn added the wrapper's own reference, so the one received from MasterSession is
    // given back here, also when the wrapper refused the object.
    if (s) s->Release();
    return session;
}

// ---- LCInstance ----

LCInstance::LCInstance(LCSession session, LCString className) : className_(className), lastCode_(0) {
    if (session.IsNull()) {
        lastCode_ = LCCPP_ERR_SESSION_FETCH_FAILED;
        std::string why = LCMasterSessionError();
        lastError_ = LCString(("no session: " + (why.empty() ? std::string("none was given") : why)).c_str());
        return;
    }
    Create(static_cast<LCISession*>(GetInterfaceFrom(session)));
}

LCInstance::LCInstance(const LCString& libraryPath, LCString className) : className_(className), lastCode_(0) {
    Ref<LCISession> session;
    std::string why;
    if (FAILED(OpenLibrarySession(libraryPath.GetText(), session.out(), &why))) {
        lastCode_ = LCCPP_ERR_SESSION_FETCH_FAILED;
        lastError_ = LCString(("no session: " + why).c_str());
        return;
    }
    // The session reference is local to this constructor; the object itself keeps only the
    // instance.
    Create(session.get());
}

// The session must not be null; the constructors return early when they have none. On failure the
// interface stays null and the code and text tell why.
void LCInstance::Create(LCISession* session) {
    LCIInstance* instance = NULL;
    if (FAILED(session->CreateInstance(static_cast<LCIString*>(GetInterfaceFrom(className_)), &instance))) {
        lastCode_ = LCCPP_ERR_INVALID_OBJECT;
        lastError_ = LCString((std::string("the session has no class ") + className_.GetText()).c_str());
        return;
    }
    TakeInterface(instance);
}

// The copy shares the same run-time instance but starts without the other's error.
LCInstance::LCInstance(const LCInstance& other)
    : LCUnknown(other), className_(other.className_), lastError_(), lastCode_(0) {}

LCInstance::~LCInstance() {}

// Takes over instance and class name together, so Accepts keeps testing against the right class.
// The target's last error stays as it was.
LCInstance& LCInstance::operator=(const LCInstance& other) {
    if (this != &other) {
        LCUnknown::operator=(other);
        className_ = other.className_;
    }
    return *this;
}

void LCInstance::LastErrorMessage(LCCPPErrorCode code) {
    lastCode_ = code;
    lastError_ = LCString(LCCPPErrorText(code));
}

// Free text carries code 0, so a zero code alone does not mean that no error was recorded.
void LCInstance::LastErrorMessage(const LCCHAR* text) {
    lastCode_ = 0;
    lastError_ = LCString(text ? text : "");
}

// The instance interface alone does not tell classes apart, so the object is also asked whether it
// is a className_. A failed IsA counts as no.
LCBOOL LCInstance::Accepts(LCIUnknown* p) const {
    if (!p) return LCTRUE;
    Ref<LCIInstance> instance;
    if (FAILED(p->QueryInterface(IID_LCIInstance, reinterpret_cast<void**>(instance.out())))) return LCFALSE;
    LCBOOL is = LCFALSE;
    return SUCCEEDED(instance->IsA(className_.GetText(), &is)) && is ? LCTRUE : LCFALSE;
}

const LCIID& LCInstance::InterfaceId() const { return IID_LCIInstance; }

}  // namespace lcgcpp
