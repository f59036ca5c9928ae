// Dynamic parameters: each marker is one parameter of the statement, in
// marker order, typed from where it stands; a marker whose expression is
// built twice (the tested value of BETWEEN) still counts once.
#include "builder_test_support.h"

#include "VAZAziruz/AETree/Statement/AEStatements.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"

#include <sqlext.h>

namespace BuilderTest {
namespace {

struct MarkerCase
{
    const char* m_sql;
    std::vector<std::pair<tolva_uint16, tolva_int16>> m_markers;
};

class Parameters : public TreeBuilder
{
protected:
    // Index and SQL type of each parameter the statement describes.
    std::vector<std::pair<tolva_uint16, tolva_int16>> MarkersOf(const std::string& in_sql, AutoPtr<AEStatement>& out_tree)
    {
        out_tree = Build(in_sql);
        std::vector<std::pair<tolva_uint16, tolva_int16>> markers;
        for (AEParameter* parameter : m_engine->GetContext()->GetNonDefaultParameters())
        {
            markers.emplace_back(parameter->GetIndex(), parameter->GetMetadata()->GetSqlType());
        }
        return markers;
    }
};

TEST_F(Parameters, CountedOnceEachAndTypedFromTheirPlace)
{
    const std::vector<MarkerCase> cases = {
        {"SELECT a FROM t WHERE a = ? AND b = ?", {{1, SQL_INTEGER}, {2, SQL_VARCHAR}}},
        {"SELECT a FROM t WHERE c = ?", {}},
        {"SELECT a FROM u WHERE c = ?", {{1, SQL_DOUBLE}}},
        {"SELECT a FROM t WHERE a BETWEEN ? AND ?", {{1, SQL_INTEGER}, {2, SQL_INTEGER}}},
        {"SELECT a FROM t WHERE ? BETWEEN a AND a", {{1, SQL_INTEGER}}},
        // Markers with nothing to take a type from (0: whatever type the
        // parameter node gives them).
        {"SELECT a FROM t WHERE ? BETWEEN ? AND ?", {{1, 0}, {2, 0}, {3, 0}}},
        {"SELECT a FROM t WHERE ? NOT BETWEEN a AND ?", {{1, SQL_INTEGER}, {2, SQL_INTEGER}}},
        {"SELECT a FROM t WHERE (?, ?) IS NOT NULL", {{1, 0}, {2, 0}}},
        // A VALUES list of several rows: a marker takes the type of its
        // column's first typed value, from any row (a marker once asked the
        // half-built union above its row and aborted the host). This
        // engine's small literals are SMALLINT, its texts wide.
        {"VALUES (1), (?)", {{1, SQL_SMALLINT}}},
        {"SELECT * FROM (VALUES (1), (?)) AS v(n)", {{1, SQL_SMALLINT}}},
        {"VALUES (?, ?), (2.5, 'x')", {{1, SQL_DECIMAL}, {2, SQL_WCHAR}}},
        {"VALUES (?), (?)", {{1, 0}, {2, 0}}},
    };
    for (const MarkerCase& c : cases)
    {
        if (c.m_markers.empty())
        {
            EXPECT_EQ("ColumnNotFound", ErrorOf(c.m_sql).m_key) << c.m_sql;
            EXPECT_TRUE(m_engine->GetContext()->GetParameters().empty()) << c.m_sql;
            continue;
        }
        AutoPtr<AEStatement> tree;
        std::vector<std::pair<tolva_uint16, tolva_int16>> markers(MarkersOf(c.m_sql, tree));
        ASSERT_EQ(c.m_markers.size(), markers.size()) << c.m_sql;
        for (size_t i = 0; i < markers.size(); ++i)
        {
            if (0 == c.m_markers[i].second)
            {
                markers[i].second = 0;
            }
        }
        EXPECT_EQ(c.m_markers, markers) << c.m_sql;
    }
}

// :name reads as a parameter, which the engine does not bind: wherever a
// value stands it is refused as not supported, naming the parameter.
TEST_F(Parameters, NamedParametersAreNotSupported)
{
    for (const char* sql : {"SELECT a FROM t WHERE a = 1 AND : p = 2", "SELECT :p FROM t", "SELECT a FROM t ORDER BY :p",
                            "SELECT MAX(:p) FROM t", "SELECT a FROM t WHERE b LIKE :p", "SELECT a FROM t GROUP BY :p",
                            "SELECT a FROM t WHERE a IN (1, :p)", "SELECT CASE WHEN a = 1 THEN :p END FROM t"})
    {
        const BuildError error = ErrorOf(sql);
        EXPECT_EQ("NamedParameterNotSupported", error.m_key) << sql;
        EXPECT_EQ(std::vector<std::string>{"p"}, error.m_parameters) << sql;
        EXPECT_EQ("HYC00", error.m_state) << sql;
    }
}

// What SQLNumParams asks of the prepared statement's executor.
TEST_F(Parameters, TheExecutorCountsTheStatementsMarkers)
{
    AutoPtr<AEStatement> tree;
    ASSERT_EQ(3u, MarkersOf("SELECT a FROM t WHERE ? BETWEEN ? AND ? AND b = 'x'", tree).size());
    AutoPtr<AEStatements> statements(new AEStatements());
    statements->AddStatement(tree);
    DSIExtQueryExecutor executor(statements, SharedPtr<DSIExtDataEngineContext>(m_engine->GetContext()), nullptr);
    EXPECT_EQ(3, executor.GetNumParams());
}

} // namespace
} // namespace BuilderTest
