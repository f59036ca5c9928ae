// The statement kinds: what builds, what the engine refuses as not
// supported yet, what is refused outright; and the data engine's prepare,
// which now resolves the names of a query before it stops at execution.
#include "builder_test_support.h"

#include "VAZAziruz/AEBuilder/AEAetBuilder.h"
#include "VAZAziruz/AETree/Relational/AETable.h"

namespace BuilderTest {
namespace {

class Statements : public TreeBuilder
{
};

// The kinds the grammar reads and the engine does not run: an optional
// feature not implemented (HYC00), named in the message.
TEST_F(Statements, RefusedKindsAreNotSupported)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"ALTER TABLE t ADD COLUMN x INTEGER", "ALTER TABLE"},
        {"CREATE VIEW v AS SELECT a FROM t", "CREATE VIEW"},
        {"DROP VIEW v CASCADE", "DROP VIEW"},
        {"GRANT SELECT ON TABLE t TO u", "GRANT"},
        {"REVOKE GRANT OPTION FOR ALL PRIVILEGES ON t FROM u RESTRICT", "REVOKE"},
        {"SET SCHEMA 'x'", "SET SCHEMA"},
        {"SET CATALOG 'x'", "SET CATALOG"},
    };
    for (const auto& c : cases)
    {
        const BuildError error = ErrorOf(c.first);
        EXPECT_EQ("StatementNotSupported", error.m_key) << c.first;
        EXPECT_EQ(std::vector<std::string>{c.second}, error.m_parameters) << c.first;
        EXPECT_EQ("HYC00", error.m_state) << c.first;
    }
    EXPECT_TRUE(m_engine->m_requests.empty()) << "nothing is opened for a refused statement";
}

// Names the query resolves before its later clauses report their own errors.
TEST_F(Statements, NamesResolveBeforeLaterClauses)
{
    EXPECT_EQ("ColumnNotFound", ErrorOf("SELECT z FROM t ORDER BY a").m_key);
    EXPECT_EQ("TableOrViewNotFound", ErrorOf("SELECT a FROM missing GROUP BY a").m_key);
}

// Aggregates are built and checked where they stand.
TEST_F(Statements, AggregatesOutOfPlace)
{
    struct AggregateCase
    {
        const char* m_sql;
        const char* m_key;
        std::vector<std::string> m_parameters;
    };
    const std::vector<AggregateCase> cases = {
        {"SELECT a FROM t WHERE SUM(a) > 1", "AggrFunctionInWhere", {}},
        // COUNT(*) has no argument to tell its scope: it is the query's own.
        {"SELECT a FROM t WHERE COUNT(*) > 1", "AggrFunctionInWhere", {}},
        {"SELECT a FROM t WHERE a = 1 OR NOT (COUNT(*) = 2)", "AggrFunctionInWhere", {}},
        {"SELECT t.a FROM t JOIN u ON COUNT(*) > 0", "AggrFunctionInOn", {}},
        {"SELECT SUM(SUM(a)) FROM t", "NestedAggrFunctionNotAllowed", {}},
        {"SELECT MAX(a + 1) - COUNT(*), b FROM t", "NonGroupingColInSelList", {"db..t.b"}},
        {"SELECT SUM(b) FROM t", "InvalidOperandTypeForSetFn", {"SQL_VARCHAR", "SUM"}},
        // HAVING makes the query one group, which a bare column is not.
        {"SELECT a FROM t HAVING COUNT(*) > 1", "NonGroupingColInSelList", {"db..t.a"}},
    };
    for (const AggregateCase& c : cases)
    {
        const BuildError error = ErrorOf(c.m_sql);
        EXPECT_EQ(c.m_key, error.m_key) << c.m_sql;
        EXPECT_EQ(c.m_parameters, error.m_parameters) << c.m_sql;
    }
}

