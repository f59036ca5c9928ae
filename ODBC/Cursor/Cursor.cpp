// The base of the statement's cursor over a DSI result: the column bookkeeping.
#include "ODBC/Cursor/Cursor.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IConnection.h"
#include "DSI/IResult.h"
#include "DSI/IStatement.h"
#include "DSI/ODBCSemantics.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/DataWarningOrError.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/Statement/Statement.h"
#include "Support/ILogger.h"
#include "Support/LogHelpers.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Keeps, for each result column, what the application has bound to it and the converter that
// writes it, so that fetching repeats no set-up while the bindings stand. CheckBoundColumns
// compares the application row descriptor with the cached records, CreateConverters rebuilds what
// changed, AddressBoundRecords sets the records to the rowset, and FetchRow converts one row. They
// depend on that order: FetchRow relies on a converter for each cached record. The caches are
// sized here from the result's select columns, and the destructor closes the result's cursor.
Cursor::Cursor(Statement& in_statement, DSI::IResult* in_result, DiagManager* in_diagManager, bool in_useBookmarks,
               bool in_restrictedOrder)
    : m_statement(in_statement), m_result(in_result), m_diagManager(in_diagManager),
      m_connection(*in_statement.GetDSIStatement()->GetParentConnection()), m_columnCount(0), m_highestBoundRecord(0),
      m_location(BEFORE_RESULT_SET), m_useBookmarks(in_useBookmarks), m_restrictedOrder(in_restrictedOrder),
      m_typeConversionInfo(m_connection.GetTypeConversionInfo()), m_cDataPool(m_connection.GetSqlCDataPool()),
      m_semantics(Driver::GetDriverUnchecked()->GetODBCSemantics()),
      m_hasGetDataPreHook((nullptr == m_semantics) || m_semantics->HasSqlGetDataPreHook()),
      m_hasArdSnapshot(false), m_ardIdentity(), m_ardChangeCounter(0), m_lastGetDataColumn(0), m_inOrder(true),
      m_getDataOnThisRow(false), m_boundColumnsValidatedForFetch(false), m_convertersStale(true)
{
    // Without columns m_columnCount stays 0, so the loops over columns do nothing and FetchRow
    // reports success without converting.
    DSI::IColumns* columns = m_result->GetSelectColumns();
    if (nullptr == columns)
    {
        TOLVA_LOG_AND_TR4CE(in_statement.GetLog(), Impl::LOG_AND_TR4CE_WARNING, LOG_WARNING, "Tolva::ODBC", "Cursor",
                            "Cursor", "%s",
                            "Treating the result set as a row count because no columns have been returned.");
    }
    else
    {
        m_columnCount = columns->GetColumnCount();
    }
    m_columns.reserve(m_columnCount);
    for (tolva_uint16 i = 0; i < m_columnCount; ++i)
    {
        SqlTypeMetadata* metadata = columns->GetColumn(i)->GetMetadata();
        m_columns.push_back({metadata, metadata->GetSqlType(), metadata->IsCharacterOrBinaryType()});
    }
    // Record caches are indexed by ODBC column number, which starts at 1: three columns need four
    // slots. m_columns and the result count from 0, hence the i - 1 further down.
    m_recordCaches.resize(static_cast<size_t>(m_columnCount) + 1);
    m_getDataCaches.resize(m_columnCount);
}

Cursor::~Cursor()
{
    // An exception leaving a destructor would end the process, so a failed close becomes a
    // diagnostic: a warning for an ErrorException, a general error for anything else.
    try
    {
        m_result->CloseCursor();
    }
    catch (const ErrorException& e)
    {
        m_diagManager->PostWarning(e, e.GetStateKey());
    }
    catch (...)
    {
        m_diagManager->PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("GenErr"), -1, -1);
    }
    for (GetDataCache& cache : m_getDataCaches)
    {
        // The converters go before the data object is given back, as the pool belongs to the
        // connection and may hand it out again.
        cache.m_multipart = nullptr;
        cache.m_fixedWidth = nullptr;
        if (!cache.m_data.IsNull())
        {
            m_cDataPool.Release(cache.m_data);
        }
    }
}

