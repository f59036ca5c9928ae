// Text across the ODBC boundary: the application's narrow text.
#include "ODBC/CInterface/CInterfaceUtilities.h"

#include "ODBC/Descriptor/Descriptor.h"

#include "ODBC/Connection/Connection.h"
#include "ODBC/Connection/ConnectionNameTables.h"
#include "ODBC/Descriptor/Descriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/ICU/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TolvaAbort.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Converts text between the application's narrow buffers and the driver manager's wide ones,
// chooses the value kind of an SQLGetInfo type, and finds the diagnostic manager behind a handle.
// A narrow entry point widens its input with NarrowInput, hands the wide operation a NarrowOutput
// scratch with its scratch length, and then calls Finish, which narrows the result into the
// application's buffer. Conversions go through tolva_wstring and the encodings it reports for the
// application and the driver manager. Wide sizes are in bytes or code units depending on a flag,
// and GetDriverManagerCodeUnit links the two.
IODBCStringConverter& UtilitiesConverter()
{
    return *Platform::GetPlatform()->GetODBCStringConverter();
}

// Elements of 4 bytes enough for in_bytes bytes and a terminator.
tolva_size_t UtilitiesScratchElements(tolva_uint64 in_bytes)
{
    // The division rounds down, so one extra element covers the remainder and the other the
    // terminator. With a wchar_t of 4 bytes, 10 bytes give 2 + 2 = 4 elements, or 16 bytes.
    return static_cast<tolva_size_t>(in_bytes / sizeof(wchar_t)) + 2;
}

// These sets drive GetInfoSqlType, where a known type found in none of them counts as ATTR_UINT32.
// A new info type with a text answer must therefore be added here, or it is taken for a number.
const std::set<SQLUSMALLINT> INFO_TYPES_WSTRING = {
    SQL_DATA_SOURCE_NAME,     SQL_DRIVER_NAME,           SQL_DRIVER_VER,
    SQL_ODBC_VER,             SQL_ROW_UPDATES,           SQL_SERVER_NAME,
    SQL_SEARCH_PATTERN_ESCAPE, SQL_DATABASE_NAME,        SQL_DBMS_NAME,
    SQL_DBMS_VER,             SQL_ACCESSIBLE_TABLES,     SQL_ACCESSIBLE_PROCEDURES,
    SQL_PROCEDURES,           SQL_DATA_SOURCE_READ_ONLY, SQL_EXPRESSIONS_IN_ORDERBY,
    SQL_IDENTIFIER_QUOTE_CHAR, SQL_MULT_RESULT_SETS,     SQL_MULTIPLE_ACTIVE_TXN,
    SQL_OUTER_JOINS,          SQL_SCHEMA_TERM,           SQL_PROCEDURE_TERM,
    SQL_CATALOG_NAME_SEPARATOR, SQL_CATALOG_TERM,        SQL_TABLE_TERM,
    SQL_USER_NAME,            SQL_INTEGRITY,             SQL_DRIVER_ODBC_VER,
    SQL_COLUMN_ALIAS,         SQL_KEYWORDS,              SQL_ORDER_BY_COLUMNS_IN_SELECT,
    SQL_SPECIAL_CHARACTERS,   SQL_MAX_ROW_SIZE_INCLUDES_LONG, SQL_NEED_LONG_DATA_LEN,
    SQL_LIKE_ESCAPE_CLAUSE,   SQL_DM_VER,                SQL_XOPEN_CLI_YEAR,
    SQL_DESCRIBE_PARAMETER,   SQL_CATALOG_NAME,          SQL_COLLATION_SEQ,
};

// Older ODBC versions returned these bit masks signed.
const std::set<SQLUSMALLINT> INFO_TYPES_INT32 = {
    SQL_FETCH_DIRECTION, SQL_SCROLL_CONCURRENCY,  SQL_LOCK_TYPES, SQL_POS_OPERATIONS,
    SQL_POSITIONED_STATEMENTS, SQL_STATIC_SENSITIVITY, SQL_ALTER_TABLE,
};

const std::set<SQLUSMALLINT> INFO_TYPES_INT16 = {
    SQL_ODBC_API_CONFORMANCE, SQL_ODBC_SAG_CLI_CONFORMANCE, SQL_ODBC_SQL_CONFORMANCE,
};

