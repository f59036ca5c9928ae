// The data store's schema-editor connection against the local servers: what
// it answers before connecting, the tables it lists, sampling named tables
// of several databases with their filters, and the schema maps it reads,
// sets, publishes, upgrades and imports.
#include "lc_test_support.h"

#include "DataStore/Metadata/MDSchemaMapLoader.h"
#include "LiveConnection/DataStore/MDSEConnection.h"
#include "SchemaMap/JSONTools.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

using namespace Tolva;
using namespace Tolva::LiveConnection;
using Tolva::DocODBC::MDSEConnection;

namespace {


// A connection to the scratch database.
struct Connected
{
    // Connects in the constructor, so a failed connect throws straight into the test. Tests
    // declare it after the scratch database, and as C++ destroys in reverse order, the connection
    // is gone before the database object is.
    explicit Connected(MDTest::ScratchDatabase& in_database)
    {
        m_connection.Connect(LCTest::ConnectionString(in_database));
    }
    MDSEConnection m_connection;
};

// Samples the tables forward, at most 100 documents each.
SampleResult SampleOf(MDSEConnection& io_connection, const std::vector<TableInfo>& in_tables)
{
    SampleResult result;
    // The 0 is the code of the "Forward" method. A table that cannot be sampled is recorded in the
    // result and does not throw, so callers look at its error tables.
    io_connection.Sample(result, in_tables, 0, 1, 100);
    return result;
}

TEST(MDSEConnection, BeforeConnectingTheDataStoreIsOutOfReachAndTheConstantsAnswer)
{
    MDSEConnection connection;
    EXPECT_FALSE(connection.IsCurrentlyConnected());
    SampleResult result;
    std::vector<TableInfo> tables;
    SchemaMap::SMSchemaMap map;
    // UpgradeSM takes the address of a pointer and can replace the map behind it. This one points
    // at a local object, which the refused call must leave alone; the check after the loop makes
    // sure of that.
    SchemaMap::SMSchemaMap* held = &map;
    // Each operation is paired with its name, which the loop prints on failure, as the error text
    // is the same for all of them.
    const std::vector<std::pair<const char*, std::function<void()>>> needsStore = {
        {"GetTableInfo", [&] { connection.GetTableInfo(tables); }},
        {"Sample", [&] { connection.Sample(result, tables, 0, 1, 10); }},
        {"GetActiveSchemaMap", [&] { connection.GetActiveSchemaMap(); }},
        {"SetActiveSchemaMap", [&] { connection.SetActiveSchemaMap(map); }},
        {"PublishSchemaMap", [&] { connection.PublishSchemaMap(map); }},
        {"UpgradeSM", [&] { connection.UpgradeSM(&held); }},
        {"ParseSpecialSM", [&] { connection.ParseSpecialSM("x.sdd", result); }},
        {"Query", [&] { connection.Query("SELECT 1"); }},
        {"SwitchToCatalog", [&] { connection.SwitchToCatalog("db"); }},
    };
    for (const auto& operation : needsStore)
    {
        EXPECT_EQ(LCTest::NOT_CONNECTED, LCTest::ThrownBy(operation.second)) << operation.first;
    }
    EXPECT_EQ(&map, held);

    EXPECT_EQ("Collection", connection.GetTerminologyForTable());
    EXPECT_EQ("Document", connection.GetTerminologyForRow());
    EXPECT_EQ("Database", connection.GetTerminologyForCatalog());
    // Empty because the data store has no schema level; the tests accordingly leave the schema
    // name of each table empty.
    EXPECT_EQ("", connection.GetTerminologyForSchema());
    EXPECT_EQ("Field", connection.GetTerminologyForColumn());
    EXPECT_EQ("", connection.GetPreConnectionAdvancedProperties());
    // Compared character by character, spaces included. The name "jsonFilter" is the key under
    // which SetTableSpecificProperties accepts a filter.
    EXPECT_EQ("[{\"Name\" : \"jsonFilter\",\"DisplayName\" : \"JSON Filter\",\"Required\" : \"false\","
              "\"DefaultValue\" : \"\",\"PerCollectionProperty\" : \"true\",\"Type\" : {\"TypeName\" : \"Text\"}}]",
              connection.GetPostConnectionAdvancedProperties());
    const std::vector<SamplingMethod>& methods = connection.GetSupportedSamplingMethods();
    // An assertion and not an expectation, because the lines below index into the list. The codes
    // are the numbers that Sample takes as its method.
    ASSERT_EQ(3u, methods.size());
    EXPECT_EQ("Forward", methods[0].m_name);
    EXPECT_EQ(0, methods[0].m_code);
    EXPECT_EQ("Backward", methods[1].m_name);
    EXPECT_EQ(1, methods[1].m_code);
    EXPECT_EQ("Random", methods[2].m_name);
    EXPECT_EQ(2, methods[2].m_code);
    EXPECT_EQ(100, connection.GetDefaultSampleCount());
    EXPECT_TRUE(connection.GetAdditionalDriverProperties().empty());
    EXPECT_EQ("1.1.0", connection.GetDriverSMVersion());
    EXPECT_FALSE(connection.GetDriverName().empty());
    EXPECT_FALSE(connection.GetDriverVersion().empty());
}

TEST(MDSEConnection, ConnectingLoadsNoSchemaMapAndTheListingHoldsTheReadableCollections)
{
    MDTest::ScratchDatabase database(LCTest::PreferredServer(), "lclist");
    MD_REQUIRE_SERVER(database);
    database.Insert("beta", {R"({"_id": 1, "x": 1})"});
    database.Insert("alpha", {R"({"_id": 1, "y": "s"})"});
    // This text is no schema map. It must keep the connect from failing, and its collection must
    // stay out of the listing.
    database.Insert(DocODBC::MD_SCHEMA_MAP_COLLECTION, {R"({"content": "not read at connect"})"});
    Connected run(database);
    ASSERT_TRUE(run.m_connection.IsCurrentlyConnected());

    // The list starts with an entry that does not exist, to show that GetTableInfo replaces the
    // contents and does not append to them.
    std::vector<TableInfo> tables{{"stale", "", "stale"}};
    run.m_connection.GetTableInfo(tables);
    LCTest::Strings own;
    for (const TableInfo& table : tables)
    {
        EXPECT_EQ("", table.m_schemaName);
        // The listing can hold databases of other tests on the same server, so only the scratch
        // database's own tables are compared.
        if (table.m_catalogName == database.Name())
        {
            own.push_back(table.m_tableName);
        }
        EXPECT_NE("stale", table.m_tableName);
    }
    // Sorted because the test does not rely on the order in which the collections are listed.
    std::sort(own.begin(), own.end());
    EXPECT_EQ((LCTest::Strings{"alpha", "beta"}), own);

    // The stored text, no schema map at all, was never parsed: a connect
    // that read it would have failed.
}

TEST(MDSEConnection, SamplingWalksTheDatabasesInOrderAndKeepsEachTablesFailureApart)
{
    MDTest::ScratchDatabase first(LCTest::PreferredServer(), "lcsa");
    MD_REQUIRE_SERVER(first);
    MDTest::ScratchDatabase second(LCTest::PreferredServer(), "lcsb");
    first.Insert("shared", {R"({"_id": 1, "one": 1})"});
    first.Insert("only", {R"({"_id": 1, "o": "x"})"});
    second.Insert("shared", {R"({"_id": 1, "two": "s"})"});
    Connected run(first);

    // One "shared" samples, the other fails on its filter; the missing
    // tables of either database keep their own entries.
    run.m_connection.SetTableSpecificProperties({"shared", "", first.Name()}, {{"jsonFilter", "{not json"}});
    // The two databases alternate in the list, and "shared" and "ghost" are asked for in both.
    // Errors and tables must be kept by database and name together, or one would overwrite the
    // other.
    const SampleResult result = SampleOf(run.m_connection, {{"shared", "", second.Name()},
                                                             {"ghost", "", first.Name()},
                                                             {"only", "", first.Name()},
                                                             {"ghost", "", second.Name()},
                                                             {"shared", "", first.Name()}});
    const TableErrorMap& errors = result.GetErrorTables();
    // Of the five tables asked for, both ghosts and the first database's "shared" fail, which
    // leaves one sampled table in each database.
    ASSERT_EQ(3u, errors.size());
    EXPECT_EQ(LCTest::MISSING_COLLECTION, errors.at({"ghost", "", first.Name()}));
    EXPECT_EQ(LCTest::MISSING_COLLECTION, errors.at({"ghost", "", second.Name()}));
    const std::string filterError = errors.at({"shared", "", first.Name()});
    // A bad filter must keep its own reason and not be reported as a missing collection.
    EXPECT_NE(LCTest::MISSING_COLLECTION, filterError);
    EXPECT_FALSE(filterError.empty());
    EXPECT_EQ("Some tables failed to be sampled.", result.GetErrorMessage());

    EXPECT_EQ(LCTest::Strings{"only"}, LCTest::TablesOf(result.GetSchemaMap(), first.Name()));
    EXPECT_EQ(LCTest::Strings{"shared"}, LCTest::TablesOf(result.GetSchemaMap(), second.Name()));
    const LCTest::Strings columns = LCTest::ColumnsOf(result.GetSchemaMap(), second.Name(), "shared");
    // Only the second database's "shared" has the field "two"; the one in the first has "one".
    // Finding it proves that the right collection was read.
    EXPECT_NE(columns.end(), std::find(columns.begin(), columns.end(), "two"));

    // A sampling without failures says nothing.
    const SampleResult clean = SampleOf(run.m_connection, {{"only", "", first.Name()}});
    EXPECT_TRUE(clean.GetErrorTables().empty());
    EXPECT_EQ("", clean.GetErrorMessage());
}

TEST(MDSEConnection, ATableOfADatabaseThatCannotBeListedCarriesTheListingsFailure)
{
    // FerretDB refuses a database name the java server takes.
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "lcbad");
    MD_REQUIRE_SERVER(database);
    database.Insert("c", {R"({"_id": 1})"});
    Connected run(database);
    // The database that cannot be listed comes first, and the good table after it must still be
    // sampled.
    const SampleResult result = SampleOf(run.m_connection, {{"c", "", "bad$name"}, {"c", "", database.Name()}});
    ASSERT_EQ(1u, result.GetErrorTables().size());
    const std::string error = result.GetErrorTables().at({"c", "", "bad$name"});
    EXPECT_NE(LCTest::MISSING_COLLECTION, error);
    // The reported text is the listing's own failure, which names the database.
    EXPECT_NE(std::string::npos, error.find("bad$name")) << error;
    EXPECT_EQ(LCTest::Strings{"c"}, LCTest::TablesOf(result.GetSchemaMap(), database.Name()));
}

