// Allocating and freeing handles. The first environment boots the driver;
// freeing the last one tears it down again.
#include "ODBC/CInterface/CInterfaceFrame.h"

#include "DSI/IConnection.h"
#include "DSI/IEnvironment.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"
#include "Support/Variant.h"

#include <cstdlib>
#include <memory>
#include <sql.h>
#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::ODBC;

namespace {

// Allocates and frees ODBC handles and ties the driver's lifetime to its environments.
// SQLAllocHandle takes the bootstrap lock for an environment, gets or makes the driver, and passes
// on to AllocateEnvironment or AllocateChild. The state turns ALIVE once the first environment
// exists and the exit handler is registered. SQLFreeHandle_IMPL tests that state, takes the same
// lock for an environment, and leaves the work to DoSQLFreeHandle. When that call detaches the
// driver, the state goes back to NOT_INITIALIZED, so a later environment can boot it again.
bool HandlesBooleanSetting(const char* in_key)
{
    const std::string value = TolvaSettingReader::ReadSetting(in_key);
    return !value.empty() && Variant(value).GetBoolValue();
}

// Writes to the driver log and the trace together. LOG_ERROR selects the error form of the trace,
// and other levels take the info form.
void HandlesLog(ILogger* in_log, LogLevel in_level, const char* in_function, const char* in_message)
{
    TOLVA_LOG_AND_TR4CE(in_log,
                        (LOG_ERROR == in_level) ? Impl::LOG_AND_TR4CE_ERROR : Impl::LOG_AND_TR4CE_INFO, in_level, "",
                        "CInterface", in_function, "%s", in_message);
}

// Registered with atexit by AllocateEnvironment. Once it has run, the state tests in the exported
// functions turn calls away.
void HandlesMarkDriverDestroyed()
{
    CInterfaceFrame::MarkDriverDestroyed();
}

// A driver made by a first allocation that ends without an environment
// goes again with the call.
class BootstrapGuard
{
public:
    // SQLAllocHandle sets the first flag and AllocateEnvironment the second, so a call that stops
    // anywhere between the two leaves the pair that makes the destructor act.
    BootstrapGuard() : m_madeDriver(false), m_madeEnvironment(false) {}
    ~BootstrapGuard()
    {
        // A driver that was there before the call is left alone because m_madeDriver stays false.
        // The null test covers a driver that has already been taken.
        if (m_madeDriver && !m_madeEnvironment && (nullptr != Driver::GetDriverIfAny()))
        {
            Driver::TakeDriver();
        }
    }

    bool m_madeDriver;
    bool m_madeEnvironment;
};

// Declared early because AllocateEnvironment has to free its new environment again when atexit
// fails.
SQLRETURN DoSQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle);

SQLRETURN AllocateEnvironment(Driver& in_driver, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle,
                              BootstrapGuard& io_guard)
{
    ILogger* log = in_driver.GetDSILog();
    HandlesLog(log, LOG_INFO, "SQLAllocHandle", "Allocating environment handle.");
    // An environment has no parent, so any input handle other than SQL_NULL_HANDLE is refused
    // before anything is made.
    if (SQL_NULL_HANDLE != in_inputHandle)
    {
        HandlesLog(log, LOG_ERROR, "SQLAllocHandle", "Invalid non-null handle.");
        return SQL_INVALID_HANDLE;
    }
    const SQLRETURN result = in_driver.CreateEnvironment(out_handle);
    if (!SQL_SUCCEEDED(result))
    {
        return result;
    }
    // Set before the steps below that can still fail: from here on the driver goes through the
    // freeing of the environment, and the guard must stay out of it.
    io_guard.m_madeEnvironment = true;
    // The rest is done for the first environment alone. With state 0 the call goes on and
    // registers the exit handler; a second environment finds state 1 and returns here.
    if (CInterfaceFrame::NOT_INITIALIZED != CInterfaceFrame::GetDriverState())
    {
        return result;
    }
    // Read while the driver is being set up, since SQLFreeHandle_IMPL asks for the answer when the
    // driver is no longer alive.
    CInterfaceFrame::SetCleanupFaked(HandlesBooleanSetting("RelaxedErrorReportingDuringUnload"));
    if (0 != atexit(HandlesMarkDriverDestroyed))
    {
        TR4CE(1, "atexit() failed:");
        TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, "<GLOBAL NAMESPACE>", "<NAMESPACE SCOPE>",
                            "SQLAllocHandle", "atexit() failed:");
        TOLVA_ASSERT(SQL_SUCCEEDED(DoSQLFreeHandle(SQL_HANDLE_ENV, *out_handle)));
        *out_handle = SQL_NULL_HANDLE;
        return SQL_ERROR;
    }
    // Comes last, because other threads test for ALIVE without the bootstrap lock and may use the
    // driver as soon as they see it.
    CInterfaceFrame::SetDriverState(CInterfaceFrame::ALIVE);
    return result;
}

