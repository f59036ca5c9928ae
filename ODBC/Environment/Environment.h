// The object behind an ODBC environment handle. The driver owns it; it owns
// its data store environment and its connections, and answers the
// environment-level calls through its current state.
#pragma once

#include "ODBC/Driver/ObjectWithHandle.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/AutoPtr.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <sqltypes.h>
#include <vector>

namespace Tolva {
namespace DSI {
class IEnvironment;
} // namespace DSI

namespace ODBC {

class Connection;
class EnvironmentAttributes;
class EnvironmentState;

class Environment : public ObjectWithHandle
{
public:
    explicit Environment(AutoPtr<DSI::IEnvironment> in_environment);
    ~Environment() override;

    DSI::IEnvironment* GetDSIEnvironment() const { return m_dsiEnvironment.Get(); }
    EnvironmentAttributes& GetAttributes() const { return *m_attributes; }
    DiagManager& GetDiagManager() { return m_diagManager; }
    ILogger* GetLog() const { return m_log; }
    const CriticalSection& GetCriticalSection() const { return m_criticalSection; }
    SharedPtr<IMessageSource> GetMessageSource();

    tolva_size_t NumAssociatedConnections() const { return m_connections.size(); }
    // With the environment lock held.
    void AddConnection(Connection* in_connection);
    // Forgets the connection's handle, then deletes it; an unknown one is ignored.
    void DeleteConnection(Connection* in_connection);
    // Counts one more open transaction; HY000 "MultipleTransNotSupported"
    // when another one is open and the data source allows only one.
    void BeginTransaction(Connection* in_connection);
    void FinishTransaction();
    SQLRETURN CommitAllTransactions();
    SQLRETURN RollbackAllTransactions();

    // The per-call wrappers.
    SQLRETURN SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle);
    SQLRETURN SQLEndTran(SQLSMALLINT in_completionType);
    SQLRETURN SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle);
    SQLRETURN SQLGetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                            SQLINTEGER* out_stringLength);
    SQLRETURN SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength);

private:
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    SQLRETURN EndAllTransactions(SQLSMALLINT in_completionType);
    void InstallState(EnvironmentState* in_state);
    void LogEntrance(const char* in_function);
    void LogAttribute(const char* in_function, SQLINTEGER in_attribute);

    AutoPtr<DSI::IEnvironment> m_dsiEnvironment;
    AutoPtr<EnvironmentState> m_state;
    ILogger* m_log;
    DiagManager m_diagManager;
    AutoPtr<EnvironmentAttributes> m_attributes;
    CriticalSection m_criticalSection;
    std::vector<Connection*> m_connections;
    CriticalSection m_transactionLock;
    tolva_int32 m_activeTransactions = 0;
};

} // namespace ODBC
} // namespace Tolva
