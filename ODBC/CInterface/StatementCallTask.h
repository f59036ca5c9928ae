// The tasks of the statement functions that are not catalog functions. A
// kind names the function, its class name for the log and its slot in
// AsyncConfig: SQLExecute, SQLFetch and SQLFetchScroll may run on the thread
// pool when the statement's asynchronous mode is on (their calls capture
// only values), SQLExecDirect in both forms through a task of its own that
// copies the wide text first; every other statement function runs only
// synchronously, but DoTask still keeps one operation at a time on the
// handle and refuses a call while another function's task is pending.
#pragma once

#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/CInterface/DoTask.h"
#include "ODBC/CInterface/ODBCTask.h"
#include "ODBC/Driver/AsyncConfig.h"
#include "Support/AutoArrayPtr.h"

#include <cstring>
#include <functional>
#include <sqlext.h>
#include <string>
#include <type_traits>

namespace Tolva {
namespace ODBC {

// A function that never runs on the pool.
template <tolva_uint16 ID>
struct SynchronousStatementKind
{
    static const tolva_uint16 FUNCTION_ID = ID;
    static constexpr const char* CLASS_NAME = "StatementCallTask";
    static bool IsAsyncAllowed() { return false; }
};

// A function that may, by its slot.
template <tolva_uint16 ID, AsyncConfig::Slot SLOT>
struct AsynchronousStatementKind
{
    static const tolva_uint16 FUNCTION_ID = ID;
    static bool IsAsyncAllowed() { return AsyncConfig::IsAsyncAllowed(SLOT); }
};

struct SQLExecuteKind : AsynchronousStatementKind<SQL_API_SQLEXECUTE, AsyncConfig::SQL_EXECUTE_SLOT>
{
    static constexpr const char* CLASS_NAME = "SQLExecuteTask";
};

struct SQLFetchKind : AsynchronousStatementKind<SQL_API_SQLFETCH, AsyncConfig::SQL_FETCH_SLOT>
{
    static constexpr const char* CLASS_NAME = "SQLFetchTask";
};

struct SQLFetchScrollKind : AsynchronousStatementKind<SQL_API_SQLFETCHSCROLL, AsyncConfig::SQL_FETCH_SCROLL_SLOT>
{
    static constexpr const char* CLASS_NAME = "SQLFetchScrollTask";
};

// A call held as a function of the statement. A posted task keeps a copy of
// the call, so what it captures must be values, never the application's
// buffers that a later call could change.
template <typename K>
class StatementCallTask : public ODBCTask<Statement, StatementCallTask<K>>
{
public:
    typedef Statement HandleType;
    struct TaskParameters
    {
        std::function<SQLRETURN(Statement&)> m_call;
    };

    static const tolva_uint16 FUNCTION_ID = K::FUNCTION_ID;
    static constexpr const char* CLASS_NAME = K::CLASS_NAME;
    static const bool HAS_RESULTS = false;
    static bool IsAsyncAllowed() { return K::IsAsyncAllowed(); }

    StatementCallTask(Statement& in_statement, const TaskParameters& in_parameters)
        : ODBCTask<Statement, StatementCallTask<K>>(in_statement), m_parameters(in_parameters)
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

typedef StatementCallTask<SQLExecuteKind> SQLExecuteTask;
typedef StatementCallTask<SQLFetchKind> SQLFetchTask;
typedef StatementCallTask<SQLFetchScrollKind> SQLFetchScrollTask;

// SQLExecDirectW (W) and SQLExecDirect. A posted task runs on its own copy
// of the text, made before the call returns SQL_STILL_EXECUTING, so the
// application's buffer is never read after that (the narrow form converts
// its copy when it runs, on the pool thread).
template <bool W>
class SQLExecDirectTask : public ODBCTask<Statement, SQLExecDirectTask<W>>
{
public:
    typedef Statement HandleType;
    typedef typename std::conditional<W, SQLWCHAR, SQLCHAR>::type Char;
    struct TaskParameters
    {
        Char* m_text;
        SQLINTEGER m_length;
    };

    static const tolva_uint16 FUNCTION_ID = SQL_API_SQLEXECDIRECT;
    static constexpr const char* CLASS_NAME = "SQLExecDirectTask";
    static const bool HAS_RESULTS = false;
    static bool IsAsyncAllowed() { return AsyncConfig::IsAsyncAllowed(AsyncConfig::SQL_EXEC_DIRECT_SLOT); }

    // The copy is made in the caller's thread, before the task is posted;
    // a length that is neither SQL_NTS nor positive cannot be copied and
    // fails as the synchronous path does.
    SQLExecDirectTask(Statement& in_statement, const TaskParameters& in_parameters)
        : ODBCTask<Statement, SQLExecDirectTask<W>>(in_statement), m_parameters(in_parameters)
    {
        if (nullptr == in_parameters.m_text)
        {
            return;
        }
        if ((0 > in_parameters.m_length) && (SQL_NTS != in_parameters.m_length))
        {
            TOLVA_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR,
                                       tolva_wstring("InvalidStrOrBuffLen"), -1, -1));
        }
        if constexpr (W)
        {
            m_parameters.m_length =
                CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(in_parameters.m_text, in_parameters.m_length,
                                                                        m_copy);
            // An empty text keeps a text, not a null pointer.
            m_parameters.m_text = (0 == m_copy.GetLength()) ? s_emptyText : reinterpret_cast<SQLWCHAR*>(m_copy.Get());
        }
        else
        {
            const char* text = reinterpret_cast<const char*>(in_parameters.m_text);
            m_narrowCopy.assign(text, (SQL_NTS == in_parameters.m_length) ? std::strlen(text)
                                                                          : static_cast<size_t>(in_parameters.m_length));
            m_parameters.m_text = reinterpret_cast<SQLCHAR*>(&m_narrowCopy[0]);
            m_parameters.m_length = static_cast<SQLINTEGER>(m_narrowCopy.size());
        }
    }

    static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
    {
        Connection* connection = in_statement.GetParentConnection();
        if constexpr (W)
        {
            return connection->SQLExecDirectW(&in_statement, in_parameters.m_text, in_parameters.m_length);
        }
        else
        {
            if (nullptr == in_parameters.m_text)
            {
                return connection->SQLExecDirectW(&in_statement, nullptr, in_parameters.m_length);
            }
            const CInterfaceUtilities::NarrowInput text(in_parameters.m_text, in_parameters.m_length, false, false);
            return connection->SQLExecDirectW(&in_statement, text.GetText(), text.GetLength());
        }
    }

    SQLRETURN RunStep() { return DoSynchronously(this->m_handle, m_parameters); }

private:
    static SQLWCHAR s_emptyText[1];

    TaskParameters m_parameters;
    AutoArrayPtr<unsigned char> m_copy;
    std::string m_narrowCopy;
};

template <bool W>
SQLWCHAR SQLExecDirectTask<W>::s_emptyText[1] = {0};

// DoTask of a statement function with the call as its body.
template <typename K, typename Call>
SQLRETURN DoStatementTask(const char* in_function, SQLHSTMT in_handle, Call in_call)
{
    typename StatementCallTask<K>::TaskParameters parameters{in_call};
    return DoTask<StatementCallTask<K>>(in_function, in_handle, parameters);
}

} // namespace ODBC
} // namespace Tolva
