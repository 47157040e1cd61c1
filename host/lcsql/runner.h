// Runs lcsql's statements through the database interface: one transaction
// block, connected once, each statement a sequence of requests to
// LC_DB_Rout, as the run-time would send them.
#ifndef LC_HOST_LCSQL_RUNNER_H
#define LC_HOST_LCSQL_RUNNER_H

#include <ostream>
#include <string>
#include <vector>

#include "commands.h"
#include "options.h"
#include "output.h"
#include "runcore/transaction_block.h"

namespace lcsql {

class Runner {
public:
    // A runner printing results to `out` and error lines to `err`.
    Runner(const Options& options, std::ostream& out, std::ostream& err);
    // Disconnects when connected and frees the block.
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Connects with the options' driver, URL, login and DBParms; the password
    // is read from the variable the options name. False (an error line
    // printed) when the connect failed.
    bool Connect();

    // Runs one statement: a query is prepared (2), executed and described
    // (22) and fetched (23) to the end; any other statement runs through
    // execute immediate (88), or with the DBParm Async given through prepare
    // (2) and the asynchronous execute (102) that Ctrl+C cancels, and
    // reports its affected rows (38). A statement starting with a backslash
    // is one of lcsql's commands (\tables, \procedures). False (an error
    // line printed) when a request failed.
    bool Run(const std::string& statement);

    // Lists the tables (request 7) or the stored procedures (request 73)
    // whose owner and name match the command's patterns. False (an error
    // line printed) when the request failed.
    bool List(const ListCommand& command);

    // True when an interrupt stopped the last statement.
    bool Interrupted() const { return interrupted_; }

private:
    // Sends `code` with the block as it stands; false (error line printed)
    // unless ReturnCode is 0, or 1 when `endOfRows` may end it.
    bool Request(uint32_t code);
    void PrintError();
    bool RunQuery(const std::string& statement);
    bool RunOther(const std::string& statement);
    bool ListTables(const ListCommand& command);
    bool ListProcedures(const ListCommand& command);
    // Prints a list's rows as a result with the given headings.
    void PrintList(const std::vector<ResultColumn>& headings, const std::vector<std::vector<Cell>>& rows);

    const Options& options_;        // what to connect to and how to print
    std::ostream& out_;             // results
    std::ostream& err_;             // error lines
    TransactionBlock* block_;       // the transaction block; owned
    bool connected_ = false;        // the block holds a connection
    bool async_ = false;            // the DBParm Async was given: statements may run asynchronously
    bool interrupted_ = false;      // an interrupt stopped the last statement
    std::string sqlText_;           // the text SqlText addresses during a statement
};

}  // namespace lcsql

#endif
