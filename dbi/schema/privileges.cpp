// GRANT and REVOKE statements on one table.
#include "dbi/schema/privileges.h"

#include <string>
#include <vector>

#include "dbi/core/ptrlist.h"
#include "dbi/schema/ddl.h"
#include "dbi/schema/ddl_support.h"
#include "dbi/schema/quoting.h"

namespace {

// Segments of the privilege statement's buffer.
constexpr uint32_t kPrivilegeSegments = 3;

// The texts of a PtrList of char*, in order (none for a null list).
std::vector<std::string> Texts(PtrList* list) {
    std::vector<std::string> out;
    if (list == nullptr) return out;
    for (PtrListNode* n = list->head; n != nullptr; n = n->next)
        out.emplace_back(static_cast<const char*>(n->value));
    return out;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A user name written without quotes must be a plain identifier: a letter
// or '_' first, then letters, digits, '_', '#', '$' or '@'.
bool IsPlainUser(const std::string& name) {
    if (name.empty() || !(IsLetter(name[0]) || name[0] == '_')) return false;
    for (char c : name)
        if (!(IsLetter(c) || IsDigit(c) || c == '_' || c == '#' || c == '$' || c == '@')) return false;
    return true;
}

// A privilege is one or more words of letters separated by single blanks
// ("ALL", "SELECT", "ALL PRIVILEGES").
bool IsPlainPrivilege(const std::string& text) {
    if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLetter(text[i])) continue;
        if (text[i] == ' ' && text[i + 1] != ' ') continue;
        return false;
    }
    return true;
}

// A name quoted with the block's quote character, upper-cased when `upper`.
std::string Quoted(const TransactionBlock* block, const std::string& name, bool upper) {
    char quoteChar = block->QuoteChar;
    std::string quoted = QuoteName(quoteChar, name);
    return upper ? ddl::Upper(quoted) : quoted;
}

// The text of a fixed name field, up to its zero or its size.
std::string FieldText(const char* field) { return ddl::FieldText(field, kPrivilegeNameSize); }

}  // namespace

void ChangeTablePrivilege(CLCJdbcSyntax* syntax, TransactionBlock* block, DdlServices* services,
                          const TablePrivilege* privilege) {
    ddl::Begin(block);
    if (privilege == nullptr) return;
    const bool upper = services != nullptr && services->UpperCaseIdentifiers();
    const char* key = privilege->Action == 'R' ? "RevokeTablePrivilege" : "GrantTablePrivilege";
    const std::string badSyntax = std::string("Bad Syntax for ") + key;

    ddl::ParameterSet parameters;
    parameters.Add("&TableName", Quoted(block, FieldText(privilege->TableName), upper));
    const std::string owner = FieldText(privilege->Owner);
    if (owner.empty())
        parameters.AddOwner("&TableOwner", block, owner, upper);
    else
        parameters.Add("&TableOwner", Quoted(block, owner, upper));

    const std::vector<std::string> columns = Texts(privilege->Columns);
    std::vector<std::string> privileges;
    for (const std::string& word : Texts(privilege->Privileges)) {
        if (!IsPlainPrivilege(word)) {
            ddl::Fail(block, badSyntax + " near " + word);
            return;
        }
        std::string value = word;
        if (ddl::Upper(word) == "UPDATE" && !columns.empty()) {
            value += " (";
            for (const std::string& column : columns) value += Quoted(block, column, false) + " ";
            value += ") ";
        }
        privileges.push_back(upper ? ddl::Upper(value) : value);
    }
    parameters.AddValues("&Privilege", privileges);

    std::vector<std::string> users;
    for (const std::string& user : Texts(privilege->Users)) {
        if (!IsPlainUser(user)) {
            ddl::Fail(block, badSyntax + " near " + user);
            return;
        }
        users.push_back(upper ? ddl::Upper(user) : user);
    }
    parameters.AddValues("&UserName", users);

    ddl::FlatStatement(syntax, block, key, parameters, badSyntax, kPrivilegeSegments);
}
