// The Java bridge: the one layer through which the wrappers of the Java-side
// objects reach Java.
//
// A set of plain functions: find a class, make and release references,
// convert strings both ways, construct objects, call instance methods by name
// and descriptor with a typed result, call one static boolean method, read
// static int and short fields, build a String[], store an array element, move
// bytes in and out of a Java byte[], and turn a pending Java exception into a
// JavaErrorText. No operation throws. Each reports failure by a fixed failure
// value and, where the caller passes an error slot, by a JavaErrorText.
//
// The header names no VM interface: references and the environment are
// opaque here, so the wrappers compile unchanged against any implementation
// of these functions (JNI in dbi/jni).
//
// References. Local references belong to the calling thread; release each
// with JavaReleaseLocal when done. Held references (JavaNewHandle) outlive a
// call and may cross threads; release each with JavaFreeHandle. An instance
// call accepts either kind as its object.
//
// Error slots. A call with an error slot takes the address of a text pointer
// (or null for none). On a failure it stores a JavaErrorText there: a
// 512-byte block of at most 511 bytes and a terminating zero that the
// receiver frees with JavaFreeErrorText. When the block cannot be allocated
// the slot stays null. A slotless call leaves any Java exception it raised
// pending; the next call with a slot clears it before its own work.
#ifndef LC_DBI_CORE_JAVABRIDGE_H
#define LC_DBI_CORE_JAVABRIDGE_H

#include <cstdint>
#include <string>

// Any Java reference: a class, an object, a string or an array, local or held.
typedef struct LcJavaRefOpaque* JavaRef;

// The calling thread's Java environment (a JNIEnv in the JNI build).
typedef struct LcJavaEnvOpaque* JavaEnv;

// Size of a JavaErrorText block (511 bytes of text and a zero).
constexpr int kJavaErrorTextSize = 512;

// COM-style results of the byte-array copies.
constexpr int32_t kJavaOk = 0;                                     // S_OK
constexpr int32_t kJavaFail = static_cast<int32_t>(0x80004005u);  // E_FAIL

// Failure values of the typed operations.
constexpr int kJavaIntFailure = -1001;
constexpr short kJavaShortFailure = -1001;
constexpr float kJavaFloatFailure = -1001.0f;
constexpr double kJavaDoubleFailure = -1001.0;
// byte and boolean calls fail with 0; reference calls with a null reference.

// The texts the bridge itself stores in an error slot.
#define LC_JAVA_TEXT_INTERNAL "LCJDBC Internal Exception"
#define LC_JAVA_TEXT_NO_ENV "LCJDBC Exception JNI Environment not available"
#define LC_JAVA_TEXT_UNKNOWN "LCJDBC Unknown Exception"

// ---- Environment ------------------------------------------------------

// The calling thread's environment, attaching the thread to the VM (and
// starting the VM when none runs) on its first call; null when no VM could be
// reached for this thread.
JavaEnv GetThreadJniEnv();

// Why the calling thread has no Java environment, worded for the user (the
// VM's start failed: its answer and the options it was given, passwords
// masked); "" when the thread has one or no reason is known.
std::string JavaEnvironmentFault();

// ---- References and classes --------------------------------------------

// Drops a local reference (null: nothing).
void JavaReleaseLocal(JavaRef ref);

// Releases a held reference (null: nothing).
void JavaFreeHandle(JavaRef held);

// The class of a slash-separated name ("java/lang/String") as a local
// reference; null when not found (the exception stays pending).
JavaRef JavaFindClass(const char* name);

// A held reference to `ref`; null on failure.
JavaRef JavaNewHandle(JavaRef ref);

// ---- Strings -------------------------------------------------------------

// A local Java string of a UTF-8 text (not null); null when the text is not
// valid UTF-8 or the string cannot be made.
JavaRef JavaNewString(const char* text);

// The string's length in UTF-16 units; -1 without environment.
int JavaStringLength(JavaRef string);

// Converts a Java string into `buffer` of `size` bytes as UTF-8. The buffer is
// set to the empty text first. Returns 0 when done (also for an empty
// string), -1 on error, or the size needed including the terminator when the
// text does not fit (the buffer then stays empty).
int JavaStringToC(JavaRef string, char* buffer, int size);

// Converts a Java string of any length into `text` as UTF-8 (a null string
// gives ""). Returns 0 when done, -1 on error.
int JavaStringToText(JavaRef string, std::string& text);

// A local String[] of `count` elements, each referring to one empty string;
// null on failure.
JavaRef JavaNewStringArray(int count);

// Stores `value` at `index` of an object array. 1 stored; 0 failed (no
// environment, or an exception, whose text is discarded).
int JavaSetArrayElement(JavaRef array, int index, JavaRef value);

// ---- Objects ---------------------------------------------------------------

