// The client against both local servers: it connects and reads the version,
// defaults the database, and its wrapped calls list, write, read and log
// what the data store relies on.
#include "md_test_support.h"

#include "DataStore/API/MDClient.h"
#include "Support/tests/recording_logger.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

// One row for each server the parameterised tests run against.
struct ClientTestServer
{
    // Becomes part of the scratch database's name and of the test's name, so it has to keep to
    // letters, digits and underscores, as gtest demands of parameter names.
    const char* m_name;
    const char* m_uriVariable;
    // docs/servers.md: FerretDB 1.24 runs "$unwind" in its plain form only.
    bool m_takesUnwindOptions;
};

const ClientTestServer CLIENT_TEST_SERVERS[] = {{"ferretdb", "DOCODBC_TEST_URI", false},
                                                {"java", "DOCODBC_TEST_URI_JAVA", true}};

// Names from a null-terminated list, which it frees.
std::vector<std::string> ClientTestNames(char** in_names)
{
    std::vector<std::string> names;
    // A null list, as a failed listing may give, yields no names; bson_strfreev takes null as
    // well. The names are copied before the list is freed.
    for (char** name = in_names; (nullptr != name) && (nullptr != *name); ++name)
    {
        names.emplace_back(*name);
    }
    bson_strfreev(in_names);
    return names;
}

bool ClientTestHas(const std::vector<std::string>& in_names, const std::string& in_name)
{
    return std::find(in_names.begin(), in_names.end(), in_name) != in_names.end();
}

// SetUp prepares the settings and the database name but does not connect. A test first changes the
// settings it cares about and then calls Connect; to change them later it calls Connect again.
// TearDown drops the database through whichever client is left.
class MDClientOnServer : public ::testing::TestWithParam<ClientTestServer>
{
protected:
    // The driver must be initialised before any other call to it; once for the whole suite is
    // enough.
    static void SetUpTestSuite() { mongoc_init(); }

    void SetUp() override
    {
        const char* uri = std::getenv(GetParam().m_uriVariable);
        // An empty variable counts as unset, since the parsing below needs a host and a port.
        ASSERT_TRUE((nullptr != uri) && ('\0' != *uri))
            << GetParam().m_uriVariable << " is not set: run the tests with ./dev test";
        // mongodb://host:port/...
        std::string hostPort = std::string(uri).substr(10);
        hostPort = hostPort.substr(0, hostPort.find('/'));
        m_settings.m_server = Support::tolva_wstring(hostPort.substr(0, hostPort.rfind(':')));
        m_settings.m_port = static_cast<tolva_uint16>(std::stoul(hostPort.substr(hostPort.rfind(':') + 1)));
        // The process id and the server's name keep runs at the same time, and the two servers,
        // out of each other's databases.
        m_database = "mdclient_" + std::to_string(getpid()) + "_" + GetParam().m_name;
    }

    void TearDown() override
    {
        // There is no client if SetUp or Connect failed or the test gave it up itself; then there
        // is nothing to drop through.
        if (m_client)
        {
            mongoc_database_t* database = m_client->GetDatabase(m_database);
            mongoc_database_drop(database, nullptr);
            mongoc_database_destroy(database);
        }
    }

    void Connect()
    {
        // The new client is built before the old one is destroyed, so two connections exist for a
        // moment. If the constructor throws, the old client stays.
        m_client.reset(new MDClient(m_settings, &m_log, nullptr));
    }

    // Declared before m_client and so destroyed after it. The client refers to this very object,
    // as the first test checks by address, and it also holds on to the logger's pointer.
    MDSettings m_settings;
    // At debug level, because the tests look for the logged queries and probes among the messages.
    SupportTest::RecordingLogger m_log{Support::LOG_DEBUG};
    std::unique_ptr<MDClient> m_client;
    std::string m_database;
};