TEST(MDSEConnection, AFilterServesTheNextSamplingOnly)
{
    MDTest::ScratchDatabase database(LCTest::PreferredServer(), "lcfilter");
    MD_REQUIRE_SERVER(database);
    // Each document has a field the other lacks, so the sampled columns tell which documents were
    // read.
    database.Insert("c", {R"({"_id": 1, "kind": "a", "onlyA": 1})", R"({"_id": 2, "kind": "b", "onlyB": 2})"});
    Connected run(database);
    const TableInfo table{"c", "", database.Name()};
    const auto has = [&](const SampleResult& in_result, const char* in_column) {
        const LCTest::Strings columns = LCTest::ColumnsOf(in_result.GetSchemaMap(), database.Name(), "c");
        return columns.end() != std::find(columns.begin(), columns.end(), in_column);
    };

    // Another table's filter, or another key, filters nothing.
    run.m_connection.SetTableSpecificProperties(table, {{"jsonFilter", R"({"kind": "a"})"}});
    // If this filter were applied to "c" by mistake, only the document with "onlyB" would be left
    // and both checks below would fail.
    run.m_connection.SetTableSpecificProperties({"other", "", database.Name()}, {{"jsonFilter", R"({"kind": "b"})"}});
    const SampleResult filtered = SampleOf(run.m_connection, {table});
    EXPECT_TRUE(has(filtered, "onlyA"));
    EXPECT_FALSE(has(filtered, "onlyB"));

    // No new filter was set, so both documents are read: the first sampling used the filter up.
    const SampleResult after = SampleOf(run.m_connection, {table});
    EXPECT_TRUE(has(after, "onlyA"));
    EXPECT_TRUE(has(after, "onlyB"));

    // Keys are compared by exact case. The differently written key raises no error, and the
    // sampling simply runs unfiltered.
    run.m_connection.SetTableSpecificProperties(table, {{"JSONFILTER", R"({"kind": "a"})"}});
    EXPECT_TRUE(has(SampleOf(run.m_connection, {table}), "onlyB"));
}

