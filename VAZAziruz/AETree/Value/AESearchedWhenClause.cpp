// One WHEN condition THEN result of a searched CASE.
#include "VAZAziruz/AETree/Value/AESearchedWhenClause.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Pairs a condition, the left operand, with a result, the right one, and stands for the result
// wherever a type is asked for. The condition is neither reported as a dependency nor used for the
// type.
AESearchedWhenClause::AESearchedWhenClause(AutoPtr<AEBooleanExpr> in_condition, SharedPtr<AEValueExpr> in_result)
    : Block(std::move(in_condition), std::move(in_result))
{
    // Only the result decides this flag; a parameter in the condition does not set it. The operand
    // can be used at once because the base has already refused a null one.
    m_hasDynamicParameterExpr = GetRightOperand()->HasDynamicParameterExpr();
}

void AESearchedWhenClause::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSearchedWhenClause(this);
}

AESearchedWhenClause* AESearchedWhenClause::Clone() const
{
    return new AESearchedWhenClause(*this);
}

tolva_wstring AESearchedWhenClause::GetLogString() const
{
    return tolva_wstring("AESearchedWhenClause");
}

void AESearchedWhenClause::GetDirectDependencies(std::vector<AENode*>& out_dependencies)
{
    if (nullptr != GetRightOperand())
    {
        out_dependencies.push_back(GetRightOperand());
    }
}

// The object belongs to the result, so a change to the result's type shows here without any update
// of the clause.
SqlTypeMetadata* AESearchedWhenClause::GetMetadata() const
{
    if (nullptr == GetRightOperand())
    {
        SETHROW_INVALID_OPR("AETree/Value/AESearchedWhenClause", "GetMetadata");
    }
    return GetRightOperand()->GetMetadata();
}

const DSIColumnMetadata& AESearchedWhenClause::GetColumnMetadata() const
{
    if (nullptr == GetRightOperand())
    {
        SETHROW_INVALID_OPR("AETree/Value/AESearchedWhenClause", "GetColumnMetadata");
    }
    return GetRightOperand()->GetColumnMetadata();
}