TEST_P(MDClientOnServer, ConnectsReadsTheVersionAndDefaultsTheDatabase)
{
    Connect();
    EXPECT_TRUE(m_client->IsServerHigherThanOrEqualTo(2, 4));
    EXPECT_GT(m_client->GetVersionMajor(), 2);
    // The test set no database, so the client chose the default and wrote it back into the
    // caller's settings.
    EXPECT_EQ("test", m_settings.m_database.GetAsUTF8());
    EXPECT_EQ(&m_settings, &m_client->GetSetting());
    EXPECT_TRUE(m_client->IsWriteAcknowledged());

    // The write concern is set before a new connection, and the check that follows is made on the
    // new client.
    m_settings.m_writeConcern = 0;
    Connect();
    EXPECT_FALSE(m_client->IsWriteAcknowledged());
    // Disconnecting twice is harmless.
    m_client->Disconnect();
    m_client->Disconnect();
    // Destroying the client after two disconnects is the third release in a row. With no client
    // left, TearDown has nothing to do.
    m_client.reset();
}

TEST_P(MDClientOnServer, WritesListsAndReadsThroughTheWrappedCalls)
{
    m_settings.m_database = Support::tolva_wstring(m_database);
    // Find without options ignores this.
    m_settings.m_batchSize = 7;
    Connect();

    mongoc_collection_t* collection = m_client->GetCollection(m_database, "items");
    mongoc_bulk_operation_t* bulk = m_client->CreateBulkOperation(collection, true, nullptr);
    for (int i = 1; i <= 3; ++i)
    {
        bson_t* document = BCON_NEW("_id", BCON_INT32(i), "name", BCON_UTF8("n"));
        mongoc_bulk_operation_insert(bulk, document);
        // The bulk operation keeps its own copy of the document, so it can go before the execute.
        bson_destroy(document);
    }
    bson_error_t error;
    bson_t reply;
    // The driver returns 0 for a failed bulk and a server id otherwise, hence the comparison with
    // 0.
    ASSERT_NE(0u, mongoc_bulk_operation_execute(bulk, &reply, &error)) << error.message;
    bson_destroy(&reply);
    mongoc_bulk_operation_destroy(bulk);

    // No document has the _id 4 yet, so the update can succeed just by inserting it. That makes
    // four documents for the counts below.
    bson_t* selector = BCON_NEW("_id", BCON_INT32(4));
    bson_t* update = BCON_NEW("$set", "{", "name", BCON_UTF8("upserted"), "}");
    EXPECT_TRUE(m_client->Update(collection, selector, update, &error, true, false)) << error.message;
    bson_destroy(selector);
    bson_destroy(update);

    EXPECT_TRUE(ClientTestHas(ClientTestNames(m_client->GetDatabaseNames(error)), m_database)) << error.message;
    mongoc_database_t* database = m_client->GetDatabase(m_database);
    EXPECT_TRUE(ClientTestHas(ClientTestNames(m_client->GetCollectionNames(database, error)), "items"))
        << error.message;
    mongoc_cursor_t* collections = m_client->FindCollections(database, nullptr);
    const bson_t* document = nullptr;
    int collectionCount = 0;
    while (mongoc_cursor_next(collections, &document))
    {
        ++collectionCount;
    }
    // mongoc_cursor_next returns false both at the end and on a failure; the cursor's error tells
    // the two apart.
    EXPECT_FALSE(mongoc_cursor_error(collections, &error)) << error.message;
    EXPECT_EQ(1, collectionCount);
    mongoc_cursor_destroy(collections);
    mongoc_database_destroy(database);

    mongoc_cursor_t* indexes = m_client->FindIndexes(m_database, "items");
    bool sawIdIndex = false;
    while (mongoc_cursor_next(indexes, &document))
    {
        bson_iter_t iter;
        // The server makes the index _id_ for a collection by itself, so it is there without the
        // test creating one. The type is checked before the text is read, because bson_iter_utf8
        // needs a string.
        sawIdIndex = sawIdIndex || (bson_iter_init_find(&iter, document, "name") && BSON_ITER_HOLDS_UTF8(&iter) &&
                                    (std::string("_id_") == bson_iter_utf8(&iter, nullptr)));
    }
    mongoc_cursor_destroy(indexes);
    EXPECT_TRUE(sawIdIndex);

    bson_t filter;
    bson_init(&filter);
    mongoc_cursor_t* found = m_client->Query(collection, &filter, nullptr);
    int rows = 0;
    while (mongoc_cursor_next(found, &document))
    {
        ++rows;
    }
    EXPECT_FALSE(mongoc_cursor_error(found, &error)) << error.message;
    mongoc_cursor_destroy(found);
    // Three from the bulk and one from the upsert.
    EXPECT_EQ(4, rows);
    // The logged batch size is 4096 and not the 7 set above: with no options given, the call uses
    // its defaults.
    EXPECT_TRUE(m_log.Saw("db.items.find({ }, { \"skip\" : { \"$numberLong\" : \"0\" }, \"limit\" : { \"$numberLong\" "
                          ": \"0\" }, \"batchSize\" : { \"$numberLong\" : \"4096\" } })"));
    EXPECT_TRUE(m_log.Saw("Default values being used for the query options as they were not provided."));

    // The stages travel in an array under the key pipeline, and the log below shows the array
    // without that key.
    bson_t* pipeline = BCON_NEW("pipeline", "[", "{", "$match", "{", "_id", "{", "$gt", BCON_INT32(2), "}", "}", "}",
                                "]");
    mongoc_cursor_t* aggregated = m_client->QueryAggregate(collection, pipeline, nullptr);
    rows = 0;
    while (mongoc_cursor_next(aggregated, &document))
    {
        ++rows;
    }
    EXPECT_FALSE(mongoc_cursor_error(aggregated, &error)) << error.message;
    mongoc_cursor_destroy(aggregated);
    bson_destroy(pipeline);
    // Of the _ids 1 to 4, those above 2 are 3 and 4.
    EXPECT_EQ(2, rows);
    EXPECT_TRUE(m_log.Saw("db.items.aggregate(\n    [ { \"$match\" : { \"_id\" : { \"$gt\" : 2 } } } ],\n    { })"));

    // Not every server has $collStats: a count, when there is one, is right.
    tolva_int64 count = -1;
    if (m_client->GetCollectionStats(m_database, "items", count))
    {
        EXPECT_EQ(4, count);
    }
    // The list is filled beforehand to show that GetViews empties it, rather than adding to what
    // the caller left there.
    std::vector<std::string> views{"left over"};
    m_client->GetViews(m_database, views);
    EXPECT_TRUE(views.empty());
    mongoc_collection_destroy(collection);
}

