#include "ODBC/Connection/ConnectionTransactionManager.h"

#include "ODBC/Exceptions/ODBCInternalException.h"

namespace Tolva {
namespace ODBC {

ConnectionTransactionManager::ConnectionTransactionManager(Connection& in_connection)
    : m_connection(in_connection), m_autoCommit(true), m_transactionInProgress(false)
{
}

void ConnectionTransactionManager::NotifyBegin()
{
    CriticalSectionLock lock(m_criticalSection);
    if (m_transactionInProgress)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidTransState")));
    }
    m_transactionInProgress = true;
}

void ConnectionTransactionManager::NotifyCommit(bool in_flag)
{
    SetTransactionInProgress(false);
}

void ConnectionTransactionManager::NotifyRollback(bool in_flag)
{
    SetTransactionInProgress(false);
}

bool ConnectionTransactionManager::GetAutoCommitEnabled() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_autoCommit;
}

void ConnectionTransactionManager::SetAutoCommitEnabled(bool in_enabled)
{
    CriticalSectionLock lock(m_criticalSection);
    m_autoCommit = in_enabled;
}

bool ConnectionTransactionManager::GetTransactionInProgress() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_transactionInProgress;
}

void ConnectionTransactionManager::SetTransactionInProgress(bool in_inProgress)
{
    CriticalSectionLock lock(m_criticalSection);
    m_transactionInProgress = in_inProgress;
}

void ConnectionTransactionManager::GetTransactionAndAutoCommitStatus(bool& out_inProgress, bool& out_autoCommit) const
{
    CriticalSectionLock lock(m_criticalSection);
    out_inProgress = m_transactionInProgress;
    out_autoCommit = m_autoCommit;
}

} // namespace ODBC
} // namespace Tolva
