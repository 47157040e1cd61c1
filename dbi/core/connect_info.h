// CLCJdbcConnectInfo: what a connection was made from (driver, URL, the
// host's registry key) and the metadata the session factory made.
//
// This is the shape that the connection code fills: it declares the fields
// the ExtensionBlock owns and destroys. The session factories and the login
// timeout are not written yet; nothing here opens a connection.
#ifndef LC_DBI_CORE_CONNECT_INFO_H
#define LC_DBI_CORE_CONNECT_INFO_H

#include "dbi/core/metadata.h"

class CLCJdbcConnectInfo {
public:
    CLCJdbcConnectInfo() = default;
    // Releases the metadata reference (the texts are filled and freed by the
    // connection code once it exists).
    ~CLCJdbcConnectInfo() {
        if (MetaData) MetaData->Release();
    }
    CLCJdbcConnectInfo(const CLCJdbcConnectInfo&) = delete;
    CLCJdbcConnectInfo& operator=(const CLCJdbcConnectInfo&) = delete;

    char* Driver = nullptr;                      // the driver class name, none when not given
    char* Url = nullptr;                         // the URL, none when not given
    char* RegistryPath = nullptr;                // the host's registry key
    CLCJdbcDatabaseMetaData* MetaData = nullptr;  // one reference, none before the factory ran
};

#endif
