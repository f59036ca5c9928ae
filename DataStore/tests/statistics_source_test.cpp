// SQLStatistics against both local servers: the document count of a
// collection's table and one row per key field of each of its indexes, as
// the server stores the index specifications.
#include "md_engine_support.h"

#include "DataStore/DataEngine/MDDataEngine.h"
#include "DataStore/Metadata/MDMetadata.h"

using namespace Tolva;
using MDTest::TextRows;

namespace {

// Asks a connected session for the statistics catalog result and compares its rows, as text, with
// what was put on the server. The fixture fills a scratch database with three documents; a test
// adds indexes if it needs them, connects, and reads the rows through Statistics or the narrower
// IndexRows. Tests that need a hidden or renamed table change the session's catalog map, which
// they do after connecting. STATS_NULL stands for NULL both in the arguments and in the rows read
// back. The last test uses no fixture and runs against one server only.
const char* const STATS_NULL = "<NULL>";

// createIndexes with the specifications in extended JSON.
void StatisticsCreateIndexes(MDTest::ScratchDatabase& io_database, const std::string& in_collection,
                             const std::string& in_indexes)
{
    // The collection name is pasted in without escaping, and the indexes must already be a JSON
    // array.
    const std::string json = R"({"createIndexes": ")" + in_collection + R"(", "indexes": )" + in_indexes + "}";
    bson_error_t error;
    // A length of -1 makes libbson read up to the terminating zero. The result is owned here and
    // needs bson_destroy.
    bson_t* command = bson_new_from_json(reinterpret_cast<const uint8_t*>(json.c_str()), -1, &error);
    ASSERT_NE(nullptr, command) << error.message;
    bson_t reply;
    const bool created = mongoc_client_command_simple(io_database.RawClient(), io_database.Name().c_str(), command,
                                                      nullptr, &reply, &error);
    // Both documents are released before the assertion, since a failed ASSERT returns at once and
    // would leak them. The reply is set by the call even when it fails, and the error text lives
    // in a local, so it can still be printed afterwards.
    bson_destroy(&reply);
    bson_destroy(command);
    ASSERT_TRUE(created) << in_indexes << ": " << error.message;
}

// Runs every test once per server kind, with a fresh database and session each time.
class StatisticsSource : public ::testing::TestWithParam<MDTest::ServerKind>
{
protected:
    void SetUp() override
    {
        MD_REQUIRE_SERVER(m_database);
        // Three documents, hence the "3" expected as the count. The array in the first one is
        // there for the table people_tags, which a later test asks about.
        m_database.Insert("people", {R"({"_id": 1, "a": 1, "tags": ["x"]})", R"({"_id": 2, "a": 2})",
                                     R"({"_id": 3, "a": 3})"});
    }

    // Not part of SetUp, so that a test can create its indexes before the session connects. The
    // session's Connect gives an empty text on success.
    void Connect() { ASSERT_EQ("", m_session.Connect()); }

    // TABLE_CAT and TABLE_NAME, then NON_UNIQUE, INDEX_QUALIFIER, INDEX_NAME,
    // TYPE, ORDINAL_POSITION, COLUMN_NAME, ASC_OR_DESC, CARDINALITY, PAGES and
    // FILTER_CONDITION; TABLE_SCHEM is always NULL.
    TextRows Statistics(const std::string& in_catalog, const std::string& in_table)
    {
        Support::AutoPtr<DSI::IResult> result(
            m_session.CatalogResult(DSI::DSI_STATISTICS_METADATA, {in_catalog, STATS_NULL, in_table}));
        TextRows rows;
        for (std::vector<std::string>& row :
             MDTest::ReadCatalogRows(*result, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}))
        {
            EXPECT_EQ(STATS_NULL, row[1]);
            // The schema is checked above and then dropped, so later columns move down by one:
            // NON_UNIQUE is column 3 of the result but row[2] here.
            row.erase(row.begin() + 1);
            rows.push_back(row);
        }
        return rows;
    }

    // NON_UNIQUE, INDEX_NAME, TYPE, ORDINAL_POSITION, COLUMN_NAME and ASC_OR_DESC of the index rows.
    TextRows IndexRows(const std::string& in_table)
    {
        TextRows rows;
        for (const std::vector<std::string>& row : Statistics(Db(), in_table))
        {
            // row[5] is TYPE, where 0 marks the row that carries the table's document count.
            // Leaving it out gives both servers the same expected rows, since only FerretDB
            // supplies a count.
            if ("0" != row[5])
            {
                rows.push_back({row[2], row[4], row[5], row[6], row[7], row[8]});
            }
        }
        return rows;
    }

