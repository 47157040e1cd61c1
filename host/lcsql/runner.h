// Runs lcsql's statements through the database interface: one transaction
// block, connected once, each statement a sequence of requests to
// LC_DB_Rout, as the run-time would send them.
#ifndef LC_HOST_LCSQL_RUNNER_H
#define LC_HOST_LCSQL_RUNNER_H

#include <ostream>
#include <string>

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
    // execute immediate (88) and reports its affected rows (38). False (an
    // error line printed) when a request failed.
    bool Run(const std::string& statement);

    // True when an interrupt stopped the last statement.
    bool Interrupted() const { return interrupted_; }

private:
    // Sends `code` with the block as it stands; false (error line printed)
    // unless ReturnCode is 0, or 1 when `endOfRows` may end it.
    bool Request(uint32_t code);
    void PrintError();
    bool RunQuery(const std::string& statement);
    bool RunOther(const std::string& statement);

    const Options& options_;        // what to connect to and how to print
    std::ostream& out_;             // results
    std::ostream& err_;             // error lines
    TransactionBlock* block_;       // the transaction block; owned
    bool connected_ = false;        // the block holds a connection
    bool interrupted_ = false;      // an interrupt stopped the last statement
    std::string sqlText_;           // the text SqlText addresses during a statement
};

}  // namespace lcsql

#endif
