// The object behind an ODBC connection handle. It wraps the data store's
// connection and owns what lives under the handle: its diagnostics, its
// attributes, its state and transaction bookkeeping, and the SQLGetInfo
// values it answers itself. Every connection-level call enters through one
// of its per-call wrappers, which hand the work to the current state.
#pragma once

#include "DSI/DSITypes.h"
#include "ODBC/CatalogFunctions/CatalogFunctionId.h"
#include "ODBC/Connection/ConnectionStateManager.h"
#include "ODBC/Connection/ConnectionTransactionManager.h"
#include "ODBC/Driver/ODBCTaskContainer.h"
#include "ODBC/Driver/ObjectWithHandle.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/AttributeData.h"
#include "Support/AutoPtr.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/Security/ICredentials.h"
#include "Support/Variant.h"

#include <map>
#include <sqltypes.h>
#include <vector>

namespace Tolva {
namespace DSI {
class ConnectionSettingsRequest;
class IConnection;
} // namespace DSI

namespace ODBC {

class AppDescriptor;
class ConnectionAttributes;
class ConnectionSettings;
class Environment;
class ExplicitAppDescriptor;
class Statement;

class Connection : public ODBCTaskContainer, public ObjectWithHandle
{
public:
    // Takes the data store connection and the credentials over.
    Connection(Environment* in_environment, DSI::IConnection* in_connection, AutoPtr<ICredentials> in_credentials);
    virtual ~Connection();

    ILogger* GetLog() override { return m_log; }

    Environment* GetParentEnvironment() const { return m_parentEnvironment; }
    DSI::IConnection* GetDSIConnection() const { return m_dsiConnection; }
    DiagManager& GetDiagManager() { return m_diagMgr; }
    ConnectionAttributes& GetAttributes() const { return *m_attributes; }
    const CriticalSection& GetCriticalSection() const { return m_criticalSection; }
    ConnectionStateManager& GetStateManager() { return m_stateManager; }
    ConnectionTransactionManager& GetTransactionManager() { return m_transactionManager; }
    EncodingType GetAppCharEncoding() const { return m_appCharEncoding.load(std::memory_order_acquire); }
    tolva_uint64 GetDefaultQueryTimeout() const { return m_defaultQueryTimeout; }
    void SetDefaultQueryTimeout(tolva_uint64 in_timeout) { m_defaultQueryTimeout = in_timeout; }

    bool IsConnected() const { return m_stateManager.GetIsConnected(); }
    bool HasOpenCursors() const { return m_stateManager.HasOpenCursors(); }
    bool IsAutocommitEnabled() const { return m_transactionManager.GetAutoCommitEnabled(); }
    void SetAutocommitEnabled(bool in_enabled) { m_transactionManager.SetAutoCommitEnabled(in_enabled); }
    bool IsTransactionInProgress() const { return m_transactionManager.GetTransactionInProgress(); }
    bool HasStatements();
    // A new statement, registered and kept in the statement list.
    SQLHANDLE AllocateStatement();
    // Unregisters and deletes it, reporting a cursor it had open; false
    // when the statement is not the connection's.
    bool DeleteStatement(Statement* in_statement);
    void DeleteAllStatements();
    // SQLDisconnect in autocommit mode: every statement's open cursor is
    // closed first, so that the disconnect frees the statements.
    void CloseOpenCursors();
    // SQL_ATTR_ASYNC_ENABLE of the connection pushed to every statement it
    // has; new statements take it from the connection's attributes.
    void SetStatementExecutionMode(bool in_async);
    bool GetStatementExecutionMode() const { return m_asyncExecutionMode; }
    // Each statement ends its part of a finished transaction.
    void EndStatementTransactions(SQLSMALLINT in_completionType, bool in_keepExecutedState);
    void NotifyCursorOpened() { m_stateManager.NotifyCursorOpened(); }
    void NotifyCursorClosed() { m_stateManager.NotifyCursorClosed(1); }
    // 34000 for a name that is too long, 3C000 for one another statement of
    // the connection has.
    void SetCursorNameForStatement(const tolva_wstring& in_name, Statement* in_statement);
    // Execution holds the connection's lock for the whole call.
    SQLRETURN SQLExecDirectW(Statement* in_statement, SQLWCHAR* in_text, SQLINTEGER in_length);
    SQLRETURN SQLExecute(Statement* in_statement);
    // A catalog function of the statement, under the connection's lock.
    SQLRETURN ExecuteCatalogFunction(Statement* in_statement, CatalogFunctionId in_id,
                                     const std::vector<Variant>& in_arguments);

