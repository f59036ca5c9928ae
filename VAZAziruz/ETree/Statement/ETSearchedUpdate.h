// UPDATE ... SET ... WHERE (or its upsert form) reporting the rows each
// parameter set updated; one batch spans all sets of an execution.
#pragma once

#include "VAZAziruz/ETree/Statement/ETDMLStatementWrapper.h"
#include "VAZAziruz/ETree/Statement/ETDoSearchedUpdate.h"

namespace Tolva {
namespace VAZAziruz {

class ETSearchedUpdate : public ETDMLStatementWrapper<ETDoSearchedUpdate>
{
public:
    // Takes the trees; errors as ETDoSearchedUpdate's.
    ETSearchedUpdate(Support::AutoPtr<ETUpdatableRelationalExpr> in_target, Support::AutoPtr<DSI::IColumns> in_columns,
                     Support::AutoPtr<ETSetClauseList> in_setClauses, Support::AutoPtr<ETBooleanExpr> in_condition,
                     Support::AutoPtr<ETMemoryManager> in_memoryManager, bool in_isUpsert);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SEARCHED_UPDATE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSearchedUpdate"); }
    ETBooleanExpr* GetUpdateCond() const { return GetWork().GetUpdateCond(); }
};

} // namespace VAZAziruz
} // namespace Tolva
