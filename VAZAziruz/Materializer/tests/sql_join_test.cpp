// Joins from statement text: inner, left, right, full outer and cross joins
// over t (a: 1, 2, 3, 4, NULL), with the NULLs an outer join supplies read
// through the joined tables' own columns.
#include "sql_test_support.h"

#include <algorithm>

using namespace MaterializerTest;

namespace {

Rows Sorted(Rows in_rows)
{
    std::sort(in_rows.begin(), in_rows.end());
    return in_rows;
}

TEST(SqlJoinTest, EachKindOfJoinGivesItsRowsAndItsNulls)
{
    struct Case
    {
        const char* m_sql;
        Rows m_rows;
    };
    const char* const N = "<NULL>";
    const Case cases[] = {
        {"SELECT x.a, y.a FROM t AS x INNER JOIN t AS y ON y.a = x.a + 1", {{"1", "2"}, {"2", "3"}, {"3", "4"}}},
        {"SELECT x.a, y.a FROM t AS x LEFT OUTER JOIN t AS y ON y.a = x.a + 1",
         {{"1", "2"}, {"2", "3"}, {"3", "4"}, {"4", N}, {N, N}}},
        {"SELECT x.a, y.a FROM t AS x RIGHT OUTER JOIN t AS y ON y.a = x.a + 1",
         {{N, "1"}, {"1", "2"}, {"2", "3"}, {"3", "4"}, {N, N}}},
        {"SELECT x.a, y.a FROM t AS x FULL OUTER JOIN t AS y ON y.a = x.a + 1",
         {{"1", "2"}, {"2", "3"}, {"3", "4"}, {"4", N}, {N, N}, {N, "1"}, {N, N}}},
        // A filter above an outer join sees the NULLs it supplied.
        {"SELECT x.a, y.b FROM t AS x LEFT OUTER JOIN t AS y ON y.a = x.a + 1 WHERE y.a IS NULL", {{"4", N}, {N, N}}},
        {"SELECT x.a, y.a FROM t AS x, t AS y WHERE y.a = 1", {{"1", "1"}, {"2", "1"}, {"3", "1"}, {"4", "1"}, {N, "1"}}},
        {"SELECT x.a, y.a FROM t AS x CROSS JOIN t AS y WHERE x.a = 4 AND y.a > 2", {{"4", "3"}, {"4", "4"}}},
        // A WHERE condition equal to an outer join's ON still removes the
        // rows the join extends with NULLs, also with a join after it.
        {"SELECT x.a, y.a FROM t AS x LEFT OUTER JOIN t AS y ON y.a = x.a + 1 WHERE y.a = x.a + 1",
         {{"1", "2"}, {"2", "3"}, {"3", "4"}}},
        {"SELECT x.a, y.a, z.a FROM t AS x LEFT OUTER JOIN t AS y ON y.a = x.a + 3 CROSS JOIN t AS z "
         "WHERE y.a = x.a + 3 AND z.a = 2",
         {{"1", "4", "2"}}},
        {"SELECT x.a, y.a, z.a FROM t AS x RIGHT OUTER JOIN t AS y ON y.a = x.a + 3 CROSS JOIN t AS z "
         "WHERE y.a = x.a + 3 AND z.a = 2",
         {{"1", "4", "2"}}},
        {"SELECT x.a, y.a, z.a FROM t AS x FULL OUTER JOIN t AS y ON y.a = x.a + 3 INNER JOIN t AS z ON z.a = 2 "
         "WHERE y.a = x.a + 3",
         {{"1", "4", "2"}}},
        // An outer join over an inner join: every table of its
        // NULL-supplying side reads NULL for an unmatched row.
        {"SELECT x.a, y.a, z.a FROM t AS x LEFT OUTER JOIN (t AS y INNER JOIN t AS z ON z.a = y.a) ON y.a = x.a + 2",
         {{"1", "3", "3"}, {"2", "4", "4"}, {"3", N, N}, {"4", N, N}, {N, N, N}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        SqlObjects sql;
        sql.Prepare(c.m_sql);
        EXPECT_EQ(Sorted(c.m_rows), Sorted(sql.Run()));
        // A second execution reads the same rows again.
        EXPECT_EQ(Sorted(c.m_rows), Sorted(sql.Run()));
    }
}

} // namespace
