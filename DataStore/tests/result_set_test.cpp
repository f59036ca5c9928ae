// The collection result set against the local server: every row in both
// row-pump modes, rewinding, the find it sends, and the end of a scan.
#include "md_result_set_support.h"

#include "DataStore/Core/MDErrors.h"
#include "DataStore/DataEngine/MDAggregationResult.h"
#include "DataStore/DataEngine/MDJoinTable.h"
#include "DataStore/Sampling/MDResultSetMetadata.h"

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

// Opens tables over scratch collections on a local server and checks the rows they return and the
// commands they log. The parameterised tests run once with double buffering and once without, and
// expect the same rows from both. A scan goes from marking the needed columns, through reading
// until no row is left, to either a reset, which rewinds it, or a close, after which the next read
// sends a new find with the current columns, filter and settings. The last test covers the filter
// and column services that the pass-down uses.
struct ResultSetPumpMode
{
    // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* m_name;
    bool m_doubleBuffer;
};

const ResultSetPumpMode RESULT_SET_PUMP_MODES[] = {{"double_buffer", true}, {"direct", false}};

class MDTableReading : public ::testing::TestWithParam<ResultSetPumpMode>
{
protected:
    MDTableReading() : m_database(MDTest::FERRETDB, "mdtable") {}

    // The column order matters: the tests address "_id", "n" and "s" as 0, 1 and 2, both in
    // SetDataNeeded and as positions in a row.
    MDTableMetadata NumberedTable(const std::string& in_collection) const
    {
        return MDTest::MakeTable(m_database.Name(), in_collection,
                                 {MDTest::MakeColumn("_id", "_id", 4, KeyType::KEY_ID),
                                  MDTest::MakeColumn("n", "n", 4), MDTest::MakeColumn("s", "s", 12)});
    }

    // Reads GetParam(), so only a TEST_P may call it. The tests declare the store before the table
    // opened on it, so that the table is destroyed first.
    std::unique_ptr<MDTest::StoreClient> Store(tolva_uint32 in_batchSize)
    {
        std::unique_ptr<MDTest::StoreClient> store(new MDTest::StoreClient(m_database));
        store->m_settings.m_batchSize = in_batchSize;
        store->m_settings.m_enableDoubleBuffer = GetParam().m_doubleBuffer;
        return store;
    }

    MDTest::ScratchDatabase m_database;
    // Tables are opened with this listener. They are locals of the test bodies, so they are gone
    // before the fixture's members are destroyed.
    SupportTest::RecordingWarningListener m_listener;
    MDTest::TypeServicesScope m_types;
};

TEST_P(MDTableReading, ReadsEveryDocumentInBatchesAndAgainAfterARewind)
{
    MD_REQUIRE_SERVER(m_database);
    // With a batch size of 1000 the rows come as 1000, 1000 and 500, so the scan crosses two batch
    // borders and ends on a partly filled batch.
    MDTest::InsertNumbered(m_database, "numbers", 2500);
    // 0 leaves the batches to the server: the rows must come all the same.
    for (tolva_uint32 batchSize : {1000u, 0u})
    {
        SCOPED_TRACE(batchSize);
        std::unique_ptr<MDTest::StoreClient> store = Store(batchSize);
        std::unique_ptr<MDTable> table = MDTest::OpenTable(*store, NumberedTable("numbers"), m_listener);
        // The second pass runs after the Reset at the end of the first and must give the same rows
        // from the start.
        for (int pass = 0; pass < 2; ++pass)
        {
            const MDTest::Rows rows = MDTest::ReadAllRows(*table);
            ASSERT_EQ(2500u, rows.size()) << "pass " << pass;
            for (int i = 0; i < 2500; ++i)
            {
                // Comparing by position checks the order as well as the content. ASSERT stops at
                // the first wrong row instead of reporting up to 2500 of them.
                ASSERT_EQ((MDTest::Row{std::to_string(i), std::to_string(i), "s" + std::to_string(i)}), rows[i]);
            }
            // Moving past the end must not start the scan again; that is left to Reset.
            EXPECT_FALSE(table->Move(DSI::DSI_DIR_NEXT, 1)) << "a finished scan stays finished";
            table->Reset();
        }
        table->CloseCursor();
    }
    EXPECT_TRUE(m_listener.m_posts.empty());
}

