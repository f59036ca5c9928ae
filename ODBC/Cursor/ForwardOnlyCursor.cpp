#include "ODBC/Cursor/ForwardOnlyCursor.h"

#include "DSI/IResult.h"
#include "DSI/IStatement.h"
#include "DSI/ODBCSemantics.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Statement/Statement.h"
#include "Support/TolvaAbort.h"

#include <set>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

DSI::ODBCSemantics& ForwardCursorSemantics()
{
    DSI::ODBCSemantics* semantics = Driver::GetDriverUnchecked()->GetODBCSemantics();
    TOLVA_ASSERT_AS(nullptr != semantics, "m_odbcSemantics");
    return *semantics;
}

[[noreturn]] void ForwardCursorRefuseOrientation()
{
    TOLVA_THROW(ErrorException(DIAG_FETCH_TYPE_OUT_OF_RANGE, ODBC_ERROR, tolva_wstring("FetchTypeNotSupported"), -1, -1));
}

} // namespace

ForwardOnlyCursor::ForwardOnlyCursor(Statement& in_statement, DSI::IResult* in_result, DiagManager* in_diagManager,
                                     bool in_useBookmarks, bool in_restrictedOrder)
    : Cursor(in_statement, in_result, in_diagManager, in_useBookmarks, in_restrictedOrder), m_truncationCount(0),
      m_currentRow(0), m_rowLimit(0), m_rowLimitFromSemantics(false), m_lastRowsetSize(1), m_bulkSupported(false),
      m_bulkRebuild(true), m_strictOrientation(true)
{
    DSI::ODBCSemantics& semantics = ForwardCursorSemantics();
    m_strictOrientation = semantics.StrictFowardOnlyCursorOrientation(m_connection);
    m_result->SetCursorType(DSI::DSI_FORWARD_ONLY);
    DSI::IStatement& statement = *in_statement.GetDSIStatement();
    const AttributeData* maxRows = statement.GetProperty(DSI::DSI_STMT_MAX_ROWS);
    const tolva_uint64 maxRowsValue = (nullptr == maxRows) ? 0 : maxRows->GetUIntNativeValue();
    const tolva_uint64 semanticsLimit = semantics.GetRowLimit(statement);
    if ((0 != semanticsLimit) && ((0 == maxRowsValue) || (semanticsLimit < maxRowsValue)))
    {
        m_rowLimit = semanticsLimit;
        m_rowLimitFromSemantics = true;
    }
    else
    {
        m_rowLimit = maxRowsValue;
    }
}

ForwardOnlyCursor::~ForwardOnlyCursor() {}

tolva_uint64 ForwardOnlyCursor::GetCurrentRow()
{
    if (IN_RESULT_SET != m_location)
    {
        TOLVA_THROW(ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, tolva_wstring("InvalidCursorPos"), -1, -1));
    }
    return m_currentRow;
}

void ForwardOnlyCursor::CheckForGetDataErrors(tolva_uint16 in_column)
{
    if (2 <= m_lastRowsetSize)
    {
        TOLVA_THROW(ErrorException(DIAG_INVALID_CURSOR_POS, ODBC_ERROR, tolva_wstring("InvalidCursorPos"), 0, in_column));
    }
    Cursor::CheckForGetDataErrors(in_column);
}

void ForwardOnlyCursor::OnTruncation(tolva_uint64 in_row, tolva_uint16 in_column)
{
    if (TRUNCATION_BUFFER_SIZE == m_truncationCount)
    {
        FlushTruncationWarnings();
    }
    m_truncations[m_truncationCount].m_row = static_cast<tolva_signed_native>(in_row);
    m_truncations[m_truncationCount].m_column = in_column;
    ++m_truncationCount;
}

void ForwardOnlyCursor::FlushTruncationWarnings()
{
    m_diagManager->PostTruncationWarnings(m_truncations, m_truncationCount);
    m_truncationCount = 0;
}

