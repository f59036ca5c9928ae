// The result set of one table: a collection, or a virtual table of an array inside its documents.
#include "DataStore/DataEngine/MDTable.h"

#include "DataStore/API/MDClient.h"
#include "DataStore/API/MDPipelineSupport.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/DataEngine/MDSourceName.h"
#include "DataStore/DataEngine/Passdown/MDBSONBuilder.h"
#include "DataStore/DataEngine/Passdown/MDValueTypeProbe.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <cstddef>

namespace Tolva {
namespace DocODBC {

// A table is made at every prepare: an over-aligned one (a bson_t member
// brings 128) would take the allocator's slow aligned path each time.
static_assert(alignof(MDTable) <= alignof(std::max_align_t), "MDTable must not be over-aligned");

namespace {

const char* const TABLE_CLASS = "MDTable";

} // namespace

MDTable::MDTable(const MDSettings& in_settings, MDClient& in_client, const Support::tolva_wstring& in_tableName,
                 Support::AutoPtr<DSI::DSIResultSetColumns>& io_columns, const MDTableMetadata& in_tableMetadata,
                 Support::ILogger* in_logger, Support::IWarningListener* in_listener)
    : MDTable(in_settings, in_client, in_tableName, io_columns, std::make_shared<const MDTableMetadata>(in_tableMetadata),
              in_logger, in_listener)
{
}

MDTable::MDTable(const MDSettings& in_settings, MDClient& in_client, const Support::tolva_wstring& in_tableName,
                 Support::AutoPtr<DSI::DSIResultSetColumns>& io_columns,
                 std::shared_ptr<const MDTableMetadata> in_tableMetadata, Support::ILogger* in_logger,
                 Support::IWarningListener* in_listener)
    : MDBaseTable(in_settings, in_client, Support::tolva_wstring::CreateFromUTF8(in_tableMetadata->m_catalogName),
                  in_tableName, io_columns, in_logger, in_listener),
      m_metadata(std::move(in_tableMetadata)),
      m_walk(in_logger, m_metadata->m_isBasaltTable, in_settings.m_enableRelaxedExtendedJson,
             in_settings.m_enableIdxIndicatorForEmptyVT, in_settings.m_enableIdxIndicatorForNullVT),
      m_started(false),
      m_finished(false)
{
    if (nullptr == in_logger)
    {
        Support::TDWValueSupport::ThrowInvalidArgument("DataEngine/MDTable", __LINE__);
    }
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "MDTable");
    m_metadata->MapColumns(m_columnMap);
}

MDTable::~MDTable()
{
    ReleaseCursor();
}

const MDColumnMetadata& MDTable::ColumnMetadata(tolva_uint16 in_column) const
{
    return m_metadata->m_columns[m_columnMap.at(in_column)];
}

bool MDTable::RetrieveData(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                           tolva_signed_native in_maxSize)
{
    return ConvertData(in_column, CellValue(in_column), io_data, in_offset, in_maxSize);
}

std::string MDTable::GetColumnType(tolva_uint16 in_column) const
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "GetColumnType");
    return ColumnMetadata(in_column).m_columnType;
}

tolva_uint16 MDTable::GetOriginalColIndex(tolva_uint16 in_column) const
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "GetOriginalColIndex");
    return in_column;
}

void MDTable::GetSourceName(tolva_uint16 in_column, std::string& out_sourceName) const
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "GetSourceName");
    out_sourceName = ColumnMetadata(in_column).m_sourceName;
}

KeyType::Value MDTable::GetKeyType(tolva_uint16 in_column) const
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "GetKeyType");
    return static_cast<KeyType::Value>(ColumnMetadata(in_column).m_keyType);
}

bool MDTable::GetTableMetadata(MDTableMetadata& out_metadata) const
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "GetTableMetadata");
    out_metadata = *m_metadata;
    return true;
}

void MDTable::SetFilter(const MDFilter& in_filter)
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "SetFilter");
    m_filter = in_filter;
}

MDFilter MDTable::TakeFilter()
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "TakeFilter");
    MDFilter filter = m_filter;
    m_filter = MDFilter();
    return filter;
}

MDFilter MDTable::CopyFilter() const
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "CopyFilter");
    return m_filter;
}

