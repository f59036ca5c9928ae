// The base of every node of the algebraic tree.
#include "VAZAziruz/AETree/AENode.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Supplies the behaviour a node class inherits until it overrides it. Validation and equivalence
// reach children only through the virtual GetChildCount and GetChild, so a concrete class may
// store its operands in its own way; both recurse, one level of calls per level of the tree.
// IsEquivalent leaves the node's own attributes to IsEqual and adds the walk over the children.
// The family casts refuse, and the dependency and metadata hooks do nothing, while GetRoot relies
// on the parent links alone.
const char AE_NODE_UNIT[] = "AETree/AENode";

} // namespace

void AENode::Validate()
{
    AENodeIterator children = GetChildren();
    while (children.HasMore())
    {
        AENode* child = children.GetNext();
        if (nullptr != child)
        {
            child->Validate();
        }
    }
}

bool AENode::IsEquivalent(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    // IsEqual is virtual, so a class that compares its attributes there gets whole-tree
    // equivalence without overriding this method. A mismatch ends the comparison before any child
    // is visited.
    if (!IsEqual(in_another))
    {
        return false;
    }
    const size_t count = GetChildCount();
    if (count != in_another->GetChildCount())
    {
        return false;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const AENode* mine = GetChild(i);
        const AENode* theirs = in_another->GetChild(i);
        // An empty slot matches only an empty slot.
        if ((nullptr == mine) || (nullptr == theirs))
        {
            // At least one side is null here, so the pointers are equal only when both slots are
            // empty.
            if (mine != theirs)
            {
                return false;
            }
            continue;
        }
        if (!mine->IsEquivalent(theirs))
        {
            return false;
        }
    }
    return true;
}

// The family casts: every default refuses, naming itself.
#define AE_NODE_CAST_ROWS(X)                                                                                \
    X(BooleanExpr)                                                                                          \
    X(QueryOperation)                                                                                       \
    X(RelationalExpr)                                                                                       \
    X(SetClause)                                                                                            \
    X(SetClauseList)                                                                                        \
    X(Statement)                                                                                            \
    X(UnpivotGroupDefinition)                                                                               \
    X(ValueExpr)                                                                                            \
    X(ValueList)                                                                                            \
    X(WithClause)

// Each row gives a mutable and a const definition; for ValueExpr the thrown name is joined from
// two literals into GetAsValueExpr. The bodies have no return statement, so they depend on the
// macro leaving by an exception.
#define AE_NODE_CAST_DEFINITION(family)                                                                     \
    AE##family* AENode::GetAs##family()                                                                     \
    {                                                                                                       \
        SETHROW_INVALID_OPR(AE_NODE_UNIT, "GetAs" #family);                                                 \
    }                                                                                                       \
    const AE##family* AENode::GetAs##family() const                                                         \
    {                                                                                                       \
        SETHROW_INVALID_OPR(AE_NODE_UNIT, "GetAs" #family);                                                 \
    }
AE_NODE_CAST_ROWS(AE_NODE_CAST_DEFINITION)
#undef AE_NODE_CAST_DEFINITION
#undef AE_NODE_CAST_ROWS

void AENode::GetDirectDependencies(std::vector<AENode*>&)
{
}

bool AENode::UpdateMetadata(DSIExtDataEngineContext* in_context)
{
    TOLVA_ASSERT(in_context);
    // Resolves to the reference overload, which is virtual, so a class that overrides only that
    // form is still reached from this entry.
    UpdateMetadata(*in_context);
    return true;
}

void AENode::UpdateMetadata(DSIExtDataEngineContext&)
{
}

bool AENode::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    return GetNodeType() == in_another->GetNodeType();
}

AENode* AENode::GetRoot()
{
    // Starting at the node itself makes a detached node its own root. The loop ends only because
    // parent links form no cycle.
    AENode* node = this;
    while (nullptr != node->GetParent())
    {
        node = node->GetParent();
    }
    return node;
}
