// Computes a connection's ODBC state (C2 to C6) at every call from what the connection records: statements.
#include "ODBC/Connection/ConnectionStateManager.h"

#include "ODBC/Connection/ConnectionState.h"
#include "ODBC/Connection/ConnectionTransactionManager.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace ODBC {

// Keeps two counters and two flags, and derives the state number from them on demand instead of
// storing it, so no transition can be forgotten. The Notify methods record events, and
// GetCurrentState turns the number into a state object. Transaction and autocommit status is not
// copied here but asked of the transaction manager each time.
ConnectionStateManager::ConnectionStateManager(ConnectionTransactionManager& in_transactionManager)
    : m_transactionManager(in_transactionManager),
      m_numChildStatements(0),
      m_numOpenedCursors(0),
      m_isConnected(false),
      m_needsData(false)
{
}

// The order of the tests is the precedence. Connected in autocommit mode with 2 statements and no
// cursor gives 5; opening one cursor gives 6, although the statement count is unchanged.
int ConnectionStateManager::GetCurrentStateNumber() const
{
    // Held while the transaction manager takes its own lock below, so counters and flags cannot
    // change between the tests.
    CriticalSectionLock lock(m_criticalSection);
    if (!m_isConnected)
    {
        return m_needsData ? 3 : 2;
    }
    bool inProgress = false;
    bool autoCommit = false;
    m_transactionManager.GetTransactionAndAutoCommitStatus(inProgress, autoCommit);
    // An open cursor in autocommit mode counts as a transaction.
    if (inProgress || (autoCommit && (0 < m_numOpenedCursors)))
    {
        return 6;
    }
    return (0 < m_numChildStatements) ? 5 : 4;
}

// The number is a snapshot: the lock is released before the object is looked up, so keeping the
// state steady during an operation is up to the caller.
ConnectionState& ConnectionStateManager::GetCurrentState() const
{
    return ConnectionState::GetStateObject(GetCurrentStateNumber());
}

void ConnectionStateManager::NotifyStatementAllocated()
{
    CriticalSectionLock lock(m_criticalSection);
    ++m_numChildStatements;
}

void ConnectionStateManager::NotifyStatementFreed(tolva_size_t in_numFreed)
{
    CriticalSectionLock lock(m_criticalSection);
    // The counters are unsigned: subtracting 2 from 1 would wrap to a huge value and hold the
    // state at 5.
    TOLVA_ASSERT(m_numChildStatements >= in_numFreed);
    m_numChildStatements -= in_numFreed;
}

void ConnectionStateManager::NotifyCursorOpened()
{
    CriticalSectionLock lock(m_criticalSection);
    TOLVA_ASSERT(m_numChildStatements);
    ++m_numOpenedCursors;
}

void ConnectionStateManager::NotifyCursorClosed(tolva_size_t in_numClosed)
{
    CriticalSectionLock lock(m_criticalSection);
    // A cursor belongs to a statement, so closing must be reported before freeing. With one
    // statement and one cursor, freeing first leaves 0 statements and this check fails.
    TOLVA_ASSERT(m_numChildStatements >= in_numClosed);
    TOLVA_ASSERT(m_numOpenedCursors >= in_numClosed);
    m_numOpenedCursors -= in_numClosed;
}

bool ConnectionStateManager::HasOpenCursors() const
{
    CriticalSectionLock lock(m_criticalSection);
    return 0 < m_numOpenedCursors;
}

void ConnectionStateManager::NotifyConnected()
{
    CriticalSectionLock lock(m_criticalSection);
    m_isConnected = true;
}

void ConnectionStateManager::NotifyDisconnected()
{
    CriticalSectionLock lock(m_criticalSection);
    m_isConnected = false;
    // If this stayed set, the state after a disconnect would be 3 instead of 2.
    m_needsData = false;
}

bool ConnectionStateManager::GetIsConnected() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_isConnected;
}

void ConnectionStateManager::NotifyNeedData()
{
    CriticalSectionLock lock(m_criticalSection);
    m_needsData = true;
}

bool ConnectionStateManager::GetNeedsData() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_needsData;
}

} // namespace ODBC
} // namespace Tolva
