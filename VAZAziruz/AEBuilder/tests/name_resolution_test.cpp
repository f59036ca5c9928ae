// Name resolution: the errors of table and column names with their
// parameters and SQLSTATEs, the identifier rules of the connection, and
// the query scopes that resolve columns outwards and mark correlation.
#include "builder_test_support.h"

#include "VAZAziruz/AEBuilder/AEQColumnName.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/Relational/AESubQuery.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEColumnInfo.h"
#include "VAZAziruz/AETree/Value/AEValueSubQuery.h"
#include "VAZAziruz/AETree/AETreeWalker.h"

namespace BuilderTest {
namespace {

struct ErrorCase
{
    const char* m_sql;
    const char* m_key;
    std::vector<std::string> m_parameters;
    const char* m_state;
};

class NameResolution : public TreeBuilder
{
protected:
    void Expect(const std::vector<ErrorCase>& in_cases)
    {
        for (const ErrorCase& c : in_cases)
        {
            const BuildError error = ErrorOf(c.m_sql);
            EXPECT_EQ(c.m_key, error.m_key) << c.m_sql;
            EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
            EXPECT_EQ(c.m_state, error.m_state) << c.m_sql;
        }
    }
};

TEST_F(NameResolution, TablesThatDoNotOpen)
{
    Expect({
        {"SELECT a FROM missing", "TableOrViewNotFound", {"missing"}, "42S02"},
        // As written, each part behind the connection's separator ("."),
        // an absent catalog left empty.
        {"SELECT a FROM db.missing", "TableOrViewNotFound", {".db.missing"}, "42S02"},
        {"SELECT a FROM other.t", "TableOrViewNotFound", {".other.t"}, "42S02"},
        {"SELECT x.a FROM (SELECT a FROM missing) x", "TableOrViewNotFound", {"missing"}, "42S02"},
        // The data store has no schemas: a three-part name is refused.
        {"SELECT a FROM db.s.t", "SchemaNotSupported", {}, "HYC00"},
    });
    EXPECT_EQ(std::vector<std::string>({"db||missing"}), [&] {
        m_engine->m_requests.clear();
        ErrorOf("SELECT a FROM db.missing");
        return m_engine->m_requests;
    }()) << "the schema part names the catalog to open";
}

TEST_F(NameResolution, ColumnsThatResolveToNothingOrToMore)
{
    Expect({
        {"SELECT z FROM t", "ColumnNotFound", {"z"}, "42S22"},
        {"SELECT a FROM t WHERE z = 1", "ColumnNotFound", {"z"}, "42S22"},
        {"SELECT t.z FROM t", "MultiPartColNameNotBound", {"t.z"}, "42S22"},
        {"SELECT v.a FROM t", "MultiPartColNameNotBound", {"v.a"}, "42S22"},
        // The qualifier names t, which lacks c, although u has it.
        {"SELECT t.c FROM t, u", "MultiPartColNameNotBound", {"t.c"}, "42S22"},
        // A correlation name hides the table's own name.
        {"SELECT t.a FROM t AS x", "MultiPartColNameNotBound", {"t.a"}, "42S22"},
        {"SELECT a FROM t, u", "NonUniqueColRef", {"a"}, "42000"},
        {"SELECT a FROM t AS x, t AS y", "NonUniqueColRef", {"a"}, "42000"},
        {"SELECT * FROM t WHERE a = 1 AND c = 2", "ColumnNotFound", {"c"}, "42S22"},
        {"SELECT v.* FROM t", "InvalidColumnPrefix", {"v"}, "42000"},
        {"SELECT t.* FROM t AS x", "InvalidColumnPrefix", {"t"}, "42000"},
        // Without FROM a star stands for no column: an error of the query,
        // not of the engine.
        {"SELECT *", "ColumnNotFound", {"*"}, "42S22"},
        {"SELECT db.v.* FROM t", "InvalidColumnPrefix", {"db..v"}, "42000"},
        // The sibling FROM items of a derived table are not its scope.
        {"SELECT a FROM t, (SELECT c FROM u WHERE c = b) x", "ColumnNotFound", {"b"}, "42S22"},
    });
}

TEST_F(NameResolution, NamesOfOneFromClauseAreUnique)
{
    Expect({
        {"SELECT a FROM t, t", "TableOrCorNameNotUnique", {"t"}, "42000"},
        {"SELECT x.a FROM t AS x, u AS X", "TableOrCorNameNotUnique", {"X"}, "42000"},
        {"SELECT x.a FROM t AS x, (SELECT c FROM u) AS x", "TableOrCorNameNotUnique", {"x"}, "42000"},
        {"SELECT p FROM t AS x (p)", "CorrelationSpecInvalidNumColumns", {"x", "2", "1"}, "42000"},
        {"SELECT p FROM (SELECT a FROM t) AS x (p, q)", "CorrelationSpecInvalidNumColumns", {"x", "1", "2"},
         "42000"},
    });
    EXPECT_FALSE(TreeOf("SELECT x.a, y.a FROM t AS x, t AS y").empty());
}

TEST_F(NameResolution, IdentifierRulesOfTheConnection)
{
    struct RuleCase
    {
        tolva_uint16 m_identifierCase;
        tolva_uint16 m_quotedCase;
        const char* m_sql;
        const char* m_key;
    };
    // The connection gives both rules alike (upper, lower) or each case
    // keeping (sensitive or mixed); SQL_IC_SENSITIVE alone compares exactly,
    // each rule on its own.
    const std::vector<RuleCase> cases = {
        {SQL_IC_SENSITIVE, SQL_IC_MIXED, "SELECT A FROM t", "ColumnNotFound"},
        {SQL_IC_SENSITIVE, SQL_IC_MIXED, "SELECT \"A\" FROM t", ""},
        {SQL_IC_MIXED, SQL_IC_SENSITIVE, "SELECT A FROM t", ""},
        {SQL_IC_MIXED, SQL_IC_SENSITIVE, "SELECT \"A\" FROM t", "ColumnNotFound"},
        {SQL_IC_SENSITIVE, SQL_IC_SENSITIVE, "SELECT X.a FROM t AS x", "MultiPartColNameNotBound"},
        {SQL_IC_UPPER, SQL_IC_UPPER, "SELECT X.a FROM t AS x", ""},
        {SQL_IC_LOWER, SQL_IC_LOWER, "SELECT \"A\" FROM T", ""},
        // A case-sensitive rule for quoted names makes FROM names exact.
        {SQL_IC_MIXED, SQL_IC_SENSITIVE, "SELECT x.a FROM t AS x, u AS X", "NonUniqueColRef"},
        {SQL_IC_MIXED, SQL_IC_MIXED, "SELECT x.a FROM t AS x, u AS X", "TableOrCorNameNotUnique"},
    };
    for (const RuleCase& c : cases)
    {
        SetIdentifierCases(c.m_identifierCase, c.m_quotedCase);
        RenewEngine();
        if (0 == *c.m_key)
        {
            EXPECT_FALSE(TreeOf(c.m_sql).empty()) << c.m_sql;
        }
        else
        {
            EXPECT_EQ(c.m_key, ErrorOf(c.m_sql).m_key) << c.m_sql << " " << c.m_identifierCase << "/"
                                                      << c.m_quotedCase;
        }
    }
}

// Scopes resolve a name from the innermost outwards; the scopes crossed are
// correlated and the column is an outer reference.
class QueryScopes : public TreeBuilder
{
protected:
    QueryScopes()
    {
        m_outer = AEQueryScope::CreateQueryScope(*m_engine);
        m_middle = AEQueryScope::CreateQueryScope(m_outer);
        m_inner = AEQueryScope::CreateQueryScope(m_middle);
        for (AEQueryScope* scope : {m_outer.Get(), m_middle.Get(), m_inner.Get()})
        {
            scope->SetCurrentClause(AE_QS_WHERE);
        }
        m_outer->AddTableSymbol(Table(m_outerTable, "t"));
        m_inner->AddTableSymbol(Table(m_innerTable, "u"));
    }

