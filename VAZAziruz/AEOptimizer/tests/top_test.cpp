// The TOP pass-down: literal counts reach the data store as a skip and a
// count and the TOP becomes a table over the limited rows; a skip the data
// store does not handle is an invalid operation; a parameter count stays
// with the engine. (The grammar has no TOP ... PERCENT.)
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
