// The only cursor of the driver: it moves forward one rowset at a time, keeps the row limit.
#include "ODBC/Cursor/ForwardOnlyCursor.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IConnection.h"
#include "DSI/IResult.h"
#include "DSI/ISqlToCBulkConverterFactory.h"
#include "DSI/IStatement.h"
#include "DSI/ODBCSemantics.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/AppDescriptorRecord.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Statement/Statement.h"
#include "Support/ILogger.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"

#include <algorithm>
#include <set>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Delivers a result to the application one rowset at a time, in bulk or row by row. DoFetchRowset
// emulates a relative or absolute move by skipping rows, cuts the rowset to the row limit and
// offers it to FetchBulk; if that declines, it moves and converts the rows itself. The position is
// kept as m_currentRow, the first row of the last rowset, and m_lastRowsetSize, the rows it held,
// so their sum is the next row. Once m_location says the result is over, a plain fetch returns
// SQL_NO_DATA. Bulk processors are kept between rowsets and remade when m_bulkRebuild is set.
DSI::ODBCSemantics& ForwardCursorSemantics()
{
    DSI::ODBCSemantics* semantics = Driver::GetDriverUnchecked()->GetODBCSemantics();
    TOLVA_ASSERT_AS(nullptr != semantics, "m_odbcSemantics");
    return *semantics;
}

// Callers subtract unsigned row numbers right after their checks, so this must not return: a
// backward offset that got through would wrap to a huge count of rows to skip.
[[noreturn]] void ForwardCursorRefuseOrientation()
{
    TOLVA_THROW(ErrorException(DIAG_FETCH_TYPE_OUT_OF_RANGE, ODBC_ERROR, tolva_wstring("FetchTypeNotSupported"), -1, -1));
}

} // namespace

// Starts at row 0 with a last rowset of one row, so the first fetch, which adds the two, lands on
// row 1 without a special case. The base constructor runs first, and the body relies on the
// m_connection and m_result it leaves behind.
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
    // Zero means no limit on either side, and the smaller nonzero limit wins. With 100 from the
    // statement and 50 from the semantics the limit is 50 and the flag is set; with 100 from both,
    // the statement's value counts and the semantics are not told when it is reached.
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

// The number is 1-based and names the first row of the rowset: after rows 11 to 20 it is 11.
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
    // Looks at the rows delivered, not those asked for: a ten-row rowset that got a single row
    // passes here and is left to the checks of the base.
    if (2 <= m_lastRowsetSize)
    {
        TOLVA_THROW(ErrorException(DIAG_INVALID_CURSOR_POS, ODBC_ERROR, tolva_wstring("InvalidCursorPos"), 0, in_column));
    }
    Cursor::CheckForGetDataErrors(in_column);
}

void ForwardOnlyCursor::OnTruncation(tolva_uint64 in_row, tolva_uint16 in_column)
{
    if (m_truncations.empty())
    {
        m_truncations.resize(TRUNCATION_BUFFER_SIZE);
    }
    // A full buffer is posted in the middle of the rowset, which sets the count back to zero, so
    // the index below stays within 0 to 99.
    if (TRUNCATION_BUFFER_SIZE == m_truncationCount)
    {
        FlushTruncationWarnings();
    }
    m_truncations[m_truncationCount].m_row = static_cast<tolva_signed_native>(in_row);
    m_truncations[m_truncationCount].m_column = in_column;
    ++m_truncationCount;
}

// Resets the count but keeps the vector's storage for the next rowset. It also runs with a count
// of zero, at the end of a rowset without truncations.
void ForwardOnlyCursor::FlushTruncationWarnings()
{
    m_diagManager->PostTruncationWarnings(m_truncations.data(), m_truncationCount);
    m_truncationCount = 0;
}

