// The test servers and the data generator working together through libmongoc:
// ping, load, read back, filter and aggregate, each checked against what the
// generator says the data holds.

#include "testing/datagen/DatasetLoader.h"

#include <gtest/gtest.h>
#include <mongoc/mongoc.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

using Tolva::Testing::DataGenerator;

namespace {

// Runs the same checks against each server in a small table, with generated data as both the load
// and the expected answer. The fixture connects through the URI in the server's environment
// variable, works in a database of its own and drops it at the end. A test builds one generator,
// loads it, then regenerates the same documents by index to work out what the server should
// return. Loading must therefore come before the queries, and both sides must use the same
// generator.
struct ServerKind
{
    // Ends up in the database name and in the test's name suffix, so it must be unique in the
    // table and hold only letters, digits and underscores, as GoogleTest demands.
    char const* m_name;
    char const* m_uriVariable;
    // This flag and the next go to the generator as features, so both the loaded data and the
    // expected documents follow what the server can store.
    bool m_decimal128;
    bool m_nestedArrays;
};

ServerKind const s_servers[] = {
    {"ferretdb", "DOCODBC_TEST_URI", false, false},  // FerretDB 1.24 stores neither
    {"java", "DOCODBC_TEST_URI_JAVA", true, true},
};

struct ClientDeleter
{
    void operator()(mongoc_client_t* in_client) const { mongoc_client_destroy(in_client); }
};
using ClientPtr = std::unique_ptr<mongoc_client_t, ClientDeleter>;

struct CollDeleter
{
    void operator()(mongoc_collection_t* in_coll) const { mongoc_collection_destroy(in_coll); }
};
using CollPtr = std::unique_ptr<mongoc_collection_t, CollDeleter>;

struct BsonDeleter
{
    void operator()(bson_t* in_doc) const { bson_destroy(in_doc); }
};
using BsonPtr = std::unique_ptr<bson_t, BsonDeleter>;

struct CursorDeleter
{
    void operator()(mongoc_cursor_t* in_cursor) const { mongoc_cursor_destroy(in_cursor); }
};
using CursorPtr = std::unique_ptr<mongoc_cursor_t, CursorDeleter>;

// Canonical extended JSON spells out each value's type, so an int32 5 ({"$numberInt":"5"}) and an
// int64 5 ({"$numberLong":"5"}) compare as different. The text belongs to libbson and must go back
// through bson_free.
std::string CanonicalJson(bson_t const* in_doc)
{
    char* json = bson_as_canonical_extended_json(in_doc, nullptr);
    std::string out(json);
    bson_free(json);
    return out;
}

BsonPtr Generated(DataGenerator const& in_gen, char const* in_coll, int64_t in_index)
{
    BsonPtr doc(bson_new());
    in_gen.Make(in_coll, in_index, doc.get());
    return doc;
}

class MongoSmoke : public ::testing::TestWithParam<ServerKind>
{
protected:
    static void SetUpTestSuite() { mongoc_init(); }

    void SetUp() override
    {
        char const* uri = std::getenv(GetParam().m_uriVariable);
        ASSERT_TRUE(uri && *uri) << GetParam().m_uriVariable
                                 << " is not set: run the tests with ./dev test, or start a server with "
                                    "./dev server start and export its URI";
        // Parsing the URI separately yields a message that says what is wrong with it. The client
        // keeps its own copy, so the parsed URI is released before the assertion that may leave
        // SetUp.
        bson_error_t error;
        mongoc_uri_t* parsed = mongoc_uri_new_with_error(uri, &error);
        ASSERT_NE(nullptr, parsed) << error.message;
        m_client.reset(mongoc_client_new_from_uri(parsed));
        mongoc_uri_destroy(parsed);
        ASSERT_NE(nullptr, m_client);
        // The process id keeps test programs running at the same time on one server apart, for
        // example "smoke_4242_java".
        m_db = "smoke_" + std::to_string(getpid()) + "_" + GetParam().m_name;
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp. A client that exists
        // means m_db was set too, so the drop has a name to work with.
        if (m_client)
        {
            mongoc_database_t* db = mongoc_client_get_database(m_client.get(), m_db.c_str());
            mongoc_database_drop(db, nullptr);
            mongoc_database_destroy(db);
        }
    }

    // The handle depends on m_client and must be released first; the tests hold it in a local,
    // which ends before the fixture does.
    CollPtr Collection(char const* in_name)
    {
        return CollPtr(mongoc_client_get_collection(m_client.get(), m_db.c_str(), in_name));
    }