// A type left out of this set falls through to ATTR_UINT32, which is twice the width ODBC defines
// for these answers.
const std::set<SQLUSMALLINT> INFO_TYPES_UINT16 = {
    SQL_MAX_DRIVER_CONNECTIONS,  SQL_MAX_CONCURRENT_ACTIVITIES, SQL_CONCAT_NULL_BEHAVIOR,
    SQL_CURSOR_COMMIT_BEHAVIOR,  SQL_CURSOR_ROLLBACK_BEHAVIOR,  SQL_IDENTIFIER_CASE,
    SQL_MAX_COLUMN_NAME_LEN,     SQL_MAX_CURSOR_NAME_LEN,       SQL_MAX_SCHEMA_NAME_LEN,
    SQL_MAX_PROCEDURE_NAME_LEN,  SQL_MAX_CATALOG_NAME_LEN,      SQL_MAX_TABLE_NAME_LEN,
    SQL_TXN_CAPABLE,             SQL_CORRELATION_NAME,          SQL_NON_NULLABLE_COLUMNS,
    SQL_FILE_USAGE,              SQL_NULL_COLLATION,            SQL_GROUP_BY,
    SQL_QUOTED_IDENTIFIER_CASE,  SQL_MAX_COLUMNS_IN_GROUP_BY,   SQL_MAX_COLUMNS_IN_INDEX,
    SQL_MAX_COLUMNS_IN_ORDER_BY, SQL_MAX_COLUMNS_IN_SELECT,     SQL_MAX_COLUMNS_IN_TABLE,
    SQL_MAX_TABLES_IN_SELECT,    SQL_MAX_USER_NAME_LEN,         SQL_CATALOG_LOCATION,
    SQL_ACTIVE_ENVIRONMENTS,     SQL_MAX_IDENTIFIER_LEN,
};

// Handle values are as wide as a pointer, 8 bytes on a 64-bit platform, so the 32-bit fallback
// would cut them.
const std::set<SQLUSMALLINT> INFO_TYPES_UINT_NATIVE = {
    SQL_DRIVER_HDBC, SQL_DRIVER_HENV, SQL_DRIVER_HSTMT, SQL_DRIVER_HLIB, SQL_DRIVER_HDESC,
};

} // namespace

SQLINTEGER CInterfaceUtilities::GetDriverManagerCodeUnit()
{
    // The unit follows the encoding set for the driver manager, not sizeof(SQLWCHAR), so byte
    // counts must be computed with this value and not with the compile-time type.
    switch (tolva_wstring::GetDriverManagerEncoding())
    {
        case ENC_UTF16_LE:
        case ENC_UTF16_BE: return 2;
        case ENC_UTF32_LE:
        case ENC_UTF32_BE: return 4;
        // Any other encoding counts as one byte per unit, so lengths in units and in bytes are
        // then equal.
        default: return 1;
    }
}

// Measures the worst case, allocates the scratch, converts, and then replaces the caller's length
// with the length really written. After that SQL_NTS is gone for a non-null text, and GetLength
// gives bytes or code units as in_lengthInBytes says.
CInterfaceUtilities::NarrowInput::NarrowInput(const SQLCHAR* in_text, SQLINTEGER in_length, bool in_lengthInBytes,
                                              bool in_smallLength)
    : m_isNull(nullptr == in_text), m_length(in_length)
{
    // No scratch is made for a null text, and m_length keeps exactly what the caller passed, even
    // SQL_NTS.
    if (m_isNull)
    {
        return;
    }
    const tolva_uint64 size =
        UtilitiesConverter().GetSQLCHARToSQLWCHARMaxBufferLength(in_text, in_length, in_lengthInBytes, true);
    // The conversion takes its buffer length as SQLINTEGER, so a larger size must throw here,
    // before anything is allocated.
    const SQLINTEGER scratchLength = tolva_number_cast_throw<SQLINTEGER>(size, __func__, __FILE__, __LINE__);
    // The size is in the caller's unit, but the scratch is allocated by bytes. A size of 12 code
    // units with a 4-byte unit gives 48 bytes, which become 14 elements.
    const tolva_uint64 bytes = in_lengthInBytes ? size : size * GetDriverManagerCodeUnit();
    m_scratch.Resize(UtilitiesScratchElements(bytes), false);
    bool truncated = false;
    const SQLINTEGER written = ConvertSQLCHARBufferToSQLWCHARBuffer(
        in_text, in_length, reinterpret_cast<SQLWCHAR*>(m_scratch.Get()), scratchLength, in_lengthInBytes, truncated);
    // A cut input would reach the driver as a different name or statement, so it is an error and
    // not a warning.
    if (truncated)
    {
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("InputStringToUnicodeConvErr"), -1,
                                   -1));
    }
    // Wide calls that take an SQLSMALLINT length cannot carry more than 32767. A written length of
    // 40000 throws here instead of wrapping to a negative number.
    m_length = in_smallLength ? tolva_number_cast_throw<SQLSMALLINT>(written, __func__, __FILE__, __LINE__) : written;
}

