// The aggregation result set against the java server (FerretDB answers
// every accumulator after the first of a $group with 0): output documents
// as rows, group keys inside "_id", the one row of an empty ungrouped
// aggregate, filters and projections passed onto it; groups checked for
// the types of their fields before the first row.
#include "md_result_set_support.h"

#include "DataStore/DataEngine/MDAggregationResult.h"
#include "DataStore/Sampling/MDResultSetMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtStoreRefusalException.h"

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

MDBsonHolder AggregationJson(const std::string& in_json)
{
    bson_error_t error;
    MDBsonHolder document(bson_new_from_json(reinterpret_cast<const uint8_t*>(in_json.c_str()), -1, &error));
    EXPECT_FALSE(document.IsNull()) << in_json << ": " << error.message;
    return document;
}

std::string AggregationText(const bson_t* in_document)
{
    char* json = bson_as_json(in_document, nullptr);
    const std::string text(json);
    bson_free(json);
    return text;
}

class MDAggregationReading : public ::testing::Test
{
protected:
    MDAggregationReading() : m_database(MDTest::JAVA_SERVER, "mdaggregate") {}

    void SetUp() override
    {
        if (m_database.IsAvailable())
        {
            m_store.reset(new MDTest::StoreClient(m_database));
        }
    }

    // Columns named and typed as given (4 INTEGER, -5 BIGINT, 8 DOUBLE).
    std::unique_ptr<MDAggregationResult> Open(const std::string& in_collection,
                                              const std::vector<std::pair<std::string, tolva_int16>>& in_columns,
                                              const std::vector<VAZAziruz::SEAggrFunctionID>& in_functions,
                                              const std::vector<std::string>& in_stages, bool in_grouped,
                                              const std::vector<std::string>& in_nullGuards = {},
                                              std::shared_ptr<const MDOutputTypeChecks> in_checks = nullptr)
    {
        std::vector<std::string> sourceNames;
        Support::AutoPtr<DSI::DSIResultSetColumns> columns = Columns(in_columns, sourceNames);
        std::vector<MDFilter> stages;
        for (const std::string& stage : in_stages)
        {
            stages.push_back(MDFilter::Fixed(AggregationJson(stage)));
        }
        std::unique_ptr<MDAggregationResult> result(new MDAggregationResult(
            m_store->m_settings, *m_store->m_client, Support::tolva_wstring::CreateFromUTF8(m_database.Name()),
            Support::tolva_wstring::CreateFromUTF8(in_collection), columns, &m_store->m_log, &m_listener,
            sourceNames, in_functions, stages, in_grouped, in_nullGuards, nullptr, {}, in_checks));
        EXPECT_TRUE(stages.empty());
        return result;
    }

    Support::AutoPtr<DSI::DSIResultSetColumns> Columns(
        const std::vector<std::pair<std::string, tolva_int16>>& in_columns, std::vector<std::string>& out_sourceNames)
    {
        std::vector<MDColumnMetadata> metadata;
        for (const auto& column : in_columns)
        {
            metadata.push_back(MDTest::MakeColumn(column.first, column.first, column.second));
            out_sourceNames.push_back(column.first);
        }
        return MDResultSetMetadata::Create(m_database.Name(), MDTest::MakeTable(m_database.Name(), "agg", metadata),
                                           m_store->m_settings);
    }

    MDTest::ScratchDatabase m_database;
    MDTest::TypeServicesScope m_types;
    SupportTest::RecordingWarningListener m_listener;
    std::unique_ptr<MDTest::StoreClient> m_store;
};

TEST_F(MDAggregationReading, AnUngroupedAggregateOverNothingGivesItsOneRow)
{
    MD_REQUIRE_SERVER(m_database);
    const char* group = R"({"$group": {"_id": null, "s": {"$sum": "$y"}, "c": {"$sum": 1}}})";
    for (bool doubleBuffer : {true, false})
    {
        SCOPED_TRACE(doubleBuffer);
        m_store->m_settings.m_enableDoubleBuffer = doubleBuffer;
        std::unique_ptr<MDAggregationResult> result =
            Open("empty", {{"s", 8}, {"c", -5}}, {VAZAziruz::SE_FUNCT_SUM, VAZAziruz::SE_FUNCT_COUNT_STAR}, {group},
                 false);
        EXPECT_EQ((MDTest::Rows{{"NULL", "0"}}), MDTest::ReadAllRows(*result));
        EXPECT_FALSE(result->Move(DSI::DSI_DIR_NEXT, 1));
        // With GROUP BY keys there is no row.
        std::unique_ptr<MDAggregationResult> grouped =
            Open("empty", {{"_id", 4}, {"c", -5}}, {VAZAziruz::SE_FUNCT_MAX, VAZAziruz::SE_FUNCT_COUNT_STAR},
                 {R"({"$group": {"_id": "$x", "c": {"$sum": 1}}})"}, true);
        EXPECT_TRUE(MDTest::ReadAllRows(*grouped).empty());
    }
}