    void Load(DataGenerator const& in_gen)
    {
        bson_error_t error;
        ASSERT_TRUE(Tolva::Testing::LoadDataset(m_client.get(), m_db, in_gen, {}, &error)) << error.message;
    }

    DataGenerator Generator(uint64_t in_seed, int64_t in_scale) const
    {
        Tolva::Testing::GeneratorFeatures features;
        features.m_decimal128 = GetParam().m_decimal128;
        features.m_nestedArrays = GetParam().m_nestedArrays;
        return DataGenerator(in_seed, in_scale, features);
    }

    ClientPtr m_client;
    std::string m_db;
};

TEST_P(MongoSmoke, PingLoadAndReadBackEveryType)
{
    bson_error_t error;
    BsonPtr ping(BCON_NEW("ping", BCON_INT32(1)));
    bson_t reply;
    // libmongoc initializes the reply on failure as well as on success, so it is destroyed before
    // the assertion can return.
    bool const pinged = mongoc_client_command_simple(m_client.get(), "admin", ping.get(), nullptr, &reply, &error);
    bson_destroy(&reply);
    ASSERT_TRUE(pinged) << error.message;

    DataGenerator const gen = Generator(11, 120);
    Load(gen);

    // An empty filter matches every document, which makes the count below the collection's full
    // size.
    bson_t all = BSON_INITIALIZER;
    for (std::string const& name : DataGenerator::Collections())
    {
        CollPtr coll = Collection(name.c_str());
        EXPECT_EQ(gen.Count(name), mongoc_collection_count_documents(coll.get(), &all, nullptr, nullptr, nullptr, &error))
            << name << ": " << error.message;

        // Documents come back exactly as generated, types and field order included.
        for (int64_t i : {int64_t{0}, int64_t{1}, int64_t{57}, gen.Count(name) - 1})
        {
            // Besides the first two and the last document, index 57 is read, so each collection
            // needs at least 58 documents at this scale.
            BsonPtr expected = Generated(gen, name.c_str(), i);
            bson_iter_t id;
            ASSERT_TRUE(bson_iter_init_find(&id, expected.get(), "_id"));
            bson_t filter = BSON_INITIALIZER;
            // Copies the _id with whatever BSON type it has, so the lookup doesn't depend on how a
            // collection forms its keys. The 3 is the length of "_id".
            bson_append_value(&filter, "_id", 3, bson_iter_value(&id));
            CursorPtr cursor(mongoc_collection_find_with_opts(coll.get(), &filter, nullptr, nullptr));
            bson_destroy(&filter);
            bson_t const* found = nullptr;
            // The found document belongs to the cursor and is valid only until the next call to
            // it, so it is compared before the cursor is advanced again.
            ASSERT_TRUE(mongoc_cursor_next(cursor.get(), &found)) << name << " " << i;
            EXPECT_EQ(CanonicalJson(expected.get()), CanonicalJson(found)) << name << " " << i;
            // A false result means either the end or an error, so the cursor's error is checked as
            // well.
            EXPECT_FALSE(mongoc_cursor_next(cursor.get(), &found));
            EXPECT_FALSE(mongoc_cursor_error(cursor.get(), &error)) << error.message;
        }
    }
}

TEST_P(MongoSmoke, FindWithNestedFilter)
{
    DataGenerator const gen = Generator(5, 300);
    Load(gen);

    int64_t expected = 0;
    for (int64_t i = 0; i < gen.Count("customers"); ++i)
    {
        BsonPtr doc = Generated(gen, "customers", i);
        bson_iter_t it;
        bool const active = bson_iter_init_find(&it, doc.get(), "active") && bson_iter_bool(&it);
        bson_iter_t city;
        // The iterator was moved by the search for "active" and has to start over. The && chain
        // reads the city only once it was found; a customer without one doesn't count.
        bool const inCity = bson_iter_init(&it, doc.get()) && bson_iter_find_descendant(&it, "address.city", &city)
                            && std::string(bson_iter_utf8(&city, nullptr)) == "Oslo";
        expected += active && inCity;
    }
    // With no match expected, a filter that wrongly finds nothing would pass.
    ASSERT_GT(expected, 0);

    // The dotted key reaches into the embedded address document, and the two conditions must both
    // hold.
    BsonPtr filter(BCON_NEW("active", BCON_BOOL(true), "address.city", BCON_UTF8("Oslo")));
    CollPtr coll = Collection("customers");
    CursorPtr cursor(mongoc_collection_find_with_opts(coll.get(), filter.get(), nullptr, nullptr));
    bson_t const* doc = nullptr;
    int64_t found = 0;
    while (mongoc_cursor_next(cursor.get(), &doc))
    {
        ++found;
    }
    bson_error_t error;
    EXPECT_FALSE(mongoc_cursor_error(cursor.get(), &error)) << error.message;
    EXPECT_EQ(expected, found);
}

// One accumulator per $group: FerretDB 1.24 returns 0 for every accumulator
// after the first in a stage, a known gap of that server.
std::map<std::string, double> GroupByStatus(mongoc_collection_t* in_coll, bson_t* in_accumulator, bson_error_t* out_error)
{
    BsonPtr pipeline(BCON_NEW("pipeline", "[",
        "{", "$match", "{", "status", "{", "$ne", BCON_UTF8("cancelled"), "}", "}", "}",
        "{", "$group", "{", "_id", BCON_UTF8("$status"), "v", BCON_DOCUMENT(in_accumulator), "}", "}",
        "]"));
    CursorPtr cursor(mongoc_collection_aggregate(in_coll, MONGOC_QUERY_NONE, pipeline.get(), nullptr, nullptr));
    std::map<std::string, double> out;
    bson_t const* doc = nullptr;
    while (mongoc_cursor_next(cursor.get(), &doc))
    {
        bson_iter_t id;
        bson_iter_t v;
        // Groups whose _id isn't a string are left out of the result.
        if (bson_iter_init_find(&id, doc, "_id") && BSON_ITER_HOLDS_UTF8(&id) && bson_iter_init_find(&v, doc, "v"))
        {
            // Converts integer and double results alike, so counts and sums share one map type.
            out[bson_iter_utf8(&id, nullptr)] = bson_iter_as_double(&v);
        }
    }
    // Rows read before an error are still returned, so the caller has to look at the error too.
    mongoc_cursor_error(cursor.get(), out_error);
    return out;
}

TEST_P(MongoSmoke, AggregateMatchAndGroup)
{
    DataGenerator const gen = Generator(9, 400);
    Load(gen);

    std::map<std::string, double> expectedCount;
    std::map<std::string, double> expectedTotal;
    for (int64_t i = 0; i < gen.Count("orders"); ++i)
    {
        BsonPtr doc = Generated(gen, "orders", i);
        bson_iter_t it;
        ASSERT_TRUE(bson_iter_init_find(&it, doc.get(), "status"));
        std::string const status = bson_iter_utf8(&it, nullptr);
        if (status == "cancelled")
        {
            continue;
        }
        ASSERT_TRUE(bson_iter_init_find(&it, doc.get(), "total"));
        expectedCount[status] += 1;
        expectedTotal[status] += bson_iter_double(&it);
    }
    // Makes sure the data covers three statuses besides "cancelled", so the grouping is really
    // exercised.
    ASSERT_EQ(3u, expectedCount.size());

    CollPtr coll = Collection("orders");
    // Zeroed because it is written only when a cursor fails; a code of 0 later means that no error
    // occurred.
    bson_error_t error = {};
    BsonPtr count(BCON_NEW("$sum", BCON_INT32(1)));
    // Counts are small whole numbers, which doubles hold exactly, so the maps can be compared for
    // equality.
    EXPECT_EQ(expectedCount, GroupByStatus(coll.get(), count.get(), &error)) << error.message;

    BsonPtr sum(BCON_NEW("$sum", BCON_UTF8("$total")));
    std::map<std::string, double> const total = GroupByStatus(coll.get(), sum.get(), &error);
    EXPECT_EQ(0u, error.code) << error.message;
    ASSERT_EQ(expectedTotal.size(), total.size());
    for (auto const& [status, value] : expectedTotal)
    {
        // Checked first because at() throws for a missing key. The tolerance below is relative: a
        // total of 5000 may be off by 0.000005.
        ASSERT_TRUE(total.count(status)) << status;
        // Summation order differs from ours, so compare doubles loosely.
        EXPECT_NEAR(value, total.at(status), 1e-9 * std::fabs(value)) << status;
    }
}

// Names each instance after its server, as in Servers/MongoSmoke.FindWithNestedFilter/java, so a
// filter can pick one server.
INSTANTIATE_TEST_SUITE_P(Servers, MongoSmoke, ::testing::ValuesIn(s_servers),
                         [](::testing::TestParamInfo<ServerKind> const& in_info) { return std::string(in_info.param.m_name); });

}
