// Test helpers that make the Java session and command through the bridge
// directly (as the session and command wrappers do), owning every reference.
#ifndef LC_TESTS_BRIDGE_JAVA_OBJECTS_H
#define LC_TESTS_BRIDGE_JAVA_OBJECTS_H

#include <memory>
#include <string>

#include "dbi/core/error.h"
#include "dbi/core/javabridge.h"
#include "dbi/core/rowset.h"

namespace bridgetest {

// A held reference, released at scope end.
class Held {
public:
    Held() = default;
    explicit Held(JavaRef local) { Reset(local); }
    ~Held() { JavaFreeHandle(ref_); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    // Holds `local` (then dropped) in place of what was held.
    void Reset(JavaRef local) {
        JavaFreeHandle(ref_);
        ref_ = local ? JavaNewHandle(local) : nullptr;
        JavaReleaseLocal(local);
    }
    JavaRef get() const { return ref_; }

private:
    JavaRef ref_ = nullptr;
};

// A local Java string dropped at scope end (null text: null string).
class JString {
public:
    explicit JString(const char* text) : ref_(text ? JavaNewString(text) : nullptr) {}
    ~JString() { JavaReleaseLocal(ref_); }
    JString(const JString&) = delete;
    JString& operator=(const JString&) = delete;
    JavaRef get() const { return ref_; }

private:
    JavaRef ref_;
};

// The Java side's last error of an object, as a Java-backed error; null when none.
std::unique_ptr<CLCJdbcError> LastError(JavaRef cls, JavaRef object);

// One LcjdbcCommand.
class Command {
public:
    Command(JavaRef command_class, JavaRef local_command) : cls_(command_class), obj_(local_command) {}
    ~Command();
    bool valid() const { return obj_.get() != nullptr; }
    JavaRef cls() const { return cls_; }
    JavaRef obj() const { return obj_.get(); }

    int Execute();                  // the prepared text
    int Execute(const char* sql);   // a text on a command without text
    int SetInt(int index, int value);
    int SetString(int index, const char* value);
    int SetDate(int index, int years_since_1900, int month, int day);
    int SetNull(int index, int code);
    int SetBinaryStream(int index, const void* bytes, uint32_t length);
    int Cancel();
    int Close();
    int AffectedRows();
    // The current row set, null when none.
    std::unique_ptr<CLCJdbcRowSet> RowSet();
    std::unique_ptr<CLCJdbcError> Error() { return LastError(cls_, obj_.get()); }

private:
    JavaRef cls_;
    Held obj_;
};

// One LcjdbcSession.
class Session {
public:
    Session();
    ~Session();
    bool valid() const { return obj_.get() != nullptr; }
    JavaRef cls() const { return cls_.get(); }
    JavaRef obj() const { return obj_.get(); }

    int Create(const char* driver, const char* url);
    int Create(const char* driver, const char* url, const char* properties);
    int Create(const char* driver, const char* url, const char* login, const char* password);
    int SetLogStream(const char* file);
    int End();
    // A command without text (kind 0) or for a text (kind 1 or 2).
    std::unique_ptr<Command> NewCommand();
    std::unique_ptr<Command> NewCommand(const char* sql, int kind);
    std::unique_ptr<CLCJdbcError> Error() { return LastError(cls_.get(), obj_.get()); }
    // Runs one statement on a command without text; 0 success.
    int Run(const char* sql);

private:
    Held cls_;
    Held obj_;
    Held command_class_;
    bool ended_ = false;
};

}  // namespace bridgetest

#endif
