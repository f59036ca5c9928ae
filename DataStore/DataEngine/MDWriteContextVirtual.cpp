// Inserts into virtual tables: a row becomes guarded updates of its parent document.
#include "DataStore/DataEngine/MDWriteContext.h"

#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/DataEngine/MDBsonHolder.h"

#include <vector>

namespace Tolva {
namespace DocODBC {

namespace {

// Turns the insert of a virtual-table row into updates of the document that holds its array, with
// $exists conditions picking the one that applies, and sends them in batches. FinishVirtualInsert
// finds the row's target level, builds its operations and queues them in two bulks: upserts that
// prepare parents, and updates that place rows. ExecuteCurrentVtInsertBatch runs the upserts
// first, because the deeper updates need the parent. The parameter set noted for each queued row
// lets the outcome be credited to it afterwards.
const char* const WRITE_VT_CLASS = "MDWriteContext";
const char* const WRITE_VT_FUNCTION = "ExecuteCurrentVtInsertBatch";
// Index values that ask for an empty array or a null instead of an element. They count as given,
// since -1 alone marks a level without an index, and take effect just when the matching setting is
// on.
const tolva_int32 WRITE_VT_EMPTY_INDICATOR = -3;
const tolva_int32 WRITE_VT_NULL_INDICATOR = -4;
const int32_t WRITE_VT_DUPLICATE_KEY = 11000;

// {in_path: {"$exists": in_exists}}
void WriteVtExists(bson_t* io_filter, const std::string& in_path, bool in_exists)
{
    bson_t condition;
    bson_append_document_begin(io_filter, in_path.data(), static_cast<int>(in_path.size()), &condition);
    BSON_APPEND_BOOL(&condition, "$exists", in_exists);
    bson_append_document_end(io_filter, &condition);
}

// The filter's start: {"_id": id}.
MDBsonHolder WriteVtIdFilter(const bson_t* in_id)
{
    MDBsonHolder filter(bson_new());
    bson_concat(filter.Get(), in_id);
    return filter;
}

// Only duplicate-key errors of the upserts may be let go: the parent and
// its array were there already. Every other failure (another write error,
// a write concern error, a network or authentication error, which leave no
// write errors in the reply) is the batch's failure.
bool WriteVtOnlyDuplicateKeys(const bson_t& in_reply)
{
    bson_iter_t iter;
    bson_iter_t errors;
    // One entry here is enough to refuse the reply, even if the write errors beside it are
    // duplicate keys.
    if (bson_iter_init_find(&iter, &in_reply, "writeConcernErrors") && BSON_ITER_HOLDS_ARRAY(&iter) &&
        bson_iter_recurse(&iter, &errors) && bson_iter_next(&errors))
    {
        return false;
    }
    if (!bson_iter_init_find(&iter, &in_reply, "writeErrors") || !BSON_ITER_HOLDS_ARRAY(&iter) ||
        !bson_iter_recurse(&iter, &errors))
    {
        return false;
    }
    // An empty error array must not pass, so at least one duplicate key has to be seen. Codes
    // 11000, 11000 give true; 11000, 121 gives false at the second entry.
    bool any = false;
    while (bson_iter_next(&errors))
    {
        bson_iter_t code;
        if (!BSON_ITER_HOLDS_DOCUMENT(&errors) || !bson_iter_recurse(&errors, &code) ||
            !bson_iter_find(&code, "code") || (WRITE_VT_DUPLICATE_KEY != bson_iter_as_int64(&code)))
        {
            return false;
        }
        any = true;
    }
    return any;
}

struct WriteVtOperation
{
    MDBsonHolder m_filter;
    MDBsonHolder m_update;
    // The level-0 upsert; every other operation goes to the ordered bulk.
    bool m_upsert;
};

// A reply without the count gives 0, which makes the caller treat its counted rows as not applied.
tolva_int64 WriteVtMatched(const bson_t& in_reply)
{
    bson_iter_t iter;
    return bson_iter_init_find(&iter, &in_reply, "nMatched") ? bson_iter_as_int64(&iter) : 0;
}

} // namespace

// Needs the row's _id, and level indexes given from the outermost inwards without a gap. The row
// that fills the batch also runs it, so this call can report failures of rows queued earlier.
void MDWriteContext::FinishVirtualInsert()
{
    static const char* const FUNCTION = "FinishInsert";
    const MDSettings& settings = m_client.GetSetting();
    if (!m_hasId)
    {
        ThrowKey("MDWriteMissingId");
    }
    const tolva_uint32 levelCount = static_cast<tolva_uint32>(m_indexValues.size());
    tolva_uint32 given = 0;
    // Measures the leading run of given indexes. Of three levels, 2, -1, -1 gives 1 and 2, 0, -1
    // gives 2; -1, 4, -1 gives 0 and is refused below because of the 4.
    while ((given < levelCount) && (-1 != m_indexValues[given]))
    {
        ++given;
    }
    for (tolva_uint32 level = given; level < levelCount; ++level)
    {
        if (-1 != m_indexValues[level])
        {
            ThrowKey("MDWriteInvalidIndex");
        }
    }
    // The first level without an index takes the row. When every level has one, the last level is
    // used and its index sets no position, though it may be an indicator: 2, -3 targets level 1
    // with the value -3.
    tolva_uint32 target = given;
    if (given == levelCount)
    {
        MD_LOG_INFO(m_log, WRITE_VT_CLASS, FUNCTION, "Bottom level index is not required as part of the insert statement");
        target = levelCount - 1;
    }
    MDBsonHolder id(bson_new());
    m_container.GetConverter().AppendBsonField(id.Get(), "_id", m_columns[m_idColumn].m_sourceType,
                                               m_rowData[m_idColumn]);
    for (tolva_uint32 level = 0; level < target; ++level)
    {
        m_container.SetRowIndex(level, m_indexValues[level]);
    }
    bson_iter_t check;
    // Without the key the filters would not be tied to one document, and an update could land in
    // another.
    if (!bson_iter_init_find(&check, id.Get(), "_id"))
    {
        ThrowKey("MDMissingId");
    }
    // An indicator shows up here only if every level has an index; otherwise the target's value is
    // -1 and both flags stay false.
    const tolva_int32 targetValue = m_indexValues[target];
    const bool emptyIndicator = settings.m_enableIdxIndicatorForEmptyVT && (WRITE_VT_EMPTY_INDICATOR == targetValue);
    const bool nullIndicator = settings.m_enableIdxIndicatorForNullVT && (WRITE_VT_NULL_INDICATOR == targetValue);
    std::string path0;
    m_container.GetLevelName(0, path0, false);

    // The parent document and its top-level array, once per statement.
    // Every operation of the row is built before any is queued: a row that
    // fails part way leaves nothing behind to run with the rest of the batch.
    std::vector<WriteVtOperation> operations;
    const std::string parentKey = MDBsonConverter::BsonToJsonString(id.Get());
    const bool prepareParent = 0 == m_preparedParents.count(parentKey);
    if (prepareParent)
    {
        MDBsonHolder filter = WriteVtIdFilter(id.Get());
        // A missing parent is inserted with the array, and a parent without the array gains it. If
        // the array is there, nothing matches, the upsert tries to insert the same _id and the
        // server answers with the duplicate key that WriteVtOnlyDuplicateKeys lets pass.
        WriteVtExists(filter.Get(), path0, false);
        MDBsonHolder update(bson_new());
        bson_t set;
        BSON_APPEND_DOCUMENT_BEGIN(update.Get(), "$set", &set);
        // For target 0 no deeper operation writes the indicator's value, so the upsert has to
        // store the null itself.
        if ((0 == target) && nullIndicator)
        {
            bson_append_null(&set, path0.data(), static_cast<int>(path0.size()));
        }
        else
        {
            bson_t empty;
            bson_append_array_begin(&set, path0.data(), static_cast<int>(path0.size()), &empty);
            bson_append_array_end(&set, &empty);
        }
        bson_append_document_end(update.Get(), &set);
        operations.push_back({std::move(filter), std::move(update), true});
    }

    MDBsonHolder filter = WriteVtIdFilter(id.Get());
    bool multi = false;
    std::string targetPath;
    m_container.GetLevelName(target, targetPath, false);
    if (target > 0)
    {
        std::string parentPath;
        m_container.GetLevelName(target - 1, parentPath, true);
        // With equal names, one filter would ask for the same path to be both present and absent
        // and could never match. The other form of the parent's name is tested instead.
        if ((emptyIndicator || nullIndicator) && (targetPath == parentPath))
        {
            std::string outer;
            m_container.GetLevelName(target - 1, outer, false);
            WriteVtExists(filter.Get(), outer, true);
            multi = true;
        }
        else
        {
            WriteVtExists(filter.Get(), parentPath, true);
        }
    }
    bool counted = false;
    if (emptyIndicator || nullIndicator)
    {
        if (target > 0)
        {
            WriteVtExists(filter.Get(), targetPath, false);
            MDBsonHolder update(bson_new());
            bson_t set;
            BSON_APPEND_DOCUMENT_BEGIN(update.Get(), "$set", &set);
            if (nullIndicator)
            {
                bson_append_null(&set, targetPath.data(), static_cast<int>(targetPath.size()));
            }
            else
            {
                bson_t empty;
                bson_append_array_begin(&set, targetPath.data(), static_cast<int>(targetPath.size()), &empty);
                bson_append_array_end(&set, &empty);
            }
            bson_append_document_end(update.Get(), &set);
            operations.push_back({std::move(filter), std::move(update), false});
            if (multi)
            {
                // Keeps the loop below from handling the level just outside the target: a target
                // of 2 becomes 1, so that only level 0 is left.
                --target;
            }
        }
    }
    else
    {
        MDBsonHolder update(bson_new());
        bson_t push;
        BSON_APPEND_DOCUMENT_BEGIN(update.Get(), "$push", &push);
        m_container.BuildRow(&push, target);
        bson_append_document_end(update.Get(), &push);
        operations.push_back({std::move(filter), std::move(update), false});
        // Indicator rows are not counted: their update matches nothing when the path already
        // exists, and that is no failure.
        counted = true;
    }

    // The enclosing elements, for when they are missing.
    const tolva_int32 lastGiven = (given > 0) ? m_indexValues[given - 1] : -1;
    // Goes from the innermost enclosing level outwards: target 2 gives n = 1, then 0. The ordered
    // bulk relies on this. An outer update needs its element to be absent, so it stays idle once a
    // deeper one has found its place; run first, it would create the element and could let a
    // deeper guard match as well, storing the row twice.
    for (tolva_uint32 n = target; n-- > 0;)
    {
        std::string path;
        m_container.GetLevelName(n, path, false);
        const tolva_int32 position = (m_indexValues[n] < 0) ? 0 : m_indexValues[n];
        MDBsonHolder enclosing = WriteVtIdFilter(id.Get());
        WriteVtExists(enclosing.Get(), path, true);
        WriteVtExists(enclosing.Get(), path + "." + std::to_string(position), false);
        MDBsonHolder update(bson_new());
        bson_t set;
        BSON_APPEND_DOCUMENT_BEGIN(update.Get(), "$set", &set);
        // The innermost given index picks the builder: 2, -3 calls BuildEmptyRow with false and 2,
        // -4 with true, if their settings are on; plain indexes call BuildRow.
        if (settings.m_enableIdxIndicatorForEmptyVT && (WRITE_VT_EMPTY_INDICATOR == lastGiven))
        {
            m_container.BuildEmptyRow(&set, n, false);
        }
        else if (settings.m_enableIdxIndicatorForNullVT && (WRITE_VT_NULL_INDICATOR == lastGiven))
        {
            m_container.BuildEmptyRow(&set, n, true);
        }
        else
        {
            m_container.BuildRow(&set, n);
        }
        bson_append_document_end(update.Get(), &set);
        operations.push_back({std::move(enclosing), std::move(update), false});
    }

    for (WriteVtOperation& operation : operations)
    {
        MDBsonHolder options(BCON_NEW("upsert", BCON_BOOL(operation.m_upsert)));
        LogOperation(FUNCTION, "bulk_operation_update_one_with_opts", operation.m_filter.Get(), operation.m_update.Get(),
                     options.Get());
        bson_error_t error;
        if (!mongoc_bulk_operation_update_one_with_opts(operation.m_upsert ? m_vtLevel0Bulk : m_vtDeeperBulk,
                                                        operation.m_filter.Get(), operation.m_update.Get(),
                                                        options.Get(), &error))
        {
            TOLVA_THROW(MDClient::CreateApiError(error));
        }
        if (operation.m_upsert)
        {
            ++m_level0Ops;
        }
        else
        {
            m_hasDeeperOps = true;
        }
    }
    if (prepareParent)
    {
        // Recorded after queuing, so that a row that threw before this point leaves its parent to
        // be prepared by a later row.
        m_preparedParents.insert(parentKey);
    }
    if (counted)
    {
        // Exactly one of the row's guarded operations finds its document.
        ++m_deeperRows;
    }
    NoteQueuedRow(m_vtSets);
    // The batch is measured in rows, not operations: a pushed row with target 2 and a new parent
    // queues four operations but counts once.
    ++m_batchCount;
    if (m_batchCount >= m_batchSize)
    {
        ExecuteCurrentVtInsertBatch();
    }
}

// Moves the batch into locals and resets the members before sending, since ReportFailedBulk can
// throw. The next batch then starts from zero, and a repeated call finds null bulks and no sets,
// and writes nothing.
void MDWriteContext::ExecuteCurrentVtInsertBatch()
{
    mongoc_bulk_operation_t* level0 = m_vtLevel0Bulk;
    mongoc_bulk_operation_t* deeper = m_vtDeeperBulk;
    m_vtLevel0Bulk = nullptr;
    m_vtDeeperBulk = nullptr;
    m_batchCount = 0;
    const tolva_uint32 level0Ops = m_level0Ops;
    const tolva_uint32 deeperRows = m_deeperRows;
    const bool hasDeeperOps = m_hasDeeperOps;
    m_level0Ops = 0;
    m_deeperRows = 0;
    m_hasDeeperOps = false;
    std::vector<size_t> sets;
    sets.swap(m_vtSets);
    // Destroys both bulks on every way out, including a throw and a level-0 failure after which
    // the deeper bulk is never run.
    struct Release
    {
        mongoc_bulk_operation_t* m_bulks[2];
        ~Release()
        {
            for (mongoc_bulk_operation_t* bulk : m_bulks)
            {
                if (nullptr != bulk)
                {
                    mongoc_bulk_operation_destroy(bulk);
                }
            }
        }
    } release{{level0, deeper}};

    bson_error_t error;
    // A level-0 bulk stays empty when every parent was prepared by an earlier batch.
    if ((nullptr != level0) && (0 != level0Ops))
    {
        MD_LOG_DEBUG(m_log, WRITE_VT_CLASS, WRITE_VT_FUNCTION, "Executing VT bulk insert level 0");
        bson_t reply;
        uint32_t executed = 0;
        {
            Support::CriticalSectionLock lock(m_client.GetCriticalSection());
            executed = mongoc_bulk_operation_execute(level0, &reply, &error);
        }
        const bool ignorable = (0 == executed) && WriteVtOnlyDuplicateKeys(reply);
        // The reply is filled on failure too and has to be destroyed, so its text is taken first
        // for the log.
        const std::string json = MDBsonConverter::BsonToJsonString(&reply);
        bson_destroy(&reply);
        if ((0 == executed) && !ignorable)
        {
            MD_LOG_ERROR(m_log, WRITE_VT_CLASS, WRITE_VT_FUNCTION, "mongoc_bulk_operation_execute error response: %s",
                         json.c_str());
            // The rows of a batch stand or fall with their parents.
            ReportFailedBulk(sets, {}, MDClient::CreateApiError(error), true, MDClient::IsUnanswered(error));
            return;
        }
    }
    MD_LOG_DEBUG(m_log, WRITE_VT_CLASS, WRITE_VT_FUNCTION, "Executing VT bulk insert deeper levels");
    // Rows that needed no more than the level-0 upsert, such as indicator rows of a single-level
    // table, are complete here.
    if ((nullptr == deeper) || !hasDeeperOps)
    {
        AcknowledgeRows(sets, {});
        return;
    }
    bson_t reply;
    uint32_t executed = 0;
    {
        Support::CriticalSectionLock lock(m_client.GetCriticalSection());
        executed = mongoc_bulk_operation_execute(deeper, &reply, &error);
    }
    // Must be read before the reply is destroyed.
    const tolva_int64 matched = WriteVtMatched(reply);
    const std::string json = MDBsonConverter::BsonToJsonString(&reply);
    bson_destroy(&reply);
    if (0 == executed)
    {
        MD_LOG_ERROR(m_log, WRITE_VT_CLASS, WRITE_VT_FUNCTION, "mongoc_bulk_operation_execute error response: %s",
                     json.c_str());
        ReportFailedBulk(sets, {}, MDClient::CreateApiError(error), true, MDClient::IsUnanswered(error));
        return;
    }
    MD_LOG_DEBUG(m_log, WRITE_VT_CLASS, WRITE_VT_FUNCTION, "bulk_operation_execute response: %s", json.c_str());
    // A row none of whose operations found its document stored nothing.
    if (matched < static_cast<tolva_int64>(deeperRows))
    {
        // The reply gives a total, not the row that missed, so the sets of the whole batch are
        // marked failed. With 3 pushed rows and 2 matches the message says 1. Unlike a failed
        // command this does not stop the statement, and the call may return after posting the
        // error.
        ReportFailedBulk(sets, {},
                         Support::ErrorException(Support::DIAG_GENERAL_ERROR, MD_ERROR,
                                                 Support::tolva_wstring("MDWriteVtInsertNotApplied"),
                                                 {Support::tolva_wstring(std::to_string(deeperRows - matched)),
                                                  Support::tolva_wstring::CreateFromUTF8(m_tableName)}),
                         false, false);
        return;
    }
    AcknowledgeRows(sets, {});
}

} // namespace DocODBC
} // namespace Tolva
