// The factory of a query.
#include "VAZAziruz/ETree/ETResultSetFactory.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/IResults.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEOptimizer/AETolvaOptimizer.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETTreeLog.h"
#include "VAZAziruz/ETree/Statement/ETQuery.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_RESULT_SET_FACTORY_UNIT = "ETree/ETResultSetFactory";

} // namespace

ETResultSetFactory::ETResultSetFactory(AEQuery& in_query, DSIExtExecutorContext& in_context,
                                       bool in_coalesceRowCounts, bool in_coalesceResultSets)
    : ETResultFactory(in_context, in_coalesceRowCounts, in_coalesceResultSets), m_aeQuery(in_query),
      m_hasETreeLog(false)
{
}

ETResultSetFactory::~ETResultSetFactory()
{
}

const IColumns* ETResultSetFactory::GetMetadataForPrepare()
{
    if (m_prepareColumns.IsNull())
    {
        m_prepareColumns = m_aeQuery.CreateResultSetColumns().Detach();
    }
    return m_prepareColumns.Get();
}

tolva_wstring ETResultSetFactory::GetETreeLog()
{
    if (!m_hasETreeLog)
    {
        SETHROW_INVALID_OPR(ET_RESULT_SET_FACTORY_UNIT, "GetETreeLog");
    }
    return m_lastETreeLog;
}

AutoPtr<ETResultFactory::Execution> ETResultSetFactory::Execute(size_t in_parameterSetCount, bool,
                                                                DSIExtExecutionContext&)
{
    if (0 == in_parameterSetCount)
    {
        SETHROW_INVALID_ARG(ET_RESULT_SET_FACTORY_UNIT);
    }
    SetParameterSetCount(in_parameterSetCount);
    return AutoPtr<Execution>(new QueryExecution(*this, in_parameterSetCount));
}

AutoPtr<IResults> ETResultSetFactory::GetResults(AutoPtr<Execution> in_execution, IParameterSetStatusSet&)
{
    if (in_execution.IsNull())
    {
        SETHROW_INVALID_OPR(ET_RESULT_SET_FACTORY_UNIT, "GetResults");
    }
    QueryExecution* execution = static_cast<QueryExecution*>(in_execution.Get());
    return AutoPtr<IResults>(execution->TakeResult().Detach());
}

ETResultSetFactory::QueryExecution::QueryExecution(ETResultSetFactory& in_factory, size_t in_parameterSetCount)
    : Execution(in_factory, in_parameterSetCount), m_owner(in_factory),
      m_materializer(in_factory.GetExecutorContext().GetExecutor()->CreateMaterializer()),
      m_result(new ETQueryResult(in_factory.CoalescesResultSets()))
{
}

ETResultSetFactory::QueryExecution::~QueryExecution()
{
}

void ETResultSetFactory::QueryExecution::ExecuteCurrentParameterSet(size_t in_parameterSet,
                                                                    const IParamSourceVector& in_inputs,
                                                                    const IParamSourceVector& in_outputs,
                                                                    const PushedParamDataMap* in_pushedData)
{
    TOLVA_ASSERT_AS(in_parameterSet, "in_currentParameterSet");
    ETResultSetFactory& factory = m_owner;
    const bool executedOnce = factory.IsExecutedOnce();
    factory.UpdateParameters(in_inputs, in_outputs, in_pushedData, !executedOnce, executedOnce, factory.m_aeQuery);

    // A private copy when another set or execution may still read the tree
    // this set builds from its parameter values.
    AutoPtr<AEQuery> clone;
    AEQuery* tree = &factory.m_aeQuery;
    if (!factory.IsDirectExecute() && (factory.HasParameters() || (GetParameterSetCount() > 1)))
    {
        clone = factory.m_aeQuery.Clone();
        tree = clone.Get();
    }
    else
    {
        tree->Reset();
    }

    SetDataNeededAll(tree);
    // Every set's tree reads the same data-store tables: what a table is
    // handed for one set must hold for all of them, so the optimiser is told
    // how many sets the execution runs.
    AETolvaOptimizer(&factory.GetExecutorContext(), GetParameterSetCount()).Optimize(tree);
    tree->Validate();
    SetDataNeededAll(tree);
    if ((tree == &factory.m_aeQuery) && !factory.m_prepareColumns.IsNull())
    {
        // The optimiser may have replaced the nodes behind the columns.
        factory.m_aeQuery.UpdateResultSetColumns(factory.m_prepareColumns.Get());
    }

    AutoPtr<ETStatement> statement = m_materializer->Materialize(tree);
    ETQuery* query = statement->GetAsQuery();
    statement.Detach();
    SharedPtr<ETQuery> etQuery(query);
    factory.m_lastETreeLog = ETTreeLog::DumpToString(query);
    factory.m_hasETreeLog = true;
    factory.LogETree(query);

    // The result set owns the clone from here on, also when it fails.
    const bool ownsTree = !clone.IsNull();
    clone.Detach();
    AutoPtr<ETResultSet> resultSet(new ETResultSet(tree, ownsTree, etQuery));
    m_result->AddResult(resultSet, in_parameterSet);
    factory.SetExecutedOnce();
}
