// E2: the environment has at least one connection; its attributes can no longer be set.
#include "ODBC/Environment/EnvironmentState2Connection.h"

#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/Environment/EnvironmentState1Allocated.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/LogHelpers.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Ends the transactions of an environment's connections, frees single connections and refuses
// attribute changes. SQLEndTran never changes the state: it returns a null next state and turns a
// failed commit or rollback into SQL_ERROR, while a wrong completion type is thrown. SQLFreeHandle
// is the way back to E1, taken when the last connection is gone.
EnvironmentState::Outcome EnvironmentState2Connection::SQLEndTran(SQLSMALLINT in_completionType)
{
    TOLVA_LOG_AND_TR4CE(m_environment->GetLog(), Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, "Tolva::ODBC",
                        "EnvironmentState2Connection", "SQLEndTran", "unused");
    if ((SQL_COMMIT != in_completionType) && (SQL_ROLLBACK != in_completionType))
    {
        // Thrown outside the try block, so the caller receives this diagnostic and not just the
        // bare SQL_ERROR of the handler below.
        TOLVA_THROW(
            ErrorException(DIAG_INVALID_TRANSACTION_OPCODE, ODBC_ERROR, tolva_wstring("InvalidTransType"), -1, -1));
    }
    try
    {
        return Outcome(nullptr, (SQL_COMMIT == in_completionType) ? m_environment->CommitAllTransactions()
                                                                  : m_environment->RollbackAllTransactions());
    }
    catch (...)
    {
        // The failing connection holds the diagnostic.
        Impl::SwallowLoggingFailure(__FILE__, "Tolva::ODBC", "EnvironmentState2Connection", "SQLEndTran", __LINE__);
        return Outcome(nullptr, SQL_ERROR);
    }
}

EnvironmentState* EnvironmentState2Connection::SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    Connection* connection = Driver::GetDriverUnchecked()->GetConnectionMap().MapHandle(in_handle);
    // A connection of another environment is refused like an unknown handle, so that an
    // environment deletes only its own.
    if ((nullptr == connection) || (m_environment != connection->GetParentEnvironment()))
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidConn")));
    }
    m_environment->DeleteConnection(connection);
    // Counted after the deletion: with two connections, the first call leaves one and returns
    // null, which keeps E2; the second leaves none and returns E1.
    return (0 == m_environment->NumAssociatedConnections()) ? new EnvironmentState1Allocated(m_environment) : nullptr;
}

void EnvironmentState2Connection::SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value,
                                                SQLINTEGER in_stringLength)
{
    TOLVA_THROW(ErrorException(DIAG_FUNC_SQNCE_ERR, ODBC_ERROR, tolva_wstring("FuncSeqErr"), -1, -1));
}

} // namespace ODBC
} // namespace Tolva
