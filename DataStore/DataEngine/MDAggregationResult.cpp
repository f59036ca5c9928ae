// The result set of an aggregation passed down to the server: one aggregate cursor over the pipeline.
#include "DataStore/DataEngine/MDAggregationResult.h"

#include "DataStore/API/MDClient.h"
#include "DataStore/API/MDPipelineSupport.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettings.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "VAZAziruz/DSIExt/DSIExtStoreRefusalException.h"

#include <string_view>

namespace Tolva {
namespace DocODBC {

namespace {

// Runs an aggregation pipeline on the server and hands its output documents out as rows.
// MoveToNextRow drives it all: the first call opens the cursor through InitCursor, and later calls
// take rows from the merged groups, the held groups or the cursor itself. Each new row only stores
// a document pointer; cells are looked up when RetrieveData asks for them and are remembered per
// nesting level until the next row. Where the server's groups cannot be used, a refusal exception
// is thrown so that the engine can aggregate instead. MoveToBeforeFirstRow and DoCloseCursor both
// return the object to its unstarted state.
const char* const AGGREGATION_CLASS = "MDAggregationResult";
const char* const AGGREGATION_GROUP_KEY_PREFIX = "_id.";
// The largest 32-bit value, so it can never be a real index into m_levels. It marks a column
// without a locator, a column without a guard, and the end of the parent chain.
const tolva_uint32 AGGREGATION_NO_LEVEL = static_cast<tolva_uint32>(-1);
// The groups held before the first row, in bytes, for their types to be
// checked; past that the query before the pipeline decides.
const size_t AGGREGATION_HELD_BYTES = 4 * 1024 * 1024;

// The view shares the bytes of the value and owns nothing, so it is good only as long as the
// document behind the value. False for any other BSON type, and when libbson rejects the length.
bool AggregationViewDocument(const bson_value_t& in_value, bson_t& out_document)
{
    return (BSON_TYPE_DOCUMENT == in_value.value_type) &&
           bson_init_static(&out_document, in_value.value.v_doc.data, in_value.value.v_doc.data_len);
}

} // namespace

// Takes the stages over from io_stages, which is left empty; a caller that still needs its stages
// must pass a copy, as CreateProjectionPassdownResult does.
MDAggregationResult::MDAggregationResult(const MDSettings& in_settings, MDClient& in_client,
                                         const Support::tolva_wstring& in_catalogName,
                                         const Support::tolva_wstring& in_tableName,
                                         Support::AutoPtr<DSI::DSIResultSetColumns>& io_columns,
                                         Support::ILogger* in_logger, Support::IWarningListener* in_listener,
                                         const std::vector<std::string>& in_sourceNames,
                                         const std::vector<VAZAziruz::SEAggrFunctionID>& in_aggregateFunctions,
                                         std::vector<MDFilter>& io_stages, bool in_grouped,
                                         const std::vector<std::string>& in_nullGuards,
                                         std::shared_ptr<const MDGroupMerge::Plan> in_merge,
                                         const std::vector<MDBsonValue>& in_constants,
                                         std::shared_ptr<const MDOutputTypeChecks> in_typeChecks)
    : MDBaseTable(in_settings, in_client, in_catalogName, in_tableName, io_columns, in_logger, in_listener),
      m_sourceNames(in_sourceNames),
      m_aggregateFunctions(in_aggregateFunctions),
      m_nullGuards(in_nullGuards),
      m_constants(in_constants),
      m_stages(std::move(io_stages)),
      m_grouped(in_grouped),
      m_state(STATE_NOT_STARTED),
      m_delivered(false),
      m_document(nullptr),
      m_zero(),
      m_mergePlan(std::move(in_merge)),
      m_typeChecks(std::move(in_typeChecks))
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "MDAggregationResult");
    // A moved-from vector has no defined content, so it is emptied explicitly.
    io_stages.clear();
    // Guards and constants are indexed by pipeline column without a bounds check in InitCursor and
    // GetSourceName, so both lists are brought to the length of m_sourceNames.
    // m_aggregateFunctions is not, which is why its readers compare the index with its size.
    m_nullGuards.resize(m_sourceNames.size());
    m_constants.resize(m_sourceNames.size());
}

