// The autocommit mode and transactions of one connection: it begins the
// data store's transaction when a statement starts work in manual-commit
// mode, commits or rolls back through the data store, and then lets every
// statement finish its part. It is also the listener through which the
// data store reports transactions of its own.
#pragma once

#include "DSI/ITransactionStateListener.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

class Connection;
class Statement;

class ConnectionTransactionManager : public DSI::ITransactionStateListener
{
public:
    explicit ConnectionTransactionManager(Connection& in_connection);

    // HY000 "InvalidTransState" when they do not fit the status.
    void NotifyBegin() override;
    void NotifyCommit(bool in_flag) override;
    void NotifyRollback(bool in_flag) override;

    bool GetAutoCommitEnabled() const;
    void SetAutoCommitEnabled(bool in_enabled);
    bool GetTransactionInProgress() const;
    void SetTransactionInProgress(bool in_inProgress);
    void GetTransactionAndAutoCommitStatus(bool& out_inProgress, bool& out_autoCommit) const;

    // Never throws: a failure is posted on the statement (or, without one,
    // on the connection) and answered false.
    bool BeginTransaction(Statement* in_statement);
    void CommitAllTransactions(bool in_flag);
    void RollbackAllTransactions(bool in_flag);
    void CompleteStatementTransactions();

    void OnSQLEndTranError();
    void OnSQLEndTranSuccess();
    // A transaction is open and the last attempt to end it failed.
    bool IsInSuspendedState() const;

private:
    void EndTransaction(bool in_commit, bool in_flag);
    void NotifyEnd(bool in_commit, bool in_flag);

    Connection& m_connection;
    Support::CriticalSection m_criticalSection;
    SQLSMALLINT m_completionType;
    bool m_autoCommitEnabled;
    bool m_transactionInProgress;
    bool m_statementsToComplete;
    bool m_keepExecutedState;
    bool m_lastEndTranFailed;
};

} // namespace ODBC
} // namespace Tolva