void ForwardOnlyCursor::SkipRows(tolva_uint64 in_count)
{
    if ((0 == in_count) || (AFTER_RESULT_SET == m_location))
    {
        return;
    }
    const bool moved = m_result->Move(DSI::DSI_DIR_NEXT, 0);
    m_currentRow += m_lastRowsetSize;
    m_lastRowsetSize = 1;
    m_location = moved ? IN_RESULT_SET : AFTER_RESULT_SET;
    for (tolva_uint64 i = 1; moved && (i < in_count); ++i)
    {
        if (!m_result->Move(DSI::DSI_DIR_NEXT, 0))
        {
            m_location = AFTER_RESULT_SET;
            return;
        }
        ++m_currentRow;
    }
}

void ForwardOnlyCursor::PositionForEmulatedFetchOrientation(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    if (m_strictOrientation || (0 >= in_offset))
    {
        ForwardCursorRefuseOrientation();
    }
    const tolva_uint64 offset = static_cast<tolva_uint64>(in_offset);
    if (SQL_FETCH_RELATIVE == in_orientation)
    {
        if (offset < m_lastRowsetSize)
        {
            ForwardCursorRefuseOrientation();
        }
        SkipRows(offset - m_lastRowsetSize);
        return;
    }
    if (SQL_FETCH_ABSOLUTE == in_orientation)
    {
        const tolva_uint64 lastDelivered = m_currentRow + m_lastRowsetSize - 1;
        if ((BEFORE_RESULT_SET != m_location) && (offset <= lastDelivered))
        {
            ForwardCursorRefuseOrientation();
        }
        const tolva_uint64 next = (BEFORE_RESULT_SET == m_location) ? 1 : m_currentRow + m_lastRowsetSize;
        SkipRows(offset - next);
        return;
    }
    ForwardCursorRefuseOrientation();
}

bool ForwardOnlyCursor::FetchBulk(tolva_uint64 in_rowsetSize, SQLRETURN&)
{
    if (0 == in_rowsetSize)
    {
        return false;
    }
    const bool onlyBound = m_restrictedOrder && (m_highestBoundRecord == m_columnCount);
    if (!onlyBound && (1 == in_rowsetSize))
    {
        if (m_bulkSupported)
        {
            m_bulkSupported = false;
            m_bulkRebuild = true;
        }
        return false;
    }
    if (!m_bulkSupported && !m_bulkRebuild)
    {
        return false;
    }
    if (m_bulkRebuild)
    {
        std::set<unsigned int> columns;
        for (tolva_uint16 i = 1; i <= m_columnCount; ++i)
        {
            if (nullptr != m_recordCaches[i].m_data)
            {
                columns.insert(static_cast<unsigned int>(i - 1));
            }
        }
        if (columns.empty())
        {
            m_bulkSupported = false;
            return false;
        }
        m_bulkSupported = m_result->IsBulkFetchSupported(columns);
        if (!m_bulkSupported)
        {
            return false;
        }
        // The connection's bulk converter factory offers no converter for
        // any pair of types, as when building a column's processor fails:
        // the rowset goes row by row.
        m_bulkSupported = false;
        m_bulkRebuild = true;
    }
    return false;
}