MDAggregationResult::~MDAggregationResult()
{
    ReleaseCursor();
}

// Maps a column of this result to the pipeline's own column. With the map {2, 0}, column 0 gives 2
// and column 1 gives 0; column 5 is outside the map and comes back as 5, so callers still have to
// check the result against the list they index.
tolva_uint16 MDAggregationResult::UnprojectedColumn(tolva_uint16 in_column) const
{
    return (IsProjected() && (in_column < m_projectionMap.size())) ? m_projectionMap[in_column] : in_column;
}

bool MDAggregationResult::RetrieveData(tolva_uint16 in_column, Support::SqlData* io_data,
                                       tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    // Converted first, because the null flag and the buffer examined below are those this call
    // fills in.
    const bool more = ConvertData(in_column, CellValue(in_column), io_data, in_offset, in_maxSize);
    const tolva_uint16 original = UnprojectedColumn(in_column);
    const Support::TDWType type = io_data->GetMetadata()->GetTDWType();
    if (!io_data->IsNull() && (original < m_aggregateFunctions.size()) &&
        (VAZAziruz::SE_FUNCT_AVG == m_aggregateFunctions[original]) &&
        ((Support::TDW_SQL_NUMERIC == type) || (Support::TDW_SQL_DECIMAL == type)))
    {
        // An exact average has the digits of its type, as the engine's
        // quotient has them; the server's keeps those of its operand.
        Support::TDWExactNumericType* exact = static_cast<Support::TDWExactNumericType*>(io_data->GetBuffer());
        const tolva_int16 scale = io_data->GetMetadata()->GetScale();
        // The scale is only ever raised. For a column of scale 6, a value that arrives with scale
        // 1 is set to 6, while one that arrives with scale 8 keeps its digits.
        if (exact->GetScale() < scale)
        {
            exact->SetScale(scale);
        }
    }
    return more;
}

// The order of the cases matters: the row made up for empty input has no document to look in, a
// constant is in no output field, and a guard must be able to make the cell NULL before the
// field's own value is read. A null pointer stands for NULL.
const bson_value_t* MDAggregationResult::CellValue(tolva_uint16 in_column)
{
    if (STATE_EMPTY_AGGREGATE_ROW == m_state)
    {
        // Over no input a count is 0, every other aggregate NULL.
        const tolva_uint16 original = UnprojectedColumn(in_column);
        const bool isCount = (original < m_aggregateFunctions.size()) &&
                             ((VAZAziruz::SE_FUNCT_COUNT == m_aggregateFunctions[original]) ||
                              (VAZAziruz::SE_FUNCT_COUNT_STAR == m_aggregateFunctions[original]));
        if (!isCount)
        {
            return nullptr;
        }
        // Kept in a member because the caller receives a pointer to it; a local value would be
        // gone on return.
        m_zero.value_type = BSON_TYPE_INT64;
        m_zero.value.v_int64 = 0;
        return &m_zero;
    }
    const tolva_uint16 original = UnprojectedColumn(in_column);
    if ((original < m_constants.size()) && m_constants[original].m_present)
    {
        return &m_constants[original].m_value;
    }
    // A guard of the grouping that is absent or NULL makes the cell NULL.
    if ((original < m_guardLocators.size()) && (AGGREGATION_NO_LEVEL != m_guardLocators[original].m_level))
    {
        const ColumnLocator& guard = m_guardLocators[original];
        if (!m_levels[guard.m_level].m_resolved)
        {
            ResolveLevel(guard.m_level);
        }
        const MDBsonValue& value = m_levels[guard.m_level].m_values[guard.m_slot];
        if (!value.m_present || (BSON_TYPE_NULL == value.m_value.value_type))
        {
            return nullptr;
        }
    }
    return GetValue(in_column);
}

