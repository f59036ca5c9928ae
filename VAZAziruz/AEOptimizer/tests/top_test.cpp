// The TOP pass-down: literal counts reach the data store as a skip and a
// count and the TOP becomes a table over the limited rows; a skip the data
// store does not handle is an invalid operation; a parameter count stays
// with the engine unless its value is one count for the whole execution.
// (The grammar has no TOP ... PERCENT.)
#include "passdown_test_support.h"

#include "VAZAziruz/AEOptimizer/AEPassdownOpOptimizer.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"

using namespace PassdownTest;

namespace {

FilterPolicy Limiting(bool in_skip)
{
    FilterPolicy policy;
    policy.m_project = true;
    policy.m_top = true;
    policy.m_skip = in_skip;
    return policy;
}

TEST(TopPassdownTest, LiteralCountsReachTheDataStore)
{
    struct Case
    {
        std::string sql;
        bool skip;
        std::string call;
        bool topStays;
    };
    const Case cases[] = {
        {"SELECT TOP 2 a FROM s", false, "top: skip 0, 2", false},
        {"SELECT a FROM s LIMIT 1, 2", true, "top: skip 1, 2", false},
        {"SELECT TOP ? a FROM s", false, "", true},
    };
    for (const Case& c : cases)
    {
        PassdownObjects objects(true, Limiting(c.skip));
        AutoPtr<AEStatement> statement = objects.m_sql.Build(c.sql);
        ASSERT_FALSE(statement.IsNull()) << c.sql;
        TestFactory factory(objects.m_store, Limiting(c.skip), objects.m_log);
        AEPassdownOpOptimizer(&factory).Optimize(statement.Get());
        const bool called = std::find(objects.m_log.begin(), objects.m_log.end(), c.call) != objects.m_log.end();
        EXPECT_TRUE(c.call.empty() ? (objects.m_log.end() == std::find_if(objects.m_log.begin(), objects.m_log.end(),
                                                                           [](const std::string& in_entry) {
                                                                               return 0 == in_entry.find("top:");
                                                                           }))
                                   : called)
            << c.sql;
        EXPECT_EQ(c.topStays, AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_TOP, statement.Get())) << c.sql;
    }
    PassdownObjects objects(true, Limiting(true));
    EXPECT_EQ((Rows{{"2"}, {"3"}}), objects.SortedRows("SELECT a FROM s LIMIT 1, 2"));
}

// TOP ? with a bound value: text, integers and approximate numbers
// (truncated) give the count the data store is asked for; NULL, a negative
// value and text that is no count leave the TOP with the engine, which
// refuses such a count itself (NULL and negative counts out of range, text
// that is no number a syntax error).
TEST(TopPassdownTest, AParameterCountIsReadFromItsValue)
{
    struct Case
    {
        const char* name;
        std::function<TestSource*()> make;
        std::string call;
        Rows rows;
    };
    const double twoPointNine = 2.9;
    const tolva_int64 three = 3;
    const Case cases[] = {
        {"text 2", [] { return new TestSource(1, SQL_VARCHAR, "2"); }, "top: skip 0, 2", Rows{{"1"}, {"2"}}},
        {"integer 1", [] { return TestSource::Int(1, 1); }, "top: skip 0, 1", Rows{{"1"}}},
        {"bigint 3", [&] { return new TestSource(1, SQL_BIGINT, std::string(reinterpret_cast<const char*>(&three), 8)); },
         "top: skip 0, 3", Rows{{"1"}, {"2"}, {"3"}}},
        {"double 2.9",
         [&] { return new TestSource(1, SQL_DOUBLE, std::string(reinterpret_cast<const char*>(&twoPointNine), 8)); },
         "top: skip 0, 2", Rows{{"1"}, {"2"}}},
        {"integer -1", [] { return TestSource::Int(1, -1); }, "", Rows{{"22003"}}},
        {"text x", [] { return new TestSource(1, SQL_VARCHAR, "x"); }, "", Rows{{"42000"}}},
        {"null",
         [] {
             TestSource* source = TestSource::Int(1, 0);
             source->m_isNull = true;
             return source;
         },
         "", Rows{{"22003"}}},
    };
    for (const Case& c : cases)
    {
        PassdownObjects objects(true, Limiting(false));
        AutoPtr<TestSource> source(c.make());
        Rows rows;
        try
        {
            objects.m_sql.Prepare("SELECT TOP ? a FROM s");
            rows = objects.m_sql.Run(1, {source.Get()});
        }
        catch (const ErrorException& e)
        {
            rows = Rows{{EngineStateOf(e)}};
        }
        const bool offered = objects.m_log.end() != std::find_if(objects.m_log.begin(), objects.m_log.end(),
                                                                 [](const std::string& in_entry) {
                                                                     return 0 == in_entry.find("top:");
                                                                 });
        EXPECT_EQ(!c.call.empty(), offered) << c.name;
        if (!c.call.empty())
        {
            EXPECT_NE(objects.m_log.end(), std::find(objects.m_log.begin(), objects.m_log.end(), c.call)) << c.name;
        }
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(c.rows, rows) << c.name;
    }
}

