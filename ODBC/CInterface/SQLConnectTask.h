// SQLConnect and SQLConnectW as a task on the connection.
#pragma once

#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/CInterface/ODBCTask.h"
#include "ODBC/Driver/AsyncConfig.h"

#include <type_traits>

namespace Tolva {
namespace ODBC {

// DoSynchronously does the work for both paths and always ends in the connection's SQLConnectW;
// the narrow form converts its three texts first. RunStep calls the same function with the task's
// own parameters.
template <bool W>
class SQLConnectTask : public ConnectionTask<SQLConnectTask<W>>
{
public:
    typedef Connection HandleType;
    typedef typename std::conditional<W, SQLWCHAR, SQLCHAR>::type Char;

    // Each text is followed by its length, in the order of the SQLConnect signature.
    struct TaskParameters
    {
        Char* m_serverName;
        SQLSMALLINT m_nameLength1;
        Char* m_userName;
        SQLSMALLINT m_nameLength2;
        Char* m_authentication;
        SQLSMALLINT m_nameLength3;
    };

    // The same for both values of W, so DoTask accepts a poll through either form.
    static const tolva_uint16 FUNCTION_ID = SQL_API_SQLCONNECT;
    static constexpr const char* CLASS_NAME = "SQLConnectTask";
    // Connecting has no outputs to copy back; the poll returns the stored code.
    static const bool HAS_RESULTS = false;
    static bool IsAsyncAllowed() { return AsyncConfig::IsAsyncAllowed(AsyncConfig::SQL_CONNECT_SLOT); }

    // A task outlives the call: the wide form keeps copies of the texts.
    SQLConnectTask(Connection& in_connection, const TaskParameters& in_parameters)
        : ConnectionTask<SQLConnectTask<W>>(in_connection), m_parameters(in_parameters)
    {
        if constexpr (W)
        {
            // Keep changes the task's own m_parameters, not the caller's structure, so later
            // readers find the copies without knowing about them.
            Keep(m_serverCopy, m_parameters.m_serverName, m_parameters.m_nameLength1);
            Keep(m_userCopy, m_parameters.m_userName, m_parameters.m_nameLength2);
            Keep(m_authenticationCopy, m_parameters.m_authentication, m_parameters.m_nameLength3);
        }
    }

    static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters)
    {
        if constexpr (W)
        {
            return in_connection.SQLConnectW(in_parameters.m_serverName, in_parameters.m_nameLength1,
                                             in_parameters.m_userName, in_parameters.m_nameLength2,
                                             in_parameters.m_authentication, in_parameters.m_nameLength3);
        }
        else
        {
            // The three converted texts are locals, so their buffers last until SQLConnectW has
            // returned.
            const CInterfaceUtilities::NarrowInput server(in_parameters.m_serverName, in_parameters.m_nameLength1,
                                                          false, true);
            const CInterfaceUtilities::NarrowInput user(in_parameters.m_userName, in_parameters.m_nameLength2, false,
                                                        true);
            const CInterfaceUtilities::NarrowInput authentication(in_parameters.m_authentication,
                                                                  in_parameters.m_nameLength3, false, true);
            return in_connection.SQLConnectW(server.GetText(), static_cast<SQLSMALLINT>(server.GetLength()),
                                             user.GetText(), static_cast<SQLSMALLINT>(user.GetLength()),
                                             authentication.GetText(),
                                             static_cast<SQLSMALLINT>(authentication.GetLength()));
        }
    }

    // In the wide form the pointers already lead to the copies, so the synchronous code can be
    // used unchanged.
    SQLRETURN RunStep() { return DoSynchronously(this->m_handle, m_parameters); }

private:
    // Replaces a text and its length by a copy that io_copy owns. A null text stays null and keeps
    // its length, so the connection sees the argument as it was passed.
    static void Keep(AutoArrayPtr<unsigned char>& io_copy, Char*& io_text, SQLSMALLINT& io_length)
    {
        if (nullptr != io_text)
        {
            // The copy must be made before io_text is redirected, because io_text is its source.
            // The length becomes the one the copy reports, replacing the caller's value.
            io_length = static_cast<SQLSMALLINT>(
                CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(io_text, io_length, io_copy));
            io_text = reinterpret_cast<Char*>(io_copy.Get());
        }
    }

    // Not const, because Keep rewrites the pointers and lengths.
    TaskParameters m_parameters;
    // These three own the memory that the wide form's m_parameters points into, so they must not
    // be released or refilled while RunStep can still run. The narrow form leaves them unused.
    AutoArrayPtr<unsigned char> m_serverCopy;
    AutoArrayPtr<unsigned char> m_userCopy;
    AutoArrayPtr<unsigned char> m_authenticationCopy;
};

} // namespace ODBC
} // namespace Tolva
