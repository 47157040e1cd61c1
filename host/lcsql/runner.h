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
#include "row_pipe.h"
#include "statements.h"
#include "runcore/transaction_block.h"

namespace lcsql {

class Runner {
public:
    // A runner printing results to `out` and error lines to `err`.
    Runner(const Options& options, OutputSink& out, std::ostream& err);
    // Disconnects when connected and frees the block.
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Connects with the options' driver, URL, login and DBParms (and
    // TrimSpaces "no" unless they give TrimSpaces); the password is read
    // from the variable the options name. False (an error line
    // printed) when the connect failed.
    bool Connect();

    // Runs one statement of the script `where` names (a file, "-e" or
    // standard input). A text holding a NUL byte or invalid UTF-8 is refused
    // unsent. Every other statement is executed once (88, or with the DBParm
    // Async prepared (2) and run by the asynchronous execute 102 that Ctrl+C
    // cancels); whether it gave a result set is what the driver then
    // reports through the column count (53): a result is described (22, which
    // does not run it again) and fetched (23) to its end, else the affected
    // rows (38) are printed. Columns whose values the run-time's numbers
    // cannot carry (BIGINT, decimals of more than 18 digits or places,
    // DECFLOAT) are read as text; a text holding a NUL byte ends the result
    // with an error. A backslash command runs as one of lcsql's commands (\tables,
    // \procedures). False (an error line naming the statement printed) when
    // it failed.
    bool Run(const Statement& statement, const std::string& where);

    // Lists the tables (request 7) or the stored procedures (request 73)
    // whose owner and name match the command's patterns. False (an error
    // line printed) when the request failed.
    bool List(const ListCommand& command);

    // True when an interrupt stopped the last statement.
    bool Interrupted() const { return interrupted_; }
    // True inside a psql dump's restricted mode (\restrict): no other command runs, \q neither.
    bool Restricted() const { return restricted_.On(); }
    // True once writing the results failed: nothing more may run.
    bool OutputFailed() const { return out_.Failed(); }

private:
    // Sends `code` with the block as it stands; false (error line printed)
    // unless ReturnCode is 0, or 1 when `endOfRows` may end it.
    bool Request(uint32_t code);
    void PrintError();
    // Executes SqlText: at once (88), or with Async prepared (2) and
    // executed asynchronously (102).
    bool Execute();
    // Runs `text` and prints its result or its affected rows.
    bool RunStatement(const std::string& text);
    // Runs a statement of lcsql's own; with `quiet` a failure prints no
    // error line.
    bool RunInternal(const std::string& text, bool quiet);
    // On PostgreSQL, outside a transaction of the user's: reads a query
    // through a cursor in a transaction of its own (BEGIN, DECLARE, FETCH
    // blocks of rows, CLOSE, COMMIT), as one printed result, so that the
    // driver never holds more than a block. `read` false: the text is no
    // query the cursor takes and nothing ran.
    bool ReadThroughCursor(const std::string& text, bool* read);
    // Notes whether a statement that ran began or ended a transaction of the user's.
    void FollowTransaction(const std::string& text);
    struct ResultRead;
    // Describes and prints the current result (22, then 23 to the end).
    bool PrintResult();
    // True when `text` is a statement that changes rows in SQLite's count
    // (INSERT, UPDATE, DELETE, REPLACE, or a WITH before one).
    static bool ChangesRows(const std::string& text);
    // Prints the further results of the statement whose first result was
    // printed, each after a move to it (96); false when one fails.
    bool PrintFurtherResults();
    // Describes the current result (22) and binds its columns to the
    // variables of `read`, made (with the printer) by the first describe.
    bool Describe(ResultRead* read);
    // Fetches the current result to its end into the printer; `rows` read.
    bool FetchRows(ResultRead* read, long* rows);
    // Ends the printed result (complete when `ok`) and unbinds the variables.
    void EndResult(ResultRead* read, bool ok);
    bool ListTables(const ListCommand& command);
    bool ListProcedures(const ListCommand& command);
    // Prints a list's rows as a result with the given headings.
    void PrintList(const std::vector<ResultColumn>& headings, const std::vector<std::vector<Cell>>& rows);

    const Options& options_;        // what to connect to and how to print
    RowPipe* pipe_ = nullptr;       // prints the rows of the result being read, if any
    OutputSink& out_;               // results
    std::ostream& err_;             // error lines
    TransactionBlock* block_;       // the transaction block; owned
    bool connected_ = false;        // the block holds a connection
    bool async_ = false;            // the DBParm Async was given: statements may run asynchronously
    bool interrupted_ = false;      // an interrupt stopped the last statement
    std::string sqlText_;           // the text SqlText addresses during a statement
    std::string context_;           // names the running statement in error lines
    std::string internalText_;      // the text of a statement of lcsql's own
    bool quiet_ = false;            // a failed request prints no error line
    bool cursorReads_ = false;      // queries are read through cursors (PostgreSQL)
    bool binaryAsText_ = false;     // the driver's text of a binary value is exact (PostgreSQL)
    RestrictedMode restricted_;     // the \restrict of a psql dump
    bool wideIntegers_ = false;     // an integer column may hold values past its type's range
                                    // (SQLite's any, MariaDB's and MySQL's UNSIGNED)
    bool doubleReals_ = false;      // a REAL column holds 8-byte values (SQLite)
    bool textDates_ = false;        // a date or time column holds whatever text or number
                                    // was stored (SQLite)
    bool countsOfDmlOnly_ = false;  // the driver's count after a statement other than INSERT,
                                    // UPDATE, DELETE or REPLACE is the last of those (SQLite)
    bool userTransaction_ = false;  // the user's script has begun a transaction
};

}  // namespace lcsql

#endif
