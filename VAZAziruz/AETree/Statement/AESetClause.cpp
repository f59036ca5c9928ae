// One "column = value" of a SET list.
#include "VAZAziruz/AETree/Statement/AESetClause.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Statement/AEInsertValueTyping.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AESetClause::AESetClause(SharedPtr<AEColumn> in_column, SharedPtr<AEValueExpr> in_value)
    : AEBinaryExprT(std::move(in_column), std::move(in_value))
{
    AEValueExpr& value = *GetRightOperand();
    // Only literals are retyped here. A DEFAULT gets its type later, from
    // AESetClauseList::UpdateDefaultMetadata, and other expressions keep their own.
    if (AE_NT_VX_LITERAL == value.GetNodeType())
    {
        SqlTypeMetadata* column = GetLeftOperand()->GetMetadata();
        TOLVA_ASSERT_AS(column, "columnMeta");
        // The literal is changed in place, and it is shared, so other holders see the change too.
        AEInsertValueTyping::RetypeLiteral(*column, *value.GetAsLiteral());
    }
}

void AESetClause::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitSetClause(this);
}

AESetClause* AESetClause::Clone() const
{
    // The copy constructor skips the retyping; the source's literal was already typed when its
    // clause was made.
    return new AESetClause(*this);
}

tolva_wstring AESetClause::GetLogString() const
{
    return tolva_wstring(L"AESetClause");
}
