// The projection of a query specification.
#include "VAZAziruz/AETree/Relational/AEProject.h"

#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Computes a relation whose output columns are the expressions of an owned list, numbered by their
// place in it, over the rows of an operand held by the base class. Column lookup, data-needed
// marks and dependencies work from the list, while index metadata comes from the operand. A list
// that has been taken leaves the node with no columns, and a new one can be set only in that
// state.
const char AE_PROJECT_UNIT[] = "AETree/Relational/AEProject";

} // namespace

AEProject::AEProject(AutoPtr<AERelationalExpr> in_operand, AutoPtr<AEValueList> in_projectionList)
    : AEUnaryRelationalExpr(in_operand), m_projectionList(in_projectionList)
{
    if (m_projectionList.IsNull())
    {
        SETHROW_INVALID_ARG(AE_PROJECT_UNIT);
    }
    AEAttachOperand(m_projectionList, this);
}

AEProject::AEProject(const AEProject& in_other)
    : AEUnaryRelationalExpr(in_other), m_projectionList(AECloneOperand(in_other.m_projectionList))
{
    // The clone holds its own list, so that list is attached to this node and not to in_other.
    AEAttachOperand(m_projectionList, this);
}

AEProject::~AEProject()
{
    AEDropOperand(m_projectionList, this);
}

void AEProject::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitProject(this);
}

AEProject* AEProject::Clone() const
{
    return new AEProject(*this);
}

AENode* AEProject::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AEProject*>(this)->GetChild(in_index));
}

const AENode* AEProject::GetChild(size_t in_index) const
{
    // Either child may come back null while it is taken, so callers that walk the children must
    // test for it.
    switch (in_index)
    {
    case 0:
        return GetOperand();
    case 1:
        return m_projectionList.Get();
    default:
        SETHROW_INVALID_ARG(AE_PROJECT_UNIT);
    }
}

void AEProject::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    if (!m_projectionList.IsNull())
    {
        out_dependencies.push_back(m_projectionList.Get());
    }
}

void AEProject::SetDataNeeded(tolva_uint16 in_column, bool in_needed)
{
    // A false mark does nothing, so it cannot cancel a need recorded earlier. With three
    // expressions, position 3 is ignored here, whereas GetColumn throws for it.
    if (in_needed && !m_projectionList.IsNull() && (in_column < m_projectionList->GetChildCount()))
    {
        SetColumnsReadNeeded(m_projectionList->GetNode(in_column));
    }
}

tolva_uint16 AEProject::GetColumnCount() const
{
    return m_projectionList.IsNull() ? 0 : static_cast<tolva_uint16>(m_projectionList->GetChildCount());
}

DSI::IColumn* AEProject::GetColumn(tolva_uint16 in_column) const
{
    // A taken list counts as zero columns, so every position is refused here and the list is not
    // null below.
    if (in_column >= GetColumnCount())
    {
        SETHROW_INVALID_ARG(AE_PROJECT_UNIT);
    }
    return m_projectionList->GetNode(in_column);
}

const IIndexMetadataList& AEProject::GetIndexes() const
{
    const AERelationalExpr* operand = GetOperand();
    if (nullptr == operand)
    {
        AETHROW_INVALID_AET(AE_PROJECT_UNIT);
    }
    return operand->GetIndexes();
}

AutoPtr<AEValueList> AEProject::TakeProjectionList()
{
    if (m_projectionList.IsNull())
    {
        SETHROW_INVALID_OPR(AE_PROJECT_UNIT, "TakeProjectionList");
    }
    return AETakeOperand(m_projectionList, this);
}

void AEProject::SetProjectionList(AutoPtr<AEValueList> in_projectionList)
{
    if (in_projectionList.IsNull())
    {
        SETHROW_INVALID_ARG(AE_PROJECT_UNIT);
    }
    // Replacing a list takes two steps: TakeProjectionList first, then this call.
    if (!m_projectionList.IsNull())
    {
        SETHROW_INVALID_OPR(AE_PROJECT_UNIT, "SetProjectionList");
    }
    m_projectionList = in_projectionList;
    AEAttachOperand(m_projectionList, this);
}
