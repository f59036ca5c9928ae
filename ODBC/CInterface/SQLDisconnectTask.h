// SQLDisconnect as a task on the connection.
#pragma once

#include "ODBC/CInterface/ODBCTask.h"
#include "ODBC/Driver/AsyncConfig.h"

namespace Tolva {
namespace ODBC {

// Gives the task machinery two ways to run a connection's SQLDisconnect, directly through
// DoSynchronously or as a task's step through RunStep, which both make the same call and return
// its code.
class SQLDisconnectTask : public ConnectionTask<SQLDisconnectTask>
{
public:
    typedef Connection HandleType;
    // Empty because the call has no arguments; the constructor and DoSynchronously still take it,
    // as in the other tasks.
    struct TaskParameters
    {
    };

    static const tolva_uint16 FUNCTION_ID = SQL_API_SQLDISCONNECT;
    static constexpr const char* CLASS_NAME = "SQLDisconnectTask";
    static const bool HAS_RESULTS = false;
    static bool IsAsyncAllowed() { return AsyncConfig::IsAsyncAllowed(AsyncConfig::SQL_DISCONNECT_SLOT); }

    SQLDisconnectTask(Connection& in_connection, const TaskParameters&) : ConnectionTask<SQLDisconnectTask>(in_connection)
    {
    }

    static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters&)
    {
        return in_connection.SQLDisconnect();
    }

    SQLRETURN RunStep() { return m_handle.SQLDisconnect(); }
};

} // namespace ODBC
} // namespace Tolva
