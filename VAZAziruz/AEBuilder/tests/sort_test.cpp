// ORDER BY: keys bound by name, alias or position, or appended as hidden
// select items; the sort above the query shows only the select items; with
// TOP or LIMIT the sort keeps the first rows.
#include "builder_test_support.h"

#include "VAZAziruz/AETree/AESort.h"
#include "VAZAziruz/AETree/AETopNSort.h"
#include "VAZAziruz/AETree/AETreeWalker.h"

namespace BuilderTest {
namespace {

class OrderBy : public TreeBuilder
{
protected:
    // The first sort of the text's tree in short: its keys as position and
    // direction, the columns it shows, and for a top-N sort its counts:
    // "1 DESC, 0 ASC; shows 2" or "0 ASC; shows 1; top 3 skip <none>".
    std::string SortOf(const std::string& in_sql)
    {
        AutoPtr<AEStatement> statement(Build(in_sql));
        if (statement.IsNull())
        {
            return std::string();
        }
        AETreeWalker walker(statement.Get());
        while (walker.HasMore())
        {
            AENode* node = walker.GetNext();
            if ((AE_NT_SORT != node->GetNodeType()) && (AE_NT_TOPNSORT != node->GetNodeType()))
            {
                continue;
            }
            const AESort* sort = node->GetAsRelationalExpr()->GetAsSort();
            std::string text;
            for (const SESortSpec& spec : sort->GetSortSpecs())
            {
                text += (text.empty() ? "" : ", ") + std::to_string(spec.m_column) +
                        (spec.m_isAscending ? " ASC" : " DESC");
            }
            text += "; shows " + std::to_string(sort->GetColumnCount());
            if (AE_NT_TOPNSORT == node->GetNodeType())
            {
                const AETopNSort* top = static_cast<const AETopNSort*>(sort);
                text += "; top " + ShapeOf(top->GetTopValueExpr()) + " skip " + ShapeOf(top->GetSkipValueExpr()) +
                        (top->IsPercent() ? " percent" : "");
            }
            return text;
        }
        ADD_FAILURE() << in_sql << ": no sort";
        return std::string();
    }
};

struct SortCase
{
    const char* m_sql;
    const char* m_sort;
};

TEST_F(OrderBy, KeysBindByNameAliasPositionOrExpression)
{
    for (const SortCase& c : std::vector<SortCase>{
             {"SELECT a FROM t ORDER BY a", "0 ASC; shows 1"},
             {"SELECT a, b FROM t ORDER BY b", "1 ASC; shows 2"},
             {"SELECT a AS x FROM t ORDER BY x DESC", "0 DESC; shows 1"},
             // The alias is the item's name; the expression renamed still binds.
             {"SELECT a AS x FROM t ORDER BY a", "0 ASC; shows 1"},
             {"SELECT a, b FROM t ORDER BY 2 DESC, 1", "1 DESC, 0 ASC; shows 2"},
             {"SELECT a, b FROM t ORDER BY a ASC, b", "0 ASC, 1 ASC; shows 2"},
             // Equivalent duplicates: the first position wins.
             {"SELECT a, a FROM t ORDER BY a", "0 ASC; shows 2"},
             {"SELECT t.a, u.a FROM t, u ORDER BY u.a", "1 ASC; shows 2"},
             {"SELECT a + 1 AS s, b FROM t ORDER BY a + 1 DESC", "0 DESC; shows 2"},
             // Keys not in the select list are sorted on, not shown.
             {"SELECT a FROM t ORDER BY b", "1 ASC; shows 1"},
             {"SELECT a FROM t ORDER BY b, a + 1, a", "1 ASC, 2 ASC, 0 ASC; shows 1"},
             {"SELECT DISTINCT a FROM t ORDER BY a", "0 ASC; shows 1"},
         })
    {
        EXPECT_EQ(c.m_sort, SortOf(c.m_sql)) << c.m_sql;
    }
}

TEST_F(OrderBy, AHiddenKeyIsAProjectedColumnAboveWhichTheSortStops)
{
    EXPECT_EQ(Lines({"AEQuery", "    AESort", "        AEProject", "            AETable: db.t",
                     "            AEValueList", "                AEColumn: \"db\".\"t\".\"a\"",
                     "                AEColumn: \"db\".\"t\".\"b\""}),
              TreeOf("SELECT a FROM t ORDER BY b"));
    AutoPtr<AEStatement> statement(Build("SELECT a FROM t ORDER BY b"));
    ASSERT_FALSE(statement.IsNull());
    AutoPtr<DSIResultSetColumns> columns(statement->GetAsQuery()->CreateResultSetColumns());
    EXPECT_EQ(1, columns->GetColumnCount());
}

TEST_F(OrderBy, TopAndLimitMakeATopNSort)
{
    for (const SortCase& c : std::vector<SortCase>{
             {"SELECT TOP 3 a FROM t ORDER BY a DESC", "0 DESC; shows 1; top 3 skip <none>"},
             {"SELECT a FROM t ORDER BY b LIMIT 10", "1 ASC; shows 1; top 10 skip <none>"},
             {"SELECT a FROM t ORDER BY a LIMIT 5, 10", "0 ASC; shows 1; top 10 skip 5"},
             {"SELECT a FROM t ORDER BY a LIMIT ?, ?", "0 ASC; shows 1; top ? skip ?"},
             {"SELECT x.a FROM (SELECT TOP 2 a FROM t ORDER BY b) AS x", "1 ASC; shows 1; top 2 skip <none>"},
         })
    {
        EXPECT_EQ(c.m_sort, SortOf(c.m_sql)) << c.m_sql;
    }
    // Over a set operation the keys resolve against the first operand's
    // select list, and a limit stays with the operand it was written in.
    for (const SortCase& c : std::vector<SortCase>{
             {"SELECT a FROM t UNION SELECT a FROM u ORDER BY 1", "0 ASC; shows 1"},
             {"SELECT a AS x, b FROM t UNION SELECT a, 'y' FROM u ORDER BY b DESC, x", "1 DESC, 0 ASC; shows 2"},
             {"SELECT TOP 1 a FROM t EXCEPT SELECT a FROM u ORDER BY a", "0 ASC; shows 1"},
         })
    {
        EXPECT_EQ(c.m_sort, SortOf(c.m_sql)) << c.m_sql;
    }
    EXPECT_EQ("OrderByExprNotInSelectList", ErrorOf("SELECT a FROM t UNION SELECT a FROM u ORDER BY b").m_key);
    EXPECT_EQ(Lines({"AEQuery", "    AESort", "        AEUnion", "            AETop", "                AEProject",
                     "                    AETable: db.t", "                    AEValueList",
                     "                        AEColumn: \"db\".\"t\".\"a\"", "            AEProject",
                     "                AETable: db.u", "                AEValueList",
                     "                    AEColumn: \"db\".\"u\".\"a\""}),
              TreeOf("SELECT TOP 1 a FROM t UNION SELECT a FROM u ORDER BY 1"));
    // The same inside another statement, where the query is not the
    // outermost: the first operand still keeps its TOP.
    const std::string nested = TreeOf("INSERT INTO t SELECT TOP 1 a, b FROM t UNION SELECT a, 'x' FROM u ORDER BY 1");
    EXPECT_NE(std::string::npos, nested.find("    AESort\n        AEUnion\n            AETop\n")) << nested;
    // No AETop is left under the top-N sort.
    EXPECT_EQ(Lines({"AEQuery", "    AETopNSort", "        AEProject", "            AETable: db.t",
                     "            AEValueList", "                AEColumn: \"db\".\"t\".\"a\"",
                     "        AELiteral: 3; Unsigned Integer Literal"}),
              TreeOf("SELECT TOP 3 a FROM t ORDER BY a"));
}

TEST_F(OrderBy, RefusedKeys)
{
    struct ErrorCase
    {
        const char* m_sql;
        const char* m_key;
        std::vector<std::string> m_parameters;
    };
    for (const ErrorCase& c : std::vector<ErrorCase>{
             {"SELECT t.a, u.a FROM t, u ORDER BY a", "NonUniqueColRef", {"a"}},
             {"SELECT a FROM t ORDER BY 0", "OrderByPositionNumberOutOfRange", {}},
             {"SELECT a FROM t ORDER BY 2", "OrderByPositionNumberOutOfRange", {}},
             {"SELECT a FROM t ORDER BY 70000", "OrderByPositionNumberOutOfRange", {}},
             // Too large for an integer: an exact numeric literal.
             {"SELECT a FROM t ORDER BY 99999999999999999999", "InvalidOrderByExpression", {}},
             {"SELECT a FROM t ORDER BY 'x'", "InvalidOrderByExpression", {}},
             {"SELECT a FROM t ORDER BY 1.5", "InvalidOrderByExpression", {}},
             {"SELECT a FROM t ORDER BY ?", "DynParamNotAllowed", {"ORDER BY"}},
             {"SELECT a FROM t ORDER BY a + ?", "DynParamNotAllowed", {"ORDER BY"}},
             {"SELECT DISTINCT a FROM t ORDER BY b", "OrderByExprNotInSelectDistinct", {}},
             {"SELECT a FROM t ORDER BY z", "ColumnNotFound", {"z"}},
             // A sub-query sorts only to keep its first rows.
             {"SELECT x.a FROM (SELECT a FROM t ORDER BY a) AS x", "OrderByInSubQueryWithoutTop", {}},
             // A set operation or a VALUES list has no TOP to sort for.
             {"SELECT x.a FROM (SELECT a FROM t UNION SELECT a FROM t ORDER BY 1) AS x", "OrderByInSubQueryWithoutTop", {}},
             {"SELECT (SELECT 1 UNION SELECT 1 ORDER BY 1) FROM t", "OrderByInSubQueryWithoutTop", {}},
             {"SELECT x.n FROM (VALUES (1), (2) ORDER BY 1) AS x(n)", "OrderByInSubQueryWithoutTop", {}},
         })
    {
        const BuildError error = ErrorOf(c.m_sql);
        EXPECT_EQ(c.m_key, error.m_key) << c.m_sql;
        EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
    }
    EXPECT_EQ("42000", ErrorOf("SELECT a FROM t ORDER BY 0").m_state);
}

} // namespace
} // namespace BuilderTest
