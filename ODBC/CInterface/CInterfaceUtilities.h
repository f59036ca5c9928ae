// Text across the ODBC boundary: the application's narrow text, the driver
// manager's SQLWCHAR text and the driver's strings; the narrow input and
// output patterns every narrow entry point follows; the value kinds of the
// SQLGetInfo types; and the diagnostic managers behind the handles.
#pragma once

#include "Support/AttributeData.h"
#include "Support/AutoArrayPtr.h"
#include "Support/IWarningListener.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"

#include <sql.h>
#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

class DiagManager;
class Driver;

using namespace Tolva::Support;

class CInterfaceUtilities
{
public:
    // How large a narrow output's wide scratch may grow.
    enum ScratchLimit
    {
        // Kept in 16 bits: above 32766 it becomes 32767.
        CAP_AT_SMALLINT,
        // Kept in 32 bits: above 2147483646 it becomes 2147483647.
        CAP_AT_INTEGER,
        // Must fit 16 bits, else "NumberCastError".
        FAIL_ABOVE_SMALLINT
    };

    // A narrow input text converted to SQLWCHAR in a scratch array; a null
    // text stays null with its length.
    class NarrowInput
    {
    public:
        // HY090 for a negative length other than SQL_NTS, HY000
        // "InputStringToUnicodeConvErr" when the text does not fit, and
        // "NumberCastError" when a length does not fit its type.
        NarrowInput(const SQLCHAR* in_text, SQLINTEGER in_length, bool in_lengthInBytes, bool in_smallLength);

        SQLWCHAR* GetText() const;
        SQLINTEGER GetLength() const { return m_length; }

    private:
        AutoArrayPtr<wchar_t> m_scratch;
        bool m_isNull;
        SQLINTEGER m_length;
    };

    // A wide scratch for a narrow output buffer; Finish converts it back.
    class NarrowOutput
    {
    public:
        NarrowOutput(SQLCHAR* in_buffer, SQLINTEGER in_bufferLength, bool in_lengthInBytes, ScratchLimit in_limit);

        SQLWCHAR* GetScratch() const;
        // The length to hand the wide operation.
        SQLINTEGER GetScratchLength() const { return m_scratchLength; }
        // After a successful wide call: the text into the application's
        // buffer; io_length ends with the larger of the wide length and the
        // narrow byte length. True when the text was cut.
        bool Finish(SQLLEN& io_length, EncodingType in_encoding);
        // Finish for a call that reports a cut text with 01004 on
        // io_diagManager; SQL_SUCCESS then becomes SQL_SUCCESS_WITH_INFO.
        template <typename Length>
        SQLRETURN FinishAndReport(SQLRETURN in_result, Length* io_length, EncodingType in_encoding,
                                  DiagManager& io_diagManager)
        {
            SQLLEN length = (nullptr == io_length) ? 0 : *io_length;
            const bool truncated = Finish(length, in_encoding);
            if (nullptr != io_length)
            {
                *io_length = static_cast<Length>(length);
            }
            if (!truncated)
            {
                return in_result;
            }
            PostTruncationOnce(io_diagManager);
            return (SQL_SUCCESS == in_result) ? SQL_SUCCESS_WITH_INFO : in_result;
        }

    private:
        SQLCHAR* m_buffer;
        SQLINTEGER m_bufferLength;
        bool m_lengthInBytes;
        AutoArrayPtr<wchar_t> m_scratch;
        SQLINTEGER m_scratchLength;
    };

    // Returns the length written (code units, or bytes), terminator excluded.
    static SQLINTEGER ConvertSQLCHARBufferToSQLWCHARBuffer(const SQLCHAR* in_text, SQLINTEGER in_length,
                                                           SQLWCHAR* out_buffer, SQLINTEGER in_bufferLength,
                                                           bool in_lengthInBytes, bool& out_truncated);
    // At most in_bufferLength bytes, terminator included; a null buffer is
    // left alone. out_length gets the whole narrow length.
    static void ConvertSQLWCHARBufferToSQLCHARBuffer(const SQLWCHAR* in_text, SQLINTEGER in_length,
                                                     SQLCHAR* out_buffer, SQLINTEGER in_bufferLength,
                                                     SQLLEN* out_length, bool in_lengthInBytes,
                                                     EncodingType in_encoding, bool& out_truncated);
    // A copy owned by a task; returns its length in code units.
    static SQLINTEGER CopySQLWCHARBufferFromDriverManager(const SQLWCHAR* in_text, SQLINTEGER in_length,
                                                          AutoArrayPtr<unsigned char>& io_copy);
    static void CopySQLWCHARBufferToDriverManager(const AutoArrayPtr<unsigned char>& in_source,
                                                  SQLINTEGER in_sourceLength, SQLWCHAR* out_buffer,
                                                  SQLINTEGER in_bufferLength, bool in_lengthInBytes,
                                                  bool& out_truncated, bool in_terminate);

    // The value kind of an SQLGetInfo type; HY000 "InvalidGetInfoField" for
    // one the driver does not know.
    static AttributeType GetInfoSqlType(SQLUSMALLINT in_infoType);

    // Null for an unknown handle or type.
    static DiagManager* GetDiagManager(Driver& in_driver, SQLSMALLINT in_handleType, SQLHANDLE in_handle);
    static SQLRETURN DoGetDiagRecW(SQLSMALLINT in_handleType, SQLHANDLE in_handle, SQLSMALLINT in_recNumber,
                                   SQLWCHAR* out_sqlState, SQLINTEGER* out_nativeError, SQLWCHAR* out_messageText,
                                   SQLSMALLINT in_bufferLength, SQLSMALLINT* out_textLength);
    static SQLRETURN DoGetDiagFieldW(SQLSMALLINT in_handleType, SQLHANDLE in_handle, SQLSMALLINT in_recNumber,
                                     SQLSMALLINT in_diagIdentifier, SQLPOINTER out_diagInfo,
                                     SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength);

    // 01004 for a cut narrow output, unless the wide call already
    // reported its own cut.
    static void PostTruncationOnce(DiagManager& io_diagManager);

    // The size of one code unit of the driver manager's SQLWCHAR text.
    static SQLINTEGER GetDriverManagerCodeUnit();
};

} // namespace ODBC
} // namespace Tolva
