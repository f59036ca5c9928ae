// Environment and connection attributes, driver information, supported
// functions and native SQL.
#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/CInterface/CInterfaceFrame.h"
#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/CInterface/DoTask.h"
#include "ODBC/CInterface/SQLSetConnectAttrTask.h"
#include "ODBC/Connection/ConnectionNameTables.h"

#include <sql.h>
#include <sqlext.h>
#include <limits>
#include <vector>

using namespace Tolva;
using namespace Tolva::ODBC;

namespace {

// The narrow forms' own refusals and conversions are reported three ways;
// the wide forms pass everything to the general rule.
const bool ATTRIBUTES_THREE_WAY = true;
const bool ATTRIBUTES_GENERAL = false;

// Without an output buffer a wide call counts the wide text, fewer units
// than the bytes of a narrow text with multi-byte characters, so a buffer
// sized from that length would cut the text. The narrow length comes from
// converting once into a buffer large enough for any encoding: its size, or
// 0 when there is nothing to measure or it would not fit Length.
template <typename Length>
Length AttributesMeasuringSize(SQLRETURN in_result, const Length* in_wideLength)
{
    // A failed call leaves no length worth reading, and an absent, zero or negative length gives
    // nothing to measure. The caller then returns the first result as it is.
    if (!SQL_SUCCEEDED(in_result) || (nullptr == in_wideLength) || (0 >= *in_wideLength))
    {
        return 0;
    }
    // Four bytes for each wide unit and one for the terminator, worked out in 64 bits so that the
    // product cannot overflow Length.
    const tolva_uint64 size = 4 * static_cast<tolva_uint64>(*in_wideLength) + 1;
    // With SQLSMALLINT lengths, 10 units give 41 bytes and 8191 units give 32765, which still
    // fits. 8192 units would need 32769, above the limit of 32767, so the answer is 0 and no
    // second call is made.
    return (static_cast<tolva_uint64>(std::numeric_limits<Length>::max()) < size) ? 0 : static_cast<Length>(size);
}

// A narrow text output around a wide call whose lengths count bytes.
template <typename Length, typename WideCall>
SQLRETURN AttributesNarrowBytes(Connection& in_connection, SQLPOINTER out_value, Length in_bufferLength,
                                Length* out_length, CInterfaceUtilities::ScratchLimit in_limit, WideCall in_call)
{
    // The wide call writes into this object's scratch, not into the application's buffer. The
    // object is built even when out_value is null, because the first call is still needed to learn
    // the length.
    CInterfaceUtilities::NarrowOutput output(static_cast<SQLCHAR*>(out_value), in_bufferLength, true, in_limit);
    // in_call must write its length through the same pointer that was passed as out_length. The
    // steps below read it from there, as the return code is all the call hands back.
    SQLRETURN result = in_call(output.GetScratch(), static_cast<Length>(output.GetScratchLength()));
    // Turns the byte count of the wide call into wide units, which both the measuring and the
    // final conversion work with. With two-byte units, 20 bytes become 10.
    if (nullptr != out_length)
    {
        *out_length = static_cast<Length>(*out_length / CInterfaceUtilities::GetDriverManagerCodeUnit());
    }
    // The application asked for the length alone, so the text has to be fetched and converted once
    // just to count its narrow bytes.
    if (nullptr == out_value)
    {
        const Length size = AttributesMeasuringSize(result, out_length);
        // Nothing can be measured, so the result of the first call stands, and a length that was
        // written stays the count of wide units.
        if (0 == size)
        {
            return result;
        }
        std::vector<SQLCHAR> whole(static_cast<size_t>(size));
        // Goes one level deep at most, because whole is never empty here and its address is
        // therefore not null. The wide call runs a second time and writes its byte count to
        // out_length afresh, so the division above is not applied twice to one value.
        return AttributesNarrowBytes(in_connection, whole.data(), size, out_length, in_limit, in_call);
    }
    // On failure the application's buffer is not filled from the scratch, and the diagnostics of
    // the wide call are left to explain the error.
    if (!SQL_SUCCEEDED(result))
    {
        return result;
    }
    // The result and the length go in together, since the narrow text can have another length than
    // the wide one. The diagnostics manager is that of the connection, so anything reported here
    // joins the records of the same call.
    return output.FinishAndReport(result, out_length, in_connection.GetAppCharEncoding(),
                                  in_connection.GetDiagManager());
}

// SQLNativeSql without an output buffer: its length in bytes, as for the
// attributes above.
SQLRETURN NativeSqlNarrowLength(Connection& in_connection, const CInterfaceUtilities::NarrowInput& in_input,
                                SQLRETURN in_result, SQLINTEGER* io_length)
{
    // No division by the code unit here, unlike the attributes: SQLNativeSqlW already counts its
    // length in characters.
    const SQLINTEGER size = AttributesMeasuringSize(in_result, io_length);
    if (0 == size)
    {
        return in_result;
    }
    std::vector<SQLCHAR> whole(static_cast<size_t>(size));
    CInterfaceUtilities::NarrowOutput output(whole.data(), size, false, CInterfaceUtilities::CAP_AT_INTEGER);
    // The statement is translated a second time from the same converted input, now with scratch
    // room for the whole text. io_length is overwritten with the new count before the conversion
    // reads it.
    const SQLRETURN result = in_connection.SQLNativeSqlW(in_input.GetText(), in_input.GetLength(), output.GetScratch(),
                                                         output.GetScratchLength(), io_length);
    if (!SQL_SUCCEEDED(result))
    {
        return result;
    }
    return output.FinishAndReport(result, io_length, in_connection.GetAppCharEncoding(),
                                  in_connection.GetDiagManager());
}

} // namespace

