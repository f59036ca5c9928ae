// The task of a statement function while the statement's calls run only
// synchronously: DoTask still keeps one operation at a time on the handle
// and refuses a call while another function's task is pending.
#pragma once

#include "ODBC/CInterface/DoTask.h"
#include "ODBC/CInterface/ODBCTask.h"

#include <functional>

namespace Tolva {
namespace ODBC {

template <tolva_uint16 ID>
class StatementCallTask : public ODBCTask<Statement, StatementCallTask<ID>>
{
public:
    typedef Statement HandleType;
    struct TaskParameters
    {
        std::function<SQLRETURN(Statement&)> m_call;
    };

    static const tolva_uint16 FUNCTION_ID = ID;
    static constexpr const char* CLASS_NAME = "StatementCallTask";
    static const bool HAS_RESULTS = false;
    // The calls hold the application's pointers: never posted to the pool.
    static bool IsAsyncAllowed() { return false; }

    StatementCallTask(Statement& in_statement, const TaskParameters& in_parameters)
        : ODBCTask<Statement, StatementCallTask<ID>>(in_statement), m_parameters(in_parameters)
    {
    }

    static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
    {
        return in_parameters.m_call(in_statement);
    }

    SQLRETURN RunStep() { return m_parameters.m_call(this->m_handle); }

private:
    TaskParameters m_parameters;
};

// DoTask of a statement function with the call as its body.
template <tolva_uint16 ID, typename Call>
SQLRETURN DoStatementTask(const char* in_function, SQLHSTMT in_handle, Call in_call)
{
    typename StatementCallTask<ID>::TaskParameters parameters{in_call};
    return DoTask<StatementCallTask<ID>>(in_function, in_handle, parameters);
}

} // namespace ODBC
} // namespace Tolva
