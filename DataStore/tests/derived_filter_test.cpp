// Conditions at several levels over one collection, each taken whole by the
// pass-down (exact filters: mixed types off, or a NOT IN with NULL, which is
// never true): the collection's filter keeps every one of them, on both
// test servers.
#include "md_engine_support.h"

#include "DSI/IQueryExecutor.h"
#include "DSI/IResult.h"
#include "DSI/IResults.h"

using namespace Tolva;

namespace {

size_t CountRows(MDTest::EngineSession& io_session, const std::string& in_sql)
{
    SupportTest::RecordingWarningListener warnings;
    Support::AutoPtr<DSI::IQueryExecutor> executor = io_session.PrepareAndExecute(in_sql, warnings);
    DSI::IResult* result = executor->GetResults()->GetCurrentResult();
    result->SetCursorType(DSI::DSI_FORWARD_ONLY);
    size_t rows = 0;
    while (result->Move(DSI::DSI_DIR_NEXT, 0))
    {
        ++rows;
    }
    return rows;
}

void CheckConditionsAtEveryLevel(MDTest::ServerKind in_kind)
{
    MDTest::ScratchDatabase database(in_kind, "derived_filters");
    if (!database.IsAvailable())
    {
        GTEST_SKIP() << "no test server: run the tests with ./dev test";
    }
    // n: 0, 1, 2, 3.
    database.Insert("nums", {R"({"_id": 1, "n": 0})", R"({"_id": 2, "n": 1})", R"({"_id": 3, "n": 2})",
                             R"({"_id": 4, "n": 3})"});
    const struct
    {
        const char* m_sql;
        size_t m_rows;
    } cases[] = {
        {"SELECT * FROM (SELECT n AS k FROM nums WHERE n = 1) d WHERE d.k >= 0", 1},
        {"SELECT * FROM (SELECT n AS k FROM nums WHERE n NOT IN (1, NULL)) d WHERE d.k >= 0", 0},
        {"SELECT e.k FROM (SELECT d.k FROM (SELECT n AS k FROM nums WHERE n < 3) d WHERE d.k > 0) e WHERE e.k <> 1", 1},
        {"SELECT d.k FROM (SELECT n AS k, n + 1 AS m FROM nums WHERE n > 0) d WHERE d.k < 3 AND d.m > 2", 1},
    };
    MDTest::EngineSession session(database, {{"EnableMixedTypeFilter", "0"}});
    ASSERT_EQ("", session.Connect());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        EXPECT_EQ(c.m_rows, CountRows(session, c.m_sql));
    }
}

TEST(DerivedTableFilters, EveryLevelsConditionReachesTheJavaServer)
{
    CheckConditionsAtEveryLevel(MDTest::JAVA_SERVER);
}

TEST(DerivedTableFilters, EveryLevelsConditionReachesFerretDB)
{
    CheckConditionsAtEveryLevel(MDTest::FERRETDB);
}

} // namespace