    std::string Db() const { return m_database.Name(); }

    MDTest::ScratchDatabase m_database{GetParam(), "stats"};
    // Must stay declared after m_database: it is built from it, and members are destroyed in
    // reverse order, so the session goes first.
    MDTest::EngineSession m_session{m_database};
};

TEST_P(StatisticsSource, TheDefaultIndexAndTheDocumentCount)
{
    Connect();
    // NON_UNIQUE is "0" for the index on _id, and the qualifier repeats the index name. TYPE 3 is
    // ODBC's value for an index that is neither clustered nor hashed.
    const TextRows index = {{Db(), "people", "0", "_id_", "_id_", "3", "1", "_id", "A", STATS_NULL, STATS_NULL,
                             STATS_NULL}};
    TextRows expected = index;
    if (MDTest::FERRETDB == GetParam())
    {
        // The count row comes ahead of the index rows. It has TYPE 0 and the 3 documents as its
        // cardinality, and its index columns are NULL.
        expected.insert(expected.begin(), {Db(), "people", STATS_NULL, STATS_NULL, STATS_NULL, "0", STATS_NULL,
                                           STATS_NULL, STATS_NULL, "3", STATS_NULL, STATS_NULL});
    }
    // The java server has no $collStats: without a count the index rows still come.
    EXPECT_EQ(expected, Statistics(Db(), "people"));
    // Without a catalog, the Database setting's.
    EXPECT_EQ(expected, Statistics(STATS_NULL, "people"));
}

TEST_P(StatisticsSource, ArraysHiddenAndUnknownTablesHaveNoStatistics)
{
    Connect();
    const std::vector<std::string> tables = {"people_tags", "nosuch", "people"};
    // Hides the table in the session's own metadata. The collection is still on the server, so an
    // empty result for people can only come from this flag.
    m_session.Catalog()
        .GetCatalogMap()[Support::tolva_wstring::CreateFromUTF8(Db())]
        .m_tables[Support::tolva_wstring("people")]
        .m_hidden = true;
    for (const std::string& table : tables)
    {
        // No rows and no error, for an array's table, an unknown name and a hidden table alike; an
        // unknown catalog below behaves the same.
        EXPECT_EQ(TextRows(), Statistics(Db(), table)) << table;
    }
    EXPECT_EQ(TextRows(), Statistics(Db() + "_none", "people"));
}

TEST_P(StatisticsSource, ATableNamedApartFromItsCollectionReadsTheCollection)
{
    Connect();
    DocODBC::MDCatalogMetadata& catalog =
        m_session.Catalog().GetCatalogMap()[Support::tolva_wstring::CreateFromUTF8(Db())];
    // A copy, so the entry for people stays as it is. Its new name is set both in the metadata and
    // as the map key, while the source name still leads to the people collection.
    DocODBC::MDTableMetadata renamed = catalog.m_tables[Support::tolva_wstring("people")];
    renamed.m_dsiiName = "persons";
    catalog.m_tables[Support::tolva_wstring("persons")] = renamed;
    const TextRows expected = {{"0", "_id_", "3", "1", "_id", "A"}};
    EXPECT_EQ(expected, IndexRows("persons"));

    // A collection the server refuses to list indexes of fails the call.
    renamed.m_dsiiName = "refused";
    // The earlier entry has its own copy, so changing this one leaves persons alone. This time the
    // source name changes too, and that is what reaches the server.
    renamed.m_sourceName = "bad$name";
    catalog.m_tables[Support::tolva_wstring("refused")] = renamed;
    const MDTest::ThrownError error = MDTest::ErrorOf([&] { Statistics(Db(), "refused"); });
    if (MDTest::FERRETDB == GetParam())
    {
        EXPECT_EQ("MDNativeError", error.m_key);
        // Asserted first because the next line reads the second parameter.
        ASSERT_EQ(2u, error.m_params.size());
        EXPECT_EQ("73", error.m_params[1]);
    }
    else
    {
        // The java server lists no indexes for such a name, and has no count for it.
        EXPECT_FALSE(error.m_thrown);
    }
}

