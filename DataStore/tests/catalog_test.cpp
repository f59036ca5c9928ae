// The relational catalog on the real servers: which databases and tables it
// lists, lookups without regard to case, and its exchange with schema maps.
#include "md_server_support.h"
#include "md_test_support.h"

#include "DSI/IColumn.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "DataStore/Sampling/MDTableDescription.h"
#include "SchemaMap/JSONTools.h"
#include "testing/datagen/DatasetLoader.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <cstring>

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

// Keeps the order and any duplicates of the input, so the expectations below compare the names
// just as the catalog gave them.
MDTest::Strings Utf8(const std::vector<Support::tolva_wstring>& in_names)
{
    MDTest::Strings names;
    for (const Support::tolva_wstring& name : in_names)
    {
        names.push_back(name.GetAsUTF8());
    }
    return names;
}

// Takes the names as GetTables delivers them, without sorting, so the lists expected in these
// tests also fix the order of the tables. A database the catalog holds nothing for gives an empty
// list, which the tests use as the sign of a skipped or dropped source.
MDTest::Strings TablesOf(const MDMetadata& in_metadata, const std::string& in_database)
{
    std::vector<Support::tolva_wstring> names;
    in_metadata.GetTables(Support::tolva_wstring::CreateFromUTF8(in_database), names);
    return Utf8(names);
}

// The ASSERT_TRUE ends just this helper when loading fails: the failure is recorded, but the
// calling test goes on with whatever was loaded. It is also why the function returns void, as
// gtest's fatal assertions demand.
void LoadGenerated(MDTest::ScratchDatabase& io_database, bool in_decimal, int in_scale)
{
    Testing::GeneratorFeatures features;
    features.m_decimal128 = in_decimal;
    // One flag drives both features: a caller that asks for decimals gets nested arrays as well,
    // and with them further tables.
    features.m_nestedArrays = in_decimal;
    const Testing::DataGenerator generator(7, in_scale, features);
    bson_error_t error;
    ASSERT_TRUE(Testing::LoadDataset(io_database.RawClient(), io_database.Name(), generator, Testing::LoadOptions(),
                                     &error))
        << error.message;
}