// Cancels the sampling when it asks for the first table's filter.
class CancellingConnection : public MDSEConnection
{
public:
    // Sample calls this for a table before reading it, which gives the test a fixed point at which
    // to cancel from within a running sampling.
    void GetFilterString(const TableInfo& in_table, std::string& out_filter) override
    {
        m_asked.push_back(in_table.m_tableName);
        Cancel();
        // The base still supplies the filter, so the table being asked about is sampled normally;
        // the cancel takes effect before the following one.
        MDSEConnection::GetFilterString(in_table, out_filter);
    }
    LCTest::Strings m_asked;
};

TEST(MDSEConnection, ACancelStopsBeforeTheNextTableAndTheFiltersAreSpent)
{
    MDTest::ScratchDatabase database(LCTest::PreferredServer(), "lccancel");
    MD_REQUIRE_SERVER(database);
    database.Insert("a", {R"({"_id": 1, "kind": "x", "onlyX": 1})", R"({"_id": 2, "kind": "y", "onlyY": 1})"});
    database.Insert("b", {R"({"_id": 1})"});
    CancellingConnection connection;
    // A cancel before the sampling is forgotten when it starts.
    connection.Cancel();
    connection.Connect(LCTest::ConnectionString(database));
    const TableInfo a{"a", "", database.Name()};
    connection.SetTableSpecificProperties(a, {{"jsonFilter", R"({"kind": "x"})"}});
    const SampleResult cancelled = SampleOf(connection, {{"b", "", database.Name()}, a});
    // "b" stands first in the list, yet "a" is the one asked about, so tables are not taken in the
    // order given. After the cancel, "b" is never reached.
    EXPECT_EQ(LCTest::Strings{"a"}, connection.m_asked);
    EXPECT_EQ(LCTest::Strings{"a"}, LCTest::TablesOf(cancelled.GetSchemaMap(), database.Name()));

    // The filter went with the cancelled sampling.
    connection.m_asked.clear();
    // This sampling is cancelled at its first table as well, but "a" is that table and is still
    // read. Finding "onlyY" shows that no filter applied.
    const SampleResult next = SampleOf(connection, {a});
    const LCTest::Strings columns = LCTest::ColumnsOf(next.GetSchemaMap(), database.Name(), "a");
    EXPECT_NE(columns.end(), std::find(columns.begin(), columns.end(), "onlyY"));
}

