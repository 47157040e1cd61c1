// CLCJdbcSession: the interface's handle on one Java-side session (one
// connection); its address is also the TransactionBlock's SessionHandle.
//
// This is the shape that the connection code fills: the fields and the two
// members the ExtensionBlock's destruction calls. No Java session is made
// yet, so a session made here is over none and ending it fails; the members
// are virtual so that a test can stand in for a live session.
#ifndef LC_DBI_CORE_SESSION_H
#define LC_DBI_CORE_SESSION_H

#include <cstdint>

#include "dbi/core/hresult.h"
#include "dbi/core/javabridge.h"
#include "dbi/core/metadata.h"

class CLCJdbcSession {
public:
    // A session over no Java object.
    CLCJdbcSession() = default;
    // Releases the metadata reference.
    virtual ~CLCJdbcSession() {
        if (MetaData) MetaData->Release();
    }
    CLCJdbcSession(const CLCJdbcSession&) = delete;
    CLCJdbcSession& operator=(const CLCJdbcSession&) = delete;

    // Ends a direct connection. Over no Java object: E_FAIL.
    virtual int32_t EndSession() { return kDbiFail; }
    // Ends a connection of the application server with its release option
    // ("" when none). Over no Java object: E_FAIL.
    virtual int32_t EndPumariSession(const char* /*option*/) { return kDbiFail; }

    JavaRef Class = nullptr;                     // the class LcjdbcSession
    JavaRef Object = nullptr;                    // the held LcjdbcSession object
    CLCJdbcDatabaseMetaData* MetaData = nullptr;  // one reference
};

#endif