TEST(MDMetadata, TheGeneratedCollectionsGiveExactlyTheirTables)
{
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "catalog");
    MD_REQUIRE_SERVER(database);
    LoadGenerated(database, false, 40);
    // These three collections lie beside the generated ones and must not show up: the list
    // expected below holds customers, events and orders alone.
    database.Insert("DatabaseMetadata_SchemaMap", {R"({"content": "{}"})"});
    database.Insert("Basalt_Collection_Metadata1_3", {R"({"SchemaDef": "x"})"});
    database.Insert("startup_log", {R"({"a": 1})"});
    MDTest::StoreClient store(database);
    MDMetadata metadata(*store.m_client, store.m_settings, &store.m_log);

    std::vector<std::string> collections;
    metadata.ListCollections(database.Name(), collections);
    // The server is free to list collections in whatever order it likes, so they are sorted before
    // the comparison. The sorted list then goes to SampleDatabase.
    std::sort(collections.begin(), collections.end());
    EXPECT_EQ((MDTest::Strings{"customers", "events", "orders"}), collections);
    std::vector<std::string> databases;
    metadata.ListDatabases(databases);
    // Other databases may live on the same server, so the test asks for membership and not for an
    // exact list.
    EXPECT_NE(databases.end(), std::find(databases.begin(), databases.end(), database.Name()));

    ASSERT_TRUE(metadata.SampleDatabase(database.Name(), collections));
    // An array field becomes a table of its own, named after its collection and the field: the
    // items of orders give orders_items. Three collections with five such arrays make eight
    // tables.
    EXPECT_EQ((MDTest::Strings{"customers", "customers_phones", "customers_tags", "events", "events_flags", "events_payload",
                       "orders", "orders_items"}),
              TablesOf(metadata, database.Name()));
    MDTableMetadata orders;
    // The table was listed as orders and is asked for as ORDERS, so this also covers the lookup
    // without regard to case.
    ASSERT_TRUE(metadata.FindTable(Support::tolva_wstring::CreateFromUTF8(database.Name()), Support::tolva_wstring("ORDERS"), orders));
    // Nested documents are flattened into the table of their collection, one column for each leaf,
    // as in shipping_address_city. The items array does not appear here because it has its own
    // table.
    EXPECT_EQ((MDTest::Strings{"_id", "customer_id", "cust_no", "placed", "status", "total", "shipping_method",
                       "shipping_address_city", "shipping_address_zip", "coupon"}),
              MDTest::ColumnNamesOf(orders));
    const MDColumnMetadata* total = MDTest::FindColumnIn(orders, "total");
    // Stops the test before the next line would go through a null pointer if the column is not
    // there.
    ASSERT_NE(nullptr, total);
    EXPECT_EQ(8, total->m_dsiiType);
    MDTableMetadata customers;
    ASSERT_TRUE(metadata.FindTable(Support::tolva_wstring::CreateFromUTF8(database.Name()), Support::tolva_wstring("customers"),
                                   customers));
    // int32, double, text, null and int64 in turn.
    EXPECT_EQ(12, MDTest::FindColumnIn(customers, "score")->m_dsiiType);
    // The column name joins the path with underscores, while m_sourceName keeps the dotted path of
    // the field in the document. The two must stay apart, as an underscore in a column name can
    // also belong to the field itself, as in customer_id.
    EXPECT_EQ("address.geo.lat", MDTest::FindColumnIn(customers, "address_geo_lat")->m_sourceName);
    EXPECT_EQ(-5, MDTest::FindColumnIn(customers, "visits")->m_dsiiType);
    EXPECT_EQ(16, MDTest::FindColumnIn(customers, "active")->m_dsiiType);
}

TEST(MDMetadata, SampleMetadataSkipsDatabasesOfOnlySpecialCollections)
{
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "catalog");
    MD_REQUIRE_SERVER(database);
    // A second database on the same server, so that SampleMetadata meets both in one pass and has
    // to tell them apart.
    MDTest::ScratchDatabase special(MDTest::FERRETDB, "catalog_special");
    database.Insert("people", {R"({"_id": 1, "b": {"x": "s"}, "tags": ["a"]})"});
    special.Insert("startup_log", {R"({"a": 1})"});
    special.Insert("DatabaseMetadata_SchemaMap", {R"({"content": "{}"})"});
    MDTest::StoreClient store(database);
    MDMetadata metadata(*store.m_client, store.m_settings, &store.m_log);
    std::vector<std::string> names;
    // No queryable collection is left once the special ones are set aside, so the answer is false
    // and the list of names stays empty.
    EXPECT_FALSE(metadata.IsAuthorizedDatabase(special.Name(), names));
    EXPECT_TRUE(names.empty());
    // Takes no database name: it has to find both scratch databases on the server by itself.
    metadata.SampleMetadata();
    // The nested document b adds no table, whereas the array tags does.
    EXPECT_EQ((MDTest::Strings{"people", "people_tags"}), TablesOf(metadata, database.Name()));
    EXPECT_TRUE(TablesOf(metadata, special.Name()).empty());
    // Shows that the special database was looked at and then passed over. Without this line, the
    // empty table list above could also mean that sampling never reached it.
    EXPECT_TRUE(store.m_log.Saw("Checking if the database: " + special.Name() + " can be queried"));
}

