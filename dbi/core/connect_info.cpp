// CLCJdbcConnectInfo: the login timeout and the session factories.
#include "dbi/core/connect_info.h"

#include <cstring>
#include <new>

#include "dbi/core/error.h"
#include "dbi/core/hresult.h"
#include "dbi/core/java_local.h"
#include "dbi/core/javabridge.h"
#include "dbi/core/metadata.h"
#include "dbi/core/session.h"
#include "platform/userfile.h"

namespace {

// A new[] copy of a non-empty text; none for an absent or empty one.
char* CopyOrNone(const char* text) {
    // Null and "" both end as a null member, so later code has one case for "not given";
    // StringOrEmpty turns it back into "" for Java.
    if (!text || !text[0]) return nullptr;
    // The terminator is counted and copied too: "abc" has n = 3 and takes 4 bytes.
    size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

// A local Java string of a text ("" for none).
JavaRef StringOrEmpty(const char* text) { return JavaNewString(text ? text : ""); }

// A held reference released at scope end unless taken.
class HeldSession {
public:
    explicit HeldSession(JavaRef held) : ref_(held) {}
    ~HeldSession() { JavaFreeHandle(ref_); }
    // A copy would free the same handle a second time when it left scope.
    HeldSession(const HeldSession&) = delete;
    HeldSession& operator=(const HeldSession&) = delete;
    JavaRef get() const { return ref_; }

private:
    // Nothing takes this handle out, so it is freed when Create succeeds as well; a CLCJdbcSession
    // made from it cannot lean on it after Create returns.
    JavaRef ref_;  // the held session, or null
};

}  // namespace

CLCJdbcConnectInfo::CLCJdbcConnectInfo(const char* driver, const char* url, const char* registryPath)
    : Driver(nullptr), Url(nullptr), RegistryPath(nullptr), MetaData(nullptr) {
    Driver = CopyOrNone(driver);
    Url = CopyOrNone(url);
    RegistryPath = CopyOrNone(registryPath);
}

CLCJdbcConnectInfo::~CLCJdbcConnectInfo() {
    delete[] Driver;
    delete[] Url;
    delete[] RegistryPath;
    // Gives up only this object's reference; a session holding its own keeps the metadata alive.
    if (MetaData) MetaData->Release();
}

int32_t CLCJdbcConnectInfo::SetLoginTimeOut(int32_t seconds) {
    if (seconds < 1) return kDbiFail;
    JavaLocal cls(JavaFindClass(LC_JAVA_CLASS_SESSION));
    if (!cls.get()) return kDbiFail;
    char* slot = nullptr;
    // The method is static, so no session is needed and the timeout can be set before a factory
    // runs. Its Boolean result is dropped: only an error text left in the slot counts as failure.
    JavaCallStaticBooleanMethod(&slot, cls.get(), "SetLoginTimeOut", "(I)Z", seconds);
    if (slot) {
        // The text is not passed on, but it belongs to this function once filled in and has to be
        // freed here.
        JavaFreeErrorText(slot);
        return kDbiFail;
    }
    return kDbiOk;
}

int32_t CLCJdbcConnectInfo::CreateSession(const char* traceFile, const char* properties,
                                          CLCJdbcSession** session, CLCJdbcError** error) {
    return Create(Form::kProperties, traceFile, properties, nullptr, nullptr, nullptr, session, error);
}

int32_t CLCJdbcConnectInfo::CreateSession(const char* traceFile, const char* loginId, const char* password,
                                          CLCJdbcSession** session, CLCJdbcError** error) {
    return Create(Form::kLogin, traceFile, loginId, password, nullptr, nullptr, session, error);
}

int32_t CLCJdbcConnectInfo::CreateSession(const char* traceFile, CLCJdbcSession** session,
                                          CLCJdbcError** error) {
    return Create(Form::kPlain, traceFile, nullptr, nullptr, nullptr, nullptr, session, error);
}

int32_t CLCJdbcConnectInfo::CreatePumariSession(const char* traceFile, const char* loginId,
                                                const char* password, const char* cacheName,
                                                const char* connectionOption, CLCJdbcSession** session,
                                                CLCJdbcError** error) {
    return Create(Form::kPumari, traceFile, loginId, password, cacheName, connectionOption, session, error);
}

// The meaning of a to d depends on the form: kProperties has the properties in a; kLogin has the
// login in a and the password in b; kPumari adds the cache name in c and the connection option in
// d; kPlain uses none. Every early return drops the local references and the held session through
// their destructors.
int32_t CLCJdbcConnectInfo::Create(Form form, const char* traceFile, const char* a, const char* b,
                                   const char* c, const char* d, CLCJdbcSession** session,
                                   CLCJdbcError** error) {
    // Both out pointers are required. They are cleared before any step that can fail, so a caller
    // never reads a stale session or error.
    if (!session || !error) return kDbiFail;
    *session = nullptr;
    *error = nullptr;

    // 1. The session class.
    JavaLocal cls(JavaFindClass(LC_JAVA_CLASS_SESSION));
    if (!cls.get()) {
        // Without a VM the class cannot be found whatever the class path:
        // the VM's failure is what the user has to mend.
        std::string fault = JavaEnvironmentFault();
        *error = new (std::nothrow) CLCJdbcError(fault.empty() ? LC_TEXT_NO_SESSION_CLASS : fault.c_str());
        return kDbiFail;
    }
    // 2. and 3. The Java session, held.
    JavaRef local = form == Form::kPumari ? JavaNewObjectV(cls.get(), "(I)", 1) : JavaNewObject(cls.get());
    // Fails without an error object, as other paths below do, so a caller has to expect E_FAIL
    // with a null error.
    if (!local) return kDbiFail;
    HeldSession held(JavaNewHandle(local));
    // Released before the handle is tested, so the local reference also goes when no handle could
    // be made.
    JavaReleaseLocal(local);
    if (!held.get()) return kDbiFail;

    // 4. The trace (its result is not looked at). The file holds the
    // session's statements, so a new one is made for its owner alone.
    if (traceFile && traceFile[0]) {
        plat::CreateOwnerOnlyFile(traceFile);
        JavaLocal file(JavaNewString(traceFile));
        // Set before the connection call so that connecting is traced too.
        JavaCallIntMethod(nullptr, cls.get(), held.get(), "SetLogStream", "(Ljava/lang/String;)I", file.get());
    }

    // 5. The connection.
    int rc = kJavaIntFailure;
    // Starts as a failure, so only a call that returns 0 gets past the test after the switch.
    switch (form) {
        case Form::kProperties: {
            JavaLocal driver(StringOrEmpty(Driver)), url(StringOrEmpty(Url)), props(StringOrEmpty(a));
            rc = JavaCallIntMethod(nullptr, cls.get(), held.get(), "CreateSession",
                                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)I", driver.get(),
                                   url.get(), props.get());
            break;
        }
        case Form::kLogin: {
            JavaLocal driver(StringOrEmpty(Driver)), url(StringOrEmpty(Url)), login(StringOrEmpty(a)),
                password(StringOrEmpty(b));
            rc = JavaCallIntMethod(nullptr, cls.get(), held.get(), "CreateSession",
                                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)I",
                                   driver.get(), url.get(), login.get(), password.get());
            break;
        }
        case Form::kPlain: {
            JavaLocal driver(StringOrEmpty(Driver)), url(StringOrEmpty(Url));
            rc = JavaCallIntMethod(nullptr, cls.get(), held.get(), "CreateSession",
                                   "(Ljava/lang/String;Ljava/lang/String;)I", driver.get(), url.get());
            break;
        }
        case Form::kPumari: {
            // Driver is not passed in this form; the Java method takes the URL and the four texts
            // only.
            JavaLocal url(StringOrEmpty(Url)), login(StringOrEmpty(a)), password(StringOrEmpty(b)),
                cache(StringOrEmpty(c)), option(StringOrEmpty(d));
            rc = JavaCallIntMethod(nullptr, cls.get(), held.get(), "CreatePumariSession",
                                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                                   "Ljava/lang/String;)I",
                                   url.get(), login.get(), password.get(), cache.get(), option.get());
            break;
        }
    }
    if (rc != 0) {
        // The error is asked of the same Java session that failed, which is why it must still be
        // held here.
        JavaLocal last(JavaCallObjectMethod(nullptr, cls.get(), held.get(), "GetLastError",
                                        "()Lcom/velmor/loomcraft/jdbc/LcjdbcError;"));
        if (last.get()) *error = new (std::nothrow) CLCJdbcError(last.get());
        return kDbiFail;
    }

    // 6. The driver's metadata. Without it the connection is closed again
    // before the session is released, so no JDBC connection stays open.
    JavaLocal meta(JavaCallObjectMethod(nullptr, cls.get(), held.get(), "GetMetaData",
                                    "()Ljava/sql/DatabaseMetaData;"));
    if (!meta.get()) {
        *error = new (std::nothrow) CLCJdbcError(LC_TEXT_NO_METADATA);
        // Goes through the held handle, which stays valid until this function returns.
        JavaCallIntMethod(nullptr, cls.get(), held.get(), "EndSession", "()I");
        return kDbiFail;
    }

    // 7. The metadata wrapper and the session.
    CLCJdbcDatabaseMetaData* wrapper = new CLCJdbcDatabaseMetaData(meta.get(), RegistryPath);
    wrapper->AddRef();  // held here until the session and this object have theirs
    // The earlier metadata is dropped only now, so a connect that failed in a step above leaves
    // MetaData as it was.
    if (MetaData) MetaData->Release();
    MetaData = wrapper->AddRef();
    CLCJdbcSession* made = new (std::nothrow) CLCJdbcSession(cls.get(), held.get(), wrapper);
    // MetaData still has its reference, so the wrapper survives this even when no session was
    // made.
    wrapper->Release();
    // A session object lacking its Java object or class counts as not made; deleting a null
    // pointer does nothing.
    if (!made || !made->Object || !made->Class) {
        delete made;
        MetaData->Release();
        // After a failure here MetaData is none, even if an earlier connect had set it.
        MetaData = nullptr;
        JavaCallIntMethod(nullptr, cls.get(), held.get(), "EndSession", "()I");
        return kDbiFail;
    }
    *session = made;
    return kDbiOk;
}

namespace dbi {

const char* HostRegistryKey(uint32_t hostFlags) {
    // Any of bits 1 to 3 selects the Sheetwright key: flags 0x05 leave 0x04 and select it, while
    // 0x01 leaves 0 and gives the Loomcraft key.
    return (hostFlags & 0x0E) != 0 ? LC_HOST_KEY_SHEETWRIGHT : LC_HOST_KEY_LOOMCRAFT;
}

}  // namespace dbi
