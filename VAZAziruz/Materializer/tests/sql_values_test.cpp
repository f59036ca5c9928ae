// Values and predicates from statement text: IS [NOT] NULL with the data
// engine's empty-string rule, and scalar sub-queries, uncorrelated and
// correlated, with the memory scopes the correlated ones get; arithmetic.
#include "sql_test_support.h"

#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"

using namespace MaterializerTest;

namespace {

using SubQueryObjects = SubQueryTables;

TEST(SqlValuesTest, IsNullTestsTheValueAndCountsAnEmptyStringOnlyWhereTheEngineSaysSo)
{
    struct Case
    {
        const char* m_where;
        Rows m_rows;
        // Expected once the engine has the empty-string property. Only row 2 holds an empty v, so
        // it alone moves: into the result of v IS NULL, and out of that of v IS NOT NULL.
        Rows m_emptyIsNullRows;
    };
    const Case cases[] = {
        {"v IS NULL", {{"3"}}, {{"2"}, {"3"}}},
        {"v IS NOT NULL", {{"1"}, {"2"}}, {{"1"}}},
        {"NOT (v IS NULL)", {{"1"}, {"2"}}, {{"1"}}},
        {"v IS NULL OR k = 1", {{"1"}, {"3"}}, {{"1"}, {"2"}, {"3"}}},
        {"k IS NULL", {}, {}},
    };
    for (bool emptyIsNull : {false, true})
    {
        // The pass with false leaves the property unset rather than setting it to another value,
        // so it checks the engine's default behaviour.
        SqlObjects sql([&](EngineTestDataEngine& io_engine) {
            if (emptyIsNull)
            {
                io_engine.SetProperty(DSIEXT_DATAENGINE_PROP_EMPTY_STRING_IS_NULL,
                                      AttributeData::MakeNewWStringAttributeData(tolva_wstring("Y")));
            }
        });
        // Row 2 holds an empty string and row 3 a real NULL, so the two kinds of absence can be
        // told apart by k.
        sql.AddTable("s", {{"k", SQL_INTEGER}, {"v", SQL_VARCHAR}},
                     {{TestCell::Int(1), TestCell::Text("a")},
                      {TestCell::Int(2), TestCell::Text("")},
                      {TestCell::Int(3), TestCell::Null()}});
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_where) + (emptyIsNull ? ", empty is NULL" : ""));
            EXPECT_EQ(emptyIsNull ? c.m_emptyIsNullRows : c.m_rows,
                      sql.RunOrState(std::string("SELECT k FROM s WHERE ") + c.m_where));
        }
    }
}

