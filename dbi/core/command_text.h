// Statement texts as the interface classifies and rewrites them before they
// reach Java: the command kind of a text, the EXECUTE form of a procedure
// call rewritten as a call escape, the checks of an immediate text, and the
// texts of the long-column requests.
//
// Plain functions over texts, usable without a connection or a JVM; the
// command wrapper and the statement requests call them.
#ifndef LC_DBI_CORE_COMMAND_TEXT_H
#define LC_DBI_CORE_COMMAND_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

// What a command holds, by its text.
enum CommandKind : uint32_t {
    kCommandWithoutText = 0,    // no text: texts are given to Execute one by one
    kCommandPlain = 1,          // a plain statement
    kCommandProcedureCall = 2,  // a procedure call (EXECUTE form or call escape)
};

// Room the EXECUTE rewrite may add to a text's length.
constexpr std::size_t kExecuteRewriteRoom = 64;
// Size of the statement buffers of the long-column requests; a text must
// fit with its terminator.
constexpr std::size_t kLongColumnTextSize = 512;

// True for the characters skipped before a statement: blank, TAB, CR, LF.
bool IsStatementBlank(char c);

// `text` without its leading blanks, TABs, CRs and LFs (null stays null).
const char* SkipStatementBlanks(const char* text);

// True when `text` is null or holds nothing but blanks, TABs, CRs and LFs.
bool IsBlankStatement(const char* text);

// True when `text`, after its leading blanks, starts with "execute",
// "{call" or "{?=call" (each compared without regard to case over its own
// length, so "executeX" counts): the texts that run as procedure calls.
bool IsProcedureCallText(const char* text);

// Classifies a command's text and gives the text as it is sent to Java:
// - nothing but blanks (or null): kind 0, `commandText` cleared;
// - starting with "execute" (any case, 7 characters): kind 2, the text as
//   RewriteExecuteAsCall gives it;
// - starting with "{call" or "{?=call": kind 2, the text as it is;
// - otherwise kind 1, the text.
// The leading blanks, TABs, CRs and LFs are dropped in every case.
CommandKind ClassifyCommandText(const char* text, std::string* commandText);

// Rewrites "EXECUTE name args" as "{call name (args)}" (see the algorithm in
// command_text.cpp); a text that does not start with EXECUTE followed by a
// blank, TAB, CR or LF (any case) comes back unchanged. Null gives "".
// The result is never more than kExecuteRewriteRoom characters longer than
// the text.
std::string RewriteExecuteAsCall(const char* text);

// The text a command without text may execute: its leading blanks dropped.
// False (and `rest` cleared) for a null text, a text of nothing but blanks,
// and a text starting with "execute" (any case), which needs a command of
// its own.
bool ImmediateCommandText(const char* text, std::string* rest);

// Where the WHERE clause of `sqlText` starts: the keyword WHERE in any case,
// at a word boundary, outside quoted texts and quoted names ('...' and
// "...", a doubled quote staying inside), and followed by a blank, TAB, CR,
// LF or '('. std::string::npos when there is none (or the text is null).
std::size_t FindWhereClause(const char* sqlText);

// Request 120's text: "select " + column + " " + rest (the query's FROM
// clause onwards). False when an argument is null or the text would not fit
// kLongColumnTextSize with its terminator.
bool BuildLongColumnSelect(const char* column, const char* rest, std::string* text);

// Request 121's probe: "select " + column + " from " + table + " where 1 = 2".
// False as above.
bool BuildLongColumnProbe(const char* column, const char* table, std::string* text);

// What BuildLongColumnUpdate made of request 121's texts.
enum LongColumnUpdateText : int {
    kUpdateTextBuilt = 0,    // `text` holds the update
    kUpdateTextNoEffect = 1, // no SqlText (null or blank): the request ends without effect
    kUpdateTextNoWhere = 2,  // SqlText holds no WHERE clause: refused, it would change every row
    kUpdateTextTooLong = 3,  // the update would not fit kLongColumnTextSize, or table or column is null
};

// Request 121's update: "update " + table + " set " + column + " = ? " + the
// WHERE clause of `sqlText` (FindWhereClause onwards).
LongColumnUpdateText BuildLongColumnUpdate(const char* table, const char* column, const char* sqlText,
                                           std::string* text);

#endif
