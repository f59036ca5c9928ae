// Reading diagnostic records. These calls never clear or post records: a
// truncated narrow text is only logged.
#include "ODBC/CInterface/CInterfaceFrame.h"
#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "DSI/IDriver.h"
#include "DSI/DSIDriverSingleton.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/ICU/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"

#include <algorithm>
#include <cstring>
#include <sql.h>
#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::ODBC;

namespace {

// The truncation warning's text goes to the log instead of the records
// being read.
void DiagnosticsLogTruncation(const char* in_function)
{
    // This runs when the application's text has already been delivered. An exception leaving here
    // would reach the caller's own handler and turn a truncated but usable result into SQL_ERROR,
    // so nothing may escape.
    try
    {
        ILogger* log = Driver::GetDriverUnchecked()->GetDSILog();
        // The level is tested before the message is loaded, which saves the lookup when the line
        // would be dropped anyway. A missing log ends the call here too.
        if ((nullptr == log) || !Impl::WillLogOrTr4ce(log, LOG_WARNING))
        {
            return;
        }
        tolva_wstring text;
        DSI::DSIDriverSingleton::GetDSIDriver()->GetMessageSource()->LoadMessage(
            log->GetLocale(), tolva_wstring("StrRightTruncWarn"), ODBC_ERROR, text);
        // The loaded text is passed as an argument to "%s" and not as the format, so a percent
        // sign in a translated message cannot be taken for a placeholder.
        TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_WARNING, LOG_WARNING, "", "CInterface", in_function, "%s",
                            text.GetAsUTF8().c_str());
    }
    catch (...)
    {
        TR4CE(1, "%s: a truncated text could not be logged.", in_function);
    }
}

// A bad handle has no records to post to, so the log is the only place for this error.
void DiagnosticsLogInvalidHandle(const char* in_function)
{
    TOLVA_LOG_AND_TR4CE(Driver::GetDriverUnchecked()->GetDSILog(), Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, "",
                        "CInterface", in_function, "Invalid handle.");
}

void DiagnosticsLogFailure(const char* in_function)
{
    try
    {
        // This logs the exception in flight, so the function may be called only from inside a
        // catch block. File and line are those of this helper; in_function is what tells the entry
        // points apart.
        ErrorException::LogCurrentException(Driver::GetDriverUnchecked()->GetDSILog(), __FILE__, "", "CInterface",
                                            in_function, __LINE__);
    }
    catch (...)
    {
        TR4CE(1, "Exception thrown during EXCEPTION_LOG_SWALLOW_EXCEPTIONS.");
    }
}

// The answer decides whether SQLGetDiagField converts. A text field missing from this list would
// hand SQLWCHAR data to a narrow application, so a new text identifier has to be added here.
bool IsDiagStringField(SQLSMALLINT in_diagIdentifier)
{
    switch (in_diagIdentifier)
    {
        case SQL_DIAG_SQLSTATE:
        case SQL_DIAG_MESSAGE_TEXT:
        case SQL_DIAG_DYNAMIC_FUNCTION:
        case SQL_DIAG_CLASS_ORIGIN:
        case SQL_DIAG_SUBCLASS_ORIGIN:
        case SQL_DIAG_CONNECTION_NAME:
        case SQL_DIAG_SERVER_NAME: return true;
        // Numeric fields such as SQL_DIAG_NATIVE and SQL_DIAG_NUMBER, and identifiers not known
        // here, are passed through without conversion.
        default: return false;
    }
}

} // namespace

