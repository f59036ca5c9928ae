// The factory of a statement that hands back the rows it changed: the rows
// of each parameter set that ran as one result, or, when the connection
// gives one result for a whole parameter array, all of them as one. The
// sets that failed add no result.
#pragma once

#include "DSI/Client/DSIColumnsView.h"
#include "VAZAziruz/AETree/Statement/AEModifiedRows.h"
#include "VAZAziruz/ETree/ETETreeReusingResultFactory.h"
#include "VAZAziruz/ETree/Statement/ETModifiedRowsStatement.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETModifiedRowsResultFactory : public ETETreeReusingResultFactory<AEModifiedRows, ETModifiedRowsStatement>
{
public:
    ETModifiedRowsResultFactory(AEModifiedRows& in_statement, DSIExtExecutorContext& in_context,
                                bool in_coalesceRowCounts, bool in_coalesceResultSets);

    // The target table's columns the statement hands back, in its order.
    const DSI::IColumns* GetMetadataForPrepare() override;
    // A null execution is a broken invariant.
    Support::AutoPtr<DSI::IResults> GetResults(Support::AutoPtr<Execution> in_execution,
                                               DSI::IParameterSetStatusSet& io_statuses) override;

protected:
    Support::AutoPtr<Execution> DoExecute(size_t in_parameterSetCount, DSIExtExecutionContext& in_context) override;
    void DoEndExecution(Execution& io_execution) override;
    ETModifiedRowsStatement* GetStatementForm(ETStatement& in_statement) override
    {
        return in_statement.GetAsModifiedRowsStatement();
    }

private:
    class ModifiedRowsExecution : public ReusingExecution
    {
    public:
        ModifiedRowsExecution(ETModifiedRowsResultFactory& in_factory, size_t in_parameterSetCount,
                              DSIExtExecutionContext& in_context);

        // One slot per set, or one when coalescing; a slot may be empty.
        std::vector<std::unique_ptr<DSI::IResult>> m_resultVector;

    protected:
        void DoBeginExecution() override;
        void DoExecuteCurrentParameterSet(size_t in_parameterSet) override;

    private:
        ETModifiedRowsStatement& Statement() const;
    };

    Support::AutoPtr<DSI::DSIColumnsView> m_prepareColumns;
};

} // namespace VAZAziruz
} // namespace Tolva
