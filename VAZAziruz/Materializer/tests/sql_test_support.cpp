/*
 * Helpers for tests that start from SQL text. Two kinds of object set an engine setting on
 * construction and write an empty value on destruction. The rest turns a text into an algebraic
 * tree, materializes it and renders the memory scopes of the resulting query as a bracketed
 * string, so that a test can compare the nesting with one literal.
 */
#include "sql_test_support.h"

#include "VAZAziruz/AEBuilder/AEAetBuilder.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/DSIExt/DSIExtParserConnection.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryManager.h"
#include "VAZAziruz/ETree/MemManager/MemScopeManager.h"
#include "VAZAziruz/ETree/Statement/ETQuery.h"
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"
#include "VAZAziruz/Parser/PSChainBalancer.h"
#include "VAZAziruz/Parser/PSParser.h"
#include "VAZAziruz/Parser/PSRootParseNode.h"

#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include <algorithm>

namespace MaterializerTest {

Rows SortedRows(Rows in_rows)
{
    // Cells compare as text, column by column, so "10" sorts before "2"; expected rows must go
    // through the same sort.
    std::sort(in_rows.begin(), in_rows.end());
    return in_rows;
}

AggregationAlgorithmSetting::AggregationAlgorithmSetting(const std::string& in_value)
{
    Tolva::Support::TolvaSettingReader::SetSetting("EngineAggregationAlgorithm", in_value, true);
}

AggregationAlgorithmSetting::~AggregationAlgorithmSetting()
{
    Tolva::Support::TolvaSettingReader::SetSetting("EngineAggregationAlgorithm", "", true);
}

JoinAlgorithmSetting::JoinAlgorithmSetting(const std::string& in_value)
{
    Tolva::Support::TolvaSettingReader::SetSetting("EngineJoinAlgorithm", in_value, true);
}

JoinAlgorithmSetting::~JoinAlgorithmSetting()
{
    Tolva::Support::TolvaSettingReader::SetSetting("EngineJoinAlgorithm", "", true);
}

namespace {

std::string ScopeShape(const MemScopeManager& in_scope)
{
    // Depth first, children in index order: a root with two leaf scopes gives "(()())".
    std::string shape = "(";
    for (size_t i = 0; i < in_scope.GetChildCount(); ++i)
    {
        shape += ScopeShape(*in_scope.GetChild(i));
    }
    return shape + ")";
}

// Each scope as its own consumers' count, its sub-scopes after it in brackets.
std::string ConsumerShape(const MemScopeManager& in_scope)
{
    // A scope's count is taken to include its sub-scopes' consumers, so theirs are subtracted: 5
    // with children of 2 and 1 gives "[2[2][1]]".
    size_t own = in_scope.GetNumConsumer();
    std::string children;
    for (size_t i = 0; i < in_scope.GetChildCount(); ++i)
    {
        own -= in_scope.GetChild(i)->GetNumConsumer();
        children += ConsumerShape(*in_scope.GetChild(i));
    }
    return "[" + std::to_string(own) + children + "]";
}

} // namespace

AutoPtr<AEStatement> SqlObjects::Build(const std::string& in_sql)
{
    DSIExtParserConnection connection(*m_objects.m_objects.m_connection);
    AutoPtr<PSRootParseNode> root(PSParser().Parse(&connection, tolva_wstring::CreateFromUTF8(in_sql), false));
    // EXPECT does not end the test, so the null root still has to be returned as a null statement.
    EXPECT_FALSE(root.IsNull()) << in_sql;
    if (root.IsNull())
    {
        return AutoPtr<AEStatement>();
    }
    // The context belongs to the engine and outlives this call, so parameters of an earlier
    // statement are dropped before building.
    m_objects.m_engine->GetContext()->ClearParameters();
    PSChainBalancer::Balance(root->GetRootNode());
    return AEAetBuilder::Build(root->GetRootNode(), m_objects.m_engine.Get());
}

std::string SqlObjects::MemoryScopes(const std::string& in_sql, bool in_consumers)
{
    AutoPtr<AEStatement> statement = Build(in_sql);
    if (statement.IsNull())
    {
        return std::string();
    }
    ETTolvaMaterializer materializer(&m_objects.Context());
    AutoPtr<ETStatement> tree = materializer.Materialize(statement.Get());
    ETQuery* query = dynamic_cast<ETQuery*>(tree.Get());
    // A statement that is no query fails here, then yields "none", as does a query without a root
    // scope.
    EXPECT_NE(nullptr, query) << in_sql;
    MemScopeManager* root = (nullptr == query) ? nullptr : query->GetMemoryManager()->GetRootScope();
    if (nullptr == root)
    {
        return std::string("none");
    }
    return in_consumers ? ConsumerShape(*root) : ScopeShape(*root);
}

} // namespace MaterializerTest