TEST(MDClientDeadPort, FailsWithTheClientsError)
{
    // This test does not use the fixture, so it initialises the driver itself; a repeated call
    // does no harm.
    mongoc_init();
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address was zeroed, so its port is 0 and the system picks a free one. getsockname reads
    // which, and closing the socket leaves a port where nothing listens.
    ASSERT_EQ(0, bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    socklen_t size = sizeof(address);
    ASSERT_EQ(0, getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size));
    close(probe);
    MDSettings settings;
    settings.m_server = Support::tolva_wstring("127.0.0.1");
    // The socket address holds the port in network byte order, while the settings take a plain
    // number.
    settings.m_port = ntohs(address.sin_port);
    // Bounds the wait: the driver goes on looking for a server until this time is over.
    settings.m_serverSelectionTimeoutMS = 500;
    SupportTest::RecordingLogger log;
    // The constructor connects, so the error comes from there and no client object is left behind.
    const MDTest::ThrownError error = MDTest::ErrorOf([&] { MDClient client(settings, &log, nullptr); });
    EXPECT_EQ("MDNativeError", error.m_key);
    ASSERT_EQ(2u, error.m_params.size());
    EXPECT_NE(std::string::npos, error.m_params[0].find("No suitable servers found")) << error.m_params[0];
}

