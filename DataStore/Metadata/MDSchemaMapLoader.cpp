// Where a connection's schema map comes from at connect: the database's collection "DatabaseMetadata_SchemaMap".
#include "DataStore/Metadata/MDSchemaMapLoader.h"

#include "DataStore/API/MDClient.h"
#include "DataStore/API/Version.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "DataStore/Metadata/MDSchemaMap.h"
#include "SchemaMap/JSONTools.h"
#include "SchemaMap/SMErrors.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/PlatformAbstraction/TextFile.h"

namespace Tolva {
namespace DocODBC {

using Support::ErrorException;
using Support::tolva_wstring;

namespace {

// Picks one source for a connection's catalog and moves the catalog to and from its stored form.
// LoadAtConnect is the entry: it first runs the optional publish and drop steps, then takes a
// single branch that persists, reads the database, reads the file or samples. The catalog itself
// lives in the borrowed MDMetadata; it is exported as JSON text for storing, and stored text is
// parsed into an SMSchemaMap before it is handed back. Outcomes are told apart by message key, so
// the keys thrown by GetSchemaMapFromDatabase decide what its callers do next.
const char* const LOADER_CLASS = "MDConnection";

// Ignores letter case. An error that carries plain text instead of a key matches only if its whole
// text equals the key.
bool LoaderKeyIs(const ErrorException& in_error, const char* in_key)
{
    return Support::IsEqualCI(in_error.GetMessageKeyOrText().GetAsUTF8(), in_key);
}

// The collection handle of one step, released on every path.
class LoaderCollection
{
public:
    LoaderCollection(MDClient& in_client, const std::string& in_database)
        : m_collection(in_client.GetCollection(in_database, MD_SCHEMA_MAP_COLLECTION))
    {
    }
    ~LoaderCollection() { mongoc_collection_destroy(m_collection); }
    // A copy would make two destructors destroy the same handle.
    LoaderCollection(const LoaderCollection&) = delete;
    LoaderCollection& operator=(const LoaderCollection&) = delete;

