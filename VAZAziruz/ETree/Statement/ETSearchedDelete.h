// DELETE ... WHERE reporting the rows each parameter set deleted; one batch
// spans all sets of an execution.
#pragma once

#include "VAZAziruz/ETree/Statement/ETDMLStatementWrapper.h"
#include "VAZAziruz/ETree/Statement/ETDoSearchedDelete.h"

namespace Tolva {
namespace VAZAziruz {

class ETSearchedDelete : public ETDMLStatementWrapper<ETDoSearchedDelete>
{
public:
    // Takes the trees; errors as ETDoSearchedDelete's.
    ETSearchedDelete(Support::AutoPtr<ETUpdatableRelationalExpr> in_target, Support::AutoPtr<ETBooleanExpr> in_condition,
                     Support::AutoPtr<ETMemoryManager> in_memoryManager);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SEARCHED_DELETE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSearchedDelete"); }
    ETBooleanExpr* GetDeleteCond() const { return GetWork().GetDeleteCond(); }
};

} // namespace VAZAziruz
} // namespace Tolva
