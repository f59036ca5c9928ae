// The protocol of a data-changing statement that hands back the rows it
// changed: BeginExecution(n), ExecuteCurrentParamSet per set, EndExecution.
// Coalescing, all sets form one batch whose rows come back from
// EndExecution; otherwise each set is a batch whose rows come back from its
// ExecuteCurrentParamSet. A failing set is recovered from as by the
// row-count protocol.
#pragma once

#include "DSI/IResult.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETStatement.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETModifiedRowsStatement : public ETStatement
{
public:
    ETModifiedRowsStatement* GetAsModifiedRowsStatement() override { return this; }

    // The target columns whose values come back for each changed row.
    virtual const std::vector<tolva_uint16>& GetReturnedColumns() const = 0;

    // 0 throws SEInvalidArgumentException and changes nothing; an open
    // execution is ended first (its rows dropped).
    void BeginExecution(size_t in_numParamSets);
    // Outside an execution, or with no set left, SEInvalidOperationException.
    Support::AutoPtr<DSI::IResult> ExecuteCurrentParamSet();
    // Null when not executing.
    Support::AutoPtr<DSI::IResult> EndExecution();

    bool CoalescesParameterSets() const { return m_coalesceParameterSets; }
    bool IsExecuting() const { return 0 != m_executionState; }
    tolva_uint64 GetRemainingParamSets() const { return m_remainingParamSets; }

protected:
    explicit ETModifiedRowsStatement(bool in_coalesceParameterSets)
        : m_coalesceParameterSets(in_coalesceParameterSets), m_executionState(0), m_remainingParamSets(0)
    {
    }

    virtual void DoBeginExecution(size_t in_numParamSets) = 0;
    virtual Support::AutoPtr<DSI::IResult> DoExecuteCurrentParamSet() = 0;
    virtual Support::AutoPtr<DSI::IResult> DoEndExecution() = 0;

private:
    bool m_coalesceParameterSets;
    tolva_int32 m_executionState;
    tolva_uint64 m_remainingParamSets;
};

} // namespace VAZAziruz
} // namespace Tolva
