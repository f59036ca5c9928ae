// The frame every exported ODBC function runs in: the driver's lifetime state and its guard, the bootstrap lock.
#include "ODBC/CInterface/CInterfaceFrame.h"

#include "DSI/IConnection.h"
#include "Support/LogHelpers.h"
#include "Support/TolvaAbort.h"

#include "tools/CRTFunctions.h"

#include <cstdio>
#include <sql.h>

namespace Tolva {
namespace ODBC {

// Holds the static driver state and flags that exported functions test before they touch the
// driver, and turns raw handles into driver objects. The handle getters go through
// Driver::GetDriverUnchecked, so a test for ALIVE has to come first. An unknown handle gives null
// and an error record, which RunDirect turns into SQL_INVALID_HANDLE. A found object goes to
// StartEvent, which picks the DSI object that the event helper is told about.
std::atomic<int> CInterfaceFrame::s_driverState{CInterfaceFrame::NOT_INITIALIZED};
// Atomics of plain types have no destructor work, so the flags can still be read while static
// destructors run.
std::atomic<bool> CInterfaceFrame::s_staticDestructorsHaveRun{false};
// Filled from a setting when the first environment is made; while the driver is not alive it makes
// SQLFreeHandle answer SQL_SUCCESS.
std::atomic<bool> CInterfaceFrame::s_fakeCleanupDuringStaticDestruction{false};

// Its destructor runs among the library's static destructors, after the
// exit handlers registered later: from then on no environment is made.
class NoticeStaticDestructorsRunning
{
public:
    // The flag is private, hence the friend declaration in CInterfaceFrame.
    ~NoticeStaticDestructorsRunning() { CInterfaceFrame::s_staticDestructorsHaveRun.store(true); }
};

namespace {

// Nothing reads this object. It exists for its destructor, and without it the flag would stay
// false for good.
const NoticeStaticDestructorsRunning s_noticeStaticDestructorsRunning;

ILogger* CInterfaceFrameLog()
{
    Driver* driver = Driver::GetDriverIfAny();
    return (nullptr == driver) ? nullptr : driver->GetDSILog();
}

// Called on lookup paths that also run inside catch handlers, so a failure of the logging itself
// ends in the trace and does not reach the caller.
void CInterfaceFrameLogError(const char* in_function, const char* in_message)
{
    try
    {
        ILogger* log = CInterfaceFrameLog();
        if ((nullptr != log) && (LOG_ERROR <= log->GetLogLevel()))
        {
            // The message goes in as an argument of "%s", so a percent sign in it is not taken as
            // a format.
            log->LogError("", "CInterface", in_function, "%s", in_message);
        }
    }
    catch (...)
    {
        TR4CE(1, "%s: %s", in_function, in_message);
    }
}

} // namespace

const CriticalSection& CInterfaceFrame::GetBootstrapLock()
{
    // A local static is built on the first call, and C++ makes that thread-safe, so the lock does
    // not depend on the order in which files are initialized.
    static const CriticalSection s_criticalSection;
    return s_criticalSection;
}

void CInterfaceFrame::MarkDriverDestroyed()
{
    // Changes the state alone; the driver object is not freed here.
    SetDriverState(DESTROYED);
}

bool CInterfaceFrame::CheckDriverAlive(const char* in_function, int in_line)
{
    // Read once, so the test and the choice of message agree even if another thread changes the
    // state in between.
    const DriverState state = GetDriverState();
    if (ALIVE == state)
    {
        return true;
    }
    tolva_fprintf(stderr,
                  (DESTROYED == state) ? "%s:%s:%d: Driver already destroyed!\n" : "%s:%s:%d: Driver not yet initialized!\n",
                  __FILE__, in_function, in_line);
    fflush(stderr);
    return false;
}

// The unnamed pointer is never read: the templates pass a null H* just to select the overload, so
// RunDirect<Environment> lands here.
Environment* CInterfaceFrame::LookupHandle(Environment*, SQLHANDLE in_handle, const char* in_function)
{
    return GetEnvironment(in_handle, in_function);
}

Connection* CInterfaceFrame::LookupHandle(Connection*, SQLHANDLE in_handle, const char* in_function)
{
    return GetConnection(in_handle, in_function);
}

Descriptor* CInterfaceFrame::LookupHandle(Descriptor*, SQLHANDLE in_handle, const char* in_function)
{
    return GetDescriptor(in_handle, in_function);
}

Descriptor* CInterfaceFrame::GetDescriptor(SQLHANDLE in_handle, const char* in_function)
{
    Descriptor* descriptor = Driver::GetDriverUnchecked()->GetDescriptor(in_handle);
    if (nullptr == descriptor)
    {
        CInterfaceFrameLogError(in_function, "Invalid descriptor handle.");
    }
    return descriptor;
}

Environment* CInterfaceFrame::GetEnvironment(SQLHANDLE in_handle, const char* in_function)
{
    Environment* environment = Driver::GetDriverUnchecked()->GetEnvironment(in_handle);
    if (nullptr == environment)
    {
        CInterfaceFrameLogError(in_function, "Invalid environment handle.");
    }
    return environment;
}

Connection* CInterfaceFrame::GetConnection(SQLHANDLE in_handle, const char* in_function)
{
    Connection* connection = Driver::GetDriverUnchecked()->GetConnectionMap().MapHandle(in_handle);
    if (nullptr == connection)
    {
        CInterfaceFrameLogError(in_function, "Invalid connection handle.");
    }
    return connection;
}

Statement* CInterfaceFrame::LookupHandle(Statement*, SQLHANDLE in_handle, const char* in_function)
{
    return GetStatement(in_handle, in_function);
}

Statement* CInterfaceFrame::GetStatement(SQLHANDLE in_handle, const char* in_function)
{
    Statement* statement = Driver::GetDriverUnchecked()->GetStatement(in_handle);
    if (nullptr == statement)
    {
        CInterfaceFrameLogError(in_function, "Invalid statement handle.");
    }
    return statement;
}

EncodingType CInterfaceFrame::GetAppCharEncodingFromHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle,
                                                           const char* in_function)
{
    // Connection handles alone are looked up. Other handle types, and a connection handle that is
    // not found, fall through to the general application encoding.
    if (SQL_HANDLE_DBC == in_handleType)
    {
        Connection* connection = GetConnection(in_handle, in_function);
        if (nullptr != connection)
        {
            return connection->GetAppCharEncoding();
        }
    }
    return tolva_wstring::GetAppCharEncoding();
}

SQLRETURN CInterfaceFrame::GetReturnCode(SQLRETURN in_returnCode, const DiagManager& in_diagManager)
{
    // Only SQL_SUCCESS is raised. With a warning posted, SQL_SUCCESS becomes
    // SQL_SUCCESS_WITH_INFO, while SQL_ERROR stays SQL_ERROR.
    return ((SQL_SUCCESS == in_returnCode) && in_diagManager.HasWarning()) ? SQL_SUCCESS_WITH_INFO : in_returnCode;
}

void CInterfaceFrame::StartEvent(EventHandlerHelper& io_events, Environment& in_environment)
{
    io_events.StartEnvironmentFunction(in_environment.GetDSIEnvironment());
}

void CInterfaceFrame::StartEvent(EventHandlerHelper& io_events, Connection& in_connection)
{
    io_events.StartConnectionFunction(in_connection.GetDSIConnection());
}

void CInterfaceFrame::StartEvent(EventHandlerHelper& io_events, Descriptor& in_descriptor)
{
    Connection* connection = in_descriptor.GetParentConnection();
    TOLVA_ASSERT_AS(nullptr != connection, "conn");
    io_events.StartConnectionFunction(connection->GetDSIConnection());
}

void CInterfaceFrame::StartEvent(EventHandlerHelper& io_events, Statement& in_statement)
{
    io_events.StartStatementFunction(in_statement.GetDSIStatement());
}

void CInterfaceFrame::LogAtBoundary(const ErrorException& in_error, const char* in_function)
{
    // There is no catch here: LogErrorMessage calls this inside its own try block.
    ILogger* log = CInterfaceFrameLog();
    if (nullptr != log)
    {
        log->LogError("", "CInterface", in_function, in_error);
    }
}

} // namespace ODBC
} // namespace Tolva
