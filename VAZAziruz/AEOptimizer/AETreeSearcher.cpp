// The tree searches of the optimiser passes.
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AEProxyColumn.h"

namespace Tolva {
namespace VAZAziruz {

namespace {

// The relation a column or proxy column refers to; null for other nodes.
AERelationalExpr* ReferencedRelation(AENode* in_node)
{
    // Both kinds of reference end up as the same base pointer, so callers can compare them with
    // any relational node by identity.
    switch (in_node->GetNodeType())
    {
    case AE_NT_VX_COLUMN:
        return in_node->GetAsValueExpr()->GetAsColumn()->GetNamedRelationalExpr();
    case AE_NT_VX_PROXYCOLUMN:
        return in_node->GetAsValueExpr()->GetAsProxyColumn()->GetRelationalExpr();
    default:
        return nullptr;
    }
}

} // namespace

AENode* AETreeSearcher::FindSubtree(AENode* in_tree, AENode* in_subtree)
{
    for (AETreeWalker walker(in_tree); walker.HasMore();)
    {
        // The match is by identity: an equal-looking copy elsewhere in the tree does not count.
        // in_subtree is compared but not dereferenced.
        if (walker.GetNext() == in_subtree)
        {
            return in_subtree;
        }
    }
    return nullptr;
}

bool AETreeSearcher::FindNodeTypeInTree(AENodeType in_type, AENode* in_tree)
{
    return nullptr != FindSubTreeOfType(in_tree, in_type);
}

bool AETreeSearcher::FindNodeTypeInTreeBeforeNodes(AENodeType in_type, const std::set<AENodeType>& in_stopTypes,
                                                   AENode* in_tree)
{
    for (AETreeWalker walker(in_tree); walker.HasMore();)
    {
        const AENodeType type = walker.GetNext()->GetNodeType();
        // The type is tested before the stop set, so a node whose kind is both sought and a stop
        // kind is still found.
        if (in_type == type)
        {
            return true;
        }
        if (0 != in_stopTypes.count(type))
        {
            // Only what lies below the stop node is left out; the walk goes on with its siblings.
            // When tables are sought with sub-queries as the stop, a table inside a sub-query is
            // missed, but one beside it is found.
            walker.SkipCurSubTree();
        }
    }
    return false;
}

AENode* AETreeSearcher::FindSubTreeOfType(AENode* in_tree, AENodeType in_type)
{
    for (AETreeWalker walker(in_tree); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (in_type == node->GetNodeType())
        {
            return node;
        }
    }
    return nullptr;
}

bool AETreeSearcher::IsRelationReferencedInSubTree(AERelationalExpr* in_relationalExpr, AENode* in_subtree)
{
    TOLVA_ASSERT_AS(in_relationalExpr, "in_relationalExpr");
    TOLVA_ASSERT_AS(in_subtree, "in_subtree");
    for (AETreeWalker walker(in_subtree); walker.HasMore();)
    {
        // ReferencedRelation gives null for nodes that refer to nothing; the assertion above keeps
        // those from matching a null in_relationalExpr.
        if (ReferencedRelation(walker.GetNext()) == in_relationalExpr)
        {
            return true;
        }
    }
    return false;
}

std::set<AERelationalExpr*> AETreeSearcher::GetAllRelationsInSubtree(AERelationalExpr* in_root)
{
    TOLVA_ASSERT_AS(in_root, "in_root");
    // Holds borrowed pointers, good only while the nodes live. The set is ordered by address, so
    // it suits membership tests such as AreRelationsReferencedInSubTree, not work whose result
    // depends on the order.
    std::set<AERelationalExpr*> relations;
    for (AETreeWalker walker(in_root); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (node->IsRelationalExpr())
        {
            relations.insert(node->GetAsRelationalExpr());
        }
    }
    return relations;
}

bool AETreeSearcher::AreRelationsReferencedInSubTree(const std::set<AERelationalExpr*>& in_relations,
                                                     AENode& in_subtree)
{
    for (AETreeWalker walker(&in_subtree); walker.HasMore();)
    {
        AERelationalExpr* relation = ReferencedRelation(walker.GetNext());
        // The null test keeps nodes that refer to nothing out of the lookup, whatever the set
        // holds. An empty set gives false for any subtree.
        if ((nullptr != relation) && (0 != in_relations.count(relation)))
        {
            return true;
        }
    }
    return false;
}

bool AETreeSearcher::HoldsRelation(AENode* in_tree)
{
    if (nullptr == in_tree)
    {
        return false;
    }
    for (AETreeWalker walker(in_tree); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        // A scalar sub-query is a value node, so it is tested by its own kind; the search can then
        // answer at that node without reaching the query beneath it.
        if (node->IsRelationalExpr() || (AE_NT_VX_VALUESUBQUERY == node->GetNodeType()))
        {
            return true;
        }
    }
    return false;
}

} // namespace VAZAziruz
} // namespace Tolva
