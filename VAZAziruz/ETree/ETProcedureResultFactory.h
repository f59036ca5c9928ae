// The factory of a CALL: for every parameter set the application's values
// are bound, a copy of the statement is optimised and materialized, and the
// procedure runs. Whether the execution gives a result set per set or one
// row count per set is decided when it begins, from the type of the
// procedure's current result.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETResultFactory.h"

namespace Tolva {
namespace DSI {
class DSIResults;
} // namespace DSI

namespace VAZAziruz {

class AEProcedureCall;
class ETMaterializer;
class ETProcedureCall;
class ETRowCountResult;

class ETProcedureResultFactory : public ETResultFactory
{
public:
    ETProcedureResultFactory(AEProcedureCall& in_call, DSIExtExecutorContext& in_context, bool in_coalesceRowCounts,
                             bool in_coalesceResultSets);
    ~ETProcedureResultFactory() override;

    // The procedure's result columns when its current result is a result
    // set; null otherwise.
    const DSI::IColumns* GetMetadataForPrepare() override;
    // The latest materialized call; before any, SEInvalidOperationException
    // naming GetETreeLog.
    Support::tolva_wstring GetETreeLog() override;
    // 0 sets throw SEInvalidArgumentException.
    Support::AutoPtr<Execution> Execute(size_t in_parameterSetCount, bool in_haveBindingsChanged,
                                        DSIExtExecutionContext& in_context) override;
    // A null execution throws SEInvalidOperationException naming GetResults.
    Support::AutoPtr<DSI::IResults> GetResults(Support::AutoPtr<Execution> in_execution,
                                               DSI::IParameterSetStatusSet& io_statuses) override;

private:
    class CallExecution : public Execution
    {
    public:
        CallExecution(ETProcedureResultFactory& in_factory, size_t in_parameterSetCount);
        ~CallExecution() override;

        void ExecuteCurrentParameterSet(size_t in_parameterSet, const DSI::IParamSourceVector& in_inputs,
                                        const DSI::IParamSourceVector& in_outputs,
                                        const PushedParamDataMap* in_pushedData) override;
        Support::AutoPtr<DSI::IResults> TakeResults(DSI::IParameterSetStatusSet& io_statuses);

    private:
        ETProcedureResultFactory& m_owner;
        Support::AutoPtr<ETMaterializer> m_materializer;
        // One of the two, by the procedure's result type.
        Support::AutoPtr<DSI::DSIResults> m_resultSets;
        Support::AutoPtr<ETRowCountResult> m_rowCounts;
    };

    AEProcedureCall& m_call;
    Support::SharedPtr<ETProcedureCall> m_materializedCall;
    // The copy the latest call was built from, while no result holds it:
    // the call's operator reads its argument types.
    Support::AutoPtr<AEProcedureCall> m_materializedSource;
    Support::AutoPtr<DSI::IColumns> m_prepareColumns;
};

} // namespace VAZAziruz
} // namespace Tolva