TEST_F(MDAggregationReading, GroupKeysComeFromTheIdDocumentAndMissingFieldsAreNull)
{
    MD_REQUIRE_SERVER(m_database);
    m_database.Insert("sales", {R"({"k": 5, "v": 4})", R"({"k": 5, "v": 6})", R"({"k": 7, "w": 1})"});
    std::unique_ptr<MDAggregationResult> result =
        Open("sales", {{"_id.k", 4}, {"a", 4}, {"m", 4}},
             {VAZAziruz::SE_FUNCT_MAX, VAZAziruz::SE_FUNCT_SUM, VAZAziruz::SE_FUNCT_MAX},
             {R"({"$group": {"_id": {"k": "$k"}, "a": {"$sum": "$v"}, "m": {"$max": "$w"}}})",
              R"({"$sort": {"_id.k": 1}})"},
             true);
    EXPECT_EQ((MDTest::Rows{{"5", "10", "NULL"}, {"7", "0", "1"}}), MDTest::ReadAllRows(*result));
    // A filter passed onto the result is its pipeline's last stage.
    result->SetFilter(MDFilter::Fixed(AggregationJson(R"({"a": {"$gt": 5}})")));
    std::vector<MDFilter> stages;
    stages.push_back(MDFilter::Fixed(AggregationJson(R"({"$limit": 1})")));
    result->GetAggregationPipeline(stages);
    ASSERT_EQ(3u, stages.size());
    EXPECT_EQ(R"({ "$match" : { "a" : { "$gt" : 5 } } })", AggregationText(stages[2].Render().Get()));
    result->CloseCursor();
    EXPECT_EQ((MDTest::Rows{{"5", "10", "NULL"}}), MDTest::ReadAllRows(*result));
    EXPECT_TRUE(result->IsAggregationResult());
    EXPECT_TRUE(result->SupportsAggregationPipeline());
    EXPECT_FALSE(result->GetTableMetadata(*std::make_unique<MDTableMetadata>()));

    EXPECT_TRUE(MDTest::ErrorOf([&] { result->SetFilter(MDFilter()); }).m_thrown);
}

TEST_F(MDAggregationReading, ASumIsNullWhereItsGuardIsNullAndTakesNoFilter)
{
    MD_REQUIRE_SERVER(m_database);
    m_database.Insert("sales", {R"({"k": 1, "v": null})", R"({"k": 1})", R"({"k": 2, "v": 3})", R"({"k": 2, "v": 4})"});
    std::unique_ptr<MDAggregationResult> result =
        Open("sales", {{"_id", 4}, {"s", 4}, {"g", 8}},
             {static_cast<VAZAziruz::SEAggrFunctionID>(-1), VAZAziruz::SE_FUNCT_SUM, VAZAziruz::SE_FUNCT_AVG},
             {R"({"$group": {"_id": "$k", "s": {"$sum": "$v"}, "g": {"$avg": "$v"}}})", R"({"$sort": {"_id": 1}})"},
             true, {"", "g", ""});
    EXPECT_EQ((MDTest::Rows{{"1", "NULL", "NULL"}, {"2", "7", "3.5"}}), MDTest::ReadAllRows(*result));
    // Its field holds 0 where the column is NULL.
    EXPECT_TRUE(result->CanFilterOn(0));
    EXPECT_FALSE(result->CanFilterOn(1));
    EXPECT_TRUE(result->CanFilterOn(2));
    // A projection keeps the guard of the column it reads.
    std::vector<std::string> unused;
    Support::AutoPtr<DSI::DSIResultSetColumns> columns = Columns({{"s", 4}}, unused);
    Support::SharedPtr<MDAggregationResult> projected = result->CreateProjectionPassdownResult(columns, {1});
    EXPECT_FALSE(projected->CanFilterOn(0));
    EXPECT_EQ((MDTest::Rows{{"NULL"}, {"7"}}), MDTest::ReadAllRows(*projected));
}

