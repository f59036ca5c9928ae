// The data engine's results against a real server offer a column's direct
// reader exactly when the root of the execution tree is the table whose
// rows they are (a collection, or what the pass-down made of it), and the
// cells read through it are the cells RetrieveData gives, row by row.
#include "md_engine_support.h"
#include "md_result_set_support.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IQueryExecutor.h"
#include "DSI/IResults.h"
#include "DataStore/DataEngine/MDDataEngine.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"

using namespace Tolva;

namespace {

class DirectCellReaders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MD_REQUIRE_SERVER(m_database);
        std::vector<std::string> events;
        for (int i = 1; i <= 6; ++i)
        {
            const std::string text = (3 == i) ? "null" : "\"text " + std::to_string(i) + "\"";
            events.push_back("{\"_id\": " + std::to_string(i) + ", \"n\": " + std::to_string(i) + ", \"d\": " +
                             std::to_string(i) + ".25, \"s\": " + text + ", \"t\": {\"$date\": \"2021-0" +
                             std::to_string(i) + "-02T03:04:05.678Z\"}, \"k\": " + std::to_string(i % 2) + "}");
        }
        // One document without "s" and "d".
        events.push_back(R"({"_id": 7, "n": 7, "t": {"$date": "2021-07-02T00:00:00Z"}, "k": 1})");
        m_database.Insert("ev", events);
        m_database.Insert("kinds", {R"({"_id": 0, "k": 0, "name": "even"})", R"({"_id": 1, "k": 1, "name": "odd"})"});
    }

    // The query's rows, each cell as RetrieveData gives it and, where the
    // result offers a reader, as the reader gives it; whether it offered
    // one for every column, and the tree the rows came from.
    struct Reading
    {
        std::vector<bool> m_offered;
        std::string m_tree;
        std::vector<std::string> m_mismatches;
        size_t m_rows = 0;
    };

    Reading Read(MDTest::EngineSession& io_session, const std::string& in_sql)
    {
        Reading reading;
        SupportTest::RecordingWarningListener warnings;
        Support::AutoPtr<DSI::IQueryExecutor> executor = io_session.PrepareAndExecute(in_sql, warnings);
        DSI::IResult* result = executor->GetResults()->GetCurrentResult();
        reading.m_tree = static_cast<VAZAziruz::DSIExtQueryExecutor&>(*executor).GetExecutionTreeLog().GetAsUTF8();
        DSI::IColumns& columns = *result->GetSelectColumns();
        const tolva_uint16 count = columns.GetColumnCount();
        Support::SqlDataFactory factory;
        std::vector<DSI::DirectCellReader> readers;
        std::vector<Support::AutoPtr<Support::SqlData>> holders;
        result->SetCursorType(DSI::DSI_FORWARD_ONLY);
        for (tolva_uint16 c = 0; c < count; ++c)
        {
            Support::SqlTypeMetadata& type = *columns.GetColumn(c)->GetMetadata();
            readers.push_back(result->GetDirectCellReader(c, type));
            reading.m_offered.push_back(readers.back().IsValid());
            holders.emplace_back(factory.CreateNewSqlData(&type));
        }
        while (result->Move(DSI::DSI_DIR_NEXT, 0))
        {
            ++reading.m_rows;
            for (tolva_uint16 c = 0; c < count; ++c)
            {
                Support::SqlData& holder = *holders[c];
                result->RetrieveData(c, holder, 0, DSI::RETRIEVE_ALL_DATA);
                const std::string retrieved = MDTest::CellText(holder);
                if (!readers[c].IsValid())
                {
                    continue;
                }
                DSI::DirectCell cell;
                const bool present = readers[c].Read(c, cell);
                MDTest::DirectCellIntoHolder(cell, present, holder);
                const std::string direct = MDTest::CellText(holder);
                if (direct != retrieved)
                {
                    reading.m_mismatches.push_back("row " + std::to_string(reading.m_rows) + " column " +
                                                   std::to_string(c) + ": " + retrieved + " but " + direct);
                }
            }
        }
        result->CloseCursor();
        return reading;
    }

    // Whether the execution tree's root (below the query) is a table node.
    static bool RootIsTable(const std::string& in_tree)
    {
        const std::string::size_type line = in_tree.find('\n');
        return (std::string::npos != line) && (0 == in_tree.compare(line + 1, 12, "    ETTable:"));
    }

    MDTest::ScratchDatabase m_database{MDTest::JAVA_SERVER, "direct"};
};

TEST_F(DirectCellReaders, OfferedOnlyWhereTheRowsAreATablesAndTheSameCells)
{
    enum Offer
    {
        OFFERED,
        NOT_OFFERED,
        // As far as the pass-down takes the filter, the sort or the grouping:
        // offered exactly when it made the root a table.
        AS_THE_ROOT_IS
    };
    const struct
    {
        const char* m_sql;
        Offer m_offer;
    } cases[] = {
        {"SELECT n, d, s, t FROM ev", OFFERED},
        {"SELECT * FROM ev", OFFERED},
        {"SELECT t, s, n FROM ev", OFFERED},
        {"SELECT s, n, t FROM ev WHERE n > 2", AS_THE_ROOT_IS},
        {"SELECT n FROM ev ORDER BY n DESC", AS_THE_ROOT_IS},
        {"SELECT k, COUNT(*), MAX(d) FROM ev GROUP BY k", AS_THE_ROOT_IS},
        {"SELECT n + 1, s FROM ev", NOT_OFFERED},
        {"SELECT n, s FROM ev WHERE {fn LCASE(s)} = 'text 2' OR n = 7", NOT_OFFERED},
        {"SELECT e.n, k.name FROM ev e, kinds k WHERE e.n > k.k + 4", NOT_OFFERED},
        {"SELECT n FROM ev WHERE n IN (SELECT k + 1 FROM kinds)", NOT_OFFERED},
        {"SELECT DISTINCT {fn UCASE(s)} FROM ev", NOT_OFFERED},
    };
    MDTest::EngineSession session(m_database);
    ASSERT_EQ("", session.Connect());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        const Reading reading = Read(session, c.m_sql);
        EXPECT_LT(0u, reading.m_rows);
        EXPECT_EQ(std::vector<std::string>(), reading.m_mismatches);
        for (const bool offered : reading.m_offered)
        {
            EXPECT_EQ(RootIsTable(reading.m_tree), offered) << reading.m_tree;
            if (AS_THE_ROOT_IS != c.m_offer)
            {
                EXPECT_EQ(OFFERED == c.m_offer, offered) << reading.m_tree;
            }
        }
    }
}

TEST_F(DirectCellReaders, WithoutThePassDownNoRootIsATable)
{
    MDTest::EngineSession session(m_database, {{"EnablePassdownOptimization", "0"}});
    ASSERT_EQ("", session.Connect());
    for (const char* sql : {"SELECT n, d, s, t FROM ev", "SELECT s FROM ev WHERE n > 2", "SELECT * FROM ev"})
    {
        SCOPED_TRACE(sql);
        const Reading reading = Read(session, sql);
        EXPECT_LT(0u, reading.m_rows);
        for (const bool offered : reading.m_offered)
        {
            EXPECT_FALSE(offered) << reading.m_tree;
        }
    }
}

} // namespace
