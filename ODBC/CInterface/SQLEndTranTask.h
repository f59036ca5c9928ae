// SQLEndTran on a connection handle as a task on the connection.
#pragma once

#include "ODBC/CInterface/ODBCTask.h"
#include "ODBC/Driver/AsyncConfig.h"

namespace Tolva {
namespace ODBC {

// Runs SQLEndTran for one connection, either directly or as a task's step. The constructor keeps
// the completion type by value, so RunStep can hand it to DoSynchronously later without relying on
// the caller's parameters.
class SQLEndTranTask : public ConnectionTask<SQLEndTranTask>
{
public:
    typedef Connection HandleType;
    struct TaskParameters
    {
        SQLSMALLINT m_completionType;
    };

    static const tolva_uint16 FUNCTION_ID = SQL_API_SQLENDTRAN;
    static constexpr const char* CLASS_NAME = "SQLEndTranTask";
    static const bool HAS_RESULTS = false;
    static bool IsAsyncAllowed() { return AsyncConfig::IsAsyncAllowed(AsyncConfig::SQL_END_TRAN_SLOT); }

    SQLEndTranTask(Connection& in_connection, const TaskParameters& in_parameters)
        : ConnectionTask<SQLEndTranTask>(in_connection), m_parameters(in_parameters)
    {
    }

    static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters)
    {
        // The handle type is fixed because this task is built on a connection and has no
        // environment handle to pass.
        return in_connection.SQLEndTran(SQL_HANDLE_DBC, in_parameters.m_completionType);
    }

    SQLRETURN RunStep() { return DoSynchronously(m_handle, m_parameters); }

private:
    TaskParameters m_parameters;
};

} // namespace ODBC
} // namespace Tolva
