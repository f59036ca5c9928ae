// The object behind an ODBC environment handle.
#include "ODBC/Environment/Environment.h"

#include "DSI/IEnvironment.h"
#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Environment/EnvironmentState1Allocated.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/ODBCDiagnostics/WrapperErrors.h"
#include "Support/LogHelpers.h"

#include <algorithm>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

const char* const ENVIRONMENT_NS = "Tolva::ODBC";
const char* const ENVIRONMENT_CLASS = "Environment";

struct EnvironmentAttrName
{
    SQLINTEGER m_attribute;
    const char* m_name;
};

// Used for log text only. An attribute left out of this table is still passed to the state and is
// merely logged as "Unknown Attribute".
const EnvironmentAttrName ENVIRONMENT_ATTR_NAMES[] = {
    {SQL_MAX_DRIVER_CONNECTIONS, "SQL_MAX_DRIVER_CONNECTIONS"},
    {SQL_ATTR_ODBC_VERSION, "SQL_ATTR_ODBC_VERSION"},
    {SQL_ATTR_CONNECTION_POOLING, "SQL_ATTR_CONNECTION_POOLING"},
    {SQL_ATTR_CP_MATCH, "SQL_ATTR_CP_MATCH"},
    {203, "SQL_ATTR_APPLICATION_KEY"},
    {204, "SQL_ATTR_PRIVATE_DRIVER_LOCATION"},
    {SQL_ATTR_OUTPUT_NTS, "SQL_ATTR_OUTPUT_NTS"},
};

const char* EnvironmentAttrNameOf(SQLINTEGER in_attribute)
{
    for (const EnvironmentAttrName& entry : ENVIRONMENT_ATTR_NAMES)
    {
        if (in_attribute == entry.m_attribute)
        {
            return entry.m_name;
        }
    }
    return "Unknown Attribute";
}

} // namespace

// Members are initialised in the order the class declares them, so m_dsiEnvironment is set before
// the log and the message source are read from it. The state receives this before m_log,
// m_diagManager and m_attributes exist, so its constructor must not use them.
Environment::Environment(AutoPtr<DSI::IEnvironment> in_environment)
    : m_dsiEnvironment(in_environment),
      m_state(new EnvironmentState1Allocated(this)),
      m_log(m_dsiEnvironment->GetLog()),
      m_diagManager(m_dsiEnvironment->GetMessageSource(), tolva_wstring::Empty(), tolva_wstring::Empty()),
      m_attributes(new EnvironmentAttributes(this))
{
}

// Deletes the connections still in the list. This happens in the destructor body, while the data
// store environment, the log and the other members still exist. With no driver left there are no
// maps to clean, so unregistering is skipped.
Environment::~Environment()
{
    Driver* driver = Driver::GetDriverIfAny();
    for (Connection* connection : m_connections)
    {
        // Its handle must not outlive it.
        if ((nullptr != driver) && connection->IsRegistered())
        {
            driver->UnregisterConnection(connection->GetHandle());
        }
        delete connection;
    }
    m_connections.clear();
}

SharedPtr<IMessageSource> Environment::GetMessageSource()
{
    LogEntrance("GetMessageSource");
    return m_dsiEnvironment->GetMessageSource();
}

// From here on the environment owns the connection: either DeleteConnection or the destructor
// deletes it.
void Environment::AddConnection(Connection* in_connection)
{
    m_connections.push_back(in_connection);
}

// The connection leaves the list first, so the destructor cannot delete it a second time. Its
// handle is then unregistered while the object still exists, so a validated lookup stops finding
// it before the memory goes. A registered connection needs a living driver here, unlike in the
// destructor.
void Environment::DeleteConnection(Connection* in_connection)
{
    const auto found = std::find(m_connections.begin(), m_connections.end(), in_connection);
    if (m_connections.end() == found)
    {
        return;
    }
    m_connections.erase(found);
    if (in_connection->IsRegistered())
    {
        Driver::GetDriverUnchecked()->UnregisterConnection(in_connection->GetHandle());
        in_connection->ClearHandle();
    }
    delete in_connection;
}

// Ends the open transactions one connection after another, in the order the connections were
// added. The first result other than SQL_SUCCESS stops the loop and is returned: connections
// before it stay ended, and those after it are not asked.
SQLRETURN Environment::EndAllTransactions(SQLSMALLINT in_completionType)
{
    CriticalSectionLock lock(m_criticalSection);
    for (Connection* connection : m_connections)
    {
        // Connections without an open transaction are passed over, so an environment with nothing
        // open returns SQL_SUCCESS.
        if (!connection->IsTransactionInProgress())
        {
            continue;
        }
        const SQLRETURN result = connection->SQLEndTran(SQL_HANDLE_ENV, in_completionType);
        if (SQL_SUCCESS != result)
        {
            return result;
        }
    }
    return SQL_SUCCESS;
}

// The count has its own lock, so it can change without taking the environment lock. Both checks
// come before the increment, so a refused call leaves the count as it was. Each call that returns
// normally needs one FinishTransaction.
void Environment::BeginTransaction(Connection* in_connection)
{
    // Only the wide string "Y" permits several open transactions. A missing value, another type or
    // other text means one at a time.
    const AttributeData* multiple = in_connection->GetInfo(SQL_MULTIPLE_ACTIVE_TXN);
    const bool severalAllowed = (nullptr != multiple) && (ATTR_WSTRING == multiple->GetType()) &&
                                multiple->GetWStringValue()->IsEqual(tolva_wstring("Y"));
    CriticalSectionLock lock(m_transactionLock);
    // With one transaction open and "N" reported, this throws. With none open, the first passes
    // whatever the data source reports.
    if ((0 < m_activeTransactions) && !severalAllowed)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("MultipleTransNotSupported")));
    }
    if (!in_connection->IsTransactionsSupported())
    {
        TOLVA_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, tolva_wstring("TransNotSupported"), -1, -1));
    }
    ++m_activeTransactions;
}

