// The autocommit mode and transaction bookkeeping of one connection, and
// the listener through which the data store reports transactions of its
// own. Without statements no transaction can begin, so the bookkeeping
// here is the autocommit flag and what the data store reports.
#pragma once

#include "DSI/ITransactionStateListener.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

namespace Tolva {
namespace ODBC {

class Connection;

class ConnectionTransactionManager : public DSI::ITransactionStateListener
{
public:
    explicit ConnectionTransactionManager(Connection& in_connection);

    // 25000-class refusal "InvalidTransState" during a transaction.
    void NotifyBegin() override;
    void NotifyCommit(bool in_flag) override;
    void NotifyRollback(bool in_flag) override;

    bool GetAutoCommitEnabled() const;
    void SetAutoCommitEnabled(bool in_enabled);
    bool GetTransactionInProgress() const;
    void SetTransactionInProgress(bool in_inProgress);
    void GetTransactionAndAutoCommitStatus(bool& out_inProgress, bool& out_autoCommit) const;
    bool IsInSuspendedState() const { return false; }
    void OnSQLEndTranSuccess() {}

private:
    Connection& m_connection;
    Support::CriticalSection m_criticalSection;
    bool m_autoCommit;
    bool m_transactionInProgress;
};

} // namespace ODBC
} // namespace Tolva