// Connections are made by their environment; statements and descriptors by their connection. The
// parent is looked up first, and an unknown one gives SQL_INVALID_HANDLE before any event is
// started.
SQLRETURN AllocateChild(Driver& in_driver, SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle,
                        SQLHANDLE* out_handle, EventHandlerHelper& io_events)
{
    ILogger* log = in_driver.GetDSILog();
    SQLRETURN result = SQL_ERROR;
    if (SQL_HANDLE_DBC == in_handleType)
    {
        HandlesLog(log, LOG_INFO, "SQLAllocHandle", "Allocating connection handle.");
        Environment* environment = CInterfaceFrame::GetEnvironment(in_inputHandle, "SQLAllocHandle");
        if (nullptr == environment)
        {
            return SQL_INVALID_HANDLE;
        }
        io_events.StartEnvironmentFunction(environment->GetDSIEnvironment());
        result = environment->SQLAllocHandle(SQL_HANDLE_DBC, in_inputHandle, out_handle);
    }
    else
    {
        // Descriptors share this branch with statements but write no info record.
        if (SQL_HANDLE_STMT == in_handleType)
        {
            HandlesLog(log, LOG_INFO, "SQLAllocHandle", "Allocating statement handle.");
        }
        Connection* connection = CInterfaceFrame::GetConnection(in_inputHandle, "SQLAllocHandle");
        if (nullptr == connection)
        {
            return SQL_INVALID_HANDLE;
        }
        io_events.StartConnectionFunction(connection->GetDSIConnection());
        result = connection->SQLAllocHandle(in_handleType, in_inputHandle, out_handle);
    }
    if (SQL_ERROR == result)
    {
        *out_handle = SQL_NULL_HANDLE;
    }
    return result;
}

// The exception of a failed allocation, on the parent handle.
void ReportAllocationFailure(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle)
{
    try
    {
        // Reporting on a handle looks it up through the unchecked driver, so it needs the ALIVE
        // state. When the very first allocation fails, the state is still NOT_INITIALIZED and
        // nothing is reported here.
        if (CInterfaceFrame::ALIVE != CInterfaceFrame::GetDriverState())
        {
            return;
        }
        switch (in_handleType)
        {
            case SQL_HANDLE_DBC: CInterfaceFrame::ReportCurrentException<Environment>(in_inputHandle, "SQLAllocHandle"); break;
            case SQL_HANDLE_STMT:
            case SQL_HANDLE_DESC:
                CInterfaceFrame::ReportCurrentException<Connection>(in_inputHandle, "SQLAllocHandle");
                break;
            default:
                // An environment has no parent handle to carry a diagnostic record, so the message
                // goes to standard error.
                Platform::LogToStdErr("[ODBC] Failed to allocate environment handle: " +
                                      ErrorException::GetCurrentExceptionMessage().GetAsUTF8());
                break;
        }
    }
    catch (...)
    {
        Platform::LogToStdErr("[ODBC] Unknown error.");
    }
}