// The pointer refers to the scratch held by this object, so the NarrowInput must outlive the wide
// call that uses it.
SQLWCHAR* CInterfaceUtilities::NarrowInput::GetText() const
{
    return m_isNull ? nullptr : reinterpret_cast<SQLWCHAR*>(m_scratch.Get());
}

// Sizes a zeroed wide scratch from the narrow buffer. The wide call must be given
// GetScratchLength, not the application's length, because the two can differ.
CInterfaceUtilities::NarrowOutput::NarrowOutput(SQLCHAR* in_buffer, SQLINTEGER in_bufferLength, bool in_lengthInBytes,
                                                ScratchLimit in_limit)
    : m_buffer(in_buffer), m_bufferLength(in_bufferLength), m_lengthInBytes(in_lengthInBytes),
      m_scratchLength(in_bufferLength)
{
    // Without a buffer nothing is allocated and the length is not checked. GetScratchLength then
    // returns the application's length unchanged, and Finish does nothing.
    if (nullptr == in_buffer)
    {
        return;
    }
    // An output buffer has no text to measure: SQL_NTS is no length for it.
    if (0 > in_bufferLength)
    {
        TOLVA_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, tolva_wstring("InvalidStrOrBuffLen"),
                                   -1, -1));
    }
    tolva_uint64 size =
        UtilitiesConverter().GetSQLCHARToSQLWCHARMaxBufferLength(in_buffer, in_bufferLength, in_lengthInBytes, false);
    // The limit matches the width of the length parameter in the wide call. A size of 40000
    // becomes 32767 under CAP_AT_SMALLINT, stays 40000 under CAP_AT_INTEGER, and throws under
    // FAIL_ABOVE_SMALLINT.
    switch (in_limit)
    {
        case CAP_AT_SMALLINT: size = (32766 < size) ? 32767 : size; break;
        case CAP_AT_INTEGER: size = (2147483646 < size) ? 2147483647 : size; break;
        // Only the range check matters here, so the cast result is dropped and size stays as it
        // is.
        case FAIL_ABOVE_SMALLINT: tolva_number_cast_throw<SQLSMALLINT>(size, __func__, __FILE__, __LINE__); break;
    }
    // Each limit above keeps size at or below 2147483647, so this cast loses nothing. A new
    // ScratchLimit value must keep that bound too.
    m_scratchLength = static_cast<SQLINTEGER>(size);
    // Computed after the limit is applied, so the allocation matches the length the wide call is
    // told. The spare elements stay zero and end the text when Finish reads it with SQL_NTS.
    const tolva_uint64 bytes = in_lengthInBytes ? size : size * GetDriverManagerCodeUnit();
    m_scratch.Resize(UtilitiesScratchElements(bytes), false);
    // A scratch the wide call writes nothing into reads as empty text.
    std::memset(m_scratch.Get(), 0, m_scratch.GetLength() * sizeof(wchar_t));
}

SQLWCHAR* CInterfaceUtilities::NarrowOutput::GetScratch() const
{
    return reinterpret_cast<SQLWCHAR*>(m_scratch.Get());
}