// A guarded or constant column can show something other than the pipeline's field of that name, so
// a condition the server evaluates on the field could disagree with the cell the reader sees.
bool MDAggregationResult::CanFilterOn(tolva_uint16 in_column) const
{
    const tolva_uint16 original = UnprojectedColumn(in_column);
    return ((original >= m_nullGuards.size()) || m_nullGuards[original].empty()) &&
           ((original >= m_constants.size()) || !m_constants[original].m_present);
}

void MDAggregationResult::HandleNewSourceRow(const bson_t& in_document)
{
    // Only the address is kept, so the document must stay alive and unchanged until the next row
    // is set or the cursor is closed.
    m_document = &in_document;
    for (DocumentInfo& level : m_levels)
    {
        level.m_resolved = false;
        for (MDBsonValue& value : level.m_values)
        {
            // ResolveLevel fills only slots that are not present. A flag left over from the
            // previous row would keep that row's value, which may point into a document already
            // freed.
            value.m_present = false;
        }
    }
}

// Reads all wanted fields of a level in one pass over its document, after doing the same for its
// unresolved ancestors. For level 1 with nothing walked yet the chain is {1, 0}: level 0 is read
// from the output document, then level 1 from the value found in the "_id" slot. If level 0 is
// already resolved the chain is just {1}.
void MDAggregationResult::ResolveLevel(tolva_uint32 in_level)
{
    // The unresolved levels from in_level up to the output document or to a
    // level already walked, walked downwards from there.
    std::vector<tolva_uint32> chain;
    tolva_uint32 level = in_level;
    while ((AGGREGATION_NO_LEVEL != level) && !m_levels[level].m_resolved)
    {
        chain.push_back(level);
        level = m_levels[level].m_parent.m_level;
    }
    bson_t view;
    const bson_t* document = nullptr;
    if (AGGREGATION_NO_LEVEL == level)
    {
        document = m_document;
    }
    else
    {
        // Needs a chain that is not empty, which holds because CellValue and GetValue call this
        // only for a level that is not yet resolved.
        const ColumnLocator& parent = m_levels[chain.back()].m_parent;
        const DocumentInfo& resolved = m_levels[parent.m_level];
        const MDBsonValue& value = resolved.m_values[parent.m_slot];
        if (value.m_present && AggregationViewDocument(value.m_value, view))
        {
            document = &view;
        }
    }
    for (std::size_t i = chain.size(); i > 0; --i)
    {
        DocumentInfo& info = m_levels[chain[i - 1]];
        bson_iter_t iterator;
        if ((nullptr != document) && !info.m_fields.empty() && bson_iter_init(&iterator, document))
        {
            std::size_t remaining = info.m_fields.size();
            // Stops as soon as every wanted field has been found, so the rest of a wide document
            // is not scanned. Of several fields with the same name the first one counts.
            while ((remaining > 0) && bson_iter_next(&iterator))
            {
                const std::string_view key(bson_iter_key(&iterator), bson_iter_key_len(&iterator));
                const auto found = info.m_fields.find(key);
                if ((info.m_fields.end() != found) && !info.m_values[found->second].m_present)
                {
                    // A shallow copy: strings and subdocuments still point into the row's document
                    // and last no longer than it does.
                    info.m_values[found->second].m_value = *bson_iter_value(&iterator);
                    info.m_values[found->second].m_present = true;
                    --remaining;
                }
            }
        }
        // Set even when there was no document to read. The fields then stay absent and read as
        // NULL, and the level is not walked again for this row.
        info.m_resolved = true;
        document = nullptr;
        if (i > 1)
        {
            // The chain runs from child to parent, so chain[i - 2] is the child of the level just
            // read, and its parent slot says which value of this level to open for it.
            const tolva_uint32 slot = m_levels[chain[i - 2]].m_parent.m_slot;
            if (info.m_values[slot].m_present && AggregationViewDocument(info.m_values[slot].m_value, view))
            {
                document = &view;
            }
        }
    }
}

