// E1: the environment has no connection.
#include "ODBC/Environment/EnvironmentState1Allocated.h"

#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/Environment/EnvironmentState2Connection.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/LogHelpers.h"

namespace Tolva {
namespace ODBC {

// Serves an environment without connections, where attributes can still be set and a first
// allocation is the one operation that leads to another state. AllocateConnection runs before the
// E2 state is created, so when it throws no next state is handed back and the environment stays in
// E1.
EnvironmentState::Outcome EnvironmentState1Allocated::SQLAllocHandle(SQLSMALLINT in_handleType,
                                                                     SQLHANDLE in_inputHandle, SQLHANDLE* out_handle)
{
    AllocateConnection(in_handleType, out_handle);
    return Outcome(new EnvironmentState2Connection(m_environment), SQL_SUCCESS);
}

EnvironmentState::Outcome EnvironmentState1Allocated::SQLEndTran(SQLSMALLINT in_completionType)
{
    return Outcome(nullptr, SQL_ERROR);
}

// No connection exists that a handle could name, so the call throws without looking at its
// arguments.
EnvironmentState* EnvironmentState1Allocated::SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidFreeHandleOperationInEnvAllocState")));
}

// Attributes can be written in this state; E2 answers the same call with a function sequence
// error.
void EnvironmentState1Allocated::SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value,
                                               SQLINTEGER in_stringLength)
{
    TOLVA_LOG_AND_TR4CE(m_environment->GetLog(), Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, "Tolva::ODBC",
                        "EnvironmentState1Allocated", "SQLSetEnvAttr", "unused");
    m_environment->GetAttributes().SetAttribute(in_attribute, in_value, in_stringLength);
}

} // namespace ODBC
} // namespace Tolva
