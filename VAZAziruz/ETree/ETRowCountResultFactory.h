// The factory of a row-count statement (INSERT, UPDATE, DELETE, the schema
// statements): one row count per parameter set that ran, or their sum when
// the connection coalesces the counts of a parameter array. The sets that
// failed are left out.
#pragma once

#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"
#include "VAZAziruz/ETree/ETETreeReusingResultFactory.h"
#include "VAZAziruz/ETree/ETRowCountResult.h"
#include "VAZAziruz/ETree/Statement/ETRowCountStatement.h"

namespace Tolva {
namespace VAZAziruz {

class ETRowCountResultFactory : public ETETreeReusingResultFactory<AERowCountStatement, ETRowCountStatement>
{
public:
    ETRowCountResultFactory(AERowCountStatement& in_statement, DSIExtExecutorContext& in_context,
                            bool in_coalesceRowCounts, bool in_coalesceResultSets);

    // A null execution is a broken invariant.
    Support::AutoPtr<DSI::IResults> GetResults(Support::AutoPtr<Execution> in_execution,
                                               DSI::IParameterSetStatusSet& io_statuses) override;

protected:
    Support::AutoPtr<Execution> DoExecute(size_t in_parameterSetCount, DSIExtExecutionContext& in_context) override;
    void DoEndExecution(Execution& io_execution) override;
    ETRowCountStatement* GetStatementForm(ETStatement& in_statement) override
    {
        return in_statement.GetAsRowCountStatement();
    }

private:
    class RowCountExecution : public ReusingExecution
    {
    public:
        RowCountExecution(ETRowCountResultFactory& in_factory, size_t in_parameterSetCount,
                          DSIExtExecutionContext& in_context);

        Support::AutoPtr<ETRowCountResult> TakeResult() { return m_result; }

    protected:
        void DoBeginExecution() override;
        void DoExecuteCurrentParameterSet(size_t in_parameterSet) override;

    private:
        ETRowCountStatement& Statement() const;

        Support::AutoPtr<ETRowCountResult> m_result;
    };
};

} // namespace VAZAziruz
} // namespace Tolva