TEST(MDMetadata, TheReadCheckOfADatabaseReadsOneDocument)
{
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "catalog");
    MD_REQUIRE_SERVER(database);
    // A whole first batch of large documents could exceed the largest reply
    // the client takes; one document tells as much.
    database.Insert("people", {R"({"_id": 1})", R"({"_id": 2})"});
    MDTest::StoreClient store(database);
    MDMetadata metadata(*store.m_client, store.m_settings, &store.m_log);
    std::vector<std::string> names;
    EXPECT_TRUE(metadata.IsAuthorizedDatabase(database.Name(), names));
    EXPECT_EQ(MDTest::Strings{"people"}, names);
    // Both options count: the limit ends the read after one document, and the batch size keeps the
    // first reply down to that one as well. The text is matched as logged, with the numbers in
    // their 64-bit form.
    EXPECT_TRUE(store.m_log.Saw("db.people.find({ }, { \"limit\" : { \"$numberLong\" : \"1\" }, \"batchSize\" : { "
                                "\"$numberLong\" : \"1\" } })"));
}

TEST(MDMetadata, NamesThatMeetWithoutCaseAreMadeUnique)
{
    MDTest::ScratchDatabase database(MDTest::JAVA_SERVER, "catalog");
    MD_REQUIRE_SERVER(database);
    // The array of c claims the table name c_tags, which is also the name of the collection
    // inserted next.
    database.Insert("c", {R"({"_id": 1, "tags": ["a"]})"});
    database.Insert("c_tags", {R"({"_id": 2, "v": 1})"});
    database.Insert("Orders", {R"({"_id": 1, "a": 1})"});
    database.Insert("orders", {R"({"_id": 1, "b": 1})"});
    MDTest::StoreClient store(database);
    MDMetadata metadata(*store.m_client, store.m_settings, &store.m_log);
    const std::vector<std::string> views;
    // The order decides who keeps the plain name. Sampling c first gives c and c_tags, so the
    // collection c_tags has to become c_tags_1. Orders comes before orders, so the later one
    // becomes orders_1, although the two differ in case alone.
    for (const char* collection : {"c", "c_tags", "Orders", "orders"})
    {
        ASSERT_TRUE(metadata.SampleCollection(database.Name(), collection, "", views)) << collection;
    }
    EXPECT_EQ((MDTest::Strings{"c", "c_tags", "c_tags_1", "Orders", "orders_1"}), TablesOf(metadata, database.Name()));
    MDTableMetadata table;
    ASSERT_TRUE(metadata.FindTable(Support::tolva_wstring::CreateFromUTF8(database.Name()), Support::tolva_wstring("c_tags_1"), table));
    // Just the presented name carries the suffix. The source name is still that of the real
    // collection, which queries have to address.
    EXPECT_EQ("c_tags", table.m_sourceName);
    // The columns prove that c_tags_1 describes the collection with the field v and not the array
    // table of c.
    EXPECT_EQ((MDTest::Strings{"_id", "v"}), MDTest::ColumnNamesOf(table));
    // The lookup without regard to case holds for names with a suffix too, and finds the one
    // renamed table instead of Orders.
    ASSERT_TRUE(metadata.FindTable(Support::tolva_wstring::CreateFromUTF8(database.Name()), Support::tolva_wstring("ORDERS_1"), table));
    EXPECT_EQ("orders", table.m_sourceName);
    // Sampling a collection again keeps its tables as they are.
    ASSERT_TRUE(metadata.SampleCollection(database.Name(), "c", "", views));
    // Still the five tables from above: the second sampling of c must neither add a c_tags_2 nor
    // rename anything.
    EXPECT_EQ(5u, TablesOf(metadata, database.Name()).size());
}

