// Where a connection's schema map comes from at connect, against the local
// server: the stored map, a legacy definition, a local file, or sampling;
// and what is written back.
#include "md_server_support.h"
#include "md_test_support.h"

#include "DataStore/Metadata/MDElementAttributes.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "DataStore/Metadata/MDSchemaMap.h"
#include "DataStore/Metadata/MDSchemaMapLoader.h"
#include "SchemaMap/JSONTools.h"
#include "Support/tests/recording_listener.h"
#include "md_result_set_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

// One connect's catalog and loader over the scratch database.
struct ConnectRun
{
    explicit ConnectRun(MDTest::ScratchDatabase& in_database) : m_store(in_database)
    {
        // Reading the stored map is off unless a test turns it on before Connect. With this flag
        // off, no file named and nothing to persist, a connect samples the collections.
        m_store.m_settings.m_loadMetadataTable = false;
    }

    // Runs the steps at connect; the key of what it threw, empty when nothing.
    // A server's refusal is shown with its message and code, so that a
    // failure in a loaded run says what the server said.
    std::string Connect()
    {
        const MDTest::ThrownError error = ConnectError();
        if ("MDNativeError" == error.m_key)
        {
            std::string said;
            // Each parameter gets its own brackets, so an empty one still shows as [] in the
            // output.
            for (const std::string& param : error.m_params)
            {
                said += " [" + param + "]";
            }
            std::fprintf(stderr, "connect threw %s%s\n", error.m_key.c_str(), said.c_str());
        }
        return error.m_key;
    }

    // A new catalog replaces the previous one on each call, so a run can connect twice with
    // changed settings and its tables come from the latest connect alone. The settings, the log
    // and the recorded warnings are not reset here and carry over between the calls.
    MDTest::ThrownError ConnectError()
    {
        m_metadata.reset(new MDMetadata(*m_store.m_client, m_store.m_settings, &m_store.m_log));
        // The loader lives for this one call. The catalog it fills is a member, because Tables and
        // the tests' FindTable calls read it afterwards.
        MDSchemaMapLoader loader(*m_store.m_client, *m_metadata, m_store.m_settings, &m_store.m_log, &m_warnings);
        return MDTest::ErrorOf([&] { loader.LoadAtConnect(true); });
    }

    // Needs an earlier Connect or ConnectError, since m_metadata is null until then. The names
    // keep the order GetTables gives them, and the tests compare that order too.
    MDTest::Strings Tables() const
    {
        std::vector<Support::tolva_wstring> names;
        m_metadata->GetTables(m_store.m_settings.m_database, names);
        MDTest::Strings result;
        for (const Support::tolva_wstring& name : names)
        {
            result.push_back(name.GetAsUTF8());
        }
        return result;
    }

    // Declared before m_metadata on purpose: members are destroyed in reverse order, so the
    // catalog, which was built on this store's client, settings and log, goes before they do.
    MDTest::StoreClient m_store;
    std::unique_ptr<MDMetadata> m_metadata;
    SupportTest::RecordingWarningListener m_warnings;
};

// The "content" texts of the stored documents, in natural order.
MDTest::Strings StoredMaps(MDTest::ScratchDatabase& in_database)
{
    // Reads through the scratch database's own client instead of the loader, so the tests see what
    // the server holds. The handle belongs to this function and is destroyed below.
    mongoc_collection_t* collection =
        mongoc_client_get_collection(in_database.RawClient(), in_database.Name().c_str(), MD_SCHEMA_MAP_COLLECTION);
    // An empty filter matches every document in the collection.
    bson_t filter = BSON_INITIALIZER;
    mongoc_cursor_t* cursor = mongoc_collection_find_with_opts(collection, &filter, nullptr, nullptr);
    MDTest::Strings maps;
    const bson_t* document = nullptr;
    while (mongoc_cursor_next(cursor, &document))
    {
        bson_iter_t iter;
        // The cursor owns the document until its next step, so the text is copied into a string
        // here. A document without a text "content" still adds an entry, which keeps the size of
        // the result equal to the number of documents read.
        maps.push_back(bson_iter_init_find(&iter, document, "content") && BSON_ITER_HOLDS_UTF8(&iter)
                           ? bson_iter_utf8(&iter, nullptr)
                           : "<no content>");
    }
    mongoc_cursor_destroy(cursor);
    mongoc_collection_destroy(collection);
    return maps;
}