    // The transaction manager's, for the states and the statements.
    bool BeginTransaction(Statement* in_statement) { return m_transactionManager.BeginTransaction(in_statement); }
    void CommitAllTransactions(bool in_flag) { m_transactionManager.CommitAllTransactions(in_flag); }
    void RollbackAllTransactions(bool in_flag) { m_transactionManager.RollbackAllTransactions(in_flag); }
    void CompleteStatementTransactions() { m_transactionManager.CompleteStatementTransactions(); }

    // What SQLBrowseConnect keeps between its calls; null before.
    ConnectionSettings* GetSettings() const { return m_settings.Get(); }
    void SetSettings(AutoPtr<ConnectionSettings>& io_settings);

    // A connection operation that may be cancelled is running.
    bool IsCancelable();

    // The value's owner keeps it; null when nobody knows the type.
    const AttributeData* GetInfo(tolva_uint16 in_infoType);
    // SQL_TXN_CAPABLE is not SQL_TC_NONE.
    bool IsTransactionsSupported();

    // Refreshed by the connect wrappers after their state returns.
    void SetDataSourceName();
    void SetConnectionLocale();
    void CacheAppCharEncoding();
    void GetAndSetAutocommitEnabled();
    void SetDelayedAutocommitOff(bool in_autocommitSetting);
    void ApplyDelayedAutocommitSetting();
    // Records the connection string and connects the data store; a query
    // timeout the application gave becomes the default of new statements.
    void CompleteConnection(ConnectionSettings& in_settings);

    // Counted by statements that run asynchronously or wait for data.
    void OnChildStatementStartAsync();
    void OnChildStatementFinishAsync();
    void OnChildStatementEnteringNeedData();
    void OnChildStatementExitingNeedData();
    bool HasStatementsInAsyncOrNeedData(tolva_uint32& out_numAsync, tolva_uint32& out_numNeedData);

    // The application descriptors allocated on the connection. Deleting one
    // unregisters its handle first; the statements that use it fall back to
    // their own.
    // A new descriptor, registered and owned by the connection.
    SQLHANDLE AllocateExplicitAppDescriptor();
    void AddExplicitAppDescriptor(ExplicitAppDescriptor* in_descriptor);
    // False when the connection does not own it.
    bool DeleteExplicitAppDescriptor(AppDescriptor* in_descriptor);
    void DeleteAllExplicitAppDescriptors();