void MDTable::CopyFilterFrom(const MDTable& in_source)
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "CopyFilterFrom");
    m_filter = in_source.m_filter;
    m_filterPass = in_source.m_filterPass;
}

void MDTable::AddFilter(const MDFilter& in_filter)
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "AddFilter");
    m_filter = MDFilter::And({m_filter, in_filter});
}

bool MDTable::StartFilterPassdown(tolva_uint64 in_pass)
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "StartFilterPassdown");
    if (in_pass != m_filterPass)
    {
        m_filter = MDFilter();
    }
    m_filterPass = in_pass;
    return true;
}

bool MDTable::SupportsAggregationPipeline() const
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "SupportsAggregationPipeline");
    if (!m_metadata->IsVirtual())
    {
        return m_metadata->m_parent.empty();
    }
    // An array of the collection's documents, one level down, read the way
    // "$unwind" reads it (a legacy schema reads no value that is no array).
    const std::string& array = m_metadata->m_sourceField;
    return !m_metadata->m_isBasaltTable && !array.empty() && (std::string::npos == array.find_first_of("*$")) &&
           ('.' != array.front()) && ('.' != array.back());
}

void MDTable::GetAggregationPipeline(std::vector<MDFilter>& io_stages)
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "GetAggregationPipeline");
    if (!m_filter.IsNull())
    {
        io_stages.push_back(MDFilter::Wrap("$match", m_filter));
    }
    if (m_metadata->IsVirtual())
    {
        AppendUnwind(io_stages);
    }
}

bool MDTable::UnwindKeepsNulls()
{
    return m_client.TakesPipeline(MDPipelineSupport::UNWIND_OPTIONS, m_metadata->m_catalogName);
}

bool MDTable::PipelineKeepsEveryRow()
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "PipelineKeepsEveryRow");
    if (!m_metadata->IsVirtual() || UnwindKeepsNulls())
    {
        return true;
    }
    // The documents of the filter whose array is null (no array, so no
    // element is null either) or, where empty arrays show, empty.
    const std::string& array = m_metadata->m_sourceField;
    MDBsonHolder dropped(bson_new());
    {
        MDBSONBuilder::SubArray either(dropped.Get(), "$or");
        {
            MDBSONBuilder::SubDocument isNull(either);
            MDBSONBuilder::SubDocument field(isNull.Get(), array);
            bson_append_int32(field.Get(), "$type", -1, 10);
            MDBSONBuilder::SubDocument negation(field.Get(), "$not");
            bson_append_int32(negation.Get(), "$type", -1, 4);
        }
        if (m_settings.m_enableIdxIndicatorForEmptyVT)
        {
            MDBSONBuilder::SubDocument isEmpty(either);
            MDBSONBuilder::SubDocument field(isEmpty.Get(), array);
            bson_append_int32(field.Get(), "$size", -1, 0);
        }
    }
    std::vector<MDFilter> stages;
    if (!m_filter.IsNull())
    {
        stages.push_back(MDFilter::Wrap("$match", m_filter));
    }
    MDBsonHolder match(bson_new());
    bson_append_document(match.Get(), "$match", -1, dropped.Get());
    stages.push_back(MDFilter::Fixed(std::move(match)));
    std::vector<MDBsonHolder> rendered;
    for (const MDFilter& stage : stages)
    {
        rendered.push_back(stage.Render());
    }
    const bool found = MDValueTypeProbe::FindsDocument(m_client, m_metadata->m_catalogName, m_metadata->m_sourceName,
                                                       rendered, m_logger);
    if (found)
    {
        MD_LOG_DEBUG(m_logger, TABLE_CLASS, "PipelineKeepsEveryRow",
                     "The server unwinds '%s' only in the plain form, which drops the null or empty arrays "
                     "of '%s': the engine reads the rows",
                     array.c_str(), m_metadata->m_sourceName.c_str());
    }
    return !found;
}

