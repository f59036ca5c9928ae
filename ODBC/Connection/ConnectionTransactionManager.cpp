// The autocommit mode and transactions of one connection.
#include "ODBC/Connection/ConnectionTransactionManager.h"

#include "DSI/IConnection.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Tracks a transaction through three stages: none, in progress, and ended with statements still to
// complete. BeginTransaction and EndTransaction drive the data store and move the stage through
// the Notify methods, which the data store may also call for transactions of its own.
// CompleteStatementTransactions closes the last stage and makes a new begin possible. Public
// methods call each other with the lock held, so the critical section has to be re-entrant.
ConnectionTransactionManager::ConnectionTransactionManager(Connection& in_connection)
    : m_connection(in_connection),
      m_completionType(SQL_ROLLBACK),
      m_autoCommitEnabled(true),
      m_transactionInProgress(false),
      m_statementsToComplete(false),
      m_keepExecutedState(false),
      m_lastEndTranFailed(false)
{
}

void ConnectionTransactionManager::NotifyBegin()
{
    CriticalSectionLock lock(m_criticalSection);
    // A finished transaction whose statements are not yet completed blocks a new one too;
    // otherwise its completion type could be overwritten before the statements saw it.
    if (m_transactionInProgress || m_statementsToComplete)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidTransState")));
    }
    // Comes before the flag is set, so an exception from the environment leaves no transaction
    // marked as in progress.
    m_connection.GetParentEnvironment()->BeginTransaction(&m_connection);
    m_transactionInProgress = true;
}

void ConnectionTransactionManager::NotifyEnd(bool in_commit, bool in_flag)
{
    CriticalSectionLock lock(m_criticalSection);
    if (!m_transactionInProgress)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidTransState")));
    }
    m_connection.GetParentEnvironment()->FinishTransaction();
    m_keepExecutedState = in_flag;
    m_transactionInProgress = false;
    // Hands over to CompleteStatementTransactions, which reads the completion type and in_flag
    // only while this is set. The initial SQL_ROLLBACK is therefore replaced before it can be
    // used.
    m_statementsToComplete = true;
    m_completionType = in_commit ? SQL_COMMIT : SQL_ROLLBACK;
}

void ConnectionTransactionManager::NotifyCommit(bool in_flag)
{
    NotifyEnd(true, in_flag);
}

void ConnectionTransactionManager::NotifyRollback(bool in_flag)
{
    NotifyEnd(false, in_flag);
}

bool ConnectionTransactionManager::GetAutoCommitEnabled() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_autoCommitEnabled;
}

void ConnectionTransactionManager::SetAutoCommitEnabled(bool in_enabled)
{
    CriticalSectionLock lock(m_criticalSection);
    m_autoCommitEnabled = in_enabled;
}

bool ConnectionTransactionManager::GetTransactionInProgress() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_transactionInProgress;
}

// Changes the flag alone: neither the environment nor the data store is told.
// Connection::SQLDisconnect uses it to drop a suspended transaction.
void ConnectionTransactionManager::SetTransactionInProgress(bool in_inProgress)
{
    CriticalSectionLock lock(m_criticalSection);
    m_transactionInProgress = in_inProgress;
}

// Reads both values under one lock, so the state manager gets a pair that belongs together.
void ConnectionTransactionManager::GetTransactionAndAutoCommitStatus(bool& out_inProgress, bool& out_autoCommit) const
{
    CriticalSectionLock lock(m_criticalSection);
    out_inProgress = m_transactionInProgress;
    out_autoCommit = m_autoCommitEnabled;
}

bool ConnectionTransactionManager::BeginTransaction(Statement* in_statement)
{
    CriticalSectionLock lock(m_criticalSection);
    // True means the statement may go on, not that a transaction was begun: in autocommit mode, or
    // inside an open transaction, there is nothing to do.
    if (m_transactionInProgress || m_autoCommitEnabled)
    {
        return true;
    }
    // A failure left from an earlier transaction would make the new one count as suspended at
    // once.
    m_lastEndTranFailed = false;
    // The statement that starts the work hears why it cannot; the
    // connection only when no statement is given.
    DiagManager& diagnostics =
        (nullptr != in_statement) ? in_statement->GetDiagManager() : m_connection.GetDiagManager();
    if (!m_connection.IsTransactionsSupported())
    {
        diagnostics.PostError(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, tolva_wstring("TransNotSupported"), -1, -1);
        return false;
    }
    bool begun = false;
    try
    {
        // Marked before the data store is called, so a data store that reported this same begin
        // through NotifyBegin would get "InvalidTransState".
        NotifyBegin();
        begun = true;
        m_connection.GetDSIConnection()->BeginTransaction();
    }
    catch (const ErrorException& in_error)
    {
        if (nullptr != in_statement)
        {
            diagnostics.Clear();
        }
        diagnostics.PostError(in_error);
        TOLVA_LOG_AND_TR4CE(m_connection.GetLog(), Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, "Tolva::ODBC", "Connection",
                            "BeginTransaction", "%s", in_error.GetMessageKeyOrText().GetAsUTF8().c_str());
        // Undoes NotifyBegin when the data store failed. If NotifyBegin itself threw, nothing is
        // in progress and NotifyRollback would throw in turn, which is why begun is checked.
        if (begun)
        {
            NotifyRollback(false);
        }
        return false;
    }
    return true;
}

void ConnectionTransactionManager::EndTransaction(bool in_commit, bool in_flag)
{
    CriticalSectionLock lock(m_criticalSection);
    if (!m_transactionInProgress)
    {
        return;
    }
    if (!m_connection.IsTransactionsSupported())
    {
        TOLVA_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, tolva_wstring("TransNotSupported"), -1, -1));
    }
    DSI::IConnection* connection = m_connection.GetDSIConnection();
    if (in_commit)
    {
        connection->Commit();
    }
    else
    {
        connection->Rollback();
    }
    // Reached only when the data store succeeded. If Commit or Rollback throws, the transaction
    // stays in progress, and together with OnSQLEndTranError that makes the suspended state.
    NotifyEnd(in_commit, in_flag);
    CompleteStatementTransactions();
}

void ConnectionTransactionManager::CommitAllTransactions(bool in_flag)
{
    EndTransaction(true, in_flag);
}

void ConnectionTransactionManager::RollbackAllTransactions(bool in_flag)
{
    EndTransaction(false, in_flag);
}

void ConnectionTransactionManager::CompleteStatementTransactions()
{
    CriticalSectionLock lock(m_criticalSection);
    if (!m_statementsToComplete)
    {
        return;
    }
    m_connection.EndStatementTransactions(m_completionType, m_keepExecutedState);
    // Cleared last, so if EndStatementTransactions throws, a later call tries again. A second call
    // after success returns early.
    m_statementsToComplete = false;
}

void ConnectionTransactionManager::OnSQLEndTranError()
{
    CriticalSectionLock lock(m_criticalSection);
    m_lastEndTranFailed = true;
}

void ConnectionTransactionManager::OnSQLEndTranSuccess()
{
    CriticalSectionLock lock(m_criticalSection);
    m_lastEndTranFailed = false;
}

bool ConnectionTransactionManager::IsInSuspendedState() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_transactionInProgress && m_lastEndTranFailed;
}

} // namespace ODBC
} // namespace Tolva