TEST_P(StatisticsSource, EachKeyFieldIsARowWithItsOrderAndType)
{
    // The expected order is not that of creation: unique indexes come first, then names in
    // ascending order, with "_id_" before "a_unique" because the underscore sorts before
    // lower-case letters. Positions restart at 1 in each index, so {a: 1, b: -1} gives a at 1 with
    // "A" and b at 2 with "D". The 32-bit and 64-bit directions must read alike.
    StatisticsCreateIndexes(m_database, "people",
                            R"([{"key": {"a": 1, "b": -1}, "name": "ab_int32"},
                                {"key": {"c": {"$numberLong": "1"}, "d": {"$numberLong": "-1"}}, "name": "cd_int64"},
                                {"key": {"a": 1}, "name": "a_unique", "unique": true},
                                {"key": {"n": 1}, "name": "n_plain"}])");
    Connect();
    const TextRows expected = {
        {"0", "_id_", "3", "1", "_id", "A"},     {"0", "a_unique", "3", "1", "a", "A"},
        {"1", "ab_int32", "3", "1", "a", "A"},   {"1", "ab_int32", "3", "2", "b", "D"},
        {"1", "cd_int64", "3", "1", "c", "A"},   {"1", "cd_int64", "3", "2", "d", "D"},
        {"1", "n_plain", "3", "1", "n", "A"},
    };
    EXPECT_EQ(expected, IndexRows("people"));
}

INSTANTIATE_TEST_SUITE_P(BothServers, StatisticsSource, ::testing::Values(MDTest::FERRETDB, MDTest::JAVA_SERVER),
                         [](const ::testing::TestParamInfo<MDTest::ServerKind>& in_info) {
                             // GoogleTest builds the test names from this text, so it has to be
                             // unique per server and free of spaces and punctuation.
                             return (MDTest::FERRETDB == in_info.param) ? std::string("FerretDB")
                                                                        : std::string("JavaServer");
                         });

// The java server stores index specifications as given, so it shows the
// double keys, hashed and text indexes that FerretDB refuses.
TEST(StatisticsSourceSpecifications, DoubleHashedAndTextKeys)
{
    MDTest::ScratchDatabase database(MDTest::JAVA_SERVER, "statspec");
    MD_REQUIRE_SERVER(database);
    database.Insert("docs", {R"({"_id": 1, "a": 1})"});
    // In the text index the "_fts" and "_ftsx" keys do not show up as columns. The fields under
    // weights take their place, so p is at 1, body at 2 and title at 3. A double of -1.0 still
    // means "D", a "2dsphere" key is listed as an ordinary ascending one, and "unique": false is
    // the same as leaving it out. Only the hashed index has TYPE 2, which puts it ahead of the
    // other non-unique ones.
    StatisticsCreateIndexes(database, "docs",
                            R"([{"key": {"a": 1.0, "b": -1.0}, "name": "ab_double"},
                                {"key": {"h": "hashed"}, "name": "h_hashed"},
                                {"key": {"g": "2dsphere"}, "name": "g_geo"},
                                {"key": {"p": 1, "_fts": "text", "_ftsx": 1}, "name": "p_text",
                                 "weights": {"body": 1, "title": 1}},
                                {"key": {"e": 1}, "name": "e_not_unique", "unique": false}])");
    MDTest::EngineSession session(database);
    ASSERT_EQ("", session.Connect());
    Support::AutoPtr<DSI::IResult> result(
        session.CatalogResult(DSI::DSI_STATISTICS_METADATA, {database.Name(), STATS_NULL, "docs"}));
    // NON_UNIQUE, INDEX_NAME, TYPE, ORDINAL_POSITION, COLUMN_NAME, ASC_OR_DESC,
    // sorted by uniqueness, type and name.
    const TextRows expected = {
        {"0", "_id_", "3", "1", "_id", "A"},         {"1", "h_hashed", "2", "1", "h", "A"},
        {"1", "ab_double", "3", "1", "a", "A"},      {"1", "ab_double", "3", "2", "b", "D"},
        {"1", "e_not_unique", "3", "1", "e", "A"},   {"1", "g_geo", "3", "1", "g", "A"},
        {"1", "p_text", "3", "1", "p", "A"},         {"1", "p_text", "3", "2", "body", "A"},
        {"1", "p_text", "3", "3", "title", "A"},
    };
    // These are positions in the full result, with the schema column still counted, so they differ
    // by one from those used on the rows of the fixture's Statistics.
    EXPECT_EQ(expected, MDTest::ReadCatalogRows(*result, {3, 5, 6, 7, 8, 9}));
}

} // namespace