TEST(MDMetadata, LookupsParentsAndTheWholeDocumentColumn)
{
    // Declared first and so destroyed last, after the column objects built further down. The tests
    // in these files that have columns built from the catalog hold such a scope.
    MDTest::TypeServicesScope types;
    MDTest::ScratchDatabase database(MDTest::JAVA_SERVER, "catalog");
    MD_REQUIRE_SERVER(database);
    // An array within an array: m has an outer level and an inner one, and it is the inner one
    // that holds the value.
    database.Insert("c", {R"({"_id": 1, "m": [[1]], "n": 2})"});
    MDTest::StoreClient store(database);
    store.m_settings.m_useJsonColumn = true;
    MDMetadata metadata(*store.m_client, store.m_settings, &store.m_log);
    ASSERT_TRUE(metadata.SampleCollection(database.Name(), "c", "", {}));
    const Support::tolva_wstring catalog = Support::tolva_wstring::CreateFromUTF8(database.Name());
    // The outer level of m is not listed as a table, because it holds nothing but further arrays.
    // The inner level is listed, as c_m_dim2.
    EXPECT_EQ((MDTest::Strings{"c", "c_m_dim2"}), TablesOf(metadata, database.Name()));
    // The name c_m is known to the catalog all the same, in any case of letters, although
    // FindTable refuses it below. A caller must not take TableExists as a promise that FindTable
    // or GetTableMetadata will succeed.
    EXPECT_TRUE(metadata.TableExists(catalog, Support::tolva_wstring("C_M")));
    MDTableMetadata table;
    EXPECT_FALSE(metadata.FindTable(catalog, Support::tolva_wstring("c_m"), table));
    EXPECT_FALSE(metadata.FindTable(Support::tolva_wstring("nosuchdb"), Support::tolva_wstring("c"), table));
    MDTableName parent;
    // The parent of the inner level is c, the nearest table that is presented, and not the
    // unlisted c_m between them.
    ASSERT_TRUE(metadata.GetParentTable(catalog, Support::tolva_wstring("c_m_dim2"), parent));
    EXPECT_EQ("c", parent.m_table.GetAsUTF8());
    // A collection's own table has no parent, which is reported as false and not as an empty name.
    EXPECT_FALSE(metadata.GetParentTable(catalog, Support::tolva_wstring("c"), parent));

    // Gives the result twice: the returned columns, and the table's metadata through the last
    // argument. Both are checked below.
    auto columns = metadata.GetTableMetadata(catalog, Support::tolva_wstring("c"), table);
    ASSERT_NE(nullptr, columns.Get());
    // These are _id, n and the whole-document column, which comes last; the array m is no column
    // here. Index 2 below is therefore the whole-document column.
    ASSERT_EQ(3, columns->GetColumnCount());
    EXPECT_EQ("DocumentAsJson", table.m_columns.back().m_dsiiName);
    EXPECT_EQ(1023u, columns->GetColumn(2)->GetMetadata()->GetLengthOrIntervalPrecision());
    auto virtualColumns = metadata.GetTableMetadata(catalog, Support::tolva_wstring("c_m_dim2"), table);
    ASSERT_NE(nullptr, virtualColumns.Get());
    // The setting is still on, but an array table gets no whole-document column. That column
    // belongs to the collection's own table.
    EXPECT_NE("DocumentAsJson", table.m_columns.back().m_dsiiName);
    // The outer level gives no columns, in agreement with FindTable above.
    EXPECT_EQ(nullptr, metadata.GetTableMetadata(catalog, Support::tolva_wstring("c_m"), table).Get());
}

