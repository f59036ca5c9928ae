// The ODBC layer's one process-wide object. It lives while an environment
// does: the first environment allocation makes it, which boots the shared
// services and the data store's driver; freeing the last one detaches it and
// its caller deletes it. It keeps the handle maps and owns the environments.
#pragma once

#include "DSI/DSITypes.h"
#include "ODBC/Driver/HandleGenerator.h"
#include "ODBC/Driver/HandleMap.h"
#include "Support/AutoPtr.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <atomic>
#include <sqltypes.h>
#include <vector>

namespace Tolva {
namespace DSI {
class ODBCSemantics;
} // namespace DSI

namespace ODBC {

class AppDescriptor;
class Connection;
class Descriptor;
class Environment;
class Statement;

class Driver
{
public:
    ~Driver();

    // Makes the driver on first use; a failed start throws and leaves none.
    static Driver* GetDriver();
    // The existing driver; its absence is a broken invariant.
    static Driver* GetDriverUnchecked();
    // Null when none exists.
    static Driver* GetDriverIfAny();
    // Detaches a driver that owns no environment.
    static AutoPtr<Driver> TakeDriver();

    // SQL_SUCCESS with the new handle, or SQL_ERROR after logging.
    SQLRETURN CreateEnvironment(SQLHANDLE* out_handle);
    // SQL_INVALID_HANDLE for an unknown handle. Freeing the last
    // environment detaches the driver into out_driver.
    SQLRETURN FreeEnvironment(SQLHANDLE in_handle, AutoPtr<Driver>& out_driver);

    ILogger* GetDSILog() const { return m_dsiLog; }
    DSI::ODBCSemantics* GetODBCSemantics() const { return m_odbcSemantics.Get(); }
    DSI::DSIEventHandler GetEventHandler() const { return m_eventHandler; }

    SQLHANDLE RegisterEnvironment(Environment* in_environment);
    SQLHANDLE RegisterConnection(Connection* in_connection);
    SQLHANDLE RegisterStatement(Statement* in_statement);
    SQLHANDLE RegisterImplDescriptor(Descriptor* in_descriptor);
    SQLHANDLE RegisterAppDescriptor(AppDescriptor* in_descriptor);
    void UnregisterEnvironment(SQLHANDLE in_handle);
    void UnregisterConnection(SQLHANDLE in_handle);
    void UnregisterStatement(SQLHANDLE in_handle);
    void UnregisterImplDescriptor(SQLHANDLE in_handle);
    void UnregisterAppDescriptor(SQLHANDLE in_handle);

    Environment* GetEnvironment(SQLHANDLE in_handle) const { return m_environmentMap->MapHandle(in_handle); }
    HandleMap<Connection>& GetConnectionMap() const { return *m_connectionMap; }
    HandleMap<Statement>& GetStatementMap() const { return *m_statementMap; }
    // Without handle validation a handle is the statement's address (the
    // map's own answer, without its virtual call: every SQLGetData asks).
    Statement* GetStatement(SQLHANDLE in_handle) const
    {
        return m_isHandleValidationEnabled ? m_statementMap->MapHandle(in_handle) : static_cast<Statement*>(in_handle);
    }
    // An application descriptor, implicit or explicit; null for any other
    // handle.
    AppDescriptor* GetAppDescriptor(SQLHANDLE in_handle) const;
    // A descriptor of any kind; null when the handle names none.
    Descriptor* GetDescriptor(SQLHANDLE in_handle) const;
    bool IsHandleValidationEnabled() const { return m_isHandleValidationEnabled; }

    // Read once per driver life from the settings of the same names.
    static bool s_disableOdbcAsyncExecution;
    static bool s_allowSqlGetDataToBeCancelledOrRunAsynchronously;
    // DirectCellOutput (on unless set false): cells a result can read
    // directly go into the application's buffers without a converter.
    static bool s_directCellOutput;
    // From the data store driver's property of the same meaning.
    static bool s_allowIncreasedStmtConc;

private:
    Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    void Initialize();
    void InitializeSingletons();
    void InitializeHandleMaps(bool in_enableHandleValidation);
    void DestroySingletons();
    void LogStartInformation();
    // A start that failed after the shared services came up.
    void ReportInitializationFailure();

    CriticalSection m_criticalSection;
    ILogger* m_dsiLog;
    AutoPtr<DSI::ODBCSemantics> m_odbcSemantics;
    DSI::DSIEventHandler m_eventHandler;
    HandleGenerator m_handleGenerator;
    AutoPtr<HandleMap<Statement>> m_statementMap;
    AutoPtr<HandleMap<Connection>> m_connectionMap;
    AutoPtr<HandleMap<Environment>> m_environmentMap;
    AutoPtr<HandleMap<Descriptor>> m_descriptorMap;
    AutoPtr<HandleMap<AppDescriptor>> m_appDescriptorMap;
    std::vector<Environment*> m_environments;
    bool m_isHandleValidationEnabled;
    bool m_sharedSingletonsInitialized;
};

} // namespace ODBC
} // namespace Tolva