// The result projected from keeps its pipeline: the statement may read it
// again (a grouping's operand is offered to the projection as a copy).
TEST_F(MDAggregationReading, AProjectionCopiesThePipelineAndReadsThroughItsMap)
{
    MD_REQUIRE_SERVER(m_database);
    m_database.Insert("sales", {R"({"k": 5, "v": 4})", R"({"k": 7, "v": 6})"});
    std::unique_ptr<MDAggregationResult> result =
        Open("sales", {{"_id.k", 4}, {"a", 4}}, {VAZAziruz::SE_FUNCT_MAX, VAZAziruz::SE_FUNCT_SUM},
             {R"({"$group": {"_id": {"k": "$k"}, "a": {"$sum": "$v"}}})", R"({"$sort": {"_id.k": 1}})"}, true);
    std::vector<std::string> unused;
    Support::AutoPtr<DSI::DSIResultSetColumns> columns = Columns({{"a", 4}}, unused);
    Support::SharedPtr<MDAggregationResult> projected = result->CreateProjectionPassdownResult(columns, {1});
    std::vector<MDFilter> stages;
    result->GetAggregationPipeline(stages);
    EXPECT_EQ(2u, stages.size());
    EXPECT_TRUE(projected->HasProjectionMap());
    EXPECT_EQ(1, projected->GetOriginalColIndex(0));
    EXPECT_EQ((MDTest::Rows{{"4"}, {"6"}}), MDTest::ReadAllRows(*projected));
    EXPECT_EQ((MDTest::Rows{{"5", "4"}, {"7", "6"}}), MDTest::ReadAllRows(*result));
}


TEST_F(MDAggregationReading, AProjectionNamesTheOutputEachOfItsColumnsReads)
{
    MD_REQUIRE_SERVER(m_database);
    m_database.Insert("sales", {R"({"k": 5, "v": 4})", R"({"k": 7, "v": 6})"});
    std::unique_ptr<MDAggregationResult> result =
        Open("sales", {{"_id", 4}, {"a", 4}}, {static_cast<VAZAziruz::SEAggrFunctionID>(-1), VAZAziruz::SE_FUNCT_SUM},
             {R"({"$group": {"_id": "$k", "a": {"$sum": "$v"}}})", R"({"$sort": {"_id": 1}})"}, true);
    EXPECT_TRUE(result->StartFilterPassdown(1));
    // A select list that repeats and reorders the outputs: each column of
    // the projection is named by the output it reads (a filter on it is
    // sent on that field).
    std::vector<std::string> unused;
    Support::AutoPtr<DSI::DSIResultSetColumns> columns = Columns({{"c0", 4}, {"c1", 4}, {"c2", 4}}, unused);
    Support::SharedPtr<MDAggregationResult> projected = result->CreateProjectionPassdownResult(columns, {1, 0, 0});
    std::vector<std::string> names(3);
    for (tolva_uint16 column = 0; column < 3; ++column)
    {
        projected->GetSourceName(column, names[column]);
    }
    EXPECT_EQ((std::vector<std::string>{"a", "_id", "_id"}), names);
    EXPECT_TRUE(MDTest::ErrorOf([&] { projected->GetSourceName(3, names[0]); }).m_thrown);
    projected->SetFilter(MDFilter::Fixed(AggregationJson(R"({"_id": {"$gt": 5}})")));
    EXPECT_EQ((MDTest::Rows{{"6", "7", "7"}}), MDTest::ReadAllRows(*projected));

    // An ungrouped aggregation gives its own row where the pipeline gives
    // none: a filter after the pipeline could bring that row back.
    std::unique_ptr<MDAggregationResult> ungrouped = Open("sales", {{"c", -5}}, {VAZAziruz::SE_FUNCT_COUNT_STAR},
                                                          {R"({"$group": {"_id": null, "c": {"$sum": 1}}})"}, false);
    EXPECT_FALSE(ungrouped->StartFilterPassdown(1));
}