TEST(MDMetadata, SchemaMapsExportLoadAndRoundTripThroughAFile)
{
    MDTest::ScratchDatabase database(MDTest::JAVA_SERVER, "catalog");
    MD_REQUIRE_SERVER(database);
    database.Insert("c", {R"({"_id": 1, "a": 1, "items": [{"q": 2}]})"});
    MDTest::StoreClient store(database);
    MDMetadata metadata(*store.m_client, store.m_settings, &store.m_log);
    // Every change of the tables moves the generation (plans kept across
    // executions are built anew); reading them does not.
    const tolva_uint64 unsampled = metadata.GetGeneration();
    ASSERT_TRUE(metadata.SampleCollection(database.Name(), "c", "", {}));
    const tolva_uint64 sampled = metadata.GetGeneration();
    EXPECT_LT(unsampled, sampled);
    const SchemaMap::SMSchemaMap exported = metadata.ExportSchemaMap();
    // The result is dropped on purpose: the call is here as a read, and the next line checks that
    // neither it nor the export moved the generation.
    TablesOf(metadata, database.Name());
    EXPECT_EQ(sampled, metadata.GetGeneration());
    EXPECT_EQ("1.1.0", exported.m_dataSourceSchemaMapVersion);
    EXPECT_EQ("3.0.0", exported.m_schemaMapVersion);
    EXPECT_EQ("MongoDB", exported.m_dataSource);
    EXPECT_EQ(21u, exported.m_sourceTypeMapping.size());

    // The unique name keeps test runs that share the build directory from overwriting each other's
    // file.
    const std::string path = std::string(DOCODBC_BINARY_DIR) + "/" + MDTest::UniqueName("map") + ".json";
    SchemaMap::JSONTools::WriteStringToFile(path, SchemaMap::JSONTools::WriteSMToJSON(exported));
    SchemaMap::SMSchemaMap read;
    SchemaMap::JSONTools::ParseJSONToSM(SchemaMap::JSONTools::ReadFileToString(path), read);
    std::remove(path.c_str());
    // The maps are compared through their JSON text, which covers whatever the writer puts out
    // without a comparison for each type.
    EXPECT_EQ(SchemaMap::JSONTools::WriteSMToJSON(exported), SchemaMap::JSONTools::WriteSMToJSON(read));

    // A second catalog that has sampled nothing, so the tables it shows can come from the loaded
    // map alone.
    MDMetadata loaded(*store.m_client, store.m_settings, &store.m_log);
    const tolva_uint64 empty = loaded.GetGeneration();
    loaded.LoadSchemaMap(read, true);
    EXPECT_LT(empty, loaded.GetGeneration());
    EXPECT_EQ(TablesOf(metadata, database.Name()), TablesOf(loaded, database.Name()));
    EXPECT_EQ(SchemaMap::JSONTools::WriteSMToJSON(exported),
              SchemaMap::JSONTools::WriteSMToJSON(loaded.ExportSchemaMap()));

    // Without overwrite a table there stays; with it the map's replaces it.
    MDTableMetadata& c = loaded.GetCatalogMap().begin()->second.m_tables.begin()->second;
    // Cutting the table from two columns to one marks it: one column after a load means the table
    // was kept, two mean that the map's version replaced it. The table is looked up anew after
    // each load, since replacing it may leave the reference c stale.
    c.m_columns.resize(1);
    loaded.LoadSchemaMap(read, false);
    EXPECT_EQ(1u, loaded.GetCatalogMap().begin()->second.m_tables.begin()->second.m_columns.size());
    loaded.LoadSchemaMap(read, true);
    EXPECT_EQ(2u, loaded.GetCatalogMap().begin()->second.m_tables.begin()->second.m_columns.size());
    const tolva_uint64 before = loaded.GetGeneration();
    loaded.Clear();
    // Clearing counts as a change and moves the generation forward. It must not fall back to its
    // starting value, or a plan built earlier could match it again.
    EXPECT_LT(before, loaded.GetGeneration());
}

} // namespace

// Drops the database when the client asks for the next batch of a cursor:
// the collection goes away while it is read, as when another application
// drops it during a connect.
void DropOnGetMore(const mongoc_apm_command_started_t* in_event)
{
    // The event is raised before the command goes out, so the collection is gone by the time the
    // server handles the getMore. Commands of other names pass untouched, the drop itself
    // included.
    if (0 == strcmp("getMore", mongoc_apm_command_started_get_command_name(in_event)))
    {
        // The context is the pointer given to mongoc_client_set_apm_callbacks, which is untyped.
        // It must be a ScratchDatabase that is alive as long as the callbacks are set.
        MDTest::ScratchDatabase* database =
            static_cast<MDTest::ScratchDatabase*>(mongoc_apm_command_started_get_context(in_event));
        // The drop goes through the scratch database's RawClient, while the callbacks are set on
        // the raw client of the StoreClient.
        mongoc_database_t* handle = mongoc_client_get_database(database->RawClient(), database->Name().c_str());
        mongoc_database_drop(handle, nullptr);
        mongoc_database_destroy(handle);
    }
}

