// CatalogManager: the catalog owner and limits, the existence test and the
// creation of the missing catalog tables.
#include "dbi/schema/catalog_manager.h"

#include <cctype>
#include <cstring>
#include <string>

#include "dbi/core/command.h"
#include "dbi/core/dbparm_list.h"
#include "dbi/core/error_text.h"
#include "dbi/core/extension_block.h"
#include "dbi/core/metadata.h"
#include "dbi/core/ptrlist.h"
#include "dbi/core/rowset.h"
#include "dbi/core/session.h"
#include "dbi/core/type_table.h"
#include "dbi/schema/catalog_defaults.h"
#include "dbi/schema/catalog_tables.h"
#include "dbi/schema/ddl.h"
#include "dbi/schema/ddl_support.h"
#include "dbi/schema/privileges.h"
#include "dbi/schema/syntax.h"
#include "platform/resources.h"
#include "runcore/heap.h"
#include "runcore/list.h"
#include "runcore/sqlcommand.h"

using dbi::HasJdbcType;
using ddl::Fail;

const CatalogTableDescriptor kCatalogTableDescriptors[5] = {
    {&CatalogManager::CreateTableAttributesTable, "lccattbl"},
    {&CatalogManager::CreateColumnAttributesTable, "lccatcol"},
    {&CatalogManager::CreateFormatTable, "lccatfmt"},
    {&CatalogManager::CreateValidationTable, "lccatvld"},
    {&CatalogManager::CreateEditStyleTable, "lccatedt"},
};

namespace {

// Room for the owner texts read from the profile and the metadata.
constexpr int32_t kOwnerRoom = 512;

// The value of profile boolean `key`: present tells whether it was found.
int32_t ProfileFlag(CLCJdbcDatabaseMetaData* metaData, const char* key, bool* present = nullptr) {
    int32_t flag = 0;
    const bool found = metaData && metaData->GetProfileBoolean(key, &flag) >= 0;
    if (present) *present = found;
    return found ? flag : 0;
}

// True for a name that means the same written without quotes: letters,
// digits and _ $ #, not starting with a digit.
bool PlainIdentifier(const char* name) {
    if (!name || !name[0] || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (const char* p = name; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!std::isalnum(c) && c != '_' && c != '$' && c != '#') return false;
    }
    return true;
}

// `name` between two `quote` characters, each quote inside doubled.
std::string QuoteName(const char* name, char quote) {
    std::string text(1, quote);
    for (const char* p = name; *p; ++p) {
        text += *p;
        if (*p == quote) text += quote;
    }
    text += quote;
    return text;
}

}  // namespace

CatalogManager::CatalogManager(ExtensionBlock* extension)
    : Block(extension ? extension->Block : nullptr),
      Extension(extension),
      Command(nullptr),
      MetaData(extension ? extension->MetaData : nullptr),
      Syntax(extension ? extension->Syntax : nullptr),
      MaxOwnerLength(0),
      MaxTableNameLength(0),
      Owner(nullptr),
      QualifierIsOwner(0),
      SeparateIndexes(0),
      IndexIsTableName(0),
      FileManager(0),
      NoRequiredFields(0),
      ObjectIDs(0) {
    if (MetaData) {
        int32_t value = 0;
        if (MetaData->getMaxSchemaNameLength(&value) >= 0) MaxOwnerLength = value;
        value = 0;
        if (MetaData->getMaxTableNameLength(&value) >= 0) MaxTableNameLength = value;
    }
    if (MaxOwnerLength != 0) {
        const char* given = extension->DBParms ? extension->DBParms->FindDBParm(kDBParmLCCatalogOwner) : nullptr;
        char read[kOwnerRoom] = {0};
        if (given) {
            Owner = lcstg_copy_text(nullptr, given, 0);
        } else if (MetaData && MetaData->GetProfileString("LCCatalogOwner", read, sizeof read) >= 0) {
            Owner = lcstg_copy_text(nullptr, read, 0);
        } else if (MetaData && (read[0] = 0, MetaData->getUserName(read, sizeof read) >= 0)) {
            Owner = lcstg_copy_text(nullptr, read, 0);
        }
        QualifierIsOwner = ProfileFlag(MetaData, "LCQualifierIsOwner") ? 1 : 0;
    }
    ObjectIDs = ProfileFlag(MetaData, "LCObjectIDs") ? 1 : 0;
}

