// EXISTS (sub-query): the operand is the sub-query node.
#include "VAZAziruz/AETree/Boolean/AEExistsPredicate.h"

#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Passes the sub-query to the unary base, which holds it as the operand, and supplies visitor
// dispatch, copying and the log name. The constructor works out no comparison type.
AEExistsPredicate::AEExistsPredicate(AutoPtr<AERelationalExpr> in_subQuery) : AEUnaryExprT(std::move(in_subQuery))
{
}

void AEExistsPredicate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitExistsPredicate(this);
}

AEExistsPredicate* AEExistsPredicate::Clone() const
{
    return new AEExistsPredicate(*this);
}

tolva_wstring AEExistsPredicate::GetLogString() const
{
    return tolva_wstring(L"AEExistsPredicate");
}
