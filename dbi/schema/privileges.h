// Table privileges: a GRANT or REVOKE statement on one table written from
// the templates "GrantTablePrivilege" and "RevokeTablePrivilege" and handed
// to the run-time through its SQL command buffer.
//
// The catalog manager grants ALL on each catalog table it creates to PUBLIC
// through it when the connection has a "GrantTablePrivilege" template.
#ifndef LC_DBI_SCHEMA_PRIVILEGES_H
#define LC_DBI_SCHEMA_PRIVILEGES_H

#include "runcore/transaction_block.h"

class CLCJdbcSyntax;
class DdlServices;
class PtrList;

// Room of TablePrivilege's name fields: 129 characters and a zero.
constexpr int kPrivilegeNameSize = 130;

// The caller's description of one privilege statement (built and freed by
// the caller; never changed here).
struct TablePrivilege {
    char TableName[kPrivilegeNameSize];  // table name
    char Owner[kPrivilegeNameSize];      // table owner; may be empty
    PtrList* Users;                      // grantees (char*), in order
    PtrList* Privileges;                 // privilege words (char*), in order
    PtrList* Columns;                    // column names (char*) of an "UPDATE" privilege, or null
    char Action;                         // 'R' revoke; anything else grant
};

// Writes the statement of `privilege` and hands it over: ReturnCode 0 and
// ResultValue = the buffer's statement count, or ReturnCode 999 with
// ErrorText "Bad Syntax for " and the template key (template missing or not
// expandable), followed by " near " and the text when a user name is not a
// plain identifier or a privilege is not a plain word: those are written
// without quotes, so nothing else may reach the statement through them. The
// table, owner and column names are quoted with the block's QuoteChar. A
// null record does nothing (ReturnCode 0, ResultValue 0).
void ChangeTablePrivilege(CLCJdbcSyntax* syntax, TransactionBlock* block, DdlServices* services,
                          const TablePrivilege* privilege);

#endif
