// UPDATE ... SET ... WHERE (or its upsert form) handing back the listed
// columns of the rows it updated: per parameter set, or, coalesced, for all
// sets at once.
#pragma once

#include "VAZAziruz/ETree/Statement/ETModifiedRowsStatementWrapper.h"
#include "VAZAziruz/ETree/Statement/ETDoSearchedUpdate.h"

namespace Tolva {
namespace VAZAziruz {

class AEValueList;

class ETSearchedUpdateModifiedRows : public ETModifiedRowsStatementWrapper<ETDoSearchedUpdate>
{
public:
    // The returned values are references to the target's columns.
    ETSearchedUpdateModifiedRows(Support::AutoPtr<ETUpdatableRelationalExpr> in_target,
                                 Support::AutoPtr<DSI::IColumns> in_columns,
                                 Support::AutoPtr<ETSetClauseList> in_setClauses,
                                 Support::AutoPtr<ETBooleanExpr> in_condition,
                                 Support::AutoPtr<ETMemoryManager> in_memoryManager, AEValueList& in_returnedValues,
                                 bool in_coalesce, bool in_isUpsert);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SEARCHED_UPDATE_MODIFIED_ROWS; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSearchedUpdateModifiedRows"); }
};

} // namespace VAZAziruz
} // namespace Tolva