// Call it once the wide operation has filled the scratch, with io_length holding the length that
// operation reported.
bool CInterfaceUtilities::NarrowOutput::Finish(SQLLEN& io_length, EncodingType in_encoding)
{
    // The wide length stays in io_length, so a caller that passed no buffer still learns a length.
    if (nullptr == m_buffer)
    {
        return false;
    }
    SQLLEN narrowLength = 0;
    bool truncated = false;
    ConvertSQLWCHARBufferToSQLCHARBuffer(GetScratch(), SQL_NTS, m_buffer, m_bufferLength, &narrowLength,
                                         m_lengthInBytes, in_encoding, truncated);
    // Neither length is enough alone. Four wide characters can need five UTF-8 bytes, so 4 becomes
    // 5. If the wide call itself cut the text, the scratch holds only part of it, and the reported
    // wide length may be the larger one.
    io_length = std::max(io_length, narrowLength);
    return truncated;
}

// The flag in_lengthInBytes applies to the wide side only, that is, to in_bufferLength and the
// returned length.
SQLINTEGER CInterfaceUtilities::ConvertSQLCHARBufferToSQLWCHARBuffer(const SQLCHAR* in_text, SQLINTEGER in_length,
                                                                     SQLWCHAR* out_buffer, SQLINTEGER in_bufferLength,
                                                                     bool in_lengthInBytes, bool& out_truncated)
{
    out_truncated = false;
    // A null text writes nothing to out_buffer, not even a terminator, and is not reported as cut.
    if (nullptr == in_text)
    {
        return 0;
    }
    IODBCStringConverter& converter = UtilitiesConverter();
    tolva_wstring text;
    converter.ConvertSQLCHARCharsToWString(in_text, tolva_wstring::GetAppCharEncoding(), in_length, true, text);
    return converter.ConvertWStringToSQLWCHARString(text, reinterpret_cast<tolva_byte*>(out_buffer), in_bufferLength,
                                                    in_lengthInBytes, out_truncated);
}

// Narrow buffers are sized in bytes whatever the unit of the call: one
// SQLCHAR is one byte, so a copy never passes the application's buffer.
void CInterfaceUtilities::ConvertSQLWCHARBufferToSQLCHARBuffer(const SQLWCHAR* in_text, SQLINTEGER in_length,
                                                               SQLCHAR* out_buffer, SQLINTEGER in_bufferLength,
                                                               SQLLEN* out_length, bool in_lengthInBytes,
                                                               EncodingType in_encoding, bool& out_truncated)
{
    out_truncated = false;
    // This returns before out_length is written, so callers must set it beforehand, as Finish does
    // with 0.
    if (nullptr == out_buffer)
    {
        return;
    }
    tolva_wstring text;
    UtilitiesConverter().ConvertSQLWCHARCharsToWString(reinterpret_cast<const tolva_byte*>(in_text), in_length, false,
                                                       text, false);
    // The whole text is narrowed before any copying, so the full length is known even when only
    // part of it fits.
    const std::string narrow = text.GetAsAnsiString(tolva_wstring::GetAppCharEncoding());
    const SQLLEN length = static_cast<SQLLEN>(narrow.size());
    if (nullptr != out_length)
    {
        *out_length = length;
    }
    // A negative buffer length counts as no room at all.
    const SQLLEN capacity = std::max<SQLLEN>(0, in_bufferLength);
    // The terminator needs a byte of its own. A text of 5 bytes in a 5-byte buffer is cut: 5 < 6,
    // kept is 5, so 4 bytes and the terminator are written.
    out_truncated = capacity < length + 1;
    const SQLLEN kept = std::min<SQLLEN>(capacity, length + 1);
    // With no capacity, kept is 0 and kept - 1 would turn into a huge size_t in memcpy. The text
    // still counts as cut.
    if (0 != kept)
    {
        std::memcpy(out_buffer, narrow.data(), static_cast<size_t>(kept - 1));
        out_buffer[kept - 1] = '\0';
    }
}

// Copies the text without a terminator, so the returned length must travel with io_copy.
SQLINTEGER CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(const SQLWCHAR* in_text, SQLINTEGER in_length,
                                                                    AutoArrayPtr<unsigned char>& io_copy)
{
    const SQLINTEGER unit = GetDriverManagerCodeUnit();
    tolva_int64 bytes = 0;
    // A terminated text is measured in bytes, which must fit SQLINTEGER and be a whole number of
    // units. Otherwise in_length is already in units, and 5 units of 4 bytes give 20 bytes.
    if (SQL_NTS == in_length)
    {
        bytes = EncodingInfo::GetNullTerminatedStringLength(in_text, tolva_wstring::GetDriverManagerEncoding());
        tolva_number_cast_throw<SQLINTEGER>(bytes, __func__, __FILE__, __LINE__);
        TOLVA_ASSERT(0 == (bytes % unit));
    }
    else
    {
        TOLVA_ASSERT(0 <= in_length);
        bytes = static_cast<tolva_int64>(in_length) * unit;
    }
    // An array that already has the right size is reused and overwritten.
    if (static_cast<tolva_int64>(io_copy.GetLength()) != bytes)
    {
        io_copy.Resize(static_cast<tolva_size_t>(bytes), false);
    }
    if (0 != bytes)
    {
        std::memcpy(io_copy.Get(), in_text, static_cast<size_t>(bytes));
    }
    return static_cast<SQLINTEGER>(bytes / unit);
}