    AENamedRelationalExpr* Table(AutoPtr<AETable>& out_table, const std::string& in_name)
    {
        out_table = new AETable(m_engine->OpenTable(tolva_wstring(), tolva_wstring(),
                                                    tolva_wstring::CreateFromUTF8(in_name), TABLE_OPEN_READ_ONLY));
        return out_table.Get();
    }

    static AEQColumnName Name(const std::string& in_table, const std::string& in_column)
    {
        AEQColumnName name;
        name.m_table = tolva_wstring::CreateFromUTF8(in_table);
        name.m_column = tolva_wstring::CreateFromUTF8(in_column);
        return name;
    }

    AutoPtr<AETable> m_outerTable;
    AutoPtr<AETable> m_innerTable;
    SharedPtr<AEQueryScope> m_outer;
    SharedPtr<AEQueryScope> m_middle;
    SharedPtr<AEQueryScope> m_inner;
};

TEST_F(QueryScopes, AnOuterReferenceMarksEveryScopeCrossed)
{
    AEColumnInfo own;
    m_inner->ResolveColumn(Name("", "c"), own);
    EXPECT_FALSE(own.IsOuterRef());
    EXPECT_EQ(m_inner.Get(), own.GetQueryScopeResolved());
    EXPECT_FALSE(m_inner->IsQueryCorrelated());

    AEColumnInfo outer;
    m_inner->ResolveColumn(Name("t", "b"), outer);
    EXPECT_TRUE(outer.IsOuterRef());
    EXPECT_EQ(m_outer.Get(), outer.GetQueryScopeResolved());
    EXPECT_EQ(m_outerTable.Get(), outer.GetNamedRelationalExpr());
    EXPECT_EQ(1, outer.GetColumnNumberInNamedRelationalExpr());
    EXPECT_TRUE(m_inner->IsQueryCorrelated());
    EXPECT_TRUE(m_middle->IsQueryCorrelated());
    EXPECT_FALSE(m_outer->IsQueryCorrelated());
    EXPECT_EQ("LogicError", [&] {
        try
        {
            m_inner->SetQueryCorrelated(false);
        }
        catch (const ErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsUTF8();
        }
        return std::string("none");
    }()) << "a correlated scope stays correlated";

    // The unqualified a is the inner u.a: the nearest scope wins.
    AEColumnInfo nearest;
    m_inner->ResolveColumn(Name("", "a"), nearest);
    EXPECT_EQ(m_innerTable.Get(), nearest.GetNamedRelationalExpr());
}

TEST_F(QueryScopes, WhereNamesStopResolving)
{
    struct StopCase
    {
        AEQSClauseType m_innerClause;
        AEQSClauseType m_outerClause;
        const char* m_key;
    };
    const std::vector<StopCase> cases = {
        // GROUP BY names never resolve outwards; a sub-query in GROUP BY may not.
        {AE_QS_GROUP_BY, AE_QS_WHERE, "ColumnNotFound"},
        {AE_QS_WHERE, AE_QS_GROUP_BY, "AggrFnAndSubQueryInGroupBy"},
        // While FROM is built no FROM item is visible yet.
        {AE_QS_FROM, AE_QS_WHERE, ""},
    };
    for (const StopCase& c : cases)
    {
        SharedPtr<AEQueryScope> outer(AEQueryScope::CreateQueryScope(*m_engine));
        SharedPtr<AEQueryScope> inner(AEQueryScope::CreateQueryScope(outer));
        AutoPtr<AETable> table;
        outer->AddTableSymbol(Table(table, "t"));
        outer->SetCurrentClause(c.m_outerClause);
        inner->SetCurrentClause(c.m_innerClause);
        AEColumnInfo info;
        std::string key;
        try
        {
            inner->ResolveColumn(Name("", "b"), info);
        }
        catch (const ErrorException& e)
        {
            key = e.GetMessageKeyOrText().GetAsUTF8();
        }
        EXPECT_EQ(c.m_key, key) << c.m_innerClause << " under " << c.m_outerClause;
    }
}

TEST_F(QueryScopes, GeneratedNamesAndColumnRuns)
{
    EXPECT_EQ("EXPR_1", m_inner->GetNextExprColumnName().GetAsUTF8());
    EXPECT_EQ("EXPR_2", m_inner->GetNextExprColumnName().GetAsUTF8());
    EXPECT_EQ("EXPR_1", m_middle->GetNextExprColumnName().GetAsUTF8()) << "each scope counts on its own";

    AutoPtr<AETable> second;
    m_outer->AddTableSymbol(Table(second, "u"));
    std::vector<std::string> columns;
    for (AEColumnIterator it = m_outer->GetColumns(); it.HasNext();)
    {
        AEColumnInfo info(it.Next());
        tolva_wstring table;
        info.GetNamedRelationalExpr()->GetTableName(table);
        columns.push_back(table.GetAsUTF8() + "." + std::to_string(info.GetColumnNumberInNamedRelationalExpr()));
        EXPECT_EQ(nullptr, info.GetQueryScopeResolved());
    }
    EXPECT_EQ(std::vector<std::string>({"t.0", "t.1", "u.0", "u.1"}), columns);
    EXPECT_EQ("InvalidArgument", [&] {
        try
        {
            m_middle->GetColumns();
        }
        catch (const ErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsUTF8();
        }
        return std::string("none");
    }()) << "a scope without tables has no run of columns";
}

} // namespace
} // namespace BuilderTest

