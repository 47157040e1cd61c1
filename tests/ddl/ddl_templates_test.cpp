// How template shapes of a user's own profile come out in the statements: a
// database qualifier before the owner and table, the words after an element
// (repeated or one statement per column), and the element's trailing blank.
#include <gtest/gtest.h>

#include "ddl_support.h"

namespace {

struct Case {
    const char* what;
    const char* key;            // the statement
    const char* statement;      // its template
    const char* element;        // the element's template (named E)
    const char* database;       // DatabaseName, or null
    const char* owner;          // the table's owner, or null
    std::vector<std::string> expected;
};

TEST(TemplateShapes, QualifiersAndTheWordsAroundElements) {
    const Case cases[] = {
        {"database, owner and table", "CreateTable", "CREATE TABLE &Database.&TableOwner.&TableName (::E[, ::E]...)",
         "&ColumnName &DataType", "mydb", "sales",
         {"CREATE TABLE mydb.\"sales\".\"orders\" (\"id\" INTEGER,\"name\" VARCHAR(20))"}},
        {"database without owner", "CreateTable", "CREATE TABLE &Database.&TableName (::E[, ::E]...)",
         "&ColumnName &DataType", "mydb", nullptr,
         {"CREATE TABLE mydb.\"orders\" (\"id\" INTEGER,\"name\" VARCHAR(20))"}},
        {"no database: no dot", "CreateTable", "CREATE TABLE &Database.&TableName (::E[, ::E]...)",
         "&ColumnName &DataType", nullptr, nullptr,
         {"CREATE TABLE \"orders\" (\"id\" INTEGER,\"name\" VARCHAR(20))"}},
        {"words after a repeated element", "DeleteColumn", "ALTER TABLE &TableName ::E[, ::E]... CASCADE",
         "DROP &ColumnName", nullptr, nullptr, {"ALTER TABLE \"orders\" DROP \"id\", DROP \"name\" CASCADE"}},
        {"words after a one-column element", "DeleteColumn", "ALTER TABLE &TableName DROP COLUMN ::E CASCADE",
         "&ColumnName", nullptr, nullptr,
         {"ALTER TABLE \"orders\" DROP COLUMN \"id\" CASCADE", "ALTER TABLE \"orders\" DROP COLUMN \"name\" CASCADE"}},
        {"type text before the words", "ModifyColumn", "ALTER TABLE &TableName ::E[, ::E]... RESTRICT",
         "ALTER &ColumnName TYPE &DataType", nullptr, nullptr,
         {"ALTER TABLE \"orders\" ALTER \"id\" TYPE INTEGER, ALTER \"name\" TYPE VARCHAR(20) RESTRICT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DdlScene s("Own DBMS", {{"", "LCSyntax", "OWN"}, {"OWN", c.key, c.statement}, {"OWN", "E", c.element}});
        s.SetTable("orders", c.owner);
        s.AddColumn("id", kInteger, 10, 21);
        s.AddColumn("name", kVarchar, 20, 20);
        std::string database = c.database != nullptr ? c.database : "";
        s.block->DatabaseName = c.database != nullptr ? &database[0] : nullptr;
        if (std::string(c.key) == "CreateTable")
            s.Ddl().CreateTable(s.table);
        else
            s.Ddl().AlterColumns(s.table, c.key);
        ASSERT_EQ(V(s.block->ReturnCode), 0) << s.Error();
        EXPECT_EQ(s.Statements(), c.expected);
        s.block->DatabaseName = nullptr;
    }
}

}  // namespace