// Groups whose fields show other types than their columns' leave the
// aggregation to the engine before the first row: a key of another type, an
// operand whose "$max" or "$sum" is of another type, also where a filter
// after the stage would drop the group. Groups of their types are rows.
TEST_F(MDAggregationReading, AGroupOfOtherTypesLeavesTheAggregationToTheEngine)
{
    MD_REQUIRE_SERVER(m_database);
    m_database.Insert("sales", {R"({"k": 1, "v": 4})", R"({"k": 1, "v": 6})", R"({"k": 2, "v": "5"})",
                                R"({"k": 3, "v": 2.5})", R"({"k": "4", "v": 1})"});
    auto checks = std::make_shared<MDOutputTypeChecks>();
    checks->Add("_id", {16, 18});
    checks->Add("m", {16, 18});
    checks->Add("s", {16, 18});
    const std::vector<std::pair<std::string, tolva_int16>> columns = {{"_id", 4}, {"s", 4}};
    const std::vector<VAZAziruz::SEAggrFunctionID> functions = {static_cast<VAZAziruz::SEAggrFunctionID>(-1),
                                                                VAZAziruz::SE_FUNCT_SUM};
    const char* const group = R"({"$group": {"_id": "$k", "s": {"$sum": "$v"}, "m": {"$max": "$v"}}})";
    const struct
    {
        const char* m_match;
        bool m_refused;
    } cases[] = {
        {R"({"$match": {"k": 1}})", false},
        // "5" shows in the "$max", 2.5 in the "$sum", "4" in the key.
        {R"({"$match": {"k": 2}})", true},
        {R"({"$match": {"k": 3}})", true},
        {R"({"$match": {"k": "4"}})", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_match);
        std::unique_ptr<MDAggregationResult> result =
            Open("sales", columns, functions, {c.m_match, group}, true, {}, checks);
        EXPECT_FALSE(result->SupportsAggregationPipeline());
        bool refused = false;
        MDTest::Rows rows;
        try
        {
            rows = MDTest::ReadAllRows(*result);
        }
        catch (const VAZAziruz::DSIExtStoreRefusalException& e)
        {
            refused = true;
            EXPECT_EQ("MDGroupOfOtherTypes", e.GetMessageKeyOrText().GetAsUTF8());
        }
        EXPECT_EQ(c.m_refused, refused);
        EXPECT_EQ((c.m_refused ? MDTest::Rows() : MDTest::Rows{{"1", "10"}}), rows);
    }
    // A filter after the stage that keeps only the group of its types keeps
    // the others too, for the check to see them.
    std::unique_ptr<MDAggregationResult> result = Open("sales", columns, functions, {group}, true, {}, checks);
    result->SetFilter(MDFilter::Fixed(AggregationJson(R"({"s": {"$gt": 9}})")));
    EXPECT_TRUE(MDTest::ErrorOf([&] { MDTest::ReadAllRows(*result); }).m_thrown);
    EXPECT_TRUE(m_store->m_log.Saw("holds values of other types than its column's: the engine aggregates"));
}

// Groups are held up to a size before the first row; past it the documents
// behind the stages before the "$group" stage are asked for a field of
// other types, and the groups read on.
TEST_F(MDAggregationReading, ManyGroupsAreHeldUpToASizeAndThenTheDocumentsAsked)
{
    MD_REQUIRE_SERVER(m_database);
    // 20,000 groups of over 200 bytes each: more than 4 MiB.
    const size_t count = 20000;
    std::vector<std::string> documents;
    for (size_t i = 0; i < count; ++i)
    {
        documents.push_back(R"({"k": ")" + std::string(200, 'k') + std::to_string(i) + R"(", "v": 1})");
    }
    m_database.Insert("wide", documents);
    auto checks = std::make_shared<MDOutputTypeChecks>();
    checks->Add("_id", {2});
    checks->Probe().AddField("v", {16, 18}, false);
    checks->SetTableStageCount(1);
    const std::vector<std::pair<std::string, tolva_int16>> columns = {{"_id", 12}, {"s", 4}};
    const std::vector<VAZAziruz::SEAggrFunctionID> functions = {static_cast<VAZAziruz::SEAggrFunctionID>(-1),
                                                                VAZAziruz::SE_FUNCT_SUM};
    const std::vector<std::string> stages = {R"({"$match": {"v": {"$exists": true}}})",
                                             R"({"$group": {"_id": "$k", "s": {"$sum": "$v"}}})"};
    EXPECT_EQ(count, MDTest::ReadAllRows(*Open("wide", columns, functions, stages, true, {}, checks)).size());
    EXPECT_TRUE(m_store->m_log.Saw("groups held, more to come"));
    // The documents are asked behind the stages before the "$group" stage:
    // a later group of another type is found there, and no row comes.
    m_database.Insert("wide", {R"({"k": "z", "v": "text"})"});
    std::unique_ptr<MDAggregationResult> result = Open("wide", columns, functions, stages, true, {}, checks);
    EXPECT_EQ("MDGroupOfOtherTypes", MDTest::ErrorOf([&] { result->Move(DSI::DSI_DIR_NEXT, 1); }).m_key);
}

} // namespace