TEST(SqlValuesTest, AScalarSubQueryIsItsOneRowsValueNullWithoutARowAndAnErrorForTwo)
{
    struct Case
    {
        const char* m_sql;
        // A statement expected to fail is written as one row holding its SQLSTATE, the form in
        // which RunOrState hands back an error.
        Rows m_rows;
    };
    // Key 2 has two rows in u, (2, y) and (2, z), hence 21000 for it and the filter on 'z' where a
    // case must get past it. Key 4 and the NULL key match nothing and yield NULL. In the
    // correlated case a <> 2 is unknown for the NULL row, so only 1, 3 and 4 remain.
    const Case cases[] = {
        {"SELECT a, (SELECT c FROM u WHERE k = 3) FROM t WHERE a <= 2", {{"1", "y"}, {"2", "y"}}},
        {"SELECT a, (SELECT c FROM u WHERE k = 9) FROM t WHERE a = 1", {{"1", "<NULL>"}}},
        {"SELECT a, (SELECT c FROM u WHERE k = 2) FROM t WHERE a = 1", {{"21000"}}},
        {"SELECT a FROM t WHERE b = (SELECT c FROM u WHERE k = 1)", {{"1"}, {"2"}, {"4"}, {"<NULL>"}}},
        // Correlated: run again for every outer row.
        {"SELECT a, (SELECT c FROM u AS i WHERE i.k = o.a) FROM t AS o WHERE a <> 2",
         {{"1", "x"}, {"3", "y"}, {"4", "<NULL>"}}},
        {"SELECT a FROM t AS o WHERE b = (SELECT c FROM u AS i WHERE i.k = o.a AND i.c <> 'z')", {{"1"}, {"3"}}},
        {"SELECT (SELECT (SELECT w.c FROM u AS w WHERE w.k = v.k AND w.c <> 'z') FROM u AS v "
         "WHERE v.k = o.a AND v.c <> 'z') FROM t AS o",
         {{"x"}, {"y"}, {"y"}, {"<NULL>"}, {"<NULL>"}}},
        // The outer row whose key has two rows fails.
        {"SELECT a, (SELECT c FROM u AS i WHERE i.k = o.a) FROM t AS o", {{"21000"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        // Each statement gets its own objects, so one that stops on an error leaves no state for
        // the next.
        SubQueryObjects sql;
        EXPECT_EQ(c.m_rows, sql.RunOrState(c.m_sql));
    }
    // A prepared statement runs its sub-queries afresh at every execution.
    SubQueryObjects sql;
    sql.Prepare("SELECT a, (SELECT c FROM u AS i WHERE i.k = o.a) FROM t AS o WHERE a = 3");
    // The second run must find the row again: a sub-query still standing at its end would give
    // NULL instead of y.
    for (int run = 0; run < 2; ++run)
    {
        EXPECT_EQ((Rows{{"3", "y"}}), sql.Run());
    }
}

TEST(SqlValuesTest, EveryCorrelatedSubQueryHasAMemoryScopeInsideTheOneItRunsIn)
{
    struct Case
    {
        const char* m_sql;
        // One pair of parentheses per scope, nested as the scopes are; the outermost pair is there
        // even without a sub-query.
        const char* m_scopes;
    };
    // An uncorrelated sub-query adds no pair: of the three side by side, only the first and last
    // read o, giving (()()). In the last case the innermost reads v.k, a row of the sub-query
    // around it, so its scope nests one deeper: ((())).
    const Case cases[] = {
        {"SELECT a FROM t", "()"},
        {"SELECT a, (SELECT c FROM u WHERE k = 1) FROM t", "()"},
        {"SELECT a, (SELECT c FROM u AS i WHERE i.k = o.a) FROM t AS o", "(())"},
        {"SELECT (SELECT c FROM u AS i WHERE i.k = o.a), (SELECT c FROM u WHERE k = 1), "
         "(SELECT k FROM u AS i WHERE i.c = o.b) FROM t AS o",
         "(()())"},
        {"SELECT (SELECT (SELECT w.c FROM u AS w WHERE w.k = v.k) FROM u AS v WHERE v.k = o.a) FROM t AS o", "((()))"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        SubQueryObjects sql;
        EXPECT_EQ(c.m_scopes, sql.MemoryScopes(c.m_sql));
    }
}

TEST(SqlValuesTest, ArithmeticComputesInTheTypeTheTreeChoseAndReportsWhatItCannot)
{
    struct Case
    {
        const char* m_sql;
        Rows m_rows;
    };
    // The product 1.5 * 2.25 needs three decimals, 3.375, more than either operand has. For a * 2
    // > a + 2, a = 2 compares 4 with 4 and drops out, while 3 gives 6 > 5. The last case, 2 *
    // 2147483647, exceeds a 32-bit integer, so the multiplication must run in a wider type to give
    // 4294967294.
    const Case cases[] = {
        {"SELECT a + 1, a - 5, a * 3, a / 2, -a FROM t WHERE a = 1 OR a = 4 OR a IS NULL",
         {{"2", "-4", "3", "0.5", "-1"}, {"5", "-1", "12", "2", "-4"}, {"<NULL>", "<NULL>", "<NULL>", "<NULL>", "<NULL>"}}},
        {"SELECT a + 1, -(a * 2) FROM t WHERE a = 3", {{"4", "-6"}}},
        // Dividing integers keeps the fraction; exact operands keep their
        // own scale; a double makes a double.
        {"SELECT a + 12.25, 1.5 * 2.25, 100.01 - 0.001, a * 1.5E0 FROM t WHERE a = 1",
         {{"13.25", "3.375", "100.009", "1.5"}}},
        {"SELECT b || 'z', 'p' || b FROM t WHERE a = 3", {{"yz", "py"}}},
        {"SELECT a FROM t WHERE a * 2 > a + 2", {{"3"}, {"4"}}},
        {"SELECT a / 0 FROM t WHERE a = 1", {{"22012"}}},
        {"SELECT a * 2147483647 FROM t WHERE a = 2", {{"4294967294"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        SqlObjects sql;
        EXPECT_EQ(c.m_rows, sql.RunOrState(c.m_sql));
    }
}

} // namespace