CatalogManager::~CatalogManager() {
    delete Command;
    lcstg_free(nullptr, Owner);
}

bool CatalogManager::UpperCase() {
    int32_t identifierCase = 0;
    return MetaData && MetaData->GetIdentifierCase(&identifierCase) >= 0 && identifierCase == kIdentifierCaseUpper;
}

int CatalogManager::TableExists(const char* catalog, const char* owner, const char* table) {
    CLCJdbcSession* session = Extension ? Extension->Session : nullptr;
    if (!session) return 0;
    CLCJdbcRowSet* rowSet = nullptr;
    int found = 0;
    if (session->GetTableList(&rowSet, owner, table, nullptr, catalog) >= 0 && rowSet) {
        int more = 0;
        if (rowSet->FetchNext(&more) >= 0 && more) found = 1;
    }
    delete rowSet;
    return found;
}

void CatalogManager::ReadCreationOptions() {
    bool present = false;
    const int32_t concatenated = ProfileFlag(MetaData, "LCConCatIndex", &present);
    if (present && !concatenated) SeparateIndexes = 1;
    IndexIsTableName = ProfileFlag(MetaData, "LCCatNdxIsTblName") ? 1 : 0;
    FileManager = ProfileFlag(MetaData, "LCFileManager") ? 1 : 0;
    NoRequiredFields = ProfileFlag(MetaData, "LCNoRequiredFields") ? 1 : 0;
}

void CatalogManager::EnsureCatalogTables() {
    TransactionBlock* block = Block;
    if (!block || !Extension || !Extension->Session) return;
    // 1. What the creation changes in the block.
    const uint32_t savedArgumentValue = block->ArgumentValue;
    const uintptr_t savedArgument1 = block->Argument1;
    const uintptr_t savedArgument4 = block->Argument4;
    const char savedQuote = block->QuoteChar;

    // 2. The owner goes to the existence test as catalog or as owner.
    const bool owners = MaxOwnerLength != 0;
    const char* testCatalog = owners && QualifierIsOwner ? Owner : nullptr;
    const char* testOwner = owners && !QualifierIsOwner ? Owner : nullptr;

    TableEntry* entry = nullptr;
    bool optionsRead = false;
    bool failed = false;
    bool stopped = false;  // returned early: nothing to commit
    for (const CatalogTableDescriptor& row : kCatalogTableDescriptors) {
        // 3.1 The stored name, then (unless the DBMS stores lower case) its
        // upper-case copy.
        int found = TableExists(testCatalog, testOwner, row.Name);
        int32_t identifierCase = 0;
        if (!found && MetaData && MetaData->GetIdentifierCase(&identifierCase) >= 0 &&
            identifierCase != kIdentifierCaseLower) {
            std::string upper = row.Name;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            found = TableExists(testCatalog, testOwner, upper.c_str());
        }
        if (found) continue;
        // 3.3 The run-time does not allow the tables to be created.
        const uint8_t refused = block->CatalogCreateRefused;
        if (refused != 0) {
            block->NoCatalog = 1;
            stopped = true;
            break;
        }
        // 3.4 The scratch command.
        if (!Command && Extension->Session->CreateCommand(&Command, 0) < 0) {
            Command = nullptr;
            SetErrorFromSession(Extension, Extension->Session, nullptr);
            stopped = true;
            break;
        }
        // 3.5 The TableEntry naming the table and its owner.
        if (!entry) {
            entry = static_cast<TableEntry*>(lcstg_alloc(nullptr, sizeof(TableEntry), 0));
            if (!entry) {
                Fail(block, "Catalog tables: out of memory");
                failed = true;
                break;
            }
            std::memset(entry, 0, sizeof(TableEntry));
        }
        lcstg_free(nullptr, entry->Owner);
        std::memset(entry, 0, sizeof(TableEntry));
        plat::CopyTextBounded(row.Name, entry->Name, sizeof entry->Name);
        if (Owner) {
            if (savedQuote == 0 || !owners) {
                // Written as it stands, so it must not be able to change the
                // statements it goes into.
                if (owners && !PlainIdentifier(Owner)) {
                    Fail(block, std::string("Catalog owner is not a plain name: ") + Owner);
                    failed = true;
                    break;
                }
                entry->Owner = lcstg_copy_text(nullptr, Owner, 0);
            } else {
                entry->Owner = lcstg_copy_text(nullptr, QuoteName(Owner, savedQuote).c_str(), 0);
                block->QuoteChar = 0;
            }
        }
        // 3.6 Before the first creation: the options and the buffer arguments.
        if (!optionsRead) {
            optionsRead = true;
            ReadCreationOptions();
            // The window active when the statements are made: none in this
            // platform layer.
            block->ArgumentValue = 0;
            block->Argument4 = 0;
        }
        // 3.7 Names inside the catalog DDL are never quoted by the generators.
        block->QuoteChar = 0;
        const int32_t result = (this->*row.Create)(entry);
        block->QuoteChar = savedQuote;
        if (result < 0) {
            failed = true;
            break;
        }
    }

    // 4. Commit the work, or roll it back after a failure.
    if (!stopped) {
        CLCJdbcSession* session = Extension->Session;
        int32_t canCommit = 0;
        if (session->CanCommit(&canCommit) < 0) {
            SetErrorFromSession(Extension, session, nullptr);
        } else if (canCommit) {
            if ((failed ? session->Rollback() : session->Commit()) < 0 && !failed)
                SetErrorFromSession(Extension, session, nullptr);
        }
    }

    // 5. The scratch command and the TableEntry.
    delete Command;
    Command = nullptr;
    if (entry) {
        FreeTableRecordLists(entry);
        lcstg_free(nullptr, entry->Owner);
        lcstg_free(nullptr, entry);
    }
    // 6. The block as it was.
    block->ArgumentValue = savedArgumentValue;
    block->Argument1 = savedArgument1;
    block->Argument4 = savedArgument4;
    block->QuoteChar = savedQuote;
    block->SegmentFlag = 0;
}

