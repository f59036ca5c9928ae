// The base of the data store's result sets: the names, the columns, the MongoDB cursor.
#include "DataStore/DataEngine/MDBaseTable.h"

#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/DataEngine/MDValueConverter.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace DocODBC {

namespace {

const char* const BASE_TABLE_CLASS = "MDBaseTable";

} // namespace

// The initialisers run in declaration order, and m_origins needs it: it reads both m_columns and
// m_tableName, so those two must stay declared before it in the header. The columns are detached
// from io_columns at once, and the caller's pointer must not be used for them afterwards.
MDBaseTable::MDBaseTable(const MDSettings& in_settings, MDClient& in_client,
                         const Support::tolva_wstring& in_catalogName, const Support::tolva_wstring& in_tableName,
                         Support::AutoPtr<DSI::DSIResultSetColumns>& io_columns, Support::ILogger* in_logger,
                         Support::IWarningListener* in_listener)
    : m_settings(in_settings),
      m_client(in_client),
      m_columns(io_columns.Detach()),
      m_logger(in_logger),
      m_listener(in_listener),
      m_catalogName(in_catalogName),
      m_tableName(in_tableName),
      m_origins(m_columns.Get(), m_tableName),
      m_cursor(nullptr),
      m_doubleBuffer(nullptr),
      m_currentBuffer(nullptr),
      m_cursorDocument(nullptr),
      m_hasPeeked(false),
      m_exhausted(false),
      m_sourceDocument(nullptr),
      m_projected(false)
{
    MD_LOG_ENTRANCE(m_logger, BASE_TABLE_CLASS, "MDBaseTable");
    // A result without columns gets an empty size table. Otherwise the sizes are read once here,
    // indexed by column, and every converter made below works from this copy.
    const tolva_uint16 count = m_columns.IsNull() ? 0 : m_columns->GetColumnCount();
    m_columnSizes.reserve(count);
    for (tolva_uint16 column = 0; column < count; ++column)
    {
        m_columnSizes.push_back(m_columns->GetColumn(column)->GetColumnSize());
    }
}

bool MDBaseTable::ConvertData(tolva_uint16 in_column, const bson_value_t* in_value, Support::SqlData* io_data,
                              tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    // Once per cell: no entrance log here.
    return MDValueConverter(m_origins, m_columnSizes, m_listener, &m_warnedColumns, m_sourceDocument)
        .Convert(in_column, in_value, io_data, in_offset, in_maxSize);
}

bool MDBaseTable::WarnOfRowValues()
{
    // After ForgetWarnedColumns clears m_rowWarningsDone the check runs again for the next
    // execution.
    if ((nullptr == m_listener) || m_rowWarningsDone || m_columns.IsNull())
    {
        return true;
    }
    const tolva_uint16 count = m_columns->GetColumnCount();
    // The holders survive the end of an execution, since they depend on the column types alone. A
    // slot left null marks a column that is not checked at the move.
    if (!m_rowChecksMade)
    {
        Support::SqlDataFactory factory;
        m_rowCheckHolders.resize(count);
        for (tolva_uint16 column = 0; column < count; ++column)
        {
            Support::SqlTypeMetadata* type = m_columns->GetColumn(column)->GetMetadata();
            if ((nullptr != type) && MDValueConverter::IsReadInPieces(*type))
            {
                m_rowCheckHolders[column].reset(factory.CreateNewSqlData(type));
            }
        }
        m_rowChecksMade = true;
    }
    // The current document is taken here, so NewSourceRow or SetSourceDocument must have run for
    // this row first.
    MDValueConverter converter(m_origins, m_columnSizes, m_listener, &m_warnedColumns, m_sourceDocument);
    bool done = true;
    for (tolva_uint16 column = 0; column < count; ++column)
    {
        Support::SqlData* holder = m_rowCheckHolders[column].get();
        if (nullptr == holder)
        {
            continue;
        }
        // m_warnedColumns is emptied between executions and may be shorter than the column count;
        // a column beyond its end has had no warning.
        const tolva_uint8 warned = (column < m_warnedColumns.size()) ? m_warnedColumns[column] : 0;
        const bool exact = (Support::TDW_SQL_NUMERIC == holder->GetMetadata()->GetTDWType()) ||
                           (Support::TDW_SQL_DECIMAL == holder->GetMetadata()->GetTDWType());
        // An exact number is never cut.
        const tolva_uint8 all = exact ? MDValueConverter::WARNED_READ_AS_NULL
                                      : (MDValueConverter::WARNED_READ_AS_NULL | MDValueConverter::WARNED_TRUNCATED);
        // Both bits are needed to drop a text column: one warned only of a cut value still has to
        // be checked for values read as NULL. An exact number is dropped after its NULL warning
        // alone.
        if (all == (warned & all))
        {
            continue;
        }
        // Set before the value is looked at, because a harmless value in this row says nothing
        // about later rows. With no checked column at all, done stays true and the first row ends
        // the checks.
        done = false;
        const bson_value_t* value = CellValue(column);
        if (!converter.MayWarnOnce(column, value, *holder->GetMetadata()))
        {
            continue;
        }
        try
        {
            // The converted value is discarded; the call is made for the warning it may raise and
            // record.
            converter.Convert(column, value, holder, 0, DSI::RETRIEVE_ALL_DATA);
        }
        catch (const Support::ErrorException&)
        {
            // The cell's own read fails the same way.
        }
    }
    m_rowWarningsDone = done;
    return true;
}

