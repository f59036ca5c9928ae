// Makes the results of one prepared statement, one execution at a time over
// the parameter sets the execution context hands it. Create picks the
// factory of the statement's kind; the factories share the binding of the
// application's parameters and the execution-tree log.
#pragma once

#include "DSI/IParameterSet.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/DSIExt/PushedParamData.h"

#include <vector>

namespace Tolva {
namespace DSI {
class IColumns;
class IParameterSetStatusSet;
class IParameterSource;
class IResults;
} // namespace DSI

namespace VAZAziruz {

class AENode;
class AEParameter;
class AEStatement;
class ETParameterData;
class DSIExtExecutionContext;
class DSIExtExecutorContext;
class ETNode;

class ETResultFactory
{
public:
    // One execution over a number of parameter sets. A factory has at most
    // one at a time: a second throws SEInvalidOperationException naming Execution.
    class Execution
    {
    public:
        Execution(ETResultFactory& in_factory, size_t in_parameterSetCount);
        virtual ~Execution();

        // Runs set in_parameterSet (1-based) with its sources and the data
        // pushed for it, or none.
        virtual void ExecuteCurrentParameterSet(size_t in_parameterSet, const DSI::IParamSourceVector& in_inputs,
                                                const DSI::IParamSourceVector& in_outputs,
                                                const PushedParamDataMap* in_pushedData) = 0;

        ETResultFactory& GetFactory() const { return m_factory; }
        size_t GetParameterSetCount() const { return m_parameterSetCount; }

    private:
        ETResultFactory& m_factory;
        size_t m_parameterSetCount;
    };

    virtual ~ETResultFactory() {}

    // The factory of a prepared statement's kind: queries, statements
    // handing back their changed rows, and row-count statements (the rest).
    // The parameter-array choices come from the connection. Statements the
    // engine does not run are refused: ALTER TABLE, views, GRANT, REVOKE and
    // SET CATALOG or SCHEMA with SEInvalidOperationException.
    static Support::AutoPtr<ETResultFactory> Create(AEStatement& in_statement, DSIExtExecutorContext& in_context);

    // The result columns known before execution, the factory's; null when none are.
    virtual const DSI::IColumns* GetMetadataForPrepare() { return nullptr; }
    virtual Support::tolva_wstring GetETreeLog() = 0;
    // Never null.
    virtual Support::AutoPtr<Execution> Execute(size_t in_parameterSetCount, bool in_haveBindingsChanged,
                                                DSIExtExecutionContext& in_context) = 0;
    virtual ETResultFactory* GetAsCompoundFactory() { return nullptr; }
    // The results of a finished execution.
    virtual Support::AutoPtr<DSI::IResults> GetResults(Support::AutoPtr<Execution> in_execution,
                                                       DSI::IParameterSetStatusSet& io_statuses) = 0;

    DSIExtExecutorContext& GetExecutorContext() const { return m_context; }
    bool CoalescesRowCounts() const { return m_coalesceRowCounts; }
    bool CoalescesResultSets() const { return m_coalesceResultSets; }
    bool IsExecutedOnce() const { return m_executedOnce; }
    size_t GetParameterSetCount() const { return m_parameterSetCount; }

    // Marks each parameter's value as varying during the execution or not.
    static void SetParameterVariabilty(const std::vector<AEParameter*>& in_parameters, bool in_varies);

protected:
    ETResultFactory(DSIExtExecutorContext& in_context, bool in_coalesceRowCounts, bool in_coalesceResultSets);

    // The statement has a parameter without a default.
    bool HasParameters() const;
    bool IsDirectExecute() const;
    // Every column the statement reads is needed, and all of a table that
    // a query reads directly.
    static void SetDataNeededAll(AEStatement* in_statement);
    // Binds the application's parameters to the statement's: checks their
    // numbers and directions, resolves defaults, copies types and retypes
    // the expressions above them.
    void UpdateParameters(const DSI::IParamSourceVector& in_inputs, const DSI::IParamSourceVector& in_outputs,
                          const PushedParamDataMap* in_pushedData, bool in_validate, bool in_executedBefore,
                          AENode& in_root);
    // With data-engine property 8 exactly "Y": the tree into "ETree.log".
    void LogETree(ETNode* in_node);

    // The parameter nodes of in_tree (a clone of the prepared statement, or
    // the statement itself) that stand for in_nonDefault's parameters, in
    // tree order.
    static std::vector<AEParameter*> CollectParameters(AENode& in_tree, const std::vector<AEParameter*>& in_nonDefault);
    // The value holders of a materialized tree by parameter number (slot 0
    // is parameter 1); null where the tree reads no value.
    static std::vector<ETParameterData*> CollectParameterDatas(const AEStatement& in_tree);
    // The re-bind of a kept plan: the new input values (or default flags)
    // into its value holders, which marks the cache invalidation listeners
    // registered on each holder whose value really changed. Whatever a plan
    // computed from a parameter's value at build time and must compute
    // again for the next execution (a cached subquery, a seek value, a
    // filter passed down with the value in it) registers an
    // ETCacheInvalidationListener on the parameter's ETParameterData and
    // reads the new value from it before the tree opens again. A parameter
    // the tree no longer reads (the optimiser took it out) has no holder
    // and is passed over.
    static void RebindParameterValues(const std::vector<ETParameterData*>& in_datas,
                                      const DSI::IParamSourceVector& in_inputs,
                                      const PushedParamDataMap* in_pushedData);

    void SetParameterSetCount(size_t in_count) { m_parameterSetCount = in_count; }
    void SetExecutedOnce() { m_executedOnce = true; }
    Execution* GetCurrentExecution() const { return m_currentExecution; }

private:
    void ValidateParameterTypes(const DSI::IParamSourceVector& in_inputs, const DSI::IParamSourceVector& in_outputs);
    void ValidateParameterType(DSI::IParameterSource* in_source, AEParameter* in_parameter);
    void CheckAndResetDefaultParameters(const DSI::IParamSourceVector& in_inputs,
                                        const DSI::IParamSourceVector& in_outputs,
                                        const std::vector<AEParameter*>& in_parameters);
    void CheckAndResetDefaultParameter(DSI::IParameterSource* in_source, AEParameter* in_parameter);
    void UpdateAEParameters(const DSI::IParamSourceVector& in_inputs, const DSI::IParamSourceVector& in_outputs,
                            const PushedParamDataMap* in_pushedData, bool in_validate, bool in_executedBefore);
    static DSI::IParameterSource* GetParameterSource(const DSI::IParamSourceVector& in_sources, tolva_uint16 in_number);
    void UpdateParameterMetadata(DSI::IParameterSource* in_source, AEParameter* in_parameter);
    void UpdateAETrees(AENode& in_root);
    // A marker built twice (the tested and returned argument of COALESCE or
    // NULLIF, the operand of BETWEEN) is one parameter: the nodes that are
    // not the registered one take its binding, and its type when in_retyped.
    void ShareBindings(AENode& in_root, bool in_retyped);

    DSIExtExecutorContext& m_context;
    size_t m_parameterSetCount;
    bool m_coalesceRowCounts;
    bool m_coalesceResultSets;
    bool m_executedOnce;
    Execution* m_currentExecution;
};

} // namespace VAZAziruz
} // namespace Tolva
