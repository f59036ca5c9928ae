// The base of the factories of statements that run once per parameter set
// (row-count statements and those handing back their changed rows): the
// execution tree is built on the first set and, for the following sets and
// executions, kept and only given the new parameter values. A tree is kept
// for the next execution only when it has as many sets and unchanged
// bindings, and it is not a single set of a statement with parameters.
// AEStatementT is the algebraic statement, ETStatementT its executable form.
#pragma once

#include "DSI/IParameterSource.h"
#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEOptimizer/AETolvaOptimizer.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETResultFactory.h"
#include "VAZAziruz/ETree/ETTreeLog.h"
#include "VAZAziruz/ETree/Value/ETParameterData.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"
#include "tools/tools.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

template <class AEStatementT, class ETStatementT>
class ETETreeReusingResultFactory : public ETResultFactory
{
public:
    // One execution: the tree is built or rebound for each set, the
    // execution begun on the first.
    class ReusingExecution : public Execution
    {
    public:
        ReusingExecution(ETETreeReusingResultFactory& in_factory, size_t in_parameterSetCount,
                         DSIExtExecutionContext& in_context)
            : Execution(in_factory, in_parameterSetCount), m_owner(in_factory), m_context(in_context),
              m_isBegun(false)
        {
        }
        // Ends a begun execution; its errors are traced and dropped.
        ~ReusingExecution() override
        {
            try
            {
                EndExecution();
            }
            catch (...)
            {
                TR4CE(1, "Exception swallowed in ~ReusingExecution");
            }
        }

        // 0 is a broken invariant; a set beyond the execution's throws
        // SEInvalidOperationException naming ExecuteCurrentParameterSet.
        void ExecuteCurrentParameterSet(size_t in_parameterSet, const DSI::IParamSourceVector& in_inputs,
                                        const DSI::IParamSourceVector& in_outputs,
                                        const PushedParamDataMap* in_pushedData) override
        {
            TOLVA_ASSERT_AS(0 != in_parameterSet, "in_currentParameterSet");
            if (in_parameterSet > GetParameterSetCount())
            {
                SETHROW_INVALID_OPR("ETree/ETETreeReusingResultFactory", "ExecuteCurrentParameterSet");
            }
            if (m_owner.m_materializedStmt.IsNull())
            {
                m_owner.MaterializeETree(in_inputs, in_outputs, in_pushedData);
            }
            else
            {
                m_owner.UpdateETParameters(in_inputs, in_pushedData);
            }
            if (!m_isBegun)
            {
                DoBeginExecution();
                m_isBegun = true;
            }
            DoExecuteCurrentParameterSet(in_parameterSet - 1);
        }

        void EndExecution()
        {
            if (m_isBegun)
            {
                m_isBegun = false;
                m_owner.DoEndExecution(*this);
            }
        }

        DSIExtExecutionContext& GetExecutionContext() const { return m_context; }

    protected:
        virtual void DoBeginExecution() = 0;
        // 0-based.
        virtual void DoExecuteCurrentParameterSet(size_t in_parameterSet) = 0;

        ETETreeReusingResultFactory& m_owner;

    private:
        DSIExtExecutionContext& m_context;
        bool m_isBegun;
    };

    // The kept tree's text; none throws SEInvalidOperationException naming
    // GetETreeLog.
    Support::tolva_wstring GetETreeLog() override
    {
        if (m_materializedStmt.IsNull())
        {
            SETHROW_INVALID_OPR("ETree/ETETreeReusingResultFactory", "GetETreeLog");
        }
        return ETTreeLog::DumpToString(m_materializedStmt.Get());
    }

    // 0 sets throw SEInvalidArgumentException.
    Support::AutoPtr<Execution> Execute(size_t in_parameterSetCount, bool in_haveBindingsChanged,
                                        DSIExtExecutionContext& in_context) override
    {
        if (0 == in_parameterSetCount)
        {
            SETHROW_INVALID_ARG("ETree/ETETreeReusingResultFactory");
        }
        if (!m_materializedStmt.IsNull())
        {
            const bool reuse = (in_parameterSetCount == GetParameterSetCount()) && !in_haveBindingsChanged &&
                               (!HasParameters() || (1 != in_parameterSetCount));
            if (!reuse)
            {
                DropETree();
            }
        }
        SetParameterSetCount(in_parameterSetCount);
        return DoExecute(in_parameterSetCount, in_context);
    }

