// UrlReceiver: collects the answer of one fetch or post and hands it to the
// application's result object when the answer is complete.
//
// The instance holds one reference while the answer is awaited, and each
// stream that carries it holds another. An answer that ends with an error,
// or grows past the receive cap, is never delivered.
#ifndef LC_PLUGIN_URL_RECEIVER_H
#define LC_PLUGIN_URL_RECEIVER_H

#include <cstddef>
#include <cstdint>

#include "platform/dynlib.h"
#include "runcore/plugin_exports.h"

namespace pagehost {

class InternetService;

// True when an answer of `length` bytes may take `count` more under the cap
// `limit` (itself clamped to what a 32-bit length can count).
bool FitsUnderLimit(std::uint32_t length, std::uint32_t count, std::size_t limit);

class UrlReceiver {
public:
    UrlReceiver(void* session, const char* url, InternetService* service, void* result);

    virtual LCResult LC_CALL QueryInterface(const LCInterfaceId* iid, void** out);
    virtual std::uint32_t LC_CALL AddRef();
    virtual std::uint32_t LC_CALL Release();
    // Appends `count` bytes of the answer; answers 0, or E_FAIL once the
    // answer has failed (past the cap, out of memory) or ended.
    virtual LCResult Write(const void* bytes, std::uint32_t count);
    // Delivers the answer (read from `fileName` when given) once; E_FAIL when
    // there is no result object, the answer failed, or it was delivered already.
    virtual LCResult Complete(const char* fileName);

    // Ends the receiver without delivering (the answer ended with an error).
    void Abandon();
    // True when the result object is held in the run-time.
    bool HasResultObject() const { return ResultObject != nullptr; }

    // The instance's bookkeeping of the answers it awaits: the request's
    // notify data, which the browser gives back on the answer's stream and
    // in NPP_URLNotify; whether a stream of the answer has opened; the next
    // older receiver still awaited.
    void* RequestTag;
    bool StreamOpened;
    UrlReceiver* NextPending;

protected:
    virtual ~UrlReceiver();

private:
    char* Url;                           // copy of the requested URL (C heap)
    unsigned char* Data;                 // bytes received so far (C heap), null before the first
    std::uint32_t Length;                // bytes in Data
    void* ResultObject;                  // the application's result object, referenced in the run-time
    InternetService* Service;            // the service that made it (counted)
    std::uint32_t RefCount;              // references held
    plat::ModuleHandle RuntimeModule;    // its own load of the run-time library
    void* Session;                       // run-time session of the request
    LCFnInsertInstanceRef InsertRef;     // ob_insert_instance_ref
    LCFnClearInstanceRef ClearRef;       // ob_clear_instance_ref
    std::size_t Limit;                   // receive cap in bytes
    bool Failed;                         // past the cap or out of memory: never delivered
    bool Finished;                       // delivered or abandoned
};

}  // namespace pagehost

#endif