// Moves over rows without converting them and leaves the position as if the last one skipped had
// been a one-row rowset. After rows 1 to 10, skipping 4 sets m_currentRow to 1 + 10 = 11, then 12,
// 13 and 14, and the next rowset starts at 14 + 1 = 15.
void ForwardOnlyCursor::SkipRows(tolva_uint64 in_count)
{
    if ((0 == in_count) || (AFTER_RESULT_SET == m_location))
    {
        return;
    }
    const bool moved = m_result->Move(DSI::DSI_DIR_NEXT, 0);
    // The old size has to be added before it is overwritten with 1, or the rows of the last rowset
    // would be missing from the position.
    m_currentRow += m_lastRowsetSize;
    m_lastRowsetSize = 1;
    m_location = moved ? IN_RESULT_SET : AFTER_RESULT_SET;
    // Starts at 1 because the Move above already took the first row. Running out here is no error:
    // DoFetchRowset then finds AFTER_RESULT_SET and returns SQL_NO_DATA.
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

// Turns the target row into a count of rows to skip; the rowset itself is then fetched as for
// SQL_FETCH_NEXT. Zero and negative offsets are refused first, so the cast to unsigned keeps the
// value.
void ForwardOnlyCursor::PositionForEmulatedFetchOrientation(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    if (m_strictOrientation || (0 >= in_offset))
    {
        ForwardCursorRefuseOrientation();
    }
    const tolva_uint64 offset = static_cast<tolva_uint64>(in_offset);
    if (SQL_FETCH_RELATIVE == in_orientation)
    {
        // A relative offset counts from the first row of the last rowset, so one below its size
        // would point back into rows already delivered. After rows 1 to 10, offset 12 skips 12 -
        // 10 = 2 rows and the rowset starts at row 13.
        if (offset < m_lastRowsetSize)
        {
            ForwardCursorRefuseOrientation();
        }
        SkipRows(offset - m_lastRowsetSize);
        return;
    }
    if (SQL_FETCH_ABSOLUTE == in_orientation)
    {
        // After rows 1 to 10 this is 1 + 10 - 1 = 10, so absolute row 10 or lower is refused,
        // while row 15 has next = 11 and skips 4 rows. Before the first fetch next is 1, and row 1
        // skips nothing.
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

// Each false return comes before the first BulkFetch, so the caller can still fetch the same rows
// one by one. in_rowsetSize is the size after the row limit, in_statusCount the size the
// application asked for.
bool ForwardOnlyCursor::FetchBulk(tolva_uint64 in_rowsetSize, tolva_uint64 in_statusCount,
                                  SQLUSMALLINT* out_rowStatus, SQLULEN* out_rowsFetched, SQLRETURN& out_result)
{
    if (0 == in_rowsetSize)
    {
        return false;
    }
    const bool onlyBound = m_restrictedOrder && (m_highestBoundRecord == m_columnCount);
    // A single row may be followed by SQLGetData, which the bulk path rules out because the caller
    // then empties the permissions. Such a rowset goes row by row unless the order is restricted
    // and the last column is bound.
    if (!onlyBound && (1 == in_rowsetSize))
    {
        if (m_bulkSupported)
        {
            // Asking for a rebuild as well makes a later, larger rowset put the question to the
            // result again and create new processors.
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
        // The record caches count columns from 1, the result counts them from 0.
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
        if (!m_bulkSupported || !RebuildBulkProcessors())
        {
            return false;
        }
        // Cleared once the processors exist. Later rowsets just hand them new addresses, until
        // CheckBoundColumns reports true or a one-row fetch drops the bulk path.
        m_bulkRebuild = false;
    }
    else
    {
        ResetBulkProcessors();
    }
    tolva_uint64 fetched = 0;
    // The result may deliver less than asked, so the rest is requested again and the processors
    // carry on behind the rows already written. For 100 rows, deliveries of 60 and 40 end the
    // loop; a delivery of 0 means there are no more.
    while (fetched < in_rowsetSize)
    {
        const tolva_uint64 delivered = m_result->BulkFetch(
            static_cast<tolva_unsigned_native>(in_rowsetSize - fetched), m_bulkProcessorViews);
        if (0 == delivered)
        {
            break;
        }
        fetched += delivered;
        // The count goes on to index the status array in FinishBulkRowset, so one beyond the
        // rowset has to stop here.
        if (fetched > in_rowsetSize)
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("DataSourceRowsetOverrun"),
                                              {NumberConverter::ConvertUInt64ToWString(fetched),
                                               NumberConverter::ConvertUInt64ToWString(in_rowsetSize)}));
        }
    }
    AddressBoundRecords(fetched + 1);
    if (nullptr != out_rowsFetched)
    {
        *out_rowsFetched = static_cast<SQLULEN>(fetched);
    }
    m_currentRow += m_lastRowsetSize;
    m_lastRowsetSize = fetched;
    // Runs to the application's size, not the limited one: if it asked for 10 rows and the limit
    // left 4, entries 4 to 9 are marked.
    for (tolva_uint64 j = fetched; (nullptr != out_rowStatus) && (j < in_statusCount); ++j)
    {
        out_rowStatus[j] = SQL_ROW_NOROW;
    }
    if (0 == fetched)
    {
        m_location = AFTER_RESULT_SET;
        out_result = SQL_NO_DATA;
        return true;
    }
    // A short rowset shows that the result has ended, so the next plain fetch need not ask it
    // again. A full one leaves this open, and the next BulkFetch may deliver 0.
    if (fetched < in_rowsetSize)
    {
        m_location = AFTER_RESULT_SET;
    }
    else
    {
        m_location = IN_RESULT_SET;
    }
    out_result = FinishBulkRowset(fetched, out_rowStatus);
    return true;
}

// Makes the processors in ascending column order, which the sort in FinishBulkRowset relies on to
// keep the columns of a row in order.
bool ForwardOnlyCursor::RebuildBulkProcessors()
{
    // The views are raw pointers to objects owned by m_bulkProcessors, so both vectors are cleared
    // and filled together. The objects sit behind unique_ptr, which keeps the views valid when the
    // owning vector grows.
    m_bulkProcessors.clear();
    m_bulkProcessorViews.clear();
    DSI::IColumns* columns = m_result->GetSelectColumns();
    try
    {
        const DSI::ISqlToCBulkConverterFactory& factory = m_connection.GetSqlToCBulkConverterFactory();
        for (tolva_uint16 i = 1; i <= m_columnCount; ++i)
        {
            RecordCache& entry = m_recordCaches[i];
            if (nullptr == entry.m_data)
            {
                continue;
            }
            AppDescriptorRecord& record = *entry.m_record;
            const tolva_signed_native capacity = entry.m_data->GetMetadata()->GetCapacity();
            m_bulkProcessors.emplace_back(new SqlToCBulkConverterWrapper(
                static_cast<tolva_uint16>(i - 1), *columns->GetColumn(static_cast<tolva_uint16>(i - 1))->GetMetadata(),
                *entry.m_data->GetMetadata(),
                (nullptr == entry.m_data->GetBuffer()) ? nullptr : entry.m_data->GetBufferAtOffset(), capacity,
                record.GetDataStride(), record.GetOctetLengthAtOffset(), record.GetIndicatorAtOffset(),
                record.GetLengthIndicatorStride(), *m_diagManager, m_typeConversionInfo, factory));
            m_bulkProcessorViews.push_back(m_bulkProcessors.back().get());
        }
    }
    catch (...)
    {
        // A pair of types without a bulk converter: this binding goes row by row.
        TOLVA_LOG_AND_TR4CE(m_statement.GetLog(), Impl::LOG_AND_TR4CE_WARNING, LOG_WARNING, "Tolva::ODBC",
                            "ForwardOnlyCursor", "FetchBulk", "%s", "No bulk converter; fetching row by row.");
        // Processors made before the failing column go too: a rowset takes one path for all its
        // columns.
        m_bulkProcessors.clear();
        m_bulkProcessorViews.clear();
        m_bulkSupported = false;
        m_bulkRebuild = true;
        return false;
    }
    return true;
}

// Keeps the converters and renews the addresses, capacities and strides, since an application can
// change its bind offset between rowsets without binding anew.
void ForwardOnlyCursor::ResetBulkProcessors()
{
    for (std::unique_ptr<SqlToCBulkConverterWrapper>& processor : m_bulkProcessors)
    {
        const tolva_uint16 column = static_cast<tolva_uint16>(processor->GetColumnIndex() + 1);
        RecordCache& entry = m_recordCaches[column];
        AppDescriptorRecord& record = *entry.m_record;
        processor->Reset((nullptr == entry.m_data->GetBuffer()) ? nullptr : entry.m_data->GetBufferAtOffset(),
                         entry.m_data->GetMetadata()->GetCapacity(), record.GetDataStride(),
                         record.GetOctetLengthAtOffset(), record.GetIndicatorAtOffset(),
                         record.GetLengthIndicatorStride());
    }
}

// in_fetched is at least 1 here, as FetchBulk returns earlier for an empty rowset; with 0 the
// comparison of error rows below would give SQL_ERROR.
SQLRETURN ForwardOnlyCursor::FinishBulkRowset(tolva_uint64 in_fetched, SQLUSMALLINT* io_rowStatus)
{
    SQLUSMALLINT* statuses = io_rowStatus;
    // The return code is worked out from the statuses, so they are needed even if the application
    // gave no array.
    if (nullptr == statuses)
    {
        m_bulkStatusScratch.assign(in_fetched, SQL_ROW_SUCCESS);
        statuses = m_bulkStatusScratch.data();
    }
    for (tolva_uint64 i = 0; i < in_fetched; ++i)
    {
        statuses[i] = SQL_ROW_SUCCESS;
    }
    std::vector<DiagManager::CellCoordinate> truncations;
    for (std::unique_ptr<SqlToCBulkConverterWrapper>& processor : m_bulkProcessors)
    {
        SqlToCBulkConverterWrapper::DiagnosticListener& listener = processor->GetListener();
        for (tolva_unsigned_native row : listener.GetRowsWithWarning())
        {
            // Listener rows count from 1. An error outranks a warning whichever column reported
            // it, so a truncation in a later column must not overwrite SQL_ROW_ERROR.
            if ((1 <= row) && (row <= in_fetched) && (SQL_ROW_ERROR != statuses[row - 1]))
            {
                statuses[row - 1] = SQL_ROW_SUCCESS_WITH_INFO;
            }
        }
        for (tolva_unsigned_native row : listener.GetRowsWithError())
        {
            if ((1 <= row) && (row <= in_fetched))
            {
                statuses[row - 1] = SQL_ROW_ERROR;
            }
        }
        // Cells are gathered column by column. As (row, column), truncations of column 1 in rows 1
        // and 3 and of column 2 in row 1 arrive as (1,1), (3,1), (1,2) and are posted as (1,1),
        // (1,2), (3,1).
        listener.DrainCachedWarnings(truncations);
    }
    // Posted in the order the cells were converted: row by row, then column.
    std::stable_sort(truncations.begin(), truncations.end(),
                     [](const DiagManager::CellCoordinate& in_left, const DiagManager::CellCoordinate& in_right) {
                         return in_left.m_row < in_right.m_row;
                     });
    if (!truncations.empty())
    {
        m_diagManager->PostTruncationWarnings(truncations.data(), truncations.size());
    }
    tolva_uint64 errorRows = 0;
    bool hasInfo = false;
    for (tolva_uint64 i = 0; i < in_fetched; ++i)
    {
        errorRows += (SQL_ROW_ERROR == statuses[i]) ? 1 : 0;
        // Failed rows count as information too, so a mix of good and failed rows ends in
        // SQL_SUCCESS_WITH_INFO.
        hasInfo = hasInfo || (SQL_ROW_SUCCESS != statuses[i]);
    }
    if (errorRows == in_fetched)
    {
        return SQL_ERROR;
    }
    return hasInfo ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// Positioning comes before the limit because skipped rows count against it: SkipRows moves
// m_currentRow, from which the rows already used up are worked out.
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
    // Sets the flag without clearing it otherwise, so a rebuild still pending from an earlier
    // fetch is not lost when the bindings are unchanged.
    if (CheckBoundColumns(in_ard))
    {
        m_bulkRebuild = true;
    }
    tolva_uint64 rowsetSize = in_rowsetSize;
    if (0 != m_rowLimit)
    {
        // With m_currentRow 11 and ten rows, 20 rows are used up, and a limit of 25 cuts a rowset
        // of 10 to 5. The test for a reached limit comes first, so the unsigned subtraction after
        // it cannot wrap.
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
    // Has to precede FetchBulk, whose processors take their addresses from the same records
    // through the AtOffset getters.
    in_ard.CaptureBindOffset();
    AddressBoundRecords(1);
    SQLRETURN bulkResult = SQL_SUCCESS;
    if (FetchBulk(rowsetSize, in_rowsetSize, out_rowStatus, out_rowsFetched, bulkResult))
    {
        EmptyGetDataPermissions();
        return bulkResult;
    }
    CreateConverters();
    // A rowset that ended in an exception, such as InvalidRowStatus below, may have left cells in
    // the buffer; they must not be posted with this one.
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
            // With 5 rows asked for and the end met at i = 4, this gives 5 - 4 + 1 = 2, so 3 rows
            // count as fetched.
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
    // A short rowset has already set AFTER_RESULT_SET, which must survive so that the next plain
    // fetch returns SQL_NO_DATA.
    if (AFTER_RESULT_SET != m_location)
    {
        m_location = IN_RESULT_SET;
    }
    m_currentRow += m_lastRowsetSize;
    m_lastRowsetSize = fetched;
    if (0 != errorRows)
    {
        // Missing rows do not count as successes: with 5 rows asked for, 3 failed and 2 missing, 3
        // + 2 = 5 gives SQL_ERROR. One good row among them makes it SQL_SUCCESS_WITH_INFO.
        return (errorRows + noRows == rowsetSize) ? SQL_ERROR : SQL_SUCCESS_WITH_INFO;
    }
    return hasWarning ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

} // namespace ODBC
} // namespace Tolva
