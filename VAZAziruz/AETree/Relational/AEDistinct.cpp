// SELECT DISTINCT: the operand's rows without duplicates.
#include "VAZAziruz/AETree/Relational/AEDistinct.h"

#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Passes its operand's columns through unchanged, since removing duplicate rows alters neither
// their number nor their types. The column methods reach the operand through Operand(), which
// throws if it is missing. The removal of duplicates itself is not done here; the node only marks
// where it applies.
AEDistinct::AEDistinct(AutoPtr<AERelationalExpr> in_operand) : AEUnaryRelationalExpr(std::move(in_operand))
{
}

void AEDistinct::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitDistinct(this);
}

AEDistinct* AEDistinct::Clone() const
{
    return new AEDistinct(*this);
}

tolva_wstring AEDistinct::GetLogString() const
{
    return tolva_wstring(L"AEDistinct");
}

const AERelationalExpr& AEDistinct::Operand() const
{
    const AERelationalExpr* operand = GetOperand();
    if (nullptr == operand)
    {
        AETHROW_INVALID_AET("AETree/Relational/AEDistinct");
    }
    return *operand;
}

tolva_uint16 AEDistinct::GetColumnCount() const
{
    return Operand().GetColumnCount();
}

DSI::IColumn* AEDistinct::GetColumn(tolva_uint16 in_column) const
{
    return Operand().GetColumn(in_column);
}