// Copies a stored text out and cuts it to fit. The arithmetic runs in 64 bits, so multiplying a
// large unit count by the unit size does not overflow.
void CInterfaceUtilities::CopySQLWCHARBufferToDriverManager(const AutoArrayPtr<unsigned char>& in_source,
                                                            SQLINTEGER in_sourceLength, SQLWCHAR* out_buffer,
                                                            SQLINTEGER in_bufferLength, bool in_lengthInBytes,
                                                            bool& out_truncated, bool in_terminate)
{
    const tolva_int64 unit = GetDriverManagerCodeUnit();
    // Both sizes are brought to bytes. With a 2-byte unit, 5 units and a terminator need 12 bytes.
    const tolva_int64 needed = in_lengthInBytes ? (in_sourceLength + (in_terminate ? unit : 0))
                                                : unit * (in_sourceLength + (in_terminate ? 1 : 0));
    const tolva_int64 capacity =
        std::max<tolva_int64>(0, in_lengthInBytes ? in_bufferLength : unit * static_cast<tolva_int64>(in_bufferLength));
    if (nullptr == out_buffer)
    {
        // Without a buffer, everything needed counts as cut. With in_terminate set, that includes
        // an empty text, since its terminator has nowhere to go.
        out_truncated = 0 != needed;
        return;
    }
    unsigned char* target = reinterpret_cast<unsigned char*>(out_buffer);
    // The source holds the text without its terminator.
    const tolva_int64 textBytes = std::min<tolva_int64>(static_cast<tolva_int64>(in_source.GetLength()),
                                                        needed - (in_terminate ? unit : 0));
    if (needed <= capacity)
    {
        std::memcpy(target, in_source.Get(), static_cast<size_t>(std::max<tolva_int64>(0, textBytes)));
        if (in_terminate)
        {
            std::memset(target + textBytes, 0, static_cast<size_t>(unit));
        }
        out_truncated = false;
        return;
    }
    out_truncated = true;
    if (in_terminate)
    {
        // There is no room even for a terminator, so the buffer is left untouched while the cut is
        // still reported.
        if (capacity < unit)
        {
            return;
        }
        // One unit is held back for the terminator. In the 12-byte case above, a buffer of 4 units
        // has 8 bytes, so 6 bytes of text and a 2-byte terminator are written.
        const tolva_int64 kept = std::min(textBytes, capacity - unit);
        std::memcpy(target, in_source.Get(), static_cast<size_t>(kept));
        std::memset(target + kept, 0, static_cast<size_t>(unit));
        return;
    }
    std::memcpy(target, in_source.Get(), static_cast<size_t>(std::min(textBytes, capacity)));
}

void CInterfaceUtilities::PostTruncationOnce(DiagManager& io_diagManager)
{
    // The check goes by SQLSTATE, so any 01004 record already on the manager suppresses this one.
    // FinishAndReport raises SQL_SUCCESS either way.
    if (!io_diagManager.HasRecordWithODBC3xState(SQLState(DIAG_STR_RIGHT_TRUNC_WARNING)))
    {
        io_diagManager.PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR, tolva_wstring("StrRightTruncWarn"), -1,
                                   -1);
    }
}