TEST(MDSEConnection, SamplingArgumentsOutsideTheSettingsAreRefused)
{
    MDTest::ScratchDatabase database(LCTest::PreferredServer(), "lcargs");
    MD_REQUIRE_SERVER(database);
    Connected run(database);
    SampleResult result;
    // With no tables to sample, an error can only come from the arguments themselves.
    const std::vector<TableInfo> none;
    // Each row has one value out of range and the others valid: a method above the highest code 2,
    // a negative method, and a negative second and third number.
    for (const auto& c : std::vector<std::array<int, 3>>{{3, 1, 1}, {-1, 1, 1}, {0, -1, 1}, {0, 1, -5}})
    {
        EXPECT_FALSE(LCTest::ThrownBy([&] { run.m_connection.Sample(result, none, c[0], c[1], c[2]); }).empty())
            << c[0] << " " << c[1] << " " << c[2];
    }
    // Zero is accepted for both numbers after the method, so the limit lies below zero and not at
    // it.
    EXPECT_EQ("", LCTest::ThrownBy([&] { run.m_connection.Sample(result, none, 2, 0, 0); }));
}

// A map of the one collection, sampled through the connection.
SchemaMap::SMSchemaMap MapWithTable(MDSEConnection& io_connection, MDTest::ScratchDatabase& io_database,
                                    const std::string& in_collection)
{
    // The collection needs a document before it can be sampled. The database may be another than
    // the one the connection was opened on, as the sampled table names its own.
    io_database.Insert(in_collection, {R"({"_id": 1, "v": 1})"});
    // The map is returned by value, because the sampling result it is taken from is a temporary
    // that ends with this statement.
    return SampleOf(io_connection, {{in_collection, "", io_database.Name()}}).GetSchemaMap();
}

