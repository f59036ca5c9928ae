// One WHEN value THEN result of a simple CASE.
#include "VAZAziruz/AETree/Value/AESimpleWhenClause.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Holds the WHEN value as the left operand and its result as the right operand of a binary value
// node. Construction marks the clause as holding a dynamic parameter when either side holds one,
// and leaves the comparison type null. Type and column questions go to the result alone, so they
// need the right operand in place.
AESimpleWhenClause::AESimpleWhenClause(SharedPtr<AEValueExpr> in_whenValue, SharedPtr<AEValueExpr> in_result)
    : Block(std::move(in_whenValue), std::move(in_result)), m_comparisonMetadata(nullptr)
{
    m_hasDynamicParameterExpr =
        GetLeftOperand()->HasDynamicParameterExpr() || GetRightOperand()->HasDynamicParameterExpr();
}

void AESimpleWhenClause::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSimpleWhenClause(this);
}

AESimpleWhenClause* AESimpleWhenClause::Clone() const
{
    return new AESimpleWhenClause(*this);
}

tolva_wstring AESimpleWhenClause::GetLogString() const
{
    return tolva_wstring("AESimpleWhenClause");
}

// Leaves out the WHEN value and, unlike the two metadata getters, passes over a missing result
// without throwing.
void AESimpleWhenClause::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    if (nullptr != GetRightOperand())
    {
        out_dependencies.push_back(GetRightOperand());
    }
}

SqlTypeMetadata* AESimpleWhenClause::GetMetadata() const
{
    if (nullptr == GetRightOperand())
    {
        SETHROW_INVALID_OPR("AETree/Value/AESimpleWhenClause", "GetMetadata");
    }
    return GetRightOperand()->GetMetadata();
}

const DSIColumnMetadata& AESimpleWhenClause::GetColumnMetadata() const
{
    if (nullptr == GetRightOperand())
    {
        SETHROW_INVALID_OPR("AETree/Value/AESimpleWhenClause", "GetColumnMetadata");
    }
    return GetRightOperand()->GetColumnMetadata();
}
