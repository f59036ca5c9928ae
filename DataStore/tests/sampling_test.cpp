// Sampling one collection on the real servers: which documents are read,
// in which order and how many, as the commands in the debug log show.
#include "md_server_support.h"
#include "md_test_support.h"

#include "DataStore/Sampling/MDSchemaGen.h"
#include "DataStore/Sampling/MDSourceType.h"

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

// Document i has the field f<i>, so the tables tell which documents were merged.
MDTest::Strings NumberedDocuments(int in_count)
{
    MDTest::Strings documents;
    for (int i = 1; i <= in_count; ++i)
    {
        documents.push_back("{\"_id\": " + std::to_string(i) + ", \"n\": " + std::to_string(i) + ", \"f" +
                            std::to_string(i) + "\": 1}");
    }
    return documents;
}

// The f<i> columns of the collection's table.
MDTest::Strings MergedFields(const std::vector<MDTableMetadata>& in_tables)
{
    MDTest::Strings fields;
    for (const MDColumnMetadata& column : in_tables.back().m_columns)
    {
        // Leaves out "_id" and "n". Another field starting with "f" in the test documents would be
        // counted as a merged one.
        if ('f' == column.m_dsiiName[0])
        {
            fields.push_back(column.m_dsiiName);
        }
    }
    return fields;
}

// Returns the first matching message, or an empty string when there is none, so callers test for
// presence by comparing with "".
std::string LineWith(const SupportTest::RecordingLogger& in_log, const std::string& in_part)
{
    for (const auto& entry : in_log.Entries())
    {
        if (std::string::npos != entry.m_message.find(in_part))
        {
            return entry.m_message;
        }
    }
    return std::string();
}

struct SamplingCase
{
    const char* m_name;
    MDTest::ServerKind m_server;
    tolva_int32 m_strategy;
    tolva_uint32 m_limit;
    // Counts from one document kept to the next: 3 keeps one and passes over two, which the log
    // reports as step 2.
    tolva_uint32 m_stepSize;
    const char* m_filter;
    bool m_isView;
    // Parts of the logged command, and the INFO line.
    MDTest::Strings m_command;
    const char* m_info;
    // In the order in which the documents are read. It stays empty for random sampling, where only
    // the number of fields can be foreseen.
    MDTest::Strings m_merged;
};

TEST(MDSchemaGenSampling, SendsTheCommandOfItsStrategy)
{
    // The backward case shows how the numbers fit together: to keep 2 documents with a step size
    // of 3 it fetches 2 * 3 = 6, reads 10 down to 5 and keeps 10 and 7. The view fetches 2 * 2 = 4
    // and keeps 1 and 3.
    const SamplingCase cases[] = {
        {"forward", MDTest::FERRETDB, MD_SAMPLING_FORWARD, 3, 1, "", false,
         {"db.c.find({ }, ", R"("sort" : { "$natural" : { "$numberInt" : "1" } })",
          R"("skip" : { "$numberLong" : "0" })", R"("limit" : { "$numberLong" : "3" })"},
         "first 3 offset 0 step 0", {"f1", "f2", "f3"}},
        {"backward with a step", MDTest::JAVA_SERVER, MD_SAMPLING_BACKWARD, 2, 3, "", false,
         {R"("sort" : { "$natural" : { "$numberInt" : "-1" } })", R"("limit" : { "$numberLong" : "6" })"},
         "last 2 offset 0 step 2", {"f10", "f7"}},
        {"forward with a filter", MDTest::FERRETDB, MD_SAMPLING_FORWARD, 100, 1, R"({"n": {"$gt": 8}})", false,
         {R"(db.c.find({ "n" : { "$gt" : { "$numberInt" : "8" } } }, )", R"("limit" : { "$numberLong" : "100" })"},
         "first 100 offset 0 step 0", {"f9", "f10"}},
        {"a view has no sort", MDTest::FERRETDB, MD_SAMPLING_FORWARD, 2, 2, "", true,
         {R"(db.c.find({ }, { "skip" : { "$numberLong" : "0" }, "limit" : { "$numberLong" : "4" } }))"},
         "first 2 offset 0 step 1", {"f1", "f3"}},
        {"random ignores the step and the filter", MDTest::JAVA_SERVER, MD_SAMPLING_RANDOM, 4, 5, R"({"n": 1})",
         false, {"db.c.aggregate(", R"([ { "$sample" : { "size" : 4 } } ])", R"("allowDiskUse" : true)"},
         "random 4 offset 0 step 0", {}},
    };
    for (const SamplingCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Each case gets its own database and store, so neither documents nor log lines carry
        // over.
        MDTest::ScratchDatabase database(c.m_server, "sampling");
        MD_REQUIRE_SERVER(database);
        database.Insert("c", NumberedDocuments(10));
        MDTest::StoreClient store(database);
        store.m_settings.m_samplingStrategy = c.m_strategy;
        store.m_settings.m_samplingLimit = c.m_limit;
        store.m_settings.m_samplingStepSize = c.m_stepSize;
        std::vector<MDTableMetadata> tables;
        MDSchemaGen::GenerateSchema(*store.m_client, database.Name(), "c", store.m_settings, c.m_filter,
                                    &store.m_log, c.m_isView, tables);
        // Random sampling sends an aggregate and the other strategies a find, so looking for the
        // expected command also checks which kind was sent.
        const std::string command = LineWith(store.m_log, (MD_SAMPLING_RANDOM == c.m_strategy) ? "aggregate(" : "find(");
        for (const std::string& part : c.m_command)
        {
            EXPECT_NE(std::string::npos, command.find(part)) << part << " in " << command;
        }
        EXPECT_NE("", LineWith(store.m_log, "Sampling " + database.Name() + ".c: " + c.m_info));
        if (MD_SAMPLING_RANDOM == c.m_strategy)
        {
            // The documents each bring one field of their own, so four fields mean that four
            // different documents were merged.
            EXPECT_EQ(4u, MergedFields(tables).size());
            EXPECT_NE("", LineWith(store.m_log, "Finished sampling 4 rows."));
        }
        else
        {
            MDTest::Strings merged = MergedFields(tables);
            EXPECT_EQ(c.m_merged, merged);
            // The number is that of the documents merged, not fetched: the backward case fetches 6
            // and reports 2.
            EXPECT_NE("", LineWith(store.m_log, "Finished sampling " + std::to_string(c.m_merged.size()) + " rows."));
        }
        EXPECT_EQ(c.m_isView, tables.back().m_readOnly);
        // FerretDB sorts no ordinary collection by $natural: its own order is taken.
        const bool refusesSort = (MDTest::FERRETDB == c.m_server) && !c.m_isView;
        // Checked in both directions: the message must be there when the sort is refused and
        // absent otherwise. A view is sent no sort, so there is nothing to refuse.
        EXPECT_EQ(refusesSort, "" != LineWith(store.m_log, "cannot sort " + database.Name() + ".c by $natural"));
    }
}