// Adds a document beside those already stored, it does not replace them. A test that needs exactly
// one map must start from an empty collection.
void StoreMap(MDTest::ScratchDatabase& io_database, const std::string& in_json)
{
    bson_t document = BSON_INITIALIZER;
    BSON_APPEND_UTF8(&document, "content", in_json.c_str());
    // Insert takes JSON text and the map is itself JSON, so the map is first put in a BSON
    // document and then printed. That escapes its quotes: {"a":1} becomes the string "{\"a\":1}".
    char* text = bson_as_relaxed_extended_json(&document, nullptr);
    io_database.Insert(MD_SCHEMA_MAP_COLLECTION, {text});
    // The text was allocated by libbson, so it is released with bson_free, after Insert has used
    // it.
    bson_free(text);
    bson_destroy(&document);
}

// The given text ends the path because the loader looks at the suffix to choose how to read a
// file. No file is created here; the callers write it and remove it.
std::string TempPath(const std::string& in_name)
{
    return std::string(DOCODBC_BINARY_DIR) + "/" + MDTest::UniqueName("connect") + in_name;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadWhole(const std::string& in_path)
{
    std::ifstream file(in_path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(MDSchemaMapLoader, PersistStoresOneMapThatTheNextConnectLoads)
{
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "connect");
    MD_REQUIRE_SERVER(database);
    // One document that yields both shapes: the nested object becomes the column b_x of table c,
    // and the array becomes a table of its own, c_tags.
    database.Insert("c", {R"({"_id": 1, "b": {"x": "s"}, "tags": ["a"]})"});
    ConnectRun first(database);
    // Persisting goes to the database because m_loadMetadataTable is also on. With that flag off,
    // the target is the local file, as TheLocalFile shows.
    first.m_store.m_settings.m_persistMetadata = 1;
    first.m_store.m_settings.m_loadMetadataTable = true;
    ASSERT_EQ("", first.Connect());
    EXPECT_EQ((MDTest::Strings{"c", "c_tags"}), first.Tables());
    MDTest::Strings stored = StoredMaps(database);
    ASSERT_EQ(1u, stored.size());
    EXPECT_NE(std::string::npos, stored[0].find("\"SchemaMapVersion\":\"3.0.0\""));
    EXPECT_TRUE(first.m_store.m_log.Saw("Publishing the schema map to the database."));

    // The next connect loads it, and finds what sampling found.
    database.Insert("later", {R"({"_id": 1})"});
    ConnectRun second(database);
    second.m_store.m_settings.m_loadMetadataTable = true;
    ASSERT_EQ("", second.Connect());
    // The collection "later" was created after the map was stored. Its absence here is the proof
    // that this connect read the stored map and did not sample.
    EXPECT_EQ((MDTest::Strings{"c", "c_tags"}), second.Tables());
    EXPECT_TRUE(second.m_store.m_log.Saw("Loading schema from MongoDB collection: " + database.Name()));
    MDTableMetadata table;
    ASSERT_TRUE(second.m_metadata->FindTable(second.m_store.m_settings.m_database, Support::tolva_wstring("c"), table));
    // The column's SQL name is b_x, while its source name keeps the dotted path into the document.
    // Both must survive being stored, or the column could no longer be traced to its field.
    EXPECT_EQ("b.x", MDTest::FindColumnIn(table, "b_x")->m_sourceName);

    // Persisting once more leaves the stored map alone; 2 replaces it with one.
    ConnectRun again(database);
    again.m_store.m_settings.m_persistMetadata = 1;
    again.m_store.m_settings.m_loadMetadataTable = true;
    ASSERT_EQ("", again.Connect());
    // With 1, the connect samples again, which is why "later" is listed below, yet the text
    // already stored stays exactly as it was.
    EXPECT_EQ(stored, StoredMaps(database));
    EXPECT_EQ((MDTest::Strings{"c", "c_tags", "later"}), again.Tables());
    again.m_store.m_settings.m_persistMetadata = 2;
    // The same run connects again with only the setting changed. The old text must be replaced and
    // not joined by a second one, so the size is checked before the content.
    ASSERT_EQ("", again.Connect());
    stored = StoredMaps(database);
    ASSERT_EQ(1u, stored.size());
    EXPECT_NE(std::string::npos, stored[0].find("later"));
}

TEST(MDSchemaMapLoader, WhatTheStoredCollectionHoldsDecidesTheConnect)
{
    SchemaMap::SMSchemaMap newer = MDSchemaMap::CreateEmptySchemaMap();
    // Far above the driver's own 1.1.0. Such a map is well formed but not usable, so the connect
    // fails even where no map is required, unlike malformed text, which counts as no map.
    newer.m_dataSourceSchemaMapVersion = "9.0.0";
    const std::string newerJson = SchemaMap::JSONTools::WriteSMToJSON(newer);
    const struct
    {
        const char* m_name;
        std::string m_stored;
        // Turns a missing or malformed map from a reason to sample into an error.
        bool m_throwIfNone;
        const char* m_key;
        // Whether the log must say that no schema was found. It is true for the rows that throw
        // MDMetadataReadError as well: after that error the table list still holds c.
        bool m_sampled;
    } cases[] = {
        {"nothing stored: sampled", "", false, "", true},
        {"nothing stored and required", "", true, "MDMetadataReadError", true},
        {"malformed JSON: sampled", "{not json", false, "", true},
        {"malformed JSON and required", "{not json", true, "MDMetadataReadError", true},
        {"a newer map", newerJson, false, "MDSchemaMapLoadError", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A new database for each row, so that a map stored by one row cannot decide the next.
        MDTest::ScratchDatabase database(MDTest::FERRETDB, "connect");
        MD_REQUIRE_SERVER(database);
        database.Insert("c", {R"({"_id": 1})"});
        // An empty text means that no document is stored, not that an empty map is.
        if (!c.m_stored.empty())
        {
            StoreMap(database, c.m_stored);
        }
        ConnectRun run(database);
        run.m_store.m_settings.m_loadMetadataTable = true;
        run.m_store.m_settings.m_throwIfSchemaMapNotExists = c.m_throwIfNone;
        EXPECT_EQ(c.m_key, run.Connect());
        // Malformed text is reported like an empty collection. The newer map must not be, since it
        // was found and then refused.
        EXPECT_EQ(c.m_sampled, run.m_store.m_log.Saw("No schema was found in collection DatabaseMetadata_SchemaMap."));
        if (c.m_sampled)
        {
            EXPECT_EQ(MDTest::Strings{"c"}, run.Tables());
        }
    }
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "connect");
    MD_REQUIRE_SERVER(database);
    StoreMap(database, "{not json");
    ConnectRun run(database);
    // Connect is not used here, so the catalog the loader refers to is made by hand. Asked
    // directly, the loader lets the parse error out; through LoadAtConnect the same text led to
    // sampling or to MDMetadataReadError.
    run.m_metadata.reset(new MDMetadata(*run.m_store.m_client, run.m_store.m_settings, nullptr));
    MDSchemaMapLoader loader(*run.m_store.m_client, *run.m_metadata, run.m_store.m_settings, nullptr, nullptr);
    EXPECT_EQ("SMParseError", MDTest::ErrorOf([&] { loader.GetSchemaMapFromDatabase(); }).m_key);
}

// A map of one catalog with the tables given, each as its columns (name and
// SQL type); tables are added in order, also when their names differ only
// in case.
std::string MapOf(const std::string& in_catalog,
                  const std::vector<std::pair<std::string, std::vector<std::pair<std::string, tolva_int16>>>>& in_tables)
{
    // A catalog without tables gives an element that holds just the catalog's own attributes. The
    // tables are appended to it one at a time below.
    MDCatalogMetadata catalog;
    catalog.m_name = in_catalog;
    SchemaMap::SMCatalog element = MDSchemaMap::CreateSMCatalog(catalog);
    for (const auto& table : in_tables)
    {
        std::vector<MDColumnMetadata> columns;
        for (const auto& column : table.second)
        {
            // The columns are kept in a vector, so a name given twice stays twice in the map. The
            // duplicate column case depends on this.
            columns.push_back(MDTest::MakeColumn(column.first, column.first, column.second,
                                                 ("_id" == column.first) ? KeyType::KEY_ID : KeyType::KEY_NONE));
        }
        // Each table passes through a catalog of its own. m_tables is keyed by name, so putting c
        // and C in one catalog could merge them before the map is written; this way both entries
        // reach the JSON.
        MDCatalogMetadata one;
        one.m_name = in_catalog;
        one.m_tables[Support::tolva_wstring::CreateFromUTF8(table.first)] =
            MDTest::MakeTable(in_catalog, table.first, columns);
        const SchemaMap::SMCatalog made = MDSchemaMap::CreateSMCatalog(one);
        for (const SchemaMap::SMTable& madeTable : made.GetTables())
        {
            element.AddTable(madeTable);
        }
    }
    SchemaMap::SMSchemaMap schemaMap = MDSchemaMap::CreateEmptySchemaMap();
    schemaMap.AddCatalog(element);
    return SchemaMap::JSONTools::WriteSMToJSON(schemaMap);
}

// The map of one table c (_id and n of the SQL type given) whose column n
// holds the texts given as its attributes.
std::string MapWithColumnText(const std::string& in_catalog, tolva_int16 in_type,
                              const std::vector<std::pair<const char*, std::string>>& in_texts)
{
    const SchemaMap::SMDefinition& definition = MDSchemaMap::GetSchemaMapDefinition();
    MDCatalogMetadata catalog;
    catalog.m_name = in_catalog;
    SchemaMap::SMCatalog element = MDSchemaMap::CreateSMCatalog(catalog);
    const std::vector<MDColumnMetadata> columns = {MDTest::MakeColumn("_id", "_id", 12, KeyType::KEY_ID),
                                                   MDTest::MakeColumn("n", "n", in_type, KeyType::KEY_NONE)};
    const MDTableMetadata table = MDTest::MakeTable(in_catalog, "c", columns);
    SchemaMap::SMTable tableElement(table.m_dsiiName, definition);
    table.WriteAttributes(tableElement);
    for (const MDColumnMetadata& column : table.m_columns)
    {
        SchemaMap::SMColumn columnElement(column.m_dsiiName, definition);
        // Writes the column's regular attributes first. The test's texts are set after it, since
        // in the other order this call would overwrite them.
        column.WriteAttributes(columnElement);
        if ("n" == column.m_dsiiName)
        {
            for (const auto& text : in_texts)
            {
                // Set as text because a typed field could not carry some of these values: a
                // precision of 99999 does not fit in 16 bits. The column _id is left valid, so an
                // error can only be about n.
                MDElementAttributes::Set(columnElement.m_attributes, text.first, text.second);
            }
        }
        tableElement.AddColumn(std::move(columnElement));
    }
    element.AddTable(tableElement);
    SchemaMap::SMSchemaMap schemaMap = MDSchemaMap::CreateEmptySchemaMap();
    schemaMap.AddCatalog(element);
    return SchemaMap::JSONTools::WriteSMToJSON(schemaMap);
}

TEST(MDSchemaMapLoader, AMapWithColumnsThatCannotBeReadIsRefusedWhenLoaded)
{
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "connect");
    MD_REQUIRE_SERVER(database);
    // Holds the same two fields as the maps below, so a sampled table c has the columns _id and n.
    database.Insert("c", {R"({"_id": 1, "n": 2})"});
    const std::string db = database.Name();
    const struct
    {
        const char* m_name;
        std::string m_map;
        const char* m_key;
        // Catalog, table and column come first, then what was wrong. For a number out of range
        // that is the attribute, its text and the lowest and highest values allowed; for a scale
        // beyond the precision it is the scale, then the precision. A scale of 12 with a precision
        // of 10 passes both single ranges and fails only when the two are compared.
        MDTest::Strings m_params;
    } cases[] = {
        {"an unknown SQL type", MapOf(db, {{"c", {{"_id", 12}, {"n", 999}}}}), "MDSchemaMapUnreadableType",
         {db, "c", "n", "999"}},
        {"an ODBC type documents are not read as", MapOf(db, {{"c", {{"_id", 12}, {"n", 7}}}}),
         "MDSchemaMapUnreadableType", {db, "c", "n", "7"}},
        {"a column named twice", MapOf(db, {{"c", {{"_id", 12}, {"n", 4}, {"n", 12}}}}), "MDSchemaMapDuplicateColumn",
         {db, "c", "n"}},
        // Numbers out of their range, each refused with its column's name.
        {"a negative length", MapWithColumnText(db, 12, {{"columnLength", "-1"}}), "MDSchemaMapNumberOutOfRange",
         {db, "c", "n", "columnLength", "-1", "0", "2147483647"}},
        {"a negative precision", MapWithColumnText(db, 3, {{"precision", "-5"}}), "MDSchemaMapNumberOutOfRange",
         {db, "c", "n", "precision", "-5", "0", "32767"}},
        {"a precision beyond 16 bits", MapWithColumnText(db, 3, {{"precision", "99999"}}),
         "MDSchemaMapNumberOutOfRange",
         {db, "c", "n", "precision", "99999", "0", "32767"}},
        {"a scale of 40", MapWithColumnText(db, 3, {{"scale", "40"}}), "MDSchemaMapNumberOutOfRange",
         {db, "c", "n", "scale", "40", "0", "38"}},
        {"a source type beyond every kind", MapWithColumnText(db, 4, {{"sourceType", "999"}}),
         "MDSchemaMapNumberOutOfRange", {db, "c", "n", "sourceType", "999", "0", "29"}},
        {"an unknown key type", MapWithColumnText(db, 4, {{"keyType", "7"}}), "MDSchemaMapNumberOutOfRange",
         {db, "c", "n", "keyType", "7", "0", "2"}},
        {"more digits after the point than in all", MapWithColumnText(db, 3, {{"precision", "10"}, {"scale", "12"}}),
         "MDSchemaMapScaleBeyondPrecision", {db, "c", "n", "12", "10"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Stored in the database: the connect fails, naming the column.
        ConnectRun fromDatabase(database);
        mongoc_collection_t* collection =
            mongoc_client_get_collection(database.RawClient(), db.c_str(), MD_SCHEMA_MAP_COLLECTION);
        // The rows share one database, so the previous row's map is dropped before the next is
        // stored. On the first row there is nothing to drop, and the result is not looked at.
        mongoc_collection_drop(collection, nullptr);
        mongoc_collection_destroy(collection);
        StoreMap(database, c.m_map);
        fromDatabase.m_store.m_settings.m_loadMetadataTable = true;
        // ConnectError and not Connect, because the parameters are compared as well as the key.
        const MDTest::ThrownError error = fromDatabase.ConnectError();
        EXPECT_EQ(c.m_key, error.m_key);
        EXPECT_EQ(c.m_params, error.m_params);

        // In a file: the map is refused with that error as a warning and the
        // catalog is sampled.
        const std::string path = TempPath(".json");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file.
        std::ofstream(path) << c.m_map;
        // A second run, with m_loadMetadataTable still off. Otherwise the bad map left in the
        // database by the first half would be read and the connect would fail again.
        ConnectRun fromFile(database);
        fromFile.m_store.m_settings.m_localMetadataFile = Support::tolva_wstring::CreateFromUTF8(path);
        EXPECT_EQ("", fromFile.Connect());
        // Stops the test here when the count is wrong, because the next lines index the first
        // post.
        ASSERT_EQ(1u, fromFile.m_warnings.m_posts.size());
        // 01000 is the general warning of ODBC: the connection succeeds with information, and the
        // application can ask what it was.
        EXPECT_EQ("01000", fromFile.m_warnings.m_posts[0].m_sqlState);
        EXPECT_EQ(c.m_key, fromFile.m_warnings.m_posts[0].m_keyOrText);
        MDTableMetadata table;
        ASSERT_TRUE(fromFile.m_metadata->FindTable(Support::tolva_wstring::CreateFromUTF8(db),
                                                   Support::tolva_wstring("c"), table));
        EXPECT_EQ((MDTest::Strings{"_id", "n"}), MDTest::ColumnNamesOf(table));
        std::remove(path.c_str());
    }
}

TEST(MDSchemaMapLoader, TablesWhoseNamesDifferInCaseAreTheLaterOne)
{
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "connect");
    MD_REQUIRE_SERVER(database);
    const std::string db = database.Name();
    StoreMap(database, MapOf(db, {{"c", {{"_id", 12}, {"a", 4}}}, {"C", {{"_id", 12}, {"b", 12}}}}));
    ConnectRun run(database);
    run.m_store.m_settings.m_loadMetadataTable = true;
    ASSERT_EQ("", run.Connect());
    MDTableMetadata table;
    // Looking up "c" finds the entry written as "C", so the lookup ignores case. Of {_id, a} and
    // {_id, b} only the second set remains.
    ASSERT_TRUE(run.m_metadata->FindTable(Support::tolva_wstring::CreateFromUTF8(db), Support::tolva_wstring("c"),
                                          table));
    EXPECT_EQ("C", table.m_dsiiName);
    // One _id, not one of each.
    EXPECT_EQ((MDTest::Strings{"_id", "b"}), MDTest::ColumnNamesOf(table));
    EXPECT_TRUE(run.m_store.m_log.Saw("names the table 'c' of catalog '" + db +
                                      "' again as 'C': the later entry replaces the earlier"));
}

TEST(MDSchemaMapLoader, AStoredLegacyDefinitionIsASchema)
{
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "connect");
    MD_REQUIRE_SERVER(database);
    // The record carries the scratch database's name because Tables asks for that catalog. A fixed
    // name would describe another catalog and the table would not be listed.
    const std::string record = "SMSchemaMap v 1.1#s-e-p#::col_sep::#s-e-p#" + database.Name() +
                               "#-#legacy#-#x#-#c#-#1#-#x#-#0#-#x#-#x::col_sep::_id,12,_id,7,a,a,a,a,a,a,0,a,0,0,a,0,0";
    database.Insert("Basalt_Collection_Metadata1_3", {"{\"SchemaDef\": \"" + record + "\"}"});
    // Exists on the server but not in the definition. If the connect had sampled, c would be in
    // the list below.
    database.Insert("c", {R"({"_id": 1})"});
    ConnectRun run(database);
    run.m_store.m_settings.m_loadMetadataTable = true;
    // Makes the connect fail unless a schema was found, so success shows that a legacy definition
    // satisfies the requirement.
    run.m_store.m_settings.m_throwIfSchemaMapNotExists = true;
    EXPECT_EQ("", run.Connect());
    EXPECT_EQ(MDTest::Strings{"legacy"}, run.Tables());
}

TEST(MDSchemaMapLoader, AFailedPublishKeepsTheStoredMap)
{
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "connect");
    MD_REQUIRE_SERVER(database);
    // Not a readable map, which does not matter here: publishing stores the text as it is given
    // and these steps never load it.
    StoreMap(database, "old map");
    ConnectRun run(database);
    run.m_metadata.reset(new MDMetadata(*run.m_store.m_client, run.m_store.m_settings, nullptr));
    MDSchemaMapLoader loader(*run.m_store.m_client, *run.m_metadata, run.m_store.m_settings, nullptr, nullptr);
    // Larger than a document may be: the server refuses it.
    const std::string huge(17 * 1024 * 1024, 'x');
    EXPECT_EQ("MDNativeError", MDTest::ErrorOf([&] { loader.PublishSchemaMap(huge); }).m_key);
    EXPECT_EQ(MDTest::Strings{"old map"}, StoredMaps(database));
    loader.PublishSchemaMap("new map");
    // A publish that succeeds leaves one document, the new one, and not the old one beside it.
    EXPECT_EQ(MDTest::Strings{"new map"}, StoredMaps(database));

    // Publishing the empty map and dropping it at once leaves nothing.
    run.m_store.m_settings.m_publishEmptySchemaMap = true;
    run.m_store.m_settings.m_dropSchemaMapCollection = true;
    // Not wrapped in ErrorOf, so a throw fails the test. The "new map" stored above must be gone
    // as well, not just the empty one.
    MDSchemaMapLoader(*run.m_store.m_client, *run.m_metadata, run.m_store.m_settings, nullptr, nullptr)
        .LoadAtConnect(false);
    EXPECT_TRUE(StoredMaps(database).empty());
}