    // The per-call wrappers.
    SQLRETURN SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle);
    SQLRETURN SQLBrowseConnectW(SQLWCHAR* in_connectionString, SQLSMALLINT in_stringLength1,
                                SQLWCHAR* out_connectionString, SQLSMALLINT in_bufferLength,
                                SQLSMALLINT* out_stringLength2);
    SQLRETURN SQLCancelHandle();
    SQLRETURN SQLConnectW(SQLWCHAR* in_serverName, SQLSMALLINT in_nameLength1, SQLWCHAR* in_userName,
                          SQLSMALLINT in_nameLength2, SQLWCHAR* in_authentication, SQLSMALLINT in_nameLength3);
    SQLRETURN SQLDisconnect();
    SQLRETURN SQLDriverConnectW(SQLHWND in_windowHandle, SQLWCHAR* in_connectionString, SQLSMALLINT in_stringLength1,
                                SQLWCHAR* out_connectionString, SQLSMALLINT in_bufferLength,
                                SQLSMALLINT* out_stringLength2, SQLUSMALLINT in_driverCompletion);
    SQLRETURN SQLEndTran(SQLSMALLINT in_handleType, SQLSMALLINT in_completionType);
    SQLRETURN SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle);
    SQLRETURN SQLGetFunctions(SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported);
    SQLRETURN SQLGetInfoW(SQLUSMALLINT in_infoType, SQLPOINTER out_infoValue, SQLSMALLINT in_bufferLength,
                          SQLSMALLINT* out_stringLength);
    SQLRETURN SQLNativeSqlW(SQLWCHAR* in_statementText, SQLINTEGER in_textLength1, SQLWCHAR* out_statementText,
                            SQLINTEGER in_bufferLength, SQLINTEGER* out_textLength2);
    SQLRETURN SQLGetConnectAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                SQLINTEGER* out_stringLength);
    SQLRETURN SQLSetConnectAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength);

private:
    // Holds the cancel lock for the whole call; a cancel that arrives
    // meanwhile waits.
    class NonCancelableConnectionSection
    {
    public:
        explicit NonCancelableConnectionSection(Connection& in_connection);

    private:
        Connection& m_connection;
        CriticalSectionLock m_lock;
    };

    // Marks the call cancelable while it runs.
    class CancelableConnectionSection
    {
    public:
        CancelableConnectionSection(Connection& in_connection, bool in_runPendingCancel);
        ~CancelableConnectionSection();

    private:
        Connection& m_connection;
    };

    enum WrapperSection
    {
        NON_CANCELABLE_SECTION,
        CANCELABLE_SECTION
    };

    // The frame of every wrapper: locks, section, entrance record, clearing
    // the diagnostics, and the exception in flight turned into a record.
    template <typename Body>
    SQLRETURN Wrap(const char* in_function, WrapperSection in_section, bool in_takeLock, Body in_body);

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // With m_cancelLock held.
    void RunPendingCancelStep();
    void StoreInfoValue(tolva_uint16 in_infoType, AttributeData* in_value);
    void FillDefaultInfoValues();
    void AfterConnect(SQLRETURN in_result, bool in_setLocale);
    SQLRETURN ReturnCode(SQLRETURN in_result);
    void LogEntrance(const char* in_function);

    ConnectionTransactionManager m_transactionManager;
    ConnectionStateManager m_stateManager;
    DSI::IConnection* m_dsiConnection;
    DiagManager m_diagMgr;
    ConnectionAttributes* m_attributes;
    AutoPtr<ConnectionSettings> m_settings;
    Environment* m_parentEnvironment;
    ILogger* m_log;
    CriticalSection m_criticalSection;
    CriticalSection m_cancelLock;
    CriticalSection m_infoValuesLock;
    std::map<tolva_uint16, AttributeData*> m_infoValues;
    tolva_string m_locale;
    tolva_uint64 m_defaultQueryTimeout;
    bool m_isCancelable;
    AutoPtr<ICredentials> m_credentials;
    std::atomic<EncodingType> m_appCharEncoding;
    bool m_delayedAutocommitOff;
    CriticalSection m_childStatementsLock;
    tolva_uint32 m_numChildStatementsInAsync;
    tolva_uint32 m_numChildStatementsInNeedData;
    // The SQL_ATTR_ASYNC_ENABLE value last pushed to the statements.
    bool m_asyncExecutionMode;
    bool m_cancelPending;
    // The statement-list lock: outside every other lock of the connection
    // and its statements.
    CriticalSection m_statementsLock;
    std::vector<ExplicitAppDescriptor*> m_explicitDescriptors;
    std::vector<Statement*> m_statements;
};

} // namespace ODBC
} // namespace Tolva