    mongoc_collection_t* Get() const { return m_collection; }

private:
    mongoc_collection_t* m_collection;
};

} // namespace

MDSchemaMapLoader::MDSchemaMapLoader(MDClient& in_client, MDMetadata& io_metadata, const MDSettings& in_settings,
                                     Support::ILogger* in_logger, Support::IWarningListener* in_warningsOrNull)
    : m_client(in_client), m_metadata(io_metadata), m_settings(in_settings), m_log(in_logger),
      m_warnings(in_warningsOrNull)
{
}

// Resolved anew on each call, so UseDatabase affects the steps that run after it and not those
// already done.
std::string MDSchemaMapLoader::Database() const
{
    return m_database.empty() ? m_settings.m_database.GetAsUTF8() : m_database;
}

// Serializes whatever m_metadata holds at this moment, so the catalog has to be sampled or loaded
// before a caller stores it.
std::string MDSchemaMapLoader::CatalogJson() const
{
    return SchemaMap::JSONTools::WriteSMToJSON(m_metadata.ExportSchemaMap());
}

void MDSchemaMapLoader::LoadAtConnect(bool in_loadMetadata)
{
    static const char* const FUNCTION = "LoadSchemaMap";
    // Publishing and dropping come before the in_loadMetadata test, so they happen even on a
    // connection that skips loading. With both settings on, the empty map is published first and
    // the drop then removes it with its collection.
    if (m_settings.m_publishEmptySchemaMap)
    {
        PublishSchemaMap(SchemaMap::JSONTools::WriteSMToJSON(SchemaMap::SMSchemaMap()));
    }
    if (m_settings.m_dropSchemaMapCollection)
    {
        DropSchemaMapCollection();
    }
    if (!in_loadMetadata)
    {
        MD_LOG_INFO(m_log, LOADER_CLASS, FUNCTION, "%s", "Loading the schema map is skipped for this connection.");
        return;
    }
    // Any persist mode samples afresh and returns without loading a stored map. The value 2
    // replaces what is stored; any other nonzero value, such as 1, leaves an existing map alone.
    if (0 != m_settings.m_persistMetadata)
    {
        m_metadata.SampleMetadata();
        const bool overwrite = 2 == m_settings.m_persistMetadata;
        // The same setting that selects the database as the source of a load selects it here as
        // the target; otherwise the local file is the target and its path is required.
        if (m_settings.m_loadMetadataTable)
        {
            if (overwrite)
            {
                PublishSchemaMap(CatalogJson());
            }
            else
            {
                PersistMetadataToDatabaseIfNotExists();
            }
            return;
        }
        if (m_settings.m_localMetadataFile.IsEmpty())
        {
            ThrowKey("MDMetadataFileNotSet");
        }
        PersistMetadataToFile(m_settings.m_localMetadataFile, overwrite);
        return;
    }
    // The database wins when both it and a local file are configured.
    if (m_settings.m_loadMetadataTable)
    {
        LoadFromDatabase();
        return;
    }
    if (!m_settings.m_localMetadataFile.IsEmpty())
    {
        LoadFromFile();
        return;
    }
    MD_LOG_INFO(m_log, LOADER_CLASS, FUNCTION, "%s",
                "No metadata options were specified. Metadata will be sampled for this connection.");
    m_metadata.SampleMetadata();
}

void MDSchemaMapLoader::LoadFromDatabase()
{
    static const char* const FUNCTION = "LoadSchemaMap";
    bool found = false;
    SchemaMap::SMSchemaMap schemaMap;
    bool sample = false;
    try
    {
        // Only the read is inside the try. The version check and LoadSchemaMap come after it, so
        // their errors reach the caller instead of being taken for a missing map and leading to
        // sampling.
        schemaMap = GetSchemaMapFromDatabase();
        found = true;
    }
    catch (const ErrorException& e)
    {
        // A map the server could not be asked for is no missing map: a
        // sampled schema in its place would be another schema. A user who
        // may not read the map's collection samples what it may read.
        if (Support::DIAG_COMM_LINK_FAILURE == e.GetStateKey())
        {
            throw;
        }
        const std::vector<tolva_wstring>* params = e.GetMessageParams();
        // The second parameter is compared as text. "13", MongoDB's code for an unauthorized
        // request, falls through to sampling; any other value becomes "MDDatabaseReadError", which
        // passes both parameters on.
        if (LoaderKeyIs(e, "MDNativeError") && (nullptr != params) && (2 == params->size()) &&
            ((*params)[1] != tolva_wstring("13")))
        {
            ThrowKey("MDDatabaseReadError", {tolva_wstring::CreateFromUTF8(Database()), (*params)[0], (*params)[1]});
        }
        bool legacy = false;
        // The legacy definition is tried only when no map document exists. A document without
        // usable content, or one that does not parse, goes straight to sampling.
        if (LoaderKeyIs(e, "MDMetadataCollectionNotExist"))
        {
            try
            {
                legacy = m_metadata.LoadBasaltSMFromDatabase(Database());
            }
            catch (const ErrorException& legacyError)
            {
                // A failed legacy read leaves the flag false, so it ends in sampling just like a
                // legacy definition that was not found.
                MD_LOG_WARNING(m_log, LOADER_CLASS, FUNCTION, "The legacy schema could not be read: %s",
                               legacyError.GetMessageKeyOrText().GetAsUTF8().c_str());
            }
        }
        sample = !legacy;
    }
    if (found)
    {
        // Only a map newer than the driver is refused. With the driver at "1.1.0", a map marked
        // "1.2.0" throws, while "1.1.0" and "1.0.0" are loaded.
        if (Version(schemaMap.m_dataSourceSchemaMapVersion).compareTo(Version(MDSchemaMap::GetDriverSMVersion())) > 0)
        {
            ThrowKey("MDSchemaMapLoadError", {tolva_wstring::CreateFromUTF8(schemaMap.m_dataSourceSchemaMapVersion)});
        }
        m_metadata.LoadSchemaMap(schemaMap, true);
        return;
    }
    if (!sample)
    {
        // A legacy definition was found and loaded: that is a schema.
        return;
    }
    MD_LOG_WARNING(m_log, LOADER_CLASS, FUNCTION,
                   "No schema was found in collection %s. Please use the schema editor to publish schema information.",
                   MD_SCHEMA_MAP_COLLECTION);
    // Sampling comes before the throw, so the catalog has already been sampled when the setting
    // turns the missing map into an error.
    m_metadata.SampleMetadata();
    if (m_settings.m_throwIfSchemaMapNotExists)
    {
        ThrowKey("MDMetadataReadError");
    }
}

void MDSchemaMapLoader::LoadFromFile()
{
    static const char* const FUNCTION = "LoadSchemaMap";
    // The UTF-8 form serves the suffix test and the log; the platform form is the one used to open
    // the file.
    const std::string name = m_settings.m_localMetadataFile.GetAsUTF8();
    const std::string path = m_settings.m_localMetadataFile.GetAsPlatformString();
    const std::string legacySuffix = ".sdd";
    // The length test keeps the subtraction from wrapping on names shorter than four characters.
    // The match is case-sensitive: "a.sdd" is compared from position 1 and is legacy, while
    // "a.SDD" is parsed as JSON.
    if ((name.size() >= legacySuffix.size()) &&
        (0 == name.compare(name.size() - legacySuffix.size(), legacySuffix.size(), legacySuffix)))
    {
        // Outside the try below, so an error in a legacy file goes to the caller and is not
        // answered by sampling.
        m_metadata.LoadBasaltSMFromFile(path);
        return;
    }
    // Unlike the database path, LoadSchemaMap is inside this try: a file that parses but is
    // refused on loading is handled like an unreadable one.
    try
    {
        SchemaMap::SMSchemaMap schemaMap;
        SchemaMap::JSONTools::ParseJSONToSM(SchemaMap::JSONTools::ReadFileToString(path), schemaMap);
        m_metadata.LoadSchemaMap(schemaMap, true);
    }
    catch (const ErrorException& e)
    {
        MD_LOG_WARNING(m_log, LOADER_CLASS, FUNCTION, "Failed to load schema from path: '%s'", name.c_str());
        // What was wrong with the file goes with either outcome.
        if (nullptr != m_warnings)
        {
            // The error may have no parameter list, and PostError is given a list in either case.
            const std::vector<tolva_wstring> none;
            m_warnings->PostError(Support::DIAG_GENERAL_WARNING, e.GetComponentId(), e.GetMessageKeyOrText(),
                                  (nullptr != e.GetMessageParams()) ? *e.GetMessageParams() : none, -1, -1);
        }
        // Here the throw replaces sampling, whereas LoadFromDatabase samples first.
        if (m_settings.m_throwIfSchemaMapNotExists)
        {
            ThrowKey("MDFileReadError", {m_settings.m_localMetadataFile});
        }
        m_metadata.SampleMetadata();
    }
}

void MDSchemaMapLoader::DropSchemaMapCollection()
{
    const LoaderCollection collection(m_client, Database());
    bson_error_t error;
    if (!mongoc_collection_drop_with_opts(collection.Get(), nullptr, &error))
    {
        MD_LOG_INFO(m_log, LOADER_CLASS, "DropSchemaMapCollection", "Failed to drop metadata collection %s: (%u) %.504s",
                    MD_SCHEMA_MAP_COLLECTION, error.code, error.message);
    }
}

void MDSchemaMapLoader::PublishSchemaMap(const std::string& in_json)
{
    MD_LOG_ENTRANCE(m_log, LOADER_CLASS, "PublishSchemaMap");
    const LoaderCollection collection(m_client, Database());
    bson_oid_t id;
    // The id is made on the client so that the delete below can name the new document and spare
    // it.
    bson_oid_init(&id, nullptr);
    bson_t document;
    bson_init(&document);
    BSON_APPEND_OID(&document, "_id", &id);
    // The explicit length stores the text by its size rather than up to a terminator; that size
    // has to fit an int.
    bson_append_utf8(&document, "content", -1, in_json.data(), static_cast<int>(in_json.size()));
    bson_error_t error;
    const bool inserted = mongoc_collection_insert_one(collection.Get(), &document, nullptr, nullptr, &error);
    // Freed before the result is tested, so the throwing path does not leak it.
    bson_destroy(&document);
    if (!inserted)
    {
        TOLVA_THROW(MDClient::CreateApiError(error));
    }
    // Only now that the new map is stored do the old ones go.
    bson_t* others = BCON_NEW("_id", "{", "$ne", BCON_OID(&id), "}");
    // If the collection held A and B and the insert added C, the filter matches A and B. When this
    // delete fails, the error means that old maps may remain, not that the new one was lost.
    const bool removed = mongoc_collection_delete_many(collection.Get(), others, nullptr, nullptr, &error);
    bson_destroy(others);
    if (!removed)
    {
        TOLVA_THROW(MDClient::CreateApiError(error));
    }
}

// Reads with an empty filter and takes the first document returned; further documents are not
// looked at. Errors from parsing the text go to the caller as they are.
SchemaMap::SMSchemaMap MDSchemaMapLoader::GetSchemaMapFromDatabase()
{
    MD_LOG_DEBUG(m_log, LOADER_CLASS, "GetSchemaMapFromDatabase", "Loading schema from MongoDB collection: %s.%s",
                 Database().c_str(), MD_SCHEMA_MAP_COLLECTION);
    const LoaderCollection collection(m_client, Database());
    bson_t filter;
    bson_init(&filter);
    mongoc_cursor_t* cursor = m_client.Query(collection.Get(), &filter, nullptr);
    const bson_t* document = nullptr;
    const bool got = mongoc_cursor_next(cursor, &document);
    std::string json;
    bool hasContent = false;
    bson_error_t error;
    bool failed = false;
    if (got)
    {
        bson_iter_t iter;
        if (bson_iter_init_find(&iter, document, "content") && BSON_ITER_HOLDS_UTF8(&iter))
        {
            uint32_t length = 0;
            const char* text = bson_iter_utf8(&iter, &length);
            // The document belongs to the cursor, so the text is copied out before the cursor is
            // destroyed.
            json.assign(text, length);
            hasContent = true;
        }
    }
    else
    {
        // A false result from mongoc_cursor_next means either the end of the data or a failure.
        // Without this check a failed query would look like a missing map, and
        // PersistMetadataToDatabaseIfNotExists would go on to publish.
        failed = mongoc_cursor_error(cursor, &error);
    }
    // Cursor and filter are released here, ahead of the throws below; the error has already been
    // copied into the local struct.
    mongoc_cursor_destroy(cursor);
    bson_destroy(&filter);
    if (failed)
    {
        TOLVA_THROW(MDClient::CreateApiError(error));
    }
    // A missing collection and an empty one both end here.
    if (!got)
    {
        ThrowKey("MDMetadataCollectionNotExist");
    }
    if (!hasContent)
    {
        ThrowKey("MDMetadataReadError");
    }
    SchemaMap::SMSchemaMap schemaMap;
    SchemaMap::JSONTools::ParseJSONToSM(json, schemaMap);
    return schemaMap;
}

void MDSchemaMapLoader::PersistMetadataToDatabaseIfNotExists()
{
    static const char* const FUNCTION = "PersistMetadataToDatabaseIfNotExists";
    MD_LOG_ENTRANCE(m_log, LOADER_CLASS, FUNCTION);
    try
    {
        // Called only to learn whether a map exists; the parsed result is dropped.
        GetSchemaMapFromDatabase();
        return;
    }
    catch (const ErrorException& e)
    {
        // Only a missing map permits publishing. A stored document that cannot be read or parsed
        // is rethrown, so it is not overwritten.
        if (!LoaderKeyIs(e, "MDMetadataCollectionNotExist"))
        {
            throw;
        }
    }
    MD_LOG_INFO(m_log, LOADER_CLASS, FUNCTION, "No schema was found in collection %s.", MD_SCHEMA_MAP_COLLECTION);
    MD_LOG_INFO(m_log, LOADER_CLASS, FUNCTION, "%s",
                "PersistMetadata and LoadMetadataTable are set to 1.                  "
                "Publishing the schema map to the database.");
    PublishSchemaMap(CatalogJson());
}

void MDSchemaMapLoader::WriteCatalogToFile(const tolva_wstring& in_path)
{
    SchemaMap::JSONTools::WriteStringToFile(in_path.GetAsUTF8(), CatalogJson());
}

void MDSchemaMapLoader::PersistMetadataToFile(const tolva_wstring& in_path, bool in_overwrite)
{
    static const char* const FUNCTION = "PersistMetadataToFile";
    MD_LOG_ENTRANCE(m_log, LOADER_CLASS, FUNCTION);
    const std::string path = in_path.GetAsUTF8();
    try
    {
        if (in_overwrite)
        {
            MD_LOG_INFO(m_log, LOADER_CLASS, FUNCTION, "Overwrite %s with the current schema map.", path.c_str());
            WriteCatalogToFile(in_path);
            return;
        }
        tolva_size_t size = 0;
        {
            // The inner scope ends the reader's lifetime before the path is opened again for
            // writing.
            Support::TextFile file(in_path, Support::OPENMODE_READONLY, nullptr, true, false);
            size = file.GetSize();
        }
        // A file of zero or one byte counts as empty and is filled; from two bytes on it is kept,
        // whatever it contains.
        if (size > 1)
        {
            return;
        }
        MD_LOG_INFO(m_log, LOADER_CLASS, FUNCTION, "Write the schema map to %s.", path.c_str());
        WriteCatalogToFile(in_path);
        return;
    }
    catch (const ErrorException& e)
    {
        // Errors of the schema-map component, which the JSON tools belong to, end as
        // "MDFileOpenError". Any other ErrorException, such as one from opening a file that is not
        // there, leaves the handler and reaches the write below. That write is outside the try, so
        // its own error goes to the caller unchanged.
        if (SchemaMap::SMErrors::COMPONENT_ID == e.GetComponentId())
        {
            MD_LOG_AT_(LOG_AND_TR4CE_FATAL, LOG_FATAL, m_log, LOADER_CLASS, FUNCTION, "Unable to read %s: %s",
                       path.c_str(), e.GetMessageKeyOrText().GetAsUTF8().c_str());
            ThrowKey("MDFileOpenError", {m_settings.m_localMetadataFile});
        }
    }
    MD_LOG_INFO(m_log, LOADER_CLASS, FUNCTION, "Creating a schema map file %s.", path.c_str());
    WriteCatalogToFile(in_path);
}

} // namespace DocODBC
} // namespace Tolva
