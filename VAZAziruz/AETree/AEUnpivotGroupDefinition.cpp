// One group of an UNPIVOT IN list.
#include "VAZAziruz/AETree/AEUnpivotGroupDefinition.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Holds the column list of one group and, when given, its alias list, and presents them as child 0
// and child 1. The columns are required and are checked before either list is attached to this
// node. The child count is worked out from the member m_aliases, so that member must be declared
// before m_childCount; from then on the count guards the access by index. The destructor drops
// both lists again.
AEUnpivotGroupDefinition::AEUnpivotGroupDefinition(AutoPtr<AEValueList> in_columns, AutoPtr<AEValueList> in_aliases)
    : m_columns(in_columns), m_aliases(in_aliases), m_childCount(m_aliases.IsNull() ? 1 : 2)
{
    if (m_columns.IsNull())
    {
        SETHROW_INVALID_ARG("AETree/AEUnpivotGroupDefinition");
    }
    AEAttachOperand(m_columns, this);
    AEAttachOperand(m_aliases, this);
}

// UnsafeSharedObject is built afresh instead of copied, so the new node does not take over the
// sharing state of in_other. The columns need no null check, since in_other passed it when it was
// built.
AEUnpivotGroupDefinition::AEUnpivotGroupDefinition(const AEUnpivotGroupDefinition& in_other)
    : AENode(in_other),
      UnsafeSharedObject(),
      m_columns(AECloneOperand(in_other.m_columns)),
      m_aliases(AECloneOperand(in_other.m_aliases)),
      m_childCount(in_other.m_childCount)
{
    AEAttachOperand(m_columns, this);
    AEAttachOperand(m_aliases, this);
}

AEUnpivotGroupDefinition::~AEUnpivotGroupDefinition()
{
    AEDropOperand(m_columns, this);
    AEDropOperand(m_aliases, this);
}

void AEUnpivotGroupDefinition::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitUnpivotGroupDefinition(this);
}

AEUnpivotGroupDefinition* AEUnpivotGroupDefinition::Clone() const
{
    return new AEUnpivotGroupDefinition(*this);
}

tolva_wstring AEUnpivotGroupDefinition::GetLogString() const
{
    return tolva_wstring(L"AEUnpivotGroupDefinition");
}

// Serves both GetChild overloads. Index 1 gets past the check only when the count is 2, that is,
// when there was an alias list at construction, so a missing list throws instead of coming back as
// null.
AENode* AEUnpivotGroupDefinition::ChildAt(size_t in_index) const
{
    if (in_index >= m_childCount)
    {
        SETHROW_INVALID_ARG("AETree/AEUnpivotGroupDefinition");
    }
    return (0 == in_index) ? static_cast<AENode*>(m_columns.Get()) : static_cast<AENode*>(m_aliases.Get());
}

AENode* AEUnpivotGroupDefinition::GetChild(size_t in_index)
{
    return ChildAt(in_index);
}

const AENode* AEUnpivotGroupDefinition::GetChild(size_t in_index) const
{
    return ChildAt(in_index);
}

// Appends to what the caller's vector already holds, in child order. The pointers are borrowed;
// the lists still belong to this node.
void AEUnpivotGroupDefinition::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    out_dependencies.push_back(m_columns.Get());
    if (HasAlias())
    {
        out_dependencies.push_back(m_aliases.Get());
    }
}