// The count read from the value is in the plan: a prepared statement keeps
// its plan for the same count and builds it anew for another.
TEST(TopPassdownTest, APlanHoldingTheCountIsKeptOnlyForThatCount)
{
    PassdownObjects objects(true, Limiting(false));
    objects.m_sql.Prepare("SELECT TOP ? a FROM s");
    const struct
    {
        tolva_int32 m_count;
        size_t m_tops;
        Rows m_rows;
    } executions[] = {{2, 1, {{"1"}, {"2"}}}, {2, 1, {{"1"}, {"2"}}}, {1, 2, {{"1"}}}, {3, 3, {{"1"}, {"2"}, {"3"}}}};
    for (const auto& execution : executions)
    {
        AutoPtr<TestSource> source(TestSource::Int(1, execution.m_count));
        Rows rows = objects.m_sql.Run(1, {source.Get()});
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(execution.m_rows, rows) << execution.m_count;
        const size_t tops = std::count_if(objects.m_log.begin(), objects.m_log.end(),
                                          [](const std::string& in_entry) { return 0 == in_entry.find("top:"); });
        EXPECT_EQ(execution.m_tops, tops) << execution.m_count;
    }
}

TEST(TopPassdownTest, AnUnhandledSkipIsAnInvalidOperation)
{
    for (const std::pair<const char*, bool>& c : {std::make_pair("SELECT a FROM s LIMIT 1, 2", false)})
    {
        PassdownObjects objects(true, Limiting(c.second));
        AutoPtr<AEStatement> statement = objects.m_sql.Build(c.first);
        ASSERT_FALSE(statement.IsNull()) << c.first;
        TestFactory factory(objects.m_store, Limiting(c.second), objects.m_log);
        EXPECT_EQ("InvalidOperation",
                  EngineKeyOf(ErrorOf([&]() { AEPassdownOpOptimizer(&factory).Optimize(statement.Get()); })))
            << c.first;
    }
}

// TOP with ORDER BY: the data store sorts first; the TOP over the sorted
// table is offered in turn, and stays for the engine when not taken.
TEST(TopPassdownTest, TheOrderingIsOfferedBeforeTheTop)
{
    for (bool top : {true, false})
    {
        FilterPolicy policy = Limiting(false);
        policy.m_top = top;
        policy.m_sort = true;
        const char* sql = "SELECT TOP 2 a FROM s WHERE c > 20 ORDER BY a";
        PassdownObjects objects(true, policy);
        AutoPtr<AEStatement> statement = objects.m_sql.Build(sql);
        ASSERT_FALSE(statement.IsNull());
        TestFactory factory(objects.m_store, policy, objects.m_log);
        AEPassdownOpOptimizer(&factory).Optimize(statement.Get());
        EXPECT_FALSE(AETreeSearcher::FindNodeTypeInTree(AE_NT_TOPNSORT, statement.Get())) << top;
        EXPECT_EQ(!top, AETreeSearcher::FindNodeTypeInTree(AE_NT_RX_TOP, statement.Get())) << top;
        EXPECT_NE(objects.m_log.end(), std::find(objects.m_log.begin(), objects.m_log.end(), "sort: 1 keys")) << top;
        if (top)
        {
            // The store puts NULL first; unsorted, the first two would be 3 and 4.
            EXPECT_EQ((Rows{{"-5"}, {"<NULL>"}}), objects.SortedRows(sql));
        }
    }
}

} // namespace
