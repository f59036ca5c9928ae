// Computes a connection's ODBC state (C2 to C6) at every call from what the
// connection records: statements, open cursors, the connected and need-data
// flags, autocommit and transactions.
#pragma once

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace ODBC {

class ConnectionState;
class ConnectionTransactionManager;

class ConnectionStateManager
{
public:
    explicit ConnectionStateManager(ConnectionTransactionManager& in_transactionManager);

    ConnectionState& GetCurrentState() const;
    // 2 to 6.
    int GetCurrentStateNumber() const;

    void NotifyStatementAllocated();
    void NotifyStatementFreed(tolva_size_t in_numFreed);
    void NotifyCursorOpened();
    void NotifyCursorClosed(tolva_size_t in_numClosed);
    bool HasOpenCursors() const;
    void NotifyConnected();
    void NotifyDisconnected();
    bool GetIsConnected() const;
    void NotifyNeedData();
    bool GetNeedsData() const;

private:
    Support::CriticalSection m_criticalSection;
    ConnectionTransactionManager& m_transactionManager;
    tolva_uint64 m_numChildStatements;
    tolva_uint64 m_numOpenedCursors;
    bool m_isConnected;
    bool m_needsData;
};

} // namespace ODBC
} // namespace Tolva