TEST(MDSEConnection, TheActiveMapIsTheStoredOneUntilTheEditorFillsTheCatalog)
{
    MDTest::ScratchDatabase database(LCTest::PreferredServer(), "lcactive");
    MD_REQUIRE_SERVER(database);
    SchemaMap::SMSchemaMap published;
    {
        // The writer is gone before the reader connects, so the reader can know the map only from
        // what was stored on the server.
        Connected writer(database);
        published = MapWithTable(writer.m_connection, database, "stored");
        writer.m_connection.PublishSchemaMap(published);
        // Publishing again replaces the map.
        writer.m_connection.PublishSchemaMap(published);
    }
    Connected reader(database);
    EXPECT_EQ(LCTest::Strings{"stored"}, LCTest::TablesOf(*reader.m_connection.GetActiveSchemaMap(), database.Name()));

    // A map set by the editor is the catalog's from then on.
    SchemaMap::SMSchemaMap other = MapWithTable(reader.m_connection, database, "set");
    reader.m_connection.SetActiveSchemaMap(other);
    // The collection "stored" still exists in the database but is no longer in the active map:
    // setting a map replaces the earlier one and does not merge with it.
    EXPECT_EQ(LCTest::Strings{"set"}, LCTest::TablesOf(*reader.m_connection.GetActiveSchemaMap(), database.Name()));
}