// Sampling reads every database of the server: a collection dropped while
// it is read (FerretDB then fails the next batch) is left out, and the
// connect goes on; a collection still there that cannot be read still fails.
// Column names with their presented SQL types; "none" for no columns.
std::string ColumnsText(DSI::DSIResultSetColumns* in_columns)
{
    // A null pointer gives "none" and a set without columns gives an empty text, so the two cannot
    // be mixed up in an expectation.
    if (nullptr == in_columns)
    {
        return "none";
    }
    std::string text;
    for (tolva_uint16 c = 0; c < in_columns->GetColumnCount(); ++c)
    {
        Support::tolva_wstring name;
        in_columns->GetColumn(c)->GetName(name);
        // Each pair ends with a space, the last one too: an _id of type 4 and an a of type -9 give
        // "_id:4 a:-9 ". The expected texts below need that trailing space.
        text += name.GetAsUTF8() + ":" + std::to_string(in_columns->GetColumn(c)->GetMetadata()->GetSqlType()) + " ";
    }
    return text;
}

std::string DescriptionText(const std::shared_ptr<const MDTableDescription>& in_description)
{
    // The columns made here are temporary, but they live until the end of the full expression, so
    // the raw pointer stays valid while ColumnsText reads it.
    return (nullptr == in_description) ? "none" : ColumnsText(in_description->MakeColumns().Get());
}

TEST(MDMetadata, TableDescriptionsAreSharedUntilTheirSourceChanges)
{
    MDTest::TypeServicesScope types;
    MDTest::ScratchDatabase database(MDTest::JAVA_SERVER, "catalog");
    MD_REQUIRE_SERVER(database);
    database.Insert("c", {R"({"_id": 1, "a": "x"})"});
    MDTest::StoreClient store(database);
    MDMetadata metadata(*store.m_client, store.m_settings, &store.m_log);
    ASSERT_TRUE(metadata.SampleCollection(database.Name(), "c", "", {}));
    const Support::tolva_wstring catalog = Support::tolva_wstring::CreateFromUTF8(database.Name());
    const Support::tolva_wstring table("c");
    // Taken while the table has just _id and a; a later case loads this map back over a wider
    // table.
    const SchemaMap::SMSchemaMap sampled = metadata.ExportSchemaMap();

    const std::shared_ptr<const MDTableDescription> first = metadata.DescribeTable(catalog, table);
    ASSERT_NE(nullptr, first);
    // Compares the pointers and not the contents: without a change in between, the second call
    // must hand out the same object.
    EXPECT_EQ(first, metadata.DescribeTable(catalog, table));
    EXPECT_EQ(nullptr, metadata.DescribeTable(catalog, Support::tolva_wstring("nosuch")));
    const std::string firstText = DescriptionText(first);
    EXPECT_EQ("_id:4 a:-9 ", firstText);

    // Each change, made after a description was taken, shows in the next one;
    // the description taken before stays as it was for whoever holds it.
    const struct
    {
        const char* m_change;
        // The lambdas capture by reference and run in the loop below, not when the table is built,
        // so each one acts on the state of its turn.
        std::function<void()> m_apply;
        const char* m_expected;
    } cases[] = {
        {"a narrow text setting", [&] { store.m_settings.m_useSqlWVarchar = false; }, "_id:4 a:12 "},
        {"the whole-document column", [&] { store.m_settings.m_useJsonColumn = true; },
         "_id:4 a:12 DocumentAsJson:12 "},
        {"the settings back", [&] {
             store.m_settings.m_useSqlWVarchar = true;
             store.m_settings.m_useJsonColumn = false;
         },
         "_id:4 a:-9 "},
        {"the catalog cleared", [&] { metadata.Clear(); }, "none"},
        {"sampled again with a new field", [&] {
             // The cleared catalog is what lets the new field in: sampling a collection whose
             // tables are still there would keep them as they are, without b.
             database.Insert("c", {R"({"_id": 2, "a": "y", "b": 3})"});
             ASSERT_TRUE(metadata.SampleCollection(database.Name(), "c", "", {}));
         },
         "_id:4 a:-9 b:4 "},
        {"the earlier schema map loaded over it", [&] { metadata.LoadSchemaMap(sampled, true); }, "_id:4 a:-9 "},
        {"a column dropped through the map", [&] {
             // Edits the table directly through the map, with no call that names the change. The
             // next description must show it nevertheless.
             metadata.GetCatalogMap()[catalog].m_tables[table].m_columns.resize(1);
         },
         "_id:4 "},
    };
    std::shared_ptr<const MDTableDescription> before = first;
    // The cases share one catalog and one settings object and build on each other, so their order
    // matters. The second expects a:12 because the first switched wide text off, and the schema
    // map case drops the b that the case before it added.
    for (const auto& c : cases)
    {
        c.m_apply();
        const std::shared_ptr<const MDTableDescription> after = metadata.DescribeTable(catalog, table);
        EXPECT_EQ(c.m_expected, DescriptionText(after)) << c.m_change;
        // The same as the columns made afresh from the catalog.
        MDTableMetadata fresh;
        // Guards against a stale shared description: whatever the expected text says, it must also
        // equal what GetTableMetadata builds without sharing. After Clear both sides are "none".
        EXPECT_EQ(ColumnsText(metadata.GetTableMetadata(catalog, table, fresh).Get()), DescriptionText(after))
            << c.m_change;
        // A change must lead to a different object, not to an edit of the shared one. For the
        // cleared catalog the new value is null, which differs as well.
        EXPECT_NE(before, after) << c.m_change;
        before = after;
    }
    // The oldest description is still held after all the changes and must read exactly as at the
    // start.
    EXPECT_EQ(firstText, DescriptionText(first));
}