// Expects an ALIVE driver, or one being booted by AllocateEnvironment, and for an environment
// handle the bootstrap lock held by the caller. Child handles are freed through their parent
// object, the same one that allocated them.
SQLRETURN DoSQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    // Declared outside the inner block so that the profile, the events and the log pointer are out
    // of scope before the driver is destroyed.
    AutoPtr<Driver> detached;
    SQLRETURN result = SQL_ERROR;
    {
        ProfileLogger profile("SQLFreeHandle");
        EventHandlerHelper events(SQL_API_SQLFREEHANDLE);
        Driver* driver = Driver::GetDriverUnchecked();
        ILogger* log = driver->GetDSILog();
        try
        {
            switch (in_handleType)
            {
                case SQL_HANDLE_ENV:
                    HandlesLog(log, LOG_INFO, "SQLFreeHandle", "Freeing environment handle.");
                    result = driver->FreeEnvironment(in_handle, detached);
                    // A filled pointer means that the driver was handed over with this
                    // environment. NOT_INITIALIZED rather than DESTROYED is stored, because
                    // SQLAllocHandle boots from the former only.
                    if (!detached.IsNull())
                    {
                        CInterfaceFrame::SetDriverState(CInterfaceFrame::NOT_INITIALIZED);
                    }
                    break;
                case SQL_HANDLE_DBC:
                {
                    HandlesLog(log, LOG_INFO, "SQLFreeHandle", "Freeing connection handle.");
                    Connection* connection = CInterfaceFrame::GetConnection(in_handle, "SQLFreeHandle");
                    if (nullptr == connection)
                    {
                        result = SQL_INVALID_HANDLE;
                        break;
                    }
                    events.StartConnectionFunction(connection->GetDSIConnection());
                    result = connection->GetParentEnvironment()->SQLFreeHandle(SQL_HANDLE_DBC, in_handle);
                    break;
                }
                case SQL_HANDLE_STMT:
                {
                    HandlesLog(log, LOG_INFO, "SQLFreeHandle", "Freeing statement handle.");
                    Statement* statement = CInterfaceFrame::GetStatement(in_handle, "SQLFreeHandle");
                    if (nullptr == statement)
                    {
                        result = SQL_INVALID_HANDLE;
                        break;
                    }
                    CInterfaceFrame::StartEvent(events, *statement);
                    result = statement->GetParentConnection()->SQLFreeHandle(SQL_HANDLE_STMT, in_handle);
                    break;
                }
                case SQL_HANDLE_DESC:
                {
                    HandlesLog(log, LOG_INFO, "SQLFreeHandle", "Freeing descriptor handle.");
                    Descriptor* descriptor = CInterfaceFrame::GetDescriptor(in_handle, "SQLFreeHandle");
                    if (nullptr == descriptor)
                    {
                        result = SQL_INVALID_HANDLE;
                        break;
                    }
                    CInterfaceFrame::StartEvent(events, *descriptor);
                    if (!descriptor->IsExplicit())
                    {
                        // A statement's own descriptors go with the statement.
                        CInterfaceFrame::LogErrorMessage<Descriptor>(in_handle, DIAG_INVALID_USE_AUTO_DSCPTR_HANDLE,
                                                                     tolva_wstring("InvalidUseOfImplDescHandle"),
                                                                     "SQLFreeHandle");
                        result = SQL_ERROR;
                        break;
                    }
                    result = descriptor->GetParentConnection()->SQLFreeHandle(SQL_HANDLE_DESC, in_handle);
                    break;
                }
                default: result = SQL_ERROR; break;
            }
        }
        catch (...)
        {
            // The template argument must match the handle type, as reporting looks the handle up
            // again as that type. If the object is already gone, the lookup gives null and the
            // error is logged but not posted.
            if (SQL_HANDLE_ENV == in_handleType)
            {
                CInterfaceFrame::LogODBCApiException<Environment>(in_handle, "SQLFreeHandle");
            }
            else if (SQL_HANDLE_DBC == in_handleType)
            {
                CInterfaceFrame::LogODBCApiException<Connection>(in_handle, "SQLFreeHandle");
            }
            else if (SQL_HANDLE_STMT == in_handleType)
            {
                CInterfaceFrame::LogODBCApiException<Statement>(in_handle, "SQLFreeHandle");
            }
            result = SQL_ERROR;
        }
    }
    // The last environment takes the driver with it, after this call's
    // records are written.
    detached.Clear();
    return result;
}

SQLRETURN SQLFreeHandle_IMPL(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    if (CInterfaceFrame::ALIVE != CInterfaceFrame::GetDriverState())
    {
        // With faked cleanup, an application that frees handles after the driver has gone gets
        // SQL_SUCCESS and no line on standard error; nothing is freed.
        if (CInterfaceFrame::IsCleanupFaked())
        {
            return SQL_SUCCESS;
        }
        CInterfaceFrame::CheckDriverAlive("SQLFreeHandle_IMPL", __LINE__);
        return SQL_ERROR;
    }
    FPExceptionDisabler floatingPoint;
    // Held through a pointer because only environments need the lock, yet it must last until the
    // function returns.
    std::unique_ptr<CriticalSectionLock> lock;
    if (SQL_HANDLE_ENV == in_handleType)
    {
        // The lock is kept until DoSQLFreeHandle has destroyed a detached driver, so no other
        // thread can boot a new one in the meantime.
        lock.reset(new CriticalSectionLock(CInterfaceFrame::GetBootstrapLock()));
        // The last environment may have gone while this call waited.
        if (CInterfaceFrame::ALIVE != CInterfaceFrame::GetDriverState())
        {
            CInterfaceFrame::CheckDriverAlive("SQLFreeHandle_IMPL", __LINE__);
            return SQL_INVALID_HANDLE;
        }
    }
    return DoSQLFreeHandle(in_handleType, in_handle);
}

} // namespace

