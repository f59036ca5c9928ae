// Reading the sampled documents of one collection into a field-type tree.
#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/Sampling/MDSchemaGen.h"

#include <limits>

namespace Tolva {
namespace DocODBC {

namespace {

// Reads a bounded number of documents through one cursor and merges their field types into a tree,
// which a generator object then flattens into tables. ComputeStep and ComputeFetchCount size the
// request, SamplingFind or an aggregation opens the cursor, and MergeDocument adds each chosen
// document to the tree. One handles object owns the cursor, collection and filter, so a throw at
// any point releases them. Where sampling is switched off, no cursor is opened and the generator
// gets a null root.
const char* const SAMPLING_CLASS = "MDSchemaGen";

// Releases what one sampling run opened, on every path.
class SamplingHandles
{
public:
    SamplingHandles() = default;
    ~SamplingHandles()
    {
        // The cursor goes first because it was opened on the collection. Both calls accept null,
        // which covers a throw before either was opened.
        mongoc_cursor_destroy(m_cursor);
        mongoc_collection_destroy(m_collection);
        if (nullptr != m_filter)
        {
            bson_destroy(m_filter);
        }
    }
    // A copy would destroy the same handles twice.
    SamplingHandles(const SamplingHandles&) = delete;
    SamplingHandles& operator=(const SamplingHandles&) = delete;