SQLRETURN Cursor::FetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, tolva_uint64 in_rowsetSize,
                              AppDescriptor& in_ard, SQLUSMALLINT* out_rowStatus, SQLULEN* out_rowsFetched)
{
    const SQLRETURN result = DoFetchRowset(in_orientation, in_offset, in_rowsetSize, in_ard, out_rowStatus,
                                           out_rowsFetched);
    // SQLGetData progress belongs to one row position, so a new rowset starts with no column read.
    m_getDataOnThisRow = false;
    m_lastGetDataColumn = 0;
    return result;
}

void Cursor::CheckForIllegalConversion(SQLSMALLINT in_sqlType, SQLSMALLINT in_cType, tolva_uint16 in_column)
{
    if (!m_typeConversionInfo.CanConvertSqlToC(in_sqlType, in_cType))
    {
        TOLVA_THROW(ErrorException(DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, ODBC_ERROR,
                                   tolva_wstring("DataConvNotSupported"), 0, in_column));
    }
}

bool Cursor::CheckBoundColumns(AppDescriptor& in_ard)
{
    // A first call or another descriptor forces a full pass; otherwise the change counters tell
    // which records to check again.
    const bool full = !m_hasArdSnapshot || (in_ard.GetIdentity() != m_ardIdentity);
    if (!full && m_boundColumnsValidatedForFetch && (in_ard.GetChangeCounter() == m_ardChangeCounter))
    {
        // Nothing changed: the permissions (and the result's needed
        // columns) stand unless a rowset emptied them.
        if (m_getDataPermissions.empty())
        {
            ComputeGetDataPermissions();
        }
        return false;
    }
    // Stays false if a conversion check below throws, so the next fetch cannot take the short way
    // out above with an unchecked binding.
    m_boundColumnsValidatedForFetch = false;
    bool changed = false;
    tolva_uint16 highest = 0;
    for (tolva_uint16 i = 1; i <= m_columnCount; ++i)
    {
        RecordCache& entry = m_recordCaches[i];
        if (full)
        {
            // Dropping the record hides from the unbinding branch below that the column was bound,
            // so the change is noted first.
            entry.m_changed = entry.m_changed || (nullptr != entry.m_record);
            entry.m_record = nullptr;
            entry.m_data = nullptr;
            entry.m_seen = false;
        }
        AppDescriptorRecord* record = in_ard.FindRecord(static_cast<SQLSMALLINT>(i));
        if ((nullptr != record) && (nullptr != record->GetDataPtr()))
        {
            const tolva_uint64 counter = in_ard.GetRecordChangeCounter(i);
            if ((entry.m_record != record) || !entry.m_seen || (entry.m_changeCounter != counter))
            {
                // Checked before the entry is updated: a refused binding stays unrecorded and is
                // refused again on the next call.
                CheckForIllegalConversion(m_columns[i - 1].m_sqlType, record->GetConciseType(), i);
                entry.m_record = record;
                entry.m_data = &record->GetData();
                entry.m_changeCounter = counter;
                entry.m_seen = true;
                entry.m_changed = true;
            }
            // Gaps are allowed: with columns 2 and 5 bound this ends as 5, and FetchRow skips 1, 3
            // and 4 for want of a record.
            highest = i;
        }
        else if (nullptr != entry.m_record)
        {
            entry.m_record = nullptr;
            entry.m_data = nullptr;
            entry.m_seen = false;
            entry.m_changed = true;
        }
        // Also picks up a change left by an earlier call that threw or whose converters were not
        // yet made.
        changed = changed || entry.m_changed;
        if (!m_restrictedOrder)
        {
            // SQLGetData may ask for any column here, so none may be left out.
            m_result->SetDataNeeded(static_cast<tolva_uint16>(i - 1), true);
        }
    }
    m_highestBoundRecord = highest;
    ComputeGetDataPermissions();
    if (full)
    {
        m_hasArdSnapshot = true;
        m_ardIdentity = in_ard.GetIdentity();
        for (GetDataCache& cache : m_getDataCaches)
        {
            cache.m_initialized = false;
            cache.m_usesArd = false;
        }
    }
    m_ardChangeCounter = in_ard.GetChangeCounter();
    m_boundColumnsValidatedForFetch = true;
    m_convertersStale = m_convertersStale || changed;
    return changed;
}