extern "C" {

SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr)
{
    // This check comes before the handle is touched in each entry point of the file. When it
    // fails, the caller gets a bare SQL_ERROR and no diagnostic record is posted here.
    if (!CInterfaceFrame::CheckDriverAlive("SQLGetEnvAttr", __LINE__))
    {
        return SQL_ERROR;
    }
    // The handle is turned into its object by RunDirect, which passes it to the lambda. The lambda
    // captures the parameters by reference, so it has to finish before this function returns.
    return CInterfaceFrame::RunDirect<Environment>("SQLGetEnvAttr", SQL_API_SQLGETENVATTR, EnvironmentHandle,
                                                   ATTRIBUTES_GENERAL, [&](Environment& in_environment) {
                                                       return in_environment.SQLGetEnvAttr(Attribute, Value,
                                                                                           BufferLength,
                                                                                           StringLengthPtr);
                                                   });
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                SQLINTEGER StringLength)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLSetEnvAttr", __LINE__))
    {
        return SQL_ERROR;
    }
    // Value goes on untouched: depending on the attribute it may be an integer carried in the
    // pointer, so it must not be read here.
    return CInterfaceFrame::RunDirect<Environment>(
        "SQLSetEnvAttr", SQL_API_SQLSETENVATTR, EnvironmentHandle, ATTRIBUTES_GENERAL,
        [&](Environment& in_environment) { return in_environment.SQLSetEnvAttr(Attribute, Value, StringLength); });
}

SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                     SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLGetConnectAttrW", __LINE__))
    {
        return SQL_ERROR;
    }
    // The wide form needs no conversion, so the application's own buffer and length pointer go
    // straight to the connection.
    return CInterfaceFrame::RunDirect<Connection>("SQLGetConnectAttrW", SQL_API_SQLGETCONNECTATTR, ConnectionHandle,
                                                  ATTRIBUTES_GENERAL, [&](Connection& in_connection) {
                                                      return in_connection.SQLGetConnectAttr(
                                                          Attribute, Value, BufferLength, StringLengthPtr);
                                                  });
}

SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                    SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLGetConnectAttr", __LINE__))
    {
        return SQL_ERROR;
    }
    return CInterfaceFrame::RunDirect<Connection>(
        "SQLGetConnectAttr", SQL_API_SQLGETCONNECTATTR, ConnectionHandle, ATTRIBUTES_THREE_WAY,
        [&](Connection& in_connection) {
            // Only text differs between the narrow and the wide form. Other kinds are written
            // directly into the application's memory, since a conversion would treat an integer or
            // a pointer as characters.
            if (ATTR_WSTRING != SQLSetConnectAttrTask<false>::GetKind(in_connection, Attribute))
            {
                return in_connection.SQLGetConnectAttr(Attribute, Value, BufferLength, StringLengthPtr);
            }
            return AttributesNarrowBytes<SQLINTEGER>(
                in_connection, Value, BufferLength, StringLengthPtr, CInterfaceUtilities::CAP_AT_INTEGER,
                [&](SQLWCHAR* in_scratch, SQLINTEGER in_scratchLength) {
                    // StringLengthPtr is both written here and given to the helper as out_length,
                    // which is how the helper gets the byte count. Passing another variable in one
                    // of the two places would break the length.
                    return in_connection.SQLGetConnectAttr(Attribute, in_scratch, in_scratchLength, StringLengthPtr);
                });
        });
}

SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                     SQLINTEGER StringLength)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLSetConnectAttrW", __LINE__))
    {
        return SQL_ERROR;
    }
    // Stays in force until the function returns, so it covers the whole of DoTask. It has to be
    // declared before that call.
    FPExceptionDisabler floatingPoint;
    // Setting an attribute runs as a task, not through RunDirect, so the arguments are packed into
    // one structure first. It lives on this stack frame until DoTask is done.
    SQLSetConnectAttrTask<true>::TaskParameters parameters{Attribute, Value, StringLength};
    return DoTask<SQLSetConnectAttrTask<true>>("SQLSetConnectAttr", ConnectionHandle, parameters);
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                    SQLINTEGER StringLength)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLSetConnectAttr", __LINE__))
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler floatingPoint;
    // The false argument picks the narrow form of the task, which receives Value still as the
    // application passed it.
    SQLSetConnectAttrTask<false>::TaskParameters parameters{Attribute, Value, StringLength};
    return DoTask<SQLSetConnectAttrTask<false>>("SQLSetConnectAttr", ConnectionHandle, parameters);
}

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC ConnectionHandle, SQLUSMALLINT InfoType, SQLPOINTER InfoValue,
                              SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLGetInfoW", __LINE__))
    {
        return SQL_ERROR;
    }
    const SQLRETURN result = CInterfaceFrame::RunDirect<Connection>(
        "SQLGetInfoW", SQL_API_SQLGETINFO, ConnectionHandle, ATTRIBUTES_GENERAL, [&](Connection& in_connection) {
            // Wide text comes in whole characters: an odd room cannot hold it.
            // An unknown type goes on to be answered as one (HY096).
            if ((nullptr != InfoValue) && (0 != (BufferLength % 2)) &&
                ConnectionNameTables::IsKnownInfoType(InfoType) &&
                (ATTR_WSTRING == CInterfaceUtilities::GetInfoSqlType(InfoType)))
            {
                // Earlier records are cleared first, so the application finds only this error. A
                // room of 7 bytes is refused here, and so is -3, whose remainder is -1; a negative
                // even length goes on to SQLGetInfoW.
                in_connection.GetDiagManager().Clear();
                in_connection.GetDiagManager().PostError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR,
                                                         tolva_wstring("InvalidStrOrBuffLen"), -1, -1);
                // SQL_ERROR is a plain int, while the other return gives SQLRETURN. Without the
                // cast the lambda would have two return types and would not compile.
                return static_cast<SQLRETURN>(SQL_ERROR);
            }
            return in_connection.SQLGetInfoW(InfoType, InfoValue, BufferLength, StringLengthPtr);
        });
    // With an invalid handle there is no connection to fill the length, so it is set to 0 here and
    // does not keep its old contents.
    if ((SQL_INVALID_HANDLE == result) && (nullptr != StringLengthPtr))
    {
        *StringLengthPtr = 0;
    }
    return result;
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC ConnectionHandle, SQLUSMALLINT InfoType, SQLPOINTER InfoValue,
                             SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLGetInfo", __LINE__))
    {
        return SQL_ERROR;
    }
    return CInterfaceFrame::RunDirect<Connection>(
        "SQLGetInfo", SQL_API_SQLGETINFO, ConnectionHandle, ATTRIBUTES_THREE_WAY, [&](Connection& in_connection) {
            // Numbers and bit masks are the same in both forms, so they go straight through, and
            // BufferLength is not checked on this path.
            if (ATTR_WSTRING != CInterfaceUtilities::GetInfoSqlType(InfoType))
            {
                return in_connection.SQLGetInfoW(InfoType, InfoValue, BufferLength, StringLengthPtr);
            }
            // Refused before any scratch is sized from the length. This holds for a null InfoValue
            // too, so a negative length never reaches the measuring call.
            if (0 > BufferLength)
            {
                in_connection.GetDiagManager().Clear();
                in_connection.GetDiagManager().PostError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR,
                                                         tolva_wstring("InvalidStrOrBuffLen"), -1, -1);
                return static_cast<SQLRETURN>(SQL_ERROR);
            }
            // Lengths are SQLSMALLINT in this function, hence the smaller cap on the scratch. It
            // also bounds the measuring call, which gives up when the narrow size could pass
            // 32767.
            return AttributesNarrowBytes<SQLSMALLINT>(
                in_connection, InfoValue, BufferLength, StringLengthPtr, CInterfaceUtilities::CAP_AT_SMALLINT,
                [&](SQLWCHAR* in_scratch, SQLSMALLINT in_scratchLength) {
                    return in_connection.SQLGetInfoW(InfoType, in_scratch, in_scratchLength, StringLengthPtr);
                });
        });
}

