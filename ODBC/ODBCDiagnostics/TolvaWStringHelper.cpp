// Writes a driver-side string into an application's SQLWCHAR output buffer.
#include "ODBC/ODBCDiagnostics/TolvaWStringHelper.h"

#include "Support/PlatformAbstraction/ICU/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <sqlext.h>
#include <algorithm>
#include <climits>

namespace Tolva {
namespace ODBC {

namespace {

// Copies a string through the platform's converter into an application buffer and reports
// truncation and length. Both public overloads write through DoExtract and then measure the whole
// text separately, so the length tells the application what it needs even when the buffer was
// short or null. The unit flag covers both the buffer length and the reported length, and is
// inverted on the way because the converter asks for bytes instead of characters.
IODBCStringConverter* WStringHelperConverter()
{
    return Platform::GetPlatform()->GetODBCStringConverter();
}

} // namespace

void TolvaWStringHelper::ExtractWStringForODBCReturnValue(const tolva_wstring& in_text, bool in_lengthInChars,
                                                          void* out_buffer, SQLSMALLINT in_bufferLength,
                                                          SQLSMALLINT* out_length, IWarningListener* in_listener,
                                                          bool* out_truncated)
{
    IODBCStringConverter* converter = WStringHelperConverter();
    DoExtract(converter, in_text, in_lengthInChars, out_buffer, in_bufferLength, in_listener, out_truncated);
    if (nullptr != out_length)
    {
        // The whole length, saturated: a length beyond a 16-bit field reads
        // as its largest value, never as a negative one.
        const tolva_int32 length = converter->GetLengthAsSQLWCHARString(in_text, !in_lengthInChars);
        *out_length = static_cast<SQLSMALLINT>(std::min<tolva_int32>(length, SHRT_MAX));
    }
}

// The 32-bit length takes the converter's result as it is, with no saturation.
void TolvaWStringHelper::ExtractWStringForODBCReturnValue(const tolva_wstring& in_text, bool in_lengthInChars,
                                                          void* out_buffer, SQLINTEGER in_bufferLength,
                                                          SQLINTEGER* out_length, IWarningListener* in_listener,
                                                          bool* out_truncated)
{
    IODBCStringConverter* converter = WStringHelperConverter();
    DoExtract(converter, in_text, in_lengthInChars, out_buffer, in_bufferLength, in_listener, out_truncated);
    if (nullptr != out_length)
    {
        *out_length = converter->GetLengthAsSQLWCHARString(in_text, !in_lengthInChars);
    }
}

void TolvaWStringHelper::DoExtract(IODBCStringConverter* in_converter, const tolva_wstring& in_text,
                                   bool in_lengthInChars, void* out_buffer, tolva_int32 in_bufferLength,
                                   IWarningListener* in_listener, bool* out_truncated)
{
    // A null buffer is a request for the length alone. Nothing is cut, so the flag is cleared, and
    // the buffer length isn't even checked.
    if (nullptr == out_buffer)
    {
        if (nullptr != out_truncated)
        {
            *out_truncated = false;
        }
        return;
    }
    // SQL_NTS is negative too but goes on to the converter; any other negative length, such as -1,
    // throws before the buffer is touched.
    if ((0 > in_bufferLength) && (SQL_NTS != in_bufferLength))
    {
        TDWValueSupport::ThrowInvalidArgument(__FILE__, __LINE__);
    }
    bool truncated = false;
    in_converter->ConvertWStringToSQLWCHARString(in_text, static_cast<tolva_byte*>(out_buffer), in_bufferLength,
                                                 !in_lengthInChars, truncated);
    // The listener is optional: a caller that passes null, as the diagnostic fields do, learns of
    // the cut from out_truncated only.
    if (truncated && (nullptr != in_listener))
    {
        in_listener->PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, tolva_wstring("StrRightTruncWarn"), -1,
                                 -1);
    }
    if (nullptr != out_truncated)
    {
        *out_truncated = truncated;
    }
}

} // namespace ODBC
} // namespace Tolva
