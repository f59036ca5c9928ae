// Reading the records and header fields of a handle.
#include "ODBC/ODBCDiagnostics/DiagManager.h"

#include "ODBC/ODBCDiagnostics/StateUtilities.h"
#include "ODBC/ODBCDiagnostics/TolvaWStringHelper.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>
#include <string>

namespace Tolva {
namespace ODBC {

namespace {

// The largest message some driver managers read into a fixed buffer of
// their own (in characters, terminator included).
const SQLSMALLINT DIAG_FIELDS_DM_MESSAGE_BUFFER = 512;

// T fixes how many bytes are written into the application's variable, so each caller names it
// outright: SQLLEN for row counts and row numbers, SQLINTEGER for codes and column numbers. A
// narrower T would leave part of the variable unset, a wider one would write past its end.
template <typename T>
void WriteDiagNumber(SQLPOINTER out_diagInfo, T in_value)
{
    // The application may pass null when it doesn't want the value; the field still counts as
    // read.
    if (nullptr != out_diagInfo)
    {
        *static_cast<T*>(out_diagInfo) = in_value;
    }
}

// Header fields belong to the handle, so they can be read with any record number and with no
// records at all. The list has to match the first switch of GetField: a header field left out here
// would be refused for record number 0.
bool IsDiagHeaderField(SQLSMALLINT in_diagIdentifier)
{
    switch (in_diagIdentifier)
    {
        case SQL_DIAG_NUMBER:
        case SQL_DIAG_ROW_COUNT:
        case SQL_DIAG_DYNAMIC_FUNCTION:
        case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
        case SQL_DIAG_CURSOR_ROW_COUNT: return true;
        default: return false;
    }
}

} // namespace

// Reads one record as three GetField calls, with the buffer length in characters. Any output
// pointer may be null.
SQLRETURN DiagManager::SQLGetDiagRecW(SQLSMALLINT in_recNumber, SQLWCHAR* out_sqlState, SQLINTEGER* out_nativeError,
                                      SQLWCHAR* out_messageText, SQLSMALLINT in_bufferLength,
                                      SQLSMALLINT* out_textLength)
{
    try
    {
        // Held to the end, so that the count checked below, the sort inside GetField and the three
        // reads all see the same records.
        CriticalSectionLock lock(m_criticalSection);
        if (0 >= in_recNumber)
        {
            TR4CE(1, "RecNumber == %d <= 0", static_cast<int>(in_recNumber));
            return SQL_ERROR;
        }
        const tolva_int32 count = GetNumberOfRecords();
        if (count < in_recNumber)
        {
            // An application that reads until SQL_NO_DATA always asks for one record too many, and
            // that isn't worth a trace. With 2 records, asking for 3 stays quiet and asking for 4
            // is traced.
            if (count + 1 < in_recNumber)
            {
                TR4CE(1, "Attempted to retrieve (1-based) record %d even though only %d reported",
                      static_cast<int>(in_recNumber), count);
            }
            return SQL_NO_DATA;
        }
        bool truncated = false;
        if (nullptr != out_nativeError)
        {
            GetField(in_recNumber, SQL_DIAG_NATIVE, 0, false, out_nativeError, truncated, nullptr);
        }
        if (nullptr != out_sqlState)
        {
            // 6 characters are the five of an SQLSTATE and the terminator.
            GetField(in_recNumber, SQL_DIAG_SQLSTATE, 6, false, out_sqlState, truncated, nullptr);
        }
        // With neither text nor length wanted there is nothing left that could be truncated.
        if ((nullptr == out_messageText) && (nullptr == out_textLength))
        {
            return SQL_SUCCESS;
        }
        // Only the message may decide between SQL_SUCCESS and SQL_SUCCESS_WITH_INFO, so whatever
        // the SQLSTATE read left in the flag is dropped.
        truncated = false;
        // A negative buffer length throws in GetStringField and ends as SQL_ERROR, after the
        // native code and SQLSTATE have already been written.
        GetField(in_recNumber, SQL_DIAG_MESSAGE_TEXT, in_bufferLength, false, out_messageText, truncated,
                 out_textLength);
        return truncated ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    catch (...)
    {
        // Posting here would change the very records the application is reading, so a failure
        // shows only in the return code and the trace.
        TR4CE(1, "SQLGetDiagRecW failed; no record is posted for it.");
        return SQL_ERROR;
    }
}

SQLRETURN DiagManager::SQLGetDiagFieldW(SQLSMALLINT in_recNumber, SQLSMALLINT in_diagIdentifier,
                                        SQLPOINTER out_diagInfo, SQLSMALLINT in_bufferLength,
                                        SQLSMALLINT* out_stringLength)
{
    try
    {
        // Needed even though this only reads: GetField sorts m_records before it picks a record.
        CriticalSectionLock lock(m_criticalSection);
        // An identifier that GetField doesn't know takes this path too. On a handle without
        // records, asking for it in record 1 gives SQL_NO_DATA; with a record present, GetField
        // throws and the result is SQL_ERROR.
        if (!IsDiagHeaderField(in_diagIdentifier))
        {
            if (1 > in_recNumber)
            {
                return SQL_ERROR;
            }
            if (GetNumberOfRecords() < in_recNumber)
            {
                return SQL_NO_DATA;
            }
        }
        bool truncated = false;
        // The length counts bytes here, unlike in SQLGetDiagRecW: where SQLWCHAR has two bytes, an
        // SQLSTATE with its terminator needs 12, not 6.
        const SQLRETURN result = GetField(in_recNumber, in_diagIdentifier, in_bufferLength, true, out_diagInfo,
                                          truncated, out_stringLength);
        if (SQL_SUCCESS != result)
        {
            return result;
        }
        return truncated ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    catch (...)
    {
        TR4CE(1, "SQLGetDiagFieldW failed; no record is posted for it.");
        return SQL_ERROR;
    }
}

// Answers header fields first and returns, then checks the identifier, and only then touches a
// record. The caller holds the critical section and has checked the record number. Numeric fields
// ignore the buffer length and leave out_truncated and out_stringLength as they were.
SQLRETURN DiagManager::GetField(SQLSMALLINT in_recNumber, SQLSMALLINT in_diagIdentifier, SQLSMALLINT in_bufferLength,
                                bool in_isLengthInBytes, SQLPOINTER out_diagInfo, bool& out_truncated,
                                SQLSMALLINT* out_stringLength)
{
    switch (in_diagIdentifier)
    {
        case SQL_DIAG_NUMBER:
        {
            const tolva_int32 count = GetNumberOfRecords();
            TR4CE(3, "Reporting %d records", count);
            WriteDiagNumber<SQLINTEGER>(out_diagInfo, count);
            return SQL_SUCCESS;
        }
        case SQL_DIAG_ROW_COUNT: WriteDiagNumber<SQLLEN>(out_diagInfo, m_rowCount); return SQL_SUCCESS;
        case SQL_DIAG_DYNAMIC_FUNCTION:
            GetStringField(m_dynamicFunction, in_bufferLength, in_isLengthInBytes, out_diagInfo, out_truncated,
                           out_stringLength);
            return SQL_SUCCESS;
        case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
            WriteDiagNumber<SQLINTEGER>(out_diagInfo, m_dynamicFunctionCode);
            return SQL_SUCCESS;
        case SQL_DIAG_CURSOR_ROW_COUNT: WriteDiagNumber<SQLLEN>(out_diagInfo, m_cursorRowCount); return SQL_SUCCESS;
        default: break;
    }

    // Checked before any record is read. It also lets the default case of the second switch stand
    // for the column number, so a new record field has to be added both here and there.
    const bool known = (SQL_DIAG_SQLSTATE == in_diagIdentifier) || (SQL_DIAG_NATIVE == in_diagIdentifier) ||
                       (SQL_DIAG_MESSAGE_TEXT == in_diagIdentifier) || (SQL_DIAG_CLASS_ORIGIN == in_diagIdentifier) ||
                       (SQL_DIAG_SUBCLASS_ORIGIN == in_diagIdentifier) ||
                       (SQL_DIAG_CONNECTION_NAME == in_diagIdentifier) || (SQL_DIAG_SERVER_NAME == in_diagIdentifier) ||
                       (SQL_DIAG_ROW_NUMBER == in_diagIdentifier) || (SQL_DIAG_COLUMN_NUMBER == in_diagIdentifier);
    if (!known)
    {
        // Both public callers catch this and return SQL_ERROR; the text isn't posted as a record.
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("InvalidDiagIdent"),
                                   std::vector<tolva_wstring>{tolva_wstring(std::to_string(in_diagIdentifier))}, -1,
                                   -1));
    }
    TOLVA_ASSERT((in_recNumber > 0) && (static_cast<tolva_size_t>(in_recNumber) <= m_records.size()));
    // Record numbers refer to the sorted order, so sorting has to come before the index is taken.
    // Number 1 is element 0.
    SortRecords();
    const DiagRecord& record = *m_records[in_recNumber - 1];
    switch (in_diagIdentifier)
    {
        case SQL_DIAG_SQLSTATE:
            GetAsciiStringField(record.m_sqlState.c_str(), in_bufferLength, in_isLengthInBytes, out_diagInfo,
                                out_truncated, out_stringLength);
            break;
        case SQL_DIAG_NATIVE: WriteDiagNumber<SQLINTEGER>(out_diagInfo, record.m_nativeErrorCode); break;
        case SQL_DIAG_MESSAGE_TEXT:
            GetStringField(*record.m_message, in_bufferLength, in_isLengthInBytes, out_diagInfo, out_truncated,
                           out_stringLength);
            break;
        case SQL_DIAG_CLASS_ORIGIN:
            GetAsciiStringField(StateUtilities::GetClassOrigin(record.m_sqlState), in_bufferLength, in_isLengthInBytes,
                                out_diagInfo, out_truncated, out_stringLength);
            break;
        case SQL_DIAG_SUBCLASS_ORIGIN:
            GetAsciiStringField(StateUtilities::GetSubclassOrigin(record.m_state), in_bufferLength,
                                in_isLengthInBytes, out_diagInfo, out_truncated, out_stringLength);
            break;
        // Connection and server name are kept once in the manager and are the same for every
        // record.
        case SQL_DIAG_CONNECTION_NAME:
            GetStringField(m_connectionName, in_bufferLength, in_isLengthInBytes, out_diagInfo, out_truncated,
                           out_stringLength);
            break;
        case SQL_DIAG_SERVER_NAME:
            GetStringField(m_serverName, in_bufferLength, in_isLengthInBytes, out_diagInfo, out_truncated,
                           out_stringLength);
            break;
        case SQL_DIAG_ROW_NUMBER: WriteDiagNumber<SQLLEN>(out_diagInfo, record.m_rowNumber); break;
        default: WriteDiagNumber<SQLINTEGER>(out_diagInfo, record.m_columnNumber); break;
    }
    return SQL_SUCCESS;
}

void DiagManager::GetStringField(const tolva_wstring& in_text, SQLSMALLINT in_bufferLength, bool in_isLengthInBytes,
                                 SQLPOINTER out_buffer, bool& out_truncated, SQLSMALLINT* out_stringLength)
{
    // Refused here because the string helper lets one negative length, SQL_NTS, through.
    if (0 > in_bufferLength)
    {
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("NoBinaryDiagFields"), -1, -1));
    }
    bool done = false;
    // Only SQLGetDiagRecW counts in characters, so field reads never get the 512-character
    // treatment.
    if (!in_isLengthInBytes && (DIAG_FIELDS_DM_MESSAGE_BUFFER <= in_bufferLength))
    {
        // Some driver managers read a message into their own 512-character
        // buffer and treat a longer one as an error: give them what fits.
        TolvaWStringHelper::ExtractWStringForODBCReturnValue(in_text, true, out_buffer, DIAG_FIELDS_DM_MESSAGE_BUFFER,
                                                             out_stringLength, nullptr, &out_truncated);
        // A message that fits in 512 characters is finished, however large the buffer. With a
        // buffer of 2000 and a message of 800, this first try is cut; without the workaround the
        // call below writes the message again in full.
        done = !out_truncated;
        if (!done && SingletonWrapperT<DMCharacteristics>::IsSet() && DMCharacteristics::NeedsDiagMessageTruncWorkaround())
        {
            // Clearing the flag makes SQLGetDiagRecW return SQL_SUCCESS for the shortened message.
            out_truncated = false;
            if (nullptr != out_stringLength)
            {
                *out_stringLength = DIAG_FIELDS_DM_MESSAGE_BUFFER;
            }
            done = true;
        }
    }
    if (!done)
    {
        // Overwrites the text, length and flag of a first try that was cut. The null listener
        // keeps a truncation from being posted as a new record while records are being read; it is
        // reported through out_truncated alone.
        TolvaWStringHelper::ExtractWStringForODBCReturnValue(in_text, !in_isLengthInBytes, out_buffer, in_bufferLength,
                                                             out_stringLength, nullptr, &out_truncated);
    }
    // Tested first so that the UTF-8 conversion is done only when it will be traced.
    if (tolva_trace_enabled(2))
    {
        TR4CE(2, "Str=\"%s\" Buf=%p BufLen=%d LenInBytes=%s Truncated=%s", in_text.GetAsUTF8().c_str(), out_buffer,
              static_cast<int>(in_bufferLength), in_isLengthInBytes ? "Y" : "N", out_truncated ? "Y" : "N");
        TR4CE(2, "outLen=%d", (nullptr == out_stringLength) ? -1 : static_cast<int>(*out_stringLength));
    }
}

void DiagManager::GetAsciiStringField(const std::string& in_text, SQLSMALLINT in_bufferLength, bool in_isLengthInBytes,
                                      SQLPOINTER out_buffer, bool& out_truncated, SQLSMALLINT* out_stringLength)
{
    GetStringField(tolva_wstring(in_text), in_bufferLength, in_isLengthInBytes, out_buffer, out_truncated,
                   out_stringLength);
}

} // namespace ODBC
} // namespace Tolva