TEST(MDMetadata, ACollectionDroppedWhileSampledIsLeftOut)
{
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "catalog");
    MD_REQUIRE_SERVER(database);
    for (int i = 0; i < 150; ++i)
    {
        database.Insert("c", {"{\"a\": " + std::to_string(i) + "}"});
    }
    MDTest::StoreClient store(database);
    // More than a first batch holds: the rest comes with a getMore.
    store.m_settings.m_samplingLimit = 1000;
    MDMetadata metadata(*store.m_client, store.m_settings, &store.m_log);
    mongoc_apm_callbacks_t* callbacks = mongoc_apm_callbacks_new();
    mongoc_apm_set_command_started_cb(callbacks, DropOnGetMore);
    // The address passed as context must be that of the ScratchDatabase itself, as DropOnGetMore
    // casts it back to that type.
    mongoc_client_set_apm_callbacks(store.m_client->GetRawClient(), callbacks, &database);
    const MDTest::ThrownError error = MDTest::ErrorOf([&] { metadata.SampleCollection(database.Name(), "c", "", {}); });
    // Taken off before the second half of the test, so that no later getMore drops the database
    // again.
    mongoc_client_set_apm_callbacks(store.m_client->GetRawClient(), nullptr, nullptr);
    mongoc_apm_callbacks_destroy(callbacks);
    EXPECT_FALSE(error.m_thrown) << error.m_key << (error.m_params.empty() ? "" : ": " + error.m_params[0]);
    // Without this line, the test would also pass if the collection had been read to its end or
    // never started; the log shows that the drop took effect during the read.
    EXPECT_TRUE(store.m_log.Saw("was dropped while it was sampled and is left out"));
    EXPECT_TRUE(TablesOf(metadata, database.Name()).empty());

    // Still listed, the same failure (an unknown operator) is the caller's.
    database.Insert("d", {R"({"a": 1})"});
    // The filter makes the read fail while d is still listed, so the error has to reach the caller
    // instead of being taken for a drop.
    EXPECT_EQ("MDNativeError",
              MDTest::ErrorOf([&] { metadata.SampleCollection(database.Name(), "d", R"({"a": {"$bogus": 1}})", {}); })
                  .m_key);
}