int32_t CatalogManager::ExecuteStatements() {
    RuntimeList* statements = Block ? Block->StatementList : nullptr;
    if (!statements || !Command) return 0;
    int32_t result = 0;
    for (void* r = lcstg_list_first(statements); r; r = lcstg_list_next(statements)) {
        const auto* statement = static_cast<const SqlStatementRecord*>(r);
        const char* text = statement->Text;
        result = Command->Execute(text);
        if (result < 0) break;
    }
    return result;
}

int32_t CatalogManager::RunDelivered() {
    const int32_t result = ExecuteStatements();
    rtDbCommandAbort(Block);
    // What was handed over is done with: the next generator starts afresh.
    lchost_statement_list_free(Block);
    return result;
}

int32_t CatalogManager::CreateCatalogTable(TableEntry* table, const char* name) {
    const CatalogTableFormat* format = FindCatalogTableFormat(name);
    if (!format || !Syntax) return -1;
    ExtensionDdlServices services(Extension);
    CLCJdbcDdl ddl(Syntax, Block, &services);
    const auto available = [this](int16_t code) { return HasJdbcType(Extension, code) != 0; };

    // 1. and 2. The table.
    CatalogTypeChoice choice{};
    CatalogColumnTypes(Extension, &choice);
    int32_t maxColumnName = 0;
    if (!MetaData || MetaData->getMaxColumnNameLength(&maxColumnName) < 0) maxColumnName = 0;
    int32_t maxOwner = MaxOwnerLength;
    const CatalogLengths lengths = ComputeCatalogLengths(MaxTableNameLength, maxOwner, maxColumnName);
    int32_t result = 0;
    if (!BuildCatalogColumns(*format, choice, lengths, NoRequiredFields != 0, available, table)) {
        FreeTableRecordLists(table);
        Fail(Block, "Catalog tables: out of memory");
        return -1;
    }
    ddl.CreateTable(table);
    result = RunDelivered();
    FreeTableRecordLists(table);
    if (result < 0) {
        SetErrorFromCommand(Extension, Command, nullptr);
        return result;
    }

    // 3. and 4. The index.
    if (!BuildCatalogIndex(*format, SeparateIndexes != 0, IndexIsTableName != 0, FileManager != 0, Owner, table)) {
        FreeTableRecordLists(table);
        Fail(Block, "Catalog tables: out of memory");
        return -1;
    }
    ddl.CreateIndex(table);
    result = RunDelivered();
    FreeTableRecordLists(table);
    if (result < 0) {
        SetErrorFromCommand(Extension, Command, nullptr);
        return result;
    }

    // 5. ALL to PUBLIC, when the DBMS has a grant template.
    int32_t supported = 0;
    if (Syntax->IsSyntaxSupported("GrantTablePrivilege", &supported) >= 0 && supported) {
        TablePrivilege privilege;
        std::memset(&privilege, 0, sizeof privilege);
        plat::CopyTextBounded(table->Name, privilege.TableName, kPrivilegeNameSize);
        if (MaxOwnerLength != 0 && table->Owner)
            plat::CopyTextBounded(table->Owner, privilege.Owner, kPrivilegeNameSize);
        privilege.Action = 'G';
        char user[] = "PUBLIC";
        char all[] = "ALL";
        PtrList users;
        PtrList privileges;
        users.AddTail(user);
        privileges.AddTail(all);
        privilege.Users = &users;
        privilege.Privileges = &privileges;
        ChangeTablePrivilege(Syntax, Block, &services, &privilege);
        result = RunDelivered();
        if (result < 0) {
            SetErrorFromCommand(Extension, Command, nullptr);
            return result;
        }
    }

    // 6. The default rows.
    const bool formats = std::strcmp(name, "lccatfmt") == 0;
    const bool editStyles = std::strcmp(name, "lccatedt") == 0;
    if (formats || editStyles) {
        InsertDefaultRows(table, editStyles);
        return 0;
    }
    return result;
}