SQLRETURN ForwardOnlyCursor::DoFetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, tolva_uint64 in_rowsetSize,
                                           AppDescriptor& in_ard, SQLUSMALLINT* out_rowStatus,
                                           SQLULEN* out_rowsFetched)
{
    if (SQL_FETCH_NEXT != in_orientation)
    {
        PositionForEmulatedFetchOrientation(in_orientation, in_offset);
    }
    if (AFTER_RESULT_SET == m_location)
    {
        if (nullptr != out_rowsFetched)
        {
            *out_rowsFetched = 0;
        }
        for (tolva_uint64 i = 0; (nullptr != out_rowStatus) && (i < in_rowsetSize); ++i)
        {
            out_rowStatus[i] = SQL_ROW_NOROW;
        }
        EmptyGetDataPermissions();
        return SQL_NO_DATA;
    }
    if (CheckBoundColumns(in_ard))
    {
        m_bulkRebuild = true;
    }
    tolva_uint64 rowsetSize = in_rowsetSize;
    if (0 != m_rowLimit)
    {
        const tolva_uint64 delivered = (BEFORE_RESULT_SET == m_location) ? 0 : m_currentRow + m_lastRowsetSize - 1;
        if (m_rowLimit <= delivered)
        {
            m_location = AFTER_RESULT_SET;
            if (m_rowLimitFromSemantics)
            {
                ForwardCursorSemantics().OnRowLimitReached(*m_statement.GetDSIStatement());
            }
            EmptyGetDataPermissions();
            return SQL_NO_DATA;
        }
        if (rowsetSize > m_rowLimit - delivered)
        {
            rowsetSize = m_rowLimit - delivered;
        }
    }
    if (rowsetSize != m_lastRowsetSize)
    {
        m_result->SetFetchRowsetSize(static_cast<tolva_unsigned_native>(rowsetSize));
    }
    in_ard.CaptureBindOffset();
    AddressBoundRecords(1);
    SQLRETURN bulkResult = SQL_SUCCESS;
    if (FetchBulk(rowsetSize, bulkResult))
    {
        EmptyGetDataPermissions();
        return bulkResult;
    }
    CreateConverters();
    m_truncationCount = 0;
    if (1 < rowsetSize)
    {
        EmptyGetDataPermissions();
    }
    if (0 == rowsetSize)
    {
        FlushTruncationWarnings();
        if (nullptr != out_rowsFetched)
        {
            *out_rowsFetched = 0;
        }
        m_location = IN_RESULT_SET;
        m_lastRowsetSize = 0;
        return SQL_SUCCESS;
    }
    tolva_uint64 errorRows = 0;
    tolva_uint64 noRows = 0;
    bool hasWarning = false;
    for (tolva_uint64 i = 1; i <= rowsetSize; ++i)
    {
        if (!m_result->Move(DSI::DSI_DIR_NEXT, 0))
        {
            m_location = AFTER_RESULT_SET;
            FlushTruncationWarnings();
            if (1 == i)
            {
                if (nullptr != out_rowsFetched)
                {
                    *out_rowsFetched = 0;
                }
                EmptyGetDataPermissions();
                return SQL_NO_DATA;
            }
            noRows = rowsetSize - i + 1;
            for (tolva_uint64 j = i; (nullptr != out_rowStatus) && (j <= in_rowsetSize); ++j)
            {
                out_rowStatus[j - 1] = SQL_ROW_NOROW;
            }
            break;
        }
        const SQLUSMALLINT status = FetchRow(i);
        if ((SQL_ROW_SUCCESS != status) && (SQL_ROW_ERROR != status) && (SQL_ROW_SUCCESS_WITH_INFO != status))
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidRowStatus")));
        }
        if (nullptr != out_rowStatus)
        {
            out_rowStatus[i - 1] = status;
        }
        errorRows += (SQL_ROW_ERROR == status) ? 1 : 0;
        hasWarning = hasWarning || (SQL_ROW_SUCCESS_WITH_INFO == status);
    }
    // Rows the row limit cut from the application's rowset get no row.
    for (tolva_uint64 j = rowsetSize + 1; (nullptr != out_rowStatus) && (j <= in_rowsetSize); ++j)
    {
        out_rowStatus[j - 1] = SQL_ROW_NOROW;
    }
    FlushTruncationWarnings();
    const tolva_uint64 fetched = rowsetSize - noRows;
    if (nullptr != out_rowsFetched)
    {
        *out_rowsFetched = static_cast<SQLULEN>(fetched);
    }
    if (AFTER_RESULT_SET != m_location)
    {
        m_location = IN_RESULT_SET;
    }
    m_currentRow += m_lastRowsetSize;
    m_lastRowsetSize = fetched;
    if (0 != errorRows)
    {
        return (errorRows + noRows == rowsetSize) ? SQL_ERROR : SQL_SUCCESS_WITH_INFO;
    }
    return hasWarning ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

} // namespace ODBC
} // namespace Tolva