// The pointer returned leads into m_levels and is good until the next row or until the cursor is
// closed. Null stands for an absent field, for a column InitCursor skipped and for having no
// current document.
const bson_value_t* MDAggregationResult::GetValue(tolva_uint16 in_column)
{
    const tolva_uint16 column = UnprojectedColumn(in_column);
    if ((column >= m_locators.size()) || (AGGREGATION_NO_LEVEL == m_locators[column].m_level) ||
        (nullptr == m_document))
    {
        return nullptr;
    }
    const ColumnLocator& locator = m_locators[column];
    if (!m_levels[locator.m_level].m_resolved)
    {
        ResolveLevel(locator.m_level);
    }
    const DocumentInfo& level = m_levels[locator.m_level];
    const MDBsonValue& value = level.m_values[locator.m_slot];
    return value.m_present ? &value.m_value : nullptr;
}

// Slots are numbered in the order the names first appear: the first name gets 0, the next new one
// 1. Columns and guards that name the same field share one slot, so the field is read once.
tolva_uint32 MDAggregationResult::FieldSlot(DocumentInfo& io_level, const std::string& in_field)
{
    const auto found = io_level.m_fields.find(in_field);
    if (io_level.m_fields.end() != found)
    {
        return found->second;
    }
    const tolva_uint32 slot = static_cast<tolva_uint32>(io_level.m_fields.size());
    io_level.m_fields.emplace(in_field, slot);
    return slot;
}

void MDAggregationResult::InitCursor()
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "InitCursor");
    std::vector<ColumnLocator> locators(m_sourceNames.size());
    std::vector<ColumnLocator> guards(m_sourceNames.size());
    std::vector<DocumentInfo> levels(1);
    const std::size_t prefixLength = std::char_traits<char>::length(AGGREGATION_GROUP_KEY_PREFIX);
    for (std::size_t i = 0; i < m_sourceNames.size(); ++i)
    {
        // GetDataNeeded is asked only without a projection, since under one the result's column
        // numbers differ from the positions in m_sourceNames. A skipped column keeps its empty
        // locator.
        if ((!IsProjected() && !GetDataNeeded(static_cast<tolva_uint16>(i))) || m_constants[i].m_present)
        {
            continue;
        }
        const std::string& name = m_sourceNames[i];
        if (!m_nullGuards[i].empty())
        {
            guards[i].m_level = 0;
            guards[i].m_slot = FieldSlot(levels[0], m_nullGuards[i]);
        }
        // "total" is a field of level 0, whereas "_id.a.b" becomes the field "a.b" of level 1. A
        // name shorter than the prefix simply compares as different.
        if (0 != name.compare(0, prefixLength, AGGREGATION_GROUP_KEY_PREFIX))
        {
            locators[i].m_level = 0;
            locators[i].m_slot = FieldSlot(levels[0], name);
            continue;
        }
        // A group key: inside "_id", the rest one field name, dots and all.
        const tolva_uint32 idSlot = FieldSlot(levels[0], "_id");
        if (levels.size() < 2)
        {
            levels.emplace_back();
            levels[1].m_parent.m_level = 0;
            levels[1].m_parent.m_slot = idSlot;
        }
        locators[i].m_level = 1;
        locators[i].m_slot = FieldSlot(levels[1], name.substr(prefixLength));
    }
    for (DocumentInfo& level : levels)
    {
        // Sized only now, because the number of slots is not final until every column has been
        // seen.
        level.m_values.resize(level.m_fields.size());
    }
    m_locators.swap(locators);
    m_guardLocators.swap(guards);
    m_levels.swap(levels);
    m_document = nullptr;
    OpenCursor(m_stages.size());
}

