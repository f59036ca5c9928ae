// How the per-handle call wrappers turn the exception in flight into the handle's diagnostic record.
#include "ODBC/ODBCDiagnostics/WrapperErrors.h"

#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"

#include <new>

namespace Tolva {
namespace ODBC {

namespace {

// Turns the exception being handled into one error that is logged and then posted to a handle's
// diagnostics. Both public methods pass through the same posting helper; they differ in whether
// the exception's type is told apart or everything becomes the general error. Each wraps its work
// in a catch-all, so an exception thrown while the error is built, logged or posted ends in
// SwallowLoggingFailure and not in the caller.
const char* const WRAPPER_ERRORS_NS = "Tolva::ODBC";

void WrapperErrorsPost(DiagManager& io_diagManager, ILogger* in_log, const char* in_className,
                       const char* in_function, const ErrorException& in_error)
{
    TOLVA_LOG_ERROR_AND_TR4CE(in_log, WRAPPER_ERRORS_NS, in_className, in_function, in_error);
    io_diagManager.PostError(in_error);
}

// HY000 "GenErr1" around the description of the exception in flight, its
// text resolved in the handle's locale.
ErrorException WrapperErrorsGeneralError(DiagManager& in_diagManager)
{
    // Reads the exception in flight and takes no exception argument, so this works only while a
    // handler is active.
    LocalizableDiagnostic description = ErrorException::GetCurrentExceptionLocalizableDiagnostic(-1);
    ErrorException error(DIAG_GENERAL_ERROR,
                         LocalizableDiagnostic(ODBC_ERROR, tolva_wstring("GenErr1"),
                                               std::vector<LocalizableString>{std::move(description)}),
                         -1, -1);
    // The returned text is dropped; the call is made for its effect on the error, before the error
    // is logged and posted.
    error.GetMessageText(in_diagManager.GetMessageSource(), in_diagManager.GetLocale());
    return error;
}

} // namespace

void WrapperErrors::PostCurrentException(DiagManager& io_diagManager, ILogger* in_log, const char* in_className,
                                         const char* in_function)
{
    try
    {
        // Two levels are needed because a handler's own exception is not caught by the handlers
        // beside it; the outer catch takes those.
        try
        {
            // With no exception in flight a bare throw ends in std::terminate, which the outer
            // catch cannot stop.
            throw;
        }
        catch (const ErrorException& e)
        {
            WrapperErrorsPost(io_diagManager, in_log, in_className, in_function, e);
        }
        catch (const std::bad_alloc&)
        {
            WrapperErrorsPost(io_diagManager, in_log, in_className, in_function,
                              ErrorException(DIAG_MEM_ALLOC_ERR, ODBC_ERROR, tolva_wstring("MemAllocErr"), -1, -1));
        }
        catch (...)
        {
            WrapperErrorsPost(io_diagManager, in_log, in_className, in_function,
                              WrapperErrorsGeneralError(io_diagManager));
        }
    }
    catch (...)
    {
        Impl::SwallowLoggingFailure(__FILE__, WRAPPER_ERRORS_NS, in_className, in_function, __LINE__);
    }
}

void WrapperErrors::PostCurrentExceptionAsGeneralError(DiagManager& io_diagManager, ILogger* in_log,
                                                       const char* in_className, const char* in_function)
{
    try
    {
        WrapperErrorsPost(io_diagManager, in_log, in_className, in_function,
                          WrapperErrorsGeneralError(io_diagManager));
    }
    catch (...)
    {
        Impl::SwallowLoggingFailure(__FILE__, WRAPPER_ERRORS_NS, in_className, in_function, __LINE__);
    }
}

} // namespace ODBC
} // namespace Tolva
