// The De Morgan rewrite over built conditions: negations pushed onto the
// predicates, double negations gone, approximate comparisons and other
// predicates keeping their NOT, conditions in sub-queries and CASE too.
#include "passdown_test_support.h"

#include "VAZAziruz/AEManipulator/AEDeMorgansProcessor.h"
#include "VAZAziruz/AETree/AETreeLog.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"

using namespace PassdownTest;

namespace {

// The conditions of every selection, outermost first.
std::string Conditions(AEStatement* in_statement)
{
    std::string conditions;
    // The walk also enters sub-queries, so an IN over a selection adds a second condition after
    // the outer one, as in "a IN sub-query | k <> 1".
    for (AETreeWalker walker(in_statement); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (AE_NT_RX_SELECT == node->GetNodeType())
        {
            conditions += (conditions.empty() ? "" : " | ") +
                          Describe(node->GetAsRelationalExpr()->GetAsSelect()->GetSelectCond());
        }
    }
    return conditions;
}

TEST(DeMorganTest, NegationsReachThePredicates)
{
    PassdownObjects objects(false);
    // A second table, w, puts a double and an integer side by side: NOT (x < 2) keeps its NOT
    // because x is approximate, while NOT (n < 2) turns into n >= 2. It has to be registered
    // before the queries that name it are built.
    EngineTestTable doubles;
    doubles.m_identifier = Named("<NULL>", "<NULL>", "w");
    doubles.m_open = []() { return MakeMemoryTable({{"x", SQL_DOUBLE}, {"n", SQL_INTEGER}}); };
    objects.m_sql.m_objects.m_engine->m_tables.push_back(doubles);
    // The first case shows the whole rule: the AND becomes an OR, = becomes <> and > becomes <=.
    // The last two differ only in the outer NOT: where that NOT stays on the IN, the sub-query's
    // own NOT stays as well.
    const std::pair<std::string, std::string> cases[] = {
        {"SELECT a FROM s WHERE NOT (a = 1 AND b > 'x')", "(a <> 1 OR b <= x)"},
        {"SELECT a FROM s WHERE NOT (a = 1 OR NOT (b < 'x'))", "(a <> 1 AND b < x)"},
        {"SELECT a FROM s WHERE NOT (NOT (a = 1))", "a = 1"},
        {"SELECT a FROM s WHERE NOT (NOT (NOT (a >= 1)))", "a < 1"},
        {"SELECT a FROM s WHERE NOT (a <= 1)", "a > 1"},
        {"SELECT a FROM s WHERE NOT (a IN (1, 2))", "NOT a IN (1, 2)"},
        {"SELECT a FROM s WHERE NOT (a IS NULL)", "a IS NOT NULL"},
        {"SELECT a FROM s WHERE NOT (b LIKE 'x%' AND a = 1)", "(NOT kind 6 OR a <> 1)"},
        {"SELECT x FROM w WHERE NOT (x < 2)", "NOT x < 2"},
        {"SELECT x FROM w WHERE NOT (n < 2)", "n >= 2"},
        {"SELECT a FROM s WHERE a = 1 AND c > 2", "(a = 1 AND c > 2)"},
        {"SELECT a FROM s WHERE a IN (SELECT k FROM u WHERE NOT (k = 1))", "a IN sub-query | k <> 1"},
        {"SELECT a FROM s WHERE NOT (a IN (SELECT k FROM u WHERE NOT (k = 1)))", "NOT a IN sub-query | NOT k = 1"},
    };
    for (const auto& c : cases)
    {
        AutoPtr<AEStatement> statement = objects.m_sql.Build(c.first);
        ASSERT_FALSE(statement.IsNull()) << c.first;
        // The rewrite works on the tree in place, so the conditions are read from the same
        // statement afterwards.
        AEDeMorgansProcessor::apply(*objects.m_sql.m_objects.m_engine->GetContext(), statement.Get());
        EXPECT_EQ(c.second, Conditions(statement.Get())) << c.first;
    }
}

TEST(DeMorganTest, ATreeWithoutNegationsStaysAsItWas)
{
    PassdownObjects objects(false);
    for (const char* sql : {"SELECT a, CASE WHEN a = 1 THEN 'one' END FROM s WHERE a = 1 OR (b = 'x' AND c > 2)",
                            "DELETE FROM s WHERE a IN (1, 2)"})
    {
        AutoPtr<AEStatement> statement = objects.m_sql.Build(sql);
        ASSERT_FALSE(statement.IsNull()) << sql;
        // Taken before the call, since apply changes the tree it is given and nothing else keeps
        // the earlier form.
        const tolva_wstring before = AETreeLog::DumpToString(statement.Get());
        AEDeMorgansProcessor::apply(*objects.m_sql.m_objects.m_engine->GetContext(), statement.Get());
        EXPECT_EQ(before.GetAsUTF8(), AETreeLog::DumpToString(statement.Get()).GetAsUTF8()) << sql;
    }
    // A NOT in a CASE condition of the select list is rewritten too.
    AutoPtr<AEStatement> statement = objects.m_sql.Build("SELECT CASE WHEN NOT (a = 1) THEN 'x' END FROM s");
    // Conditions() reads only selections and would not see the select list, so the full dump is
    // compared with that of a query written in the rewritten form.
    AutoPtr<AEStatement> expected = objects.m_sql.Build("SELECT CASE WHEN a <> 1 THEN 'x' END FROM s");
    AEDeMorgansProcessor::apply(*objects.m_sql.m_objects.m_engine->GetContext(), statement.Get());
    EXPECT_EQ(AETreeLog::DumpToString(expected.Get()).GetAsUTF8(), AETreeLog::DumpToString(statement.Get()).GetAsUTF8());
}

// The optimiser runs it before the statement is materialized: the rows of
// negated conditions are those of the engine's own NOT.
TEST(DeMorganTest, TheRowsOfNegatedConditionsStay)
{
    PassdownObjects passdown(true);
    // The rows also pin down NULL handling: s has a row with a NULL a and a c above 20. In the
    // last case it passes NOT (c IS NULL), but a > 2 is unknown for it, and so is the negation, so
    // only -5 and 1 remain.
    const std::pair<std::string, Rows> cases[] = {
        {"SELECT a FROM s WHERE NOT (a = 1) AND NOT (b = 'y')", Rows{{"3"}}},
        {"SELECT a FROM s WHERE NOT (NOT (a = 1))", Rows{{"1"}}},
        {"SELECT a FROM s WHERE NOT (a <> 4)", Rows{{"4"}}},
        {"SELECT a FROM s WHERE NOT (c IS NULL) AND NOT (a > 2)", Rows{{"-5"}, {"1"}}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, passdown.SortedRows(c.first)) << c.first;
    }
}

} // namespace