// Runs the first in_stageCount stages: all of them for the normal read, one fewer when
// MergeServerGroups wants the documents in front of the grouping.
void MDAggregationResult::OpenCursor(std::size_t in_stageCount)
{
    MDBsonHolder pipeline(bson_new());
    bson_t stages;
    BSON_APPEND_ARRAY_BEGIN(pipeline.Get(), "pipeline", &stages);
    for (std::size_t i = 0; i < in_stageCount; ++i)
    {
        // A "$match" over dynamic parameters takes their values of this execution.
        const MDBsonHolder stage = m_stages[i].Render();
        // BSON stores an array as a document whose keys are the positions in decimal: "0", "1",
        // "2".
        const std::string key = std::to_string(i);
        bson_append_document(&stages, key.c_str(), static_cast<int>(key.size()), stage.Get());
    }
    bson_append_array_end(pipeline.Get(), &stages);
    MDBsonHolder options(bson_new());
    tolva_int64 batchSize = 0;
    // Without a batch size the server uses its own; 0 would make the first
    // batch empty.
    if (GetBatchSizeOption(batchSize))
    {
        BSON_APPEND_INT32(options.Get(), "batchSize", static_cast<tolva_int32>(batchSize));
    }
    // Lets the server spill large groupings and sorts to temporary files instead of failing at its
    // memory limit for a stage.
    BSON_APPEND_BOOL(options.Get(), "allowDiskUse", true);

    Support::tolva_wstring catalogName;
    Support::tolva_wstring tableName;
    GetCatalogName(catalogName);
    GetTableName(tableName);
    mongoc_collection_t* collection = m_client.GetCollection(catalogName.GetAsUTF8(), tableName.GetAsUTF8());
    if (nullptr == collection)
    {
        ThrowKey("MDFileOpenError", {tableName});
    }
    ClearExhausted();
    mongoc_cursor_t* cursor = m_client.QueryAggregate(collection, pipeline.Get(), options.Get());
    mongoc_collection_destroy(collection);
    SetCursor(cursor);
}

bool MDAggregationResult::MoveToNextRow()
{
    // Both states are final until a rewind or close: the made-up row is delivered once, and
    // further calls keep answering false.
    if ((STATE_EMPTY_AGGREGATE_ROW == m_state) || (STATE_FINISHED == m_state))
    {
        m_state = STATE_FINISHED;
        return false;
    }
    bool first = false;
    if (STATE_NOT_STARTED == m_state)
    {
        InitCursor();
        if (m_settings.m_enableDoubleBuffer)
        {
            StartDoubleBuffer();
        }
        m_state = STATE_READING;
        m_delivered = false;
        first = true;
    }
    if (MergesGroups())
    {
        if (first)
        {
            MergeServerGroups();
        }
        const bson_t* group = m_merge->Next();
        if (nullptr != group)
        {
            HandleNewSourceRow(*group);
            return WarnOfRowValues();
        }
        m_state = STATE_FINISHED;
        return false;
    }
    if (first && (nullptr != m_typeChecks))
    {
        HoldGroups();
    }
    if (m_heldNext < m_held.size())
    {
        if (m_heldNext > 0)
        {
            // The previous group is freed only when the next is asked for, because the cells of
            // the current row point into its document.
            m_held[m_heldNext - 1].Reset();
        }
        const bson_t& group = *m_held[m_heldNext++].Get();
        SetSourceDocument(&group);
        HandleNewSourceRow(group);
        m_delivered = true;
        return WarnOfRowValues();
    }
    if (!m_held.empty())
    {
        // The source document is let go before the list that owns it is emptied, so nothing refers
        // to freed memory.
        SetSourceDocument(nullptr);
        m_held.clear();
        m_heldNext = 0;
    }
    // With m_heldAll set the cursor has already been released, so it must not be read again.
    if (!m_heldAll && NewSourceRow(*this))
    {
        m_delivered = true;
        return WarnOfRowValues();
    }
    // Set before a pending error is thrown, so a further call after the failure returns false
    // instead of reading on.
    m_state = STATE_FINISHED;
    ThrowPendingCursorError();
    // No row on the very first call of an ungrouped aggregation means empty input, for which SQL
    // still expects one row. On later calls the server's row has already been given, and a grouped
    // result stays empty.
    if (first && !m_grouped)
    {
        m_state = STATE_EMPTY_AGGREGATE_ROW;
        return true;
    }
    return false;
}

void MDAggregationResult::RaiseCursorError(const bson_error_t& in_error)
{
    // The engine can take over only while no row has gone out; after the first one, computing the
    // rows again would repeat it. From then on a refusal by the server is passed on like any other
    // error.
    if (m_delivered || !MDPipelineSupport::IsRefusal(in_error))
    {
        MDBaseTable::RaiseCursorError(in_error);
    }
    MD_LOG_DEBUG(m_logger, AGGREGATION_CLASS, "RaiseCursorError",
                 "The server did not run the pipeline (%s): the engine computes its rows where it can",
                 in_error.message);
    TOLVA_THROW(VAZAziruz::DSIExtStoreRefusalException(MDClient::CreateApiError(in_error)));
}

