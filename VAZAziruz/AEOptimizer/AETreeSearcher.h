// Searches over an algebraic tree, each a depth-first pre-order walk from
// the given node, the node itself first.
#pragma once

#include "VAZAziruz/AETree/AENodeType.h"

#include <set>

namespace Tolva {
namespace VAZAziruz {

class AENode;
class AERelationalExpr;

class AETreeSearcher
{
public:
    // in_subtree when the walk of in_tree meets that very node, else null.
    static AENode* FindSubtree(AENode* in_tree, AENode* in_subtree);
    static bool FindNodeTypeInTree(AENodeType in_type, AENode* in_tree);
    // The same, without going below a node of a kind in in_stopTypes; the
    // stop node itself is tested.
    static bool FindNodeTypeInTreeBeforeNodes(AENodeType in_type, const std::set<AENodeType>& in_stopTypes,
                                              AENode* in_tree);
    // The first node of the kind, or null.
    static AENode* FindSubTreeOfType(AENode* in_tree, AENodeType in_type);
    // Some column of the subtree belongs to the relation, or some proxy
    // column reads from it. Both must be given.
    static bool IsRelationReferencedInSubTree(AERelationalExpr* in_relationalExpr, AENode* in_subtree);
    // A relational node (a sub-query's, say) or a scalar sub-query in the
    // subtree; a null in_tree holds none.
    static bool HoldsRelation(AENode* in_tree);
    // Every relational node of the subtree, in_root among them.
    static std::set<AERelationalExpr*> GetAllRelationsInSubtree(AERelationalExpr* in_root);
    // Some column or proxy column of the subtree refers to one of the relations.
    static bool AreRelationsReferencedInSubTree(const std::set<AERelationalExpr*>& in_relations, AENode& in_subtree);
};

} // namespace VAZAziruz
} // namespace Tolva
