// CLCJdbcCommand: the interface's handle on one Java-side statement or
// procedure call, the connection's current command.
//
// This is the shape that the statement code fills: the ExtensionBlock owns
// and deletes the current command. Nothing here prepares or runs a statement.
#ifndef LC_DBI_CORE_COMMAND_H
#define LC_DBI_CORE_COMMAND_H

#include "dbi/core/javabridge.h"

class CLCJdbcCommand {
public:
    CLCJdbcCommand() = default;
    virtual ~CLCJdbcCommand() = default;
    CLCJdbcCommand(const CLCJdbcCommand&) = delete;
    CLCJdbcCommand& operator=(const CLCJdbcCommand&) = delete;

    JavaRef Class = nullptr;   // the class LcjdbcCommand
    JavaRef Object = nullptr;  // the held LcjdbcCommand object
};

#endif
