// Search conditions: AND and OR keep AND subtrees to the right, NOT stays
// where it is written, BETWEEN becomes two comparisons, IS [NOT] NULL tests
// each value of a row; and what is no search condition is refused.
#include "builder_test_support.h"

namespace BuilderTest {
namespace {

struct ConditionCase
{
    const char* m_where;
    const char* m_shape;
};

class SearchConditions : public TreeBuilder
{
protected:
    void Expect(const std::vector<ConditionCase>& in_cases)
    {
        for (const ConditionCase& c : in_cases)
        {
            EXPECT_EQ(c.m_shape, ConditionOf(std::string("SELECT a FROM t WHERE ") + c.m_where)) << c.m_where;
        }
    }
};

TEST_F(SearchConditions, AndSubtreesGoToTheRight)
{
    Expect({
        {"a = 1 OR a = 2", "OR(EQ(a, 1), EQ(a, 2))"},
        {"a = 1 AND a = 2", "AND(EQ(a, 1), EQ(a, 2))"},
        {"((a = 1 AND a = 2) AND a = 3) AND a = 4", "AND(EQ(a, 4), AND(EQ(a, 3), AND(EQ(a, 1), EQ(a, 2))))"},
        {"(a = 1 AND a = 2) AND (a = 3 AND a = 4)", "AND(EQ(a, 4), AND(EQ(a, 3), AND(EQ(a, 1), EQ(a, 2))))"},
        {"(a = 1 AND a = 2) OR a = 3", "OR(EQ(a, 3), AND(EQ(a, 1), EQ(a, 2)))"},
        {"(a = 1 AND a = 2) OR (a = 3 AND a = 4)", "OR(AND(EQ(a, 3), EQ(a, 4)), AND(EQ(a, 1), EQ(a, 2)))"},
        {"a = 1 OR (a = 2 AND a = 3)", "OR(EQ(a, 1), AND(EQ(a, 2), EQ(a, 3)))"},
        {"NOT (a = 1 OR a = 2)", "NOT(OR(EQ(a, 1), EQ(a, 2)))"},
        {"NOT (NOT a = 1)", "NOT(NOT(EQ(a, 1)))"},
        {"NOT (a = 1 AND b = 'x')", "NOT(AND(EQ(a, 1), EQ(b, x)))"},
    });
}

TEST_F(SearchConditions, ComparisonsBetweenAndNullTests)
{
    Expect({
        {"a <> 1", "NE(a, 1)"},
        {"a >= 1", "GE(a, 1)"},
        {"a < 1", "LT(a, 1)"},
        {"a <= 1", "LE(a, 1)"},
        {"(a, b) = (1, 'x')", "EQ((a, b), (1, x))"},
        {"a BETWEEN 1 AND 10", "AND(GE(a, 1), LE(a, 10))"},
        // The bounds stay as written.
        {"a BETWEEN 10 AND 1", "AND(GE(a, 10), LE(a, 1))"},
        {"a NOT BETWEEN 1 AND 10", "OR(LT(a, 1), GT(a, 10))"},
        {"a IS NULL", "ISNULL(a)"},
        {"a IS NOT NULL", "NOT(ISNULL(a))"},
        {"(a, b) IS NULL", "ISNULL((a, b))"},
        // A row is not null when each of its values is not: the negation
        // of the row's IS NULL (all null) would hold when one value is set.
        {"(a, b) IS NOT NULL", "AND(NOT(ISNULL(a)), NOT(ISNULL(b)))"},
        {"(a, b, a) IS NOT NULL", "AND(NOT(ISNULL(a)), AND(NOT(ISNULL(b)), NOT(ISNULL(a))))"},
    });
}

// The tested value of BETWEEN is built for each of its comparisons.
TEST_F(SearchConditions, BetweenBuildsTheTestedValueTwice)
{
    AutoPtr<AEStatement> statement(Build("SELECT a FROM t WHERE a BETWEEN 1 AND 2"));
    ASSERT_FALSE(statement.IsNull());
    const AENode* condition = statement->GetChild(0)->GetChild(0)->GetChild(1);
    ASSERT_EQ(AE_NT_BX_AND, condition->GetNodeType());
    const AENode* first = condition->GetChild(0)->GetChild(0)->GetChild(0);
    const AENode* second = condition->GetChild(1)->GetChild(0)->GetChild(0);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->IsEquivalent(second));
}

TEST_F(SearchConditions, WhatIsNoSearchConditionIsRefused)
{
    // The grammar refuses a bare value as a condition before any builder.
    EXPECT_EQ("ParsingFailure", ErrorOf("SELECT a FROM t WHERE a").m_key);
}

TEST_F(SearchConditions, InLikeExistsAndQuantifiedComparisons)
{
    Expect({
        {"a IN (1, 2, 3)", "IN(a, (1, 2, 3))"},
        {"a IN (1)", "IN(a, 1)"},
        {"a NOT IN (1, ?)", "NOT(IN(a, (1, ?)))"},
        {"a IN (SELECT a FROM u)", "IN(a, SELECT[a])"},
        {"a NOT IN (SELECT c FROM u WHERE u.a = t.a)", "NOT(IN(a, CORRELATED[c]))"},
        {"b LIKE 'x%'", "LIKE(b, x%)"},
        {"b NOT LIKE 'a!%' ESCAPE '!'", "NOT(LIKE(b, a!%, !))"},
        {"b LIKE b || '%'", "LIKE(b, AEAdd)"},
        // An integer converts to characters.
        {"a LIKE '1%'", "LIKE(a, 1%)"},
        {"EXISTS (SELECT a, c FROM u)", "EXISTS(SELECT[a, c])"},
        {"NOT EXISTS (SELECT * FROM u WHERE u.c > t.a)", "NOT(EXISTS(CORRELATED[a, c]))"},
        {"a = ANY (SELECT a FROM u)", "EQ_ANY(a, SELECT[a])"},
        {"a > ALL (SELECT a FROM u)", "GT_ALL(a, SELECT[a])"},
        {"a <= ANY (SELECT c FROM u WHERE c = t.a)", "LE_ANY(a, CORRELATED[c])"},
        {"NOT a <> ALL (SELECT a FROM u)", "NOT(NE_ALL(a, SELECT[a]))"},
        {"a IN (1, 2) AND b LIKE 'x'", "AND(IN(a, (1, 2)), LIKE(b, x))"},
    });
}

TEST_F(SearchConditions, RefusedPredicates)
{
    struct ErrorCase
    {
        const char* m_where;
        const char* m_key;
    };
    for (const ErrorCase& c : std::vector<ErrorCase>{
             // One column to compare with; EXISTS takes any.
             {"a IN (SELECT a, c FROM u)", "MultiExprsInSubQuery"},
             {"(a, b) IN (SELECT a, c FROM u)", "MultiExprsInSubQuery"},
             {"a = ANY (SELECT a, c FROM u)", "MultiExprsInSubQuery"},
             {"a IN (SELECT z FROM u)", "ColumnNotFound"},
             {"a IN (1, z)", "ColumnNotFound"},
             {"b LIKE 'x' ESCAPE z", "ColumnNotFound"},
             {"EXISTS (SELECT a FROM missing)", "TableOrViewNotFound"},
             // The sub-query of a predicate may not sort without a limit.
             {"a IN (SELECT a FROM u ORDER BY a)", "OrderByInSubQueryWithoutTop"},
             {"a IN (SELECT a FROM u EXCEPT SELECT 1 ORDER BY 1)", "OrderByInSubQueryWithoutTop"},
             // A value that cannot become the compared type fails at prepare,
             // not on the first row.
             {"a IN (689, DATE '2020-01-01', 37)", "IncompatibleTypeInPredicate"},
             {"a = DATE '2020-01-01'", "IncompatibleTypeInPredicate"},
             {"a = ANY (SELECT {ts '2020-01-01 00:00:00'} FROM u)", "IncompatibleTypeInPredicate"},
         })
    {
        EXPECT_EQ(c.m_key, ErrorOf(std::string("SELECT a FROM t WHERE ") + c.m_where).m_key) << c.m_where;
    }
}

} // namespace
} // namespace BuilderTest