// What the server takes of a pipeline is asked once per connection, over a
// collection that is not created by the asking, and asked again by a new
// connection.
TEST_P(MDClientOnServer, LearnsOncePerConnectionWhichPipelineOptionsTheServerTakes)
{
    Connect();
    // Counts the probes through the debug log, which belongs to the fixture and so runs on across
    // connections. The count therefore adds up over both Connect calls.
    const auto probes = [this]() {
        size_t count = 0;
        for (const std::string& message : m_log.Messages("LogDebug"))
        {
            count += (std::string::npos != message.find(std::string("db.") + MDPipelineSupport::PROBE_COLLECTION +
                                                        ".aggregate(")) ? 1 : 0;
        }
        return count;
    };
    // Three questions must give the same answer and leave one probe in the log: the first asks the
    // server, the others use what was kept.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(GetParam().m_takesUnwindOptions,
                  m_client->TakesPipeline(MDPipelineSupport::UNWIND_OPTIONS, m_database));
    }
    EXPECT_EQ(1u, probes());
    // FEATURE_COUNT is no feature, so the answer is false. It costs no probe either, or the final
    // count would be above 2.
    EXPECT_FALSE(m_client->TakesPipeline(MDPipelineSupport::FEATURE_COUNT, m_database));
    bson_error_t error;
    mongoc_database_t* database = m_client->GetDatabase(m_database);
    const std::vector<std::string> names = ClientTestNames(m_client->GetCollectionNames(database, error));
    mongoc_database_destroy(database);
    EXPECT_FALSE(ClientTestHas(names, MDPipelineSupport::PROBE_COLLECTION));
    Connect();
    // The new client starts without the old one's answer and asks again, which takes the count
    // from 1 to 2.
    EXPECT_EQ(GetParam().m_takesUnwindOptions,
              m_client->TakesPipeline(MDPipelineSupport::UNWIND_OPTIONS, m_database));
    EXPECT_EQ(2u, probes());
}

// Only the server's own refusal of a pipeline is kept as its answer.
TEST(MDPipelineSupport, KeepsOnlyTheServersRefusal)
{
    const struct
    {
        uint32_t m_domain;
        uint32_t m_code;
        const char* m_message;
        // Domain and code decide together: the server's code 238 is a refusal, yet its code 13 is
        // not, since missing rights say nothing about the pipeline. Keeping such an answer, or a
        // network failure, would turn a feature off for the whole connection.
        bool m_refusal;
    } cases[] = {
        {MONGOC_ERROR_SERVER, 238, "not implemented", true},
        {MONGOC_ERROR_QUERY, 0, "NaN cannot be converted", true},
        {MONGOC_ERROR_SERVER, 13, "not authorized", false},
        {MONGOC_ERROR_STREAM, MONGOC_ERROR_STREAM_SOCKET, "socket error", false},
        {MONGOC_ERROR_SERVER_SELECTION, MONGOC_ERROR_SERVER_SELECTION_FAILURE, "no server", false},
        {MONGOC_ERROR_CLIENT, MONGOC_ERROR_CLIENT_AUTHENTICATE, "auth", false},
    };
    for (const auto& c : cases)
    {
        bson_error_t error;
        // The message goes through "%s" so that it is never read as a format string.
        bson_set_error(&error, c.m_domain, c.m_code, "%s", c.m_message);
        EXPECT_EQ(c.m_refusal, MDPipelineSupport::IsRefusal(error)) << c.m_message;
    }
    // The caller owns the probe and destroys it below. It must carry the option itself, as the
    // plain form of the stage would be accepted by both servers and tell nothing.
    bson_t* probe = MDPipelineSupport::CreateProbe(MDPipelineSupport::UNWIND_OPTIONS);
    ASSERT_NE(nullptr, probe);
    char* json = bson_as_relaxed_extended_json(probe, nullptr);
    EXPECT_NE(nullptr, std::strstr(json, R"("preserveNullAndEmptyArrays" : true)")) << json;
    bson_free(json);
    bson_destroy(probe);
    // With no feature to ask about there is no probe, which is reported as null.
    EXPECT_EQ(nullptr, MDPipelineSupport::CreateProbe(MDPipelineSupport::FEATURE_COUNT));
}

// Runs each test of the fixture once per server and puts the server's name in the test's name, so
// a failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(BothKinds, MDClientOnServer, ::testing::ValuesIn(CLIENT_TEST_SERVERS),
                         [](const ::testing::TestParamInfo<ClientTestServer>& in_info) {
                             return std::string(in_info.param.m_name);
                         });

} // namespace
