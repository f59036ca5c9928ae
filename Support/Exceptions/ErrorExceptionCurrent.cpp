// Turning whatever is being thrown into a diagnostic, an ErrorException or a
// text: each helper rethrows the exception being handled into handlers of
// its own.
#include "Support/Exceptions/ErrorException.h"

#include "Support/ILogger.h"
#include "Support/IMessageSource.h"

#include <string>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Key of the message that carries a thrown LocalizableString as its one parameter.
const tolva_wstring& WrapperMessageKey()
{
    static const tolva_wstring s_wrapperMsgKey("WrapperMessage");
    return s_wrapperMsgKey;
}

const tolva_wstring& UnknownExceptionType()
{
    static const tolva_wstring s_unknownExceptionType("Unknown exception type.");
    return s_unknownExceptionType;
}

} // namespace

// Handler order matters: ErrorException derives from std::exception and must be caught first, or
// its key and parameters would shrink to the what() text. The native code is used just for
// exceptions that bring no diagnostic or localizable string of their own.
LocalizableDiagnostic ErrorException::GetCurrentExceptionLocalizableDiagnostic(tolva_int32 in_nativeErrorCode)
{
    try
    {
        // With no exception being handled, a bare throw calls std::terminate.
        throw;
    }
    catch (const ErrorException& e)
    {
        return e.GetLocalizableDiagnostic();
    }
    catch (const LocalizableDiagnostic& e)
    {
        return e;
    }
    catch (const LocalizableString& e)
    {
        // Wrapping keeps the string localizable, where turning it into text here would fix its
        // language.
        return LocalizableDiagnostic(SUPPORT_ERROR, WrapperMessageKey(), std::vector<LocalizableString>(1, e));
    }
    catch (const std::exception& e)
    {
        return LocalizableDiagnostic(tolva_wstring(e.what()), in_nativeErrorCode);
    }
    catch (const std::wstring& e)
    {
        return LocalizableDiagnostic(tolva_wstring(e), in_nativeErrorCode);
    }
    catch (const std::string& e)
    {
        return LocalizableDiagnostic(tolva_wstring(e), in_nativeErrorCode);
    }
    catch (const tolva_wstring& e)
    {
        return LocalizableDiagnostic(e, in_nativeErrorCode);
    }
    catch (const char* e)
    {
        return LocalizableDiagnostic(tolva_wstring(e), in_nativeErrorCode);
    }
    catch (const wchar_t* e)
    {
        return LocalizableDiagnostic(tolva_wstring(e), in_nativeErrorCode);
    }
    catch (...)
    {
        return LocalizableDiagnostic(UnknownExceptionType(), in_nativeErrorCode);
    }
}

// An ErrorException comes back with its states, row and column. The return is by value, so a
// derived class is reduced to its ErrorException part.
ErrorException ErrorException::GetCurrentExceptionAsErrorException(tolva_int32 in_nativeErrorCode)
{
    try
    {
        throw;
    }
    catch (const ErrorException& e)
    {
        return e;
    }
    catch (...)
    {
        // The exception is still being handled inside this block, so the helper can rethrow it
        // once more.
        return ErrorException(DIAG_GENERAL_ERROR, GetCurrentExceptionLocalizableDiagnostic(in_nativeErrorCode), -1,
                              -1);
    }
}

tolva_wstring ErrorException::GetCurrentExceptionMessage(IMessageSource* in_messageSource,
                                                         const tolva_string& in_locale)
{
    try
    {
        throw;
    }
    catch (ErrorException& e)
    {
        // Without a source ToString() is used, since GetMessageText would cache its null-source
        // text.
        return (nullptr != in_messageSource) ? e.GetMessageText(in_messageSource, in_locale) : e.ToString();
    }
    catch (const std::exception& e)
    {
        return tolva_wstring(e.what());
    }
    catch (const std::string& e)
    {
        return tolva_wstring(e);
    }
    catch (const std::wstring& e)
    {
        return tolva_wstring(e);
    }
    catch (const tolva_wstring& e)
    {
        return e;
    }
    catch (const LocalizableString& e)
    {
        return (nullptr != in_messageSource) ? e.GetLocalizedString(*in_messageSource, in_locale)
                                             : e.GetStringForLogging();
    }
    catch (const char* e)
    {
        return tolva_wstring(e);
    }
    catch (const wchar_t* e)
    {
        return tolva_wstring(e);
    }
    catch (...)
    {
        return UnknownExceptionType();
    }
}

tolva_wstring ErrorException::GetCurrentExceptionMessage(SharedPtr<IMessageSource> in_messageSource,
                                                         const tolva_string& in_locale)
{
    return GetCurrentExceptionMessage(in_messageSource.Get(), in_locale);
}

tolva_wstring ErrorException::GetCurrentExceptionMessage()
{
    // The cast selects the raw pointer overload over the SharedPtr one.
    return GetCurrentExceptionMessage(static_cast<IMessageSource*>(nullptr), tolva_string());
}

void ErrorException::LogCurrentException(ILogger* in_logger, const char* in_file, const char* in_namespace,
                                         const char* in_class, const char* in_function, int in_line)
{
    const bool toLogger = (nullptr != in_logger) && (in_logger->GetLogLevel() > LOG_FATAL);
    // Leaves before the exception is copied or converted when neither output wants it.
    if (!toLogger && !tolva_trace_enabled(1))
    {
        return;
    }
    const ErrorException exception = GetCurrentExceptionAsErrorException(0);
    // Tested again because the logger alone may have let the call get this far.
    if (tolva_trace_enabled(1))
    {
        tolva_trace(1, in_function, in_file, in_line, "Exception: %s", exception.ToString().GetAsUTF8().c_str());
    }
    if (nullptr != in_logger)
    {
        in_logger->LogError(in_namespace, in_class, in_function, exception);
    }
}
