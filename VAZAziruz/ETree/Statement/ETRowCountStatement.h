// The protocol of a statement that runs once per parameter set and reports
// a row count for each: BeginExecution(n), then per set
// ExecuteCurrentParamSet and GetRowCount, then EndExecution. A set that
// fails ends the execution and begins a fresh one for the sets left, so the
// statement stays ready for them; nothing already done is undone.
#pragma once

#include "VAZAziruz/ETree/ETStatement.h"

namespace Tolva {
namespace VAZAziruz {

class ETRowCountStatement : public ETStatement
{
public:
    ETRowCountStatement* GetAsRowCountStatement() override { return this; }

    // The count of the set just executed; false when there is none.
    virtual bool GetRowCount(tolva_uint64& out_rowCount) = 0;

    // 0 throws SEInvalidArgumentException and changes nothing; an open
    // execution is ended first.
    void BeginExecution(size_t in_numParamSets);
    // Outside an execution, or with no set left, SEInvalidOperationException.
    void ExecuteCurrentParamSet();
    // Nothing when not executing.
    void EndExecution();

    bool IsExecuting() const { return 0 != m_executionState; }
    tolva_uint64 GetRemainingParamSets() const { return m_remainingParamSets; }

protected:
    ETRowCountStatement() : m_executionState(0), m_remainingParamSets(0) {}

    virtual void DoBeginExecution(size_t in_numParamSets) = 0;
    virtual void DoExecuteCurrentParamSet() = 0;
    virtual void DoEndExecution() = 0;

private:
    tolva_int32 m_executionState;
    tolva_uint64 m_remainingParamSets;
};

} // namespace VAZAziruz
} // namespace Tolva