TEST(MDSchemaGenSampling, NothingToReadAndNothingRead)
{
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "sampling");
    MD_REQUIRE_SERVER(database);
    database.Insert("full", NumberedDocuments(2));
    MDTest::StoreClient store(database);
    std::vector<MDTableMetadata> tables;
    MDSchemaGen::GenerateSchema(*store.m_client, database.Name(), "missing", store.m_settings, "", &store.m_log,
                                false, tables);
    // Even with no document to learn from, the collection still gets a table, with "_id" as its
    // only column.
    ASSERT_EQ(1u, tables.size());
    EXPECT_EQ(MDTest::Strings{"_id"}, MDTest::ColumnNamesOf(tables[0]));
    EXPECT_NE("", LineWith(store.m_log, "Finished sampling 0 rows."));

    // The whole-document column alone: no query at all, an "_id" of text.
    SupportTest::RecordingLogger quiet(Support::LOG_DEBUG);
    store.m_settings.m_useJsonColumn = true;
    store.m_settings.m_sampleCollections = false;
    MDSchemaGen::GenerateSchema(*store.m_client, database.Name(), "full", store.m_settings, "", &quiet, false, tables);
    EXPECT_EQ("", LineWith(quiet, "find("));
    EXPECT_EQ("", LineWith(quiet, "Sampling "));
    // The vector still held the first call's table, so a size of 1 also shows that the result
    // replaces the old content instead of being added to it.
    ASSERT_EQ(1u, tables.size());
    EXPECT_EQ(MDTest::Strings{"_id"}, MDTest::ColumnNamesOf(tables[0]));
    EXPECT_EQ(static_cast<tolva_uint32>(MD_SOURCE_STRING), tables[0].m_columns[0].m_sourceType);
}

TEST(MDSchemaGenSampling, ABrokenFilterFailsWithTheParsersMessage)
{
    MDTest::ScratchDatabase database(MDTest::FERRETDB, "sampling");
    MD_REQUIRE_SERVER(database);
    MDTest::StoreClient store(database);
    std::vector<MDTableMetadata> tables;
    const MDTest::ThrownError error = MDTest::ErrorOf([&] {
        // The filter text breaks off after the colon, so it cannot be parsed as JSON.
        MDSchemaGen::GenerateSchema(*store.m_client, database.Name(), "c", store.m_settings, R"({"a": )",
                                    &store.m_log, false, tables);
    });
    EXPECT_EQ("MDNativeError", error.m_key);
    ASSERT_EQ(2u, error.m_params.size());
    // Only checked for being non-empty, since the wording comes from the parser and not from the
    // data store.
    EXPECT_NE("", error.m_params[0]);
}

TEST(MDSchemaGen, TheFetchCountNeverWrapsToNoLimit)
{
    // The count is limit * (step + 1), as in 100 * 3 = 300. 65536 * 65536 is 2^32, which would
    // wrap to 0 in 32 bits, and a find takes a limit of 0 as no limit. The last row is too large
    // even for a signed 64-bit number and stays at its maximum.
    const struct
    {
        tolva_uint32 m_limit;
        tolva_uint32 m_step;
        tolva_int64 m_expected;
    } cases[] = {
        {100, 0, 100},
        {100, 2, 300},
        {0, 5, 0},
        {65536, 65535, 4294967296LL},
        {4294967295u, 4294967295u, 9223372036854775807LL},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_expected, MDSchemaGen::ComputeFetchCount(c.m_limit, c.m_step)) << c.m_limit << "x" << c.m_step;
    }
    MDSettings settings;
    // The step is the step size less one, but a size of 0 must give 0 and not wrap round to a huge
    // unsigned number.
    settings.m_samplingStepSize = 0;
    EXPECT_EQ(0u, MDSchemaGen::ComputeStep(settings));
    settings.m_samplingStepSize = 3;
    EXPECT_EQ(2u, MDSchemaGen::ComputeStep(settings));
    // The step size is still 3 here, so the 0 below comes from the random strategy alone.
    settings.m_samplingStrategy = MD_SAMPLING_RANDOM;
    EXPECT_EQ(0u, MDSchemaGen::ComputeStep(settings));
}

} // namespace
