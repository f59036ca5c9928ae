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
    // Predicates the engine does not build yet.
    for (const char* where : {"a IN (1, 2)", "b LIKE 'x%'", "EXISTS (SELECT a FROM u)", "a = ANY (SELECT a FROM u)"})
    {
        const BuildError error = ErrorOf(std::string("SELECT a FROM t WHERE ") + where);
        EXPECT_EQ("FeatureNotSupported", error.m_key) << where;
        EXPECT_EQ("HYC00", error.m_state) << where;
    }
}

} // namespace
} // namespace BuilderTest