extern "C" {

// Boots the driver if needed and allocates a handle of any of the four types. The output is set to
// SQL_NULL_HANDLE before the work starts and again after an exception, so a failed call does not
// leave an old value there.
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle, SQLHANDLE* OutputHandle)
{
    const CInterfaceFrame::DriverState state = CInterfaceFrame::GetDriverState();
    // A missing driver is acceptable only for an environment, and not after exit has begun:
    // DESTROYED fails the second test, and static destruction the third.
    const bool mayBootstrap = (SQL_HANDLE_ENV == HandleType) && (CInterfaceFrame::NOT_INITIALIZED == state) &&
                              !CInterfaceFrame::HaveStaticDestructorsRun();
    if ((CInterfaceFrame::ALIVE != state) && !mayBootstrap)
    {
        CInterfaceFrame::CheckDriverAlive("SQLAllocHandle", __LINE__);
        return SQL_ERROR;
    }
    FPExceptionDisabler floatingPoint;
    if (nullptr == OutputHandle)
    {
        // There is nowhere to put a handle: nothing is made.
        return SQL_ERROR;
    }
    *OutputHandle = SQL_NULL_HANDLE;
    SQLRETURN result = SQL_ERROR;
    try
    {
        std::unique_ptr<CriticalSectionLock> lock;
        if (SQL_HANDLE_ENV == HandleType)
        {
            lock.reset(new CriticalSectionLock(CInterfaceFrame::GetBootstrapLock()));
        }
        // Declared after the lock, so it is destroyed first: a driver that has to go again is
        // removed while the lock is still held.
        BootstrapGuard guard;
        Driver* driver = nullptr;
        // The state is read again because it may have changed during the wait. If two threads both
        // saw state 0, the first boots the driver and the second finds ALIVE and uses that one.
        if (CInterfaceFrame::NOT_INITIALIZED == CInterfaceFrame::GetDriverState())
        {
            if (SQL_HANDLE_ENV != HandleType)
            {
                // The last environment went while this call waited.
                CInterfaceFrame::CheckDriverAlive("SQLAllocHandle", __LINE__);
                return SQL_ERROR;
            }
            driver = Driver::GetDriver();
            // Set after GetDriver has returned, so if that call throws, the guard has nothing to
            // undo.
            guard.m_madeDriver = true;
        }
        else
        {
            driver = Driver::GetDriverUnchecked();
        }
        ILogger* log = driver->GetDSILog();
        // Later steps log through this pointer. On this return the guard also drops a driver that
        // the call has just made.
        if (nullptr == log)
        {
            Platform::LogToStdErr("[ODBC] Failed to initialize IDriver log, check that a non-null log is being "
                                  "returned for your IDriver instance.");
            return SQL_ERROR;
        }
        // The setting is read once per boot. If it is missing, the value is empty, skip is false
        // and s_enabled becomes true; a value that reads as true stores false. The disabler of
        // this call was built before the setting was read.
        if (guard.m_madeDriver)
        {
            const bool skip = HandlesBooleanSetting("SkipFPExceptionDisable");
            FPExceptionDisabler::s_enabled.store(!skip);
            if (skip)
            {
                HandlesLog(log, LOG_INFO, "SQLAllocHandle", "FPExceptionDisabler disabled by config.");
            }
        }
        // Built after the guard, so both helpers are gone before the guard can remove the driver.
        ProfileLogger profile("SQLAllocHandle");
        EventHandlerHelper events(SQL_API_SQLALLOCHANDLE);
        switch (HandleType)
        {
            case SQL_HANDLE_ENV: result = AllocateEnvironment(*driver, InputHandle, OutputHandle, guard); break;
            case SQL_HANDLE_DBC:
            case SQL_HANDLE_STMT:
            case SQL_HANDLE_DESC:
                result = AllocateChild(*driver, HandleType, InputHandle, OutputHandle, events);
                break;
            default: result = SQL_ERROR; break;
        }
    }
    catch (...)
    {
        // Must be called inside the handler, since the reporting rethrows the exception in flight.
        // The guard and the lock have already been unwound by now.
        ReportAllocationFailure(HandleType, InputHandle);
        *OutputHandle = SQL_NULL_HANDLE;
        result = SQL_ERROR;
    }
    return result;
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT HandleType, SQLHANDLE Handle)
{
    return SQLFreeHandle_IMPL(HandleType, Handle);
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT StatementHandle, SQLUSMALLINT Option)
{
    // SQL_DROP takes the same path as SQLFreeHandle, including the faked success when the driver
    // is not alive. The other options need a living driver and keep the statement handle.
    if (SQL_DROP == Option)
    {
        return SQLFreeHandle_IMPL(SQL_HANDLE_STMT, StatementHandle);
    }
    if (!CInterfaceFrame::CheckDriverAlive("SQLFreeStmt", __LINE__))
    {
        return SQL_ERROR;
    }
    // The false selects the two-way report: an ErrorException is posted as it is, and anything
    // else, memory exhaustion included, as a general error.
    return CInterfaceFrame::RunDirect<Statement>("SQLFreeStmt", SQL_API_SQLFREESTMT, StatementHandle, false,
                                                 [&](Statement& in_statement) {
                                                     return in_statement.SQLFreeStmt(Option);
                                                 });
}

SQLRETURN SQL_API SQLDriverLoad(void)
{
    // Needs no driver and so has no state test; it just records that the call was made.
    DMCharacteristics::SetSQLDriverLoadCalled();
    return SQL_SUCCESS;
}

} // extern "C"
