// PIVOT and UNPIVOT in a FROM clause: the nodes they build, the names of
// their output columns, the names the rest of the query sees, and the
// errors of their aggregates, FOR columns, IN items and groups.
#include "builder_test_support.h"

#include "VAZAziruz/AETree/AETreeLog.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AEPivot.h"
#include "VAZAziruz/AETree/Relational/AEUnpivot.h"

namespace BuilderTest {
namespace {

class PivotClauses : public TreeBuilder
{
protected:
    // The first PIVOT or UNPIVOT node of the statement, or null.
    static AENamedRelationalExpr* FindClause(AEStatement* in_statement)
    {
        AETreeWalker walker(in_statement);
        while (walker.HasMore())
        {
            AENode* node = walker.GetNext();
            if ((AE_NT_RX_PIVOT == node->GetNodeType()) || (AE_NT_RX_UNPIVOT == node->GetNodeType()))
            {
                return node->GetAsRelationalExpr()->GetAsNamedRelationalExpr();
            }
        }
        return nullptr;
    }

    // The correlation name and output columns of the text's PIVOT or
    // UNPIVOT, as "p: k x_s y_s".
    std::string ColumnsOf(const std::string& in_sql)
    {
        AutoPtr<AEStatement> statement(Build(in_sql));
        if (statement.IsNull())
        {
            return std::string();
        }
        AENamedRelationalExpr* clause = FindClause(statement.Get());
        if (nullptr == clause)
        {
            ADD_FAILURE() << in_sql << ": no PIVOT or UNPIVOT";
            return std::string();
        }
        std::string text = clause->GetCorName().GetAsUTF8() + ":";
        for (tolva_uint16 i = 0; i < clause->GetColumnCount(); ++i)
        {
            tolva_wstring name;
            clause->GetColumn(i)->GetName(name);
            text += " " + name.GetAsUTF8();
        }
        return text;
    }
};

// A derived table with a third column k gives the pivot a grouping column.
const char* const s_withK = "(SELECT a, b, a + 1 AS k FROM t) AS d";

TEST_F(PivotClauses, PivotOutputColumns)
{
    struct Case
    {
        std::string m_from;
        const char* m_columns;
    };
    for (const Case& c : std::vector<Case>{
             // Every operand column is aggregated or turned: measures only.
             {"t PIVOT (SUM(a) FOR b IN ('x', 'y')) AS p", "p: x y"},
             // Item alias or value, then "_" and the aggregate alias.
             {"t PIVOT (SUM(a) AS s, COUNT(*) AS c FOR b IN ('x', 'y' AS yy)) AS p", "p: x_s yy_s x_c yy_c"},
             // Columns neither aggregated nor turned group, ahead of the measures.
             {std::string(s_withK) + " PIVOT (SUM(a) FOR b IN ('x', 'y')) AS p", "p: k x y"},
             {std::string(s_withK) + " PIVOT (MAX(a) AS m, COUNT(*) AS n FOR b IN ('x' AS one)) AS p", "p: k one_m one_n"},
             // A column name list renames them in order.
             {std::string(s_withK) + " PIVOT (SUM(a) AS s, COUNT(*) AS c FOR b IN ('x', 'y' AS yy)) AS p (k2, w1, w2, w3, w4)",
              "p: k2 w1 w2 w3 w4"},
             {"t PIVOT (SUM(a) FOR b IN ('x', 'y')) AS p (k1, k2)", "p: k1 k2"},
             // DISTINCT inside the aggregate is its own affair.
             {"t PIVOT (COUNT(DISTINCT a) FOR b IN ('x')) AS p", "p: x"},
             // A joined table as the source: the left table's columns, then
             // the right's, each named as in its table.
             {"(t JOIN u ON t.a = u.a) PIVOT (SUM(c) FOR b IN ('x')) AS p", "p: a a x"},
             {"t JOIN u ON t.a = u.a PIVOT (SUM(u.c) FOR t.b IN ('x')) AS p", "p: a a x"},
         })
    {
        EXPECT_EQ(c.m_columns, ColumnsOf("SELECT * FROM " + c.m_from)) << c.m_from;
    }
}

TEST_F(PivotClauses, TheQuerySeesThePivotByItsNameAlone)
{
    EXPECT_EQ(Lines({"AEQuery",
                     "    AEProject",
                     "        AEPivot: p",
                     "            AETable: db.t",
                     "            AEValueList",
                     "                AERename: s",
                     "                    AEAggrFunction: SUM ALL",
                     "                        AEColumn: \"db\".\"t\".\"a\"",
                     "            AEValueList",
                     "                AEColumn: \"db\".\"t\".\"b\"",
                     "            AEPivotColumnList",
                     "                AEPivotColumn: xx",
                     "                    AEValueList",
                     "                        AELiteral: x; Character String Literal",
                     "        AEValueList",
                     "            AEColumn: \"p\".\"xx_s\""}),
              TreeOf("SELECT p.xx_s FROM t PIVOT (SUM(a) AS s FOR b IN ('x' AS xx)) AS p"));

    // The operand's name is gone from the query.
    BuildError error = ErrorOf("SELECT t.a FROM t PIVOT (SUM(a) FOR b IN ('x')) AS p");
    EXPECT_EQ("MultiPartColNameNotBound", error.m_key);
    EXPECT_EQ(std::vector<std::string>{"t.a"}, error.m_parameters);
}

TEST_F(PivotClauses, WithoutACorrelationNameOneIsGenerated)
{
    for (const char* sql : {"SELECT * FROM t PIVOT (SUM(a) FOR b IN ('x'))",
                            "SELECT * FROM u UNPIVOT (m FOR q IN (a, c))"})
    {
        AutoPtr<AEStatement> statement(Build(sql));
        ASSERT_FALSE(statement.IsNull()) << sql;
        AENamedRelationalExpr* clause = FindClause(statement.Get());
        ASSERT_NE(nullptr, clause) << sql;
        const std::string name = clause->GetCorName().GetAsUTF8();
        ASSERT_EQ(30u, name.size()) << sql;
        EXPECT_TRUE(('A' <= name[0]) && (name[0] <= 'Z')) << name;
        for (char ch : name)
        {
            EXPECT_TRUE((('A' <= ch) && (ch <= 'Z')) || (('0' <= ch) && (ch <= '9'))) << name;
        }
        // The select list reads the columns through it.
        EXPECT_NE(std::string::npos, AETreeLog::DumpToString(statement.Get()).GetAsUTF8().find("AEColumn: \"" + name + "\"."))
            << sql;
    }
}

TEST_F(PivotClauses, PivotErrors)
{
    struct Case
    {
        std::string m_from;
        const char* m_key;
        std::vector<std::string> m_parameters;
    };
    for (const Case& c : std::vector<Case>{
             // The aggregate must be a bare aggregate call.
             {"t PIVOT (SUM(a) * 2 FOR b IN ('x')) AS p", "PivotItemNotAggrFunction", {}},
             {"t PIVOT (- MIN(a) FOR b IN ('x')) AS p", "PivotItemNotAggrFunction", {}},
             {"t PIVOT (a FOR b IN ('x')) AS p", "PivotItemNotAggrFunction", {}},
             // Two aggregates need their aliases.
             {"t PIVOT (SUM(a), COUNT(*) FOR b IN ('x')) AS p", "AggrFunctionAliasInPivot", {}},
             {"t PIVOT (SUM(a) FOR b IN ('x', 'x')) AS p", "DuplicatedColumnName", {"x", "p"}},
             {"t PIVOT (SUM(a) FOR b IN ('x', 'y')) AS p (k1)", "CorrelationSpecInvalidNumColumns", {"p", "2", "1"}},
             {"t PIVOT (SUM(a) FOR b IN ('x', 'y')) AS p (k1, k2, k3)", "CorrelationSpecInvalidNumColumns",
              {"p", "2", "3"}},
             {"t PIVOT (SUM(zz) FOR b IN ('x')) AS p", "ColumnNotFound", {"zz"}},
             {"t PIVOT (SUM(a) FOR zz IN ('x')) AS p", "ColumnNotFound", {"zz"}},
             // A delimited identifier holds at least one character.
             {"t PIVOT (SUM(a) FOR b IN ('x' AS \"\")) AS p", "ParsingFailure", {}},
         })
    {
        const BuildError error = ErrorOf("SELECT * FROM " + c.m_from);
        EXPECT_EQ(c.m_key, error.m_key) << c.m_from;
        if (!c.m_parameters.empty())
        {
            EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_from;
        }
    }
}

// A FOR column must be the operand's own: one of the enclosing query would
// turn rows by a value that does not vary within them.
TEST_F(PivotClauses, AForColumnOfTheEnclosingQueryIsRefused)
{
    const BuildError error =
        ErrorOf("SELECT * FROM u WHERE EXISTS (SELECT * FROM t PIVOT (SUM(a) FOR u.c IN (1, 2)) AS p)");
    EXPECT_EQ("ColumnNotFound", error.m_key);
    ASSERT_EQ(1u, error.m_parameters.size());
    EXPECT_NE(std::string::npos, error.m_parameters[0].find("u.c")) << error.m_parameters[0];
}

TEST_F(PivotClauses, UnpivotOutputColumnsAndNullsOption)
{
    struct Case
    {
        const char* m_from;
        const char* m_columns;
        bool m_includeNulls;
    };
    for (const Case& c : std::vector<Case>{
             {"u UNPIVOT (m FOR q IN (a, c)) AS v", "v: m q", false},
             {"u UNPIVOT EXCLUDE NULLS (m FOR q IN (a, c)) AS v", "v: m q", false},
             {"u UNPIVOT INCLUDE NULLS (m FOR q IN (a AS 'one', c AS 'two')) AS v", "v: m q", true},
             // Operand columns outside the groups come first, by their names.
             {"(SELECT a, c, a + 1 AS k FROM u) AS d UNPIVOT (m FOR q IN (a, c)) AS v", "v: k m q", false},
             {"(SELECT a, c, a + 1 AS k FROM u) AS d UNPIVOT (m FOR q IN (d.a, c)) AS v", "v: k m q", false},
             // A joined table as the source, its columns named as in their tables.
             {"(t CROSS JOIN u) UNPIVOT (m FOR q IN (c)) AS v", "v: a b a m q", false},
             {"t JOIN u ON t.a = u.a UNPIVOT INCLUDE NULLS (m FOR q IN (u.a, t.a)) AS v", "v: b c m q", true},
         })
    {
        const std::string sql = std::string("SELECT * FROM ") + c.m_from;
        EXPECT_EQ(c.m_columns, ColumnsOf(sql)) << c.m_from;
        AutoPtr<AEStatement> statement(Build(sql));
        ASSERT_FALSE(statement.IsNull()) << c.m_from;
        AENamedRelationalExpr* clause = FindClause(statement.Get());
        ASSERT_NE(nullptr, clause);
        EXPECT_EQ(c.m_includeNulls, static_cast<AEUnpivot*>(clause)->IncludeNulls()) << c.m_from;
    }
}

TEST_F(PivotClauses, UnpivotErrors)
{
    struct Case
    {
        const char* m_sql;
        const char* m_key;
        std::vector<std::string> m_parameters;
    };
    for (const Case& c : std::vector<Case>{
             {"SELECT * FROM u UNPIVOT (m FOR q IN (a, zz)) AS v", "ColumnNotFound", {"zz"}},
             // A group column of the enclosing query is no column of the operand.
             {"SELECT * FROM t WHERE EXISTS (SELECT * FROM u UNPIVOT (m FOR q IN (t.a, c)) AS v)",
              "ColumnNotReferToUnpivotOperand", {"a"}},
             // The operand's name is gone from the query.
             {"SELECT u.a FROM u UNPIVOT (m FOR q IN (a, c)) AS v", "MultiPartColNameNotBound", {"u.a"}},
             // A label is one value for every row: it reads no column of the
             // operand nor of an enclosing query, not even inside a sub-query.
             {"SELECT * FROM u UNPIVOT (m FOR q IN (a AS a, c)) AS v", "UnpivotLabelNotConstant", {"a", "a"}},
             {"SELECT * FROM u UNPIVOT (m FOR q IN (a, c AS a + 1)) AS v", "UnpivotLabelNotConstant", {"c", "a"}},
             {"SELECT * FROM t WHERE EXISTS (SELECT * FROM u UNPIVOT (m FOR q IN (a AS (SELECT t.a), c)) AS v)",
              "UnpivotLabelNotConstant", {"a", "a"}},
             // Nor does it aggregate: it has no rows of its own.
             {"SELECT * FROM u UNPIVOT (m FOR q IN (a AS COUNT(*), c AS MAX(1))) AS v",
              "AggrFunctionNotInSelListOrHaving", {}},
         })
    {
        const BuildError error = ErrorOf(c.m_sql);
        EXPECT_EQ(c.m_key, error.m_key) << c.m_sql;
        EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
    }
}

} // namespace
} // namespace BuilderTest
