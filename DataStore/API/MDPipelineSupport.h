// Which stages and stage options of an aggregation pipeline the connected
// server takes, learnt once per connection: each is sent once, in a
// pipeline over a collection that holds nothing (a server parses the whole
// pipeline before it reads a document), and the server's answer is kept. A
// pipeline the server refuses is not taken; an answer that never came (the
// connection failed) is asked for again next time.
#pragma once

#include "Support/ILogger.h"

#include <bson/bson.h>

#include <string>

namespace Tolva {
namespace DocODBC {

class MDClient;

class MDPipelineSupport
{
public:
    enum Feature
    {
        // "$unwind" with "path" and "preserveNullAndEmptyArrays".
        UNWIND_OPTIONS = 0,
        FEATURE_COUNT
    };

    // Whether the server takes the feature; asks it (through the client, in
    // in_database) the first time.
    bool Takes(MDClient& io_client, const std::string& in_database, Feature in_feature, Support::ILogger* in_logger);

    // The probe's pipeline (a document holding the array "pipeline"), owned
    // by the caller; null for no feature.
    static bson_t* CreateProbe(Feature in_feature);
    // The server answered the pipeline with a refusal of its own (kept),
    // rather than the answer being lost on the way.
    static bool IsRefusal(const bson_error_t& in_error);
    // The collection the probes read: none holds documents under that name.
    static const char* const PROBE_COLLECTION;

private:
    enum Answer
    {
        ANSWER_UNKNOWN = 0,
        ANSWER_TAKEN,
        ANSWER_REFUSED
    };

    Answer m_answers[FEATURE_COUNT] = {};
};

} // namespace DocODBC
} // namespace Tolva
