// Which pipeline stages and options the server takes, learnt once per connection.
#include "DataStore/API/MDPipelineSupport.h"

#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDLog.h"

#include <mongoc/mongoc.h>

namespace Tolva {
namespace DocODBC {

namespace {

// Finds out whether the server accepts an aggregation feature by running a small probe pipeline,
// and remembers the verdict. Takes looks in m_answers first; with nothing stored it builds the
// pipeline with CreateProbe, runs it through the client and lets IsRefusal tell a real refusal
// from an attempt that merely failed. Only a definite verdict is stored. The client's critical
// section is held from the lookup to the end, so callers sharing that client do not probe twice at
// once.
const char* const PIPELINE_SUPPORT_CLASS = "MDPipelineSupport";

// One probe per feature: the stages after a match of no document.
const struct
{
    MDPipelineSupport::Feature m_feature;
    const char* m_name;
    const char* m_stages;
} PIPELINE_PROBES[] = {
    {MDPipelineSupport::UNWIND_OPTIONS, "$unwind options",
     R"({"$unwind": {"path": "$a", "preserveNullAndEmptyArrays": true}})"},
};

} // namespace

const char* const MDPipelineSupport::PROBE_COLLECTION = "DocODBC_pipeline_probe";

bson_t* MDPipelineSupport::CreateProbe(Feature in_feature)
{
    for (const auto& probe : PIPELINE_PROBES)
    {
        if (probe.m_feature != in_feature)
        {
            continue;
        }
        const std::string json = std::string(R"({"pipeline": [{"$match": {"_id": {"$exists": false}}}, )") +
                                 probe.m_stages + R"(, {"$limit": 1}]})";
        // The length -1 makes libbson take the text up to its terminating NUL. With no error
        // argument, a malformed entry in the table shows only as a null result, which Takes checks
        // for.
        return bson_new_from_json(reinterpret_cast<const uint8_t*>(json.c_str()), -1, nullptr);
    }
    return nullptr;
}

bool MDPipelineSupport::IsRefusal(const bson_error_t& in_error)
{
    // A reply of the server (old servers answer a query error); a right
    // the user lacks says nothing of the server.
    return ((MONGOC_ERROR_SERVER == in_error.domain) || (MONGOC_ERROR_QUERY == in_error.domain)) &&
           !MDClient::IsAuthorizationError(in_error);
}

bool MDPipelineSupport::Takes(MDClient& io_client, const std::string& in_database, Feature in_feature,
                              Support::ILogger* in_logger)
{
    // Keeps the index inside m_answers, whose size is FEATURE_COUNT.
    if ((in_feature < 0) || (in_feature >= FEATURE_COUNT))
    {
        return false;
    }
    Support::CriticalSectionLock lock(io_client.GetCriticalSection());
    if (ANSWER_UNKNOWN != m_answers[in_feature])
    {
        return ANSWER_TAKEN == m_answers[in_feature];
    }
    bson_t* pipeline = CreateProbe(in_feature);
    mongoc_collection_t* collection = io_client.GetCollection(in_database, PROBE_COLLECTION);
    // Nothing is stored here, so the next call tries again; both destroy functions accept null.
    if ((nullptr == pipeline) || (nullptr == collection))
    {
        bson_destroy(pipeline);
        mongoc_collection_destroy(collection);
        return false;
    }
    mongoc_cursor_t* cursor = io_client.QueryAggregate(collection, pipeline, nullptr);
    const bson_t* document = nullptr;
    bson_error_t error;
    // Gives the log line a readable message when there is no cursor to fill the error in.
    bson_set_error(&error, 0, 0, "no cursor");
    bool answered = true;
    bool taken = true;
    // A probe normally yields no document, so a false from mongoc_cursor_next is a failure only
    // when the cursor also reports an error.
    if ((nullptr == cursor) || (!mongoc_cursor_next(cursor, &document) && mongoc_cursor_error(cursor, &error)))
    {
        taken = false;
        answered = (nullptr != cursor) && IsRefusal(error);
    }
    mongoc_cursor_destroy(cursor);
    mongoc_collection_destroy(collection);
    bson_destroy(pipeline);
    const char* name = "";
    for (const auto& probe : PIPELINE_PROBES)
    {
        name = (probe.m_feature == in_feature) ? probe.m_name : name;
    }
    // After an authorization error, for example, taken and answered are both false: the caller
    // gets false, but the entry stays ANSWER_UNKNOWN and the next call probes again.
    if (answered)
    {
        m_answers[in_feature] = taken ? ANSWER_TAKEN : ANSWER_REFUSED;
    }
    const std::string detail = taken ? std::string() : std::string(answered ? ": " : " for now, no answer: ") + error.message;
    MD_LOG_DEBUG(in_logger, PIPELINE_SUPPORT_CLASS, "Takes", "The server %s %s%s", taken ? "takes" : "does not take",
                 name, detail.c_str());
    return taken;
}

} // namespace DocODBC
} // namespace Tolva