TEST(MDSchemaMapLoader, TheLocalFile)
{
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "connect");
    MD_REQUIRE_SERVER(database);
    database.Insert("c", {R"({"_id": 1, "a": 1})"});

    ConnectRun noFile(database);
    noFile.m_store.m_settings.m_persistMetadata = 1;
    // m_loadMetadataTable is off, so persisting means writing a file, and no path has been set.
    EXPECT_EQ("MDMetadataFileNotSet", noFile.Connect());

    // A file of at most one byte is written; a longer one is kept; 2 overwrites.
    const std::string path = TempPath(".json");
    // One byte, the longest content still treated as an empty file.
    std::ofstream(path) << "x";
    ConnectRun persist(database);
    persist.m_store.m_settings.m_persistMetadata = 1;
    persist.m_store.m_settings.m_localMetadataFile = Support::tolva_wstring::CreateFromUTF8(path);
    ASSERT_EQ("", persist.Connect());
    const std::string written = ReadWhole(path);
    EXPECT_NE(std::string::npos, written.find("\"DataSourceSchemaMapVersion\":\"1.1.0\""));
    // Changes what sampling finds, so a rewritten file would differ from the text read above.
    // Without it, the comparison below could not tell kept from rewritten.
    database.Insert("d", {R"({"_id": 1})"});
    ASSERT_EQ("", persist.Connect());
    EXPECT_EQ(written, ReadWhole(path));
    persist.m_store.m_settings.m_persistMetadata = 2;
    ASSERT_EQ("", persist.Connect());
    EXPECT_NE(std::string::npos, ReadWhole(path).find("\"d\""));

    // Loading it: the file's tables, not the server's.
    database.Insert("e", {R"({"_id": 1})"});
    ConnectRun load(database);
    // Persisting is not asked for here, so the file is a source and not a target. The collection e
    // was added after the last write and must not be listed.
    load.m_store.m_settings.m_localMetadataFile = Support::tolva_wstring::CreateFromUTF8(path);
    ASSERT_EQ("", load.Connect());
    EXPECT_EQ((MDTest::Strings{"c", "d"}), load.Tables());
    std::remove(path.c_str());

    // ".SDD" is not the legacy suffix: the text is read as JSON, fails, and
    // the catalog is sampled, or the connect fails when a map is required.
    const std::string upper = TempPath(".SDD");
    std::ofstream(upper) << "not a schema map at all";
    ConnectRun wrong(database);
    wrong.m_store.m_settings.m_localMetadataFile = Support::tolva_wstring::CreateFromUTF8(upper);
    ASSERT_EQ("", wrong.Connect());
    EXPECT_TRUE(wrong.m_store.m_log.Saw("Failed to load schema from path: '" + upper + "'"));
    EXPECT_EQ((MDTest::Strings{"c", "d", "e"}), wrong.Tables());
    // The same file that was just passed over now ends the connect. The key is MDFileReadError,
    // where the stored map's counterpart is MDMetadataReadError.
    wrong.m_store.m_settings.m_throwIfSchemaMapNotExists = true;
    EXPECT_EQ("MDFileReadError", wrong.Connect());
    std::remove(upper.c_str());

    ConnectRun sampled(database);
    ASSERT_EQ("", sampled.Connect());
    EXPECT_TRUE(sampled.m_store.m_log.Saw("No metadata options were specified."));
    // None of the runs above, including those that persisted to the file, may have written a map
    // to the database.
    EXPECT_TRUE(StoredMaps(database).empty());
}

} // namespace
