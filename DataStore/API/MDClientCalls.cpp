// The server calls of the client, each logged at debug level when the log
// asks for it; those that share the client's handles take its lock.
#include "DataStore/API/MDClient.h"

#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"

#include <cmath>

namespace Tolva {
namespace DocODBC {

namespace {

// Turns the data store's requests into libmongoc calls on one shared client and hands the
// resulting handle, name array or cursor back to the caller. Option documents and collection
// handles made along the way are destroyed here, so the caller owns just what is returned.
// FindIndexes, GetCollectionStats and GetViews build on the simpler lookups, which take the same
// lock again and so count on it being recursive. Failures of a cursor stay inside it:
// GetCollectionStats and GetViews step theirs here, under the lock, while the other cursor methods
// leave stepping and error checks to the caller.
const char* const CLIENT_CALLS_CLASS = "MDClient";

// A document as canonical extended JSON, or "null".
std::string CallsJson(const bson_t* in_document)
{
    if (nullptr == in_document)
    {
        return "null";
    }
    char* text = bson_as_canonical_extended_json(in_document, nullptr);
    // The text is copied before the library's buffer is freed. A document that cannot be written
    // as JSON gives a null buffer, which logs as "null" and which bson_free accepts.
    const std::string json = (nullptr == text) ? std::string("null") : std::string(text);
    bson_free(text);
    return json;
}

// A document count as the server wrote it: a 32- or 64-bit integer or a
// whole double, never negative.
bool CallsCount(const bson_iter_t& in_iter, tolva_int64& out_count)
{
    // Stays -1 for whatever is not a usable count, so a string, a fraction, NaN and a negative
    // integer all end in the one check below.
    tolva_int64 count = -1;
    if (BSON_ITER_HOLDS_INT32(&in_iter) || BSON_ITER_HOLDS_INT64(&in_iter))
    {
        count = bson_iter_as_int64(&in_iter);
    }
    else if (BSON_ITER_HOLDS_DOUBLE(&in_iter))
    {
        // The range is tested before the cast because converting a double outside the 64-bit range
        // is undefined. 1200.0 becomes 1200, 1.5 fails the floor test, and NaN fails the first
        // comparison.
        const double value = bson_iter_double(&in_iter);
        // 2^63 is the first double beyond the 64-bit range.
        if ((value >= 0.0) && (value < 9223372036854775808.0) && (std::floor(value) == value))
        {
            count = static_cast<tolva_int64>(value);
        }
    }
    // On refusal out_count keeps the value the caller put in it.
    if (count < 0)
    {
        return false;
    }
    out_count = count;
    return true;
}

} // namespace

// Makes a local handle without asking the server, so a database that does not exist goes unnoticed
// until a later call uses it.
mongoc_database_t* MDClient::GetDatabase(const std::string& in_name)
{
    MD_LOG_ENTRANCE(m_log, CLIENT_CALLS_CLASS, "GetDatabase");
    Support::CriticalSectionLock lock(m_criticalSection);
    return mongoc_client_get_database(m_client, in_name.c_str());
}

// The collection takes its read preference and write concern from the database handle; the
// overload by names takes them from the client. The database handle shares the client's
// connection, hence the lock.
mongoc_collection_t* MDClient::GetCollection(mongoc_database_t* in_database, const std::string& in_name)
{
    MD_LOG_ENTRANCE(m_log, CLIENT_CALLS_CLASS, "GetCollection");
    Support::CriticalSectionLock lock(m_criticalSection);
    return mongoc_database_get_collection(in_database, in_name.c_str());
}

mongoc_collection_t* MDClient::GetCollection(const std::string& in_database, const std::string& in_collection)
{
    MD_LOG_ENTRANCE(m_log, CLIENT_CALLS_CLASS, "GetCollection");
    Support::CriticalSectionLock lock(m_criticalSection);
    return mongoc_client_get_collection(m_client, in_database.c_str(), in_collection.c_str());
}

char** MDClient::GetDatabaseNames(bson_error_t& out_error)
{
    MD_LOG_ENTRANCE(m_log, CLIENT_CALLS_CLASS, "GetDatabaseNames");
    Support::CriticalSectionLock lock(m_criticalSection);
    if (IsDebugLogged())
    {
        MD_LOG_DEBUG(m_log, CLIENT_CALLS_CLASS, "GetDatabaseNames", "%s", "get_database_names()");
    }
    // A null result is the sign of failure; out_error has meaning only then.
    return mongoc_client_get_database_names_with_opts(m_client, nullptr, &out_error);
}

char** MDClient::GetCollectionNames(mongoc_database_t* in_database, bson_error_t& out_error)
{
    MD_LOG_ENTRANCE(m_log, CLIENT_CALLS_CLASS, "GetCollectionNames");
    Support::CriticalSectionLock lock(m_criticalSection);
    if (IsDebugLogged())
    {
        MD_LOG_DEBUG(m_log, CLIENT_CALLS_CLASS, "GetCollectionNames", "get_collection_names( %s )",
                     mongoc_database_get_name(in_database));
    }
    return mongoc_database_get_collection_names_with_opts(in_database, nullptr, &out_error);
}

mongoc_cursor_t* MDClient::FindCollections(mongoc_database_t* in_database, const bson_t* in_filterOrNull)
{
    MD_LOG_ENTRANCE(m_log, CLIENT_CALLS_CLASS, "FindCollections");
    Support::CriticalSectionLock lock(m_criticalSection);
    // The filter is turned into JSON only under this check, so a connection without debug logging
    // does not pay for the text.
    if (IsDebugLogged())
    {
        MD_LOG_DEBUG(m_log, CLIENT_CALLS_CLASS, "FindCollections", "find_collections( %s, %s )",
                     mongoc_database_get_name(in_database), CallsJson(in_filterOrNull).c_str());
    }
    bson_t options;
    bson_init(&options);
    // The filter is nested, not passed as it is: {"type": "view"} goes out as {"filter": {"type":
    // "view"}}. Without one the options stay empty and every collection and view is listed.
    if (nullptr != in_filterOrNull)
    {
        BSON_APPEND_DOCUMENT(&options, "filter", in_filterOrNull);
    }
    mongoc_cursor_t* cursor = mongoc_database_find_collections_with_opts(in_database, &options);
    // The cursor keeps its own copy of the options, so they can go before it is first stepped.
    bson_destroy(&options);
    return cursor;
}

mongoc_cursor_t* MDClient::FindIndexes(const std::string& in_database, const std::string& in_collection)
{
    MD_LOG_ENTRANCE(m_log, CLIENT_CALLS_CLASS, "FindIndexes");
    Support::CriticalSectionLock lock(m_criticalSection);
    if (IsDebugLogged())
    {
        MD_LOG_DEBUG(m_log, CLIENT_CALLS_CLASS, "FindIndexes", "mongoc_collection_find_indexes(%s)",
                     in_collection.c_str());
    }
    // Takes the lock a second time on this thread, which a lock that is not recursive would turn
    // into a deadlock.
    mongoc_collection_t* collection = GetCollection(in_database, in_collection);
    mongoc_cursor_t* cursor = mongoc_collection_find_indexes_with_opts(collection, nullptr);
    // The collection handle serves only to create the cursor; the caller gets, and destroys, the
    // cursor alone.
    mongoc_collection_destroy(collection);
    return cursor;
}

bool MDClient::GetCollectionStats(const std::string& in_database, const std::string& in_collection,
                                  tolva_int64& out_count)
{
    static const char* const FUNCTION = "GetCollectionStats";
    MD_LOG_ENTRANCE(m_log, CLIENT_CALLS_CLASS, FUNCTION);
    Support::CriticalSectionLock lock(m_criticalSection);
    // Builds {"pipeline": [{"$collStats": {"count": {}}}]}, the same wrapped form QueryAggregate
    // takes. The server answers from the collection's metadata instead of scanning its documents.
    bson_t* command = BCON_NEW("pipeline", "[", "{", "$collStats", "{", "count", "{", "}", "}", "}", "]");
    if (IsDebugLogged())
    {
        MD_LOG_DEBUG(m_log, CLIENT_CALLS_CLASS, FUNCTION, "mongoc_collection_aggregate(%s, 0, %s, NULL, NULL)",
                     in_collection.c_str(), CallsJson(command).c_str());
    }
    mongoc_collection_t* collection = GetCollection(in_database, in_collection);
    mongoc_cursor_t* cursor = mongoc_collection_aggregate(collection, MONGOC_QUERY_NONE, command, nullptr, nullptr);
    bool found = false;
    const bson_t* reply = nullptr;
    bson_iter_t iter;
    // The order matters: reply is set only once the cursor has delivered a document. That document
    // belongs to the cursor, so the count is copied out before the cursor is destroyed.
    if (mongoc_cursor_next(cursor, &reply) && bson_iter_init_find(&iter, reply, "count"))
    {
        found = CallsCount(iter, out_count);
    }
    bson_error_t error;
    // The cursor is asked for its error while it still exists, and only when no count came back.
    if (!found && mongoc_cursor_error(cursor, &error))
    {
        MD_LOG_ERROR(m_log, CLIENT_CALLS_CLASS, FUNCTION, "Error from mongoc_collection_aggregate: %s (code: %u)",
                     error.message, error.code);
    }
    mongoc_cursor_destroy(cursor);
    mongoc_collection_destroy(collection);
    bson_destroy(command);
    return found;
}

mongoc_cursor_t* MDClient::Query(mongoc_collection_t* in_collection, const bson_t* in_filter,
                                 const bson_t* in_optionsOrNull)
{
    static const char* const FUNCTION = "Query";
    MD_LOG_ENTRANCE(m_log, CLIENT_CALLS_CLASS, FUNCTION);
    Support::CriticalSectionLock lock(m_criticalSection);
    // Initialised even when the caller brings options, so that the one bson_destroy at the end is
    // right on both paths.
    bson_t defaults;
    bson_init(&defaults);
    const bson_t* options = in_optionsOrNull;
    // The defaults stand in for missing options as a whole and are not merged into given ones: a
    // caller passing {"limit": 10} gets no batchSize of 4096 from here.
    if (nullptr == options)
    {
        BSON_APPEND_INT64(&defaults, "skip", 0);
        BSON_APPEND_INT64(&defaults, "limit", 0);
        BSON_APPEND_INT64(&defaults, "batchSize", 4096);
        options = &defaults;
        MD_LOG_DEBUG(m_log, CLIENT_CALLS_CLASS, FUNCTION, "%s",
                     "Default values being used for the query options as they were not provided.");
    }
    if (IsDebugLogged())
    {
        MD_LOG_DEBUG(m_log, CLIENT_CALLS_CLASS, FUNCTION, "db.%s.find(%s, %s)",
                     mongoc_collection_get_name(in_collection), CallsJson(in_filter).c_str(),
                     CallsJson(options).c_str());
    }
    mongoc_cursor_t* cursor = mongoc_collection_find_with_opts(in_collection, in_filter, options,
                                                               mongoc_client_get_read_prefs(m_client));
    bson_destroy(&defaults);
    return cursor;
}

mongoc_cursor_t* MDClient::QueryAggregate(mongoc_collection_t* in_collection, const bson_t* in_pipeline,
                                          const bson_t* in_optionsOrNull)
{
    static const char* const FUNCTION = "QueryAggregate";
    MD_LOG_ENTRANCE(m_log, CLIENT_CALLS_CLASS, FUNCTION);
    Support::CriticalSectionLock lock(m_criticalSection);
    if (IsDebugLogged())
    {
        // This text is for the log alone. A missing or unreadable array shows the placeholder,
        // while the call below still sends in_pipeline unchanged and leaves the verdict to the
        // library or server.
        std::string pipeline("< Invalid pipeline object >");
        bson_iter_t iter;
        uint32_t length = 0;
        const uint8_t* data = nullptr;
        bson_t array;
        if (bson_iter_init_find(&iter, in_pipeline, "pipeline") && BSON_ITER_HOLDS_ARRAY(&iter))
        {
            bson_iter_array(&iter, &length, &data);
            // Reads the array's bytes in place without copying them, so array must not outlive
            // in_pipeline and needs no bson_destroy.
            if (bson_init_static(&array, data, length))
            {
                char* text = bson_array_as_json(&array, nullptr);
                pipeline = (nullptr == text) ? pipeline : std::string(text);
                bson_free(text);
            }
        }
        // The "cursor" wrapper only makes the logged line read like a shell command; the real call
        // gets in_optionsOrNull without it.
        bson_t wrapped;
        bson_init(&wrapped);
        if (nullptr != in_optionsOrNull)
        {
            BSON_APPEND_DOCUMENT(&wrapped, "cursor", in_optionsOrNull);
        }
        MD_LOG_DEBUG(m_log, CLIENT_CALLS_CLASS, FUNCTION, "db.%s.aggregate(\n    %s,\n    %s)",
                     mongoc_collection_get_name(in_collection), pipeline.c_str(), CallsJson(&wrapped).c_str());
        bson_destroy(&wrapped);
    }
    return mongoc_collection_aggregate(in_collection, MONGOC_QUERY_NONE, in_pipeline, in_optionsOrNull, nullptr);
}

bool MDClient::Update(mongoc_collection_t* in_collection, const bson_t* in_selector, const bson_t* in_update,
                      bson_error_t* out_errorOrNull, bool in_upsert, bool in_multi)
{
    static const char* const FUNCTION = "Update";
    MD_LOG_ENTRANCE(m_log, CLIENT_CALLS_CLASS, FUNCTION);
    // The library's client-side check of the documents is switched off for each update, whatever
    // the caller asks for. With neither in_upsert nor in_multi this flag stands alone, and at most
    // one matching document is changed.
    int flags = MONGOC_UPDATE_NO_VALIDATE;
    flags |= in_upsert ? MONGOC_UPDATE_UPSERT : 0;
    flags |= in_multi ? MONGOC_UPDATE_MULTI_UPDATE : 0;
    if (IsDebugLogged())
    {
        bson_t options;
        bson_init(&options);
        if (in_upsert)
        {
            BSON_APPEND_BOOL(&options, "upsert", true);
        }
        if (in_multi)
        {
            BSON_APPEND_BOOL(&options, "multi", true);
        }
        MD_LOG_DEBUG(m_log, CLIENT_CALLS_CLASS, FUNCTION, "db.%s.update(\n    %s,\n    %s,\n    %s)",
                     mongoc_collection_get_name(in_collection), CallsJson(in_selector).c_str(),
                     CallsJson(in_update).c_str(), CallsJson(&options).c_str());
        bson_destroy(&options);
    }
    // The client's own write concern applies here without a choice, unlike in CreateBulkOperation.
    return mongoc_collection_update(in_collection, static_cast<mongoc_update_flags_t>(flags), in_selector,
                                    in_update, m_writeConcern, out_errorOrNull);
}

mongoc_bulk_operation_t* MDClient::CreateBulkOperation(mongoc_collection_t* in_collection, bool in_ordered,
                                                       const mongoc_write_concern_t* in_writeConcernOrNull)
{
    MD_LOG_ENTRANCE(m_log, CLIENT_CALLS_CLASS, "CreateBulkOperation");
    bson_t options;
    bson_init(&options);
    BSON_APPEND_BOOL(&options, "ordered", in_ordered);
    // The write concern is written into the options, so the caller's object is only read. The cast
    // is there because the library's function takes a pointer that is not const.
    mongoc_write_concern_append(
        const_cast<mongoc_write_concern_t*>((nullptr == in_writeConcernOrNull) ? m_writeConcern : in_writeConcernOrNull),
        &options);
    // Nothing is sent yet: the caller adds its operations, executes the bulk and destroys it. When
    // ordered, the server stops at the first failing operation; otherwise it goes on with the
    // rest.
    mongoc_bulk_operation_t* bulk = mongoc_collection_create_bulk_operation_with_opts(in_collection, &options);
    bson_destroy(&options);
    // Has to be set before the caller executes the bulk, so it is done here, where each bulk
    // operation is made.
    if (m_settings.m_bypassDocumentValidation)
    {
        mongoc_bulk_operation_set_bypass_document_validation(bulk, true);
    }
    return bulk;
}

void MDClient::GetViews(const std::string& in_database, std::vector<std::string>& out_views)
{
    static const char* const FUNCTION = "GetViews";
    MD_LOG_ENTRANCE(m_log, CLIENT_CALLS_CLASS, FUNCTION);
    // Emptied first, so a caller that reuses its vector never sees names of an earlier database,
    // even when the listing fails.
    out_views.clear();
    Support::CriticalSectionLock lock(m_criticalSection);
    mongoc_database_t* database = GetDatabase(in_database);
    // The cursor reads every batch of the listing, not only the first.
    mongoc_cursor_t* cursor = FindCollections(database, nullptr);
    const bson_t* document = nullptr;
    bool read = false;
    while (mongoc_cursor_next(cursor, &document))
    {
        // Tells the two kinds of failure apart afterwards: any document counts, even one that is
        // not a view.
        read = true;
        bson_iter_t name;
        bson_iter_t type;
        // Both fields are checked to be strings before use, since bson_iter_utf8 gives null for
        // other types, which neither strcmp nor std::string can take. The name is copied because
        // the document is valid only until the cursor's next step.
        if (bson_iter_init_find(&type, document, "type") && BSON_ITER_HOLDS_UTF8(&type) &&
            (0 == strcmp(bson_iter_utf8(&type, nullptr), "view")) && bson_iter_init_find(&name, document, "name") &&
            BSON_ITER_HOLDS_UTF8(&name))
        {
            out_views.push_back(bson_iter_utf8(&name, nullptr));
        }
    }
    bson_error_t error;
    // mongoc_cursor_next returns false both at the end of the listing and on an error; only this
    // call tells which it was.
    const bool failed = mongoc_cursor_error(cursor, &error);
    // Both handles go before the throw below, which would otherwise leak them. The error is a copy
    // in a local, so its message can still be logged.
    mongoc_cursor_destroy(cursor);
    mongoc_database_destroy(database);
    if (failed)
    {
        MD_LOG_ERROR(m_log, CLIENT_CALLS_CLASS, FUNCTION, "Error from listCollections: %s (code: %u)", error.message,
                     error.code);
        // A listing refused outright has no views to give; one broken off
        // after some batches would give only part of them.
        if (read)
        {
            out_views.clear();
            ThrowKey("MDViewlistRetrievalError", {Support::tolva_wstring::CreateFromUTF8(in_database)});
        }
    }
}

} // namespace DocODBC
} // namespace Tolva
