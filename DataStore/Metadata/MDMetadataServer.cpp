// The catalog's server side: which databases and collections there are,
// which of them can be read, and sampling them into tables.
#include "DataStore/API/MDClient.h"
#include "DataStore/API/MDDeadline.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "DataStore/Sampling/MDSchemaGen.h"

#include <algorithm>
#include <cstring>

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

namespace {

// Asks the server for names, tests that a database can be read and turns its collections into
// catalog tables. SampleMetadata drives the path: ListDatabases names the databases,
// IsAuthorizedDatabase lists the collections of each and reads one document, and SampleCollections
// hands them one by one to SampleCollection, which adds the generated tables to m_catalogs.
// Collection listings go through TryListCollections, which returns its failure instead of
// throwing, so the caller can throw, skip the database or keep an earlier error.
const char* const METADATA_SERVER_CLASS = "MDMetadata";

// A text shorter than the prefix does not match, since compare stops at the end of the text:
// "system" does not start with "system.".
bool ServerStartsWith(const std::string& in_text, const char* in_prefix)
{
    return 0 == in_text.compare(0, strlen(in_prefix), in_prefix);
}

// Takes a null-terminated list of the client and frees it.
void ServerTakeNames(char** io_names, std::vector<std::string>& out_names)
{
    out_names.clear();
    // A null list is taken as an empty one and leaves out_names empty.
    for (char** name = io_names; (nullptr != name) && (nullptr != *name); ++name)
    {
        out_names.emplace_back(*name);
    }
    // Frees the strings together with the array, so the names must have been copied by now.
    bson_strfreev(io_names);
}

} // namespace

bool MDMetadata::IsSpecialCollection(const std::string& in_name)
{
    // Some entries are prefixes and some whole names: "system.users" is special, while "system"
    // and "startup_log2" are ordinary collections.
    return ServerStartsWith(in_name, "system.") || ServerStartsWith(in_name, "replset.") ||
           ServerStartsWith(in_name, "oplog.") || ("startup_log" == in_name) || ("clustermanager" == in_name) ||
           ("DatabaseMetadata_SchemaMap" == in_name) || ServerStartsWith(in_name, "Basalt_Collection_Metadata");
}

void MDMetadata::ListDatabases(std::vector<std::string>& out_names)
{
    bson_error_t error;
    char** names = m_client.GetDatabaseNames(error);
    if (nullptr != names)
    {
        ServerTakeNames(names, out_names);
        return;
    }
    // Only missing rights fall back to the configured name. Any other failure is thrown, so that a
    // lost server is not taken for one with a single database.
    if (MDClient::IsAuthorizationError(error))
    {
        out_names.assign(1, m_settings.m_database.GetAsUTF8());
        return;
    }
    TOLVA_THROW(MDClient::CreateApiError(error));
}

// Both lists are cleared at the start and again on failure, so a listing that broke off halfway is
// never seen as a complete one. A view lands in both lists, because it is sampled like a
// collection but has to be told apart later.
bool MDMetadata::TryListCollections(const std::string& in_database, std::vector<std::string>& out_names,
                                    bson_error_t& out_error, std::vector<std::string>* out_views)
{
    out_names.clear();
    if (nullptr != out_views)
    {
        out_views->clear();
    }
    // One listing gives the names and which of them are views.
    Support::CriticalSectionLock lock(m_client.GetCriticalSection());
    // The lock taken above is held until the return, because a mongoc client and its cursors must
    // not be used by several threads at once.
    mongoc_database_t* database = m_client.GetDatabase(in_database);
    mongoc_cursor_t* cursor = m_client.FindCollections(database, nullptr);
    const bson_t* document = nullptr;
    while (mongoc_cursor_next(cursor, &document))
    {
        bson_iter_t field;
        if (!bson_iter_init_find(&field, document, "name") || !BSON_ITER_HOLDS_UTF8(&field))
        {
            continue;
        }
        // Copied at once: the iterator is used again for "type", and the document is valid only
        // until the next mongoc_cursor_next.
        std::string name = bson_iter_utf8(&field, nullptr);
        if ((nullptr != out_views) && bson_iter_init_find(&field, document, "type") && BSON_ITER_HOLDS_UTF8(&field) &&
            (0 == strcmp(bson_iter_utf8(&field, nullptr), "view")))
        {
            out_views->push_back(name);
        }
        if (!IsSpecialCollection(name))
        {
            out_names.push_back(std::move(name));
        }
    }
    // mongoc_cursor_next returns false at the end and on an error alike, so this call tells them
    // apart. It has to come before the cursor is destroyed.
    const bool failed = mongoc_cursor_error(cursor, &out_error);
    mongoc_cursor_destroy(cursor);
    mongoc_database_destroy(database);
    if (failed)
    {
        out_names.clear();
        if (nullptr != out_views)
        {
            out_views->clear();
        }
        return false;
    }
    return true;
}

