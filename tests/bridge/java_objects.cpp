// Test helpers over the bridge: the Java session and command.
#include "tests/bridge/java_objects.h"

namespace bridgetest {

namespace {
// JNI finds a method by its exact signature, return type included, so this must match the Java
// declaration letter by letter.
const char* kErrorDesc = "()Lcom/velmor/loomcraft/jdbc/LcjdbcError;";
const char* kCommandClass = "com/velmor/loomcraft/jdbc/LcjdbcCommand";
}  // namespace

// `cls` must be the class of `object`, since GetLastError is looked up on it. Returns null when
// the call yields no error object.
std::unique_ptr<CLCJdbcError> LastError(JavaRef cls, JavaRef object) {
    JavaRef e = JavaCallObjectMethod(nullptr, cls, object, "GetLastError", kErrorDesc);
    if (!e) return nullptr;
    auto error = std::make_unique<CLCJdbcError>(e);
    // Released only after the wrapper is built; the returned error is used later and so cannot
    // depend on this local reference.
    JavaReleaseLocal(e);
    return error;
}

// Close() sets no flag here, so after an explicit Close() the destructor still calls
// CloseStatement again.
Command::~Command() {
    if (valid()) JavaCallIntMethod(nullptr, cls_, obj_.get(), "CloseStatement", "()I");
}

int Command::Execute() { return JavaCallIntMethod(nullptr, cls_, obj(), "Execute", "()I"); }

int Command::Execute(const char* sql) {
    // Named rather than a temporary inside a helper, so that the Java string lives until the call
    // has returned.
    JString s(sql);
    return JavaCallIntMethod(nullptr, cls_, obj(), "Execute", "(Ljava/lang/String;)I", s.get());
}

int Command::SetInt(int index, int value) {
    return JavaCallIntMethod(nullptr, cls_, obj(), "SetInt", "(II)I", index, value);
}

int Command::SetString(int index, const char* value) {
    JString s(value);
    return JavaCallIntMethod(nullptr, cls_, obj(), "SetString", "(ILjava/lang/String;)I", index, s.get());
}

// The numbers go to Java unchanged, so the caller subtracts 1900 itself: 2024 is passed as 124.
int Command::SetDate(int index, int years_since_1900, int month, int day) {
    return JavaCallIntMethod(nullptr, cls_, obj(), "SetDate", "(IIII)I", index, years_since_1900, month, day);
}

int Command::SetNull(int index, int code) {
    return JavaCallIntMethod(nullptr, cls_, obj(), "SetNull", "(II)I", index, code);
}

// Copies the bytes into a Java array, wraps that in a ByteArrayInputStream and passes the stream
// with its length. If the copy, the class lookup or the construction fails, the result is -1 and
// SetBinaryStream is not called.
int Command::SetBinaryStream(int index, const void* bytes, uint32_t length) {
    JavaByteArray array(length);
    if (array.CopyIn(bytes, length) != kJavaOk) return -1;
    JavaRef stream_class = JavaFindClass("java/io/ByteArrayInputStream");
    JavaRef stream = stream_class ? JavaNewObjectV(stream_class, "([B)", array.Handle) : nullptr;
    int rc = stream ? JavaCallIntMethod(nullptr, cls_, obj(), "SetBinaryStream", "(ILjava/io/InputStream;I)I",
                                        index, stream, static_cast<int>(length))
                    : -1;
    // The result is held in `rc` so that both local references can be released after the call that
    // uses the stream.
    JavaReleaseLocal(stream);
    JavaReleaseLocal(stream_class);
    return rc;
}

int Command::Cancel() { return JavaCallIntMethod(nullptr, cls_, obj(), "Cancel", "()I"); }
int Command::Close() { return JavaCallIntMethod(nullptr, cls_, obj(), "CloseStatement", "()I"); }
int Command::AffectedRows() { return JavaCallIntMethod(nullptr, cls_, obj(), "GetAffectedRows", "()I"); }

// Follows the same wrap-then-release order as LastError. A null result means that Java gave no row
// set.
std::unique_ptr<CLCJdbcRowSet> Command::RowSet() {
    JavaRef rs = JavaCallObjectMethod(nullptr, cls_, obj(), "GetRowSet",
                                      "()Lcom/velmor/loomcraft/jdbc/LcjdbcRowSet;");
    if (!rs) return nullptr;
    auto out = std::make_unique<CLCJdbcRowSet>(rs);
    JavaReleaseLocal(rs);
    return out;
}

Session::Session() {
    cls_.Reset(JavaFindClass("com/velmor/loomcraft/jdbc/LcjdbcSession"));
    command_class_.Reset(JavaFindClass(kCommandClass));
    // The object is made only if its class was found. The constructor reports nothing, so a caller
    // has to check for failure itself.
    if (cls_.get()) obj_.Reset(JavaNewObject(cls_.get()));
}

Session::~Session() { End(); }

// Reaches Java at most once, so a test may end the session itself and leave the destructor nothing
// to do. Later calls return 0, whatever the first one returned.
int Session::End() {
    if (ended_ || !valid()) return 0;
    // Set before the call, so a failing EndSession is not tried again by the destructor.
    ended_ = true;
    return JavaCallIntMethod(nullptr, cls(), obj(), "EndSession", "()I");
}

// The signature picks the Java overload, and the number of strings in it must equal the number of
// arguments passed: two here, three with properties, four with login and password.
int Session::Create(const char* driver, const char* url) {
    JString d(driver), u(url);
    return JavaCallIntMethod(nullptr, cls(), obj(), "CreateSession",
                             "(Ljava/lang/String;Ljava/lang/String;)I", d.get(), u.get());
}

int Session::Create(const char* driver, const char* url, const char* properties) {
    JString d(driver), u(url), p(properties);
    return JavaCallIntMethod(nullptr, cls(), obj(), "CreateSession",
                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)I", d.get(), u.get(),
                             p.get());
}

int Session::Create(const char* driver, const char* url, const char* login, const char* password) {
    JString d(driver), u(url), l(login), p(password);
    return JavaCallIntMethod(nullptr, cls(), obj(), "CreateSession",
                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)I",
                             d.get(), u.get(), l.get(), p.get());
}

int Session::SetLogStream(const char* file) {
    JString f(file);
    return JavaCallIntMethod(nullptr, cls(), obj(), "SetLogStream", "(Ljava/lang/String;)I", f.get());
}

// Unlike in RowSet(), the reference is handed on to the Command and not released here.
std::unique_ptr<Command> Session::NewCommand() {
    JavaRef c = JavaCallObjectMethod(nullptr, cls(), obj(), "CreateCommand",
                                     "()Lcom/velmor/loomcraft/jdbc/LcjdbcCommand;");
    if (!c) return nullptr;
    return std::make_unique<Command>(command_class_.get(), c);
}

std::unique_ptr<Command> Session::NewCommand(const char* sql, int kind) {
    JString s(sql);
    JavaRef c = JavaCallObjectMethod(nullptr, cls(), obj(), "CreateCommand",
                                     "(Ljava/lang/String;I)Lcom/velmor/loomcraft/jdbc/LcjdbcCommand;", s.get(),
                                     kind);
    if (!c) return nullptr;
    return std::make_unique<Command>(command_class_.get(), c);
}

// The command lives only inside this function and its destructor closes the statement, so just the
// result code remains; to read rows, keep a command from NewCommand. Returns -1 if no command
// could be made.
int Session::Run(const char* sql) {
    auto c = NewCommand();
    return c ? c->Execute(sql) : -1;
}

}  // namespace bridgetest
