// The frame every exported ODBC function runs in: the driver's lifetime
// state and its guard, the bootstrap lock, the handle lookup, and the
// reporting of failures on a handle. Nothing here lets an exception out.
#pragma once

#include "ODBC/CInterface/EventHandlerHelper.h"
#include "ODBC/CInterface/FPExceptionDisabler.h"
#include "ODBC/CInterface/ProfileLogger.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/Descriptor.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Environment/Environment.h"
#include "Support/DiagState.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"

#include <atomic>
#include <new>
#include <sql.h>

namespace Tolva {
namespace ODBC {

class CInterfaceFrame
{
public:
    enum DriverState
    {
        NOT_INITIALIZED = 0,
        ALIVE = 1,
        DESTROYED = 2
    };

    static DriverState GetDriverState() { return static_cast<DriverState>(s_driverState.load()); }
    static void SetDriverState(DriverState in_state) { s_driverState.store(in_state); }
    // The exit handler of the library: every later call fails.
    static void MarkDriverDestroyed();
    static bool HaveStaticDestructorsRun() { return s_staticDestructorsHaveRun.load(); }
    static bool IsCleanupFaked() { return s_fakeCleanupDuringStaticDestruction.load(); }
    static void SetCleanupFaked(bool in_faked) { s_fakeCleanupDuringStaticDestruction.store(in_faked); }
    static const CriticalSection& GetBootstrapLock();

    // True when the driver is alive; otherwise writes the driver-state line
    // to standard error with the function and line of the test.
    static bool CheckDriverAlive(const char* in_function, int in_line);

    // Null, after an ERROR record in the driver log, when the driver holds
    // no such handle.
    static Environment* GetEnvironment(SQLHANDLE in_handle, const char* in_function);
    static Connection* GetConnection(SQLHANDLE in_handle, const char* in_function);
    static Descriptor* GetDescriptor(SQLHANDLE in_handle, const char* in_function);
    static Statement* GetStatement(SQLHANDLE in_handle, const char* in_function);

    // The application character encoding that applies to the handle.
    static EncodingType GetAppCharEncodingFromHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle,
                                                     const char* in_function);

    // Logged and posted as the only record of the handle.
    template <typename H>
    static void LogErrorMessage(SQLHANDLE in_handle, const ErrorException& in_error, const char* in_function);
    template <typename H>
    static void LogErrorMessage(SQLHANDLE in_handle, DiagState in_state, const tolva_wstring& in_key,
                                const char* in_function);
    // Inside a catch handler: the exception in flight, reported on the handle.
    template <typename H>
    static void LogODBCApiException(SQLHANDLE in_handle, const char* in_function);
    // The three-way form: an ErrorException, memory exhaustion, the rest.
    template <typename H>
    static void ReportCurrentException(SQLHANDLE in_handle, const char* in_function);

    // SQL_SUCCESS, or SQL_SUCCESS_WITH_INFO when a warning was posted.
    static SQLRETURN GetReturnCode(SQLRETURN in_returnCode, const DiagManager& in_diagManager);

    // The direct shape of an exported function on a connection or an
    // environment, after its driver-state guard.
    template <typename H, typename Body>
    static SQLRETURN RunDirect(const char* in_function, tolva_uint16 in_functionID, SQLHANDLE in_handle,
                               bool in_threeWay, Body in_body);

    // GetEnvironment or GetConnection, chosen by the pointer's type.
    static Environment* LookupHandle(Environment*, SQLHANDLE in_handle, const char* in_function);
    static Connection* LookupHandle(Connection*, SQLHANDLE in_handle, const char* in_function);
    static Descriptor* LookupHandle(Descriptor*, SQLHANDLE in_handle, const char* in_function);
    static Statement* LookupHandle(Statement*, SQLHANDLE in_handle, const char* in_function);

    static void StartEvent(EventHandlerHelper& io_events, Environment& in_environment);
    static void StartEvent(EventHandlerHelper& io_events, Connection& in_connection);
    // Descriptors have no data store object: their connection's stands in.
    static void StartEvent(EventHandlerHelper& io_events, Descriptor& in_descriptor);
    static void StartEvent(EventHandlerHelper& io_events, Statement& in_statement);

private:
    static void LogAtBoundary(const ErrorException& in_error, const char* in_function);