TEST(MDSEConnection, WithoutAStoredMapTheCatalogsExportIsActiveFromThenOn)
{
    MDTest::ScratchDatabase database(LCTest::PreferredServer(), "lcnomap");
    MD_REQUIRE_SERVER(database);
    database.Insert("c", {R"({"_id": 1})"});
    Connected run(database);
    // The collection "c" exists but was never sampled, so the catalog's export has no table for
    // it.
    EXPECT_TRUE(LCTest::TablesOf(*run.m_connection.GetActiveSchemaMap(), database.Name()).empty());
    // Stored later, the map is not read: the catalog's export stays active.
    database.Insert(DocODBC::MD_SCHEMA_MAP_COLLECTION, {R"({"content": "{not a map"})"});
    // The stored text cannot be parsed, so reading it would throw. Getting no error shows that the
    // second call did not look at the server's copy.
    EXPECT_EQ("", LCTest::ThrownBy([&] { run.m_connection.GetActiveSchemaMap(); }));
}

TEST(MDSEConnection, AStoredMapThatCannotBeReadSaysWhy)
{
    struct Case
    {
        const char* m_document;
        // A part of the expected message, enough to tell a document without the text from a text
        // that does not parse.
        const char* m_expected;
    };
    const Case cases[] = {
        {R"({"other": 1})", "it holds no document with a text member"},
        {R"({"content": "{not a map"})", "could not be read: "},
    };
    for (const Case& c : cases)
    {
        // Each case gets its own database, so the document of the first cannot be found by the
        // second.
        MDTest::ScratchDatabase database(LCTest::PreferredServer(), "lcbadmap");
        MD_REQUIRE_SERVER(database);
        database.Insert(DocODBC::MD_SCHEMA_MAP_COLLECTION, {c.m_document});
        Connected run(database);
        const std::string error = LCTest::ThrownBy([&] { run.m_connection.GetActiveSchemaMap(); });
        EXPECT_NE(std::string::npos, error.find(c.m_expected)) << c.m_document << ": " << error;
    }
}

TEST(MDSEConnection, UpgradingGivesTheDriversVersionWithTheCatalogsTables)
{
    MDTest::ScratchDatabase database(LCTest::PreferredServer(), "lcupgrade");
    MD_REQUIRE_SERVER(database);
    Connected run(database);
    SchemaMap::SMSchemaMap old = MapWithTable(run.m_connection, database, "kept");
    // Set back by hand, so that the version seen after the upgrade cannot simply be the one the
    // map came with.
    old.m_dataSourceSchemaMapVersion = "1.0.0";
    // Made with new because UpgradeSM receives the address of the pointer and can put another map
    // there. The test then owns whatever the pointer holds after the call and frees only that.
    SchemaMap::SMSchemaMap* map = new SchemaMap::SMSchemaMap(old);
    run.m_connection.UpgradeSM(&map);
    std::unique_ptr<SchemaMap::SMSchemaMap> upgraded(map);
    EXPECT_EQ("1.1.0", upgraded->m_dataSourceSchemaMapVersion);
    EXPECT_EQ(LCTest::Strings{"kept"}, LCTest::TablesOf(*upgraded, database.Name()));
}

TEST(MDSEConnection, ALegacyFileImportsIntoTheResultAndItsErrorsBecomeTheMessage)
{
    MDTest::ScratchDatabase database(LCTest::PreferredServer(), "lclegacy");
    MD_REQUIRE_SERVER(database);
    Connected run(database);
    // The unique name keeps test runs that share the build folder from using the same file.
    const std::string path = std::string(DOCODBC_BINARY_DIR) + "/" + MDTest::UniqueName("legacy") + ".sdd";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the import opens it.
    std::ofstream(path) << "saved earlier\r\n::table_sep::SMSchemaMap v 1.1#s-e-p#::col_sep::#s-e-p#"
                        << "shop#-#orders#-#x#-#orders#-#1#-#x#-#0#-#x#-#x::col_sep::"
                        << "_id,12,_id,7,a,a,a,a,a,a,0,a,0,0,a,0,0";
    SampleResult imported;
    run.m_connection.ParseSpecialSM(path, imported);
    std::remove(path.c_str());
    EXPECT_EQ("", imported.GetErrorMessage());
    // The table is found under "shop", the database named in the file, although the connection was
    // opened on another one.
    EXPECT_EQ(LCTest::Strings{"orders"}, LCTest::TablesOf(imported.GetSchemaMap(), "shop"));

    SampleResult missing;
    // The same path again, now that the file has been removed. The failure to read it must arrive
    // as the result's message, not as an exception, and leave the map empty.
    run.m_connection.ParseSpecialSM(path, missing);
    EXPECT_FALSE(missing.GetErrorMessage().empty());
    EXPECT_TRUE(missing.GetSchemaMap().GetCatalogs().empty());
}

TEST(MDSEConnection, TheCurrentCatalogIsWhereMapsAreReadAndPublished)
{
    MDTest::ScratchDatabase home(LCTest::PreferredServer(), "lchome");
    MD_REQUIRE_SERVER(home);
    MDTest::ScratchDatabase away(LCTest::PreferredServer(), "lcaway");
    Connected run(home);
    const SchemaMap::SMSchemaMap map = MapWithTable(run.m_connection, away, "there");
    // PublishSchemaMap takes no database, so the current catalog decides where the map goes; the
    // switch has to come before it.
    run.m_connection.SwitchToCatalog(away.Name());
    run.m_connection.PublishSchemaMap(map);

    // Opened directly on the second database. Had the map been stored in the first, this
    // connection would find none and its active map would have no such table.
    Connected reader(away);
    EXPECT_EQ(LCTest::Strings{"there"}, LCTest::TablesOf(*reader.m_connection.GetActiveSchemaMap(), away.Name()));
}

} // namespace