TEST_P(MDTableReading, AnEmptyCollectionHasNoRowAndNoError)
{
    MD_REQUIRE_SERVER(m_database);
    std::unique_ptr<MDTest::StoreClient> store = Store(1000);
    // Nothing is inserted under this name, and the server answers a find on an unknown collection
    // with an empty result instead of an error.
    std::unique_ptr<MDTable> table = MDTest::OpenTable(*store, NumberedTable("missing"), m_listener);
    EXPECT_TRUE(MDTest::ReadAllRows(*table).empty());
}

TEST_P(MDTableReading, ClosingInTheMiddleStopsTheScanAndAFreshScanStartsOver)
{
    MD_REQUIRE_SERVER(m_database);
    MDTest::InsertNumbered(m_database, "numbers", 300);
    std::unique_ptr<MDTest::StoreClient> store = Store(100);
    std::unique_ptr<MDTable> table = MDTest::OpenTable(*store, NumberedTable("numbers"), m_listener);
    MDTest::NeedAllColumns(*table);
    MDTest::Row row;
    // 150 rows at a batch size of 100 end the reading halfway through the second batch, with rows
    // still unread when the cursor is closed.
    for (int i = 0; i < 150; ++i)
    {
        ASSERT_TRUE(MDTest::ReadRow(*table, row));
    }
    EXPECT_EQ("149", row[1]);
    table->CloseCursor();
    MDTest::NeedAllColumns(*table);
    // The first row after the close is 0, not 150: closing gives up the position.
    ASSERT_TRUE(MDTest::ReadRow(*table, row));
    EXPECT_EQ("0", row[1]);
    // Destroying the result set in the middle of a scan is a close too.
    table.reset();
}

TEST_P(MDTableReading, TheFindCarriesItsOptionsTheProjectionAndTheFilter)
{
    MD_REQUIRE_SERVER(m_database);
    MDTest::InsertNumbered(m_database, "numbers", 10);
    std::unique_ptr<MDTest::StoreClient> store = Store(1000);
    std::unique_ptr<MDTable> table = MDTest::OpenTable(*store, NumberedTable("numbers"), m_listener);
    // Of the values 0 to 9 the filter leaves 7, 8 and 9, hence the count of 3 below.
    table->SetFilter(MDFilter::Fixed(MDBsonHolder(BCON_NEW("n", "{", "$gte", BCON_INT32(7), "}"))));
    // Only "s" is needed: the projection names it alone.
    table->SetDataNeeded(2, true);
    int count = 0;
    while (table->Move(DSI::DSI_DIR_NEXT, 1))
    {
        ++count;
    }
    EXPECT_EQ(3, count);
    std::string findLine;
    for (const auto& entry : store->m_log.Entries())
    {
        // A position of 0 means that the message starts with the command. The loop does not stop
        // at a match, so the last find logged is the one kept.
        if (0 == entry.m_message.find("db.numbers.find("))
        {
            findLine = entry.m_message;
        }
    }
    // The log writes canonical extended JSON, which shows number types: the filter's 7 stays a
    // 32-bit integer, while skip, limit and batchSize go out as 64-bit ones.
    EXPECT_NE(std::string::npos, findLine.find("{ \"n\" : { \"$gte\" : { \"$numberInt\" : \"7\" } } }")) << findLine;
    for (const char* option : {"\"skip\" : { \"$numberLong\" : \"0\" }", "\"limit\" : { \"$numberLong\" : \"0\" }",
                               "\"batchSize\" : { \"$numberLong\" : \"1000\" }", "\"noCursorTimeout\" : false",
                               "\"projection\" : { \"s\" : true }"})
    {
        EXPECT_NE(std::string::npos, findLine.find(option)) << option << " in " << findLine;
    }
}