void Environment::FinishTransaction()
{
    CriticalSectionLock lock(m_transactionLock);
    // A call with nothing open is ignored, which keeps the count from going below zero and letting
    // extra transactions through later.
    if (0 < m_activeTransactions)
    {
        --m_activeTransactions;
    }
}

SQLRETURN Environment::CommitAllTransactions()
{
    return EndAllTransactions(SQL_COMMIT);
}

SQLRETURN Environment::RollbackAllTransactions()
{
    return EndAllTransactions(SQL_ROLLBACK);
}

// Null or the current state means no change. The environment owns its state, so call this only
// after the state's method has returned; replacing the state earlier would pull the object from
// under its own running method.
void Environment::InstallState(EnvironmentState* in_state)
{
    if ((nullptr != in_state) && (m_state.Get() != in_state))
    {
        m_state = in_state;
    }
}

void Environment::LogEntrance(const char* in_function)
{
    TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE, ENVIRONMENT_NS, ENVIRONMENT_CLASS,
                        in_function, "unused");
}

void Environment::LogAttribute(const char* in_function, SQLINTEGER in_attribute)
{
    TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, ENVIRONMENT_NS, ENVIRONMENT_CLASS, in_function,
                        "Attribute: %s (%d)", EnvironmentAttrNameOf(in_attribute), static_cast<int>(in_attribute));
}

// Diagnostics are cleared first, so a warning found at the end belongs to this call. The state
// does the work and returns a pair: the next state, if any, and the return code. Exceptions stop
// here and become a diagnostic with SQL_ERROR, so none reaches the caller.
SQLRETURN Environment::SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle)
{
    LogEntrance("SQLAllocHandle");
    m_diagManager.Clear();
    try
    {
        EnvironmentState::Outcome outcome;
        {
            // The lock covers both the state's call and the state change, so no other call through
            // these wrappers can run on the old state in between.
            CriticalSectionLock lock(m_criticalSection);
            outcome = m_state->SQLAllocHandle(in_handleType, in_inputHandle, out_handle);
            InstallState(outcome.first);
        }
        // Only a plain SQL_SUCCESS is turned into SQL_SUCCESS_WITH_INFO by a warning; other codes
        // pass through unchanged.
        return ((SQL_SUCCESS == outcome.second) && m_diagManager.HasWarning()) ? SQL_SUCCESS_WITH_INFO
                                                                                : outcome.second;
    }
    catch (...)
    {
        WrapperErrors::PostCurrentExceptionAsGeneralError(m_diagManager, m_log, ENVIRONMENT_CLASS, "SQLAllocHandle");
        return SQL_ERROR;
    }
}

SQLRETURN Environment::SQLEndTran(SQLSMALLINT in_completionType)
{
    LogEntrance("SQLEndTran");
    m_diagManager.Clear();
    try
    {
        EnvironmentState::Outcome outcome;
        {
            // The environment lock is held for the whole of the state's work, so other environment
            // calls wait until it has finished.
            CriticalSectionLock lock(m_criticalSection);
            outcome = m_state->SQLEndTran(in_completionType);
            InstallState(outcome.first);
        }
        return ((SQL_SUCCESS == outcome.second) && m_diagManager.HasWarning()) ? SQL_SUCCESS_WITH_INFO
                                                                                : outcome.second;
    }
    catch (...)
    {
        WrapperErrors::PostCurrentException(m_diagManager, m_log, ENVIRONMENT_CLASS, "SQLEndTran");
        return SQL_ERROR;
    }
}

SQLRETURN Environment::SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    LogEntrance("SQLFreeHandle");
    m_diagManager.Clear();
    try
    {
        CriticalSectionLock lock(m_criticalSection);
        // The state reports failure by throwing and returns just the next state, so getting past
        // this line means success.
        InstallState(m_state->SQLFreeHandle(in_handleType, in_handle));
        return SQL_SUCCESS;
    }
    catch (...)
    {
        WrapperErrors::PostCurrentException(m_diagManager, m_log, ENVIRONMENT_CLASS, "SQLFreeHandle");
        return SQL_ERROR;
    }
}

SQLRETURN Environment::SQLGetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                     SQLINTEGER* out_stringLength)
{
    LogEntrance("SQLGetEnvAttr");
    m_diagManager.Clear();
    try
    {
        LogAttribute("SQLGetEnvAttr", in_attribute);
        {
            CriticalSectionLock lock(m_criticalSection);
            m_state->SQLGetEnvAttr(in_attribute, out_value, in_bufferLength, out_stringLength);
        }
        return m_diagManager.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    catch (const NoDataException&)
    {
        return SQL_NO_DATA;
    }
    catch (...)
    {
        WrapperErrors::PostCurrentException(m_diagManager, m_log, ENVIRONMENT_CLASS, "SQLGetEnvAttr");
        return SQL_ERROR;
    }
}

SQLRETURN Environment::SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    LogEntrance("SQLSetEnvAttr");
    m_diagManager.Clear();
    try
    {
        LogAttribute("SQLSetEnvAttr", in_attribute);
        {
            CriticalSectionLock lock(m_criticalSection);
            // Setting an attribute installs no new state; a refused value arrives as an exception
            // and is posted below.
            m_state->SQLSetEnvAttr(in_attribute, in_value, in_stringLength);
        }
        return m_diagManager.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    catch (...)
    {
        WrapperErrors::PostCurrentException(m_diagManager, m_log, ENVIRONMENT_CLASS, "SQLSetEnvAttr");
        return SQL_ERROR;
    }
}

} // namespace ODBC
} // namespace Tolva
