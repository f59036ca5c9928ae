// Select lists: a star stands for the columns of the query's own FROM
// items in FROM order, a qualified star for those of the one it names; in a
// grouped query each expanded column reads its grouping column. A scalar
// sub-query may be a set operation of any kind.
#include "builder_test_support.h"

#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"
#include "VAZAziruz/AETree/Value/AEValueSubQuery.h"

namespace BuilderTest {
namespace {

class SelectLists : public TreeBuilder
{
protected:
    // Each item of the outermost select list as its log string.
    std::vector<std::string> ItemsOf(const std::string& in_sql)
    {
        std::vector<std::string> items;
        AutoPtr<AEStatement> statement(Build(in_sql));
        AEValueList* list = statement.IsNull() ? nullptr : ProjectionOf(statement.Get());
        for (size_t i = 0; (nullptr != list) && (i < list->GetChildCount()); ++i)
        {
            items.push_back(list->GetChild(i)->GetLogString().GetAsUTF8());
        }
        return items;
    }
};

const std::string T_A = "AEColumn: \"db\".\"t\".\"a\"";
const std::string T_B = "AEColumn: \"db\".\"t\".\"b\"";
const std::string U_A = "AEColumn: \"db\".\"u\".\"a\"";
const std::string U_C = "AEColumn: \"db\".\"u\".\"c\"";

TEST_F(SelectLists, StarsExpandInFromOrder)
{
    struct StarCase
    {
        const char* m_sql;
        std::vector<std::string> m_items;
    };
    const std::vector<StarCase> cases = {
        {"SELECT * FROM t, u", {T_A, T_B, U_A, U_C}},
        {"SELECT * FROM u JOIN t ON t.a = u.a", {U_A, U_C, T_A, T_B}},
        {"SELECT u.*, t.a FROM t, u", {U_A, U_C, T_A}},
        {"SELECT t.* FROM t, u", {T_A, T_B}},
        {"SELECT db.t.*, * FROM t", {T_A, T_B, T_A, T_B}},
        // Grouped: each column of the star reads its grouping column.
        {"SELECT * FROM t GROUP BY b, a", {"AEProxyColumn: db.t.a", "AEProxyColumn: db.t.b"}},
    };
    for (const StarCase& c : cases)
    {
        EXPECT_EQ(c.m_items, ItemsOf(c.m_sql)) << c.m_sql;
    }
    // A star in a sub-query stands for the sub-query's own columns.
    const std::string tree = TreeOf("SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE u.a = t.a)");
    const std::string subQuery = tree.substr(tree.find("AEExistsPredicate"));
    EXPECT_EQ(std::string::npos, subQuery.find(T_B)) << subQuery;
    EXPECT_EQ("NonGroupingColInSelList", ErrorOf("SELECT * FROM t GROUP BY a").m_key);
}

// A scalar sub-query headed by INTERSECT is built as one headed by UNION or
// EXCEPT is, correlated when it reads the enclosing query.
TEST_F(SelectLists, ScalarSubQueriesOfEverySetOperation)
{
    for (const char* operation : {"UNION", "UNION ALL", "EXCEPT", "EXCEPT ALL", "INTERSECT", "INTERSECT ALL"})
    {
        const std::string sql = std::string("SELECT (SELECT a FROM u ") + operation + " SELECT t.a) FROM t";
        AutoPtr<AEStatement> statement(Build(sql));
        ASSERT_FALSE(statement.IsNull()) << sql;
        const AEValueExpr* item = ProjectionOf(statement.Get())->GetNode(0)->GetAsUnaryValueExpr()->GetOperand();
        ASSERT_EQ(AE_NT_VX_VALUESUBQUERY, item->GetNodeType()) << sql;
        EXPECT_TRUE(static_cast<const AEValueSubQuery*>(item)->IsCorrelated()) << sql;
    }
    EXPECT_EQ("MultiExprsInSubQuery", ErrorOf("SELECT (SELECT a, c FROM u INTERSECT SELECT a, c FROM u) FROM t").m_key);
}

} // namespace
} // namespace BuilderTest