void MDTable::AppendUnwind(std::vector<MDFilter>& io_stages)
{
    // The walk gives a row per element of an array, one for a value that is
    // no array (null included), none for a missing field and, unless empty
    // arrays are to show, none for an empty one. "$unwind" keeping nulls and
    // empty arrays does the same after this "$match".
    const std::string& array = m_metadata->m_sourceField;
    MDBsonHolder match(bson_new());
    {
        MDBSONBuilder::SubDocument body(match.Get(), "$match");
        if (m_settings.m_enableIdxIndicatorForEmptyVT)
        {
            MDBSONBuilder::SubDocument field(body.Get(), array);
            bson_append_bool(field.Get(), "$exists", -1, true);
        }
        else
        {
            MDBSONBuilder::SubArray either(body.Get(), "$or");
            {
                MDBSONBuilder::SubDocument notArray(either);
                MDBSONBuilder::SubDocument field(notArray.Get(), array);
                bson_append_bool(field.Get(), "$exists", -1, true);
                MDBSONBuilder::SubDocument negation(field.Get(), "$not");
                bson_append_int32(negation.Get(), "$type", -1, 4);
            }
            {
                MDBSONBuilder::SubDocument nonEmpty(either);
                MDBSONBuilder::SubDocument field(nonEmpty.Get(), array + ".0");
                bson_append_bool(field.Get(), "$exists", -1, true);
            }
        }
    }
    io_stages.push_back(MDFilter::Fixed(std::move(match)));
    // A server without the options gets the plain form, which keeps no
    // null or empty array (PipelineKeepsEveryRow).
    MDBsonHolder unwind(bson_new());
    const std::string path = "$" + array;
    if (!UnwindKeepsNulls())
    {
        bson_append_utf8(unwind.Get(), "$unwind", -1, path.c_str(), -1);
        io_stages.push_back(MDFilter::Fixed(std::move(unwind)));
        return;
    }
    {
        MDBSONBuilder::SubDocument body(unwind.Get(), "$unwind");
        bson_append_utf8(body.Get(), "path", -1, path.c_str(), -1);
        bson_append_bool(body.Get(), "preserveNullAndEmptyArrays", -1, true);
    }
    io_stages.push_back(MDFilter::Fixed(std::move(unwind)));
}

bool MDTable::IsAggregationResult() const
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "IsAggregationResult");
    return false;
}

bool MDTable::IsColumnRequested(tolva_uint16) const
{
    return false;
}