void MDMetadata::ListCollections(const std::string& in_database, std::vector<std::string>& out_names)
{
    bson_error_t error;
    if (!TryListCollections(in_database, out_names, error))
    {
        TOLVA_THROW(MDClient::CreateApiError(error));
    }
}

void MDMetadata::RefuseUnreadableDatabase(const std::string& in_database, const bson_error_t& in_error) const
{
    static const char* const FUNCTION = "IsAuthorizedDatabase";
    if ((0 == MDDeadline::RemainingMs()) || MDClient::IsConnectionFailure(in_error))
    {
        // The call's time is up, or the server cannot be reached: no
        // database is left out for that.
        TOLVA_THROW(MDClient::CreateApiError(in_error));
    }
    const bool unauthorized = MDClient::IsAuthorizationError(in_error);
    const bool own = in_database == m_settings.m_database.GetAsUTF8();
    if (unauthorized)
    {
        MD_LOG_INFO(m_log, METADATA_SERVER_CLASS, FUNCTION, "The user may not read the database %s: %.504s (code %u)",
                    in_database.c_str(), in_error.message, in_error.code);
    }
    else
    {
        MD_LOG_WARNING(m_log, METADATA_SERVER_CLASS, FUNCTION,
                       "The database %s cannot be read%s: %.504s (code %u)", in_database.c_str(),
                       own ? "" : " and is left out of the catalog", in_error.message, in_error.code);
    }
    // For another database the return lets IsAuthorizedDatabase answer false, and SampleMetadata
    // goes on with the next one.
    if (!own)
    {
        return;
    }
    const tolva_wstring database = tolva_wstring::CreateFromUTF8(in_database);
    if (unauthorized)
    {
        // An authorization the user's login does not give: ODBC's 28000, on
        // which applications ask for another login.
        ThrowKeyWithState(Support::DIAG_INVALID_AUTH_SPEC, "MDUnauthorizedDatabaseField", {database});
    }
    // This exception is not thrown itself: it is built for its message parameters, which follow
    // the database name in those of the error thrown below.
    const Support::ErrorException cause = MDClient::CreateApiError(in_error);
    std::vector<tolva_wstring> params{database};
    params.insert(params.end(), cause.GetMessageParams()->begin(), cause.GetMessageParams()->end());
    ThrowKey("MDDatabaseReadError", params);
}

bool MDMetadata::IsAuthorizedDatabase(const std::string& in_database, std::vector<std::string>& out_names)
{
    return IsAuthorizedDatabase(in_database, out_names, nullptr);
}

// Works in two steps, since a user who may list collections may still lack the right to read them.
// The last listed collection is tried on behalf of the whole database. Failures of either step end
// in RefuseUnreadableDatabase, which may throw instead of letting this method return false.
bool MDMetadata::IsAuthorizedDatabase(const std::string& in_database, std::vector<std::string>& out_names,
                                      std::vector<std::string>* out_views)
{
    MD_LOG_DEBUG(m_log, METADATA_SERVER_CLASS, "IsAuthorizedDatabase", "Checking if the database: %s can be queried",
                 in_database.c_str());
    bson_error_t error;
    if (!TryListCollections(in_database, out_names, error, out_views))
    {
        RefuseUnreadableDatabase(in_database, error);
        return false;
    }
    // A listing without ordinary collections is no refusal: false comes back without an error,
    // even for the connection's own database. The test also protects back() below, which needs at
    // least one name.
    if (out_names.empty())
    {
        return false;
    }
    mongoc_collection_t* collection = m_client.GetCollection(in_database, out_names.back());
    bson_t filter;
    bson_init(&filter);
    // One document tells whether the collection can be read; a whole first
    // batch could exceed the largest reply the client takes.
    bson_t options;
    bson_init(&options);
    // The -1 tells libbson to measure the null-terminated key itself.
    bson_append_int64(&options, "limit", -1, 1);
    bson_append_int64(&options, "batchSize", -1, 1);
    mongoc_cursor_t* cursor = m_client.Query(collection, &filter, &options);
    const bson_t* document = nullptr;
    // The result is ignored on purpose: an empty collection yields no document but is still
    // readable, so only the cursor's error counts.
    mongoc_cursor_next(cursor, &document);
    const bool failed = mongoc_cursor_error(cursor, &error);
    mongoc_cursor_destroy(cursor);
    bson_destroy(&options);
    bson_destroy(&filter);
    mongoc_collection_destroy(collection);
    if (failed)
    {
        out_names.clear();
        RefuseUnreadableDatabase(in_database, error);
        return false;
    }
    return true;
}

// Answers true only when a new listing succeeds and lacks the name. When the listing fails the
// answer is false, so SampleCollection rethrows the error it already has instead of hiding it.
bool MDMetadata::CollectionVanished(const std::string& in_database, const std::string& in_collection)
{
    std::vector<std::string> names;
    bson_error_t error;
    // The listing leaves the special collections out: it cannot tell.
    if (IsSpecialCollection(in_collection) || !TryListCollections(in_database, names, error, nullptr))
    {
        return false;
    }
    return std::find(names.begin(), names.end(), in_collection) == names.end();
}