// A new object of `cls` through its "()V" constructor; null on failure (the
// exception stays pending).
JavaRef JavaNewObject(JavaRef cls);

// A new object through the constructor whose argument signature, without
// result type, is `signature` ("(I)", "([B)", "(Ljava/sql/ResultSet;)"),
// given the constructor's arguments; null on failure.
JavaRef JavaNewObjectV(JavaRef cls, const char* signature, ...);

// ---- Calls with an error slot -----------------------------------------------
//
// Each takes the error slot (may be null), the class, the object (a local or
// held reference), the method name, its descriptor and the method's
// arguments (ints, doubles for float and double parameters, JavaRef for
// objects). A null class, object or name gives LC_JAVA_TEXT_INTERNAL; no
// environment gives LC_JAVA_TEXT_NO_ENV; a Java exception (a missing method
// too) gives the exception's text; each with the failure value.

int JavaCallIntMethod(char** slot, JavaRef cls, JavaRef object, const char* name,
                      const char* descriptor, ...);
short JavaCallShortMethod(char** slot, JavaRef cls, JavaRef object, const char* name,
                          const char* descriptor, ...);
float JavaCallFloatMethod(char** slot, JavaRef cls, JavaRef object, const char* name,
                          const char* descriptor, ...);
double JavaCallDoubleMethod(char** slot, JavaRef cls, JavaRef object, const char* name,
                            const char* descriptor, ...);
signed char JavaCallByteMethod(char** slot, JavaRef cls, JavaRef object, const char* name,
                               const char* descriptor, ...);
// The result is a local reference, null on failure or for a null result.
JavaRef JavaCallObjectMethod(char** slot, JavaRef cls, JavaRef object, const char* name,
                             const char* descriptor, ...);
// The JNI boolean, 0 or 1; 0 on failure.
unsigned char JavaCallBooleanMethod(char** slot, JavaRef cls, JavaRef object,
                                    const char* name, const char* descriptor, ...);

// The same calls for an object that the caller passes itself rather than
// through a held reference (the session factories, a returned input stream).
int JavaCallIntMethodOnLocal(char** slot, JavaRef cls, JavaRef object, const char* name,
                             const char* descriptor, ...);
JavaRef JavaCallObjectMethodOnLocal(char** slot, JavaRef cls, JavaRef object,
                                    const char* name, const char* descriptor, ...);

// A static boolean method with one 32-bit argument; 0 or 1, 0 on failure.
unsigned char JavaCallStaticBooleanMethod(char** slot, JavaRef cls, const char* name,
                                          const char* descriptor, int argument);

// Static fields of descriptor "I" and "S"; -1001 on failure.
int JavaGetStaticIntField(char** slot, JavaRef cls, const char* name);
short JavaGetStaticShortField(char** slot, JavaRef cls, const char* name);

// ---- Exceptions and error texts -------------------------------------------

// Converts a pending exception into a JavaErrorText in `slot` (not null): the
// exception's toString with passwords masked, also written to the error
// stream. Returns 1 when an exception was pending (or when `env` is null,
// with LC_JAVA_TEXT_NO_ENV), 0 when none was. The exception is cleared.
int JavaExceptionText(char** slot, JavaEnv env);

// Clears a pending exception (a null environment: nothing).
void JavaClearException(JavaEnv env);

// A new JavaErrorText holding `text` (cut at a character boundary to 511
// bytes; null text gives ""); null when the block cannot be allocated.
char* JavaCopyErrorText(const char* text);

// Frees a JavaErrorText (null: nothing).
void JavaFreeErrorText(char* text);

// ---- Byte arrays --------------------------------------------------------------

// A Java byte[] of fixed capacity, held across calls, through which blobs move
// in and out of Java.
class JavaByteArray {
public:
    // Makes a byte[] of `capacity` bytes; Handle stays null when that fails.
    explicit JavaByteArray(uint32_t capacity);
    ~JavaByteArray();
    JavaByteArray(const JavaByteArray&) = delete;
    JavaByteArray& operator=(const JavaByteArray&) = delete;

    // Copies Length bytes into `destination` (room for `maximum`). S_OK, or
    // E_FAIL without array, environment or room, or on a Java exception.
    int32_t CopyOut(void* destination, uint32_t maximum);

    // Copies `count` bytes from `source` into the array and sets Length.
    // S_OK, or E_FAIL without array or environment, when `count` exceeds
    // Capacity, or on a Java exception (Length then stays as it was).
    int32_t CopyIn(const void* source, uint32_t count);

    JavaRef Handle;     // held reference to the byte[], null when it could not be made
    uint32_t Capacity;  // the array's length in bytes, fixed at construction
    uint32_t Length;    // number of valid bytes: set by CopyIn, or by a reader of the array
};

#endif
