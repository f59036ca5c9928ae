// The factory of a query: for every parameter set the application's values
// are bound, the tree (the prepared one, reset, or a private clone) is
// optimised and materialized, and its result set joins the execution's
// query result. The tree opens only when the consumer sets the cursor type.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETQueryResult.h"
#include "VAZAziruz/ETree/ETResultFactory.h"

namespace Tolva {
namespace DSI {
class IColumns;
} // namespace DSI

namespace VAZAziruz {

class AEQuery;
class ETMaterializer;

class ETResultSetFactory : public ETResultFactory
{
public:
    ETResultSetFactory(AEQuery& in_query, DSIExtExecutorContext& in_context, bool in_coalesceRowCounts,
                       bool in_coalesceResultSets);
    ~ETResultSetFactory() override;

    // The query's result columns.
    const DSI::IColumns* GetMetadataForPrepare() override;
    // The tree of the last parameter set materialized; before any,
    // SEInvalidOperationException naming GetETreeLog.
    Support::tolva_wstring GetETreeLog() override;
    // 0 sets throw SEInvalidArgumentException.
    Support::AutoPtr<Execution> Execute(size_t in_parameterSetCount, bool in_haveBindingsChanged,
                                        DSIExtExecutionContext& in_context) override;
    // A null execution throws SEInvalidOperationException naming GetResults.
    Support::AutoPtr<DSI::IResults> GetResults(Support::AutoPtr<Execution> in_execution,
                                               DSI::IParameterSetStatusSet& io_statuses) override;

private:
    class QueryExecution : public Execution
    {
    public:
        QueryExecution(ETResultSetFactory& in_factory, size_t in_parameterSetCount);
        ~QueryExecution() override;

        void ExecuteCurrentParameterSet(size_t in_parameterSet, const DSI::IParamSourceVector& in_inputs,
                                        const DSI::IParamSourceVector& in_outputs,
                                        const PushedParamDataMap* in_pushedData) override;

        Support::AutoPtr<ETQueryResult> TakeResult() { return m_result; }

    private:
        ETResultSetFactory& m_owner;
        Support::AutoPtr<ETMaterializer> m_materializer;
        Support::AutoPtr<ETQueryResult> m_result;
    };

    AEQuery& m_aeQuery;
    Support::AutoPtr<DSI::IColumns> m_prepareColumns;
    // The text of the last materialized tree: the tree itself may go with
    // the result set that holds it, and with the clone it was built from.
    Support::tolva_wstring m_lastETreeLog;
    bool m_hasETreeLog;
};

} // namespace VAZAziruz
} // namespace Tolva
