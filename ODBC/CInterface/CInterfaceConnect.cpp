// Opening, probing and closing connections, and ending their transactions.
#include "ODBC/CInterface/CInterfaceFrame.h"
#include "ODBC/CInterface/DoTask.h"
#include "ODBC/CInterface/SQLConnectTask.h"
#include "ODBC/CInterface/SQLDisconnectTask.h"
#include "ODBC/CInterface/SQLDriverConnectTask.h"
#include "ODBC/CInterface/SQLEndTranTask.h"
#include "Support/LogHelpers.h"

#include <sql.h>
#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::ODBC;

namespace {

// The task shape: the guard, the floating-point shield and the dispatch.
template <typename T>
SQLRETURN ConnectRunTask(const char* in_guardName, int in_line, const char* in_function, SQLHANDLE in_handle,
                         typename T::TaskParameters& io_parameters)
{
    // The guard runs before the handle is used or anything is built, so a refusal returns
    // SQL_ERROR and DoTask never starts. The line number is a parameter because __LINE__ written
    // here would name this template instead of the entry point that was called.
    if (!CInterfaceFrame::CheckDriverAlive(in_guardName, in_line))
    {
        return SQL_ERROR;
    }
    // A named local keeps the shield in place for the whole of DoTask and removes it on each way
    // out, an exception included. A bare temporary would be gone before the next statement.
    FPExceptionDisabler floatingPoint;
    // The parameters stay in the entry point's stack frame and are passed by reference, so they
    // are valid only until that entry point returns.
    return DoTask<T>(in_function, in_handle, io_parameters);
}

} // namespace

extern "C" {

SQLRETURN SQL_API SQLConnect(SQLHDBC ConnectionHandle, SQLCHAR* ServerName, SQLSMALLINT NameLength1,
                             SQLCHAR* UserName, SQLSMALLINT NameLength2, SQLCHAR* Authentication,
                             SQLSMALLINT NameLength3)
{
    // Brace initialisation goes by position: each text is followed by its own length, and this
    // order has to match the task's parameter struct. The template argument is what separates the
    // two forms, false for SQLCHAR text here and true for SQLWCHAR text in SQLConnectW.
    SQLConnectTask<false>::TaskParameters parameters{ServerName, NameLength1, UserName,
                                                     NameLength2, Authentication, NameLength3};
    return ConnectRunTask<SQLConnectTask<false>>("SQLConnect", __LINE__, "SQLConnect", ConnectionHandle, parameters);
}

SQLRETURN SQL_API SQLConnectW(SQLHDBC ConnectionHandle, SQLWCHAR* ServerName, SQLSMALLINT NameLength1,
                              SQLWCHAR* UserName, SQLSMALLINT NameLength2, SQLWCHAR* Authentication,
                              SQLSMALLINT NameLength3)
{
    SQLConnectTask<true>::TaskParameters parameters{ServerName, NameLength1, UserName,
                                                    NameLength2, Authentication, NameLength3};
    return ConnectRunTask<SQLConnectTask<true>>("SQLConnectW", __LINE__, "SQLConnectW", ConnectionHandle, parameters);
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC ConnectionHandle, SQLHWND WindowHandle, SQLCHAR* InConnectionString,
                                   SQLSMALLINT StringLength1, SQLCHAR* OutConnectionString, SQLSMALLINT BufferLength,
                                   SQLSMALLINT* StringLength2Ptr, SQLUSMALLINT DriverCompletion)
{
    // The two output pointers travel inside the parameters, so the connection string and its
    // length reach the application's buffers from within the task; nothing is copied back here.
    SQLDriverConnectTask<false>::TaskParameters parameters{
        WindowHandle, InConnectionString, StringLength1, OutConnectionString, BufferLength, StringLength2Ptr,
        DriverCompletion};
    return ConnectRunTask<SQLDriverConnectTask<false>>("SQLDriverConnect", __LINE__, "SQLDriverConnect",
                                                       ConnectionHandle, parameters);
}

SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC ConnectionHandle, SQLHWND WindowHandle, SQLWCHAR* InConnectionString,
                                    SQLSMALLINT StringLength1, SQLWCHAR* OutConnectionString,
                                    SQLSMALLINT BufferLength, SQLSMALLINT* StringLength2Ptr,
                                    SQLUSMALLINT DriverCompletion)
{
    SQLDriverConnectTask<true>::TaskParameters parameters{
        WindowHandle, InConnectionString, StringLength1, OutConnectionString, BufferLength, StringLength2Ptr,
        DriverCompletion};
    return ConnectRunTask<SQLDriverConnectTask<true>>("SQLDriverConnectW", __LINE__, "SQLDriverConnectW",
                                                      ConnectionHandle, parameters);
}