    static std::atomic<int> s_driverState;
    static std::atomic<bool> s_staticDestructorsHaveRun;
    static std::atomic<bool> s_fakeCleanupDuringStaticDestruction;

    friend class NoticeStaticDestructorsRunning;
};

template <typename H>
void CInterfaceFrame::LogErrorMessage(SQLHANDLE in_handle, const ErrorException& in_error, const char* in_function)
{
    try
    {
        LogAtBoundary(in_error, in_function);
        H* object = LookupHandle(static_cast<H*>(nullptr), in_handle, in_function);
        if (nullptr != object)
        {
            object->GetDiagManager().Clear();
            object->GetDiagManager().PostError(in_error);
        }
    }
    catch (...)
    {
        try
        {
            if (tolva_trace_enabled(1))
            {
                Impl::TraceError(in_function, __FILE__, __LINE__, ErrorException::GetCurrentExceptionAsErrorException(-1));
            }
        }
        catch (...)
        {
            TR4CE(1, "TOLVA_ERROR_TRACE(ErrorException::GetCurrentExceptionAsErrorException()) threw!");
        }
    }
}

template <typename H>
void CInterfaceFrame::LogErrorMessage(SQLHANDLE in_handle, DiagState in_state, const tolva_wstring& in_key,
                                      const char* in_function)
{
    try
    {
        LogErrorMessage<H>(in_handle, ErrorException(in_state, ODBC_ERROR, in_key, -1, -1), in_function);
    }
    catch (...)
    {
        TR4CE(1, "Reporting %s failed.", in_function);
    }
}

template <typename H>
void CInterfaceFrame::LogODBCApiException(SQLHANDLE in_handle, const char* in_function)
{
    try
    {
        try
        {
            throw;
        }
        catch (const ErrorException& e)
        {
            LogErrorMessage<H>(in_handle, e, in_function);
        }
        catch (...)
        {
            LogErrorMessage<H>(in_handle,
                               ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("GenErr1"),
                                              std::vector<tolva_wstring>{ErrorException::GetCurrentExceptionMessage()},
                                              -1, -1),
                               in_function);
        }
    }
    catch (...)
    {
        try
        {
            ErrorException::LogCurrentException(Driver::GetDriverUnchecked()->GetDSILog(), __FILE__, "", "CInterface",
                                                in_function, __LINE__);
        }
        catch (...)
        {
            TR4CE(1, "Exception thrown during EXCEPTION_LOG_SWALLOW_EXCEPTIONS.");
        }
        LogErrorMessage<H>(in_handle, DIAG_GENERAL_ERROR, tolva_wstring("GenErr"), in_function);
    }
}

template <typename H>
void CInterfaceFrame::ReportCurrentException(SQLHANDLE in_handle, const char* in_function)
{
    try
    {
        throw;
    }
    catch (const ErrorException& e)
    {
        LogErrorMessage<H>(in_handle, e, in_function);
    }
    catch (const std::bad_alloc&)
    {
        LogErrorMessage<H>(in_handle, DIAG_MEM_ALLOC_ERR, tolva_wstring("MemAllocErr"), in_function);
    }
    catch (...)
    {
        LogODBCApiException<H>(in_handle, in_function);
    }
}

template <typename H, typename Body>
SQLRETURN CInterfaceFrame::RunDirect(const char* in_function, tolva_uint16 in_functionID, SQLHANDLE in_handle,
                                     bool in_threeWay, Body in_body)
{
    FPExceptionDisabler floatingPoint;
    ProfileLogger profile(in_function);
    EventHandlerHelper events(in_functionID);
    try
    {
        H* object = LookupHandle(static_cast<H*>(nullptr), in_handle, in_function);
        if (nullptr == object)
        {
            return SQL_INVALID_HANDLE;
        }
        StartEvent(events, *object);
        return in_body(*object);
    }
    catch (...)
    {
        if (in_threeWay)
        {
            ReportCurrentException<H>(in_handle, in_function);
        }
        else
        {
            LogODBCApiException<H>(in_handle, in_function);
        }
        return SQL_ERROR;
    }
}

} // namespace ODBC
} // namespace Tolva
