// The factory of a query: for every parameter set the application's values
// are bound, the tree (the prepared one, reset, or a private clone) is
// optimised and materialized, and its result set joins the execution's
// query result. The tree opens only when the consumer sets the cursor type.
//
// An execution of one parameter set keeps its plan (the optimised tree and
// its execution tree) for the next execution. That one only re-binds its
// parameter values into the kept plan (RebindParameterValues) and opens it
// again: no optimising, no materializing. The plan is built anew when
//   - the data engine's schema generation moved (a schema map was loaded or
//     a collection sampled again),
//   - a parameter's bound SQL type, length, precision, scale or direction
//     changed (the tree's typing follows the binding),
//   - the optimiser read a parameter's value into the plan and the new
//     value differs, or
//   - the kept plan is still open under an earlier result set.
// The connection and statement properties a plan reads come from the data
// engine context, which copies them once per prepared statement: they
// cannot change under a kept plan.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETQueryResult.h"
#include "VAZAziruz/ETree/ETResultFactory.h"

#include <memory>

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

    // How many times a plan was built and how many times a kept one served.
    size_t GetPlansBuilt() const { return m_plansBuilt; }
    size_t GetPlansReused() const { return m_plansReused; }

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

    struct KeptPlan;
    // What a parameter's binding gives the tree's typing.
    struct ParameterTyping
    {
        tolva_uint16 m_number;
        DSI::DSIParameterType m_direction;
        tolva_int16 m_sqlType;
        bool m_isUnsigned;
        tolva_uint32 m_length;
        tolva_int16 m_precision;
        tolva_int16 m_scale;
        tolva_int32 m_intervalPrecision;

        bool operator==(const ParameterTyping& in_other) const;
    };

    // The kept plan serves this set's values under the same bindings.
    bool CanReuse(const DSI::IParamSourceVector& in_inputs, const PushedParamDataMap* in_pushedData) const;
    // Optimises and materializes in_tree into a new result set; with
    // in_keep the plan is kept for the next execution.
    Support::AutoPtr<ETResultSet> BuildPlan(std::shared_ptr<AEQuery> in_tree, ETMaterializer& in_materializer,
                                            const DSI::IParamSourceVector& in_inputs,
                                            const PushedParamDataMap* in_pushedData, bool in_keep);
    static std::vector<ParameterTyping> TypingOf(const DSI::IParamSourceVector& in_inputs,
                                                 const DSI::IParamSourceVector& in_outputs);

    AEQuery& m_aeQuery;
    Support::AutoPtr<DSI::IColumns> m_prepareColumns;
    std::unique_ptr<KeptPlan> m_kept;
    // The bindings of the last execution.
    std::vector<ParameterTyping> m_lastTyping;
    // The bindings of the current execution differ from the previous one's.
    bool m_bindingsChanged;
    // The text of the last materialized tree not kept: the tree itself may
    // go with the result set that holds it, and with the clone it was built
    // from. A kept tree is written out when asked for.
    Support::tolva_wstring m_lastETreeLog;
    bool m_hasETreeLog;
    size_t m_plansBuilt;
    size_t m_plansReused;
};

} // namespace VAZAziruz
} // namespace Tolva
