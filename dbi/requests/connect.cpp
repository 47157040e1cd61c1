// Connect: DBParms, the host key, the session (direct or inside the
// application server), metadata, syntax object, type lists, isolation level,
// identifier quote character and the catalog step.
#include "dbi/requests/connect.h"

#include <cstdlib>
#include <cstring>

#include "dbi/core/block_text.h"
#include "dbi/core/connect_info.h"
#include "dbi/core/dbparm_list.h"
#include "dbi/core/error.h"
#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/metadata.h"
#include "dbi/core/session.h"
#include "dbi/core/type_table.h"
#include "dbi/core/type_table_text.h"
#include "dbi/profile/profile_history.h"
#include "dbi/resources/strings.h"
#include "dbi/schema/catalog_manager.h"
#include "dbi/schema/syntax.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "runcore/hosting.h"

namespace dbi {

namespace {

constexpr int kOwnFailure = 999;

// True for a present, non-empty text.
bool Given(const char* text) { return text && text[0]; }

// Fails the connect with `text` as ErrorText, dropping the DBParms read.
int FailBeforeSession(ExtensionBlock* extension, TransactionBlock* block, const char* text, unsigned id) {
    if (text)
        plat::CopyTextBounded(text, block->ErrorText, LC_ERROR_TEXT_SIZE);
    else
        LoadErrorString(block, id);
    block->ReturnCode = kOwnFailure;
    delete extension->DBParms;
    extension->DBParms = nullptr;
    return 0;
}

// The login timeout of the DBParm LoginTimeOut; 0 when absent or empty.
long LoginTimeOut(DBParmList* dbparms) {
    const char* text = dbparms->FindDBParm(kDBParmLoginTimeOut);
    return Given(text) ? std::atol(text) : 0;
}

// Makes the session of a connect inside the application server; false
// after the connect failed before any session was tried.
bool CreateHostedSession(ExtensionBlock* extension, TransactionBlock* block, const char* hostKey,
                         long timeout, CLCJdbcSession** session, CLCJdbcError** error, int32_t* hr) {
    DBParmList* dbparms = extension->DBParms;
    const char* cache = dbparms->FindDBParm(kDBParmCacheName);
    const char* url = dbparms->FindDBParm(kDBParmURL);
    if (!Given(cache) && !(Given(url) && Given(block->LogId))) {
        FailBeforeSession(extension, block, LC_TEXT_NULL_PARAMETERS, 0);
        return false;
    }
    delete extension->ConnectInfo;
    extension->ConnectInfo = new CLCJdbcConnectInfo(nullptr, url, hostKey);
    if (timeout > 0) extension->ConnectInfo->SetLoginTimeOut(static_cast<int32_t>(timeout));
    *hr = extension->ConnectInfo->CreatePumariSession(
        dbparms->FindDBParm(kDBParmTraceFile), block->LogId, block->LogPass, cache,
        dbparms->FindDBParm(kDBParmGetConnectionOption), session, error);
    return true;
}

// Makes the session of a direct connect; false after the connect failed
// before any session was tried.
bool CreateDirectSession(ExtensionBlock* extension, TransactionBlock* block, const char* hostKey,
                         long timeout, CLCJdbcSession** session, CLCJdbcError** error, int32_t* hr) {
    DBParmList* dbparms = extension->DBParms;
    const char* driver = dbparms->FindDBParm(kDBParmDriver);
    const char* url = dbparms->FindDBParm(kDBParmURL);
    if (!Given(driver) || !Given(url)) {
        FailBeforeSession(extension, block, nullptr, kStrDriverAndUrlMissing);
        return false;
    }
    delete extension->ConnectInfo;
    extension->ConnectInfo = new CLCJdbcConnectInfo(driver, url, hostKey);
    if (timeout > 0) extension->ConnectInfo->SetLoginTimeOut(static_cast<int32_t>(timeout));
    const char* trace = dbparms->FindDBParm(kDBParmTraceFile);
    const char* properties = dbparms->FindDBParm(kDBParmProperties);
    if (properties)
        *hr = extension->ConnectInfo->CreateSession(trace, properties, session, error);
    else if (!Given(block->LogId))
        *hr = extension->ConnectInfo->CreateSession(trace, session, error);
    else
        *hr = extension->ConnectInfo->CreateSession(trace, block->LogId, block->LogPass ? block->LogPass : "",
                                                    session, error);
    return true;
}

// The catalog step: the profile may turn the catalog off; a connection that
// uses it keeps a CatalogManager in `Catalog`, and the connect of request 67
// also records the profile history and has the manager create the missing
// catalog tables. Tables that cannot be created are reported in a message
// box and the connection goes on without the catalog. NoCatalog is 1
// whenever the connection has no catalog.
void SetUpCatalog(ExtensionBlock* extension, TransactionBlock* block) {
    if (block->NoCatalog == 0 && extension->MetaData) {
        int32_t off = 0;
        if (extension->MetaData->GetProfileBoolean("LCNoCatalog", &off) >= 0 && off) block->NoCatalog = 1;
    }
    if (block->NoCatalog == 0) {
        extension->Catalog = new CatalogManager(extension);
        if (block->RequestCode == 67) {
            RecordProfileHistory(extension);
            extension->Catalog->EnsureCatalogTables();
            const bool unavailable = block->ReturnCode != 0;
            if (unavailable) ShowCatalogUnavailable(block);
            if (unavailable || block->NoCatalog != 0) {
                delete extension->Catalog;
                extension->Catalog = nullptr;
            }
        } else if (!extension->Catalog->MissingTables().empty()) {
            // Without its tables the catalog is not in use: its reads would
            // fail every request that asks for display attributes.
            delete extension->Catalog;
            extension->Catalog = nullptr;
        }
    }
    if (!extension->Catalog) block->NoCatalog = 1;
}

}  // namespace

char ChooseQuoteChar(DBParmList* dbparms, CLCJdbcDatabaseMetaData* metaData) {
    if (dbparms) {
        if (const char* given = dbparms->FindDBParm(kDBParmIdentifierQuoteChar)) return given[0];
    }
    bool quoted = false;
    const char* delimit = dbparms ? dbparms->FindDBParm(kDBParmDelimitIdentifier) : nullptr;
    if (delimit) {
        quoted = EqualsIgnoringCase(delimit, "yes");
    } else if (metaData) {
        int32_t flag = 0;
        quoted = metaData->GetProfileBoolean("DelimitIdentifier", &flag) >= 0 && flag != 0;
    }
    if (!quoted || !metaData) return 0;
    char quote[129] = {0};
    if (metaData->GetProfileString("IdentifierQuoteChar", quote, sizeof quote) >= 0 && quote[0]) return quote[0];
    // JDBC answers a blank when the DBMS does not quote identifiers.
    if (metaData->GetIdentifierQuoteString(quote, sizeof quote) >= 0 && quote[0] && quote[0] != ' ')
        return quote[0];
    return 0;
}

void ShowCatalogUnavailable(TransactionBlock* block) {
    if (!block) return;
    LoadErrorString(block, kStrCatalogNotCreated);
    const auto* record = reinterpret_cast<const ConnectMessageRecord*>(block->Argument1);
    void* owner = nullptr;
    const char* caption = nullptr;
    if (record) {
        caption = record->Caption;
        owner = reinterpret_cast<void*>(static_cast<uintptr_t>(record->OwnerWindow));
    }
    // Without a window the message goes to the platform's message sink alone.
    plat::MessageBox(owner, block->ErrorText, caption, plat::kMbIconExclamation);
    block->NoCatalog = 1;
    block->ReturnCode = 0;
    block->ErrorText[0] = '\0';
}

int Connect(ExtensionBlock* extension, TransactionBlock* block) {
    if (!extension || !block) return 0;
    // 1. The DBParms, read anew.
    delete extension->DBParms;
    extension->DBParms = nullptr;
    extension->DBParms = new DBParmList(block);
    // 2. and 3. The host key and the login timeout.
    const char* host_key = HostRegistryKey(block->HostFlags);
    long timeout = LoginTimeOut(extension->DBParms);

    // 4. and 5. The session.
    CLCJdbcSession* session = nullptr;
    CLCJdbcError* error = nullptr;
    int32_t hr = kDbiFail;
    bool tried = rtIsHostedByAppServer() == 1
                     ? CreateHostedSession(extension, block, host_key, timeout, &session, &error, &hr)
                     : CreateDirectSession(extension, block, host_key, timeout, &session, &error, &hr);
    if (!tried) return 0;

    // 6. The factory failed: its error (or string 1500) goes to the block.
    if (hr < 0 || !session) {
        SetErrorFromSession(extension, extension->Session, error);
        block->SessionHandle = nullptr;
        delete extension->ConnectInfo;
        extension->ConnectInfo = nullptr;
        return 0;
    }
    delete error;

    // 7. The session, metadata, syntax object and type lists.
    extension->Session = session;
    block->SessionHandle = session;
    if (CLCJdbcDatabaseMetaData* metadata = extension->ConnectInfo->MetaData) {
        extension->MetaData = metadata->AddRef();
        extension->Syntax = new CLCJdbcSyntax(extension, extension->MetaData);
        LoadSpecialDataTypes(extension);
        LoadTypeInfo(extension);
    }

    // 8. The isolation level.
    if (Given(block->IsolationText) && session->SetTransactionIsolation(block->IsolationText) < 0) {
        SetErrorFromSession(extension, session, nullptr);
        return 0;
    }

    // 9. The identifier quote character.
    block->QuoteChar = ChooseQuoteChar(extension->DBParms, extension->MetaData);

    // 10. The catalog.
    SetUpCatalog(extension, block);
    return 1;
}

}  // namespace dbi
