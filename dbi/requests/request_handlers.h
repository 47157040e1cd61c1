// The handlers of the request table, one per family of requests. Each
// serves the request in the block it is given (the RequestCode tells which
// one of its family) and reports to the dispatcher whether the common end
// follows.
#ifndef LC_DBI_REQUESTS_REQUEST_HANDLERS_H
#define LC_DBI_REQUESTS_REQUEST_HANDLERS_H

#include "dbi/requests/dispatcher.h"

struct ExtensionBlock;

namespace dbi {

// ---- Served by the dispatcher itself (dispatcher_requests.cpp) ---------

RequestResult RequestConnect(TransactionBlock* block);          // 35, 67
RequestResult RequestDisconnect(TransactionBlock* block);       // 4
RequestResult RequestShareConnection(TransactionBlock* block);  // 116
RequestResult RequestUserName(TransactionBlock* block);         // 171, 268
RequestResult RequestFunctionList(TransactionBlock* block);     // 29
RequestResult RequestAffectedRows(TransactionBlock* block);     // 38
RequestResult RequestReleaseBindCache(TransactionBlock* block); // 246
RequestResult RequestNoResult(TransactionBlock* block);         // 25, 100: ResultValue 0
RequestResult RequestNoReturn(TransactionBlock* block);         // 52: ReturnCode 0
RequestResult RequestConstantRecord(TransactionBlock* block);   // 191
RequestResult RequestAccepted(TransactionBlock* block);         // the 45 accepted codes

// Catalog requests: routed to the connection's catalog only when it has one.
RequestResult RequestCatalogRead(TransactionBlock* block);      // 64, 110, 107, 89, 215, 90
RequestResult RequestCatalogWrite(TransactionBlock* block);     // 45
RequestResult RequestEditStyle(TransactionBlock* block);        // 217, 218
RequestResult RequestCatalogDelete(TransactionBlock* block);    // 60, 150, 151, 149, 153

// The answer of request 64 without a catalog: a RuntimeList holding one
// heap copy of the ColumnDescriptor that Argument1 addresses.
void AnswerColumnWithoutCatalog(TransactionBlock* block);

// ---- Served by the connection, statement, type and schema code ---------

RequestResult RequestTransaction(TransactionBlock* block);       // 1, 6, 58
RequestResult RequestPrepare(TransactionBlock* block);           // 2, 21, 76
RequestResult RequestExecute(TransactionBlock* block);           // 5, 26, 102, 245
RequestResult RequestExecuteImmediate(TransactionBlock* block);  // 88
RequestResult RequestNextResultSet(TransactionBlock* block);     // 96
RequestResult RequestBlob(TransactionBlock* block);              // 120, 121
RequestResult RequestBind(TransactionBlock* block);              // 224, 243, 244
RequestResult RequestExecuteDescribe(TransactionBlock* block);   // 22
RequestResult RequestFetch(TransactionBlock* block);             // 23, 56
RequestResult RequestDescribe(TransactionBlock* block);          // 53, 54
RequestResult RequestProcedure(TransactionBlock* block);         // 30, 75, 248
RequestResult RequestTypeInfo(TransactionBlock* block);          // 17, 39, 124, 252
RequestResult RequestLiteral(TransactionBlock* block);           // 19, 49, 291
RequestResult RequestQuoteIdentifier(TransactionBlock* block);   // 172
RequestResult RequestTableList(TransactionBlock* block);         // 7, 8, 70, 73, 74
RequestResult RequestColumnList(TransactionBlock* block);        // 9, 10, 61, 199, 200
RequestResult RequestOuterJoinSelect(TransactionBlock* block);   // 189
RequestResult RequestTableDdl(TransactionBlock* block);          // 139, 148, 141
RequestResult RequestIndexColumnDdl(TransactionBlock* block);    // 140, 145, 147, 143, 144, 142
RequestResult RequestOuterJoinText(TransactionBlock* block);     // 84
RequestResult RequestKeyDdl(TransactionBlock* block);            // 205, 206, 208, 209

// The catalog's own work, called by the catalog requests above once they
// found a catalog.
void CatalogRead(ExtensionBlock* extension, TransactionBlock* block);
void CatalogWrite(ExtensionBlock* extension, TransactionBlock* block);
void CatalogEditStyle(ExtensionBlock* extension, TransactionBlock* block);
void CatalogDelete(ExtensionBlock* extension, TransactionBlock* block);

}  // namespace dbi

#endif