TEST_P(MDTableReading, AColumnNeededAfterARewindIsReadToo)
{
    MD_REQUIRE_SERVER(m_database);
    MDTest::InsertNumbered(m_database, "numbers", 3);
    // With three documents and a batch size of 2, the first rewind happens while a document is
    // still waiting on the server.
    std::unique_ptr<MDTest::StoreClient> store = Store(2);
    std::unique_ptr<MDTable> table = MDTest::OpenTable(*store, NumberedTable("numbers"), m_listener);
    table->SetDataNeeded(2, true);
    MDTest::Row row;
    ASSERT_TRUE(MDTest::ReadRow(*table, row));
    // Columns that were not marked as needed read as "NULL", although the documents do have values
    // for them.
    EXPECT_EQ((MDTest::Row{"NULL", "NULL", "s0"}), row);
    table->Reset();
    // Only "n" is marked here, yet "s" is still read below: the marks made before a Reset stay in
    // force after it.
    table->SetDataNeeded(1, true);
    ASSERT_TRUE(MDTest::ReadRow(*table, row));
    EXPECT_EQ((MDTest::Row{"NULL", "0", "s0"}), row);
    // Rewinding again keeps the same cells.
    for (int i = 0; i < 3; ++i)
    {
        table->Reset();
        ASSERT_TRUE(MDTest::ReadRow(*table, row));
        EXPECT_EQ((MDTest::Row{"NULL", "0", "s0"}), row);
    }
}

// Each execution of a prepared statement reads through the same table,
// closed between them: the find names exactly the columns the execution
// needs and the batch size of the settings, whether the walk's layout and
// the options were kept or made again.
TEST_P(MDTableReading, ExecutionsAfterACloseFindWithTheirOwnColumnsAndSettings)
{
    MD_REQUIRE_SERVER(m_database);
    MDTest::InsertNumbered(m_database, "numbers", 3);
    std::unique_ptr<MDTest::StoreClient> store = Store(2);
    std::unique_ptr<MDTable> table = MDTest::OpenTable(*store, NumberedTable("numbers"), m_listener);
    // The rows repeat one execution, then swap, add and drop columns, and at last change only the
    // batch size. A layout or option wrongly kept from the execution before would show in the
    // find.
    const struct
    {
        bool m_needN;
        bool m_needS;
        tolva_uint32 m_batchSize;
        MDTest::Row m_first;
        const char* m_projection;
    } executions[] = {
        {false, true, 2, {"NULL", "NULL", "s0"}, "{ \"s\" : true }"},
        {false, true, 2, {"NULL", "NULL", "s0"}, "{ \"s\" : true }"},
        {true, false, 2, {"NULL", "0", "NULL"}, "{ \"n\" : true }"},
        {true, true, 2, {"NULL", "0", "s0"}, "{ \"n\" : true, \"s\" : true }"},
        {true, false, 2, {"NULL", "0", "NULL"}, "{ \"n\" : true }"},
        {true, false, 5, {"NULL", "0", "NULL"}, "{ \"n\" : true }"},
        {true, false, 0, {"NULL", "0", "NULL"}, "{ \"n\" : true }"},
    };
    int number = 0;
    for (const auto& e : executions)
    {
        SCOPED_TRACE(++number);
        // The setting is changed on the live store, so the next find has to pick it up without the
        // table being opened again.
        store->m_settings.m_batchSize = e.m_batchSize;
        // All three marks are set, on or off, so that an execution does not depend on what the
        // previous one left.
        table->SetDataNeeded(0, false);
        table->SetDataNeeded(1, e.m_needN);
        table->SetDataNeeded(2, e.m_needS);
        MDTest::Row row;
        ASSERT_TRUE(MDTest::ReadRow(*table, row));
        EXPECT_EQ(e.m_first, row);
        ASSERT_TRUE(MDTest::ReadRow(*table, row));
        ASSERT_TRUE(MDTest::ReadRow(*table, row));
        // The collection holds three documents, so the fourth read must report the end.
        EXPECT_FALSE(MDTest::ReadRow(*table, row));
        // The log grows over all executions, so the last match is the find of this one.
        std::string findLine;
        for (const auto& entry : store->m_log.Entries())
        {
            if (0 == entry.m_message.find("db.numbers.find("))
            {
                findLine = entry.m_message;
            }
        }
        // The expected text includes the closing brace, so a column left over from an earlier
        // execution fails the check as well as a missing one.
        EXPECT_NE(std::string::npos, findLine.find(std::string("\"projection\" : ") + e.m_projection)) << findLine;
        const std::string batch = "\"batchSize\" : { \"$numberLong\" : \"" + std::to_string(e.m_batchSize) + "\" }";
        EXPECT_EQ(0 != e.m_batchSize, std::string::npos != findLine.find(batch)) << findLine;
        // The check above looks for one exact value. This one looks for the name alone, so that
        // with a batch size of 0 the option must be absent altogether, whatever its value.
        EXPECT_EQ(0 != e.m_batchSize, std::string::npos != findLine.find("batchSize")) << findLine;
        table->CloseCursor();
    }
}

