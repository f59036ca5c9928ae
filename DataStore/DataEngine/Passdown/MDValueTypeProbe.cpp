// Whether the documents an aggregation pipeline reads hold values the engine reads otherwise than the server.
#include "DataStore/DataEngine/Passdown/MDValueTypeProbe.h"

#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDLog.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <limits>

namespace Tolva {
namespace DocODBC {

namespace {

const char* const PROBE_CLASS = "MDValueTypeProbe";
const int PROBE_ARRAY_TYPE = 4;
const int PROBE_BINARY_TYPE = 5;
const int PROBE_NULL_TYPE = 10;

// { field: { "$type": type } }.
MDBsonHolder ProbeType(const std::string& in_field, int in_type)
{
    // The inner document is written straight into its parent's buffer, so it must be ended before
    // the parent is used again. The other builders here nest in the same way and close from the
    // inside out.
    MDBsonHolder test(bson_new());
    bson_t inner;
    BSON_APPEND_DOCUMENT_BEGIN(test.Get(), in_field.c_str(), &inner);
    BSON_APPEND_INT32(&inner, "$type", in_type);
    bson_append_document_end(test.Get(), &inner);
    return test;
}

// { field: { "$regex": pattern } }.
MDBsonHolder ProbeRegex(const std::string& in_field, const char* in_pattern)
{
    MDBsonHolder test(bson_new());
    bson_t inner;
    BSON_APPEND_DOCUMENT_BEGIN(test.Get(), in_field.c_str(), &inner);
    BSON_APPEND_UTF8(&inner, "$regex", in_pattern);
    bson_append_document_end(test.Get(), &inner);
    return test;
}

// {"$or": [...]} of the documents, in order.
MDBsonHolder ProbeAny(const std::vector<MDBsonHolder>& in_documents)
{
    // Needs at least one document, since the server rejects an empty $or. OtherTypes always passes
    // one, and Finds returns before this call when it has no condition.
    MDBsonHolder any(bson_new());
    bson_t list;
    BSON_APPEND_ARRAY_BEGIN(any.Get(), "$or", &list);
    for (size_t i = 0; i < in_documents.size(); ++i)
    {
        BSON_APPEND_DOCUMENT(&list, std::to_string(i).c_str(), in_documents[i].Get());
    }
    bson_append_array_end(any.Get(), &list);
    return any;
}

} // namespace

// For field "a", types {2} and in_arraysRead false the result is {"$or": [{"a": {"$type": 4}},
// {"$and": [{"a": {"$exists": true}}, {"a": {"$not": {"$type": 2}}}, {"a": {"$not": {"$type":
// 10}}}]}]}.
MDBsonHolder MDValueTypeProbe::OtherTypes(const std::string& in_field, const std::vector<int>& in_types,
                                          bool in_arraysRead)
{
    std::vector<MDBsonHolder> suspects;
    // The negated tests below cannot catch every array: ["x", 5] has an element of type 2, so "not
    // of type 2" fails for it. Hence arrays get a test of their own.
    if (!in_arraysRead)
    {
        MDBsonHolder array(bson_new());
        bson_t inner;
        BSON_APPEND_DOCUMENT_BEGIN(array.Get(), in_field.c_str(), &inner);
        BSON_APPEND_INT32(&inner, "$type", PROBE_ARRAY_TYPE);
        bson_append_document_end(array.Get(), &inner);
        suspects.push_back(std::move(array));
    }
    // There, not null, and of none of the types (one $not each: not every
    // server takes a list of types).
    MDBsonHolder other(bson_new());
    bson_t list;
    BSON_APPEND_ARRAY_BEGIN(other.Get(), "$and", &list);
    bson_t exists;
    bson_t inner;
    BSON_APPEND_DOCUMENT_BEGIN(&list, "0", &exists);
    BSON_APPEND_DOCUMENT_BEGIN(&exists, in_field.c_str(), &inner);
    // $not also holds for a missing field. Without this condition every document that lacks the
    // field would count as suspect.
    BSON_APPEND_BOOL(&inner, "$exists", true);
    bson_append_document_end(&exists, &inner);
    bson_append_document_end(&list, &exists);
    std::vector<int> excluded(in_types);
    // Null joins the accepted types here, so callers need not list it.
    excluded.push_back(PROBE_NULL_TYPE);
    for (size_t i = 0; i < excluded.size(); ++i)
    {
        bson_t test;
        bson_t negation;
        bson_t type;
        // Key "0" is taken by the $exists test, so the type tests start at "1".
        const std::string key = std::to_string(i + 1);
        BSON_APPEND_DOCUMENT_BEGIN(&list, key.c_str(), &test);
        BSON_APPEND_DOCUMENT_BEGIN(&test, in_field.c_str(), &negation);
        BSON_APPEND_DOCUMENT_BEGIN(&negation, "$not", &type);
        BSON_APPEND_INT32(&type, "$type", excluded[i]);
        bson_append_document_end(&negation, &type);
        bson_append_document_end(&test, &negation);
        bson_append_document_end(&list, &test);
    }
    bson_append_array_end(other.Get(), &list);
    suspects.push_back(std::move(other));
    return ProbeAny(suspects);
}

void MDValueTypeProbe::AddField(const std::string& in_field, const std::vector<int>& in_types, bool in_arraysRead)
{
    m_conditions.push_back(OtherTypes(in_field, in_types, in_arraysRead));
}

void MDValueTypeProbe::AddTextField(const std::string& in_field)
{
    m_conditions.push_back(ProbeType(in_field, PROBE_BINARY_TYPE));
}

void MDValueTypeProbe::AddOrderedTextField(const std::string& in_field, bool in_supplementary)
{
    // The doubled backslashes leave \x escapes in the pattern, which the server's regular
    // expression engine resolves. $regex looks at strings only, so values of other types are not
    // reported by these two conditions.
    m_conditions.push_back(ProbeRegex(in_field, "[\\x00-\\x1f]"));
    if (in_supplementary)
    {
        // Example: U+1F600 is D83D DE00 in UTF-16, so comparing code units puts it below U+E000,
        // although its code point is higher.
        m_conditions.push_back(ProbeRegex(in_field, "[\\x{10000}-\\x{10FFFF}]"));
    }
}

// The server's equality takes NaN as equal to NaN, so $in can find it. The two infinities need an
// entry each, while ordinary numbers do not match.
void MDValueTypeProbe::AddExactField(const std::string& in_field)
{
    MDBsonHolder suspects(bson_new());
    bson_t inner;
    bson_t list;
    BSON_APPEND_DOCUMENT_BEGIN(suspects.Get(), in_field.c_str(), &inner);
    BSON_APPEND_ARRAY_BEGIN(&inner, "$in", &list);
    BSON_APPEND_DOUBLE(&list, "0", std::numeric_limits<double>::quiet_NaN());
    BSON_APPEND_DOUBLE(&list, "1", std::numeric_limits<double>::infinity());
    BSON_APPEND_DOUBLE(&list, "2", -std::numeric_limits<double>::infinity());
    bson_append_array_end(&inner, &list);
    bson_append_document_end(suspects.Get(), &inner);
    m_conditions.push_back(std::move(suspects));
}

void MDValueTypeProbe::AddUnknownField()
{
    m_unknown = true;
}

// The conditions are joined with $or, so one suspect field is enough. m_unknown is tested first
// because it must win even when no condition was added; without either, the answer is false and no
// query is sent.
bool MDValueTypeProbe::Finds(MDClient& in_client, const std::string& in_database, const std::string& in_collection,
                             const std::vector<MDBsonHolder>& in_stages, Support::ILogger* in_logger) const
{
    if (m_unknown)
    {
        return true;
    }
    if (m_conditions.empty())
    {
        return false;
    }
    std::vector<MDBsonHolder> stages;
    for (const MDBsonHolder& stage : in_stages)
    {
        // in_stages belongs to the caller and is const, so the stages are copied before the list
        // is extended.
        stages.emplace_back(bson_copy(stage.Get()));
    }
    // The $match goes last because the conditions name the fields as they are after the given
    // stages.
    MDBsonHolder match(bson_new());
    const MDBsonHolder any = ProbeAny(m_conditions);
    BSON_APPEND_DOCUMENT(match.Get(), "$match", any.Get());
    stages.push_back(std::move(match));
    return FindsDocument(in_client, in_database, in_collection, stages, in_logger);
}

bool MDValueTypeProbe::FindsDocument(MDClient& in_client, const std::string& in_database,
                                     const std::string& in_collection, const std::vector<MDBsonHolder>& in_stages,
                                     Support::ILogger* in_logger)
{
    MDBsonHolder pipeline(bson_new());
    bson_t stages;
    BSON_APPEND_ARRAY_BEGIN(pipeline.Get(), "pipeline", &stages);
    // libbson's append macros read their key twice: each key is made first.
    size_t index = 0;
    // Called inside a macro, this would advance index twice, and the key's text and length could
    // come from different numbers, such as "9" and "10".
    const auto nextKey = [&index]() { return std::to_string(index++); };
    for (const MDBsonHolder& stage : in_stages)
    {
        const std::string key = nextKey();
        BSON_APPEND_DOCUMENT(&stages, key.c_str(), stage.Get());
    }
    const std::string limitKey = nextKey();
    const std::string projectKey = nextKey();
    bson_t limit;
    BSON_APPEND_DOCUMENT_BEGIN(&stages, limitKey.c_str(), &limit);
    // One document settles the question, so the server can stop at the first. The $project that
    // follows keeps the reply small; a document still comes out of it.
    BSON_APPEND_INT32(&limit, "$limit", 1);
    bson_append_document_end(&stages, &limit);
    bson_t project;
    bson_t fields;
    BSON_APPEND_DOCUMENT_BEGIN(&stages, projectKey.c_str(), &project);
    BSON_APPEND_DOCUMENT_BEGIN(&project, "$project", &fields);
    BSON_APPEND_INT32(&fields, "_id", 1);
    bson_append_document_end(&project, &fields);
    bson_append_document_end(&stages, &project);
    bson_append_array_end(pipeline.Get(), &stages);

    mongoc_collection_t* collection = in_client.GetCollection(in_database, in_collection);
    if (nullptr == collection)
    {
        return true;
    }
    bool found = false;
    bool failed = false;
    bson_error_t error;
    // Gives the log below a text when no cursor was made, since mongoc_cursor_error is not called
    // in that case.
    bson_set_error(&error, 0, 0, "no cursor");
    {
        // The cursor is created, read and destroyed while the client's lock is held; the braces
        // end the lock right after.
        Support::CriticalSectionLock lock(in_client.GetCriticalSection());
        mongoc_cursor_t* cursor = in_client.QueryAggregate(collection, pipeline.Get(), nullptr);
        const bson_t* document = nullptr;
        found = (nullptr != cursor) && mongoc_cursor_next(cursor, &document);
        // mongoc_cursor_next returns false both at the end of the results and on an error, and
        // only mongoc_cursor_error tells them apart.
        failed = (nullptr == cursor) || (!found && mongoc_cursor_error(cursor, &error));
        if (nullptr != cursor)
        {
            mongoc_cursor_destroy(cursor);
        }
    }
    mongoc_collection_destroy(collection);
    if (failed)
    {
        MD_LOG_DEBUG(in_logger, PROBE_CLASS, "FindsDocument", "The server cannot say what the documents hold: %s",
                     error.message);
    }
    // A failure counts as a find. Only false says that no such document exists, so a caller may
    // rely on false alone.
    return found || failed;
}

} // namespace DocODBC
} // namespace Tolva