SQLRETURN SQL_API SQLBrowseConnect(SQLHDBC ConnectionHandle, SQLCHAR* InConnectionString, SQLSMALLINT StringLength1,
                                   SQLCHAR* OutConnectionString, SQLSMALLINT BufferLength,
                                   SQLSMALLINT* StringLength2Ptr)
{
    // Browsing fills the same seven positions as SQLDriverConnect, but its ODBC signature has no
    // window handle and no completion mode, so nullptr and 0 take the first and last places.
    SQLBrowseConnectTask<false>::TaskParameters parameters{
        nullptr, InConnectionString, StringLength1, OutConnectionString, BufferLength, StringLength2Ptr, 0};
    return ConnectRunTask<SQLBrowseConnectTask<false>>("SQLBrowseConnect", __LINE__, "SQLBrowseConnect",
                                                       ConnectionHandle, parameters);
}

SQLRETURN SQL_API SQLBrowseConnectW(SQLHDBC ConnectionHandle, SQLWCHAR* InConnectionString,
                                    SQLSMALLINT StringLength1, SQLWCHAR* OutConnectionString,
                                    SQLSMALLINT BufferLength, SQLSMALLINT* StringLength2Ptr)
{
    SQLBrowseConnectTask<true>::TaskParameters parameters{
        nullptr, InConnectionString, StringLength1, OutConnectionString, BufferLength, StringLength2Ptr, 0};
    return ConnectRunTask<SQLBrowseConnectTask<true>>("SQLBrowseConnectW", __LINE__, "SQLBrowseConnectW",
                                                      ConnectionHandle, parameters);
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC ConnectionHandle)
{
    // This test has to come before ConnectRunTask, whose guard would answer SQL_ERROR for a driver
    // that is not alive. Both conditions are needed: a live driver disconnects for real, and a
    // driver that is not alive, without faked cleanup, still goes to the guard. On the early
    // return the connection handle is not looked at.
    if ((CInterfaceFrame::ALIVE != CInterfaceFrame::GetDriverState()) && CInterfaceFrame::IsCleanupFaked())
    {
        return SQL_SUCCESS;
    }
    SQLDisconnectTask::TaskParameters parameters;
    return ConnectRunTask<SQLDisconnectTask>("SQLDisconnect", __LINE__, "SQLDisconnect", ConnectionHandle, parameters);
}

SQLRETURN SQL_API SQLEndTran(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType)
{
    // The guard and the shield are repeated here because ConnectRunTask serves a single task type,
    // while this function picks its route by HandleType at run time.
    if (!CInterfaceFrame::CheckDriverAlive("SQLEndTran", __LINE__))
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler floatingPoint;
    ProfileLogger profile("SQLEndTran");
    // Connections leave through the task before the event helper below is created, so that helper
    // covers only the other handle types.
    if (SQL_HANDLE_DBC == HandleType)
    {
        SQLEndTranTask::TaskParameters parameters{CompletionType};
        return DoTask<SQLEndTranTask>("SQLEndTran", Handle, parameters);
    }
    EventHandlerHelper events(SQL_API_SQLENDTRAN);
    // SQL_HANDLE_STMT, for example, ends up here: the call is logged and refused, and Handle
    // itself is never examined.
    if (SQL_HANDLE_ENV != HandleType)
    {
        TOLVA_LOG_AND_TR4CE(Driver::GetDriverUnchecked()->GetDSILog(), Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, "",
                            "CInterface", "SQLEndTran", "Invalid handle.");
        return SQL_INVALID_HANDLE;
    }
    try
    {
        // The lookup is inside the try block, so an exception from it is turned into a return code
        // just like one from the transaction itself.
        Environment* environment = CInterfaceFrame::GetEnvironment(Handle, "SQLEndTran");
        if (nullptr == environment)
        {
            return SQL_INVALID_HANDLE;
        }
        // The event can start only now, because it needs the DSI environment of an environment
        // that has been found. It has to precede the call below to cover the work.
        events.StartEnvironmentFunction(environment->GetDSIEnvironment());
        return environment->SQLEndTran(CompletionType);
    }
    catch (...)
    {
        // An exception must not leave an extern "C" entry point, so whatever was thrown is
        // reported against the environment handle and becomes SQL_ERROR.
        CInterfaceFrame::ReportCurrentException<Environment>(Handle, "SQLEndTran");
        return SQL_ERROR;
    }
}

} // extern "C"