// A result inside the first batch is read without a worker; one that leaves
// batches on the server is read ahead, and comes whole either way.
TEST_P(MDTableReading, OnlyAResultBeyondTheFirstBatchIsReadAhead)
{
    MD_REQUIRE_SERVER(m_database);
    MDTest::InsertNumbered(m_database, "numbers", 30);
    const struct
    {
        tolva_uint32 m_batchSize;
        // 30 rows fit in a first batch of 100 or 31, but at 7 they need five batches, four full
        // ones and one of 2.
        const char* m_logged;
    } cases[] = {{100, "read without a worker"}, {31, "read without a worker"}, {7, "a worker reads them ahead"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_batchSize);
        std::unique_ptr<MDTest::StoreClient> store = Store(c.m_batchSize);
        std::unique_ptr<MDTable> table = MDTest::OpenTable(*store, NumberedTable("numbers"), m_listener);
        for (int pass = 0; pass < 2; ++pass)
        {
            const MDTest::Rows rows = MDTest::ReadAllRows(*table);
            ASSERT_EQ(30u, rows.size());
            EXPECT_EQ((MDTest::Row{"29", "29", "s29"}), rows.back());
            table->Reset();
        }
        int logged = 0;
        for (const auto& entry : store->m_log.Entries())
        {
            logged += (std::string::npos != entry.m_message.find(c.m_logged)) ? 1 : 0;
        }
        // Each of the two passes logs the line once when double buffering is on. In direct mode
        // neither message may appear.
        EXPECT_EQ(GetParam().m_doubleBuffer ? 2 : 0, logged);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, MDTableReading, ::testing::ValuesIn(RESULT_SET_PUMP_MODES),
                         [](const ::testing::TestParamInfo<ResultSetPumpMode>& in_info) {
                             return std::string(in_info.param.m_name);
                         });

// Takes over the fixture's database, listener and table layout for plain TEST_F tests. These have
// no parameter, so they must build their StoreClient themselves instead of calling Store(), which
// reads GetParam().
class MDTablePassdown : public MDTableReading
{
};

TEST_F(MDTablePassdown, FiltersPipelinesAndJoinColumnsAsThePassDownSeesThem)
{
    MD_REQUIRE_SERVER(m_database);
    MDTest::InsertNumbered(m_database, "numbers", 4);
    MDTest::StoreClient store(m_database);
    std::unique_ptr<MDTable> table = MDTest::OpenTable(store, NumberedTable("numbers"), m_listener);
    std::vector<MDFilter> stages;
    // A table without a filter adds no stage to the pipeline.
    table->GetAggregationPipeline(stages);
    EXPECT_TRUE(stages.empty());
    EXPECT_TRUE(table->SupportsAggregationPipeline());
    table->SetFilter(MDFilter::Fixed(MDBsonHolder(BCON_NEW("n", BCON_INT32(1)))));
    table->GetAggregationPipeline(stages);
    ASSERT_EQ(1u, stages.size());
    // The string belongs to the caller and has to be released with bson_free, so it is copied into
    // a std::string for the comparison first.
    char* json = bson_as_json(stages[0].Render().Get(), nullptr);
    EXPECT_EQ(R"({ "$match" : { "n" : 1 } })", std::string(json));
    bson_free(json);
    EXPECT_EQ(1u, MDTest::ReadAllRows(*table).size());
    // Taken over by a pass of the pass-down: the scan reads everything again.
    EXPECT_TRUE(table->StartFilterPassdown(7));
    // The scan just read was sent with the old filter. Closing it makes the next read send a new
    // find.
    table->CloseCursor();
    EXPECT_EQ(4u, MDTest::ReadAllRows(*table).size());
    EXPECT_TRUE(table->TakeFilter().IsNull());
    // Within one pass a filter handed over stays and a second one is added
    // to it (a derived table's condition, then the one above it); the next
    // pass starts afresh.
    table->AddFilter(MDFilter::Fixed(MDBsonHolder(BCON_NEW("n", "{", "$gt", BCON_INT32(1), "}"))));
    EXPECT_TRUE(table->StartFilterPassdown(7));
    table->AddFilter(MDFilter::Fixed(MDBsonHolder(BCON_NEW("n", "{", "$lt", BCON_INT32(4), "}"))));
    table->CloseCursor();
    // Pass 7 is still the current one, so both conditions hold: of 0 to 3, only 2 and 3 are above
    // 1 and below 4.
    EXPECT_EQ(2u, MDTest::ReadAllRows(*table).size());
    // A new number again drops both conditions, and all four rows are back.
    EXPECT_TRUE(table->StartFilterPassdown(8));
    table->CloseCursor();
    EXPECT_EQ(4u, MDTest::ReadAllRows(*table).size());
    EXPECT_EQ(Support::tolva_wstring::Empty(), [&] {
        // Starts out non-empty, so a GetSchemaName that left its argument untouched would fail the
        // comparison.
        Support::tolva_wstring schema(L"x");
        table->GetSchemaName(schema);
        return schema;
    }());
    EXPECT_FALSE(table->HasRowCount());
    EXPECT_EQ(static_cast<tolva_unsigned_native>(-1), table->GetRowCount());

    // A table that has a parent and takes its rows from a field of it must decline the aggregation
    // pipeline.
    MDTableMetadata virtualTable = NumberedTable("numbers");
    virtualTable.m_parent = "numbers";
    virtualTable.m_sourceField = "arr";
    EXPECT_FALSE(MDTest::OpenTable(store, virtualTable, m_listener)->SupportsAggregationPipeline());

    // A join result numbers the right operand's columns after the left's.
    std::vector<MDColumnMetadata> five;
    // The left operand gets five columns, unlike the right one's three, so a wrong offset in the
    // join's numbering cannot pass unnoticed.
    for (int i = 0; i < 5; ++i)
    {
        five.push_back(MDTest::MakeColumn("c" + std::to_string(i), "c" + std::to_string(i), 4));
    }
    // release() gives up the unique_ptr's ownership, so the shared pointer is the only owner.
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> left(
        MDTest::OpenTable(store, MDTest::MakeTable(m_database.Name(), "numbers", five), m_listener).release());
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> right(
        MDTest::OpenTable(store, NumberedTable("numbers"), m_listener).release());
    const MDTableMetadata joined = NumberedTable("numbers");
    Support::AutoPtr<DSI::DSIResultSetColumns> columns =
        MDResultSetMetadata::Create(m_database.Name(), joined, store.m_settings);
    MDJoinTable join(store.m_settings, *store.m_client, columns, joined, left.Get(), right.Get(), &store.m_log,
                     &m_listener);
    EXPECT_EQ(3, join.ResolveColumn(left, 3));
    // The right operand's columns start after the left's five: 5 + 3 = 8.
    EXPECT_EQ(8, join.ResolveColumn(right, 3));
    // 5 + 0xFFFE does not fit in 16 bits and would wrap to 3, a column of the left operand. The
    // result must be 0xFFFF instead.
    EXPECT_EQ(0xFFFF, join.ResolveColumn(right, 0xFFFE));
    EXPECT_FALSE(join.StartFilterPassdown(1));
    Support::tolva_wstring name;
    join.GetTableName(name);
    EXPECT_EQ("unnamed_join_result", name.GetAsUTF8());

    // A result set that holds no filter of its own refuses to give one.
    std::vector<std::string> sourceNames{"n"};
    Support::AutoPtr<DSI::DSIResultSetColumns> aggregateColumns =
        MDResultSetMetadata::Create(m_database.Name(), NumberedTable("numbers"), store.m_settings);
    std::vector<MDFilter> none;
    MDAggregationResult aggregate(store.m_settings, *store.m_client, Support::tolva_wstring("db"),
                                  Support::tolva_wstring("numbers"), aggregateColumns, &store.m_log, &m_listener,
                                  sourceNames, {VAZAziruz::SE_FUNCT_SUM}, none, false);
    // ErrorOf catches only ErrorException, so an exception of another type would fail the test by
    // escaping.
    EXPECT_TRUE(MDTest::ErrorOf([&] { aggregate.TakeFilter(); }).m_thrown);
}

} // namespace