// Fills one flag per column number, with slot 0 for the bookmark. In restricted order SQLGetData
// may only read past the last bound column: with 5 columns and column 2 bound, the flags are 0 0 0
// 1 1 1. The result is then told that column 1, neither bound nor readable, is not needed.
void Cursor::ComputeGetDataPermissions()
{
    m_getDataPermissions.assign(static_cast<size_t>(m_columnCount) + 1, 1);
    if (!m_restrictedOrder)
    {
        m_getDataPermissions[0] = m_useBookmarks ? 1 : 0;
        return;
    }
    for (tolva_uint16 i = 1; i <= m_highestBoundRecord; ++i)
    {
        m_getDataPermissions[i] = 0;
    }
    m_getDataPermissions[0] = (m_useBookmarks && (0 == m_highestBoundRecord)) ? 1 : 0;
    for (tolva_uint16 i = 1; i <= m_columnCount; ++i)
    {
        m_result->SetDataNeeded(static_cast<tolva_uint16>(i - 1),
                                (0 != m_getDataPermissions[i]) || (nullptr != m_recordCaches[i].m_record));
    }
}

// SQL_C_DEFAULT counts because CreateConverters asks this just for character or binary columns and
// resolves the default afterwards.
bool Cursor::IsTextualCType(SQLSMALLINT in_cType) const
{
    return (SQL_C_CHAR == in_cType) || (SQL_C_WCHAR == in_cType) || (SQL_C_BINARY == in_cType) ||
           (SQL_C_DEFAULT == in_cType);
}

// The default C type follows from the column's type, so in_column must be a real column from 1 up;
// 0 would index before m_columns.
SQLSMALLINT Cursor::ResolveDefaultCType(tolva_uint16 in_column, SQLSMALLINT in_cType) const
{
    if (SQL_C_DEFAULT != in_cType)
    {
        return in_cType;
    }
    return TypeConversionInfo::GetSqlTypeForTDWType(
        TypeConversionInfo::GetCDefaultType(m_columns[in_column - 1].m_metadata->GetTDWType()));
}

// Leaves each bound column with one way out: a direct writer, a multipart converter or a
// fixed-width converter. Direct output is tried first; a converter that still suits the column is
// kept and merely given its new target.
void Cursor::CreateConverters()
{
    // The converters are chosen once per binding, not per fetch.
    if (!m_convertersStale)
    {
        return;
    }
    m_convertersStale = false;
    for (tolva_uint16 i = 1; i <= m_columnCount; ++i)
    {
        RecordCache& entry = m_recordCaches[i];
        if (nullptr == entry.m_data)
        {
            // Unbound columns give up their converters, which would otherwise keep pointing at
            // data of a removed binding.
            entry.m_multipart = nullptr;
            entry.m_fixedWidth = nullptr;
            entry.m_direct = DirectOutput();
            continue;
        }
        if (entry.m_changed || (!entry.m_direct.IsChosen() && entry.m_multipart.IsNull() && entry.m_fixedWidth.IsNull()))
        {
            entry.m_direct = ChooseDirectOutput(i, *entry.m_data, true);
        }
        if (entry.m_direct.IsChosen())
        {
            entry.m_multipart = nullptr;
            entry.m_fixedWidth = nullptr;
            entry.m_changed = false;
            continue;
        }
        const SQLSMALLINT cType = entry.m_data->GetMetadata()->GetSqlCType();
        if (m_columns[i - 1].m_isCharOrBinary && IsTextualCType(cType))
        {
            bool refresh = entry.m_changed;
            if (entry.m_multipart.IsNull())
            {
                entry.m_multipart = OutputDataMultipartConverter::MakeNewResultSetMultipartConverter(
                    m_connection, m_diagManager, i, *m_result, true);
                entry.m_fixedWidth = nullptr;
                refresh = true;
            }
            if (refresh)
            {
                const SQLSMALLINT resolved = ResolveDefaultCType(i, cType);
                OutputDataMultipartStrategy* strategy = entry.m_multipart->GetStrategy();
                if ((nullptr == strategy) || (strategy->GetCType() != resolved))
                {
                    entry.m_multipart->InitializeStrategy(resolved);
                }
                entry.m_multipart->GetStrategy()->SetTarget(entry.m_data);
            }
        }
        else
        {
            bool refresh = entry.m_changed;
            if (entry.m_fixedWidth.IsNull())
            {
                entry.m_fixedWidth = OutputDataFixedWidthConverter::MakeNewResultSetFixedWidthConverter(
                    m_connection, m_diagManager, static_cast<tolva_uint16>(i - 1), *m_result);
                // FetchRow tests m_multipart first, so a leftover one would be used instead of the
                // new converter.
                entry.m_multipart = nullptr;
                refresh = true;
            }
            if (refresh)
            {
                entry.m_fixedWidth->SetTarget(*entry.m_data, true);
            }
        }
        entry.m_changed = false;
    }
}