bool MDBaseTable::PrepareDirectCells(tolva_uint16 in_column, const Support::SqlTypeMetadata& in_type)
{
    if (m_columns.IsNull() || (in_column >= m_columns->GetColumnCount()) ||
        !MDValueConverter::TakesDirect(in_type.GetTDWType()))
    {
        return false;
    }
    // One converter serves the direct readers of all columns and outlives the row, so it is made
    // without a document; ConvertDirectCell passes the current one with each cell.
    if (nullptr == m_directConverter)
    {
        m_directConverter.reset(new MDValueConverter(m_origins, m_columnSizes, m_listener, &m_warnedColumns));
    }
    if (m_directTypes.size() <= in_column)
    {
        // Asking first for column 4 gives five entries, the other four null until their own
        // readers are made.
        m_directTypes.resize(static_cast<std::size_t>(in_column) + 1, nullptr);
    }
    // Only the address is kept, so in_type must live as long as cells are read through the reader.
    // A second request for the same column replaces the type for earlier readers too.
    m_directTypes[in_column] = &in_type;
    return true;
}

bool MDBaseTable::ConvertDirectCell(tolva_uint16 in_column, const bson_value_t* in_value, DSI::DirectCell& out_cell)
{
    // Needs an earlier PrepareDirectCells that answered true for this column, which made the
    // converter and stored the type; neither is checked here, once per cell.
    return m_directConverter->ConvertDirect(in_column, in_value, *m_directTypes[in_column], m_sourceDocument, out_cell,
                                            m_directScratch);
}

MDBaseTable::~MDBaseTable()
{
    // The worker has to be stopped before the members go, as it fills the buffers and reads the
    // cursor they hold.
    ReleaseCursor();
}

bool MDBaseTable::HasRowCount()
{
    MD_LOG_ENTRANCE(m_logger, BASE_TABLE_CLASS, "HasRowCount");
    return false;
}

tolva_unsigned_native MDBaseTable::GetRowCount()
{
    MD_LOG_ENTRANCE(m_logger, BASE_TABLE_CLASS, "GetRowCount");
    return static_cast<tolva_unsigned_native>(-1);
}

DSI::IColumns* MDBaseTable::GetSelectColumns()
{
    MD_LOG_ENTRANCE(m_logger, BASE_TABLE_CLASS, "GetSelectColumns");
    // The result set keeps ownership; the pointer is valid only while it lives.
    return m_columns.Get();
}

void MDBaseTable::GetCatalogName(Support::tolva_wstring& out_name)
{
    MD_LOG_ENTRANCE(m_logger, BASE_TABLE_CLASS, "GetCatalogName");
    out_name = m_catalogName;
}

void MDBaseTable::GetSchemaName(Support::tolva_wstring& out_name)
{
    MD_LOG_ENTRANCE(m_logger, BASE_TABLE_CLASS, "GetSchemaName");
    out_name = Support::tolva_wstring::Empty();
}

void MDBaseTable::GetTableName(Support::tolva_wstring& out_name)
{
    MD_LOG_ENTRANCE(m_logger, BASE_TABLE_CLASS, "GetTableName");
    out_name = m_tableName;
}

tolva_uint16 MDBaseTable::GetColumnCount() const
{
    MD_LOG_ENTRANCE(m_logger, BASE_TABLE_CLASS, "GetColumnCount");
    return m_columns.IsNull() ? 0 : m_columns->GetColumnCount();
}

bool MDBaseTable::HasProjectionMap() const
{
    MD_LOG_ENTRANCE(m_logger, BASE_TABLE_CLASS, "HasProjectionMap");
    return false;
}

bool MDBaseTable::CanFilterOn(tolva_uint16) const
{
    return true;
}

MDFilter MDBaseTable::TakeFilter()
{
    MD_LOG_ENTRANCE(m_logger, BASE_TABLE_CLASS, "TakeFilter");
    // A derived class that holds a filter to give away must override this; MDAggregationResult
    // does not, so the call throws there.
    SETHROW_INVALID_OPR("DataEngine/MDBaseTable", "TakeFilter");
}

bool MDBaseTable::PipelineKeepsEveryRow()
{
    return true;
}

MDFilter MDBaseTable::CopyFilter() const
{
    MD_LOG_ENTRANCE(m_logger, BASE_TABLE_CLASS, "CopyFilter");
    SETHROW_INVALID_OPR("DataEngine/MDBaseTable", "CopyFilter");
}

bool MDBaseTable::IsAggregationResult() const
{
    MD_LOG_ENTRANCE(m_logger, BASE_TABLE_CLASS, "IsAggregationResult");
    return false;
}

bool MDBaseTable::GetBatchSizeOption(tolva_int64& out_batchSize) const
{
    // Written even when the answer is false: a setting of 0 gives 0 and false, one of 500 gives
    // 500 and true. The caller must go by the answer, not the value.
    out_batchSize = static_cast<tolva_int64>(m_settings.m_batchSize);
    return 0 != m_settings.m_batchSize;
}

} // namespace DocODBC
} // namespace Tolva