// Reads the open cursor to its end and releases it, so the caller can open another. Returns the
// number of documents read; if a group of other types turns up, it throws instead of returning.
size_t MDAggregationResult::DrainInto(MDGroupMerge& io_merge, bool in_documents)
{
    // The row pump hands each document of the open cursor to the merge.
    struct Collector
    {
        MDGroupMerge& m_merge;
        bool m_documents;
        const MDOutputTypeChecks* m_checks;
        bool m_otherTypes;
        void HandleNewSourceRow(const bson_t& in_document)
        {
            if (m_documents)
            {
                m_merge.AddDocument(in_document);
                return;
            }
            // The server's groups are checked before they merge: one of
            // other types is read no further.
            m_otherTypes = m_otherTypes || ((nullptr != m_checks) && !m_checks->Holds(in_document));
            if (!m_otherTypes)
            {
                m_merge.Add(in_document);
            }
        }
    };
    Collector collector{io_merge, in_documents, m_typeChecks.get(), false};
    size_t read = 0;
    while (!collector.m_otherTypes && NewSourceRow(collector))
    {
        ++read;
    }
    // When the loop stopped because of the types, the cursor did not reach its end, and the
    // refusal below is what gets reported.
    if (!collector.m_otherTypes)
    {
        ThrowPendingCursorError();
    }
    ReleaseCursor();
    if (collector.m_otherTypes)
    {
        RefuseOtherTypes();
    }
    return read;
}

// Merges the server's groups first and starts over from the ungrouped documents only if the merge
// asks for them. The groups of the first attempt go with its merge object, so nothing is counted
// twice.
void MDAggregationResult::MergeServerGroups()
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "MergeServerGroups");
    m_merge.reset(new MDGroupMerge(m_mergePlan, m_listener));
    const size_t groups = DrainInto(*m_merge, false);
    MD_LOG_DEBUG(m_logger, AGGREGATION_CLASS, "MergeServerGroups",
                 "%zu groups of the server merged as the engine groups their keys", groups);
    if (!m_merge->NeedsDocuments() || m_stages.empty())
    {
        return;
    }
    // A key the server holds equal to keys of other texts: the documents
    // the "$group" stage reads, each a group of its own.
    m_merge.reset(new MDGroupMerge(m_mergePlan, m_listener));
    // Leaves out the last stage, which has to be the "$group" stage: of "$match", "$project",
    // "$group" the first two run. StartFilterPassdown declines filters for merged groups, so that
    // no "$match" is added behind it.
    OpenCursor(m_stages.size() - 1);
    if (m_settings.m_enableDoubleBuffer)
    {
        StartDoubleBuffer();
    }
    const size_t read = DrainInto(*m_merge, true);
    MD_LOG_DEBUG(m_logger, AGGREGATION_CLASS, "MergeServerGroups",
                 "A key the server holds equal to keys of other texts: %zu documents grouped here", read);
}

