// The Cartesian product of two relations (CROSS JOIN and the items of a FROM list).
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"

#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Relational/AEJoinColumns.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Presents two relations as one row of columns, left ones first. Left() and Right() check that the
// operands are present, and the column work is then handed to AEJoinColumns with both of them. No
// join condition is held, so the operands are the node's whole content.
const char AE_CROSS_JOIN_UNIT[] = "AETree/Relational/AECrossJoin";

} // namespace

AECrossJoin::AECrossJoin(AutoPtr<AERelationalExpr> in_left, AutoPtr<AERelationalExpr> in_right)
    : AEBinaryRelationalExpr(std::move(in_left), std::move(in_right))
{
}

void AECrossJoin::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCrossJoin(this);
}

AECrossJoin* AECrossJoin::Clone() const
{
    return new AECrossJoin(*this);
}

tolva_wstring AECrossJoin::GetLogString() const
{
    return tolva_wstring(L"AECrossJoin");
}

AERelationalExpr& AECrossJoin::Left() const
{
    // The cast gives const and non-const methods the same checked access. The constructor refuses
    // null operands, so the check is for a node that has lost one since.
    AERelationalExpr* left = const_cast<AECrossJoin*>(this)->GetLeftOperand();
    if (nullptr == left)
    {
        AETHROW_INVALID_AET(AE_CROSS_JOIN_UNIT);
    }
    return *left;
}

AERelationalExpr& AECrossJoin::Right() const
{
    AERelationalExpr* right = const_cast<AECrossJoin*>(this)->GetRightOperand();
    if (nullptr == right)
    {
        AETHROW_INVALID_AET(AE_CROSS_JOIN_UNIT);
    }
    return *right;
}

tolva_uint16 AECrossJoin::GetColumnCount() const
{
    return AEJoinColumns::GetColumnCount(Left(), Right(), AE_CROSS_JOIN_UNIT);
}

DSI::IColumn* AECrossJoin::GetColumn(tolva_uint16 in_column) const
{
    // With 2 columns on the left and 3 on the right, numbers 0 and 1 belong to the left, and
    // number 3 is the right operand's column 1.
    return AEJoinColumns::GetColumn(Left(), Right(), in_column, AE_CROSS_JOIN_UNIT);
}

void AECrossJoin::SetDataNeeded(tolva_uint16 in_column, bool in_needed)
{
    AEJoinColumns::SetDataNeeded(Left(), Right(), in_column, in_needed);
}

bool AECrossJoin::FindQColumn(const AEQColumnName& in_name, bool in_identifierCaseSensitive,
                              bool in_quotedIdentifierCaseSensitive, AEColumnInfo& out_info)
{
    return AEJoinColumns::FindQColumn(Left(), Right(), in_name, in_identifierCaseSensitive,
                                      in_quotedIdentifierCaseSensitive, out_info, AE_CROSS_JOIN_UNIT);
}

void AECrossJoin::EvaluateUseCaching()
{
    // Permission goes to the right operand alone and does not depend on its kind; the left
    // operand's setting stays as it was.
    Right().SetCanUseCache(true);
}