TEST_F(Statements, WithClauseRefusals)
{
    EXPECT_EQ("RecursiveWithClauseNotSupported",
              ErrorOf("WITH RECURSIVE c AS (SELECT a FROM t) SELECT a FROM c").m_key);
    EXPECT_EQ("CteNameNotUniqueWithinWithClause",
              ErrorOf("WITH c AS (SELECT a FROM t), c AS (SELECT a FROM u) SELECT a FROM c").m_key);
    EXPECT_EQ("CorrelationSpecInvalidNumColumns", ErrorOf("WITH c (p, q) AS (SELECT a FROM t) SELECT p FROM c").m_key);
    EXPECT_EQ("TableValueConstructorRowsInconsistentCardinality", ErrorOf("VALUES (1, 2), (3)").m_key);
    // A definition cannot read itself: the name is looked up as a table.
    EXPECT_EQ("TableOrViewNotFound", ErrorOf("WITH c AS (SELECT a FROM c) SELECT a FROM c").m_key);
}

TEST_F(Statements, TheEntryRefusesNullArguments)
{
    EXPECT_EQ("InvalidArgument", [&] {
        try
        {
            AEAetBuilder::Build(nullptr, m_engine.Get());
        }
        catch (const ErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsUTF8();
        }
        return std::string("none");
    }());
}

// Prepare parses, builds and makes the statement's executor; the parameters
// of a failed prepare are forgotten, those of a prepared one described.
TEST_F(Statements, PrepareResolvesNamesAndDescribesParameters)
{
    struct PrepareCase
    {
        const char* m_sql;
        const char* m_key;
        const char* m_state;
    };
    const std::vector<PrepareCase> cases = {
        {"SELECT a FROM missing_table", "TableOrViewNotFound", "42S02"},
        {"SELECT nosuch FROM t", "ColumnNotFound", "42S22"},
        {"SELECT a FROM t WHERE a = ?", "", ""},
        {"SELEC a FROM t", "ParsingFailure", "42000"},
    };
    for (const PrepareCase& c : cases)
    {
        std::string key;
        std::string state;
        try
        {
            AutoPtr<IQueryExecutor> executor(m_engine->Prepare(tolva_wstring::CreateFromUTF8(c.m_sql)));
            EXPECT_EQ(1, executor->GetNumParams()) << c.m_sql;
            EXPECT_EQ(1u, m_engine->GetContext()->GetParameters().size()) << c.m_sql;
            continue;
        }
        catch (const ErrorException& e)
        {
            key = e.GetMessageKeyOrText().GetAsUTF8();
            state = SQLState::GetSQLStateText(e.GetStateKey());
        }
        EXPECT_EQ(c.m_key, key) << c.m_sql;
        EXPECT_EQ(c.m_state, state) << c.m_sql;
        EXPECT_TRUE(m_engine->GetContext()->GetParameters().empty()) << c.m_sql;
    }
}

// What the data engine's context reports of a statement: the tables and
// named relations something reads, in walking order, each once however
// often it is asked; a relation nothing reads is left out.
TEST_F(Statements, TheContextReportsTheRelationsThatAreRead)
{
    struct Case
    {
        const char* m_sql;
        std::vector<std::string> m_tables;
        std::vector<std::string> m_relations;
    };
    for (const Case& c : std::vector<Case>{
             {"SELECT t.a FROM t, u", {"AETable: db.t"}, {"AETable: db.t"}},
             {"SELECT 1 FROM t", {}, {}},
             {"SELECT x.c, t.b FROM t, u AS x", {"AETable: db.t", "AETable: x"}, {"AETable: db.t", "AETable: x"}},
             {"SELECT d.a FROM (SELECT a FROM t) AS d, u", {"AETable: db.t"}, {"AESubQuery: d", "AETable: db.t"}},
         })
    {
        AutoPtr<AEStatement> statement(Build(c.m_sql));
        ASSERT_FALSE(statement.IsNull()) << c.m_sql;
        DSIExtDataEngineContext* context = m_engine->GetContext();
        for (int round = 0; round < 2; ++round)
        {
            std::vector<std::string> tables;
            for (AETable* table : context->GetReferencedTables(statement.Get()))
            {
                tables.push_back(table->GetLogString().GetAsUTF8());
            }
            std::vector<std::string> relations;
            for (AENamedRelationalExpr* relation : context->GetReferencedNamedRelations(statement.Get()))
            {
                relations.push_back(relation->GetLogString().GetAsUTF8());
            }
            EXPECT_EQ(c.m_tables, tables) << c.m_sql;
            EXPECT_EQ(c.m_relations, relations) << c.m_sql;
        }
    }
}

} // namespace
} // namespace BuilderTest