// Checks the types of the groups before any row is handed out, while a refusal is still possible.
// It ends in one of three ways: all groups held and the cursor released, the first groups held
// with the rest still to stream, or a refusal.
void MDAggregationResult::HoldGroups()
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "HoldGroups");
    struct Holder
    {
        std::vector<MDBsonHolder>& m_held;
        const MDOutputTypeChecks& m_checks;
        size_t m_bytes;
        bool m_otherTypes;
        void HandleNewSourceRow(const bson_t& in_group)
        {
            m_otherTypes = m_otherTypes || !m_checks.Holds(in_group);
            // Copied because a cursor's document is valid only until the cursor moves on.
            m_held.emplace_back(bson_copy(&in_group));
            m_bytes += in_group.len;
        }
    };
    Holder holder{m_held, *m_typeChecks, 0, false};
    bool more = true;
    // The size is tested before the next read, so reaching the limit leaves "more" true even if
    // that group was the last. With groups of 1024 bytes the loop stops after 4096 of them.
    while ((holder.m_bytes < AGGREGATION_HELD_BYTES) && (more = NewSourceRow(holder)))
    {
        if (holder.m_otherTypes)
        {
            RefuseOtherTypes();
        }
    }
    if (!more)
    {
        // Raised before m_heldAll is set; otherwise a read cut short by an error would pass for
        // the complete result.
        ThrowPendingCursorError();
        ReleaseCursor();
        m_heldAll = true;
        return;
    }
    // Too many groups to hold them all: the documents behind the stages
    // before the "$group" stage are asked, the rest of the groups streams.
    std::vector<MDBsonHolder> stages;
    for (size_t i = 0; (i < m_typeChecks->GetTableStageCount()) && (i < m_stages.size()); ++i)
    {
        stages.push_back(m_stages[i].Render());
    }
    Support::tolva_wstring catalogName;
    Support::tolva_wstring tableName;
    GetCatalogName(catalogName);
    GetTableName(tableName);
    MD_LOG_DEBUG(m_logger, AGGREGATION_CLASS, "HoldGroups",
                 "%zu groups held, more to come: the types of the fields are asked of the documents", m_held.size());
    // If nothing is found, MoveToNextRow delivers the held groups and then streams the others
    // without checking them one by one.
    if (m_typeChecks->GetProbe().Finds(m_client, catalogName.GetAsUTF8(), tableName.GetAsUTF8(), stages, m_logger))
    {
        RefuseOtherTypes();
    }
}

// Always ends in an exception, and its callers rely on that: none of them has a path for going on
// afterwards. The cursor and the held groups are released first.
void MDAggregationResult::RefuseOtherTypes()
{
    Support::tolva_wstring tableName;
    GetTableName(tableName);
    MD_LOG_DEBUG(m_logger, AGGREGATION_CLASS, "RefuseOtherTypes",
                 "A field of the aggregation on '%s' holds values of other types than its column's: the engine "
                 "aggregates",
                 tableName.GetAsUTF8().c_str());
    ReleaseCursor();
    m_held.clear();
    m_heldNext = 0;
    TOLVA_THROW(VAZAziruz::DSIExtStoreRefusalException(
        Support::ErrorException(Support::DIAG_GENERAL_ERROR, MD_ERROR,
                                Support::tolva_wstring("MDGroupOfOtherTypes"), {tableName})));
}

// The next MoveToNextRow runs the pipeline again from the start, and the stages are rendered anew
// with the parameter values of that moment.
void MDAggregationResult::MoveToBeforeFirstRow()
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "MoveToBeforeFirstRow");
    ReleaseCursor();
    m_held.clear();
    m_heldNext = 0;
    m_heldAll = false;
    m_merge.reset();
    m_document = nullptr;
    m_state = STATE_NOT_STARTED;
}

void MDAggregationResult::DoCloseCursor()
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "DoCloseCursor");
    ReleaseCursor();
    m_held.clear();
    m_heldNext = 0;
    m_heldAll = false;
    m_merge.reset();
    // Done on closing but not on a rewind.
    ForgetWarnedColumns();
    m_document = nullptr;
    m_state = STATE_NOT_STARTED;
    m_locators.clear();
    m_levels.clear();
}

std::string MDAggregationResult::GetColumnType(tolva_uint16) const
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "GetColumnType");
    return ColumnType::ToString(ColumnType::NONE);
}

// Unlike UnprojectedColumn, this throws std::out_of_range for a column beyond the map instead of
// returning it unchanged.
tolva_uint16 MDAggregationResult::GetOriginalColIndex(tolva_uint16 in_column) const
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "GetOriginalColIndex");
    return HasProjectionMap() ? m_projectionMap.at(in_column) : in_column;
}