void CatalogManager::InsertDefaultRows(TableEntry* table, bool editStyles) {
    TransactionBlock* block = Block;
    SqlCommandBuffer* buffer = nullptr;
    const uintptr_t argument4 = block->Argument4;
    if (rtDbCommandOpen(block, editStyles ? 10 : 5, block->ArgumentValue,
                        static_cast<uint16_t>(argument4 & 0xFFFF), &buffer) != 0 || !buffer)
        return;
    const std::string tableText =
        CatalogInsertTableText(table->Owner, MaxOwnerLength != 0, table->Name, UpperCase());
    const std::size_t rows = editStyles ? kCatalogEditStyleRowCount : kCatalogFormatRowCount;
    for (std::size_t k = 0; k < rows; ++k) {
        const std::string statement =
            editStyles ? CatalogEditStyleInsert(tableText, k) : CatalogFormatInsert(tableText, k);
        char* start = buffer->TextStart;
        const std::size_t room = static_cast<std::size_t>(buffer->TextEnd - start);
        if (statement.size() + 1 > room) continue;
        std::memcpy(start, statement.c_str(), statement.size() + 1);
        buffer->WritePos = start + statement.size();
        // The statement is whole: close it so that it can be handed over.
        rtDbCommandEndSegment(block, 1, buffer);
        rtDbCommandSubmit(block, buffer);
    }
    rtDbCommandFree(block, buffer);
    RunDelivered();
}

int32_t CatalogManager::CreateTableAttributesTable(TableEntry* table) {
    return CreateCatalogTable(table, "lccattbl");
}
int32_t CatalogManager::CreateColumnAttributesTable(TableEntry* table) {
    return CreateCatalogTable(table, "lccatcol");
}
int32_t CatalogManager::CreateFormatTable(TableEntry* table) { return CreateCatalogTable(table, "lccatfmt"); }
int32_t CatalogManager::CreateValidationTable(TableEntry* table) {
    return CreateCatalogTable(table, "lccatvld");
}
int32_t CatalogManager::CreateEditStyleTable(TableEntry* table) {
    return CreateCatalogTable(table, "lccatedt");
}