namespace BuilderTest {
namespace {

struct CorrelationCase
{
    const char* m_sql;
    // Of each value sub-query and each sub-query under a predicate or in
    // FROM, in walk order, whether it is correlated.
    std::vector<bool> m_correlated;
    // The outer references, as table.column, in walk order.
    std::vector<std::string> m_outerReferences;
};

TEST_F(NameResolution, SubQueriesThatReadEnclosingQueriesAreCorrelated)
{
    const std::vector<CorrelationCase> cases = {
        {"SELECT a FROM t WHERE a = (SELECT u.a FROM u WHERE u.c = t.a)", {true}, {"t.a"}},
        {"SELECT a FROM t WHERE a = (SELECT u.a FROM u WHERE u.c = 1)", {false}, {}},
        // u.a is the sub-query's own a; the unqualified b is the outer t.b.
        {"SELECT a FROM t WHERE b = (SELECT b FROM u WHERE a = 1)", {true}, {"t.b"}},
        {"SELECT (SELECT u.c FROM u WHERE u.a = t.a) FROM t", {true}, {"t.a"}},
        // Every query between the reference and its table is correlated.
        {"SELECT a FROM t WHERE a = (SELECT u.a FROM u WHERE u.a = (SELECT t.b))", {true, true}, {"t.b"}},
        {"SELECT a FROM t WHERE a = (SELECT u.a FROM u WHERE u.a = (SELECT u.c))", {false, true}, {"u.c"}},
        // Under EXISTS, IN and quantified comparisons the enclosing table is
        // read by its own name or by a bare column name it alone has.
        {"SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE u.a = t.a)", {true}, {"t.a"}},
        {"SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE u.c = 1)", {false}, {}},
        {"SELECT a FROM t WHERE a IN (SELECT u.a FROM u WHERE u.c = t.a)", {true}, {"t.a"}},
        {"SELECT a FROM t WHERE a > ALL (SELECT c FROM u WHERE b = 'x')", {true}, {"t.b"}},
        {"SELECT a FROM t AS o WHERE EXISTS (SELECT * FROM t WHERE t.a = o.a)", {true}, {"o.a"}},
        // The nearer of two relations of one name is the one read.
        {"SELECT a FROM t WHERE EXISTS (SELECT * FROM t WHERE t.a = 1)", {false}, {}},
        // Two levels down, every sub-query between is correlated.
        {"SELECT a FROM t WHERE EXISTS (SELECT * FROM u WHERE u.a IN (SELECT c FROM u AS w WHERE w.a = t.a))",
         {true, true},
         {"t.a"}},
        // A derived table reads no enclosing row; a predicate over it may.
        {"SELECT d.a FROM (SELECT a FROM u) AS d WHERE EXISTS (SELECT * FROM t WHERE t.a = d.a)",
         {false, true},
         {"d.a"}},
    };
    for (const CorrelationCase& c : cases)
    {
        AutoPtr<AEStatement> statement(Build(c.m_sql));
        ASSERT_FALSE(statement.IsNull()) << c.m_sql;
        std::vector<bool> correlated;
        std::vector<std::string> outerReferences;
        for (AETreeWalker walker(statement.Get()); walker.HasMore();)
        {
            AENode* node = walker.GetNext();
            if (AE_NT_VX_VALUESUBQUERY == node->GetNodeType())
            {
                correlated.push_back(static_cast<AEValueSubQuery*>(node)->IsCorrelated());
            }
            else if (AE_NT_RX_SUBQUERY == node->GetNodeType())
            {
                correlated.push_back(static_cast<AESubQuery*>(node)->IsCorrelated());
            }
            else if ((AE_NT_VX_COLUMN == node->GetNodeType()) && node->GetAsValueExpr()->GetAsColumn()->IsOuterRef())
            {
                tolva_wstring table;
                tolva_wstring column;
                AEColumn* reference = node->GetAsValueExpr()->GetAsColumn();
                reference->GetNamedRelationalExpr()->GetTableName(table);
                reference->GetName(column);
                outerReferences.push_back(table.GetAsUTF8() + "." + column.GetAsUTF8());
            }
        }
        EXPECT_EQ(c.m_correlated, correlated) << c.m_sql;
        EXPECT_EQ(c.m_outerReferences, outerReferences) << c.m_sql;
    }
    // A select list that aggregates cannot also show a column of its own
    // query through a sub-query.
    const BuildError error = ErrorOf("SELECT COUNT(*), (SELECT u.c FROM u WHERE u.a = t.a) FROM t");
    EXPECT_EQ("NonGroupingColInSelList", error.m_key);
    EXPECT_EQ(std::vector<std::string>({"db..t.a"}), error.m_parameters);
    EXPECT_EQ("MultiExprsInSubQuery", ErrorOf("SELECT a FROM t WHERE a = (SELECT a, c FROM u)").m_key);
}

} // namespace
} // namespace BuilderTest