extern "C" {

SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber, SQLWCHAR* SQLState,
                                 SQLINTEGER* NativeErrorPtr, SQLWCHAR* MessageText, SQLSMALLINT BufferLength,
                                 SQLSMALLINT* TextLengthPtr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLGetDiagRecW", __LINE__))
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler floatingPoint;
    ProfileLogger profile("SQLGetDiagRecW");
    EventHandlerHelper events(SQL_API_SQLGETDIAGREC);
    // The length is checked before the handle, so a call with both wrong gets SQL_ERROR and not
    // SQL_INVALID_HANDLE. It applies even when MessageText is null.
    if (0 > BufferLength)
    {
        return SQL_ERROR;
    }
    try
    {
        // The manager is fetched only to prove that the type and handle belong together; the
        // reading call below receives the two again and not this pointer.
        if (nullptr == CInterfaceUtilities::GetDiagManager(*Driver::GetDriverUnchecked(), HandleType, Handle))
        {
            DiagnosticsLogInvalidHandle("SQLGetDiagRecW");
            return SQL_INVALID_HANDLE;
        }
        return CInterfaceUtilities::DoGetDiagRecW(HandleType, Handle, RecNumber, SQLState, NativeErrorPtr,
                                                  MessageText, BufferLength, TextLengthPtr);
    }
    catch (...)
    {
        DiagnosticsLogFailure("SQLGetDiagRecW");
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                   SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfo, SQLSMALLINT BufferLength,
                                   SQLSMALLINT* StringLengthPtr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLGetDiagFieldW", __LINE__))
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler floatingPoint;
    ProfileLogger profile("SQLGetDiagFieldW");
    EventHandlerHelper events(SQL_API_SQLGETDIAGFIELD);
    try
    {
        // BufferLength is not tested here, unlike in SQLGetDiagRecW, because for numeric fields it
        // may hold one of ODBC's negative type codes.
        if (nullptr == CInterfaceUtilities::GetDiagManager(*Driver::GetDriverUnchecked(), HandleType, Handle))
        {
            DiagnosticsLogInvalidHandle("SQLGetDiagFieldW");
            return SQL_INVALID_HANDLE;
        }
        return CInterfaceUtilities::DoGetDiagFieldW(HandleType, Handle, RecNumber, DiagIdentifier, DiagInfo,
                                                    BufferLength, StringLengthPtr);
    }
    catch (...)
    {
        DiagnosticsLogFailure("SQLGetDiagFieldW");
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber, SQLCHAR* SQLState,
                                SQLINTEGER* NativeErrorPtr, SQLCHAR* MessageText, SQLSMALLINT BufferLength,
                                SQLSMALLINT* TextLengthPtr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLGetDiagRec", __LINE__))
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler floatingPoint;
    ProfileLogger profile("SQLGetDiagRec");
    EventHandlerHelper events(SQL_API_SQLGETDIAGREC);
    if (0 > BufferLength)
    {
        return SQL_ERROR;
    }
    try
    {
        // Five characters of the widest encoding, and room to spare.
        SQLWCHAR wideState[32] = {0};
        // The wide text is collected in scratch space first, and MessageText is filled only by
        // Finish further down.
        CInterfaceUtilities::NarrowOutput message(MessageText, BufferLength, false,
                                                  CInterfaceUtilities::CAP_AT_SMALLINT);
        const SQLRETURN result = CInterfaceUtilities::DoGetDiagRecW(
            HandleType, Handle, RecNumber, (nullptr == SQLState) ? nullptr : wideState, NativeErrorPtr,
            message.GetScratch(), static_cast<SQLSMALLINT>(message.GetScratchLength()), TextLengthPtr);
        // SQL_NO_DATA also counts as not succeeded, so an application looping over records gets
        // its end signal here, with SQLState and MessageText not yet written by this function.
        if (!SQL_SUCCEEDED(result))
        {
            return result;
        }
        if (nullptr != SQLState)
        {
            tolva_wstring state;
            // The state arrives in the driver manager's encoding, whose units may be two or four
            // bytes wide, so it goes through the converter instead of being copied unit by unit.
            Platform::GetPlatform()->GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(
                reinterpret_cast<const tolva_byte*>(wideState), 5, false, state, false);
            // An SQLSTATE such as HY000 has exactly five characters. Any other count means the
            // conversion went wrong, and the call fails before SQLState is written.
            if (5 != state.GetLength())
            {
                return SQL_ERROR;
            }
            const std::string narrow = state.GetAsAnsiString(tolva_wstring::GetAppCharEncoding());
            // The minimum keeps the copy from reading past a shorter narrow string. With the
            // terminator at index 5, the application's buffer has to hold six bytes.
            std::memcpy(SQLState, narrow.data(), std::min<size_t>(5, narrow.size()));
            SQLState[5] = '\0';
        }
        if (nullptr == MessageText)
        {
            return result;
        }
        // The local is needed because Finish takes the length in and gives it back through an
        // SQLLEN, while the application's pointer is to a smaller type and may be null.
        SQLLEN length = (nullptr == TextLengthPtr) ? 0 : *TextLengthPtr;
        const bool truncated = message.Finish(
            length, CInterfaceFrame::GetAppCharEncodingFromHandle(HandleType, Handle, "SQLGetDiagRec"));
        if (nullptr != TextLengthPtr)
        {
            *TextLengthPtr = static_cast<SQLSMALLINT>(length);
        }
        // Truncation turns a plain success into SQL_SUCCESS_WITH_INFO; without it, the code of the
        // wide call stands.
        if (truncated)
        {
            DiagnosticsLogTruncation("SQLGetDiagRec");
            return SQL_SUCCESS_WITH_INFO;
        }
        return result;
    }
    catch (...)
    {
        DiagnosticsLogFailure("SQLGetDiagRec");
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                  SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfo, SQLSMALLINT BufferLength,
                                  SQLSMALLINT* StringLengthPtr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLGetDiagField", __LINE__))
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler floatingPoint;
    ProfileLogger profile("SQLGetDiagField");
    EventHandlerHelper events(SQL_API_SQLGETDIAGFIELD);
    try
    {
        // Numeric fields need no scratch buffer and go straight to the application. They leave
        // before the length check because their BufferLength may be negative.
        if (!IsDiagStringField(DiagIdentifier))
        {
            return CInterfaceUtilities::DoGetDiagFieldW(HandleType, Handle, RecNumber, DiagIdentifier, DiagInfo,
                                                        BufferLength, StringLengthPtr);
        }
        if (0 > BufferLength)
        {
            return SQL_ERROR;
        }
        CInterfaceUtilities::NarrowOutput field(static_cast<SQLCHAR*>(DiagInfo), BufferLength, true,
                                                CInterfaceUtilities::CAP_AT_SMALLINT);
        // No real length is negative, so -1 shows whether the wide call reported one. Using a
        // local also makes the length available when StringLengthPtr is null.
        SQLSMALLINT wideLength = -1;
        const SQLRETURN result =
            CInterfaceUtilities::DoGetDiagFieldW(HandleType, Handle, RecNumber, DiagIdentifier, field.GetScratch(),
                                                 static_cast<SQLSMALLINT>(field.GetScratchLength()), &wideLength);
        // A success that left the length at -1 has no text to convert, so its code is returned and
        // neither of the application's outputs is written.
        if (!SQL_SUCCEEDED(result) || (-1 == wideLength))
        {
            return result;
        }
        // The field length is in bytes while Finish works with characters: an SQLSTATE with
        // two-byte units comes as 10 and becomes 5. The record functions skip this step because
        // they count characters.
        SQLLEN length = wideLength / CInterfaceUtilities::GetDriverManagerCodeUnit();
        const bool truncated = field.Finish(
            length, CInterfaceFrame::GetAppCharEncodingFromHandle(HandleType, Handle, "SQLGetDiagField"));
        // The length is stored only after Finish has had its chance to change it, so the
        // application sees the figure for the narrow text and not the wide one.
        if (nullptr != StringLengthPtr)
        {
            *StringLengthPtr = static_cast<SQLSMALLINT>(length);
        }
        if (truncated)
        {
            DiagnosticsLogTruncation("SQLGetDiagField");
            return SQL_SUCCESS_WITH_INFO;
        }
        return result;
    }
    catch (...)
    {
        DiagnosticsLogFailure("SQLGetDiagField");
        return SQL_ERROR;
    }
}

} // extern "C"
