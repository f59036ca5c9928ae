// The collection result set against the local server: every row in both
// row-pump modes, rewinding, the find it sends, and the end of a scan.
#include "md_result_set_support.h"

#include "DataStore/Core/MDErrors.h"

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

struct ResultSetPumpMode
{
    const char* m_name;
    bool m_doubleBuffer;
};

const ResultSetPumpMode RESULT_SET_PUMP_MODES[] = {{"double_buffer", true}, {"direct", false}};

class MDTableReading : public ::testing::TestWithParam<ResultSetPumpMode>
{
protected:
    MDTableReading() : m_database(MDTest::FERRETDB, "mdtable") {}

    MDTableMetadata NumberedTable(const std::string& in_collection) const
    {
        return MDTest::MakeTable(m_database.Name(), in_collection,
                                 {MDTest::MakeColumn("_id", "_id", 4, KeyType::KEY_ID),
                                  MDTest::MakeColumn("n", "n", 4), MDTest::MakeColumn("s", "s", 12)});
    }

    std::unique_ptr<MDTest::StoreClient> Store(tolva_uint32 in_batchSize)
    {
        std::unique_ptr<MDTest::StoreClient> store(new MDTest::StoreClient(m_database));
        store->m_settings.m_batchSize = in_batchSize;
        store->m_settings.m_enableDoubleBuffer = GetParam().m_doubleBuffer;
        return store;
    }

    MDTest::ScratchDatabase m_database;
    SupportTest::RecordingWarningListener m_listener;
    MDTest::TypeServicesScope m_types;
};

TEST_P(MDTableReading, ReadsEveryDocumentInBatchesAndAgainAfterARewind)
{
    MD_REQUIRE_SERVER(m_database);
    MDTest::InsertNumbered(m_database, "numbers", 2500);
    // 0 leaves the batches to the server: the rows must come all the same.
    for (tolva_uint32 batchSize : {1000u, 0u})
    {
        SCOPED_TRACE(batchSize);
        std::unique_ptr<MDTest::StoreClient> store = Store(batchSize);
        std::unique_ptr<MDTable> table = MDTest::OpenTable(*store, NumberedTable("numbers"), m_listener);
        for (int pass = 0; pass < 2; ++pass)
        {
            const MDTest::Rows rows = MDTest::ReadAllRows(*table);
            ASSERT_EQ(2500u, rows.size()) << "pass " << pass;
            for (int i = 0; i < 2500; ++i)
            {
                ASSERT_EQ((MDTest::Row{std::to_string(i), std::to_string(i), "s" + std::to_string(i)}), rows[i]);
            }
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
    for (int i = 0; i < 150; ++i)
    {
        ASSERT_TRUE(MDTest::ReadRow(*table, row));
    }
    EXPECT_EQ("149", row[1]);
    table->CloseCursor();
    MDTest::NeedAllColumns(*table);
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
    MDBsonHolder filter(BCON_NEW("n", "{", "$gte", BCON_INT32(7), "}"));
    table->SetFilter(filter);
    EXPECT_TRUE(filter.IsNull());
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
        if (0 == entry.m_message.find("db.numbers.find("))
        {
            findLine = entry.m_message;
        }
    }
    EXPECT_NE(std::string::npos, findLine.find("{ \"n\" : { \"$gte\" : { \"$numberInt\" : \"7\" } } }")) << findLine;
    for (const char* option : {"\"skip\" : { \"$numberLong\" : \"0\" }", "\"limit\" : { \"$numberLong\" : \"0\" }",
                               "\"batchSize\" : { \"$numberLong\" : \"1000\" }", "\"noCursorTimeout\" : false",
                               "\"projection\" : { \"s\" : true }"})
    {
        EXPECT_NE(std::string::npos, findLine.find(option)) << option << " in " << findLine;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, MDTableReading, ::testing::ValuesIn(RESULT_SET_PUMP_MODES),
                         [](const ::testing::TestParamInfo<ResultSetPumpMode>& in_info) {
                             return std::string(in_info.param.m_name);
                         });

} // namespace