    // Borrowed; null until the tree is built.
    ETStatementT* GetMaterializedStatement() const { return m_materializedStmt.Get(); }

protected:
    ETETreeReusingResultFactory(AEStatementT& in_statement, DSIExtExecutorContext& in_context,
                                bool in_coalesceRowCounts, bool in_coalesceResultSets)
        : ETResultFactory(in_context, in_coalesceRowCounts, in_coalesceResultSets), m_aeStatement(in_statement)
    {
    }
    ~ETETreeReusingResultFactory() override { DropETree(); }

    virtual Support::AutoPtr<Execution> DoExecute(size_t in_parameterSetCount, DSIExtExecutionContext& in_context) = 0;
    virtual void DoEndExecution(Execution& io_execution) = 0;
    // The executable form of the statement the materializer built.
    virtual ETStatementT* GetStatementForm(ETStatement& in_statement) = 0;

    AEStatementT& GetAEStatement() const { return m_aeStatement; }

private:
    // The statement first: it may read the clone it was built from.
    void DropETree()
    {
        m_materializedStmt = Support::SharedPtr<ETStatementT>();
        m_clone.Clear();
        m_parameterDatas.clear();
    }

    void MaterializeETree(const DSI::IParamSourceVector& in_inputs, const DSI::IParamSourceVector& in_outputs,
                          const PushedParamDataMap* in_pushedData)
    {
        UpdateParameters(in_inputs, in_outputs, in_pushedData, true, IsExecutedOnce(), m_aeStatement);
        m_aeStatement.Reset();
        DSIExtExecutorContext& context = GetExecutorContext();
        const std::vector<AEParameter*>& nonDefault = context.GetDataEngineContext()->GetNonDefaultParameters();
        AEStatementT* tree = &m_aeStatement;
        std::vector<AEParameter*> parameters;
        if (!IsDirectExecute() && HasParameters())
        {
            // A private copy, so that the prepared tree stays as it was.
            m_materializedStmt = Support::SharedPtr<ETStatementT>();
            m_clone = m_aeStatement.Clone();
            tree = m_clone.Get();
            parameters = CollectParameters(*tree, nonDefault);
        }
        else
        {
            parameters = nonDefault;
        }
        const size_t sets = GetParameterSetCount();
        if (sets > 1)
        {
            // The optimiser must not rely on a value that the next set changes.
            SetParameterVariabilty(parameters, true);
        }
        try
        {
            SetDataNeededAll(tree);
            AETolvaOptimizer(&context, sets).Optimize(tree);
        }
        catch (...)
        {
            if (sets > 1)
            {
                SetParameterVariabilty(parameters, false);
            }
            throw;
        }
        if (sets > 1)
        {
            SetParameterVariabilty(parameters, false);
        }
        tree->Validate();
        SetDataNeededAll(tree);

        Support::AutoPtr<ETStatement> built;
        {
            Support::AutoPtr<ETMaterializer> materializer = context.GetExecutor()->CreateMaterializer();
            built = materializer->Materialize(tree);
        }
        TOLVA_ASSERT_AS(!built.IsNull(), "!materializedStmt.IsNull()");
        ETStatementT* form = GetStatementForm(*built);
        built.Detach();
        m_materializedStmt = Support::SharedPtr<ETStatementT>(form);

        TOLVA_ASSERT(m_parameterDatas.empty());
        m_parameterDatas = CollectParameterDatas(*tree);
        LogETree(m_materializedStmt.Get());
        SetExecutedOnce();
    }

    // The new input values into the kept tree's value holders.
    void UpdateETParameters(const DSI::IParamSourceVector& in_inputs, const PushedParamDataMap* in_pushedData)
    {
        TOLVA_ASSERT(!m_materializedStmt.IsNull());
        RebindParameterValues(m_parameterDatas, in_inputs, in_pushedData);
    }

    AEStatementT& m_aeStatement;
    Support::AutoPtr<AEStatementT> m_clone;
    std::vector<ETParameterData*> m_parameterDatas;
    Support::SharedPtr<ETStatementT> m_materializedStmt;
};

} // namespace VAZAziruz
} // namespace Tolva