SQLRETURN SQL_API SQLGetFunctions(SQLHDBC ConnectionHandle, SQLUSMALLINT FunctionId, SQLUSMALLINT* SupportedPtr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLGetFunctions", __LINE__))
    {
        return SQL_ERROR;
    }
    const SQLRETURN result = CInterfaceFrame::RunDirect<Connection>(
        "SQLGetFunctions", SQL_API_SQLGETFUNCTIONS, ConnectionHandle, ATTRIBUTES_GENERAL,
        [&](Connection& in_connection) { return in_connection.SQLGetFunctions(FunctionId, SupportedPtr); });
    // An invalid handle supports nothing: the flag is set to SQL_FALSE so that a caller who
    // ignores the return code does not read a stale value. Only one element is written, even if
    // the caller passed an array.
    if ((SQL_INVALID_HANDLE == result) && (nullptr != SupportedPtr))
    {
        *SupportedPtr = SQL_FALSE;
    }
    return result;
}

SQLRETURN SQL_API SQLNativeSqlW(SQLHDBC ConnectionHandle, SQLWCHAR* InStatementText, SQLINTEGER TextLength1,
                                SQLWCHAR* OutStatementText, SQLINTEGER BufferLength, SQLINTEGER* TextLength2Ptr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLNativeSqlW", __LINE__))
    {
        return SQL_ERROR;
    }
    // Both texts are already wide, so the lengths pass through as character counts.
    return CInterfaceFrame::RunDirect<Connection>("SQLNativeSqlW", SQL_API_SQLNATIVESQL, ConnectionHandle,
                                                  ATTRIBUTES_GENERAL, [&](Connection& in_connection) {
                                                      return in_connection.SQLNativeSqlW(
                                                          InStatementText, TextLength1, OutStatementText,
                                                          BufferLength, TextLength2Ptr);
                                                  });
}

SQLRETURN SQL_API SQLNativeSql(SQLHDBC ConnectionHandle, SQLCHAR* InStatementText, SQLINTEGER TextLength1,
                               SQLCHAR* OutStatementText, SQLINTEGER BufferLength, SQLINTEGER* TextLength2Ptr)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLNativeSql", __LINE__))
    {
        return SQL_ERROR;
    }
    return CInterfaceFrame::RunDirect<Connection>(
        "SQLNativeSql", SQL_API_SQLNATIVESQL, ConnectionHandle, ATTRIBUTES_THREE_WAY, [&](Connection& in_connection) {
            // A null statement skips this refusal and goes on to SQLNativeSqlW, which then decides
            // the answer. A length of 0 is not refused here.
            if ((nullptr != InStatementText) && (0 > BufferLength))
            {
                in_connection.GetDiagManager().Clear();
                in_connection.GetDiagManager().PostError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR,
                                                         tolva_wstring("InvalidStrOrBuffLen"), -1, -1);
                return static_cast<SQLRETURN>(SQL_ERROR);
            }
            // Holds the converted statement for the whole lambda, because the measuring path below
            // uses it a second time.
            const CInterfaceUtilities::NarrowInput input(InStatementText, TextLength1, false, false);
            // The third argument is false here and true for the attributes: this function counts
            // characters, not bytes.
            CInterfaceUtilities::NarrowOutput output(OutStatementText, BufferLength, false,
                                                     CInterfaceUtilities::CAP_AT_INTEGER);
            SQLRETURN result = in_connection.SQLNativeSqlW(input.GetText(), input.GetLength(), output.GetScratch(),
                                                           output.GetScratchLength(), TextLength2Ptr);
            // Leaves before the output is converted, so a failed translation does not finish the
            // application's buffer.
            if (!SQL_SUCCEEDED(result))
            {
                return result;
            }
            // Tested only after a successful call, as the length that call wrote is what the
            // measuring buffer is sized from.
            if (nullptr == OutStatementText)
            {
                return NativeSqlNarrowLength(in_connection, input, result, TextLength2Ptr);
            }
            return output.FinishAndReport(result, TextLength2Ptr, in_connection.GetAppCharEncoding(),
                                          in_connection.GetDiagManager());
        });
}

} // extern "C"