AttributeType CInterfaceUtilities::GetInfoSqlType(SQLUSMALLINT in_infoType)
{
    // This must come first, because the fallback at the end would otherwise give an unknown type
    // the kind ATTR_UINT32.
    if (!ConnectionNameTables::IsKnownInfoType(in_infoType))
    {
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("InvalidGetInfoField"), -1, -1));
    }
    const std::pair<const std::set<SQLUSMALLINT>*, AttributeType> kinds[] = {
        {&INFO_TYPES_WSTRING, ATTR_WSTRING}, {&INFO_TYPES_INT32, ATTR_INT32}, {&INFO_TYPES_INT16, ATTR_INT16},
        {&INFO_TYPES_UINT16, ATTR_UINT16},   {&INFO_TYPES_UINT_NATIVE, ATTR_UINT_NATIVE},
    };
    // The first set that holds the type wins, so a type should be listed in one set only.
    for (const auto& kind : kinds)
    {
        if (kind.first->end() != kind.first->find(in_infoType))
        {
            return kind.second;
        }
    }
    return ATTR_UINT32;
}

DiagManager* CInterfaceUtilities::GetDiagManager(Driver& in_driver, SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    // The handle is looked up through the driver and not cast to an object, so an unmatched handle
    // gives null, which the DoGetDiag methods turn into SQL_INVALID_HANDLE.
    switch (in_handleType)
    {
        case SQL_HANDLE_ENV:
        {
            Environment* environment = in_driver.GetEnvironment(in_handle);
            return (nullptr == environment) ? nullptr : &environment->GetDiagManager();
        }
        case SQL_HANDLE_DBC:
        {
            Connection* connection = in_driver.GetConnectionMap().MapHandle(in_handle);
            return (nullptr == connection) ? nullptr : &connection->GetDiagManager();
        }
        case SQL_HANDLE_DESC:
        {
            Descriptor* descriptor = in_driver.GetDescriptor(in_handle);
            return (nullptr == descriptor) ? nullptr : &descriptor->GetDiagManager();
        }
        case SQL_HANDLE_STMT:
        {
            Statement* statement = in_driver.GetStatement(in_handle);
            return (nullptr == statement) ? nullptr : &statement->GetDiagManager();
        }
        default: return nullptr;
    }
}

SQLRETURN CInterfaceUtilities::DoGetDiagRecW(SQLSMALLINT in_handleType, SQLHANDLE in_handle, SQLSMALLINT in_recNumber,
                                             SQLWCHAR* out_sqlState, SQLINTEGER* out_nativeError,
                                             SQLWCHAR* out_messageText, SQLSMALLINT in_bufferLength,
                                             SQLSMALLINT* out_textLength)
{
    DiagManager* manager = GetDiagManager(*Driver::GetDriver(), in_handleType, in_handle);
    // With no manager there is nowhere to post a record, so the return code alone carries the
    // failure.
    if (nullptr == manager)
    {
        return SQL_INVALID_HANDLE;
    }
    return manager->SQLGetDiagRecW(in_recNumber, out_sqlState, out_nativeError, out_messageText, in_bufferLength,
                                   out_textLength);
}

SQLRETURN CInterfaceUtilities::DoGetDiagFieldW(SQLSMALLINT in_handleType, SQLHANDLE in_handle,
                                               SQLSMALLINT in_recNumber, SQLSMALLINT in_diagIdentifier,
                                               SQLPOINTER out_diagInfo, SQLSMALLINT in_bufferLength,
                                               SQLSMALLINT* out_stringLength)
{
    // Row and column numbers exist only for statements. This test runs before the handle lookup,
    // so such a request on a bad connection handle returns SQL_ERROR, not SQL_INVALID_HANDLE.
    if ((SQL_HANDLE_STMT != in_handleType) &&
        ((SQL_DIAG_ROW_NUMBER == in_diagIdentifier) || (SQL_DIAG_COLUMN_NUMBER == in_diagIdentifier)))
    {
        TR4CE(1, "HandleType: %d, DiagIdentifier: %d", static_cast<int>(in_handleType),
              static_cast<int>(in_diagIdentifier));
        // No record is posted, because the ODBC diagnostic functions do not post diagnostics about
        // themselves.
        return SQL_ERROR;
    }
    DiagManager* manager = GetDiagManager(*Driver::GetDriver(), in_handleType, in_handle);
    if (nullptr == manager)
    {
        return SQL_INVALID_HANDLE;
    }
    return manager->SQLGetDiagFieldW(in_recNumber, in_diagIdentifier, out_diagInfo, in_bufferLength,
                                     out_stringLength);
}

} // namespace ODBC
} // namespace Tolva