void MDTable::InitCursor()
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "InitCursor");
    Support::tolva_wstring tableName;
    GetTableName(tableName);
    const tolva_uint16 columnCount = GetColumnCount();
    std::vector<bool> needed(columnCount, false);
    bool anyNew = false;
    bool anyDropped = false;
    for (tolva_uint16 column = 0; column < columnCount; ++column)
    {
        needed[column] = GetDataNeeded(column) || IsColumnRequested(column) || IsProjected();
        const bool requested = (column < m_requested.size()) && m_requested[column];
        anyNew = anyNew || (needed[column] && !requested);
        anyDropped = anyDropped || (!needed[column] && requested);
    }
    // A rewound scan reads the same columns with the requests it has; only
    // a column needed anew lays the walk out again. A new execution keeps
    // the layout only for exactly the columns it had.
    if ((anyNew || (m_keptLayout && anyDropped)) && !m_requested.empty())
    {
        m_walk.ClearColumnMap();
        m_walk.Initialize(*m_metadata);
        m_requested.clear();
    }
    const bool laidOut = m_requested.empty();
    if (laidOut)
    {
        m_requested.assign(columnCount, false);
        for (tolva_uint16 column = 0; column < columnCount; ++column)
        {
            if (needed[column])
            {
                m_walk.RequestColumn(column, ColumnMetadata(column));
                m_requested[column] = true;
            }
        }
    }
    bool wholeDocument = false;
    for (tolva_uint16 column = 0; column < columnCount; ++column)
    {
        wholeDocument = wholeDocument ||
                        (m_requested[column] && (MDSourceName::DOCUMENT_AS_JSON == ColumnMetadata(column).m_sourceName));
    }
    m_walk.ResolveColumnMap();
    m_keptLayout = false;

    tolva_int64 batchSize = 0;
    const bool batched = GetBatchSizeOption(batchSize);
    // The options stay those of the last execution until the requests or
    // the settings they follow change.
    if (laidOut || m_findOptions.IsNull() || (batched != m_findBatched) || (batchSize != m_findBatchSize) ||
        (m_settings.m_noCursorTimeout != m_findNoCursorTimeout))
    {
        MDBsonHolder options(bson_new());
        BSON_APPEND_INT64(options.Get(), "skip", 0);
        BSON_APPEND_INT64(options.Get(), "limit", 0);
        // Without a batch size the server uses its own; a batchSize of 0 would
        // make its first batch empty.
        if (batched)
        {
            BSON_APPEND_INT64(options.Get(), "batchSize", batchSize);
        }
        BSON_APPEND_BOOL(options.Get(), "noCursorTimeout", m_settings.m_noCursorTimeout);
        MDBsonHolder projection;
        if (!wholeDocument)
        {
            projection = m_walk.BuildProjection();
            BSON_APPEND_DOCUMENT(options.Get(), "projection", projection.Get());
        }
        m_findOptions = std::move(options);
        m_findProjection = std::move(projection);
        m_findBatched = batched;
        m_findBatchSize = batchSize;
        m_findNoCursorTimeout = m_settings.m_noCursorTimeout;
    }
    // The JSON of the filter and projection is written only for a debug log:
    // rendering it costs more than the rest of an execution's set-up.
    const bool debugLogged = Support::Impl::WillLogOrTr4ce(m_logger, Support::LOG_DEBUG);
    if (!m_findProjection.IsNull() && IsProjected() && debugLogged)
    {
        char* json = bson_as_relaxed_extended_json(m_findProjection.Get(), nullptr);
        MD_LOG_DEBUG(m_logger, TABLE_CLASS, "InitCursor", "Find projection on '%s': %s",
                     m_metadata->m_sourceName.c_str(), (nullptr != json) ? json : "");
        bson_free(json);
    }

    mongoc_collection_t* collection = m_client.GetCollection(m_metadata->m_catalogName, m_metadata->m_sourceName);
    if (nullptr == collection)
    {
        ThrowKey("MDFileOpenError", {tableName});
    }
    ClearExhausted();
    bson_t empty;
    bson_init(&empty);
    // A filter over dynamic parameters takes their values of this execution.
    const MDBsonHolder filter = m_filter.Render();
    if (!filter.IsNull() && debugLogged)
    {
        char* json = bson_as_relaxed_extended_json(filter.Get(), nullptr);
        MD_LOG_DEBUG(m_logger, TABLE_CLASS, "InitCursor", "Find filter on '%s': %s", m_metadata->m_sourceName.c_str(),
                     (nullptr != json) ? json : "");
        bson_free(json);
    }
    mongoc_cursor_t* cursor = m_client.Query(collection, filter.IsNull() ? &empty : filter.Get(), m_findOptions.Get());
    bson_destroy(&empty);
    mongoc_collection_destroy(collection);
    SetCursor(cursor);
}

bool MDTable::RetrieveAndHandleNewSourceRow()
{
    if (NewSourceRow(*this))
    {
        return true;
    }
    m_finished = true;
    ThrowPendingCursorError();
    return false;
}

bool MDTable::MoveToNextRow()
{
    if (m_finished)
    {
        return false;
    }
    if (!m_started)
    {
        m_walk.Initialize(*m_metadata);
        InitCursor();
        if (m_settings.m_enableDoubleBuffer)
        {
            StartDoubleBuffer();
        }
        m_started = true;
        if (!RetrieveAndHandleNewSourceRow())
        {
            return false;
        }
    }
    for (;;)
    {
        if (m_walk.Move())
        {
            return WarnOfRowValues();
        }
        if (!RetrieveAndHandleNewSourceRow())
        {
            return false;
        }
    }
}

void MDTable::MoveToBeforeFirstRow()
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "MoveToBeforeFirstRow");
    ReleaseCursor();
    m_started = false;
    m_finished = false;
}

void MDTable::DoCloseCursor()
{
    MD_LOG_ENTRANCE(m_logger, TABLE_CLASS, "DoCloseCursor");
    ReleaseCursor();
    ForgetWarnedColumns();
    m_started = false;
    m_finished = false;
    // A prepared statement executes again with the same columns: a
    // collection's table keeps its walk's layout for them. The walk of an
    // array table keeps markers inside a document, and starts anew.
    if (m_metadata->m_parent.empty())
    {
        m_keptLayout = true;
        return;
    }
    m_walk.ClearColumnMap();
    m_requested.clear();
}

} // namespace DocODBC
} // namespace Tolva
