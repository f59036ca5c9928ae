// DELETE ... WHERE handing back the listed columns of the rows it deleted:
// per parameter set, or, coalesced, for all sets at once.
#pragma once

#include "VAZAziruz/ETree/Statement/ETModifiedRowsStatementWrapper.h"
#include "VAZAziruz/ETree/Statement/ETDoSearchedDelete.h"

namespace Tolva {
namespace VAZAziruz {

class AEValueList;

class ETSearchedDeleteModifiedRows : public ETModifiedRowsStatementWrapper<ETDoSearchedDelete>
{
public:
    // The returned values are references to the target's columns.
    ETSearchedDeleteModifiedRows(Support::AutoPtr<ETUpdatableRelationalExpr> in_target,
                                 Support::AutoPtr<ETBooleanExpr> in_condition,
                                 Support::AutoPtr<ETMemoryManager> in_memoryManager, AEValueList& in_returnedValues,
                                 bool in_coalesce);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SEARCHED_DELETE_MODIFIED_ROWS; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSearchedDeleteModifiedRows"); }
};

} // namespace VAZAziruz
} // namespace Tolva