    mongoc_collection_t* m_collection = nullptr;
    mongoc_cursor_t* m_cursor = nullptr;
    bson_t* m_filter = nullptr;
    // The cursor's first document when it was read ahead.
    const bson_t* m_first = nullptr;
    // Tells a cursor that was read ahead and gave nothing from one that was not read yet; a null
    // m_first alone could mean either.
    bool m_hasFirst = false;
};

// Not implemented, or command not supported.
bool SamplingSortRefused(const bson_error_t& in_error)
{
    return (238 == in_error.code) || (115 == in_error.code);
}

// The collection and the filter must already be in the handles. The returned cursor is the
// caller's to store there.
mongoc_cursor_t* SamplingFind(MDClient& in_client, SamplingHandles& in_handles, const MDSettings& in_settings,
                              tolva_int64 in_fetchCount, bool in_sorted)
{
    bson_t options;
    bson_init(&options);
    if (in_sorted)
    {
        bson_t sort;
        // Until the matching end call, the options may be changed only through this child
        // document.
        bson_append_document_begin(&options, "sort", -1, &sort);
        bson_append_int32(&sort, "$natural", -1, (MD_SAMPLING_BACKWARD == in_settings.m_samplingStrategy) ? -1 : 1);
        bson_append_document_end(&options, &sort);
    }
    bson_append_int64(&options, "skip", -1, 0);
    bson_append_int64(&options, "limit", -1, in_fetchCount);
    mongoc_cursor_t* cursor = in_client.Query(in_handles.m_collection, in_handles.m_filter, &options);
    bson_destroy(&options);
    return cursor;
}

// An open document or array whose values are still to be read, and the tree node they belong
// under. The iterator points into the sampled document, so a frame must not outlive it.
struct SamplingFrame
{
    bson_iter_t m_iter;
    MDSchemaNode* m_node;
    bool m_isArray;
};

const char* SamplingDirectionWord(tolva_int32 in_strategy)
{
    switch (in_strategy)
    {
    case MD_SAMPLING_BACKWARD: return "last";
    case MD_SAMPLING_RANDOM: return "random";
    default: return "first";
    }
}

} // namespace

// A step size of 5 gives 4 skipped documents. Sizes 0 and 1 both give 0, and the test for 0 keeps
// the subtraction from wrapping. A random sample is already spread out, so nothing is skipped.
tolva_uint32 MDSchemaGen::ComputeStep(const MDSettings& in_settings)
{
    if ((MD_SAMPLING_RANDOM == in_settings.m_samplingStrategy) || (0 == in_settings.m_samplingStepSize))
    {
        return 0;
    }
    return in_settings.m_samplingStepSize - 1;
}

// A limit of 100 with step 4 asks for 500 documents. The step is widened before 1 is added, so the
// largest step does not become 0, and even the largest product fits in 64 unsigned bits before the
// cap is applied.
tolva_int64 MDSchemaGen::ComputeFetchCount(tolva_uint32 in_limit, tolva_uint32 in_step)
{
    const tolva_uint64 count = static_cast<tolva_uint64>(in_limit) * (static_cast<tolva_uint64>(in_step) + 1);
    const tolva_uint64 cap = static_cast<tolva_uint64>(std::numeric_limits<tolva_int64>::max());
    return static_cast<tolva_int64>((count > cap) ? cap : count);
}

// Uses its own stack instead of recursion, so deep nesting costs heap memory and not call stack.
// For {"a": {"b": 1}, "c": [2, 3]} it records a and c first, then the elements of c, then b.
void MDSchemaGen::MergeDocument(const bson_t& in_document, MDSchemaNode& io_root)
{
    std::vector<SamplingFrame> stack;
    SamplingFrame first;
    if (!bson_iter_init(&first.m_iter, &in_document))
    {
        return;
    }
    first.m_node = &io_root;
    first.m_isArray = false;
    stack.push_back(first);
    while (!stack.empty())
    {
        // Copied out before the pop, since a push below may also move the vector's storage.
        SamplingFrame frame = stack.back();
        stack.pop_back();
        while (bson_iter_next(&frame.m_iter))
        {
            MDSchemaNode* target = nullptr;
            if (frame.m_isArray)
            {
                // All elements of an array share one node, so [1, "x"] leaves both types on the
                // same element node.
                target = frame.m_node->GetArrayNode();
                if (nullptr == target)
                {
                    target = frame.m_node->SetArrayNode(std::make_unique<MDSchemaNode>(std::string()));
                }
            }
            else
            {
                uint32_t keyLength = bson_iter_key_len(&frame.m_iter);
                const std::string key(bson_iter_key(&frame.m_iter), keyLength);
                target = frame.m_node->GetChild(key);
                if (nullptr == target)
                {
                    target = frame.m_node->AddChild(std::make_unique<MDSchemaNode>(key));
                }
            }
            // Recorded before going inside, so an empty document or array still leaves its type in
            // the tree.
            target->RecordValue(frame.m_iter);
            const bool isArray = BSON_ITER_HOLDS_ARRAY(&frame.m_iter);
            if (isArray || BSON_ITER_HOLDS_DOCUMENT(&frame.m_iter))
            {
                SamplingFrame inner;
                // If the value cannot be opened, its type stays recorded and only its contents are
                // left out.
                if (bson_iter_recurse(&frame.m_iter, &inner.m_iter))
                {
                    inner.m_node = target;
                    inner.m_isArray = isArray;
                    stack.push_back(inner);
                }
            }
        }
    }
}

void MDSchemaGen::GenerateSchema(MDClient& in_client, const std::string& in_database,
                                 const std::string& in_collection, const MDSettings& in_settings,
                                 const std::string& in_filter, Support::ILogger* in_logger, bool in_isView,
                                 std::vector<MDTableMetadata>& out_tables, const MDTableNameSet* in_takenNamesOrNull)
{
    static const char* const FUNCTION = "GenerateSchema";
    MD_LOG_TRACE(in_logger, SAMPLING_CLASS, FUNCTION, "(%s, %s)", in_database.c_str(), in_collection.c_str());
    out_tables.clear();
    std::unique_ptr<MDSchemaNode> root;
    // With the JSON column in use, a table is usable without known fields, so sampling can be
    // switched off. Without that column it is always done.
    const bool notSampled = in_settings.m_useJsonColumn && !in_settings.m_sampleCollections;
    if (!notSampled)
    {
        const tolva_uint32 step = ComputeStep(in_settings);
        const tolva_uint32 limit = in_settings.m_samplingLimit;
        const tolva_int64 fetchCount = ComputeFetchCount(limit, step);
        MD_LOG_INFO(in_logger, SAMPLING_CLASS, "SampleTable", "Sampling %s.%s: %s %u offset %u step %u",
                    in_database.c_str(), in_collection.c_str(), SamplingDirectionWord(in_settings.m_samplingStrategy),
                    limit, 0u, step);
        SamplingHandles handles;
        handles.m_collection = in_client.GetCollection(in_database, in_collection);
        bson_error_t error;
        if (MD_SAMPLING_RANDOM == in_settings.m_samplingStrategy)
        {
            bson_t command;
            bson_t pipeline;
            bson_t stage;
            bson_t sample;
            bson_init(&command);
            bson_append_array_begin(&command, "pipeline", -1, &pipeline);
            bson_append_document_begin(&pipeline, "0", -1, &stage);
            bson_append_document_begin(&stage, "$sample", -1, &sample);
            bson_append_int64(&sample, "size", -1, fetchCount);
            // The nested builders are closed from the inside out; each parent is complete only
            // after its child has ended.
            bson_append_document_end(&stage, &sample);
            bson_append_document_end(&pipeline, &stage);
            bson_append_array_end(&command, &pipeline);
            bson_t options;
            bson_init(&options);
            // Lets the server use disk space when the sample does not fit in its memory limit.
            bson_append_bool(&options, "allowDiskUse", -1, true);
            handles.m_cursor = in_client.QueryAggregate(handles.m_collection, &command, &options);
            bson_destroy(&options);
            bson_destroy(&command);
        }
        else
        {
            // No filter becomes an empty document, which matches everything. Text that cannot be
            // parsed gives null and fills the error thrown below.
            handles.m_filter = in_filter.empty()
                                   ? bson_new()
                                   : bson_new_from_json(reinterpret_cast<const uint8_t*>(in_filter.data()),
                                                        static_cast<ssize_t>(in_filter.size()), &error);
            if (nullptr == handles.m_filter)
            {
                TOLVA_THROW(MDClient::CreateApiError(error));
            }
            handles.m_cursor = SamplingFind(in_client, handles, in_settings, fetchCount, !in_isView);
            // A server that cannot sort by $natural says so before the first
            // document; its own order is the best it can give.
            if (!in_isView)
            {
                const bson_t* first = nullptr;
                // Only a refused sort leads to a second query. An empty result or another error
                // takes the else branch, where a null first document ends the loop and the check
                // after it raises the error.
                if (!mongoc_cursor_next(handles.m_cursor, &first) && mongoc_cursor_error(handles.m_cursor, &error) &&
                    SamplingSortRefused(error))
                {
                    MD_LOG_WARNING(in_logger, SAMPLING_CLASS, "SampleTable",
                                   "The server cannot sort %s.%s by $natural (%s): it is sampled in the server's order.",
                                   in_database.c_str(), in_collection.c_str(), error.message);
                    mongoc_cursor_destroy(handles.m_cursor);
                    // Replaces the destroyed cursor and leaves m_hasFirst false, so the loop below
                    // reads this one from its start.
                    handles.m_cursor = SamplingFind(in_client, handles, in_settings, fetchCount, false);
                }
                else
                {
                    // Kept because the cursor has already moved past it; otherwise the first
                    // document would be missing from the sample.
                    handles.m_first = first;
                    handles.m_hasFirst = true;
                }
            }
        }
        root = std::make_unique<MDSchemaNode>(in_collection);
        tolva_uint32 merged = 0;
        const bson_t* document = handles.m_first;
        bool more = handles.m_hasFirst ? (nullptr != document) : mongoc_cursor_next(handles.m_cursor, &document);
        while (more)
        {
            ++merged;
            // Must be finished before the cursor moves, as the document belongs to the cursor and
            // is valid only until the next read.
            MergeDocument(*document, *root);
            // With a step of 2 the documents 1, 4 and 7 are merged: two reads pass over the
            // documents between, and the read after the loop fetches the next one.
            for (tolva_uint32 skipped = 0; more && (skipped < step); ++skipped)
            {
                more = mongoc_cursor_next(handles.m_cursor, &document);
            }
            more = more && mongoc_cursor_next(handles.m_cursor, &document);
        }
        // A failed read ends the loop just as the end of the data does, so this check keeps a
        // partial tree from being taken for a full sample.
        if (mongoc_cursor_error(handles.m_cursor, &error))
        {
            TOLVA_THROW(MDClient::CreateApiError(error));
        }
        MD_LOG_INFO(in_logger, SAMPLING_CLASS, "SampleTable", "Finished sampling %u rows.", merged);
    }
    MD_LOG_DEBUG(in_logger, SAMPLING_CLASS, FUNCTION, "Generating schema for '%s'", in_collection.c_str());
    MDSchemaGen generator(in_database, in_collection, in_settings, in_filter, std::move(root), in_logger);
    generator.GenerateSchema(out_tables, in_isView, notSampled, in_takenNamesOrNull);
}

} // namespace DocODBC
} // namespace Tolva