// Must run before the rowset's first FetchRow, which then moves each bound record on to its own
// row.
void Cursor::AddressBoundRecords(tolva_uint64 in_row)
{
    for (tolva_uint16 i = 1; i <= m_highestBoundRecord; ++i)
    {
        if (nullptr != m_recordCaches[i].m_record)
        {
            m_recordCaches[i].m_record->SetOffset(in_row);
        }
    }
}

// One column's failure does not stop the row: the others are still converted, and each problem
// gets its own diagnostic. An error outranks a warning, so truncation in column 1 and a failure in
// column 3 give SQL_ROW_ERROR, with column 4 written all the same.
SQLUSMALLINT Cursor::FetchRow(tolva_uint64 in_rowInRowset)
{
    if (0 == m_highestBoundRecord)
    {
        return SQL_ROW_SUCCESS;
    }
    bool isError = false;
    bool hasWarning = false;
    const tolva_signed_native row = static_cast<tolva_signed_native>(in_rowInRowset);
    for (tolva_uint16 i = 1; i <= m_highestBoundRecord; ++i)
    {
        RecordCache& entry = m_recordCaches[i];
        AppDescriptorRecord* record = entry.m_record;
        if (nullptr == record)
        {
            continue;
        }
        // The strides were taken for the rowset (AddressBoundRecords).
        record->MoveToRow(in_rowInRowset);
        SQLLEN* length = record->GetOctetLengthAtOffset();
        SQLLEN* indicator = record->GetIndicatorAtOffset();
        try
        {
            int outcome = CONVERTER_OUTPUT_DONE;
            if (entry.m_direct.IsChosen())
            {
                outcome = entry.m_direct.m_write(*this, entry.m_direct, *entry.m_data, i, row, length, indicator);
            }
            else if (!entry.m_multipart.IsNull())
            {
                // The converter serves row after row, so what it remembers of the previous value
                // has to go first.
                entry.m_multipart->ResetForNewValue();
                outcome = entry.m_multipart->Convert(length, indicator, row);
            }
            else
            {
                outcome = entry.m_fixedWidth->ConvertFixedWidthType(length, indicator, row);
            }
            // The value is NULL and the application gave no indicator to say so, which ODBC treats
            // as an error (SQLSTATE 22002).
            if (CONVERTER_OUTPUT_NULL_WITHOUT_INDICATOR == outcome)
            {
                m_diagManager->PostDataWarningOrError(DataWarningOrError(
                    true, DIAG_INDICATOR_VAR_NOT_SUPPLIED, tolva_wstring("NullIndPtrNotSupplied"), row, i));
                isError = true;
            }
            else if (CONVERTER_OUTPUT_TRUNCATED == outcome)
            {
                OnTruncation(in_rowInRowset, i);
                hasWarning = true;
            }
        }
        catch (...)
        {
            ErrorException failure = ErrorException::GetCurrentExceptionAsErrorException(0);
            failure.SetColumnNumber(i, true);
            failure.SetRowNumber(row, true);
            m_diagManager->PostError(failure);
            isError = true;
        }
    }
    if (isError)
    {
        return SQL_ROW_ERROR;
    }
    return hasWarning ? SQL_ROW_SUCCESS_WITH_INFO : SQL_ROW_SUCCESS;
}

} // namespace ODBC
} // namespace Tolva
