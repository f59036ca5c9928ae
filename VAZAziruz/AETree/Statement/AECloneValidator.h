// Completes a deep copy of a statement tree. A copy's children are copies,
// but the references that cross the tree still name the source tree: a
// column reference its named relation, a proxy column the relation that
// computes it, a common-table-expression reference its WITH clause. One
// walk of the copy records, for every node that can be referenced, the
// node it was copied from, and points every reference at the copy of its
// target; the walk reaches a node before any reference to it. Kinds the
// walk does not know are refused.
#pragma once

#include "VAZAziruz/AETree/AENodeVisitor.h"

#include <map>

namespace Tolva {
namespace VAZAziruz {

class AERelationalExpr;
class AEWithClause;

class AECloneValidator : public AENodeVisitor
{
public:
    AECloneValidator() {}

    // Walks the copy; the node must not be null.
    void Validate(AENode* in_node);

    // Registers a copy under the node it was copied from. A node that is no
    // copy throws SEInvalidArgumentException; an origin registered twice
    // SELogicErrorException.
    void CacheClone(AERelationalExpr* in_copy);
    void CacheClone(AEWithClause* in_copy);
    // The copy registered for the origin; an origin not registered (outside
    // the copied tree, or of a kind that does not register) throws
    // SELogicErrorException.
    AERelationalExpr* GetClone(const AERelationalExpr& in_origin) const;
    AEWithClause* GetClone(const AEWithClause& in_origin) const;

    // A node of every kind the walk knows has its visit operation here.
#define AE_CLONE_VALIDATOR_VISIT(name, cls) void Visit##name(cls* in_node) override;
    AE_NODE_VISIT_ROWS(AE_CLONE_VALIDATOR_VISIT)
#undef AE_CLONE_VALIDATOR_VISIT

private:
    AECloneValidator(const AECloneValidator&) = delete;
    AECloneValidator& operator=(const AECloneValidator&) = delete;

    // Validates every present child in order.
    void WalkChildren(AENode* in_node);

    std::map<const AERelationalExpr*, AERelationalExpr*> m_cloneMap;
    std::map<const AEWithClause*, AEWithClause*> m_withClauseCloneMap;
};

} // namespace VAZAziruz
} // namespace Tolva