void MDAggregationResult::GetSourceName(tolva_uint16 in_column, std::string& out_sourceName) const
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "GetSourceName");
    // By this result's own column, as every table names its columns: a
    // projection may repeat or reorder the pipeline's outputs.
    const tolva_uint16 original = UnprojectedColumn(in_column);
    if (original >= m_sourceNames.size())
    {
        Support::TDWValueSupport::ThrowInvalidArgument("DataEngine/MDAggregationResult", __LINE__);
    }
    // A constant is in no field of the output.
    out_sourceName = m_constants[original].m_present ? std::string() : m_sourceNames[original];
}

KeyType::Value MDAggregationResult::GetKeyType(tolva_uint16) const
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "GetKeyType");
    return KeyType::KEY_NONE;
}

bool MDAggregationResult::GetTableMetadata(MDTableMetadata&) const
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "GetTableMetadata");
    return false;
}

bool MDAggregationResult::HasProjectionMap() const
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "HasProjectionMap");
    return IsProjected() && !m_projectionMap.empty();
}

// The condition becomes one more stage at the end, so it applies to the pipeline's output and not
// to the table's documents.
void MDAggregationResult::SetFilter(const MDFilter& in_filter)
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "SetFilter");
    if (in_filter.IsNull())
    {
        Support::TDWValueSupport::ThrowInvalidArgument("DataEngine/MDAggregationResult", __LINE__);
    }
    // A group of other types passes: the checks must see it.
    m_stages.push_back(MDFilter::Wrap("$match", (nullptr == m_typeChecks) ? in_filter : m_typeChecks->Widen(in_filter)));
}

// The same as setting one: a second "$match" narrows what the first let through, so the conditions
// combine as with AND.
void MDAggregationResult::AddFilter(const MDFilter& in_filter)
{
    SetFilter(in_filter);
}

// For example, an ungrouped count of 3 under the condition "count > 5" would leave no row on the
// server, and MoveToNextRow would then supply one with a count of 0.
bool MDAggregationResult::StartFilterPassdown(tolva_uint64)
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "StartFilterPassdown");
    // An ungrouped aggregation's row is this result's own once the pipeline
    // gives none: a filter that dropped the server's row would bring it back;
    // merged groups are not the server's.
    return m_grouped && !MergesGroups();
}

// Further stages may be built on this pipeline only if its output is exactly the rows this result
// would deliver.
bool MDAggregationResult::SupportsAggregationPipeline() const
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "SupportsAggregationPipeline");
    // Groups checked for their types are read whole before the first row.
    return m_grouped && !MergesGroups() && (nullptr == m_typeChecks);
}

// Replaces whatever the caller's list held. The stages include the filters added so far.
void MDAggregationResult::GetAggregationPipeline(std::vector<MDFilter>& io_stages)
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "GetAggregationPipeline");
    io_stages = m_stages;
}

bool MDAggregationResult::IsAggregationResult() const
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "IsAggregationResult");
    return true;
}

// The new result starts unread with its own cursor state. The entries of in_map count in the
// pipeline's columns, since the source names, guards and constants are handed on in their original
// order.
Support::SharedPtr<MDAggregationResult> MDAggregationResult::CreateProjectionPassdownResult(
    Support::AutoPtr<DSI::DSIResultSetColumns>& io_columns, const std::vector<tolva_uint16>& in_map)
{
    MD_LOG_ENTRANCE(m_logger, AGGREGATION_CLASS, "CreateProjectionPassdownResult");
    Support::tolva_wstring catalogName;
    Support::tolva_wstring tableName;
    GetCatalogName(catalogName);
    GetTableName(tableName);
    // The stages are copied: this result may be read again (a grouping's
    // operand is offered as a copy and put back for the next execution).
    std::vector<MDFilter> stages(m_stages);
    Support::SharedPtr<MDAggregationResult> result(
        new MDAggregationResult(m_settings, m_client, catalogName, tableName, io_columns, m_logger, m_listener,
                                m_sourceNames, m_aggregateFunctions, stages, m_grouped, m_nullGuards, m_mergePlan,
                                m_constants, m_typeChecks));
    result->SetProjectionMap(in_map);
    result->SetProjected(true);
    return result;
}

} // namespace DocODBC
} // namespace Tolva