void MDMetadata::SampleMetadata()
{
    static const char* const FUNCTION = "SampleMetadata";
    MD_LOG_TRACE(m_log, METADATA_SERVER_CLASS, FUNCTION, "%s", "Started sampling");
    std::vector<std::string> databases;
    ListDatabases(databases);
    for (const std::string& database : databases)
    {
        std::vector<std::string> collections;
        std::vector<std::string> views;
        if (!IsAuthorizedDatabase(database, collections, &views))
        {
            continue;
        }
        // Both branches only log. SampleCollections is called in either case, and the settings
        // travel on to MDSchemaGen::GenerateSchema.
        if (m_settings.m_useJsonColumn && !m_settings.m_sampleCollections)
        {
            MD_LOG_DEBUG(m_log, METADATA_SERVER_CLASS, FUNCTION,
                         "Since %s=1 and %s=0, sampling of collections within %s will not take place.",
                         "UseJsonColumn", "SampleCollections", database.c_str());
        }
        else if (!m_settings.m_useJsonColumn && !m_settings.m_sampleCollections)
        {
            MD_LOG_WARNING(m_log, METADATA_SERVER_CLASS, FUNCTION,
                           "Collections in %s will be sampled because %s=0 is only applicable when %s=1.",
                           database.c_str(), "SampleCollections", "UseJsonColumn");
        }
        SampleCollections(database, collections, views);
    }
    MD_LOG_TRACE(m_log, METADATA_SERVER_CLASS, FUNCTION, "%s", "Ended sampling");
}

bool MDMetadata::SampleDatabase(const std::string& in_database, const std::vector<std::string>& in_collections)
{
    // The caller brings only collection names, so the views are fetched here. SampleMetadata does
    // without this request, because its listing has already told them.
    std::vector<std::string> views;
    m_client.GetViews(in_database, views);
    return SampleCollections(in_database, in_collections, views);
}

bool MDMetadata::SampleCollections(const std::string& in_database, const std::vector<std::string>& in_collections,
                                   const std::vector<std::string>& in_views)
{
    bool sampled = false;
    for (const std::string& collection : in_collections)
    {
        // The call must stay on the left of the ||. With the operands swapped, the first
        // collection that gave tables would keep all later ones from being sampled.
        sampled = SampleCollection(in_database, collection, std::string(), in_views) || sampled;
    }
    return sampled;
}

bool MDMetadata::SampleCollection(const std::string& in_database, const std::string& in_collection,
                                  const std::string& in_filter, const std::vector<std::string>& in_views)
{
    // Moves before the outcome is known, so even a sampling that adds no table makes kept plans be
    // built anew.
    ++m_generation;
    // Creates the catalog when the database has none yet, and it stays there even if this
    // collection gives no tables.
    MDCatalogMetadata& catalog = m_catalogs[tolva_wstring::CreateFromUTF8(in_database)];
    catalog.m_name = in_database;
    bool isView = false;
    for (const std::string& view : in_views)
    {
        isView = isView || (view == in_collection);
    }
    // Generated names step around the tables of the database's other
    // collections; a table of this collection sampled before stays as it is.
    MDTableNameSet taken;
    // When "orders" is sampled, a table made from "items" blocks its name, but one made from
    // "orders" does not. The same name can then come out again and meet the existing table in the
    // emplace below.
    for (const auto& entry : catalog.m_tables)
    {
        if (entry.second.m_sourceName != in_collection)
        {
            taken.insert(entry.first);
        }
    }
    // Tables are gathered outside the catalog, so a sampling that throws midway adds none of them.
    std::vector<MDTableMetadata> tables;
    try
    {
        MDSchemaGen::GenerateSchema(m_client, in_database, in_collection, m_settings, in_filter, m_log, isView,
                                    tables, &taken);
    }
    catch (const Support::ErrorException& e)
    {
        // A collection dropped while it was read (another application's
        // database going away during a connect) is no table any more, and
        // no reason to refuse the connect; any other failure stands.
        if (!CollectionVanished(in_database, in_collection))
        {
            throw;
        }
        MD_LOG_WARNING(m_log, METADATA_SERVER_CLASS, "SampleCollection",
                       "The collection %s.%s was dropped while it was sampled and is left out: %s",
                       in_database.c_str(), in_collection.c_str(), e.GetMessageKeyOrText().GetAsUTF8().c_str());
        return false;
    }
    if (tables.empty())
    {
        return false;
    }
    for (MDTableMetadata& table : tables)
    {
        const tolva_wstring key = tolva_wstring::CreateFromUTF8(table.m_dsiiName);
        // emplace keeps an entry that is already there and drops the new table. The key is made in
        // the statement before, as the table is moved from here.
        catalog.m_tables.emplace(key, std::move(table));
    }
    // True says that sampling produced tables, not that any of them was new to the catalog.
    return true;
}

} // namespace DocODBC
} // namespace Tolva
